/*
 * Keeps one list of the enabled lights and turns it into a colour to multiply into a renderer's
 * drawing. OnEnable adds a light and OnDisable takes it out; the destructor erases it too, so the
 * list never keeps a pointer to a destroyed light. TintFor walks the list, skips lights whose
 * layers leave the renderer out, and multiplies in the rest by how much of the bounds they cover.
 */
#include "engine/render/Light2D.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

std::vector<Light2D*>& EnabledLights() {
    // Allocated once and never freed, so a light destroyed during static teardown can still erase
    // itself.
    static auto* lights = new std::vector<Light2D*>();
    return *lights;
}

// The fraction of `bounds` (its area, or its length for a flat box) inside `region`.
float Covered(const Bounds& bounds, const Rect& region) {
    const Vec3 lo = bounds.Min(), hi = bounds.Max();
    auto overlap = [](float a0, float a1, float b0, float b1) {
        // A box without extent on this axis is wholly in or out; this also avoids a division by
        // zero.
        if (a1 <= a0) return (a0 >= b0 && a0 <= b1) ? 1.0f : 0.0f;
        return std::clamp((std::min(a1, b1) - std::max(a0, b0)) / (a1 - a0), 0.0f, 1.0f);
    };
    return overlap(lo.x, hi.x, region.x, region.x + region.width) *
           overlap(lo.y, hi.y, region.y, region.y + region.height);
}

} // namespace

Light2D::~Light2D() { std::erase(EnabledLights(), this); }

Color Light2D::Tint() const { return {color.r * intensity, color.g * intensity, color.b * intensity, 1.0f}; }

Rect Light2D::Region() const {
    const Vec2 center = GetTransform().Position().XY();
    return {center.x - 0.5f * size.x, center.y - 0.5f * size.y, size.x, size.y};
}

Color Light2D::TintFor(const Bounds& bounds, const std::string& sortingLayer) {
    Color tint = Color::White();
    for (const Light2D* light : EnabledLights()) {
        if (!light->layers.empty() &&
            std::find(light->layers.begin(), light->layers.end(), sortingLayer) == light->layers.end())
            continue;
        const float fraction = light->global ? 1.0f : Covered(bounds, light->Region());
        if (fraction <= 0) continue;
        const Color t = light->Tint();
        // A channel of 0.5 over half the bounds gives 1 + (0.5 - 1) * 0.5 = 0.75.
        tint.r *= 1 + (t.r - 1) * fraction;
        tint.g *= 1 + (t.g - 1) * fraction;
        tint.b *= 1 + (t.b - 1) * fraction;
    }
    return tint;
}

const std::vector<Light2D*>& Light2D::AllEnabled() { return EnabledLights(); }

void Light2D::OnEnable() { EnabledLights().push_back(this); }

void Light2D::OnDisable() { std::erase(EnabledLights(), this); }

void Light2D::Register(TypeRegistry& registry) {
    registry.Add<Light2D>("Light2D")
        .Field("color", &Light2D::color, "the light's colour")
        .Field("intensity", &Light2D::intensity, "multiplies the colour; above 1 brightens")
        .Field("global", &Light2D::global, "lights the whole view instead of size around the object")
        .Field("size", &Light2D::size, "the lit rectangle, world units, centred on the object")
        .Field("layers", &Light2D::layers, "sorting layers it lights; empty: all");
}

} // namespace engine
