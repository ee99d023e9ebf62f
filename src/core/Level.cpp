/*
 * Sets up a match and drives it frame by frame. LoadLevel replaces the current level, loads the
 * background, then places statues and walls from the field's ends and hands them to Game. LoadAi
 * follows, since it needs both teams and, in a defence level, removes the enemy statue LoadLevel
 * placed. FrameStep then runs the commander, the win check, the reinforcements and the tips until
 * a team has won, after which it just steers the camera. The static instance marks the level in
 * force, and a level clears it only while it still points to itself.
 */
#include "core/Level.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/TeamAi.h"
#include "core/Unit.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "interface/Hud.h"
#include "modes/Personality.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

// Both distances are measured inward from the field's ends, so each wall stands between its end
// and the statue.
constexpr float STATUE_DISTANCE_FROM_EDGE = 7.0f;
constexpr float WALL_DISTANCE_FROM_EDGE = 1.7f;
// Smaller z is nearer the viewer, so the walls lie in front of the statues at z 0.
constexpr float WALL_Z = -1.0f;
// Seconds during which an empty army does not yet decide a last-man-standing match.
constexpr double LAST_MAN_STANDING_GRACE = 1.0;
const char* const WALL_TEMPLATE = "Wall";

/// The world box of an end of the field: its collider's, or its position when it has none.
engine::Bounds EdgeBounds(const engine::GameObject* edge) {
    // A missing end gives a box at the origin, so callers need no null check of their own.
    if (!edge) return {};
    if (const auto* collider = edge->GetComponentInChildren<engine::Collider>(true)) return collider->GetBounds();
    // With zero size, Left and Right both give the object's own x.
    return {edge->GetTransform().Position(), {}};
}

// An empty path, absent templates and a failed instantiation all end in one warning and null,
// which callers must expect.
engine::GameObject* InstantiateOrLog(const std::string& path, engine::Vec3 position) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates && !path.empty() ? templates->Instantiate(path, position) : nullptr;
    if (!object) engine::Log::Warning("Couldn't load prefab for: ", path);
    return object;
}

// Null means either no object or an object without a Statue; each case is logged, and LoadLevel
// carries on without that statue.
Statue* PlaceStatue(const std::string& path, engine::Vec3 position) {
    engine::GameObject* object = InstantiateOrLog(path, position);
    if (!object) return nullptr;
    Statue* statue = object->GetComponentInChildren<Statue>(true);
    if (!statue) engine::Log::Warning("Statue template has no Statue: ", path);
    return statue;
}

