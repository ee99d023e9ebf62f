/*
 * Keeps a list of the enabled canvases and works out the rect a canvas lays its tree out in and
 * the matrix that takes that rect to screen pixels. OnEnable and OnDisable maintain the list;
 * Roots filters and sorts it again at each call, so a changed sortingOrder needs no notice. In the
 * screen modes RootRect and RootMatrix both build on ScreenSize and ScaleFactor, and they match
 * only if neither changes between the two calls.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the list exists for the first canvas enabled,
// whatever the order of static initialisation.
std::vector<Handle<Canvas>>& Live() {
    static std::vector<Handle<Canvas>> live;
    return live;
}

} // namespace

void Canvas::OnEnable() { Live().push_back(Handle<Canvas>(this)); }

void Canvas::OnDisable() {
    // Handles that no longer resolve are swept out together with this canvas.
    std::erase_if(Live(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

Vec2 Canvas::ScreenSize() {
    if (RenderSystem* render = RenderSystem::Current())
        return {static_cast<float>(render->Width()), static_cast<float>(render->Height())};
    if (InputSystem* input = InputSystem::Current())
        return {static_cast<float>(input->ScreenWidth()), static_cast<float>(input->ScreenHeight())};
    return {1280, 720};
}

Camera* Canvas::ViewCamera() const {
    if (Camera* own = camera.Get()) return own;
    return Camera::Main();
}

float Canvas::ScaleFactor() const {
    // A world canvas ignores its scaler: the camera's pixels per unit do the scaling, in
    // RootMatrix.
    if (renderMode == RenderMode::WORLD) return 1.0f;
    if (const CanvasScaler* scaler = Owner().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        return scaler->ScaleFactor(ScreenSize());
    return 1.0f;
}

Rect Canvas::RootRect() const {
    if (renderMode == RenderMode::WORLD) {
        const RectTransform* own = Owner().GetComponent<RectTransform>();
        const Vec2 size = own ? own->sizeDelta : Vec2{1, 1};
        const Vec2 pivot = own ? own->pivot : Vec2{0.5f, 0.5f};
        // Places the pivot at the origin: a size of 200 × 100 with pivot (0.5, 0) gives x -100 and
        // y 0.
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    const Vec2 screen = ScreenSize();
    const float scale = ScaleFactor();
    // A 1280 × 720 screen at scale 2/3 is 1920 × 1080 canvas units, so the rect starts at (-960,
    // -540).
    const float w = screen.x / scale, h = screen.y / scale;
    return {-0.5f * w, -0.5f * h, w, h};
}

Affine2 Canvas::RootMatrix() const {
    if (renderMode == RenderMode::WORLD) {
        const Transform& t = GetTransform();
        // The transformed unit axes become the matrix's columns and the transformed origin its
        // translation, so rotation and scale carry over; z is dropped.
        const Vec3 o = t.TransformPoint({0, 0, 0});
        const Vec2 ex = t.TransformVector({1, 0}), ey = t.TransformVector({0, 1});
        const Affine2 world{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
        const Camera* view = ViewCamera();
        if (!view) return world;
        const float ppu = view->PixelsPerUnit();
        const Vec2 c = view->Center();
        // The camera's centre lands in the middle of its target: with 100 pixels per unit, centre
        // (2, 1) and 1280 × 720 pixels the translation is (440, 260), which takes (2, 1) to (640,
        // 360).
        const Affine2 toScreen{ppu, 0, 0, ppu, 0.5f * static_cast<float>(view->PixelWidth()) - c.x * ppu,
                               0.5f * static_cast<float>(view->PixelHeight()) - c.y * ppu};
        return toScreen * world;
    }
    const Vec2 screen = ScreenSize();
    const float s = ScaleFactor();
    return {s, 0, 0, s, 0.5f * screen.x, 0.5f * screen.y};
}

bool Canvas::IsRoot() const {
    // A disabled canvas above counts as well, so switching off the upper canvas does not turn the
    // lower one into a root.
    for (GameObject* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> out;
    Roots(out);
    return out;
}

void Canvas::Roots(std::vector<Canvas*>& out) {
    out.clear();
    for (const Handle<Canvas>& h : Live())
        if (Canvas* c = h.Get(); c && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c);
    // Creation order breaks every tie, so a plain sort (which needs no buffer) is stable.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->CreationOrder() < b->CreationOrder();
    });
}

void Canvas::Register(TypeRegistry& registry) {
    registry.Add<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode, "SCREEN_OVERLAY, SCREEN_CAMERA or WORLD")
        .Field("camera", &Canvas::camera, "SCREEN_CAMERA and WORLD: the camera (empty: the main one)")
        .Field("sortingOrder", &Canvas::sortingOrder, "canvases draw in rising order");
}

} // namespace engine
