/*
 * Sizes and draws one line of text in world units. WorldHeight gives the drawn font size;
 * GetBounds multiplies it by ratios kept from the last measuring, while Draw turns it into a pixel
 * size and fetches a font for that. The ratios are a cache behind const, which GetBounds renews
 * when the text, bold or italic differs.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Font.h"

namespace engine {

namespace {
// Bounds are measured at this size and scaled, so they do not depend on the zoom.
constexpr int MEASURE_SIZE = 64;
} // namespace

// A mirrored object still gets a positive size: 0.5 units at a y scale of -2 are 1.
float TextMesh::WorldHeight() const { return LineHeight() * std::fabs(GetTransform().LossyScale().y); }

void TextMesh::SetStyle(FontStyle style) {
    bold = style == FontStyle::BOLD || style == FontStyle::BOLD_AND_ITALIC;
    italic = style == FontStyle::ITALIC || style == FontStyle::BOLD_AND_ITALIC;
}

Bounds TextMesh::GetBounds() const {
    const Vec3 origin = GetTransform().Position();
    // A box of no size, which WorldPass never culls; Draw then returns at once.
    if (text.empty()) return {origin, {}};
    if (measuredText != text || measuredBold != bold || measuredItalic != italic) {
        measuredText = text;
        measuredBold = bold;
        measuredItalic = italic;
        if (auto font = Font::Get(MEASURE_SIZE, bold, italic)) {
            const float size = static_cast<float>(font->PixelSize());
            // Dividing by the font size leaves a plain ratio: 128 pixels at size 64 give 2, so
            // text 0.5 units high is 1 wide.
            widthPerHeight = static_cast<float>(font->MeasureWidth(text)) / size;
            ascentPerHeight = static_cast<float>(font->Ascent()) / size;
            descentPerHeight = static_cast<float>(font->Descent()) / size;
        }
    }
    const float h = WorldHeight();
    const float w = widthPerHeight * h;
    float left = origin.x;
    if (alignment == TextAlign::CENTER) left -= 0.5f * w;
    else if (alignment == TextAlign::RIGHT) left -= w;
    // origin.y is the baseline, so the descent lies below it and the ascent above.
    return Bounds::FromMinMax({left, origin.y - descentPerHeight * h, origin.z},
                              {left + w, origin.y + ascentPerHeight * h, origin.z});
}

void TextMesh::Draw(DrawContext& context) {
    const float h = WorldHeight();
    if (text.empty() || h <= 0) return;
    // 0.5 units at 0.01 units per pixel ask for a 50 pixel font.
    const int pixels = static_cast<int>(std::lround(h / context.PixelSize()));
    auto font = Font::Get(pixels, bold, italic);
    if (!font) return;
    // White leaves the colour to the tint WorldPass pushes around this call.
    context.DrawText(*font, text.c_str(), GetTransform().Position().XY(), h, alignment, Color::White());
}

void TextMesh::Register(TypeRegistry& registry) {
    registry.Add<TextMesh>("TextMesh")
        .Base<Renderer>()
        .Field("text", &TextMesh::text, "one line of UTF-8 text")
        .Field("height", &TextMesh::height, "font size in world units (without a fontSize)")
        .Field("fontSize", &TextMesh::fontSize, "font size in points; 0: height alone")
        .Field("characterSize", &TextMesh::characterSize, "world units per point of fontSize")
        .Field("alignment", &TextMesh::alignment, "LEFT, CENTER or RIGHT of the object's position")
        .Field("bold", &TextMesh::bold, "the bold face")
        .Field("italic", &TextMesh::italic, "the slanted face");
}

} // namespace engine
