/*
 * Records each pixel-space primitive as a command, with its outlines in shared arrays, and replays
 * the list band by band when a draw is due. A primitive opens a command with Begin, appends points
 * and closes each outline with EndContour; Flush, EndFrame or a change of target then runs Draw.
 * For a frame, Draw has Sign hash the commands and KeepShared compare them with the last frame's
 * before the threads take bands in DrawBands. The recorded lists must not change while the threads
 * run. A changed band is painted over its old pixels, so a frame should begin with a Clear or an
 * opaque cover.
 */
#include "engine/render/RasterDrawContext.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/render/Rasterizer.h"
#include "engine/render/ShapePath.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr int MAX_THREADS = 8;
// Bands per thread: small bands even out the work (shapes crowd the lower half).
constexpr int BANDS_PER_THREAD = 4;
// Short targets get fewer bands rather than thinner ones, as each band costs a pass over the whole
// command list.
constexpr int MIN_BAND_ROWS = 8;

// FNV-1a over 32-bit words: cheap, and 64 bits make a false match between two
// frames' bands practically impossible.
constexpr uint64_t HASH_START = 0xcbf29ce484222325ull;
// The result depends on the order of the words, so two overlapping shapes that swap places give a
// different hash.
inline uint64_t Mix(uint64_t hash, uint32_t word) { return (hash ^ word) * 0x100000001b3ull; }
// Hashes the bits, not the value: 0.0 and -0.0 count as different, which costs at most a needless
// redraw.
inline uint64_t Mix(uint64_t hash, float value) { return Mix(hash, std::bit_cast<uint32_t>(value)); }
inline uint64_t Mix(uint64_t hash, Vec2 p) { return Mix(Mix(hash, p.x), p.y); }
inline uint64_t Mix(uint64_t hash, Color c) { return Mix(Mix(Mix(Mix(hash, c.r), c.g), c.b), c.a); }
} // namespace

// One recorded primitive. Its outlines lie in the context's shared arrays, so the indices hold
// only until Draw empties those.
struct RasterDrawContext::Command {
    enum class Kind : uint8_t { CLEAR, SOLID, GRADIENT, TEXTURE };
    Kind kind = Kind::SOLID;
    uint32_t firstContour = 0, lastContour = 0; // [first, last) into contourEnds
    float top = 0, bottom = 0;                  // the pixel rows it reaches
    Color color, toColor;
    Vec2 from, to;
    std::shared_ptr<const Texture> texture;
    Rect source{};
    Vec2 topLeft, topRight, bottomLeft;
    // The clip in force at recording travels with the command, since SetClip may have changed it
    // by the time of the replay.
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
    uint64_t hash = 0;
};

// What the drawing threads share. The mutex guards generation, running and quit; bandCount is
// written while the workers wait and reaches them through the locked change of generation.
struct RasterDrawContext::Workers {
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Rasterizer>> rasterizers; // [0] is the calling thread's
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    // Goes up with each draw handed to the workers, so a worker can tell a new one from the one it
    // has finished, and a spurious wake-up does nothing.
    uint64_t generation = 0;
    int running = 0;
    bool quit = false;
    std::atomic<int> nextBand{0};
    int bandCount = 0;
};

RasterDrawContext::RasterDrawContext(int threads) : workers(std::make_unique<Workers>()) {
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and
    // then no worker is started and the calling thread draws alone.
    threads = std::clamp(threads, 1, MAX_THREADS);
    // A Rasterizer holds the cells of the path it is building, so each thread needs its own.
    for (int i = 0; i < threads; ++i) workers->rasterizers.push_back(std::make_unique<Rasterizer>());
    for (int i = 1; i < threads; ++i) {
        Rasterizer* own = workers->rasterizers[static_cast<size_t>(i)].get();
        workers->threads.emplace_back([this, own] {
            Workers& w = *workers;
            uint64_t seen = 0;
            std::unique_lock lock(w.mutex);
            for (;;) {
                w.wake.wait(lock, [&] { return w.quit || w.generation != seen; });
                if (w.quit) return;
                seen = w.generation;
                // Drawing happens without the lock, or the workers would take turns instead of
                // running side by side.
                lock.unlock();
                DrawBands(*own);
                lock.lock();
                // Counted down even by a worker that found no band left, because Draw waits for
                // the full number.
                if (--w.running == 0) w.done.notify_one();
            }
        });
    }
}

