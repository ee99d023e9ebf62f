#pragma once
// The map from world units to the target's pixels used while drawing one pass:
// pixel x grows to the right, pixel y grows downwards (SDL's top-left origin).
#include "engine/object/Math.h"

namespace engine {

class Camera;

struct ViewTransform {
    float pixelsPerUnit = 1;
    Vec2 center{};
    int width = 1;
    int height = 1;

    Vec2 ToPixel(Vec2 world) const {
        return {(world.x - center.x) * pixelsPerUnit + 0.5f * static_cast<float>(width),
                0.5f * static_cast<float>(height) - (world.y - center.y) * pixelsPerUnit};
    }
    float ToPixels(float length) const { return length * pixelsPerUnit; }

    /// What the camera sees, on a target of its pixel size.
    static ViewTransform ForCamera(const Camera& camera);
    /// One unit per pixel with the origin at the bottom left (overlays, touch space).
    static ViewTransform Pixels(int width, int height) {
        return {1.0f, {0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height)}, width, height};
    }
};

} // namespace engine
