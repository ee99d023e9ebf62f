/*
 * Turns a string into aligned lines and draws them at the pixel size they show at. OnEnable,
 * SetKey and language changes go through Relocalize, which overwrites `text` while there is a key.
 * DrawGraphic picks a font for the current scale, takes the lines from the cache in Lines and
 * places them from the top down. Widths are compared in screen pixels, so a new scale can break
 * the lines differently.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/object/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"
#include "engine/text/Localization.h"

namespace engine {

void Text::OnEnable() {
    // `listening` keeps a second OnEnable from adding a second listener.
    if (Localization* loc = Localization::Current(); loc && !listening) {
        listener = loc->languageChanged.AddListener(this, [this] { Relocalize(); });
        listening = true;
    }
    // A language change while disabled reached no listener here, so the key is translated again.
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
    // With the key left in place, the next Relocalize would replace this raw text with a
    // translation.
    key.clear();
    text = std::move(value);
}

void Text::Relocalize() {
    if (key.empty()) return;
    Localization* loc = Localization::Current();
    // With no current Localization the key itself shows.
    text = loc ? loc->Translate(key) : key;
}

std::vector<std::string> Text::BreakLines(const Font& font, float widthPixels) const {
    std::vector<std::string> out;
    BreakLinesInto(font, widthPixels, out);
    return out;
}

void Text::BreakLinesInto(const Font& font, float widthPixels, std::vector<std::string>& out) const {
    // The lines and the words' scratch keep their room: a wrapped counter that
    // changes is broken again without allocating.
    static thread_local std::string line, candidate;
    size_t count = 0;
    // Old strings in `out` are overwritten before new ones are added; the resize at the end drops
    // the rest, so 5 old lines and 3 new ones leave 3.
    auto emit = [&](std::string_view value) {
        if (out.size() <= count) out.emplace_back();
        out[count++].assign(value);
    };
    const std::string_view all(text);
    size_t begin = 0;
    // `<=` gives a text ending in a newline its last empty line: "a\n" yields "a" and "". An empty
    // text yields one empty line.
    while (begin <= all.size()) {
        size_t end = all.find('\n', begin);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view paragraph = all.substr(begin, end - begin);
        // A paragraph that fits keeps its spaces as written; a width of 0 or less turns wrapping
        // off.
        if (!wrap || widthPixels <= 0 || static_cast<float>(font.MeasureWidth(paragraph)) <= widthPixels) {
            emit(paragraph);
        } else {
            line.clear();
            size_t at = 0;
            // Words join the line for as long as it fits. If "one two" fits and "one two six" does
            // not, "one two" is emitted and "six" starts the next line.
            while (at < paragraph.size()) {
                size_t space = paragraph.find(' ', at);
                if (space == std::string_view::npos) space = paragraph.size();
                const std::string_view word = paragraph.substr(at, space - at);
                candidate.assign(line);
                if (!line.empty()) candidate += ' ';
                candidate.append(word);
                // The break needs a line that has something in it, so a single word wider than the
                // rect overflows on its own line instead of being split or preceded by an empty
                // line.
                if (!line.empty() && static_cast<float>(font.MeasureWidth(candidate)) > widthPixels) {
                    emit(line);
                    line.assign(word);
                } else {
                    line.swap(candidate);
                }
                at = space + 1;
            }
            emit(line);
        }
        begin = end + 1;
    }
    out.resize(count);
}

const std::vector<std::string>& Text::Lines(const Font& font, float widthPixels) {
    // The width only matters when wrapping.
    if (!wrap) widthPixels = 0;
    // `text` is a public field that can change without SetText, so its content is compared here.
    // The null linesFont makes the first call fill the cache.
    if (linesFont != &font || linesWidth != widthPixels || linesWrap != wrap || linesText != text) {
        if (wrap) {
            BreakLinesInto(font, widthPixels, lines);
        } else {
            // Unwrapped text (counters that change every few frames): the lines are
            // refilled in place, keeping their room.
            size_t count = 0, begin = 0;
            for (;;) {
                size_t end = text.find('\n', begin);
                if (end == std::string::npos) end = text.size();
                if (lines.size() <= count) lines.emplace_back();
                lines[count++].assign(text, begin, end - begin);
                // Tested before stepping past the newline, so "a\n" ends in an empty line here
                // too, as in BreakLinesInto.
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
    // Only the face colour's alpha is tested, so a transparent text draws no outline or shadow
    // either.
    if (drawColor.a <= 0) return;
    const Affine2& m = placement.toScreen;
    const float scale = m.Scale();
    // A fontSize of 36 at scale 0.5 asks for an 18 pixel font; tiny scales stop at 4.
    const int pixels = std::max(4, static_cast<int>(std::lround(fontSize * scale)));
    std::shared_ptr<Font> font = Font::Get(pixels, bold, italic);
    if (!font) return;
    const Rect& r = placement.rect;
    // Two opposite corners are enough without rotation; the min and max below put them in order
    // when the transform flips an axis.
    const Vec2 lo = m.Apply({r.x, r.y}), hi = m.Apply({r.x + r.width, r.y + r.height});
    const float left = std::min(lo.x, hi.x), right = std::max(lo.x, hi.x);
    const float bottom = std::min(lo.y, hi.y), top = std::max(lo.y, hi.y);
    const std::vector<std::string>& lines = Lines(*font, right - left);
    const float lineHeight = static_cast<float>(font->LineHeight());
    const float block = lineHeight * static_cast<float>(lines.size());
    // Screen y grows upward here. In a rect from 0 to 100 with two lines of 20, the first line's
    // top is 100 for TOP, 70 for MIDDLE and 40 for BOTTOM.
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
        // An empty line draws nothing but keeps its height, because the baseline counts it through
        // `i`.
        if (lines[i].empty()) continue;
        // Centre the glyphs' box in the line (ascent above, descent below the baseline).
        const float baseline = firstTop - lineHeight * static_cast<float>(i) -
                               0.5f * (lineHeight + static_cast<float>(font->Ascent() - font->Descent()));
        const Vec2 at{x, baseline};
        // The effect is drawn before the face so that the face covers it. The outline is eight
        // shifted copies; 0.707 on both axes keeps the diagonal ones at the same distance `d` as
        // the straight ones.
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
