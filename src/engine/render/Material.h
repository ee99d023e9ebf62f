#pragma once
// What a renderer draws its picture with beyond its colour: per named texture
// ("_MainTex" is the picture's own), an offset and a scale of the texture window,
// as fractions of the picture from its bottom-left (offset 0 and scale 1 show it
// whole). An image sprite shows the window's part of its image stretched over its
// quad. Limits: the window is clamped to the image (no wrapping); vector pictures
// ignore it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

struct TextureTransform {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

class Material {
public:
    static constexpr const char* MAIN_TEXTURE = "_MainTex";

    void SetTextureOffset(std::string_view name, Vec2 offset) { Slot(name).offset = offset; }
    void SetTextureScale(std::string_view name, Vec2 scale) { Slot(name).scale = scale; }
    /// (0, 0) for a texture never set.
    Vec2 GetTextureOffset(std::string_view name) const { return Find(name).offset; }
    /// (1, 1) for a texture never set.
    Vec2 GetTextureScale(std::string_view name) const { return Find(name).scale; }
    /// The main texture's window; null while it was never set (the whole picture).
    const TextureTransform* MainTexture() const {
        for (const auto& [key, value] : textures)
            if (key == MAIN_TEXTURE) return &value;
        return nullptr;
    }

private:
    TextureTransform& Slot(std::string_view name) {
        for (auto& [key, value] : textures)
            if (key == name) return value;
        return textures.emplace_back(std::string(name), TextureTransform{}).second;
    }
    TextureTransform Find(std::string_view name) const {
        for (const auto& [key, value] : textures)
            if (key == name) return value;
        return {};
    }
    std::vector<std::pair<std::string, TextureTransform>> textures;
};

} // namespace engine
