/*
 * Drops the renderers whose boxes lie outside the camera's view, sorts the rest and draws them in
 * that order. Draw calls Collect itself, and each renderer finds its colour, lit if there are
 * lights, as the context's tint.
 */
#include "engine/render/WorldPass.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Light2D.h"
#include "engine/render/VectorShape.h"
#include "engine/render/Renderer.h"

namespace engine {

void WorldPass::Collect(const Camera& camera, std::vector<Renderer*>& out) {
    out.clear();
    const Rect view = camera.ViewRect();
    for (Renderer* renderer : Renderer::AllEnabled()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        const Bounds bounds = renderer->GetBounds();
        // A zero-sized box says nothing about where it draws: never culled.
        if (bounds.size.x > 0 || bounds.size.y > 0) {
            const Vec3 lo = bounds.Min(), hi = bounds.Max();
            // Boxes that only touch the view's edge are kept.
            if (hi.x < view.x || lo.x > view.x + view.width || hi.y < view.y || lo.y > view.y + view.height) continue;
        }
        out.push_back(renderer);
    }
    Renderer::SortForDrawing(out);
}

void WorldPass::Draw(DrawContext& context, const Camera& camera) {
    // Kept between calls for its room; Collect clears it.
    static std::vector<Renderer*> renderers;
    Collect(camera, renderers);
    // Without an enabled light the renderer's own colour is used unchanged.
    const bool lit = !Light2D::AllEnabled().empty();
    for (Renderer* renderer : renderers) {
        Color tint = renderer->color;
        if (lit) tint = Multiply(tint, Light2D::TintFor(renderer->GetBounds(), renderer->sortingLayer));
        context.PushTint(tint);
        renderer->Draw(context);
        context.PopTint();
    }
}

} // namespace engine
