#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <tuple>

#include "engine/loop/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr const char* REGULAR_PATTERN = "DejaVu Sans";
constexpr const char* BOLD_PATTERN = "DejaVu Sans:bold";
constexpr int MIN_SIZE = 4;
constexpr int MAX_SIZE = 512;

using FontKey = std::tuple<int, bool, bool>; // pixel size, bold, italic

std::map<FontKey, std::shared_ptr<Font>>& Fonts() {
    // Never destroyed: fonts outlive every static that may hold one of their texts.
    static auto* fonts = new std::map<FontKey, std::shared_ptr<Font>>();
    return *fonts;
}

bool InitTtf() {
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        ok = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ok) Log::Error("the font library could not start: ", TTF_GetError());
    }
    return ok;
}

// Cache key: the outline width, then the text.
std::string Key(std::string_view text, int outline) { return std::to_string(outline) + '\n' + std::string(text); }

} // namespace

std::string Font::FindFile(bool bold) {
    // A configuration of our own, destroyed after use: the library's shared default
    // one is never freed.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return "";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? BOLD_PATTERN : REGULAR_PATTERN));
    std::string file;
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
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
    pixelSize = std::clamp(pixelSize, MIN_SIZE, MAX_SIZE);
    auto& fonts = Fonts();
    const FontKey key{pixelSize, bold, italic};
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;

    std::shared_ptr<Font> opened;
    static bool reported = false;
    if (InitTtf()) {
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
        } else if (!reported) {
            reported = true;
            Log::Error("no font could be opened (install fonts-dejavu-core): ",
                       file.empty() ? "fontconfig found none" : TTF_GetError());
        }
    }
    fonts.emplace(key, opened);
    return opened;
}

void Font::ClearCache() { Fonts().clear(); }

Font::~Font() {
    texts.clear();
    if (font) TTF_CloseFont(font);
}

int Font::Ascent() const { return TTF_FontAscent(font); }
int Font::Descent() const { return -TTF_FontDescent(font); }
int Font::LineHeight() const { return TTF_FontLineSkip(font); }

int Font::MeasureWidth(std::string_view text) const {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    const std::string copy(text);
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::shared_ptr<Texture> Font::RenderText(std::string_view text, int outline) const {
    if (text.empty()) return nullptr;
    const std::string key = Key(text, outline);
    if (auto found = texts.find(key); found != texts.end()) {
        lru.splice(lru.begin(), lru, found->second.use);
        return found->second.texture;
    }
    const std::string copy(text);
    TTF_SetFontOutline(font, std::max(0, outline));
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(font, 0);
    std::shared_ptr<Texture> texture;
    if (!surface) Log::Warning("text \"", copy, "\" could not be rendered: ", TTF_GetError());
    else texture = Texture::FromSurface(surface, "text:" + copy);

    lru.push_front(key);
    texts.emplace(key, Entry{texture, lru.begin()});
    while (lru.size() > TEXT_CACHE_SIZE) {
        texts.erase(lru.back());
        lru.pop_back();
    }
    return texture;
}

} // namespace engine
