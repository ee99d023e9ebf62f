/*
 * Owns the SDL window or headless surface, its renderer and the drawing contexts, and turns the
 * enabled cameras and overlay passes into one frame. Create settles the target and backend once;
 * Render then runs DrawFrame and presents the result. DrawFrame refreshes the size, draws each
 * camera in turn, then the overlays in rising order. With the rasterizer, PrepareWorld must come
 * before any drawing and FinishWorld after it, because only FinishWorld puts the recorded pixels
 * on the SDL target. Screenshots go through ReadPixels, which draws without presenting.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/loop/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GeometryDrawContext.h"
#include "engine/render/RasterDrawContext.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldPass.h"

namespace engine {

namespace {
// Set by the constructor and cleared by the destructor; it does not own the system.
RenderSystem* current = nullptr;
// Pixels by which the rasterizer draws overlay shapes up and to the left (see DrawFrame).
constexpr float OVERLAY_SHIFT = 0.5f;
// The smallest window the player can make: the lower bounds of the size settings.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 240;
} // namespace

struct RenderSystem::Impl {
    RenderSettings settings;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // the headless target
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    SDL_Texture* worldTexture = nullptr;
    // The size worldTexture was made with; PrepareWorld compares it with width and height to
    // notice a resize.
    int textureWidth = 0, textureHeight = 0;
    int width = 0, height = 0;
    bool frameDrawn = false;
    bool fullscreen = false;
    std::unique_ptr<RasterDrawContext> raster;
    GeometryDrawContext geometryContext;
    GeometryDrawContext overlayContext;
    // Points into this same object by default, so an Impl must stay where it was made; the system
    // holds it by unique_ptr.
    PixelDrawContext* currentOverlay = &overlayContext;
    std::vector<OverlayPass*> overlays;
    std::vector<OverlayPass*> passes; // this frame's, copied: a pass may remove itself
    std::vector<Camera*> cameras;
    std::vector<uint32_t> frame; // the rasterizer's pixels, kept between frames
    bool textureFresh = false;   // made since the last upload: send it whole
    // The software target still shows the last frame, which the rasterizer drew whole.
    bool targetHoldsFrame = false;

    // Order matters: textures go before their renderer, and the renderer before the surface or
    // window it draws on. Each step checks its own member, so an Impl that Create gave up on
    // halfway releases just what it had obtained.
    ~Impl() {
        if (renderer) Texture::ForgetRenderer(renderer);
        if (worldTexture) SDL_DestroyTexture(worldTexture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Asks for the output in pixels, which can exceed the window's size on a high-density display:
    // a 1280x720 window at double scale gives 2560x1440. If the query fails or gives zero, the
    // previous size stays.
    void UpdateSize() {
        int w = width, h = height;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }

    // The texture the rasterizer's frame is uploaded to, sized to the target.
    bool PrepareWorld() {
        // When making the texture fails, worldTexture is left null, so the next frame tries again.
        if (!worldTexture || textureWidth != width || textureHeight != height) {
            if (worldTexture) SDL_DestroyTexture(worldTexture);
            worldTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!worldTexture) {
                Log::Error("the world's drawing texture could not be made: ", SDL_GetError());
                return false;
            }
            // The frame replaces what the target holds; its alpha plays no part in the copy.
            SDL_SetTextureBlendMode(worldTexture, SDL_BLENDMODE_NONE);
            textureWidth = width;
            textureHeight = height;
            textureFresh = true;
        }
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (frame.size() != size) {
            frame.assign(size, 0xFF000000u);
            raster->Invalidate();
        }
        // Passed again each frame, since a resize may have moved the vector's storage. The pitch
        // is in bytes: 1280 pixels make 5120.
        raster->SetTarget(frame.data(), width * 4, width, height);
        raster->BeginFrame();
        return true;
    }

    // Draws the recorded frame, uploads the rows it changed and puts it on the target;
    // `whole`: nothing but the rasterizer draws this frame.
    void FinishWorld(bool whole) {
        // The changed rows run from top up to but not including bottom, so top >= bottom means
        // that nothing changed.
        int top = 0, bottom = 0;
        raster->EndFrame(&top, &bottom);
        if (textureFresh) {
            top = 0;
            bottom = height;
            textureFresh = false;
            targetHoldsFrame = false;
        }
        // The software renderer's target keeps its pixels from frame to frame, so an
        // unchanged frame need not be copied onto it again.
        if (whole && top >= bottom && targetHoldsFrame) return;
        // If an SDL pass is about to draw over the picture, the target will no longer match the
        // frame, and the next one must be copied even when no row changes.
        targetHoldsFrame = whole;
        if (top < bottom) {
            // With top 100, bottom 140 and width 1280, this sends 40 rows, starting 128000 pixels
            // into the frame.
            const SDL_Rect rows{0, top, width, bottom - top};
            if (SDL_UpdateTexture(worldTexture, &rows, frame.data() + static_cast<size_t>(top) * static_cast<size_t>(width),
                                  width * 4) != 0) {
                Log::Error("the world's drawing texture could not be updated: ", SDL_GetError());
                // The texture now lacks these rows, and the rasterizer may not report them again,
                // so the next frame uploads everything.
                textureFresh = true;
            }
        }
        // Copies the full texture even after a partial upload; rows not sent still hold their
        // earlier pixels.
        SDL_RenderCopy(renderer, worldTexture, nullptr, nullptr);
    }
};

// Every failure goes through the fail helper, which reports the reason and returns null; the
// partly built Impl then cleans up after itself.
std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Log::Error("drawing could not start: ", why);
        return std::unique_ptr<RenderSystem>();
    };
    if (settings.width <= 0 || settings.height <= 0) return fail("the size must be positive");
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->fullscreen = settings.fullscreen;
    impl->width = settings.width;
    impl->height = settings.height;
    if (settings.headless) {
        impl->surface = SDL_CreateRGBSurfaceWithFormat(0, settings.width, settings.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!impl->surface) return fail(std::string("no surface: ") + SDL_GetError());
        impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
        if (!impl->renderer) return fail(std::string("no software renderer: ") + SDL_GetError());
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
        // Set only after the start succeeded, so the destructor's quit always has a matching
        // start.
        impl->videoStarted = true;
        const Uint32 fill = settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fill);
        if (!impl->window) return fail(std::string("no window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(impl->window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
        const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        // Tries the GPU first and falls back to SDL's software renderer, which is asked for
        // without vsync.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        if (!impl->renderer) return fail(std::string("no renderer: ") + SDL_GetError());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
    // AUTO picks the rasterizer only on a software renderer, RASTER picks it on either kind, and
    // GEOMETRY on neither.
    const bool rasterize = settings.backend == RenderSettings::Backend::RASTER ||
                           (settings.backend == RenderSettings::Backend::AUTO && software);
    if (rasterize) impl->raster = std::make_unique<RasterDrawContext>(settings.rasterThreads);
    impl->geometryContext.SetRenderer(impl->renderer);
    impl->overlayContext.SetRenderer(impl->renderer);
    // Replaces the requested size with the real one, so Width and Height are right before the
    // first frame.
    impl->UpdateSize();
    Log::Info("drawing on ", settings.headless ? "a headless surface" : "a window", " with the ",
              info.name ? info.name : "unknown", " renderer, world by ", impl->raster ? "the rasterizer" : "geometry",
              ", ", impl->width, "x", impl->height);
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(impl)));
}

RenderSystem::RenderSystem(std::unique_ptr<Impl> value) : impl(std::move(value)) {
    assert(!current && "one render system at a time");
    current = this;
}

RenderSystem::~RenderSystem() {
    // Impl is destroyed after this body, so Current already returns null while the SDL objects are
    // being released.
    if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

void RenderSystem::FrameNotDrawn() {
    // Uses the size last measured; the renderer is not asked again here.
    for (Camera* camera : Camera::AllEnabled()) camera->SetPixelSize(Width(), Height());
}

void RenderSystem::Render() {
    DrawFrame();
    SDL_RenderPresent(impl->renderer);
}

void RenderSystem::DrawFrame() {
    Impl& d = *impl;
    d.UpdateSize();
    // False also when the texture could not be made: that frame is then drawn through the geometry
    // context instead.
    const bool raster = d.raster && d.PrepareWorld();
    if (!raster) {
        d.targetHoldsFrame = false;
        // The rasterizer's frame covers every pixel, so only the other path clears.
        SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        SDL_RenderClear(d.renderer);
    }

    Camera::AllEnabled(d.cameras);
    // The first camera's background covers everything; without one the frame is black.
    if (raster && (d.cameras.empty() || d.cameras.front()->backgroundColor.a <= 0))
        d.raster->Clear(Color::Black());
    PixelDrawContext& context = raster ? static_cast<PixelDrawContext&>(*d.raster) : d.geometryContext;
    for (Camera* camera : d.cameras) {
        camera->SetPixelSize(d.width, d.height);
        const Color background = camera->backgroundColor;
        // A camera without a background draws over the picture of the cameras before it; any alpha
        // above zero fills the whole target opaquely.
        if (background.a > 0) {
            if (raster) {
                d.raster->Clear(background);
            } else {
                // Adding a half rounds to the nearest step: 0.5 becomes 127.5, then 128, and 1
                // gives 255.
                auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
                SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(d.renderer, byte(background.r), byte(background.g), byte(background.b), 255);
                SDL_RenderFillRect(d.renderer, nullptr);
            }
        }
        context.SetView(ViewTransform::ForCamera(*camera));
        WorldPass::Draw(context, *camera);
        // Batched shapes must be out before the next camera changes the view or fills its
        // background, or they would land in the wrong place or on top.
        context.Flush();
    }

    // An insertion sort: stable like std::stable_sort, without its buffer, and the
    // few passes are nearly always in order already.
    for (size_t i = 1; i < d.overlays.size(); ++i)
        for (size_t j = i; j > 0 && d.overlays[j]->Order() < d.overlays[j - 1]->Order(); --j)
            std::swap(d.overlays[j], d.overlays[j - 1]);
    // Passes that draw only through the overlay context join the rasterizer's frame
    // until the first one that draws on the SDL renderer.
    bool worldOpen = raster;
    if (raster) {
        d.raster->SetView(ViewTransform::Pixels(d.width, d.height));
        // SDL's software renderer, which drew the interface until now, puts a shape's
        // pixel centres on whole coordinates, the rasterizer on half ones; images map
        // texel for texel in both.
        d.raster->SetShapeShift({-OVERLAY_SHIFT, -OVERLAY_SHIFT});
    }
    d.overlayContext.SetView(ViewTransform::Pixels(d.width, d.height));
    // A pass added while this loop runs is not in the copy and waits for the next frame.
    d.passes.assign(d.overlays.begin(), d.overlays.end());
    for (OverlayPass* pass : d.passes) {
        // Skips a pass that an earlier one removed. Only the pointer is compared, so the pass
        // itself may already be destroyed.
        if (std::find(d.overlays.begin(), d.overlays.end(), pass) == d.overlays.end()) continue;
        // Once the world is closed it stays closed, which keeps the order. Say passes 0 and 20 use
        // the context and 10 uses SDL: 0 joins the rasterizer's frame, 10 forces it onto the
        // target, and 20 goes through the geometry context above both.
        if (worldOpen && !pass->DrawsThroughContext()) {
            d.raster->SetShapeShift({});
            d.FinishWorld(false);
            worldOpen = false;
        }
        d.currentOverlay = worldOpen ? static_cast<PixelDrawContext*>(d.raster.get()) : &d.overlayContext;
        pass->DrawOverlay(d.renderer, d.width, d.height);
        d.currentOverlay->Flush();
        // A clip left by this pass must not cut the next one.
        d.currentOverlay->SetClip(nullptr);
    }
    if (worldOpen) d.FinishWorld(true);
    // The shift is for overlays only; left on, it would move the next frame's world.
    if (raster) d.raster->SetShapeShift({});
    d.currentOverlay = &d.overlayContext;
    d.frameDrawn = true;
}

std::vector<uint32_t> RenderSystem::ReadPixels() {
    Impl& d = *impl;
    // A headless surface keeps its pixels, so there only a read before the first frame has to
    // draw.
    if (!d.frameDrawn || d.window) DrawFrame();
    std::vector<uint32_t> pixels(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
    if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), d.width * 4) != 0) {
        Log::Error("the frame could not be read: ", SDL_GetError());
        pixels.clear();
    }
    return pixels;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    std::vector<uint32_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    // The surface borrows the vector's memory without copying, so pixels must outlive it.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), impl->width, impl->height, 32,
                                                           impl->width * 4, SDL_PIXELFORMAT_ARGB8888);
    // RGB24 has no alpha channel, so the PNG comes out opaque.
    SDL_Surface* rgb = shot ? SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    const bool saved = rgb && IMG_SavePNG(rgb, file.string().c_str()) == 0;
    if (!saved) Log::Error("the screenshot ", file.string(), " could not be written: ", SDL_GetError());
    // SDL_FreeSurface accepts null, so this also covers a failed creation or conversion.
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
    return saved;
}

int RenderSystem::Width() const { return impl->width; }
int RenderSystem::Height() const { return impl->height; }
bool RenderSystem::Headless() const { return impl->window == nullptr; }
SDL_Renderer* RenderSystem::Backend() const { return impl->renderer; }
SDL_Window* RenderSystem::Window() const { return impl->window; }
bool RenderSystem::Rasterized() const { return impl->raster != nullptr; }

bool RenderSystem::SetFullscreen(bool fullscreen) {
    // Headless, the null window skips the SDL call and the choice is simply stored; on failure the
    // stored value stays as it was.
    if (impl->window && SDL_SetWindowFullscreen(impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("the window could not ", fullscreen ? "fill the screen: " : "leave full screen: ", SDL_GetError());
        return false;
    }
    impl->fullscreen = fullscreen;
    Log::Info(fullscreen ? "full screen" : "in a window");
    return true;
}

bool RenderSystem::Fullscreen() const { return impl->fullscreen; }

void RenderSystem::AddOverlay(OverlayPass* pass) {
    // Null and already added passes are ignored. The position here does not matter, as DrawFrame
    // sorts by Order; equal orders keep the order of adding.
    if (pass && std::find(impl->overlays.begin(), impl->overlays.end(), pass) == impl->overlays.end())
        impl->overlays.push_back(pass);
}

// Does not delete the pass, and does nothing for one that was never added.
void RenderSystem::RemoveOverlay(OverlayPass* pass) { std::erase(impl->overlays, pass); }

// The answer can change from pass to pass within a frame, so fetch it inside each DrawOverlay
// instead of keeping the reference.
PixelDrawContext& RenderSystem::OverlayContext() { return *impl->currentOverlay; }

std::shared_ptr<Texture> RenderSystem::LoadTexture(std::string_view resourcePath) { return Texture::Load(resourcePath); }

std::shared_ptr<Font> RenderSystem::LoadFont(int pixelSize, bool bold) { return Font::Get(pixelSize, bold); }

} // namespace engine