// Flips the sign of the current scale, so a second call on the same object would undo the first.
void MirrorX(engine::GameObject& object) {
    engine::Vec3 scale = object.GetTransform().LocalScale();
    scale.x = -scale.x;
    object.GetTransform().SetLocalScale(scale);
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr to TeamAi needs the complete
// type, which the header only declares.
Level::Level() = default;

Level::~Level() {
    // A replaced level is freed after the new one has become current, so it must not clear a
    // pointer that is no longer its own.
    if (instance == this) instance = nullptr;
}

// The order matters: retire the old level, read the saved record, become current, load the
// background, then place things by the field's ends.
void Level::LoadLevel() {
    if (instance && instance != this) {
        // Destroyed at once as far as the match can see: inactive now, freed at the flush.
        engine::GameObject* old = &instance->Owner();
        // Cleared before the old object is switched off, so nothing that runs during its shutdown
        // still finds it as the current level.
        instance = nullptr;
        old->SetActive(false);
        engine::GameObject::Destroy(old);
    }
    // The first match of a run comes before any menu has read the slot's record.
    CampaignData::Load();
    // A finished campaign overrides the level's own list: the user's side gets these six kinds
    // whatever the template says.
    if (CampaignData::isCampaignFinished)
        friendlyTeam.unitTypes = {UnitType::MINER, UnitType::RIVOREZURA, UnitType::ARCHER,
                                  UnitType::VUVIVAZU, UnitType::VEVERORO, UnitType::GIANT};

    instance = this;
    Owner().SetActive(true);
    // Has to precede EdgeBounds, because loading the foreground moves the screen edges to its
    // borders. Statues and walls placed earlier would stand by the old ends.
    LoadBackground();

    Game* game = Game::instance;
    const engine::Bounds left = EdgeBounds(game ? game->screenEdgeLeft.Get() : nullptr);
    const engine::Bounds right = EdgeBounds(game ? game->screenEdgeRight.Get() : nullptr);
    const float middleY = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;

    // The template's statue is the default; in a tournament the opponent's own statue replaces it
    // if one is named.
    std::string enemyStatuePath = enemyTeam.statue.path;
    if (GetGameType() == GAME_TYPE::TOURNAMENT && personality && !personality->statue.Empty())
        enemyStatuePath = personality->statue.path;

    // If the left end's box stops at x = -20, the statue stands at -13 and the wall below at
    // -18.3. The right side mirrors this.
    Statue* friendly = PlaceStatue(friendlyTeam.statue.path, {left.Right() + STATUE_DISTANCE_FROM_EDGE, middleY, 0});
    Statue* enemy = PlaceStatue(enemyStatuePath, {right.Left() - STATUE_DISTANCE_FROM_EDGE, middleY, 0});
    if (enemy) MirrorX(enemy->Owner());
    // Health comes from the level's side set-up and is applied to whichever statue was placed, the
    // tournament opponent's included.
    if (enemy) enemy->SetHealth(enemyTeam.statueHealth);
    if (friendly) friendly->SetHealth(friendlyTeam.statueHealth);

    engine::GameObject* friendlyWall = InstantiateOrLog(WALL_TEMPLATE, {left.Right() + WALL_DISTANCE_FROM_EDGE, middleY, WALL_Z});
    engine::GameObject* enemyWall = InstantiateOrLog(WALL_TEMPLATE, {right.Left() - WALL_DISTANCE_FROM_EDGE, middleY, WALL_Z});
    if (enemyWall) MirrorX(*enemyWall);

    if (game) {
        // A statue that failed to load leaves an empty handle, and UpdateWinCondition then passes
        // over that side.
        game->friendlyStatue.Reset(friendly);
        game->enemyStatue.Reset(enemy);
        game->friendlyWall.Reset(friendlyWall);
        game->enemyWall.Reset(enemyWall);
    } else {
        engine::Log::Warning("Level ", Owner().Name(), " loaded without a match controller");
    }

    // Comes after the unit list may have been replaced above.
    if (Hud::instance) Hud::instance->UpdateHudForLockedUnits();
    // Relies on the record that CampaignData::Load read at the start of this method.
    if (game) game->difficultyModifers = CampaignData::GetDifficultyModifier();
}

// Needs both teams to exist; otherwise it logs and leaves gold, commander and statue untouched.
void Level::LoadAi() {
    Game* game = Game::instance;
    if (!game || !game->friendlyTeam || !game->enemyTeam) {
        engine::Log::Warning("LoadAi without both sides of a match");
        return;
    }
    Team& enemy = *game->enemyTeam;
    // Assigning here also frees a commander left from an earlier call.
    enemyAi = std::make_unique<TeamAi>(&enemy);
    game->friendlyTeam->gold = friendlyTeam.startingGold;
    enemy.gold = enemyTeam.startingGold;
    // A defence level has no enemy statue to destroy. With its handle empty, the statue check
    // cannot declare a win and the desperation group, which depends on that statue's health, does
    // not come.
    if (levelType == LEVEL_TYPE::DEFENCE) {
        if (Statue* statue = game->enemyStatue.Get()) {
            // The team's list and its statue pointer are cleared before the object is destroyed,
            // so neither keeps pointing at a freed statue.
            std::erase(enemy.units, static_cast<Unit*>(statue));
            if (enemy.statue == statue) enemy.statue = nullptr;
            game->enemyStatue.Reset();
            engine::GameObject& object = statue->Owner();
            object.SetActive(false);
            engine::GameObject::Destroy(&object);
        }
    }
    // Given last, once the team's gold and unit list are final.
    enemy.Attack();
}

void Level::FrameStep() {
    Game* game = Game::instance;
    if (!game) return;
    // After a win, spawning, the commander and the tips all stop, and the camera is all this step
    // still moves.
    if (game->winningTeam) {
        EndOfGameCheeringAndStatueFall();
        return;
    }
    // Pausing stops the clock but not the release: a group whose time has already passed still
    // comes out below.
    if (!pauseSpawnGroups) spawnGroupTimer += engine::Time::DeltaTime();
    // The commander waits for the match to start, while the spawn timer above does not.
    if (game->hasStarted && enemyAi) enemyAi->Update();
    UpdateWinCondition();
    UpdateSpawnGroups();
    CheckForStanceTips();
}

// Runs apart from FrameStep, so the middleground also follows the camera's move to a statue after
// the match.
void Level::LateFrameStep() { UpdateBackgroundParallax(); }

void Level::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    if (levelType == LEVEL_TYPE::LAST_MAN_STANDING) {
        // Until the grace has passed, a population of 0 is ignored, so a match is not decided
        // before units have appeared.
        if (engine::Time::TimeSinceLevelLoad() <= LAST_MAN_STANDING_GRACE) return;
        // The user's side is tested first, so if both armies are gone in the same frame the user
        // loses.
        if (game->friendlyTeam->GetPopulation() == 0) game->Lose();
        else if (game->enemyTeam->GetPopulation() == 0) game->Win();
        return;
    }
    // Same precedence as above: two statues dead in one frame count as a defeat. An empty handle
    // decides nothing.
    if (game->friendlyStatue && game->friendlyStatue->IsDead()) game->Lose();
    else if (game->enemyStatue && game->enemyStatue->IsDead()) game->Win();
}

