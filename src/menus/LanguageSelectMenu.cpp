/*
 * Builds one card per flags entry out of a scene template and lets a press switch the game's
 * language. Load must run first, as it fills cards, the list that SetCorrectSelected walks; each
 * card's button leads to Choose. The current language is read from the localization whenever marks
 * are set, so the menu holds no copy of it. Showing is split in two: OnEnable prepares the
 * animator and the next FrameStep starts it, linked by openingPending.
 */
#include "menus/LanguageSelectMenu.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/LanguageButton.h"
#include "menus/LanguageCard.h"
#include "menus/SceneObjectCopy.h"

namespace game {

namespace {
// Without a localization this is empty, so no card with a language code gets the mark.
std::string CurrentLanguage() {
    const engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->CurrentLanguage() : std::string();
}
} // namespace

void LanguageSelectMenu::LanguageData::Describe(engine::FieldTable<LanguageData>& t) {
    t.Field("languageIdentifier", &LanguageData::languageIdentifier, "the localization's language code")
        .Field("language", &LanguageData::language, "the text on the card");
}

void LanguageSelectMenu::Load() {
    cards.clear();
    LanguageCard* prefab = languageCardPrefab.Get();
    if (!prefab) {
        engine::Log::Warning("LanguageSelectMenu: no card template; no language to choose");
        return;
    }
    engine::GameObject& original = prefab->Owner();
    const std::string current = CurrentLanguage();
    for (const LanguageData& flag : flags) {
        engine::GameObject* copy = CopySceneObject(original, original.Parent());
        LanguageCard* card = copy ? copy->GetComponent<LanguageCard>() : nullptr;
        if (!card) {
            engine::Log::Warning("LanguageSelectMenu: the card template could not be copied; \"",
                                 flag.languageIdentifier, "\" left out");
            // Ends the whole loop, not just this entry; the cards made so far stay and are still
            // marked below.
            break;
        }
        // The mark has to be known before it is switched below, and OnCreate may not have run on
        // the copy yet.
        card->FindParts();
        copy->SetName(flag.languageIdentifier);
        copy->GetTransform().SetLocalScale({1, 1, 1});
        if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) text->SetText(flag.language);
        if (engine::GameObject* mark = card->selectedImage.Get()) mark->SetActive(flag.languageIdentifier == current);
        card->languageIdentifier = flag.languageIdentifier;
        cards.emplace_back(card);
        if (auto* button = copy->GetComponentInChildren<engine::Button>(true)) {
            // flag refers into flags, so the listener keeps its own copy of the code.
            const std::string code = flag.languageIdentifier;
            button->onClick.AddListener(this, [this, code] { Choose(code); });
        }
    }
    SetCorrectSelected();
    // Hidden last, as every copy is taken from it; after an early break it is hidden as well.
    original.SetActive(false);
}

void LanguageSelectMenu::Choose(const std::string& languageIdentifier) {
    engine::Localization* localization = engine::Localization::Current();
    if (!localization) {
        engine::Log::Warning("LanguageSelectMenu: no texts are loaded; the language stays");
        return;
    }
    // A switch re-translates every live text; an identifier without a table is the
    // localization's matter: it logs and the language stays.
    localization->SetLanguage(languageIdentifier);
    // Both refreshes read the language back from the localization, so they come after SetLanguage.
    // When "de" is chosen, the button and the mark move to it only if the switch took effect.
    if (LanguageButton* button = languageButton.Get()) button->UpdateFlag();
    SetCorrectSelected();
}

void LanguageSelectMenu::SetCorrectSelected() {
    const std::string current = CurrentLanguage();
    for (const engine::Handle<LanguageCard>& handle : cards)
        if (LanguageCard* card = handle.Get())
            if (engine::GameObject* mark = card->selectedImage.Get())
                mark->SetActive(card->languageIdentifier == current);
}

void LanguageSelectMenu::Close() { Owner().SetActive(false); }

void LanguageSelectMenu::OnEnable() {
    engine::Log::Debug("Enable");
    if (auto* animator = Owner().GetComponent<engine::Animator>()) {
        // The zero scale is set only with an animator, because without one nothing here would
        // bring the menu back to full size.
        animator->SetEnabled(false);
        Owner().GetTransform().SetLocalScale({0, 0, 0});
        openingPending = true;
    }
}

void LanguageSelectMenu::FrameStep() {
    if (openingPending) {
        // Cleared at once, so the animator is started one time per showing.
        openingPending = false;
        if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->SetEnabled(true);
    }
    if (engine::Input::BackKeyDown()) Close();
}

void LanguageSelectMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<LanguageSelectMenu>("LanguageSelectMenu")
        .Field("flags", &LanguageSelectMenu::flags, "one entry per language card, in order")
        .Field("languageCardPrefab", &LanguageSelectMenu::languageCardPrefab, "the card template")
        .Field("languageButton", &LanguageSelectMenu::languageButton, "the language button to refresh; may be absent")
        .Method("SetCorrectSelected", &LanguageSelectMenu::SetCorrectSelected)
        .Method("Close", &LanguageSelectMenu::Close);
}

} // namespace game
