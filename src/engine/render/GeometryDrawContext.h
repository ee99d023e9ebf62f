#pragma once
// The draw backend on SDL_RenderGeometry, for accelerated renderers (and for
// overlays on any renderer): shapes become triangles with a one-pixel fringe that
// fades to transparent, so edges look antialiased. Triangles are batched and handed
// to SDL when the texture changes or the pass ends. Known limit: the segments of a
// translucent polyline overlap at its joints, which show slightly darker.
#include <vector>

#include <SDL.h>

#include "engine/render/PixelDrawContext.h"

namespace engine {

class GeometryDrawContext final : public PixelDrawContext {
public:
    explicit GeometryDrawContext(SDL_Renderer* renderer = nullptr) : renderer(renderer) {}
    ~GeometryDrawContext() override;

    void SetRenderer(SDL_Renderer* value);
    void Flush() override;

protected:
    void PixelPolygon(std::span<const Vec2> points, const Paint& paint) override;
    void PixelCapsules(std::span<const Capsule> capsules, Color color) override;
    void PixelCircle(Vec2 center, float radius, Color color) override;
    void PixelRing(Vec2 center, float inner, float outer, Color color) override;
    void PixelTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                      Color color) override;

private:
    void UseTexture(SDL_Texture* texture);
    int Vertex(Vec2 p, SDL_Color color, Vec2 uv = {});
    /// A filled outline with its fringe; `triangles` null means convex (a fan).
    void FillOutline(std::span<const Vec2> points, const std::vector<int>* triangles, const Paint& paint);

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Vec2> outline;
    std::vector<Vec2> inner;
    std::vector<Vec2> outer;
    std::vector<int> triangles;
};

} // namespace engine