RasterDrawContext::~RasterDrawContext() {
    {
        // Set under the lock: a worker that has tested its condition but is not asleep yet would
        // otherwise miss the wake-up, and join would wait for ever.
        std::lock_guard lock(workers->mutex);
        workers->quit = true;
    }
    workers->wake.notify_all();
    for (std::thread& thread : workers->threads) thread.join();
}

int RasterDrawContext::Threads() const { return static_cast<int>(workers->rasterizers.size()); }

void RasterDrawContext::SetTarget(uint32_t* target, int targetPitch, int targetWidth, int targetHeight) {
    // Setting the same target again keeps the recorded commands and the last frame's signatures.
    if (target == pixels && targetPitch == pitch && targetWidth == width && targetHeight == height) return;
    // Comes before the fields change, as Draw still needs the old buffer, size and band height.
    Draw(false, nullptr, nullptr);
    // Draw returns early when nothing is recorded and then leaves these as they are, so they are
    // reset here as well.
    haveSigned = false;
    kept.clear();
    pixels = target;
    pitch = targetPitch;
    width = targetWidth;
    height = targetHeight;
    // Rounded up: 1080 rows and 8 threads give (1080 + 31) / 32 = 34 rows a band and 32 bands; 100
    // rows would give 4, so the minimum of 8 applies and makes 13 bands.
    bandRows = std::max(MIN_BAND_ROWS, (height + Threads() * BANDS_PER_THREAD - 1) / (Threads() * BANDS_PER_THREAD));
}

// The reference lasts until the next Begin, which may move the vector. EndContour works on the
// last command, so a primitive has to close its outlines before another one begins.
RasterDrawContext::Command& RasterDrawContext::Begin() {
    Command& command = commands.emplace_back();
    command.firstContour = command.lastContour = static_cast<uint32_t>(contourEnds.size());
    if (clipped) {
        command.clipped = true;
        std::memcpy(command.clip, clip, sizeof clip);
    }
    return command;
}

// Only notes the box; Begin copies it into later commands, so what is already recorded needs no
// flush. Right and bottom are exclusive: x 10 and width 20 cover columns 10 to 29.
bool RasterDrawContext::SetClip(const Rect* box) {
    clipped = box != nullptr;
    if (box) {
        clip[0] = static_cast<int>(box->x);
        clip[1] = static_cast<int>(box->y);
        clip[2] = static_cast<int>(box->x + box->width);
        clip[3] = static_cast<int>(box->y + box->height);
    }
    return true;
}

// Commands still waiting from before are not drawn first; they become the start of the frame.
void RasterDrawContext::BeginFrame() { inFrame = true; }

void RasterDrawContext::EndFrame(int* changedTop, int* changedBottom) {
    inFrame = false;
    clipped = false;
    Draw(true, changedTop, changedBottom);
}

void RasterDrawContext::Invalidate() {
    haveSigned = false;
    kept.clear();
}

// Images pass false, since PixelTexture has already put them in place.
void RasterDrawContext::EndContour(bool shape) {
    Command& command = commands.back();
    const uint32_t first = contourEnds.empty() ? 0 : contourEnds.back();
    if (shape && (shapeShift.x != 0 || shapeShift.y != 0))
        for (size_t i = first; i < points.size(); ++i) points[i] = points[i] + shapeShift;
    // On a command's first contour the range starts inverted, so min and max take the contour's
    // own rows; the default 0 would stretch it up to row 0.
    if (command.lastContour == command.firstContour) {
        command.top = 1e30f;
        command.bottom = -1e30f;
    }
    for (size_t i = first; i < points.size(); ++i) {
        command.top = std::min(command.top, points[i].y);
        command.bottom = std::max(command.bottom, points[i].y);
    }
    contourEnds.push_back(static_cast<uint32_t>(points.size()));
    command.lastContour = static_cast<uint32_t>(contourEnds.size());
}

void RasterDrawContext::Clear(Color color) {
    Command& command = Begin();
    command.kind = Command::Kind::CLEAR;
    command.color = color;
    command.top = 0;
    command.bottom = static_cast<float>(height);
}

void RasterDrawContext::PixelPolygon(std::span<const Vec2> outline, const Paint& paint) {
    Command& command = Begin();
    command.kind = paint.gradient ? Command::Kind::GRADIENT : Command::Kind::SOLID;
    command.color = paint.color;
    command.toColor = paint.toColor;
    // EndContour moves only the outline, so the gradient's ends are moved here, or the colours
    // would slide across the shape.
    command.from = paint.from + shapeShift;
    command.to = paint.to + shapeShift;
    points.insert(points.end(), outline.begin(), outline.end());
    EndContour();
}

