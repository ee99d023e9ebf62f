#pragma once
// Base of every world drawable (sprites, shapes, lines, particles, text, skeletons).
// A renderer draws while it is enabled and active in hierarchy. The frame draws
// world renderers sorted by sorting layer (SortingLayers), then order in layer, then
// depth: a smaller z draws in front (the field sets z = y, so nearer things cover
// farther ones); ties keep creation order.
//
// The frame pushes the renderer's `color` (times any Light2D over it) as the draw
// context's tint before calling Draw, so Draw itself never applies `color` again;
// code that calls Draw directly (a canvas showing a renderer) pushes it itself.
// The frame also skips a renderer whose bounds (when not zero-sized) miss the
// camera's view, so GetBounds runs once per frame and must stay cheap.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class DrawContext;
class TypeRegistry;
struct Affine2;

class Renderer : public Component {
public:
    ~Renderer() override;

    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    /// Multiplied into everything this renderer draws (its material colour).
    Color color = Color::White();
    /// Texture windows (Material.h); set by code, not by content.
    Material material;

    /// The world box of what it draws (zero size at its position when it draws nothing).
    virtual Bounds GetBounds() const = 0;
    /// Draws itself in world units.
    virtual void Draw(DrawContext& context) = 0;

    /// The layer's rank among the sorting layers (cached; unknown names rank as "Default").
    int SortingLayerRank() const;
    /// The drawing depth: the z of its object's world position.
    float SortingZ() const;
    /// Its object's local → world map (position, rotation, scale down the chain).
    Affine2 LocalToWorld() const;

    /// Every renderer that is enabled and active in hierarchy now, in no particular order.
    static const std::vector<Renderer*>& AllEnabled();
    /// Sorts back to front: layer rank, order in layer, z descending, creation order.
    static void SortForDrawing(std::vector<Renderer*>& renderers);

    // A renderer is drawn from the moment it is enabled; subclasses hook in below.
    void OnEnable() final;
    void OnDisable() final;

    static void Register(TypeRegistry& registry);

protected:
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}

private:
    void Unlist();

    mutable std::string rankedLayer;
    mutable int rank = 0;
    mutable uint64_t rankVersion = 0;
    int listIndex = -1; // place in AllEnabled(), -1 when not listed
};

/// The names of the sorting layers, back to front. Content may set its own list;
/// the default is {"Background", "Default", "Stage", "Foreground", "Effects"}.
class SortingLayers {
public:
    static void Set(std::initializer_list<const char*> names);
    static void Set(const std::vector<std::string>& names);
    static const std::vector<std::string>& Names();
    /// The rank of a layer; unknown names rank as "Default" (logged once).
    static int Rank(const std::string& name);
    /// Grows with every Set (renderers compare it to refresh their cached rank).
    static uint64_t Version();
};

} // namespace engine
