#pragma once
// The root of an interface tree. SCREEN_OVERLAY covers the screen; SCREEN_CAMERA
// covers the pixels of its camera (the whole target: every camera draws full
// screen); WORLD places the tree in the world at its object's transform, its rect
// `sizeDelta` world units large (on its RectTransform), seen through its camera or
// the main one (health bars, floating numbers).
//
// Every canvas is drawn by the interface overlay pass (UiOverlay.h) after the world,
// in rising sortingOrder (ties: creation order), so popups sort over the display
// and the loading screen over everything. WORLD canvases are projected there too:
// they always draw over the world, never between world drawables, which is what
// health bars and floating numbers want.
//
// Limits: a Canvas below another canvas is not a root of its own (it draws and
// sorts with its parent's tree).
#include <utility>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/VectorShape.h"

namespace engine {

class TypeRegistry;

class Canvas : public Component {
public:
    enum class RenderMode { SCREEN_OVERLAY, SCREEN_CAMERA, WORLD };

    RenderMode renderMode = RenderMode::SCREEN_OVERLAY;
    /// SCREEN_CAMERA and WORLD; null: the main camera.
    ObjectRef<Camera> camera;
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// Pixels per canvas unit (the scaler's; 1 without one; WORLD: 1).
    float ScaleFactor() const;
    /// The root rect in canvas units, pivot at the origin.
    Rect RootRect() const;
    /// Canvas units → screen pixels.
    Affine2 RootMatrix() const;
    /// No canvas above this one.
    bool IsRoot() const;
    Camera* ViewCamera() const;

    /// Enabled root canvases in drawing order (sortingOrder, then creation order).
    static std::vector<Canvas*> Roots();
    /// The same into `out` (cleared first), which keeps its room from frame to frame.
    static void Roots(std::vector<Canvas*>& out);
    /// The size of the screen being drawn: the render system's target, else the input
    /// system's screen, else 1280 × 720.
    static Vec2 ScreenSize();

    static void Register(TypeRegistry& registry);
};

} // namespace engine

template <> struct engine::EnumNames<engine::Canvas::RenderMode> {
    static constexpr std::pair<engine::Canvas::RenderMode, const char*> VALUES[] = {
        {engine::Canvas::RenderMode::SCREEN_OVERLAY, "SCREEN_OVERLAY"},
        {engine::Canvas::RenderMode::SCREEN_CAMERA, "SCREEN_CAMERA"},
        {engine::Canvas::RenderMode::WORLD, "WORLD"}};
};