// One command with a contour per capsule: the rasterizer sums their coverage and caps it at 1, so
// a translucent line is not denser at its joints.
void RasterDrawContext::PixelCapsules(std::span<const Capsule> capsules, Color color) {
    Begin().color = color;
    for (const Capsule& c : capsules) {
        ShapePath::Capsule(points, c.a, c.b, c.ra, c.rb);
        EndContour();
    }
}

void RasterDrawContext::PixelCircle(Vec2 center, float radius, Color color) {
    Begin().color = color;
    ShapePath::Circle(points, center, radius);
    EndContour();
}

// Both circles belong to one command. The hole stays empty only while the inner outline winds
// against the outer one, so that the coverage there sums to 1 - 1 = 0.
void RasterDrawContext::PixelRing(Vec2 center, float inner, float outer, Color color) {
    Begin().color = color;
    ShapePath::Circle(points, center, outer);
    EndContour();
    ShapePath::Circle(points, center, inner, true);
    EndContour();
}

void RasterDrawContext::PixelTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                                     Color color) {
    texture.Premultiplied(); // made here: the workers only read it
    if (shapeShift.x != 0 || shapeShift.y != 0) {
        // Under the shift an image drawn texel for texel lands on the nearest whole
        // pixel, as SDL's software renderer put it, so text stays as crisp as there.
        const float w = source.width > 0 ? source.width : static_cast<float>(texture.Width());
        const float h = source.height > 0 ? source.height : static_cast<float>(texture.Height());
        const Vec2 across = topRight - topLeft, down = bottomLeft - topLeft;
        constexpr float EPSILON = 1e-3f;
        // Holds only for an upright, unscaled image; a mirrored one has a negative across.x and
        // fails. Other images stay where they were asked for.
        if (std::fabs(across.y) < EPSILON && std::fabs(down.x) < EPSILON && std::fabs(across.x - w) < EPSILON &&
            std::fabs(down.y - h) < EPSILON) {
            // A corner at x = 10.3 under a shift of 0.5 lands on round(10.8) = 11. The other
            // corners move by the same 0.7, which keeps the size.
            const Vec2 snapped{std::round(topLeft.x + shapeShift.x), std::round(topLeft.y + shapeShift.y)};
            const Vec2 move = snapped - topLeft;
            topLeft = topLeft + move;
            topRight = topRight + move;
            bottomLeft = bottomLeft + move;
        }
    }
    Command& command = Begin();
    command.kind = Command::Kind::TEXTURE;
    command.color = color;
    // Keeps a text's texture alive even if its font's cache lets go of it before Flush.
    command.texture = texture.shared_from_this();
    command.source = source;
    command.topLeft = topLeft;
    command.topRight = topRight;
    command.bottomLeft = bottomLeft;
    const Vec2 bottomRight = topRight + (bottomLeft - topLeft);
    points.insert(points.end(), {topLeft, topRight, bottomRight, bottomLeft});
    EndContour(false);
}