int32_t Level::GetTeamAiBuildTargetForUnit(const Team& team, UnitType unitType) {
    // The first entry for the kind wins, even with a count of 0, which is how a level turns a
    // default off.
    for (const AiBuildTarget& target : team.teamVariables.buildTargets)
        if (target.unitType == unitType) return target.numberOfUnit;
    switch (unitType) {
    case UnitType::MINER: return MINER_BUILD_TARGET;
    case UnitType::RIVOREZURA: return RIVOREZURA_BUILD_TARGET;
    case UnitType::ARCHER: return VEVOZAVA_BUILD_TARGET;
    case UnitType::VUVIVAZU: return VUVIVAZU_BUILD_TARGET;
    case UnitType::VEVERORO: return VEVERORO_BUILD_TARGET;
    case UnitType::GIANT: return GIANT_BUILD_TARGET;
    // Kinds without a default are not wanted unless the level lists them.
    default: return 0;
    }
}

void Level::OnDestroy() {
    // Same guard as in the destructor, for the moment the engine destroys the component.
    if (instance == this) instance = nullptr;
}

// The count given here is what GetTeamAiBuildTargetForUnit returns in place of its default.
void Level::AiBuildTarget::Describe(engine::FieldTable<AiBuildTarget>& t) {
    t.Field("unitType", &AiBuildTarget::unitType, "the kind")
        .Field("numberOfUnit", &AiBuildTarget::numberOfUnit, "how many of the kind the commander keeps");
}

// The factors start at 1, which leaves a kind's values unchanged.
void Level::UnitOverrides::Describe(engine::FieldTable<UnitOverrides>& t) {
    t.Field("unit", &UnitOverrides::unit, "the kind these values apply to (enemy side only)")
        .Field("slot_helm", &UnitOverrides::slot_helm, "attachment for the helm slot")
        .Field("slot_weapon", &UnitOverrides::slot_weapon, "attachment for the weapon slot")
        .Field("slot_quiver", &UnitOverrides::slot_quiver, "attachment for the quiver slot")
        .Field("slot_bag", &UnitOverrides::slot_bag, "attachment for the bag slot")
        .Field("slot_arrow", &UnitOverrides::slot_arrow, "attachment for the arrow slot")
        .Field("damageMultiplier", &UnitOverrides::damageMultiplier, "factor on the kind's damage")
        .Field("healthMultiplier", &UnitOverrides::healthMultiplier, "factor on the kind's health")
        .Field("minerBagSizeMultiplier", &UnitOverrides::minerBagSizeMultiplier, "factor on a miner's bag")
        .Field("minerMiningRateMultiplier", &UnitOverrides::minerMiningRateMultiplier, "factor on a miner's rate");
}

