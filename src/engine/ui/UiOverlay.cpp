/*
 * Paints the root canvases by walking their object trees. DrawCanvas applies the layouts first,
 * then DrawWalk visits the nodes, tints and draws their graphics, and keeps a stack of clip boxes
 * that Apply hands to the context or, failing that, to the renderer. The stack and the root list
 * are reused between draws.
 */
#include "engine/ui/UiOverlay.h"

#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/object/GameObject.h"
#include "engine/render/PixelDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine {

namespace {

/// The widget whose state colour tints `graphic`, if any: one on its object or above
/// that targets it.
const Selectable* TintingSelectable(const Graphic& graphic) {
    // The search goes upward because a widget may target a graphic on a child; the nearest widget
    // that targets it wins.
    for (const GameObject* o = &graphic.Owner(); o; o = o->Parent()) {
        const Selectable* found = nullptr;
        o->ForEachComponent<Selectable>([&](const Selectable* s) {
            if (!found && s->Enabled() && s->TargetGraphic() == &graphic) found = s;
        });
        if (found) return found;
    }
    return nullptr;
}

class DrawWalk final : public UiWalk {
public:
    DrawWalk(PixelDrawContext& context, SDL_Renderer* renderer, int height, std::vector<Rect>& clips)
        : context(context), renderer(renderer), height(height), clips(clips) {
        clips.clear();
    }

protected:
    bool Enter(const Node& node) override {
        if (node.alpha <= 0) return false;
        // A hidden mask skips its own object's graphics and skeleton figure but still returns
        // true, like a node that was drawn.
        if (const Mask* mask = node.object->GetComponent<Mask>(); mask && mask->Enabled() && !mask->showMaskGraphic)
            return true;
        node.object->ForEachComponent<Graphic>([&](Graphic* g) {
            if (!g->Enabled()) return;
            Color tint{1, 1, 1, node.alpha};
            if (const Selectable* s = TintingSelectable(*g)) {
                const Color state = s->StateColor();
                tint.r = state.r;
                tint.g = state.g;
                tint.b = state.b;
                // A disabled widget's alpha already fades its subtree.
                if (s->IsInteractable()) tint.a *= state.a;
            }
            g->DrawGraphic(context, node.placement, tint);
        });
        node.object->ForEachComponent<SkeletonGraphic>([&](const SkeletonGraphic* figure) {
            if (figure->Enabled() && figure->HostedByCanvas() && figure->IsReady())
                figure->DrawInRect(context, node.placement.rect, node.placement.toScreen, Color{1, 1, 1, node.alpha});
        });
        return true;
    }
    void PushClip(const Rect& box) override {
        // Apply uses the newest box alone and does not intersect it with the outer ones.
        clips.push_back(box);
        Apply();
    }
    void PopClip() override {
        clips.pop_back();
        Apply();
    }

private:
    void Apply() {
        SDL_Rect r{};
        if (!clips.empty()) {
            // Boxes have their origin at the bottom left, so y is flipped: at height 1080, a box
            // at y 100 that is 200 high starts at 1080 - 100 - 200 = 780.
            const Rect& b = clips.back();
            // Pixels with the origin at the top left; an empty box still clips everything.
            r = {static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(static_cast<float>(height) - b.y - b.height)),
                 std::max(1, static_cast<int>(std::ceil(b.width))), std::max(1, static_cast<int>(std::ceil(b.height)))};
            // The minimum size of 1 above would leave one pixel visible, so an empty box is moved
            // off the screen.
            if (b.width <= 0 || b.height <= 0) r = {-10, -10, 1, 1};
        }
        const Rect box{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
        if (context.SetClip(clips.empty() ? nullptr : &box)) return;
        // Shapes still waiting in the context belong to the old clip and must go out before the
        // renderer's clip changes.
        context.Flush();
        if (renderer) SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &r);
    }

    PixelDrawContext& context;
    SDL_Renderer* renderer;
    int height;
    std::vector<Rect>& clips;
};

} // namespace

void UiOverlay::DrawCanvas(Canvas& canvas, PixelDrawContext& context, SDL_Renderer* renderer, int height) {
    // Layouts move and size children, so they run before the walk reads placements.
    LayoutGroup::ApplyTree(canvas.Owner());
    static std::vector<Rect> clips; // kept: a frame's walk builds no list
    DrawWalk walk(context, renderer, height, clips);
    walk.Walk(canvas);
    // No later clip change will push out the last shapes, so they are flushed here.
    context.Flush();
}

void UiOverlay::DrawOverlay(SDL_Renderer* renderer, int /*width*/, int height) {
    RenderSystem* render = RenderSystem::Current();
    if (!render) return;
    PixelDrawContext& context = render->OverlayContext();
    Canvas::Roots(roots);
    // Later canvases paint over earlier ones, so the order Roots gives is the stacking order.
    for (Canvas* canvas : roots) DrawCanvas(*canvas, context, renderer, height);
}

} // namespace engine
