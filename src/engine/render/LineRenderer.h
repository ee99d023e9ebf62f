#pragma once
// A line through a list of points, round-capped and round-jointed, its width going
// from startWidth to endWidth along its length and its colour from startColor to
// endColor. Points are world positions (useWorldSpace) or local to its object (then
// widths follow the object's scale too); z is ignored (sorting uses the object's).
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TypeRegistry;

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    /// Joins the last point back to the first.
    bool loop = false;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// Keeps the first `count` points (new ones at the origin).
    void SetPositionCount(int count);
    /// Out-of-range indices are logged and ignored (zero is read).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> values) { positions = std::move(values); }

    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;
    static void Register(TypeRegistry& registry);

private:
    void WorldPoints(std::vector<Vec2>& out, float& widthScale) const;
};

} // namespace engine
