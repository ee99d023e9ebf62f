#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/object/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"
#include "engine/text/Localization.h"

namespace engine {

void Text::OnEnable() {
    if (Localization* loc = Localization::Current(); loc && !listening) {
        listener = loc->languageChanged.AddListener(this, [this] { Relocalize(); });
        listening = true;
    }
    Relocalize();
}

void Text::OnDisable() {
    if (Localization* loc = Localization::Current(); loc && listening) loc->languageChanged.RemoveListener(listener);
    listening = false;
}

void Text::SetKey(std::string newKey) {
    key = std::move(newKey);
    Relocalize();
}

void Text::SetText(std::string value) {
    key.clear();
    text = std::move(value);
}

void Text::Relocalize() {
    if (key.empty()) return;
    Localization* loc = Localization::Current();
    text = loc ? loc->Translate(key) : key;
}

std::vector<std::string> Text::BreakLines(const Font& font, float widthPixels) const {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(begin, end - begin);
        if (!wrap || widthPixels <= 0 || static_cast<float>(font.MeasureWidth(paragraph)) <= widthPixels) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            size_t at = 0;
            while (at < paragraph.size()) {
                size_t space = paragraph.find(' ', at);
                if (space == std::string::npos) space = paragraph.size();
                const std::string word = paragraph.substr(at, space - at);
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && static_cast<float>(font.MeasureWidth(candidate)) > widthPixels) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                at = space + 1;
            }
            lines.push_back(line);
        }
        begin = end + 1;
    }
    return lines;
}

const std::vector<std::string>& Text::Lines(const Font& font, float widthPixels) {
    // The width only matters when wrapping.
    if (!wrap) widthPixels = 0;
    if (linesFont != &font || linesWidth != widthPixels || linesWrap != wrap || linesText != text) {
        if (wrap) {
            lines = BreakLines(font, widthPixels);
        } else {
            // Unwrapped text (counters that change every few frames): the lines are
            // refilled in place, keeping their room.
            size_t count = 0, begin = 0;
            for (;;) {
                size_t end = text.find('\n', begin);
                if (end == std::string::npos) end = text.size();
                if (lines.size() <= count) lines.emplace_back();
                lines[count++].assign(text, begin, end - begin);
                if (end >= text.size()) break;
                begin = end + 1;
            }
            lines.resize(count);
        }
        linesText = text;
        linesFont = &font;
        linesWidth = widthPixels;
        linesWrap = wrap;
    }
    return lines;
}

void Text::DrawGraphic(DrawContext& context, const RectTransform::Placement& placement, Color tint) {
    if (text.empty()) return;
    const Color drawColor = Multiply(color, tint);
    if (drawColor.a <= 0) return;
    const Affine2& m = placement.toScreen;
    const float scale = m.Scale();
    const int pixels = std::max(4, static_cast<int>(std::lround(fontSize * scale)));
    std::shared_ptr<Font> font = Font::Get(pixels, bold, italic);
    if (!font) return;
    const Rect& r = placement.rect;
    const Vec2 lo = m.Apply({r.x, r.y}), hi = m.Apply({r.x + r.width, r.y + r.height});
    const float left = std::min(lo.x, hi.x), right = std::max(lo.x, hi.x);
    const float bottom = std::min(lo.y, hi.y), top = std::max(lo.y, hi.y);
    const std::vector<std::string>& lines = Lines(*font, right - left);
    const float lineHeight = static_cast<float>(font->LineHeight());
    const float block = lineHeight * static_cast<float>(lines.size());
    float firstTop = top;
    if (verticalAlignment == VerticalAlign::MIDDLE) firstTop = 0.5f * (top + bottom) + 0.5f * block;
    else if (verticalAlignment == VerticalAlign::BOTTOM) firstTop = bottom + block;
    float x = left;
    if (alignment == TextAlign::CENTER) x = 0.5f * (left + right);
    else if (alignment == TextAlign::RIGHT) x = right;
    const float size = static_cast<float>(pixels);
    const float d = effectDistance * scale;
    const Color shade = Multiply(effectColor, tint);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // Centre the glyphs' box in the line (ascent above, descent below the baseline).
        const float baseline = firstTop - lineHeight * static_cast<float>(i) -
                               0.5f * (lineHeight + static_cast<float>(font->Ascent() - font->Descent()));
        const Vec2 at{x, baseline};
        if (effect == Effect::OUTLINE && d > 0) {
            static constexpr Vec2 DIRECTIONS[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                                   {0.707f, 0.707f}, {-0.707f, 0.707f}, {0.707f, -0.707f}, {-0.707f, -0.707f}};
            for (const Vec2& dir : DIRECTIONS)
                context.DrawText(*font, lines[i].c_str(), at + dir * d, size, alignment, shade);
        } else if (effect == Effect::SHADOW && d > 0) {
            context.DrawText(*font, lines[i].c_str(), at + Vec2{d, -d}, size, alignment, shade);
        }
        context.DrawText(*font, lines[i].c_str(), at, size, alignment, drawColor);
    }
}

void Text::Register(TypeRegistry& registry) {
    registry.Add<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text, "raw text (replaced by the translation when a key is set)")
        .Field("key", &Text::key, "localization key (empty: raw text)")
        .Field("fontSize", &Text::fontSize, "canvas units (reference pixels)")
        .Field("bold", &Text::bold, "the bold face (headings)")
        .Field("italic", &Text::italic, "the slanted face")
        .Field("alignment", &Text::alignment, "LEFT, CENTER or RIGHT")
        .Field("verticalAlignment", &Text::verticalAlignment, "TOP, MIDDLE or BOTTOM")
        .Field("wrap", &Text::wrap, "wrap at word boundaries to the rect's width")
        .Field("effect", &Text::effect, "NONE, OUTLINE or SHADOW")
        .Field("effectColor", &Text::effectColor, "outline or shadow colour")
        .Field("effectDistance", &Text::effectDistance, "outline width or shadow offset, canvas units");
}

} // namespace engine
