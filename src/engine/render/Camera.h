#pragma once
// An orthographic camera looking down -z at its object's x and y. `orthographicSize`
// is half the visible height in world units; the aspect is the target's width over
// its height. Screen points are pixels with the origin at the bottom left (as touch
// positions are). The camera does not rotate: its object's rotation is ignored.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Math.h"

namespace engine {

class TypeRegistry;

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    /// Clears the camera's view before it draws; alpha 0 leaves what cameras of
    /// lower depth drew (an overlay camera).
    Color backgroundColor{0.435f, 0.659f, 0.863f, 1.0f}; // the day sky's top
    /// Cameras draw in rising depth order (ties: creation order).
    int depth = 0;

    ~Camera() override;

    /// The camera tagged "MainCamera" (or else the first enabled one); null when none.
    static Camera* Main();
    /// Every enabled camera, in drawing order (depth, then creation order).
    static std::vector<Camera*> AllEnabled();
    /// The same into `out`, which keeps its room from frame to frame.
    static void AllEnabled(std::vector<Camera*>& out);

    float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    int PixelWidth() const { return pixelWidth; }
    int PixelHeight() const { return pixelHeight; }
    /// Set by the render system from its target each frame (1280 × 720 until then).
    void SetPixelSize(int width, int height);
    /// Visible width in world units: 2 × orthographicSize × aspect.
    float ViewWidth() const { return 2.0f * orthographicSize * Aspect(); }
    /// Pixels per world unit: the target's height over 2 × orthographicSize.
    float PixelsPerUnit() const;
    /// The world point at the middle of the view (the object's x and y).
    Vec2 Center() const;
    /// The visible world rectangle (x, y: its bottom-left corner).
    Rect ViewRect() const;

    /// World → pixels (origin bottom left); z is kept.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Pixels (origin bottom left) → world; z of the result is `point.z`.
    Vec3 ScreenToWorldPoint(Vec3 point) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeRegistry& registry);

private:
    int pixelWidth = 1280;
    int pixelHeight = 720;
};

} // namespace engine