// Writes only this band's rows, in the target and in the kept copy, and its own entry in `kept`,
// so threads can draw different bands at once without a lock.
void RasterDrawContext::DrawBand(int band, Rasterizer& rasterizer) {
    const int top = band * bandRows, rows = std::min(bandRows, height - top);
    const size_t index = static_cast<size_t>(band);
    uint32_t* bandPixels = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + top * pitch);
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    auto copyRows = [&](bool toKept) {
        for (int row = 0; row < rows; ++row) {
            uint32_t* frameRow = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bandPixels) + row * pitch);
            // The copy is packed, `width` pixels to a row, while the target's rows lie `pitch`
            // bytes apart, hence the copying row by row.
            uint32_t* keptRow = keptPixels.data() + static_cast<size_t>(top + row) * static_cast<size_t>(width);
            if (toKept) std::memcpy(keptRow, frameRow, rowBytes);
            else std::memcpy(frameRow, keptRow, rowBytes);
        }
    };
    // Commands before `skip` are in the kept copy; the copy moves up to `keepAt`.
    uint32_t skip = 0, keepAt = 0;
    if (!kept.empty()) {
        // With kept 0 and shared 2, the first two commands are drawn and copied, then the rest
        // follow. If the next frame starts with the same two, the copy replaces them and drawing
        // starts at the third.
        skip = kept[index];
        keepAt = std::max(skip, shared[index]);
        if (skip > 0) copyRows(false);
        if (keepAt == skip) keepAt = 0;
    }
    rasterizer.SetTarget(bandPixels, pitch, width, rows, top);
    const float bandTop = static_cast<float>(top), bandBottom = static_cast<float>(top + rows);
    bool clipSet = false;
    // Counts the commands that reach this band, skipped ones included, so it matches positions in
    // the band's hash list, which `kept` and `shared` refer to.
    uint32_t reaching = 0;
    for (const Command& command : commands) {
        if (command.bottom < bandTop || command.top > bandBottom) continue;
        if (keepAt > 0 && reaching == keepAt) {
            copyRows(true);
            kept[index] = keepAt;
        }
        if (reaching++ < skip) continue;
        if (command.clipped) {
            rasterizer.SetClip(command.clip[0], command.clip[1], command.clip[2], command.clip[3]);
            clipSet = true;
        } else if (clipSet) {
            rasterizer.ClearClip();
            clipSet = false;
        }
        if (command.kind == Command::Kind::CLEAR) {
            rasterizer.Clear(command.color);
            continue;
        }
        rasterizer.BeginPath();
        for (uint32_t c = command.firstContour; c < command.lastContour; ++c) {
            const uint32_t begin = c == 0 ? 0 : contourEnds[c - 1];
            rasterizer.AddContour(std::span<const Vec2>(points.data() + begin, contourEnds[c] - begin));
        }
        switch (command.kind) {
        case Command::Kind::SOLID: rasterizer.FillSolid(command.color); break;
        case Command::Kind::GRADIENT:
            rasterizer.FillGradient(command.from, command.color, command.to, command.toColor);
            break;
        case Command::Kind::TEXTURE:
            rasterizer.FillTexture(*command.texture, command.source, command.topLeft, command.topRight,
                                   command.bottomLeft, command.color);
            break;
        case Command::Kind::CLEAR: break;
        }
    }
    // The rasterizer keeps its clip from one target to the next, and the next band's first command
    // may have none.
    if (clipSet) rasterizer.ClearClip();
    // When the shared commands are the last ones here, the loop ends before it can take the copy.
    if (keepAt > 0 && reaching == keepAt) {
        copyRows(true);
        kept[index] = keepAt;
    }
}

// Runs on several threads at once. fetch_add gives out each band number once, so a thread that
// finishes early simply takes more; a number past the end stops the loop.
void RasterDrawContext::DrawBands(Rasterizer& rasterizer) {
    Workers& w = *workers;
    for (;;) {
        const int band = w.nextBand.fetch_add(1);
        if (band >= w.bandCount) return;
        if (!bandDirty[static_cast<size_t>(band)]) continue;
        DrawBand(band, rasterizer);
    }
}

void RasterDrawContext::Flush() {
    if (!inFrame) Draw(false, nullptr, nullptr);
}

void RasterDrawContext::Sign() {
    // Each command's own hash, then per band the hashes of the commands that reach it.
    for (Command& command : commands) {
        // The hash has to cover whatever decides the command's pixels: a field left out could
        // change without the band being drawn again.
        uint64_t h = Mix(HASH_START, static_cast<uint32_t>(command.kind));
        h = Mix(Mix(h, command.color), command.toColor);
        h = Mix(Mix(h, command.from), command.to);
        if (command.texture) {
            // A texture counts by its Id alone, so new texels have to come with a new Id to be
            // noticed.
            h = Mix(h, static_cast<uint32_t>(command.texture->Id()));
            h = Mix(h, static_cast<uint32_t>(command.texture->Id() >> 32));
        }
        h = Mix(Mix(Mix(Mix(h, command.source.x), command.source.y), command.source.width), command.source.height);
        h = Mix(Mix(Mix(h, command.topLeft), command.topRight), command.bottomLeft);
        h = Mix(h, static_cast<uint32_t>(command.clipped));
        for (int v : command.clip) h = Mix(h, static_cast<uint32_t>(v));
        for (uint32_t c = command.firstContour; c < command.lastContour; ++c) {
            const uint32_t begin = c == 0 ? 0 : contourEnds[c - 1];
            // The length goes in too, so the same points split differently into contours do not
            // match.
            h = Mix(h, contourEnds[c] - begin);
            for (uint32_t i = begin; i < contourEnds[c]; ++i) h = Mix(h, points[i]);
        }
        command.hash = h;
    }
    const size_t bands = static_cast<size_t>(workers->bandCount);
    signatures.assign(bands, HASH_START);
    bandHashes.resize(bands);
    for (std::vector<uint64_t>& list : bandHashes) list.clear();
    for (const Command& command : commands) {
        // Widened by a band on each side because a touching command counts too: with 34-row bands,
        // a top of exactly 68 divides to band 2 but also touches band 1. The test below sorts out
        // the rest.
        const int first = std::max(0, static_cast<int>(std::floor(command.top)) / bandRows - 1);
        const int last = std::min(static_cast<int>(bands) - 1, static_cast<int>(std::ceil(command.bottom)) / bandRows + 1);
        for (int band = first; band <= last; ++band) {
            // The same test as DrawBand's.
            const float bandTop = static_cast<float>(band * bandRows);
            const float bandBottom = static_cast<float>(std::min(height, band * bandRows + bandRows));
            if (command.bottom < bandTop || command.top > bandBottom) continue;
            signatures[static_cast<size_t>(band)] = Mix(Mix(signatures[static_cast<size_t>(band)],
                                                            static_cast<uint32_t>(command.hash)),
                                                        static_cast<uint32_t>(command.hash >> 32));
            bandHashes[static_cast<size_t>(band)].push_back(command.hash);
        }
    }
}

