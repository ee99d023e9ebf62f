#pragma once
// Text in an interface rect, in the game's font (Font.h). With a `key` the text is
// the key's translation, taken when the element is enabled and again whenever the
// language changes; without one, `text` shows as it is. The size is in canvas units
// (reference pixels) and drawn with the font at the pixel size it shows at, so it
// stays crisp on every screen. Lines wrap at word boundaries to the rect's width
// (when `wrap`) and at "\n"; the block is aligned in the rect horizontally and
// vertically. An outline or a drop shadow in `effectColor` helps text over the field.
//
// Limits: text follows its element's position and scale, not its rotation; text
// that does not fit overflows the rect (it is not cut).
#include <string>
#include <utility>
#include <vector>

#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;
class TypeRegistry;

class Text : public Graphic {
public:
    enum class VerticalAlign { TOP, MIDDLE, BOTTOM };
    enum class Effect { NONE, OUTLINE, SHADOW };

    std::string text;
    /// A localization key; empty: `text` is raw.
    std::string key;
    float fontSize = 36;
    bool bold = false;
    bool italic = false;
    TextAlign alignment = TextAlign::CENTER;
    VerticalAlign verticalAlignment = VerticalAlign::MIDDLE;
    bool wrap = true;
    Effect effect = Effect::NONE;
    Color effectColor{0.118f, 0.133f, 0.157f, 1}; // #1E2228
    /// Outline width, or the shadow's offset to the lower right, canvas units.
    float effectDistance = 2;

    Text() { color = {0.169f, 0.129f, 0.094f, 1}; } // #2B2118
    void OnEnable() override;
    void OnDisable() override;

    /// Shows the translation of `newKey` from now on (and after language changes).
    void SetKey(std::string newKey);
    /// Shows raw text (drops the key).
    void SetText(std::string value);
    /// Translates `key` again (no-op without a key).
    void Relocalize();

    void DrawGraphic(DrawContext& context, const RectTransform::Placement& placement, Color tint) override;
    /// The lines the text breaks into in `font` within `widthPixels` (tests, layout).
    std::vector<std::string> BreakLines(const Font& font, float widthPixels) const;
    /// BreakLines into `out`, reusing its strings.
    void BreakLinesInto(const Font& font, float widthPixels, std::vector<std::string>& out) const;

    static void Register(TypeRegistry& registry);

private:
    /// BreakLines, kept while the text, font and width stay the same (drawn every frame).
    const std::vector<std::string>& Lines(const Font& font, float widthPixels);

    Event<>::ListenerId listener = 0;
    bool listening = false;
    std::vector<std::string> lines;
    std::string linesText;
    const Font* linesFont = nullptr;
    float linesWidth = -1;
    bool linesWrap = false;
};

} // namespace engine

template <> struct engine::EnumNames<engine::Text::VerticalAlign> {
    static constexpr std::pair<engine::Text::VerticalAlign, const char*> VALUES[] = {
        {engine::Text::VerticalAlign::TOP, "TOP"},
        {engine::Text::VerticalAlign::MIDDLE, "MIDDLE"},
        {engine::Text::VerticalAlign::BOTTOM, "BOTTOM"}};
};
template <> struct engine::EnumNames<engine::Text::Effect> {
    static constexpr std::pair<engine::Text::Effect, const char*> VALUES[] = {{engine::Text::Effect::NONE, "NONE"},
                                                                              {engine::Text::Effect::OUTLINE, "OUTLINE"},
                                                                              {engine::Text::Effect::SHADOW, "SHADOW"}};
};
