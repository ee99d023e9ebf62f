#pragma once
// Outlines of interface shapes in an element's own units: rounded rectangles and
// the part of one that a fill amount leaves (horizontal, vertical, radial). Shared
// by Image's drawing and its tests; pure functions, no drawing.
#include <vector>

#include "engine/object/Math.h"

namespace engine::ui {

/// A rounded rectangle's outline, counter-clockwise; `radius` is clamped to half the
/// shorter side (0: the four corners).
void RoundedRect(const Rect& rect, float radius, std::vector<Vec2>& out);

/// Keeps the part of a polygon where (axis 0: x, 1: y) coordinate <= limit (or >= when
/// `keepAbove`).
void ClipToHalfPlane(std::vector<Vec2>& polygon, int axis, float limit, bool keepAbove);

/// The part of `outline` (star-shaped around the rect's centre, e.g. RoundedRect)
/// that a radial fill of `amount` (0..1) leaves: a sweep from `startDegrees`
/// (counter-clockwise from +x) around the centre, clockwise or not. The centre is
/// the first point. Empty for amount 0.
void RadialFill(const Rect& rect, float radius, float startDegrees, bool clockwise, float amount,
                std::vector<Vec2>& out);

/// Twice the signed area (positive: counter-clockwise).
float SignedArea2(const std::vector<Vec2>& polygon);

} // namespace engine::ui
