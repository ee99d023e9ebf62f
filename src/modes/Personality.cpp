/*
 * Plays the tournament opponent: it changes a level's enemy set-up once and then acts through the
 * enemy team frame by frame. Init has to come first, since it sets the takeover interval and
 * starts the powers' clocks. FrameStep checks that time runs, the match is undecided and both
 * teams exist; UpdateUserControl, SayLines and CastPowers rely on that and dereference the game
 * and enemy team without testing them again. Everything spoken goes through Say into one bubble,
 * so when two lines fall in one frame the later replaces the earlier, and a power's line comes
 * last.
 */
#include "modes/Personality.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Spell.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"

namespace game {

namespace {

// Base seconds T between takeovers. RefreshAiTimer spreads them from half to one and a half times
// T, so PRO acts every 5 to 15 s and LIMITED every 30 to 90 s.
constexpr float LIMITED_INTERVAL = 60.0f;
constexpr float CLUMSY_INTERVAL = 30.0f;
constexpr float PRO_INTERVAL = 10.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

// A missing statue, or one without maximum health, counts as not below, which also prevents a
// division by zero. The comparison is strict: at a fraction of 0.4, 39 of 100 health is below and
// 40 is not.
bool Below(const Statue* statue, float fraction) {
    return statue && statue->maxHealth > 0.0f && statue->health / statue->maxHealth < fraction;
}

template <class T> void Append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

// The skipped flag is not described: it is state that CastPowers sets during the match, not part
// of a power's set-up.
void Personality::SpecialAbilityConfig::Describe(engine::FieldTable<SpecialAbilityConfig>& t) {
    t.Field("spell", &SpecialAbilityConfig::spell, "the power")
        .Field("timeToWaitBetweenCasts", &SpecialAbilityConfig::timeToWaitBetweenCasts, "seconds between casts")
        .Field("lastCastTime", &SpecialAbilityConfig::lastCastTime, "game time of the last cast");
}

float Personality::IntervalFor(UserControlSkill skill) {
    switch (skill) {
    case UserControlSkill::LIMITED: return LIMITED_INTERVAL;
    case UserControlSkill::USES_IT_BUT_NOT_WELL: return CLUMSY_INTERVAL;
    case UserControlSkill::PRO: return PRO_INTERVAL;
    }
    return LIMITED_INTERVAL;
}

// Changes the level in place. Health and gold are added and the unit and spawn lists appended, so
// a second call on the same level would apply them twice; the assigned values would merely be set
// again.
void Personality::Init(Level& level) {
    Level::TeamVariables& enemy = level.enemyTeam;
    enemy.statueHealth += statueHealth;
    enemy.startingGold += startingGold;
    enemy.aiAttackMilitaryPopulationTarget = aiAttackMilitaryPopulationTarget;
    Append(enemy.startingUnits, startingUnits);
    Append(enemy.spawnGroups, spawnGroups);
    Append(level.desperationSpawnGroup.units, desperationSpawnGroup.units);
    enemy.customUnits = customUnits;
    enemy.buildTargets = buildTargets;
    const float now = Now();
    // Counting from now makes the first cast wait a full interval too: with Init at 12 s and a
    // wait of 30 s, the power is first considered after 42 s. A stored lastCastTime is
    // overwritten.
    for (SpecialAbilityConfig& ability : specialAbilities) ability.lastCastTime = now;
    // Only the interval is set here. The first takeover still follows the stored
    // timeOfNextUserControlAction, 5 s by default, unless IsInPassiveMode brings it forward.
    timeBetweenUnitSelections = IntervalFor(userControlSkill);
}

void Personality::Say(const std::vector<std::string>& sayings) {
    if (sayings.empty()) return;
    Hud* hud = Hud::instance;
    engine::GameObject* bubble = hud ? hud->personalityMessage.Get() : nullptr;
    if (!bubble) return;
    engine::Text* text = bubble->GetComponentInChildren<engine::Text>(true);
    if (!text) {
        engine::Log::Warning("The opponent's bubble ", bubble->Path(), " has no text");
        return;
    }
    const int count = static_cast<int>(sayings.size());
    // The clamp keeps the index inside the list whatever the draw returns; with three sayings it
    // is 0, 1 or 2.
    const int pick = std::clamp(engine::Random::Range(0, count), 0, count - 1);
    bubble->SetActive(false);
    bubble->SetActive(true); // restarts the bubble's clock and portrait
    text->SetText(Line(sayings[static_cast<size_t>(pick)]));
}

void Personality::FrameStep() {
    Game* game = Game::instance;
    if (engine::Time::TimeScale() == 0.0f || !game || game->winningTeam) return;
    if (!game->friendlyTeam || !game->enemyTeam) return;
    UpdateUserControl();
    SayLines();
    CastPowers();
}

// Each flag is set after its one attempt, even if Say had nothing to show, so a line is not tried
// again on later frames. The opening line alone waits until the match's message box is closed; a
// match without such a box counts as closed.
void Personality::SayLines() {
    Game& game = *Game::instance;
    const engine::GameObject* box = game.tutorialMessage.Get();
    const bool messageShown = box && box->ActiveInHierarchy();
    if (!hasSaidStartOfBattle && !messageShown) {
        Say(startOfBattle);
        hasSaidStartOfBattle = true;
    }
    if (!hasSaidAiWinning && Below(game.friendlyStatue.Get(), STATUE_LINE_FRACTION)) {
        Say(aiHasAdvantage);
        hasSaidAiWinning = true;
    }
    if (!hasSaidAiLosing && Below(game.enemyStatue.Get(), STATUE_LINE_FRACTION)) {
        Say(aiHasJustLostAFairBitOfStatueHealth);
        hasSaidAiLosing = true;
    }
}

// Each power passes its timer, the check that it is not already active, the template lookup and
// its own judgement before it is built. Only a completed cast restarts the timer, so a power held
// back by an active one or by AiShouldCast is asked again on the next frame. Several powers may be
// cast in the same frame.
void Personality::CastPowers() {
    Team& side = *Game::instance->enemyTeam;
    engine::Templates* templates = engine::Templates::Current();
    for (SpecialAbilityConfig& ability : specialAbilities) {
        if (ability.skipped || !(Now() - ability.lastCastTime > ability.timeToWaitBetweenCasts)) continue;
        if (side.IsSpellActive(ability.spell)) continue;
        Spell* prefab = AssetCache::GetSpellTemplate(ability.spell);
        const std::string path = AssetCache::GetSpellPrefab(ability.spell);
        if (!prefab || path.empty() || !templates) {
            // A power the match cannot build would otherwise be retried every frame.
            engine::Log::Warning("Personality ", TournamentData::PersonalityTypeName(type), ": no power template for ",
                                 engine::EnumName(ability.spell), "; skipped");
            ability.skipped = true;
            continue;
        }
        // Asked on the shared template rather than on a copy, so a refusal, which can recur frame
        // after frame, creates no object.
        if (!prefab->AiShouldCast(&side)) continue;
        engine::GameObject* object = templates->Instantiate(path);
        Spell* spell = object ? object->GetComponent<Spell>() : nullptr;
        if (!spell) {
            engine::Log::Warning("Personality ", TournamentData::PersonalityTypeName(type), ": ", path,
                                 " is no power; skipped");
            // The object already exists at this point, so it has to be removed or it would stay in
            // the match without a power.
            if (object) engine::GameObject::Destroy(object);
            ability.skipped = true;
            continue;
        }
        spell->Init(&side);
        ability.lastCastTime = Now();
        Say(whenUsingGlobalSpells);
    }
}

// More than a query: a change of mode is recorded here and may move the takeover timer. The
// minimum means it can only move earlier; with T = 30 and a draw of 0.4 the takeover is due at
// most 30 * 0.5 * 0.4 = 6 s from now. As wasInPassiveMode starts true, the first call in a level
// without barricades already counts as a change.
bool Personality::IsInPassiveMode() {
    const Game* game = Game::instance;
    const bool passive = game && !game->barricades.empty();
    if (passive != wasInPassiveMode) {
        const float T = timeBetweenUnitSelections;
        timeOfNextUserControlAction =
            std::min(timeOfNextUserControlAction, Now() + T * PASSIVE_FRACTION_OF_T * engine::Random::Value());
        wasInPassiveMode = passive;
    }
    return passive;
}

void Personality::UpdateUserControl() {
    Team& side = *Game::instance->enemyTeam;
    if (Unit* controlled = side.UnitSelected()) {
        // A controlled unit is given up when its health fraction drops under its own skirmish
        // threshold: at a threshold of 0.3, 14 of 50 health is 0.28 and releases it. While the
        // team's stance is ATTACK it is kept until it dies. Releasing leaves the timer alone, so
        // the next pick still waits for its time.
        const bool hurt = side.stance != Team::Stance::ATTACK && controlled->maxHealth > 0.0f &&
                          controlled->health / controlled->maxHealth < controlled->healthPercentageToSkirmishUntil;
        if (controlled->IsDead() || hurt) side.SetUnitSelected(nullptr);
    }
    // Called before the return below so that a change of mode is noticed on the frame it happens,
    // even with no takeover due. The time it may bring forward is tested on the next line.
    const bool passive = IsInPassiveMode();
    if (side.units.empty() || !(Now() > timeOfNextUserControlAction)) return;
    if (passive) {
        // Leaves without renewing the timer, so the takeover stays overdue and a LIMITED opponent
        // picks a fighter as soon as the barricades are gone.
        if (userControlSkill == UserControlSkill::LIMITED) return;
        PickAMinerToControl();
    } else {
        PickAnAttackingUnitToControl();
    }
    // Renewed even when no unit qualified, so a fruitless search is repeated after a new interval
    // and not on the next frame.
    RefreshAiTimer();
}

// An empty list leaves the current selection as it is. Otherwise the pick replaces it, and may
// land on the unit already under control.
void Personality::ControlOneOf(const std::vector<Unit*>& candidates) {
    if (candidates.empty()) return;
    const int count = static_cast<int>(candidates.size());
    const int pick = std::clamp(engine::Random::Range(0, count), 0, count - 1);
    Game::instance->enemyTeam->SetUnitSelected(candidates[static_cast<size_t>(pick)]);
}

void Personality::PickAMinerToControl() {
    Team& side = *Game::instance->enemyTeam;
    listOfEligableUnits.clear();
    for (Unit* unit : side.units)
        if (unit && !unit->IsDead() && unit->type == UnitType::MINER) listOfEligableUnits.push_back(unit);
    ControlOneOf(listOfEligableUnits);
    // Emptied again because these are raw pointers, and a unit may be gone by the next frame.
    listOfEligableUnits.clear();
}

// Gathers living fighters near the most forward unit, on either side of it: with the front at x =
// 20, those strictly between 13 and 27 qualify. Without a forward unit the list stays empty and
// nothing is selected.
void Personality::PickAnAttackingUnitToControl() {
    Team& side = *Game::instance->enemyTeam;
    listOfEligableUnits.clear();
    if (const Unit* front = side.mostForwardUnit) {
        const float frontX = front->Owner().GetTransform().Position().x;
        for (Unit* unit : side.units) {
            if (!unit || unit->IsDead() || unit->type == UnitType::MINER || unit->type == UnitType::STATUE) continue;
            if (std::fabs(unit->Owner().GetTransform().Position().x - frontX) < TAKEOVER_REACH)
                listOfEligableUnits.push_back(unit);
        }
    }
    ControlOneOf(listOfEligableUnits);
    listOfEligableUnits.clear();
}

void Personality::RefreshAiTimer() {
    const float T = timeBetweenUnitSelections;
    // With T = 10 and a draw of 0.25 the next takeover is due in 2.5 + 5 = 7.5 s. The fixed half
    // keeps takeovers from following one another at once.
    timeOfNextUserControlAction = Now() + T * engine::Random::Value() + T * 0.5f;
}

// The stored text serves as both key and fallback, so an unknown key comes back unchanged.
std::string Personality::Line(const std::string& stored) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->TranslateOr(stored, stored) : stored;
}

// PersonalityMessage compares this with lower-cased portrait names. The lambda takes unsigned char
// because std::tolower is undefined for negative values other than EOF.
std::string Personality::TypeName() const {
    std::string lower = TournamentData::PersonalityTypeName(type);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The quoted names are the keys used in templates, so changing one would break templates that
// store it. Timers and said-once flags are listed too, whereas listOfEligableUnits, a list of raw
// pointers, is not.
void Personality::Register(engine::TypeRegistry& registry) {
    registry.Add<Personality>("Personality")
        .Field("personalityType", &Personality::type, "the opponent's kind (names its portraits)")
        .Field("userControlSkill", &Personality::userControlSkill, "how it takes over its own units")
        .Field("tier", &Personality::tier, "strength class in the bracket")
        .Field("name", &Personality::name, "shown as stored")
        .Field("statue", &Personality::statue, "the enemy statue template")
        .Field("statueHealth", &Personality::statueHealth, "added to the level's enemy statue health")
        .Field("startingGold", &Personality::startingGold, "added to the level's enemy starting gold")
        .Field("aiAttackMilitaryPopulationTarget", &Personality::aiAttackMilitaryPopulationTarget,
               "replaces the level's attack threshold for the enemy commander")
        .Field("startingUnits", &Personality::startingUnits, "appended to the enemy's starting units")
        .Field("customUnits", &Personality::customUnits, "replace the enemy's unit overrides")
        .Field("buildTargets", &Personality::buildTargets, "replace the enemy's build targets")
        .Field("spawnGroups", &Personality::spawnGroups, "appended to the enemy's timed reinforcements")
        .Field("desperationSpawnGroup", &Personality::desperationSpawnGroup,
               "its units are appended to the level's desperation group")
        .Field("startOfBattle", &Personality::startOfBattle, "said once when the battle begins")
        .Field("hasSaidStartOfBattle", &Personality::hasSaidStartOfBattle, "the start line was said")
        .Field("whenUsingGlobalSpells", &Personality::whenUsingGlobalSpells, "said when it casts a power")
        .Field("aiHasAdvantage", &Personality::aiHasAdvantage, "said once when the user's statue is below 40 %")
        .Field("hasSaidAiWinning", &Personality::hasSaidAiWinning, "the winning line was said")
        .Field("aiHasJustLostAFairBitOfStatueHealth", &Personality::aiHasJustLostAFairBitOfStatueHealth,
               "said once when its own statue is below 40 %")
        .Field("hasSaidAiLosing", &Personality::hasSaidAiLosing, "the losing line was said")
        .Field("aiWon", &Personality::aiWon, "lines for its victory, shown as stored")
        .Field("aiLost", &Personality::aiLost, "lines for its defeat, shown as stored")
        .Field("timeBetweenUnitSelections", &Personality::timeBetweenUnitSelections,
               "base seconds between takeovers (set from the skill)")
        .Field("timeOfNextUserControlAction", &Personality::timeOfNextUserControlAction,
               "game time of the next takeover")
        .Field("wasInPassiveMode", &Personality::wasInPassiveMode, "passive state of the last frame")
        .Field("specialAbilities", &Personality::specialAbilities, "powers cast on timers");
}

} // namespace game
