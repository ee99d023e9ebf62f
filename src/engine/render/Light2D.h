#pragma once
// A light stand-in: a tint (colour × intensity) over a rectangle of the world centred
// on its object, or over the whole view. Every renderer it covers is drawn with the
// tint multiplied in; one it covers in part gets that part of the tint (blended
// from white by the overlapped fraction of its bounds), and overlapping lights
// multiply. An intensity above 1 brightens what is darker than white. Lights never
// touch the interface.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class TypeRegistry;

class Light2D : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    /// Covers the whole view (the scene's light) instead of `size` around its object.
    bool global = true;
    /// The lit rectangle, world units, centred on the object.
    Vec2 size{10, 10};
    /// Sorting layers it lights; empty: all of them.
    std::vector<std::string> layers;

    ~Light2D() override;

    /// color × intensity (alpha untouched).
    Color Tint() const;
    /// The lit rectangle in world units (x, y: bottom-left).
    Rect Region() const;
    /// The product of every enabled light's tint over a renderer with these bounds on
    /// this sorting layer; white when no light covers it.
    static Color TintFor(const Bounds& bounds, const std::string& sortingLayer);
    static const std::vector<Light2D*>& AllEnabled();

    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeRegistry& registry);
};

} // namespace engine
