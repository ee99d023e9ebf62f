#pragma once
// One card of the tournament bracket: the entrant's name (the first text below the
// card), its picture and the star on the user's current card. Its animator answers
// the bracket screen's triggers "ToBeRevealed", "AlreadyEliminated", "Eliminated",
// "Progress" and "Highlight"; a card without an animator simply does not animate.
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine {
class Image;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class TournamentCard : public engine::Component {
public:
    engine::ObjectRef<engine::Image> profileImage;
    engine::ObjectRef<engine::GameObject> star;

    /// The entrant's name text; null when the card has none.
    engine::Text* NameText() const;
    /// The shown name ("" for a blank card or one without a text).
    std::string Name() const;
    /// A card of a round not reached yet: no name, no picture.
    void ShowBlank();
    /// The entrant's name as stored, and its picture when `picturePath` is not empty
    /// (a resource path already checked by the caller); otherwise the picture is off.
    void Show(const std::string& name, const std::string& picturePath, bool isUser);
    void ShowStar(bool shown);
    bool IsStarShown() const;
    void SetTrigger(std::string_view trigger);

    /// Unresolved references fall back to the children "Picture" and "Star".
    void OnCreate() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