void RasterDrawContext::KeepShared(bool continues) {
    const size_t bands = bandHashes.size();
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!continues || previousBandHashes.size() != bands || keptPixels.size() != size) {
        // A copy from another target or size, or from before a gap, means nothing.
        keptPixels.resize(size);
        kept.assign(bands, 0);
        shared.assign(bands, 0);
        return;
    }
    kept.resize(bands, 0);
    shared.resize(bands, 0);
    for (size_t band = 0; band < bands; ++band) {
        const std::vector<uint64_t>& now = bandHashes[band];
        const std::vector<uint64_t>& before = previousBandHashes[band];
        const size_t limit = std::min(now.size(), before.size());
        size_t same = 0;
        while (same < limit && now[same] == before[same]) ++same;
        // With A B C D last time and A B X D now this is 2: D is equal, but it now lies over a
        // different picture.
        shared[band] = static_cast<uint32_t>(same);
        // The copy holds the last frame's first `kept` commands: still good while
        // this frame starts with the same ones.
        if (kept[band] > same) kept[band] = 0;
    }
}

void RasterDrawContext::Draw(bool frame, int* changedTop, int* changedBottom) {
    if (changedTop) *changedTop = 0;
    if (changedBottom) *changedBottom = 0;
    // An empty frame leaves the picture and the signatures as they were.
    if (commands.empty()) return;
    if (pixels && width > 0 && height > 0) {
        Workers& w = *workers;
        w.bandCount = (height + bandRows - 1) / bandRows;
        w.nextBand = 0;
        const size_t bands = static_cast<size_t>(w.bandCount);
        bandDirty.assign(bands, 1);
        if (frame) {
            Sign();
            const bool continues = haveSigned && previous.size() == bands;
            if (continues)
                for (size_t band = 0; band < bands; ++band) bandDirty[band] = signatures[band] != previous[band];
            KeepShared(continues);
            previous.swap(signatures);
            previousBandHashes.swap(bandHashes);
            haveSigned = true;
        } else {
            // What is drawn outside a frame is in no signature, so the next frame has nothing to
            // compare with and is drawn whole.
            haveSigned = false;
            kept.clear();
        }
        int top = height, bottom = 0;
        for (size_t band = 0; band < bands; ++band)
            if (bandDirty[band]) {
                top = std::min(top, static_cast<int>(band) * bandRows);
                // One range spans the changed bands and the unchanged ones between them: with
                // 8-row bands and 100 rows, bands 2 and 12 give 16 to min(100, 104) = 100.
                bottom = std::max(bottom, std::min(height, static_cast<int>(band + 1) * bandRows));
            }
        if (top < bottom) {
            if (changedTop) *changedTop = top;
            if (changedBottom) *changedBottom = bottom;
            if (!w.threads.empty()) {
                {
                    std::lock_guard lock(w.mutex);
                    ++w.generation;
                    w.running = static_cast<int>(w.threads.size());
                }
                w.wake.notify_all();
            }
            // The calling thread draws too, then waits, so that no worker still reads the lists
            // when they are emptied below.
            DrawBands(*w.rasterizers[0]);
            if (!w.threads.empty()) {
                std::unique_lock lock(w.mutex);
                w.done.wait(lock, [&] { return w.running == 0; });
            }
        }
    }
    // Happens without a target as well, where the commands are dropped undrawn. It also releases
    // the textures they held.
    commands.clear();
    points.clear();
    contourEnds.clear();
}

} // namespace engine
