#pragma once
// The main menu (scene "MainMenu"): the way into every mode and screen, and the
// process's start-up chores (sprites, loading screen, stores, sound, game services,
// the rate prompt, the persistent services, the sound switches and the free chest
// for long-term users). With --dev it also takes development keys: S awards three
// stars, Space shows the chest popup, Escape opens the debug scene at once.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Toggle; class TypeRegistry; }

namespace game {

class LanguageSelectMenu;
class RateMenu;

class MainMenu : public engine::Component {
public:
    /// Present once the long-term-user chest has been considered (once per installation).
    inline static const std::string FREE_CHEST_KEY = "HasAttemptedToGiveLongTermUserFreeChest";
    /// Openings of the app, this one counted, that earn the free chest.
    static constexpr int32_t TIMES_OPENED_FOR_FREE_CHEST = 3;

    /// The template of the persistent services, made when no screen logger exists.
    engine::ResourceRef googleAnalyticsPrefab;
    engine::ObjectRef<engine::Toggle> musicToggle;
    engine::ObjectRef<RateMenu> rateMenu;
    engine::ObjectRef<LanguageSelectMenu> languageSelectMenu;
    /// The mixer resource with the sound switches' snapshots.
    engine::ResourceRef audioMixer;
    engine::ObjectRef<engine::GameObject> areYouSureForTournamentMenu;

    void PlayButton();
    void PlayMenuButton();
    void PlayTournamentButton();
    void EncylopediaButton();
    void AchievementsButton();
    void LeaderboardsButton();
    void StoreButton();
    void SkinButton();
    void OpenChestMenu();
    void CreditsButton();
    /// Stores the music switch and moves the mixer to its snapshot.
    void MusicToggle();

    void OnCreate() override;
    /// The start-up chores, in their order.
    void Start() override;
    /// The development keys.
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void GiveLongTermUserFreeChest();
    /// The shop, opened on the tab the flags ask for.
    void OpenShop();
};

} // namespace game
