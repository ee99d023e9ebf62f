#pragma once
// Text in the world: one line, `height` world units tall (the font's size), its
// baseline on the object's position, aligned left, centred or right there. It is
// drawn with the font at the pixel size it shows at, so it stays crisp at any zoom;
// it follows the object's position and y scale, not its rotation.
#include <string>
#include <utility>

#include "engine/object/FieldCodec.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"

namespace engine {

class TypeRegistry;

class TextMesh : public Renderer {
public:
    std::string text;
    float height = 0.5f;
    TextAlign alignment = TextAlign::CENTER;
    bool bold = false;

    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;
    static void Register(TypeRegistry& registry);

private:
    float WorldHeight() const;

    mutable std::string measuredText;
    mutable bool measuredBold = false;
    mutable float widthPerHeight = 0; // text width over font size
    mutable float ascentPerHeight = 0.93f;
    mutable float descentPerHeight = 0.24f;
};

} // namespace engine

template <> struct engine::EnumNames<engine::TextAlign> {
    static constexpr std::pair<engine::TextAlign, const char*> VALUES[] = {{engine::TextAlign::LEFT, "LEFT"},
                                                                           {engine::TextAlign::CENTER, "CENTER"},
                                                                           {engine::TextAlign::RIGHT, "RIGHT"}};
};
