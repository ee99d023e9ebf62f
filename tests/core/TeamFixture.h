#pragma once
// Sides, formations and powers without the match scene: a fresh engine, folders and
// preference store per test, the two sides' castles and walls as plain objects, and
// a side whose unit templates and copies are plain objects with a Unit component
// (type, cost, population, group and build time set directly), so no pool or unit
// content is needed. The match singletons a side reads (Game, Level, Hud) can be
// supplied as detached components.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Json.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/StandInFixture.h"
#include "engine/store/PreferenceStore.h"
#include "interface/Hud.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"

namespace teamtest {

using game::Formation;
using game::Team;
using game::Unit;
using game::UnitType;

inline constexpr float T = game::Game::BATTLEFIELD_TOP;
inline constexpr float B = game::Game::BATTLEFIELD_BOTTOM;
inline constexpr float MID_Y = (T + B) / 2.0f;

/// What a kind's template says, for the tests' own templates.
struct Kind {
    int32_t cost = 100;
    int32_t population = 1;
    Formation::Group group = Formation::Group::MEELEE;
    int32_t buildTime = 10;
};

/// A side whose templates and copies are the test's plain objects.
class TestTeam : public Team {
public:
    using Team::Team;

    /// Declares (or redeclares) a kind's template.
    Unit* Define(UnitType type, Kind kind) {
        Unit*& t = templates[type];
        if (!t) {
            engine::GameObject* object = engine::GameObject::Create(std::string(engine::EnumName(type)) + "Template");
            object->SetActive(false); // a template never runs
            t = object->AddComponent<Unit>();
        }
        t->type = t->prefabType = type;
        t->cost = kind.cost;
        t->population = kind.population;
        t->formationGroup = kind.group;
        t->buildTime = kind.buildTime;
        return t;
    }

    Unit* UnitTemplate(UnitType type) const override {
        auto it = templates.find(type);
        return it == templates.end() ? nullptr : it->second;
    }

    engine::GameObject* MakeUnitObject(UnitType type) override {
        const Unit* t = UnitTemplate(type);
        if (!t) return nullptr;
        engine::GameObject* object = engine::GameObject::Create(std::string(engine::EnumName(type)) + "(Clone)");
        Unit* u = object->AddComponent<Unit>();
        u->type = u->prefabType = type;
        u->cost = t->cost;
        u->population = t->population;
        u->formationGroup = t->formationGroup;
        u->buildTime = t->buildTime;
        u->ai = std::make_unique<game::Ai>(u); // Init gives it a fresh one as well
        made.push_back(object);
        return object;
    }

    std::map<UnitType, Unit*> templates;
    std::vector<engine::GameObject*> made;
};

class TeamFixture : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        previousStore = engine::PreferenceStore::Current();
        store = engine::PreferenceStore::Open(folder.root / "preferences.sqlite");
        engine::PreferenceStore::SetCurrent(store.get());
        ForgetProcessState();

        leftEdge = engine::GameObject::Create("ScreenEdgeLeft");
        leftEdge->GetTransform().SetPosition({-6, 0, 0});
        rightEdge = engine::GameObject::Create("ScreenEdgeRight");
        rightEdge->GetTransform().SetPosition({66, 0, 0});
        leftWall = engine::GameObject::Create("Wall");
        leftWall->GetTransform().SetPosition({-2, -3, 0});
        rightWall = engine::GameObject::Create("EnemyWall");
        rightWall->GetTransform().SetPosition({62, -3, 0});
    }

    void TearDown() override {
        if (game) (void)game->friendlyTeam.release(); // owned by the fixture
        if (game) (void)game->enemyTeam.release();
        user.reset();
        enemy.reset();
        game::Game::instance = nullptr;
        game.reset();
        level.reset();
        game::Level::instance = nullptr;
        game::Hud::instance = nullptr;
        hud.reset();
        ForgetProcessState();
        store.reset();
        engine::PreferenceStore::SetCurrent(previousStore);
        StandInFixture::TearDown();
    }

    void ForgetProcessState() {
        game::AchievementsData::ResetState();
        game::CampaignData::SetSaveSlot(0);
        game::TournamentData::ResetForTests();
    }

    /// No achievement unlocked, in memory or saved.
    void ForgetAchievements() {
        store->DeleteKey(game::AchievementsData::KEY);
        game::AchievementsData::ResetState();
    }

    /// The user's side (+1, left) and the computer's (-1, right), enemies of each other.
    void MakeTeams() {
        user = std::make_unique<TestTeam>(leftEdge, leftWall, 1, nullptr, game::Level::TeamVariables{});
        enemy = std::make_unique<TestTeam>(rightEdge, rightWall, -1, nullptr, game::Level::TeamVariables{});
        user->SetEnemy(enemy.get());
        enemy->SetEnemy(user.get());
    }

    /// A detached match controller as Game::instance (its hooks never run).
    game::Game& UseGame() {
        if (!game) game = std::make_unique<game::Game>();
        game::Game::instance = game.get();
        return *game;
    }

    /// The match controller holds the fixture's sides (released again at tear-down).
    void AttachTeams() {
        UseGame();
        (void)game->friendlyTeam.release();
        (void)game->enemyTeam.release();
        game->friendlyTeam.reset(user.get());
        game->enemyTeam.reset(enemy.get());
    }

    /// A detached level as Level::instance.
    game::Level& UseLevel() {
        if (!level) level = std::make_unique<game::Level>();
        game::Level::instance = level.get();
        return *level;
    }

    /// A detached display whose counters have animators with the "NotEnough" trigger.
    game::Hud& UseHud() {
        if (!hud) {
            hud = std::make_unique<game::Hud>();
            auto controller = engine::AnimatorController::FromJson(
                engine::Json::parse(R"({"parameters": [{"name": "NotEnough", "type": "trigger"}]})"), "test");
            goldAnimator = engine::GameObject::Create("Gold")->AddComponent<engine::Animator>();
            goldAnimator->SetController(controller);
            populationAnimator = engine::GameObject::Create("Population")->AddComponent<engine::Animator>();
            populationAnimator->SetController(controller);
            hud->goldAnimator.target = goldAnimator;
            hud->populationAnimator.target = populationAnimator;
        }
        game::Hud::instance = hud.get();
        return *hud;
    }

    /// A unit of the side placed at (x, y), made as the side's own copies are but not
    /// built: in no list or formation.
    Unit* Loose(TestTeam& team, UnitType type, float x, float y = MID_Y) {
        if (!team.UnitTemplate(type)) team.Define(type, Kind{});
        engine::GameObject* object = team.MakeUnitObject(type);
        object->GetTransform().SetPosition({x, y, 0});
        Unit* u = object->GetComponent<Unit>();
        u->team = &team;
        return u;
    }

    static float X(const Unit* u) { return u->Owner().GetTransform().Position().x; }

    /// Runs frames until `seconds` more of game time have passed.
    void RunGameSeconds(double seconds) {
        const double until = engine::Time::time() + seconds;
        for (int i = 0; i < 100000 && engine::Time::time() < until; ++i) engine->Frame();
    }

    std::unique_ptr<engine::PreferenceStore> store;
    engine::PreferenceStore* previousStore = nullptr;
    engine::GameObject* leftEdge = nullptr;
    engine::GameObject* rightEdge = nullptr;
    engine::GameObject* leftWall = nullptr;
    engine::GameObject* rightWall = nullptr;
    std::unique_ptr<TestTeam> user, enemy;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::Level> level;
    std::unique_ptr<game::Hud> hud;
    engine::Animator* goldAnimator = nullptr;
    engine::Animator* populationAnimator = nullptr;
};

} // namespace teamtest
