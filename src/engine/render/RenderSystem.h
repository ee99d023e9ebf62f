#pragma once
// Draws the frame: every enabled camera's view of the world renderers, then the
// overlay passes (the interface toolkit, placeholder screens of outside services),
// on a window or, headless, on a software surface of the same size. Nothing in the
// game depends on which. The last frame can be saved as PNG.
//
// The world is drawn by one of two backends, chosen when the system is made: on an
// accelerated renderer, SDL_RenderGeometry (GeometryDrawContext); on SDL's software
// renderer (headless, or a window without a GPU), our own rasterizer into a streaming
// texture (RasterDrawContext), since SDL's software triangles are about ten times
// slower and hard-edged. Both antialias and look alike. On the rasterizer the
// overlay passes that draw through the overlay context (the interface) are recorded
// into the same frame, and the frame's pixels are kept between frames, so rows
// where nothing changed are neither drawn nor uploaded again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/object/Math.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class DrawContext;
class Font;
class PixelDrawContext;
class Texture;

struct RenderSettings {
    enum class Backend { AUTO, GEOMETRY, RASTER };

    int width = 1280;
    int height = 720;
    bool headless = true;
    std::string title = "Statuefall";
    bool vsync = true;
    /// The window fills the screen it opens on (at the desktop's resolution); headless
    /// this is only remembered.
    bool fullscreen = false;
    /// AUTO: the rasterizer on a software renderer, SDL_RenderGeometry otherwise.
    Backend backend = Backend::AUTO;
    /// Threads of the rasterizer, the calling one included; 0: one per core (at most 8).
    int rasterThreads = 0;
};

/// A pass drawn after the world, in pixels (e.g. the interface), in rising order.
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual int Order() const { return 0; }
    /// True when the pass draws only through RenderSystem::OverlayContext (never on
    /// the SDL renderer itself): on the software path it is then drawn by the
    /// rasterizer together with the world.
    virtual bool DrawsThroughContext() const { return false; }
    virtual void DrawOverlay(SDL_Renderer* renderer, int width, int height) = 0;
};

class RenderSystem : public EngineSystem {
public:
    /// Null (with the reason in `error`) when no window or surface can be made.
    static std::unique_ptr<RenderSystem> Create(const RenderSettings& settings, std::string* error = nullptr);
    ~RenderSystem() override;

    void Render() override;
    /// A frame left undrawn still tells each camera the target's size: play reads it
    /// (the field's visible width, screen-to-world points).
    void FrameNotDrawn() override;

    /// Writes the last drawn frame as PNG (on a window, the frame is drawn again
    /// first: a presented back buffer cannot be read); false (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    /// The last frame's pixels, top row first, 0xAARRGGBB (tests). Empty on failure.
    std::vector<uint32_t> ReadPixels();

    int Width() const;
    int Height() const;
    bool Headless() const;
    SDL_Renderer* Backend() const;
    SDL_Window* Window() const; ///< null when headless
    /// Fills the screen or goes back to the window's own size (SDL restores it). Headless
    /// only the choice is kept, so the picture keeps its size. false (logged) when the
    /// window cannot change.
    bool SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    /// True when the world goes through the software rasterizer.
    bool Rasterized() const;

    void AddOverlay(OverlayPass* pass);
    void RemoveOverlay(OverlayPass* pass);
    /// A draw context over the frame in pixels (origin bottom left) for overlay passes:
    /// the rasterizer while the pass draws with the world on the software path,
    /// SDL_RenderGeometry otherwise; what it batches is flushed after each pass.
    PixelDrawContext& OverlayContext();

    /// Images by resource path (PNG under content/), loaded once; null (logged once) when missing.
    std::shared_ptr<Texture> LoadTexture(std::string_view resourcePath);
    /// The game's font (regular or bold, from the system's font packages) at a pixel size.
    std::shared_ptr<Font> LoadFont(int pixelSize, bool bold = false);

    static RenderSystem* Current();

private:
    struct Impl;
    explicit RenderSystem(std::unique_ptr<Impl> impl);
    void DrawFrame();
    std::unique_ptr<Impl> impl;
};

} // namespace engine
