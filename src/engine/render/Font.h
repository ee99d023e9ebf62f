#pragma once
// The game's font at one pixel size: DejaVu Sans (regular or bold, either of them
// slanted for italic) from the system's font packages, found through fontconfig and
// never shipped with the game. Text is
// rendered white on transparent into a texture, cached per (text, outline) with a
// bounded cache, and tinted when drawn.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _TTF_Font;

namespace engine {

class Texture;

class Font {
public:
    /// Text textures kept per font; the least recently used goes first.
    static constexpr size_t TEXT_CACHE_SIZE = 256;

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
    _TTF_Font* Handle() const { return font; }

private:
    Font() = default;
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::list<std::string>::iterator use;
    };

    _TTF_Font* font = nullptr;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    // The text cache changes behind const: drawing only reads the font.
    mutable std::map<std::string, Entry, std::less<>> texts;
    mutable std::list<std::string> lru; // most recent first
};

} // namespace engine
