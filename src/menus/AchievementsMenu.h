#pragma once
// The achievements screen (scene "Achievements"): one card per achievement of the
// table, in the enumeration's order, with the translated title and description
// (the stored text where a translation is missing or empty), the achievement's
// picture (the template's when it has none) and a check mark on the unlocked ones.
// Its one action leads back to the main menu; the back key does the same.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class AchievementCard;

class AchievementsMenu : public engine::Component {
public:
    inline static const std::string PICTURES = "Achievements/";

    /// The card template, placed inside the list; hidden once the cards are made.
    engine::ObjectRef<AchievementCard> achievementPrefab;

    /// Builds the cards and sends the screen event.
    void Start() override;
    /// The back key.
    void FrameStep() override;
    void MainMenuButton();

    /// `key`'s translation, or `stored` when there is none (or no localization).
    static std::string TranslatedOr(const std::string& key, const std::string& stored);

    static void Register(engine::TypeRegistry& registry);

private:
    void Fill(AchievementCard& card, const std::string& name) const;
};

} // namespace game
