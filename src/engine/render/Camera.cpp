/*
 * Tracks the enabled cameras and converts between world units and pixels of an orthographic view.
 * OnEnable and OnDisable maintain a shared list that Main and AllEnabled read, and the conversions
 * rest on the pixel size, orthographicSize and the transform's position.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; Main() and the frame read it.
std::vector<Camera*>& EnabledCameras() {
    // Never freed, so a camera destroyed during static destruction can still erase itself.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}
} // namespace

// The list is in enabling order, so the whole of it is scanned for the oldest tagged camera, or
// the oldest of all. Null when none is enabled.
Camera* Camera::Main() {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* camera : EnabledCameras()) {
        if (!first || camera->CreationOrder() < first->CreationOrder()) first = camera;
        if (camera->Owner().Tag() == "MainCamera" && (!tagged || camera->CreationOrder() < tagged->CreationOrder()))
            tagged = camera;
    }
    return tagged ? tagged : first;
}

std::vector<Camera*> Camera::AllEnabled() {
    std::vector<Camera*> cameras;
    AllEnabled(cameras);
    return cameras;
}

// Fills a copy, so cameras may be enabled or disabled while the caller walks it.
void Camera::AllEnabled(std::vector<Camera*>& out) {
    out.assign(EnabledCameras().begin(), EnabledCameras().end());
    // Creation order breaks every tie, so a plain sort (which needs no buffer) is stable.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->CreationOrder() < b->CreationOrder();
    });
}

// At least one pixel each way keeps PixelsPerUnit above zero, which ScreenToWorldPoint divides by.
void Camera::SetPixelSize(int width, int height) {
    pixelWidth = std::max(1, width);
    pixelHeight = std::max(1, height);
}

float Camera::PixelsPerUnit() const {
    // A height of 720 and a size of 5 give 72 pixels per unit; the floor avoids dividing by zero.
    return static_cast<float>(pixelHeight) / (2.0f * std::max(orthographicSize, 1e-6f));
}

Vec2 Camera::Center() const { return GetTransform().Position().XY(); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    const Vec2 center = Center();
    return {(world.x - center.x) * ppu + 0.5f * static_cast<float>(pixelWidth),
            (world.y - center.y) * ppu + 0.5f * static_cast<float>(pixelHeight), world.z};
}

// Exact inverse of WorldToScreenPoint apart from rounding; z passes through both unchanged.
Vec3 Camera::ScreenToWorldPoint(Vec3 point) const {
    const float ppu = PixelsPerUnit();
    const Vec2 center = Center();
    return {center.x + (point.x - 0.5f * static_cast<float>(pixelWidth)) / ppu,
            center.y + (point.y - 0.5f * static_cast<float>(pixelHeight)) / ppu, point.z};
}

Rect Camera::ViewRect() const {
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    const Vec2 center = Center();
    return {center.x - halfWidth, center.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

// Covers a camera destroyed while still listed; erasing an absent pointer does nothing.
Camera::~Camera() { std::erase(EnabledCameras(), this); }

void Camera::Register(TypeRegistry& registry) {
    registry.Add<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize, "half the visible height, world units")
        .Field("backgroundColor", &Camera::backgroundColor, "clears the view; alpha 0 draws over the cameras below")
        .Field("depth", &Camera::depth, "cameras draw in rising depth");
}

} // namespace engine
