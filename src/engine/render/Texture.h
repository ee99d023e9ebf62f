#pragma once
// An image to draw: its pixels on the CPU (ARGB8888, straight alpha) for the
// software rasterizer, a premultiplied copy made on first use, and a device texture
// on the SDL renderer made on first use. Images by resource path (PNG under
// content/) are loaded once and shared; a missing one is null and logged once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    /// Takes ownership of `surface` (any format; converted to ARGB8888). Null for a
    /// null surface or a failed conversion (logged).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    /// Puts `surface`'s pixels (ARGB8888; the surface is freed) in place of this texture's,
    /// keeping the room of its buffers; the texture gets a new Id. For a cache that
    /// recycles its textures; only the caller may still hold this one.
    void Refill(SDL_Surface* surface, std::string_view namePrefix, std::string_view nameRest);
    /// Texels the premultiplied copy can hold without growing.
    size_t Capacity() const { return premultiplied.capacity(); }
    /// Bytes the pixels hold, the premultiplied copy counted as made: a refilled
    /// texture keeps the room of the largest image it ever held.
    size_t HeldBytes() const;
    /// The PNG with this resource path in ResourceIndex::Current(); loaded once,
    /// null when there is none or it cannot be read (logged once per path).
    static std::shared_ptr<Texture> Load(std::string_view resourcePath);
    /// Forgets every loaded image (the content index changed; tests).
    static void ClearCache();
    /// Drops the device textures made on `renderer` (before it is destroyed).
    static void ForgetRenderer(SDL_Renderer* renderer);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    const std::string& Name() const { return name; }
    /// Unique over the process: a texture made later at a freed one's address differs.
    uint64_t Id() const { return id; }
    /// ARGB8888, straight alpha.
    SDL_Surface* Surface() const { return surface; }
    /// The texel at (x, y), origin top-left, ARGB straight alpha.
    uint32_t Pixel(int x, int y) const;
    /// Width × height texels, premultiplied ARGB, rows top to bottom without padding.
    const std::vector<uint32_t>& Premultiplied() const;
    /// The texture on `renderer`, made on first use (null if SDL refuses, logged).
    SDL_Texture* DeviceTexture(SDL_Renderer* renderer) const;

private:
    Texture() = default;
    void DropDevice() const;

    std::string name;
    uint64_t id = 0;
    SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    mutable std::vector<uint32_t> premultiplied;
    // The pixels of a refilled texture, which its surface points into.
    std::vector<uint32_t> straight;
    // Made on first draw, behind const like the premultiplied copy.
    mutable SDL_Renderer* deviceOwner = nullptr;
    mutable SDL_Texture* device = nullptr;
};

} // namespace engine