// hasSpawned is readable from the template too, and a group marked there is skipped by
// UpdateSpawnGroups.
void Level::SpawnGroup::Describe(engine::FieldTable<SpawnGroup>& t) {
    t.Field("hasSpawned", &SpawnGroup::hasSpawned, "released already")
        .Field("time", &SpawnGroup::time, "seconds of spawnGroupTimer after which it is released")
        .Field("units", &SpawnGroup::units, "the kinds built at once, in order");
}

// Both sides share this layout, though some entries, as their texts say, matter to the enemy side
// alone.
void Level::TeamVariables::Describe(engine::FieldTable<TeamVariables>& t) {
    t.Field("statue", &TeamVariables::statue, "statue template")
        .Field("statueHealth", &TeamVariables::statueHealth, "the statue's health")
        .Field("startingGold", &TeamVariables::startingGold, "gold when the match starts")
        .Field("aiAttackMilitaryPopulationTarget", &TeamVariables::aiAttackMilitaryPopulationTarget,
               "military population at which the commander attacks")
        .Field("unitTypes", &TeamVariables::unitTypes, "kinds the side may build")
        .Field("startingUnits", &TeamVariables::startingUnits, "kinds built when the match starts")
        .Field("customUnits", &TeamVariables::customUnits, "per-kind overrides (enemy side)")
        .Field("buildTargets", &TeamVariables::buildTargets, "the commander's per-kind targets")
        .Field("spawnGroups", &TeamVariables::spawnGroups, "timed reinforcements");
}

void Level::Register(engine::TypeRegistry& registry) {
    // HideTips and HideTutorialMessage are registered as methods because the tips schedule them by
    // name through Invoke; renaming one means changing both places. enemyAi, personality and
    // currentMessage are left out, as they are set while the match runs.
    registry.Add<Level>("Level")
        .Field("title", &Level::title, "localization key of the briefing title")
        .Field("levelType", &Level::levelType, "the rule set")
        .Field("goldDistrubtionType", &Level::goldDistrubtionType, "the mine layout")
        .Field("description", &Level::description, "localization key of the briefing text")
        .Field("toWin", &Level::toWin, "localization key of the objective")
        .Field("tip", &Level::tip, "localization key of the defeat screen's hint")
        .Field("winMessage", &Level::winMessage, "localization key of the win screen's text")
        .Field("friendlyTeam", &Level::friendlyTeam, "the user's side")
        .Field("enemyTeam", &Level::enemyTeam, "the computer's side")
        .Field("backgroundMusic", &Level::backgroundMusic, "the match music clip")
        .Field("backgroundPrefab", &Level::backgroundPrefab, "template of the sky layer")
        .Field("middlegroundPrefab", &Level::middlegroundPrefab, "template of the parallax layer")
        .Field("foregroundPrefab", &Level::foregroundPrefab, "template of the field layer; sets the field's ends")
        .Field("isDebugLevel", &Level::isDebugLevel, "development level")
        .Field("hasInstantBuild", &Level::hasInstantBuild, "orders build at once")
        .Field("spawnGroupTimer", &Level::spawnGroupTimer, "seconds counted toward the spawn groups")
        .Field("pauseSpawnGroups", &Level::pauseSpawnGroups, "stops the spawn-group count")
        .Field("isInRailsTutorial", &Level::isInRailsTutorial, "a scripted tutorial runs (no tips)")
        .Field("castleHealthPercentageToSpawnDesperationSpawnGroup",
               &Level::castleHealthPercentageToSpawnDesperationSpawnGroup,
               "share of the enemy statue's health below which the desperation group comes")
        .Field("desperationSpawnGroup", &Level::desperationSpawnGroup, "the last reinforcement")
        .Field("clubManSprite", &Level::clubManSprite, "picture of the Rivorezura build button, when set")
        .Field("hasBarricades", &Level::hasBarricades, "a barricade in the middle of the field")
        .Method("HideTips", &Level::HideTips)
        .Method("HideTutorialMessage", &Level::HideTutorialMessage);
}

} // namespace game
