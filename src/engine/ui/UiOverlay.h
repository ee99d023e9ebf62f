#pragma once
// Draws every root canvas after the world (RenderSystem's overlay passes), in
// sortingOrder, each tree in sibling order, with CanvasGroup alpha, the state
// colours of widgets and scroll views cut to their viewports. It only reads the
// interface: interaction lives in the event system. Layout groups are applied
// first, so what is drawn is what was hit-tested.
//
// The application adds it to the render system: render->AddOverlay(&overlay).
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine {

class Canvas;
class PixelDrawContext;

class UiOverlay : public OverlayPass {
public:
    /// Above the world's passes, below the placeholder screens of outside services.
    static constexpr int ORDER = 100;

    int Order() const override { return ORDER; }
    bool DrawsThroughContext() const override { return true; }
    void DrawOverlay(SDL_Renderer* renderer, int width, int height) override;

    /// Draws one canvas into `context` (pixels, origin bottom left); clip boxes go to
    /// `renderer` when there is one.
    static void DrawCanvas(Canvas& canvas, PixelDrawContext& context, SDL_Renderer* renderer, int height);

private:
    std::vector<Canvas*> roots;
};

} // namespace engine
