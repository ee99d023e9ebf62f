/*
 * Keeps an image's pixels in an SDL surface and derives two copies from it when asked:
 * premultiplied texels and a texture on one renderer. Load goes through the path cache to
 * FromSurface, which makes the texture and enters it in Live; the destructor takes it out again.
 * Refill swaps the pixels of an existing texture and so must discard both derived copies.
 * ForgetRenderer walks Live to release device textures before their renderer goes.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <set>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {

// The process-wide tables are never destroyed: textures held by other tables may be
// freed during exit, after a destroyed table would be gone.
std::set<Texture*>& Live() {
    static auto* textures = new std::set<Texture*>();
    return *textures;
}

// Failures are cached as null, so a missing image is reported once.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<Texture>, std::less<>>();
    return *cache;
}

// The flag is set before the attempt, so a failure is neither retried nor logged again.
void InitImages() {
    static bool done = false;
    if (done) return;
    done = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Warning("PNG support unavailable: ", IMG_GetError());
}

} // namespace

namespace {
uint64_t NextId() {
    static uint64_t made = 0;
    return ++made;
}
} // namespace

void Texture::Refill(SDL_Surface* replacement, std::string_view namePrefix, std::string_view nameRest) {
    if (!replacement) return;
    DropDevice();
    // The pixels move into this texture's own buffer and the rendered surface goes at
    // once: texts of many sizes made one after another over a long match would
    // otherwise leave the heap full of holes.
    const int w = replacement->w, h = replacement->h;
    straight.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Row by row, as the source's pitch may include padding that the packed buffer does not have.
    for (int y = 0; y < h; ++y)
        std::memcpy(straight.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                    static_cast<const uint8_t*>(replacement->pixels) + static_cast<size_t>(y) * static_cast<size_t>(replacement->pitch),
                    static_cast<size_t>(w) * sizeof(uint32_t));
    SDL_FreeSurface(replacement);
    SDL_FreeSurface(surface);
    // The new surface only borrows the buffer, so the buffer must not be resized or freed while
    // the surface is in use; freeing the surface leaves the pixels alone.
    surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), w, h, 32, w * static_cast<int>(sizeof(uint32_t)),
                                                 SDL_PIXELFORMAT_ARGB8888);
    if (!surface) Log::Warning("text texture \"", nameRest, "\" could not be made: ", SDL_GetError());
    width = surface ? w : 0;
    height = surface ? h : 0;
    // An empty vector is what makes Premultiplied build again; clear keeps its capacity.
    premultiplied.clear();
    name.assign(namePrefix);
    name.append(nameRest);
    id = NextId();
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* source, std::string name) {
    if (!source) return nullptr;
    SDL_Surface* converted = source;
    // A surface already in this format is kept as it is; otherwise the source is freed whether or
    // not the conversion worked.
    if (source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(source);
        if (!converted) {
            Log::Warning("image \"", name, "\" could not be converted: ", SDL_GetError());
            return nullptr;
        }
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->name = std::move(name);
    texture->id = NextId();
    texture->surface = converted;
    texture->width = converted->w;
    texture->height = converted->h;
    Live().insert(texture.get());
    return texture;
}

std::shared_ptr<Texture> Texture::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto found = cache.find(resourcePath); found != cache.end()) return found->second;
    std::shared_ptr<Texture> texture;
    ResourceIndex* index = ResourceIndex::Current();
    // Without a current index the path counts as not found, and that null is cached too until
    // ClearCache.
    const auto file = index ? index->FilePath(resourcePath, {"png"}) : std::nullopt;
    if (!file) {
        Log::Warning("image \"", resourcePath, "\" not found");
    } else {
        InitImages();
        SDL_Surface* loaded = IMG_Load(file->string().c_str());
        if (!loaded) Log::Warning("image \"", resourcePath, "\" could not be read: ", IMG_GetError());
        else texture = FromSurface(loaded, std::string(resourcePath));
    }
    cache.emplace(std::string(resourcePath), texture);
    return texture;
}

// Textures still held elsewhere live on; a later Load of their path makes a second one.
void Texture::ClearCache() { Cache().clear(); }

// SDL frees a renderer's textures with it, so a pointer kept past that would be destroyed twice.
// The pixels stay, and the next DeviceTexture uploads them again.
void Texture::ForgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : Live())
        if (texture->deviceOwner == renderer) texture->DropDevice();
}

Texture::~Texture() {
    Live().erase(this);
    DropDevice();
    SDL_FreeSurface(surface);
}

void Texture::DropDevice() const {
    if (device) SDL_DestroyTexture(device);
    device = nullptr;
    deviceOwner = nullptr;
}

uint32_t Texture::Pixel(int x, int y) const {
    // The pitch counts bytes, hence the byte pointer. Neither coordinate is checked; both must lie
    // within the image.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

size_t Texture::HeldBytes() const {
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t bytes = std::max(premultiplied.capacity(), texels) * sizeof(uint32_t);
    // A refilled surface points into straight, so counting the surface as well would double it.
    if (!straight.empty()) bytes += straight.capacity() * sizeof(uint32_t);
    else if (surface) bytes += static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    return bytes;
}

const std::vector<uint32_t>& Texture::Premultiplied() const {
    if (premultiplied.empty() && width > 0 && height > 0) {
        premultiplied.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = Pixel(x, y);
                const uint32_t a = p >> 24;
                // Integer division rounds down: 0x80FF4000 has alpha 128, so red 255 becomes 128
                // and green 64 becomes 32, giving 0x80802000.
                const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
                premultiplied[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    (a << 24) | (r << 16) | (g << 8) | b;
            }
    }
    return premultiplied;
}

SDL_Texture* Texture::DeviceTexture(SDL_Renderer* renderer) const {
    if (deviceOwner == renderer) return device; // null after a failure, reported once
    // One renderer's texture is held at a time, so drawing on two in turn uploads again at each
    // switch.
    DropDevice();
    deviceOwner = renderer;
    device = SDL_CreateTextureFromSurface(renderer, surface);
    if (!device) {
        Log::Warning("image \"", name, "\" could not be put on the renderer: ", SDL_GetError());
        return nullptr;
    }
    // This mode expects straight alpha, which is what the surface holds, unlike the premultiplied
    // copy.
    SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(device, SDL_ScaleModeLinear);
    return device;
}

} // namespace engine
