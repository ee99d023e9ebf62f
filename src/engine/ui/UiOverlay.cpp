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
    for (const GameObject* o = &graphic.Owner(); o; o = o->Parent())
        for (const Selectable* s : o->GetComponents<Selectable>())
            if (s->Enabled() && s->TargetGraphic() == &graphic) return s;
    return nullptr;
}

class DrawWalk final : public UiWalk {
public:
    DrawWalk(PixelDrawContext& context, SDL_Renderer* renderer, int height)
        : context(context), renderer(renderer), height(height) {}

protected:
    bool Enter(const Node& node) override {
        if (node.alpha <= 0) return false;
        if (const Mask* mask = node.object->GetComponent<Mask>(); mask && mask->Enabled() && !mask->showMaskGraphic)
            return true;
        for (Graphic* g : node.object->GetComponents<Graphic>()) {
            if (!g->Enabled()) continue;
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
        }
        for (const SkeletonGraphic* figure : node.object->GetComponents<SkeletonGraphic>())
            if (figure->Enabled() && figure->HostedByCanvas() && figure->IsReady())
                figure->DrawInRect(context, node.placement.rect, node.placement.toScreen, Color{1, 1, 1, node.alpha});
        return true;
    }
    void PushClip(const Rect& box) override {
        clips.push_back(box);
        Apply();
    }
    void PopClip() override {
        clips.pop_back();
        Apply();
    }

private:
    void Apply() {
        context.Flush();
        if (!renderer) return;
        if (clips.empty()) {
            SDL_RenderSetClipRect(renderer, nullptr);
            return;
        }
        const Rect& b = clips.back();
        // Pixels with the origin at the top left; an empty box still clips everything.
        SDL_Rect r{static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(static_cast<float>(height) - b.y - b.height)),
                   std::max(1, static_cast<int>(std::ceil(b.width))), std::max(1, static_cast<int>(std::ceil(b.height)))};
        if (b.width <= 0 || b.height <= 0) r = {-10, -10, 1, 1};
        SDL_RenderSetClipRect(renderer, &r);
    }

    PixelDrawContext& context;
    SDL_Renderer* renderer;
    int height;
    std::vector<Rect> clips;
};

} // namespace

void UiOverlay::DrawCanvas(Canvas& canvas, PixelDrawContext& context, SDL_Renderer* renderer, int height) {
    LayoutGroup::ApplyTree(canvas.Owner());
    DrawWalk walk(context, renderer, height);
    walk.Walk(canvas);
    context.Flush();
}

void UiOverlay::DrawOverlay(SDL_Renderer* renderer, int /*width*/, int height) {
    RenderSystem* render = RenderSystem::Current();
    if (!render) return;
    PixelDrawContext& context = render->OverlayContext();
    for (Canvas* canvas : Canvas::Roots()) DrawCanvas(*canvas, context, renderer, height);
}

} // namespace engine
