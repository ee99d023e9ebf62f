/*
 * Opens fonts through fontconfig and SDL_ttf and turns lines of text into cached textures. Get
 * finds or opens a font in a process-wide map. RenderText looks a text up in that font's own map
 * and, on a miss, renders it, wraps it with MakeTexture, stores it and then trims. The totals, the
 * clock and the spares are shared by all fonts, so a text evicted from one font can lend its room
 * to a text of another. Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr const char* REGULAR_PATTERN = "DejaVu Sans";
constexpr const char* BOLD_PATTERN = "DejaVu Sans:bold";
constexpr int MIN_SIZE = 4;
constexpr int MAX_SIZE = 512;

using FontKey = std::tuple<int, bool, bool>; // pixel size, bold, italic

// A null value marks a key whose font could not be opened, so code that walks the map must test
// the pointer.
std::map<FontKey, std::shared_ptr<Font>>& Fonts() {
    // Never destroyed: fonts outlive every static that may hold one of their texts.
    static auto* fonts = new std::map<FontKey, std::shared_ptr<Font>>();
    return *fonts;
}

// The outcome of the first call is kept, so a failed start is logged once and not tried again. A
// library that is already running is used as it is, without a second TTF_Init.
bool InitTtf() {
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        ok = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ok) Log::Error("the font library could not start: ", TTF_GetError());
    }
    return ok;
}

// Cache key: the outline width, then the text; built in `key`, which keeps its room.
void BuildKey(std::string& key, std::string_view text, int outline) {
    // Sixteen characters hold any 32-bit int with its sign and terminator. Outline 2 with "Hi"
    // gives "2\nHi"; the newline keeps outline 1 with "2x" apart from outline 12 with "x".
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", outline);
    key.assign(digits, static_cast<size_t>(std::max(0, length)));
    key += '\n';
    key.append(text);
}

// What the process-wide bounds count, and the room of evicted texts kept for reuse.
struct CacheTotals {
    std::vector<const Font*> live; // every font alive, open in the cache or held elsewhere
    // The sum of Entry::bytes over the texts of all live fonts: RenderText adds to it, Forget and
    // the destructor take off. A path that drops an entry must do the same or the budget drifts.
    size_t textBytes = 0;
    // One counter stamps both texts and fonts, so stamps from different fonts can be compared.
    uint64_t clock = 0;
    Font::Limits limits;
    std::vector<std::shared_ptr<Texture>> spareTextures;
    size_t spareBytes = 0; // what the spare textures hold
    // List nodes spliced out of the fonts' lru lists; each keeps its string's room.
    std::list<std::string> spareUses;
};

// Not destroyed at exit, because ~Font still uses it whenever the last holder of a font lets go.
CacheTotals& Totals() {
    static auto* totals = new CacheTotals();
    return *totals;
}

} // namespace

size_t Font::CachedTextBytes() { return Totals().textBytes; }

size_t Font::OpenFonts() {
    size_t open = 0;
    for (const auto& [key, font] : Fonts())
        if (font) ++open;
    return open;
}

std::vector<Font::TextMap::node_type>& Font::SpareNodes() {
    // Never destroyed, like the fonts: a node outlives the font it came from.
    static auto* nodes = new std::vector<TextMap::node_type>();
    return *nodes;
}

Font::Limits Font::CacheLimits() { return Totals().limits; }

void Font::SetCacheLimits(Limits limits) {
    Totals().limits = limits;
    // The new limits are already stored here, since Forget and TrimTexts read them from the
    // totals. The bound per font comes first, then the byte budget over all fonts.
    for (const Font* font : Totals().live)
        while (font->lru.size() > limits.textsPerFont) font->Forget(font->texts.find(font->lru.back()));
    TrimTexts();
    // The spares' room was kept within the old budget.
    Totals().spareTextures.clear();
    Totals().spareBytes = 0;
}

// Drops one text from this font and parks its parts for reuse: the list node, the map node and the
// texture. `entry` must point at a text of this font, not at end(). The entry's `use` is read
// before the node is extracted, and the parked node's stale iterator is overwritten when
// RenderText fills it again.
void Font::Forget(std::map<std::string, Entry, std::less<>>::iterator entry) const {
    CacheTotals& totals = Totals();
    totals.textBytes -= entry->second.bytes;
    if (totals.spareUses.size() < SPARE_TEXTS) totals.spareUses.splice(totals.spareUses.end(), lru, entry->second.use);
    else lru.erase(entry->second.use);
    // Moved out first, so a parked map node does not keep the texture alive.
    std::shared_ptr<Texture> texture = std::move(entry->second.texture);
    auto node = texts.extract(entry);
    std::vector<TextMap::node_type>& spareNodes = SpareNodes();
    if (spareNodes.size() < SPARE_TEXTS) {
        if (spareNodes.capacity() < SPARE_TEXTS) spareNodes.reserve(SPARE_TEXTS);
        spareNodes.push_back(std::move(node));
    }
    // A texture the frame being recorded still holds waits among the spares until
    // the frame lets go of it (MakeTexture takes only free ones).
    if (texture && totals.spareTextures.size() < SPARE_TEXTS &&
        totals.spareBytes + texture->HeldBytes() <= std::min(SPARE_BYTES, totals.limits.bytes / 2)) {
        // With the default limits the room tested above is 256 KiB, as half of 4 MiB is more; with
        // a limit of 100000 bytes it is 50000. A texture that does not fit is simply released.
        if (totals.spareTextures.capacity() < SPARE_TEXTS) totals.spareTextures.reserve(SPARE_TEXTS);
        totals.spareBytes += texture->HeldBytes();
        totals.spareTextures.push_back(std::move(texture));
    }
}

void Font::TrimTexts() {
    CacheTotals& totals = Totals();
    // Each font's list ends with its oldest text, so comparing the last texts of all fonts finds
    // the oldest overall. Every round forgets one text, so the loop ends when the budget holds or
    // no text is left.
    while (totals.textBytes > totals.limits.bytes) {
        const Font* oldest = nullptr;
        uint64_t oldestStamp = 0;
        for (const Font* font : totals.live) {
            if (font->lru.empty()) continue;
            const uint64_t stamp = font->texts.find(font->lru.back())->second.stamp;
            if (!oldest || stamp < oldestStamp) {
                oldest = font;
                oldestStamp = stamp;
            }
        }
        if (!oldest) return;
        oldest->Forget(oldest->texts.find(oldest->lru.back()));
    }
}

std::string Font::FindFile(bool bold) {
    // A configuration of our own, destroyed after use: the library's shared default
    // one is never freed.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return "";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? BOLD_PATTERN : REGULAR_PATTERN));
    std::string file;
    if (pattern) {
        // Both substitutions fill in the configuration's rules and the default properties, which
        // FcFontMatch expects to be done before it is called.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            // The strings read below belong to `match`, so the path is copied into `file` before
            // the pattern is destroyed. Fontconfig returns the nearest font it has, so another
            // family is only logged and its file is still used.
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<char*>(path);
            FcChar8* family = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                std::string_view(reinterpret_cast<char*>(family)).find("DejaVu") == std::string_view::npos)
                Log::Info("DejaVu Sans is not installed (package fonts-dejavu-core); using ",
                          reinterpret_cast<char*>(family));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
}

std::shared_ptr<Font> Font::Get(int pixelSize, bool bold, bool italic) {
    // Clamped before the key is built, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, MIN_SIZE, MAX_SIZE);
    auto& fonts = Fonts();
    const FontKey key{pixelSize, bold, italic};
    if (auto found = fonts.find(key); found != fonts.end()) {
        if (found->second) found->second->lastUse = ++Totals().clock;
        return found->second;
    }
    size_t open = OpenFonts();
    // Makes room before opening. Only Get moves lastUse, so a font that is held and drawn with but
    // not asked for again counts as old. Erasing drops just the cache's reference; a holder keeps
    // the font working, and it stays in `live` until destroyed.
    while (open >= OPEN_FONTS) {
        auto oldest = fonts.end();
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            if (it->second && (oldest == fonts.end() || it->second->lastUse < oldest->second->lastUse)) oldest = it;
        fonts.erase(oldest);
        --open;
    }

    std::shared_ptr<Font> opened;
    static bool reported = false;
    if (InitTtf()) {
        // Both faces are looked up once per process, as loading the fontconfig configuration is
        // slow.
        static std::string files[2] = {FindFile(false), FindFile(true)};
        const std::string& file = files[bold ? 1 : 0];
        TTF_Font* handle = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
        if (handle) {
            opened.reset(new Font());
            opened->font = handle;
            opened->pixelSize = pixelSize;
            opened->bold = bold;
            opened->italic = italic;
            // The upright face slanted: the same face in every style keeps sizes alike.
            if (italic) TTF_SetFontStyle(handle, TTF_STYLE_ITALIC);
            opened->lastUse = ++Totals().clock;
            // A raw pointer, which the destructor removes again.
            Totals().live.push_back(opened.get());
        } else if (!reported) {
            reported = true;
            Log::Error("no font could be opened (install fonts-dejavu-core): ",
                       file.empty() ? "fontconfig found none" : TTF_GetError());
        }
    }
    // A null result is stored too, so a failing size is not tried again on each call.
    fonts.emplace(key, opened);
    return opened;
}

// Forgets the failed keys as well, so the next Get tries them again.
void Font::ClearCache() { Fonts().clear(); }

// Takes this font's bytes off the total and leaves `live` first, so TrimTexts cannot reach a dead
// font. Its texts do not go to the spares.
Font::~Font() {
    CacheTotals& totals = Totals();
    std::erase(totals.live, this);
    for (const auto& [key, entry] : texts) totals.textBytes -= entry.bytes;
    texts.clear();
    if (font) TTF_CloseFont(font);
}

std::shared_ptr<Texture> Font::MakeTexture(SDL_Surface* surface, std::string_view text) {
    constexpr std::string_view PREFIX = "text:";
    std::vector<std::shared_ptr<Texture>>& spares = Totals().spareTextures;
    // Of the spares nothing else holds, the one whose room fits best: the smallest
    // that holds the text, else the largest.
    const size_t needed = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h);
    size_t best = spares.size();
    for (size_t i = 0; i < spares.size(); ++i) {
        // A count above one means something else still holds the texture, and refilling it would
        // change the pixels under that holder.
        if (spares[i].use_count() != 1) continue;
        if (best == spares.size()) {
            best = i;
            continue;
        }
        // For a text of 1000 with free spares of 800, 4000 and 1500, the choice goes from 800 to
        // 4000 to 1500.
        const size_t have = spares[i]->Capacity(), bestHave = spares[best]->Capacity();
        const bool fits = have >= needed, bestFits = bestHave >= needed;
        if ((fits && (!bestFits || have < bestHave)) || (!fits && !bestFits && have > bestHave)) best = i;
    }
    if (best == spares.size() || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return Texture::FromSurface(surface, std::string(PREFIX) + std::string(text));
    std::shared_ptr<Texture> texture = std::move(spares[best]);
    // The last spare fills the gap, as their order does not matter.
    spares[best] = std::move(spares.back());
    spares.pop_back();
    Totals().spareBytes -= texture->HeldBytes();
    texture->Refill(surface, PREFIX, text);
    return texture;
}

int Font::Ascent() const { return TTF_FontAscent(font); }
// SDL_ttf gives the descent as a negative number: -4 becomes 4.
int Font::Descent() const { return -TTF_FontDescent(font); }
int Font::LineHeight() const { return TTF_FontLineSkip(font); }

int Font::MeasureWidth(std::string_view text) const {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which SDL_ttf needs, hence the copy.
    textScratch.assign(text);
    if (TTF_SizeUTF8(font, textScratch.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::shared_ptr<Texture> Font::RenderText(std::string_view text, int outline) const {
    if (text.empty()) return nullptr;
    BuildKey(keyScratch, text, outline);
    CacheTotals& totals = Totals();
    if (auto found = texts.find(keyScratch); found != texts.end()) {
        // Splicing moves the node without allocating and leaves the stored iterator valid.
        lru.splice(lru.begin(), lru, found->second.use);
        found->second.stamp = ++totals.clock;
        return found->second.texture;
    }
    textScratch.assign(text);
    TTF_SetFontOutline(font, std::max(0, outline));
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, textScratch.c_str(), SDL_Color{255, 255, 255, 255});
    // The outline is a setting of the shared handle; put back to 0, it does not leak into
    // MeasureWidth or the metrics.
    TTF_SetFontOutline(font, 0);
    std::shared_ptr<Texture> texture;
    if (!surface) Log::Warning("text \"", textScratch, "\" could not be rendered: ", TTF_GetError());
    else texture = MakeTexture(surface, textScratch);

    // What the texture really holds (a refilled one keeps the room of the largest text
    // it held), so the budget bounds the heap and not just this text's pixels.
    const size_t bytes = texture ? texture->HeldBytes() : 0;
    // A failed render goes on to be cached as a null texture of 0 bytes, so it is not rendered and
    // logged again while its entry lasts.
    if (!totals.spareUses.empty()) {
        lru.splice(lru.begin(), totals.spareUses, totals.spareUses.begin());
        lru.front().assign(keyScratch);
    } else {
        lru.push_front(keyScratch);
    }
    const Entry entry{texture, lru.begin(), bytes, ++totals.clock};
    std::vector<TextMap::node_type>& spareNodes = SpareNodes();
    if (!spareNodes.empty()) {
        auto node = std::move(spareNodes.back());
        spareNodes.pop_back();
        // An extracted node lets its key be changed. The lookup above missed this key, so the
        // insert cannot meet a duplicate.
        node.key().assign(keyScratch);
        node.mapped() = entry;
        texts.insert(std::move(node));
    } else {
        texts.emplace(keyScratch, entry);
    }
    totals.textBytes += bytes;
    while (lru.size() > totals.limits.textsPerFont) Forget(texts.find(lru.back()));
    // Even the new text may go if it alone exceeds the budget; the local pointer still keeps its
    // texture for the caller.
    TrimTexts();
    return texture;
}

} // namespace engine
