/*
 * Runs one side of a match: its gold, population, build queue, units, stance and active powers.
 * Orders enter through QueueUnit, which charges at once; UpdateBuildQueues counts down the front
 * order and hands it to BuildCounted, which creates the unit, enters it in the lists and records
 * what it counted. RemoveUnit undoes those records when a unit is lost. Update drives all this
 * each step, lets the units decide, and then moves the formation towards a point that depends on
 * the stance. Positions are scaled by direction, so the same arithmetic serves sides facing either
 * way.
 */
#include "core/Team.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Spell.h"
#include "core/Statue.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/Skin.h"
#include "progress/TournamentData.h"
#include "units/CastleArchers.h"

namespace game {

namespace {

float Now() { return static_cast<float>(engine::Time::time()); }

// A missing castle or wall counts as x = 0; the unit overload below needs a real unit.
float XOf(const engine::GameObject* object) { return object ? object->GetTransform().Position().x : 0.0f; }

float XOf(const Unit* unit) { return unit->Owner().GetTransform().Position().x; }

// Uses the unit's own reference first and searches its children only when that is unset.
engine::SkeletonAnimation* SkeletonOf(Unit* unit) {
    if (auto* s = unit->skeletonAnimation.Get()) return s;
    return unit->Owner().GetComponentInChildren<engine::SkeletonAnimation>(true);
}

void Flash(const engine::ObjectRef<engine::Animator>& animator) {
    if (auto* a = animator.Get()) a->SetTrigger("NotEnough");
}

bool InTournamentWithAvatar(TournamentData::AvatarType avatar) {
    return CampaignData::IsInTournamentMode() && TournamentData::GetAvatarType() == avatar;
}

} // namespace

Team::Team(engine::GameObject* castleObject, engine::GameObject* wallObject, int32_t dir, Statue* sideStatue,
           const Level::TeamVariables& variables)
    : lifeToken(std::make_shared<Team* const>(this)) {
    stance = Stance::DEFEND;
    rowLeaders.fill(nullptr);
    nextFormationUpdateDelay = 1.0f;

    // Direction has to be set before the statue's Init below, which reads it to colour the health
    // bar.
    direction = dir;
    castle = castleObject;
    wall = wallObject;
    gold = Game::STARTING_GOLD;
    statue = sideStatue;

    if (statue) {
        statue->Init(this);
        // The statue goes straight into the units, with no formation, population or build record.
        units.push_back(statue);
    }

    teamVariables = variables;
    unitsLost = 0;

    // Every kind gets an entry of zero before any order is placed.
    for (const auto& [value, name] : engine::EnumNames<UnitType>::VALUES) {
        (void)name;
        numberOfUnitsInBuildQueues[value] = 0;
    }
    for (auto& formation : formations) formation.units.clear();

    castleArchers = std::make_unique<CastleArchers>(this);

    if (wall) {
        if (auto* canvas = wall->GetComponentInChildren<engine::Canvas>(true)) {
            dropOffGoldCanvas = &canvas->Owner();
            canvas->Owner().SetActive(false);
        }
    }

    SetWallRenderOrders();
}

Team::~Team() {
    // Powers still running keep a pointer to us; they check the life token.
    for (auto& [item, spell] : spells) {
        (void)item;
        if (spell) spell->team = nullptr;
    }
}

Unit* Team::UnitTemplate(UnitType unitType) const { return Unit::GetUnitData(unitType); }

engine::GameObject* Team::MakeUnitObject(UnitType unitType) { return Unit::CreateUnit(unitType); }

// Build queues and formations go on after a side has won; only the units' decisions and the search
// for the most forward unit stop.
void Team::Update() {
    for (auto& formation : formations) formation.Update();

    UpdateAverageMilitaryUnitPosition();
    UpdateBuildQueues();
    if (castleArchers) castleArchers->Update();

    mostForwardUnit = nullptr;
    const bool noWinner = !Game::instance || !Game::instance->winningTeam;
    if (noWinner) {
        const Unit* controlled = UserInterface::Selected();
        const float d = static_cast<float>(direction);
        // Over a copy: a decision may build units for this side (which re-sorts the
        // list) or take some out; those taken out are skipped.
        stepUnits.assign(units.begin(), units.end());
        // The list is searched for a unit only if the removal count has changed since the loop
        // began, which spares a lookup per unit in the usual case.
        const uint64_t removalsBefore = removals;
        for (Unit* unit : stepUnits) {
            if (!unit) continue;
            if (removals != removalsBefore && std::find(units.begin(), units.end(), unit) == units.end()) continue;
            // Held are the unit the user controls and those the level wants cheering or standing
            // still. Their AI is skipped, but they still count for the most forward unit.
            const bool held = unit == controlled ||
                              (Level::instance && (Level::instance->ShouldUnitCheer(*unit) ||
                                                   Level::instance->ShouldUnitStandStill(*unit)));
            if (!held && unit->ai) unit->ai->Update();
            // Multiplying by direction makes larger mean further ahead on both sides: facing left,
            // units at 4 and -3 compare as -4 and 3, so the one at -3 leads.
            if (!mostForwardUnit || XOf(mostForwardUnit) * d < XOf(unit) * d) mostForwardUnit = unit;
        }
        stepUnits.clear();
    }

    // A garrisoned side is left out, as its gathering point follows the castle and is set when the
    // stance or the units change.
    if (stance == Stance::DEFEND || stance == Stance::ATTACK) {
        const float fx = GetFormationPositionX();
        // Reforms when the delay has passed, or sooner if the target has moved by more than 2
        // since the last time. The random part of the delay keeps the refreshes irregular.
        if (Now() - lastFormationUpdate > nextFormationUpdateDelay || std::fabs(lastAttackX - fx) > 2.0f) {
            UpdateFormation();
            nextFormationUpdateDelay = 1.0f + 5.0f * engine::Random::Value();
        }
    }
}

// The difficulty factor applies only to sides other than the user's.
double Team::PriceOf(const Unit& unitTemplate) const {
    const bool user = IsUserTeam();
    const double factor = (!user && Game::instance) ? static_cast<double>(Game::instance->difficultyModifers.unitCost)
                                                    : 1.0;
    return factor * static_cast<double>(unitTemplate.GetCost(user));
}

void Team::QueueUnit(UnitType unitType) {
    Unit* t = UnitTemplate(unitType);
    if (!t) return;

    const bool user = IsUserTeam();
    const double price = PriceOf(*t);
    // The unrounded price is compared, while the amount paid is rounded down: at 112.5, a purse of
    // 112 is refused and one of 113 pays 112.
    const bool lacksGold = price > static_cast<double>(gold);
    // Population is reserved when ordering, so waiting units already take up room and the queue
    // cannot overshoot the limit.
    const bool lacksRoom = population + t->population > Game::POPULATION_LIMIT;

    if (user && (lacksGold || lacksRoom)) {
        // When both are short, only the gold display flashes.
        if (Hud::instance) Flash(lacksGold ? Hud::instance->goldAnimator : Hud::instance->populationAnimator);
        engine::Vec3 at{0, 0, 0};
        if (auto* camera = engine::Camera::Main()) at = camera->Owner().GetTransform().Position();
        SoundManager::PlayRandomSound("Error", at, 0.25f, false, 0, SoundManager::MIXER_GROUP::UI);
    }
    if (lacksGold || lacksRoom) return;

    const auto paid = static_cast<int32_t>(std::floor(price));
    gold -= paid;
    population += t->population;
    if (user && population == Game::POPULATION_LIMIT)
        AchievementsData::Unlock(AchievementsData::AchievementType::MAX_POPULATION);

    float b = static_cast<float>(t->buildTime);
    if (user) {
        // The reductions multiply: a giant of 20 seconds with the fast skin and the giant avatar
        // takes 20 * 0.5 * 0.5 = 5 seconds.
        if (t->GetCurrentSkin().hasIncreasedBuildSpeed) b *= 0.5f;
        if (unitType == UnitType::GIANT && InTournamentWithAvatar(TournamentData::AvatarType::GIANT)) b *= 0.5f;
        if (unitType == UnitType::RIVOREZURA && InTournamentWithAvatar(TournamentData::AvatarType::RIVOREZURA))
            b *= 0.8f;
    }

    UnitBuildQueue entry;
    entry.type = unitType;
    entry.timeRemaining = b;
    entry.buildTime = b;
    // The price and population are stored as charged, so a cancelled order returns those same
    // amounts even if the costs have changed since.
    entry.paid = paid;
    entry.population = t->population;
    buildQueue.push_back(entry);
    numberOfUnitsInBuildQueues[unitType] += 1;
}

// Cancels the latest order of the kind by searching from the back, so earlier orders keep their
// progress. Nothing happens when no such order is waiting.
void Team::DeQueueUnit(UnitType unitType) {
    for (auto it = buildQueue.rbegin(); it != buildQueue.rend(); ++it) {
        if (it->type != unitType) continue;
        gold += it->paid;
        population = std::max(0, population - it->population);
        numberOfUnitsInBuildQueues[unitType] -= 1;
        // A reverse iterator's base lies one element past it, so stepping on once first makes
        // base() name the order just found.
        buildQueue.erase(std::next(it).base());
        return;
    }
}

void Team::UpdateBuildQueues() {
    if (buildQueue.empty()) return;
    const Level* level = Level::instance;
    // Only the front order counts down; those behind it keep their full time until they reach the
    // front.
    UnitBuildQueue& head = buildQueue.front();
    float step = engine::Time::FixedDeltaTime();
    // Instant build means five times the speed: an order of 10 seconds takes about 2.
    if (level && level->hasInstantBuild) step *= 5.0f;
    head.timeRemaining -= step;
    if (head.timeRemaining < 0.0f || (level && level->isDebugLevel)) {
        // Copied before the erase, because head refers to an element inside the queue and would be
        // left dangling.
        const UnitBuildQueue built = head;
        buildQueue.erase(buildQueue.begin());
        numberOfUnitsInBuildQueues[built.type] -= 1;
        // The population was added in QueueUnit, so it is passed along for the record and not
        // added again.
        BuildCounted(built.type, false, true, built.population);
    }
}

Unit* Team::BuildUnit(UnitType unitType, bool includePopulation) {
    return BuildCounted(unitType, includePopulation, false, 0);
}

// Shared by queued and direct builds. Returns null if the object cannot be made or carries no
// unit; otherwise the unit is in the lists and initialised before its population is recorded.
Unit* Team::BuildCounted(UnitType unitType, bool includePopulation, bool fromQueue, int32_t queuedPopulation) {
    engine::GameObject* object = MakeUnitObject(unitType);
    if (!object) return nullptr;
    Unit* u = object->GetComponent<Unit>();
    if (!u) {
        engine::Log::Warning("Built object has no unit on it: ", object->Name());
        object->SetActive(false); // back to its pool
        return nullptr;
    }

    units.push_back(u);
    FormationOf(u->formationGroup).Add(u);

    const float d = static_cast<float>(direction);
    const engine::Vec2 r = engine::Random::InsideUnitCircle();
    const float midY = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    // Spawns around a point half a unit behind the castle, spread by up to 2 each way so that
    // units do not stack: castle at -20, facing right, r.x of 0.5 gives -20 + 1 - 0.5 = -19.5.
    object->GetTransform().SetPosition({XOf(castle) + 2.0f * r.x - 0.5f * d, midY + 2.0f * r.y, 0.0f});

    if (auto* skeletonAnimation = SkeletonOf(u)) {
        const std::string* skinName = nullptr;
        // Another side's unit wears its enemy skin if it names one, and otherwise falls back to
        // the ordinary skin.
        if (!IsUserTeam() && !u->enemySkin.empty()) skinName = &u->enemySkin;
        else if (!u->skin.empty()) skinName = &u->skin;
        if (skinName) {
            if (auto* skeleton = skeletonAnimation->GetSkeleton(); skeleton && !skeleton->SetSkin(*skinName))
                engine::Log::Debug("Team: no skin \"", *skinName, "\" on ", object->Name());
        }
    }

    u->Init(this);

    if (Game::instance) {
        u->id = Game::instance->unitId++;
        // A pooled copy renamed in an earlier life keeps its name (and costs no string).
        if (object->Name().find("Clone") != std::string::npos) {
            std::string name = object->Name();
            const std::string idText = std::to_string(u->id);
            // Each occurrence is replaced by the id, so "Archer(Clone)" with id 37 becomes
            // "Archer(37)". The search resumes after the inserted digits.
            for (size_t at = name.find("Clone"); at != std::string::npos; at = name.find("Clone", at + idText.size()))
                name.replace(at, 5, idText);
            object->SetName(std::move(name));
        }
    }

    // Ordered by kind, the new unit after the others of its kind; moved into place
    // rather than sorted, since a sort's buffer would be an allocation per unit built.
    const auto byKind = [](const Unit* a, const Unit* b) {
        return static_cast<int32_t>(a->type) < static_cast<int32_t>(b->type);
    };
    if (auto at = std::find(units.begin(), units.end(), u); at != units.end()) {
        // Taken out first, so the binary search runs over the other units, which are expected to
        // be in order already.
        units.erase(at);
        units.insert(std::upper_bound(units.begin(), units.end(), u, byKind), u);
    }
    // The sort runs only if the check finds the list out of order; it is stable, so units of one
    // kind keep their sequence.
    if (!std::is_sorted(units.begin(), units.end(), byKind)) std::stable_sort(units.begin(), units.end(), byKind);

    UpdateFormation();

    // A queued unit's population was added when it was ordered; it is only recorded.
    int32_t counted = 0;
    if (includePopulation) {
        counted = u->population;
        population += counted;
    } else if (fromQueue) {
        counted = queuedPopulation;
    }
    // Records what this unit added, so that RemoveUnit takes back exactly that. A unit built
    // directly without population is recorded as 0 and frees nothing when it falls.
    countedPopulation[u] = counted;
    // Miners do not count as military, so they are recorded there as 0.
    if (u->type != UnitType::MINER) {
        militaryPopulation += u->population;
        countedMilitaryPopulation[u] = u->population;
    } else {
        countedMilitaryPopulation[u] = 0;
    }

    if (!IsUserTeam()) {
        if (Level::instance) {
            // There is no break: each matching entry is applied in turn, and the multipliers of
            // the last one stand.
            for (const auto& overrides : Level::instance->enemyTeam.customUnits) {
                if (overrides.unit != unitType) continue;
                u->SetCustomSlots(SkeletonOf(u), overrides);
                u->SetMultipliers(overrides.healthMultiplier, overrides.damageMultiplier);
            }
        }
    } else {
        // Sets neutral multipliers, so a pooled unit does not bring along values from earlier use.
        u->SetMultipliers(1.0f, 1.0f);
        using A = AchievementsData::AchievementType;
        // The new unit is already in the list and is included if alive. The tests are for
        // equality, so they hold when a build brings the count to exactly that number.
        const int32_t living = NumberOfUnitsOfType(u->type);
        if (u->type == UnitType::ARCHER && living == 12) AchievementsData::Unlock(A::ARCHER_CLAN);
        if (u->type == UnitType::VUVIVAZU && living == 8) AchievementsData::Unlock(A::PHALANX);
        if (u->type == UnitType::MINER && living == 8) AchievementsData::Unlock(A::EIGHT_MINERS);
    }
    return u;
}

// A null unit, or one no longer in the list, is ignored, so a repeated call neither frees
// population twice nor adds another loss.
void Team::RemoveUnit(Unit* unit) {
    auto it = std::find(units.begin(), units.end(), unit);
    if (!unit || it == units.end()) return;
    units.erase(it);
    // Tells a running Update loop that its copy of the list may hold units that have left.
    ++removals;
    for (auto& formation : formations) formation.Remove(unit);

    // Returns the amount recorded at build time, not the unit's present population, and never lets
    // the total fall below zero.
    if (const std::optional<int32_t> counted = countedPopulation.Take(unit))
        population = std::max(0, population - *counted);
    if (const std::optional<int32_t> counted = countedMilitaryPopulation.Take(unit))
        militaryPopulation = std::max(0, militaryPopulation - *counted);
    UpdateFormation();
    unitsLost += 1;
}

// Like the two stance changes below, returns false without restarting the stance time when the
// stance is already set; a real change reforms the side at once.
bool Team::Attack() {
    if (stance == Stance::ATTACK) return false;
    stance = Stance::ATTACK;
    timeOfStanceChange = Now();
    UpdateFormation();
    return true;
}

bool Team::Defend() {
    if (stance == Stance::DEFEND) return false;
    stance = Stance::DEFEND;
    timeOfStanceChange = Now();
    UpdateFormation();
    return true;
}

bool Team::Garrison() {
    if (stance == Stance::GARRISON) return false;
    stance = Stance::GARRISON;
    timeOfStanceChange = Now();
    UpdateFormation();
    return true;
}

void Team::UpdateFormation() {
    if (stance == Stance::GARRISON) {
        // The gathering point lies one unit behind the castle: for a castle at 20 facing left, 20
        // - (-1) = 21.
        MoveInFormation(XOf(castle) - static_cast<float>(direction), true, false);
    } else {
        const float g = GetFormationPositionX();
        MoveInFormation(g, false, false);
        // Remembered so that Update can tell how far the target has drifted since.
        lastAttackX = g;
    }
    lastFormationUpdate = Now();
}

float Team::GetFormationPositionX() const {
    // An attack heads for the average position of the enemy's fighters, as worked out in that
    // side's last update. With no enemy side it falls back to the defending position.
    if (stance == Stance::ATTACK && enemyTeam) return enemyTeam->AverageMilitaryPositionX();
    return GetDefendPositionX();
}

float Team::GetDefendPositionX() const {
    const float d = static_cast<float>(direction);
    const bool goldRush =
        Level::instance && Level::instance->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH;
    if (goldRush && statue && enemyTeam && enemyTeam->statue) {
        const float middle = (XOf(statue) + XOf(enemyTeam->statue)) / 2.0f;
        // In a gold rush the side holds 10 units short of the midpoint between the statues: with
        // statues at -30 and 30 and facing right, that is 0 - 10 = -10.
        return middle - 10.0f * d;
    }
    // Otherwise it stands 15 units in front of the castle, so a castle at -30 facing right gives
    // -15.
    return XOf(castle) + 15.0f * d;
}

void Team::UpdateAverageMilitaryUnitPosition() {
    float sum = 0.0f;
    int32_t count = 0;
    for (const Unit* unit : units) {
        if (!unit || !unit->IsMilitaryUnit() || unit->IsDead()) continue;
        sum += XOf(unit);
        ++count;
    }
    // With no living fighters the wall's position stands in, which avoids dividing by zero and
    // gives an attacking enemy a target.
    averageMilitaryPositionX = count > 0 ? sum / static_cast<float>(count) : XOf(wall);
}

// Dead units still in the list are not counted, which Spell::MayCast relies on.
int32_t Team::NumberOfUnitsOfType(UnitType unitType) const {
    return static_cast<int32_t>(std::count_if(units.begin(), units.end(), [unitType](const Unit* unit) {
        return unit && unit->type == unitType && !unit->IsDead();
    }));
}

Unit* Team::UnitSelected() const { return unitSelected.Get(); }

// The old star goes off before the new one goes on, so picking the same unit again leaves it lit.
// Null just clears the selection.
void Team::SetUnitSelected(Unit* unit) {
    if (Unit* previous = unitSelected.Get()) previous->SetStar(false);
    unitSelected.Reset(unit);
    if (unit) unit->SetStar(true);
}

void Team::SetWallRenderOrders() {
    if (!wall) return;
    for (engine::Renderer* renderer : wall->GetComponentsInChildren<engine::Renderer>(true)) {
        engine::GameObject& object = renderer->Owner();
        Game::SetRenderLayer(object, object.GetTransform().Position().y);
        // Assigned after SetRenderLayer, so the wall ends up on this layer whatever that call
        // chose.
        renderer->sortingLayer = "Stage";
    }
}

// Null when no power is registered for the item.
Spell* Team::GetSpell(ShopData::Item item) const {
    auto it = spells.find(item);
    return it == spells.end() ? nullptr : it->second;
}

// An entry alone means active, since a power removes its own when it is destroyed.
bool Team::IsSpellActive(ShopData::Item item) const { return spells.count(item) > 0; }

} // namespace game
