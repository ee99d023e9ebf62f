#pragma once
// The game's font at one pixel size: DejaVu Sans (regular or bold, either of them
// slanted for italic) from the system's font packages, found through fontconfig and
// never shipped with the game. Text is
// rendered white on transparent into a texture, cached per (text, outline) with a
// bounded cache, and tinted when drawn. Both caches are bounded over the process: at
// most TEXT_CACHE_SIZE texts per font and TEXT_CACHE_BYTES of text pixels over all
// fonts, and at most OPEN_FONTS fonts kept open (world text at every zoom asks for
// many sizes); the least recently used go first.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

class Texture;

class Font {
public:
    /// Text textures kept per font; the least recently used goes first.
    static constexpr size_t TEXT_CACHE_SIZE = 256;
    /// Bytes the cached texts' pixels hold over every font (the room of their buffers,
    /// the premultiplied copy included). A long match fills it early and then stays there.
    static constexpr size_t TEXT_CACHE_BYTES = 4u << 20;
    /// Evicted texts whose room a new text takes over (their textures, cache entries
    /// and pixel buffers), so a full cache makes new texts without allocating; their
    /// textures hold at most SPARE_BYTES (and half the byte budget) besides it: a few
    /// frames' new texts, not a pool that fills over a long match.
    static constexpr size_t SPARE_TEXTS = 16;
    static constexpr size_t SPARE_BYTES = 256u << 10;
    /// The bounds in force (the constants above unless a test set others).
    struct Limits {
        size_t textsPerFont = TEXT_CACHE_SIZE;
        size_t bytes = TEXT_CACHE_BYTES;
    };
    static Limits CacheLimits();
    /// Sets the bounds (tests: a cache that fills quickly); the cache trims to them.
    static void SetCacheLimits(Limits limits);
    /// Fonts the cache keeps open; one still held elsewhere stays usable.
    static constexpr size_t OPEN_FONTS = 32;

    /// The font at `pixelSize` (clamped to 4..512), opened once; null (logged once)
    /// when the system has no usable font.
    static std::shared_ptr<Font> Get(int pixelSize, bool bold = false, bool italic = false);
    /// Closes every open font.
    static void ClearCache();
    /// The font file fontconfig gives for the face; "" when none.
    static std::string FindFile(bool bold);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int PixelSize() const { return pixelSize; }
    bool Bold() const { return bold; }
    bool Italic() const { return italic; }
    /// Pixels above the baseline, below it (positive) and from line to line.
    int Ascent() const;
    int Descent() const;
    int LineHeight() const;
    /// Width in pixels of one line of UTF-8 text.
    int MeasureWidth(std::string_view text) const;
    /// The text, white with its antialiased alpha, on a texture as tall as the font's
    /// height; `outline` pixels of outline around the glyphs. Null for empty text or
    /// a text the font cannot render (logged).
    std::shared_ptr<Texture> RenderText(std::string_view text, int outline = 0) const;
    size_t CachedTexts() const { return lru.size(); }
    /// Bytes of text pixels cached over every font, and fonts kept open.
    static size_t CachedTextBytes();
    static size_t OpenFonts();
    _TTF_Font* Handle() const { return font; }

private:
    Font() = default;
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::list<std::string>::iterator use;
        size_t bytes = 0;
        uint64_t stamp = 0; // when last asked for, over all fonts
    };
    using TextMap = std::map<std::string, Entry, std::less<>>;
    void Forget(TextMap::iterator entry) const;
    /// Cache entries of evicted texts of any font, taken again by new ones.
    static std::vector<TextMap::node_type>& SpareNodes();
    /// A texture of the rendered `surface`, in a spare's room when there is one.
    static std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface, std::string_view text);
    /// Lets go of the least recently used text of any font until the budget holds.
    static void TrimTexts();

    _TTF_Font* font = nullptr;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    // The text cache changes behind const: drawing only reads the font.
    mutable std::map<std::string, Entry, std::less<>> texts;
    mutable std::list<std::string> lru; // most recent first
    mutable std::string keyScratch;     // built per lookup without allocating once grown
    mutable std::string textScratch;

    mutable uint64_t lastUse = 0;
};

} // namespace engine
