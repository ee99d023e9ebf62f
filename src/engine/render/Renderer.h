#pragma once
// Base of every world drawable (sprites, shapes, lines, particles, text, skeletons).
// A renderer draws while it is enabled and active in hierarchy. The frame draws
// world renderers sorted by sorting layer (SortingLayers), then order in layer, then
// depth: a smaller z draws in front (the field sets z = y, so nearer things cover
// farther ones); ties keep creation order.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/object/Component.h"
#include "engine/render/Bounds.h"

namespace engine {

class DrawContext;
class TypeRegistry;

class Renderer : public Component {
public:
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    /// Multiplied into everything this renderer draws (its material colour).
    Color color = Color::White();

    /// The world box of what it draws (zero size at its position when it draws nothing).
    virtual Bounds GetBounds() const = 0;
    /// Draws itself in world units.
    virtual void Draw(DrawContext& context) = 0;

    /// The layer's rank among the sorting layers (cached; unknown names rank as "Default").
    int SortingLayerRank() const;

    // A renderer is drawn from the moment it is enabled; subclasses hook in below.
    void OnEnable() final;
    void OnDisable() final;

    static void Register(TypeRegistry& registry);

protected:
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}

private:
    mutable std::string rankedLayer;
    mutable int rank = 0;
};

/// The names of the sorting layers, back to front. Content may set its own list;
/// the default is {"Background", "Default", "Stage", "Foreground", "Effects"}.
class SortingLayers {
public:
    static void Set(std::initializer_list<const char*> names);
    /// The rank of a layer; unknown names rank as "Default" (logged once).
    static int Rank(const std::string& name);
};

} // namespace engine
