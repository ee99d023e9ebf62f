#pragma once
// The software draw backend: every shape goes through the Rasterizer onto a pixel
// buffer (exact-coverage antialiasing; the segments of one polyline drawn once where
// they overlap). Shapes are recorded as they come and drawn at Flush, in bands of
// rows shared out to worker threads; each band replays every shape that reaches it
// in order, so the picture is the same whatever the number of threads. The workers
// touch nothing but the pixels and the recorded shapes.
//
// A whole frame may be recorded between BeginFrame and EndFrame (the world and the
// interface over it, Flush calls in between held back): then each band keeps a
// signature of the shapes that reach it, and a band whose shapes are the same as in
// the last frame drawn into the same target is not drawn again. This relies on
// nothing else writing into the target between frames.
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
    /// Draws everything recorded since the last Flush (held back inside a frame).
    void Flush() override;
    bool SetClip(const Rect* box) override;
    int Threads() const;

    /// Records a whole frame from here on; its Flush calls wait for EndFrame.
    void BeginFrame();
    /// Draws the frame's bands that differ from the last frame's. The rows it changed
    /// are [top, bottom) (empty when nothing changed).
    void EndFrame(int* changedTop = nullptr, int* changedBottom = nullptr);
    /// Forgets the last frame: the next one is drawn whole.
    void Invalidate();
    /// Moves the shapes drawn from now on (not images) by `shift` pixels.
    void SetShapeShift(Vec2 shift) { shapeShift = shift; }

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
    /// Closes the contour of the points added since the last one, shapes shifted.
    void EndContour(bool shape = true);
    void DrawBands(Rasterizer& rasterizer);
    void DrawBand(int band, Rasterizer& rasterizer);
    /// Draws what is recorded; with `frame`, only the bands whose signature changed.
    void Draw(bool frame, int* changedTop, int* changedBottom);
    void Sign();
    /// Works out, per band, what the kept copy still stands for this frame.
    void KeepShared(bool continues);

    std::vector<Command> commands;
    std::vector<Vec2> points;
    std::vector<uint32_t> contourEnds; // one past each contour's last point
    std::unique_ptr<Workers> workers;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bandRows = 16;
    bool inFrame = false;
    Vec2 shapeShift{};
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0}; // x0, y0, x1, y1
    // The last frame's band signatures, valid while `haveSigned` holds.
    std::vector<uint64_t> signatures;
    std::vector<uint64_t> previous;
    std::vector<uint8_t> bandDirty;
    bool haveSigned = false;
    // Per band: the hashes of the commands that reach it, this frame's and the last;
    // the pixels after its first `kept` commands, and how many it shares with the
    // last frame (where the next copy is taken).
    std::vector<std::vector<uint64_t>> bandHashes;
    std::vector<std::vector<uint64_t>> previousBandHashes;
    std::vector<uint32_t> kept;
    std::vector<uint32_t> shared;
    std::vector<uint32_t> keptPixels;
};

} // namespace engine
