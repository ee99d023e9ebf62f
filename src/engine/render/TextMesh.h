#pragma once
// Text in the world: one line, `height` world units tall (the font's size), or with
// a `fontSize` in points that many times `characterSize` world units; its baseline
// on the object's position, aligned left, centred or right there. It is
// drawn with the font at the pixel size it shows at, so it stays crisp at any zoom;
// it follows the object's position and y scale, not its rotation.
#include <string>
#include <utility>

#include "engine/object/FieldCodec.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"

namespace engine {

class TypeRegistry;

/// The style of a text as a whole: a bold one is upright.
enum class FontStyle { NORMAL, BOLD, ITALIC, BOLD_AND_ITALIC };

class TextMesh : public Renderer {
public:
    std::string text;
    float height = 0.5f;
    /// Points; 0 leaves the size to `height`.
    int fontSize = 0;
    float characterSize = 0.01f; ///< world units per point of `fontSize`
    TextAlign alignment = TextAlign::CENTER;
    bool bold = false;
    bool italic = false;

    /// The line's size in world units before the object's scale.
    float LineHeight() const { return fontSize > 0 ? static_cast<float>(fontSize) * characterSize : height; }
    void SetStyle(FontStyle style);

    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;
    static void Register(TypeRegistry& registry);

private:
    float WorldHeight() const;

    mutable std::string measuredText;
    mutable bool measuredBold = false;
    mutable bool measuredItalic = false;
    mutable float widthPerHeight = 0; // text width over font size
    mutable float ascentPerHeight = 0.93f;
    mutable float descentPerHeight = 0.24f;
};

} // namespace engine

template <> struct engine::EnumNames<engine::FontStyle> {
    static constexpr std::pair<engine::FontStyle, const char*> VALUES[] = {
        {engine::FontStyle::NORMAL, "NORMAL"},
        {engine::FontStyle::BOLD, "BOLD"},
        {engine::FontStyle::ITALIC, "ITALIC"},
        {engine::FontStyle::BOLD_AND_ITALIC, "BOLD_AND_ITALIC"}};
};

template <> struct engine::EnumNames<engine::TextAlign> {
    static constexpr std::pair<engine::TextAlign, const char*> VALUES[] = {{engine::TextAlign::LEFT, "LEFT"},
                                                                           {engine::TextAlign::CENTER, "CENTER"},
                                                                           {engine::TextAlign::RIGHT, "RIGHT"}};
};
