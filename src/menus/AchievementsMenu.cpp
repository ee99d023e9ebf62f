/*
 * Builds the achievements list from one template card and leads back to the main menu. Start loads
 * the achievement records, then for each enumeration value copies the template beside itself,
 * finds the copy's parts and has Fill write the texts, picture and check mark. FrameStep
 * afterwards only watches the back key, which takes the same way out as the button.
 */
#include "menus/AchievementsMenu.h"

#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/text/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/AchievementCard.h"
#include "menus/MenuFlow.h"
#include "menus/SceneObjectCopy.h"
#include "progress/AchievementsData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

std::string AchievementsMenu::TranslatedOr(const std::string& key, const std::string& stored) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->TranslateOr(key, stored) : stored;
}

void AchievementsMenu::Start() {
    // Loaded before the loop, since Fill asks the table for each entry and its unlocked state.
    AchievementsData::Load();
    AchievementCard* prefab = achievementPrefab.Get();
    if (!prefab) {
        engine::Log::Warning("AchievementsMenu: no card template; the list stays empty");
    } else {
        engine::GameObject& original = prefab->Owner();
        for (int32_t value = 0; value < AchievementsData::ACHIEVEMENT_COUNT; ++value) {
            const std::string name =
                AchievementsData::TypeName(static_cast<AchievementsData::AchievementType>(value));
            engine::GameObject* copy = CopySceneObject(original, original.Parent());
            AchievementCard* card = copy ? copy->GetComponent<AchievementCard>() : nullptr;
            if (!card) {
                engine::Log::Warning("AchievementsMenu: the card template could not be copied; the list ends before ",
                                     name);
                break;
            }
            // Fill writes through the part references, so they must be found first; a copy whose
            // OnCreate has already run loses nothing by the repeat.
            card->FindParts();
            copy->SetName(name);
            copy->GetTransform().SetLocalScale({1, 1, 1});
            Fill(*card, name);
        }
        // Hidden after the last copy, or after a failed one: the template is a pattern, not an
        // achievement of its own.
        original.SetActive(false);
    }
    AnalyticsController::LogScene(StringConfig::Scene_Achievements);
}

// Each part may be unset and is then passed over. An achievement without a table entry shows its
// bare name as the title and no description, unless translations exist under the name plus
// "_TITLE" and "_DESCRIPTION".
void AchievementsMenu::Fill(AchievementCard& card, const std::string& name) const {
    if (engine::Image* check = card.check.Get()) check->Owner().SetActive(AchievementsData::IsUnlocked(name));
    const AchievementsData::Achievement* entry = AchievementsData::Find(name);
    const std::string storedTitle = entry ? entry->name : name;
    const std::string storedDescription = entry ? entry->description : "";
    if (engine::Text* title = card.title.Get()) title->SetText(TranslatedOr(name + "_TITLE", storedTitle));
    if (engine::Text* description = card.description.Get())
        description->SetText(TranslatedOr(name + "_DESCRIPTION", storedDescription));
    if (engine::Image* image = card.image.Get()) {
        const std::string picture = PICTURES + name;
        // Without its own picture the card keeps the template's.
        if (engine::Sprite::Load(picture)) {
            image->sprite.path = picture;
            // The template's vector shapes are dropped so that they do not stay on the image
            // beside the new picture.
            image->shapes.clear();
        }
    }
}

void AchievementsMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) MainMenuButton();
}

void AchievementsMenu::MainMenuButton() { menuflow::LoadScene(*this, "MainMenu", false); }

void AchievementsMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<AchievementsMenu>("AchievementsMenu")
        .Field("achievementPrefab", &AchievementsMenu::achievementPrefab, "the card template inside the list")
        .Method("MainMenuButton", &AchievementsMenu::MainMenuButton);
}

} // namespace game
