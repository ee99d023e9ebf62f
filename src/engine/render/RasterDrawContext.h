#pragma once
// The software draw backend: every shape goes through the Rasterizer onto a pixel
// buffer (exact-coverage antialiasing; the segments of one polyline drawn once where
// they overlap). Shapes are recorded as they come and drawn at Flush, in bands of
// rows shared out to worker threads; each band replays every shape that reaches it
// in order, so the picture is the same whatever the number of threads. The workers
// touch nothing but the pixels and the recorded shapes.
#include <memory>
#include <vector>

#include "engine/render/PixelDrawContext.h"

namespace engine {

class Rasterizer;

class RasterDrawContext final : public PixelDrawContext {
public:
    /// `threads` in all, the calling one included; 0: one per core, at most 8.
    explicit RasterDrawContext(int threads = 0);
    ~RasterDrawContext() override;

    /// Draws into `pixels` (ARGB8888, rows `pitch` bytes apart) from now on; what is
    /// recorded for the old target is drawn first.
    void SetTarget(uint32_t* pixels, int pitch, int width, int height);
    /// Every pixel becomes `color` (opaque), in order with the shapes around it.
    void Clear(Color color);
    /// Draws everything recorded since the last Flush.
    void Flush() override;
    int Threads() const;

protected:
    void PixelPolygon(std::span<const Vec2> points, const Paint& paint) override;
    void PixelCapsules(std::span<const Capsule> capsules, Color color) override;
    void PixelCircle(Vec2 center, float radius, Color color) override;
    void PixelRing(Vec2 center, float inner, float outer, Color color) override;
    void PixelTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                      Color color) override;

private:
    struct Command;
    struct Workers;

    Command& Begin();
    void EndContour();
    void DrawBands(Rasterizer& rasterizer);
    void DrawBand(int top, int rows, Rasterizer& rasterizer) const;

    std::vector<Command> commands;
    std::vector<Vec2> points;
    std::vector<uint32_t> contourEnds; // one past each contour's last point
    std::unique_ptr<Workers> workers;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bandRows = 16;
};

} // namespace engine
