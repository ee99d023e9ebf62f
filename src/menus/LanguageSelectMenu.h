#pragma once
// The language menu of the main menu's scene: one card per entry of `flags`, each
// naming its language in itself. Choosing a card switches the whole game to that
// language at once (every text on screen translates again), keeps the choice for
// the next start (the localization saves it), refreshes the language button and
// moves the selection mark. The back key hides the menu.
//
// When shown, the menu's own animator (when it has one) plays its opening from
// scale zero from the next frame on; without an animator the menu simply shows.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class LanguageButton;
class LanguageCard;

class LanguageSelectMenu : public engine::Component {
public:
    struct LanguageData {
        std::string languageIdentifier; ///< the localization's language code
        std::string language;           ///< the text on the card
        static void Describe(engine::FieldTable<LanguageData>& t);
    };

    std::vector<LanguageData> flags;
    /// The card template; hidden once the cards are made.
    engine::ObjectRef<LanguageCard> languageCardPrefab;
    engine::ObjectRef<LanguageButton> languageButton; ///< may be absent
    /// The cards made by Load, in the order of `flags`.
    std::vector<engine::Handle<LanguageCard>> cards;

    /// Builds the cards; called by the main menu when it starts.
    void Load();
    /// Every card's mark shown exactly when its language is the current one.
    void SetCorrectSelected();
    /// Switches to `languageIdentifier` (what a card's button does).
    void Choose(const std::string& languageIdentifier);
    /// Hides the menu.
    void Close();

    void OnEnable() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    bool openingPending = false;
};

} // namespace game
