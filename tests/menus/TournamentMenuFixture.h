#pragma once
// What the tournament menu's scenario tests share: the real scene "Tournament" with
// the store on disk, a wall clock the test sets, recorded analytics names and the
// tournament's state set as an earlier run left it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/LoadingScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "interface/HudTestSupport.h"
#include "menus/CampaignMenuFixture.h"
#include "menus/TournamentMenu.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/KorrathAnalytics.h"

namespace tournamenttest {

using State = game::TournamentData::STATE;

class TournamentMenuFixture : public menutest::CampaignMenuFixture {
protected:
    static constexpr int64_t NOW = 1'700'000'000;
    static constexpr const char* CANVAS = "TournamentCanvas/";
    static constexpr const char* SCREENS = "TournamentCanvas/Screens/";
    static constexpr const char* AVATARS = "TournamentCanvas/AvatarSelection/Panel/";

    void SetUp() override {
        CampaignMenuFixture::SetUp();
        Forget();
        game::KorrathAnalytics::SetService(std::make_unique<hudtest::RecordingAnalytics>(events));
    }
    void TearDown() override {
        CampaignMenuFixture::TearDown();
        game::KorrathAnalytics::SetService(nullptr);
        Forget();
    }
    void Forget() {
        game::TournamentData::ResetForTests();
        game::TournamentMenu::ResetProcessState();
        game::TournamentData::SetClock([this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    }

    /// The store on disk as an earlier run left it: this many gems and the tournament
    /// in `state` (a lost first round for WIN_LOSS unless `won`), then a fresh process.
    void Earlier(State state, int32_t gems = 0, int64_t secondsLeft = 0, bool won = false) {
        if (!index) UseContent();
        UseEnglish();
        game::ShopData::Load();
        game::ShopData::gems = gems;
        game::ShopData::gemsToDisplay = static_cast<float>(gems);
        game::ShopData::Save();
        game::TournamentData::Load();
        using game::TournamentData;
        switch (state) {
        case State::WAITING:
            TournamentData::lastTournamentFinishTime = now - (TournamentData::SECONDS_TO_WAIT - secondsLeft);
            break;
        case State::READY_TO_START: TournamentData::lastTournamentFinishTime = 0; break;
        case State::IN_PROGRESS: TournamentData::StartTournament(0); break;
        case State::WIN_LOSS:
            TournamentData::StartTournament(0);
            if (won)
                while (TournamentData::tier > 0) TournamentData::ProgressToNextRound();
            TournamentData::FinishTournament();
            break;
        }
        TournamentData::Save();
        Restart();
    }
    /// A new run over the same store file.
    void Restart() {
        SaveFromEarlierRun({});
        Forget();
        UseEnglish();
    }
    void OpenTournament(const std::string& cameFrom = "Map") {
        game::LoadingScreen::previousLevel = cameFrom;
        OpenScene("Tournament");
    }

    /// Runs until the tournament scene has been loaded afresh (from itself) and has started.
    bool RunUntilReloaded() {
        int loads = 0;
        auto& scenes = engine::Engine::Require().Scenes();
        const auto id = scenes.sceneLoaded.AddListener([&loads](engine::Scene& scene) {
            if (scene.Name() == "Tournament") ++loads;
        });
        const bool reloaded = RunUntil([&loads] { return loads > 0; }, 900);
        scenes.sceneLoaded.RemoveListener(id);
        if (reloaded) RunFrames(3);
        return reloaded;
    }
    static bool Active(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    bool Reported(const std::string& name) const {
        for (const std::string& each : events)
            if (each == name) return true;
        return false;
    }

    int64_t now = NOW;
    std::vector<std::string> events;
};

} // namespace tournamenttest
