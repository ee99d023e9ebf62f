/*
 * Teaches the first match step by step: build a miner, mine, deselect, build two fighters, attack,
 * look at the enemy statue, then two later tips. PhysicsStep calls the method held in state, and
 * that method tests the match and calls GoTo once its goal is met. Because a step runs again on
 * every physics step until then, its messages, arrows and button changes are simply repeated. The
 * steps share one clock, stateChangeTime, and the mining steps share minerSelected and the strike
 * saved from it.
 */
#include "modes/Tutorial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/Game.h"
#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Controls.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "modes/TutorialArrow.h"
#include "progress/CampaignData.h"
#include "services/KorrathAnalytics.h"
#include "units/Miner.h"
#include "units/MinerAi.h"

namespace game {

namespace {

// The delays below are in seconds and are compared with TimeInStep, so they count from the last
// GoTo that restarted the clock.
constexpr double SELECT_ARROW_DELAY = 7.0;
/// World units between a unit kept in view and the screen's edge.
constexpr float IN_VIEW_MARGIN = 1.5f;
constexpr double ATTACK_DELAY = 6.0;
constexpr double SWIPE_DELAY = 2.0;
// Counted from the same start as SWIPE_DELAY, which leaves the prompt about 6 s on screen before
// the lesson moves on by itself.
constexpr double SWIPE_GIVE_UP = 8.0;
constexpr double STATUE_LOOK = 5.0;
constexpr double BUILD_UP_WAIT = 10.0;
constexpr double TIP_TIME = 4.0;
constexpr int32_t BUILD_UP_LOSSES = 2;
// Tested with a strict greater-than, so the tip needs a fourth loss, while BUILD_UP_LOSSES is
// already met at two.
constexpr int32_t DEFEND_TIP_LOSSES = 3;
constexpr int32_t DEFEND_TIP_MILITARY = 2;
constexpr int32_t ENEMY_MILITARY_WITHOUT_GOLD = 2;
/// Where the lesson's miner waits: low on the field, in plain view of its mine.
constexpr float MINER_FIELD_DEPTH = 0.8f;
constexpr float MINER_STOPPED_SPEED = 0.1f;

Team* Friendly() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }
Team* Enemy() { return Game::instance ? Game::instance->enemyTeam.get() : nullptr; }

// The bounds check covers a display with fewer build buttons than the lesson expects; the callers
// then get null and do nothing.
engine::GameObject* BuildButtonObject(size_t index) {
    Hud* hud = Hud::instance;
    return hud && index < hud->unitBuildButtons.size() ? hud->unitBuildButtons[index].Get() : nullptr;
}
engine::Button* BuildButton(size_t index) {
    engine::GameObject* object = BuildButtonObject(index);
    return object ? object->GetComponent<engine::Button>() : nullptr;
}
engine::Button* MinerButton() { return BuildButton(0); }
engine::Button* RivorezuraButton() { return BuildButton(1); }

void SetButtonEnabled(engine::Button* button, bool on) {
    if (button) button->SetEnabled(on);
}

// The order attack, defend, garrison must match the array in SetStancesInteractable, which pairs
// the two by index.
std::array<engine::Toggle*, 3> StanceToggles() {
    Hud* hud = Hud::instance;
    if (!hud) return {nullptr, nullptr, nullptr};
    return {hud->attackButton.Get(), hud->defendButton.Get(), hud->garrisonButton.Get()};
}

void SetStancesInteractable(bool attack, bool defend, bool garrison) {
    const auto toggles = StanceToggles();
    const bool on[] = {attack, defend, garrison};
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]) toggles[i]->interactable = on[i];
}

void ShowSkipButton(bool on) {
    Hud* hud = Hud::instance;
    if (engine::GameObject* skip = hud ? hud->skipTutorialButton.Get() : nullptr) skip->SetActive(on);
}

void ResetColour(const engine::Selectable* control) {
    if (control) Tutorial::StopButtonFlashing(control->targetGraphic.Get());
}

/// The arrow, briefly, at a display object: it stays while a step keeps pointing.
void PointAtControl(const engine::GameObject* object, float distance) {
    TutorialArrow* arrow = TutorialArrow::instance;
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!arrow || !rect) return;
    const engine::Vec2 at = rect->ScreenCenter();
    arrow->PointAt({at.x, at.y, 0.0f}, distance, Tutorial::ARROW_SECONDS);
}
void PointAtControl(const engine::Component* control, float distance) {
    PointAtControl(control ? &control->Owner() : nullptr, distance);
}

// The arrow works in screen pixels, so the world point is projected first and its depth dropped.
void PointAtWorld(engine::Vec3 world, float distance) {
    TutorialArrow* arrow = TutorialArrow::instance;
    const engine::Camera* camera = engine::Camera::Main();
    if (!arrow || !camera) return;
    const engine::Vec3 at = camera->WorldToScreenPoint(world);
    arrow->PointAt({at.x, at.y, 0.0f}, distance, Tutorial::ARROW_SECONDS);
}

// Aims at the middle of the body where there is a collider; the transform's position is the
// fallback.
engine::Vec3 CentreOf(const Unit& unit) {
    if (const engine::Collider* collider = unit.collider2d.Get()) return collider->GetBounds().center;
    return unit.Owner().GetTransform().Position();
}

engine::Vec3 SkeletonPosition(const Unit& unit) {
    if (const auto* skeleton = unit.skeletonAnimation.Get()) return skeleton->Owner().GetTransform().Position();
    return unit.Owner().GetTransform().Position();
}

MinerAi* MiningBehaviour(Unit& unit) { return dynamic_cast<MinerAi*>(unit.ai.get()); }

// Checks the team pointer and the team's list as well as life, because a unit body can be reused:
// a handle may still resolve to a unit that now belongs elsewhere.
bool IsLivingMember(const Unit* unit, const Team& team) {
    return unit && !unit->IsDead() && unit->team == &team &&
           std::find(team.units.begin(), team.units.end(), unit) != team.units.end();
}

Unit* Selected() { return UserInterface::Selected(); }
void Select(Unit* unit) {
    if (UserInterface::instance) UserInterface::instance->SetUnitSelected(unit);
}

// Counts the living units that are neither miners nor the statue; both the enemy gold rule and the
// defend tip rely on it.
int32_t MilitaryUnits(const Team& team) {
    int32_t count = 0;
    for (const Unit* unit : team.units)
        if (unit && !unit->IsDead() && unit->type != UnitType::MINER && unit->type != UnitType::STATUE) ++count;
    return count;
}

float CameraX() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->Owner().GetTransform().Position().x : 0.0f;
}

/// The army the lesson would have raised on the enemy's side.
void BuildEnemyLessonArmy(Team& enemy) {
    enemy.BuildUnit(UnitType::ARCHER, true);
    enemy.BuildUnit(UnitType::MINER, true);
    enemy.BuildUnit(UnitType::MINER, true);
}

} // namespace

// Sets the first step but does not run it; PhysicsStep waits for hasStarted before calling it.
void Tutorial::Start() {
    state = &Tutorial::Begin;
    if (Hud* hud = Hud::instance; hud && hud->skipTutorialButton) {
        for (engine::Button* button : hud->skipTutorialButton->GetComponentsInChildren<engine::Button>(true))
            button->onClick.AddListener(this, [this] { SkipTutorial(); });
    }
    KorrathAnalytics::ReportEvent("tutorial_start");
}

void Tutorial::LoadAi() {
    Level::LoadAi();
    // The inventory display is hidden at difficulty 0 and left as it is at other values.
    if (CampaignData::difficulty != 0) return;
    if (Hud* hud = Hud::instance; hud && hud->inventoryHud) hud->inventoryHud->SetActive(false);
}

void Tutorial::FrameStep() {
    Level::FrameStep();
    Hud* hud = Hud::instance;
    Controls* controls = hud ? hud->minerControls.Get() : nullptr;
    // Done after the base step and on every frame, so a block button switched on in between is off
    // again by the end of this step.
    if (engine::GameObject* block = controls ? controls->blockButton.Get() : nullptr) block->SetActive(false);
}

void Tutorial::PhysicsStep() {
    // The lesson begins once the briefing is closed: its arrow and messages would
    // otherwise stand over the briefing's button.
    if (!Game::instance || !Game::instance->hasStarted) return;
    if (state) {
        // A wrong selection in the select step ends the step's work at once.
        if (state == &Tutorial::SelectMiner) {
            Unit* selected = Selected();
            if (selected && selected->type != UnitType::MINER) {
                engine::Log::Error("Somehow selected something that wasn't a miner: ", selected->Owner().Name());
                // This return also passes over the enemy gold rule at the end of the method for
                // this physics step.
                return;
            }
        }
        (this->*state)();
    }
    Team* enemy = Enemy();
    // Runs after the lesson step and does not depend on it, so it still holds once the state is
    // Finish.
    if (enemy && MilitaryUnits(*enemy) >= ENEMY_MILITARY_WITHOUT_GOLD) enemy->gold = 0;
}

// The new step first runs on the next physics step, and the rest of the calling method still
// executes. Without restartClock the new step inherits the old start time, so a step that reads
// TimeInStep should be entered with it set to true.
void Tutorial::GoTo(State next, const char* event, bool restartClock) {
    state = next;
    if (event) KorrathAnalytics::ReportEvent(event);
    if (restartClock) stateChangeTime = engine::Time::time();
}

double Tutorial::TimeInStep() const { return engine::Time::time() - stateChangeTime; }

void Tutorial::StopButtonFlashing(engine::Graphic* graphic) {
    if (graphic) graphic->color = engine::Color::White();
}

// Runs once, since it moves on unconditionally. It locks the fighter button and the three stances,
// which later steps unlock as they are taught.
void Tutorial::Begin() {
    SetButtonEnabled(RivorezuraButton(), false);
    SetStancesInteractable(false, false, false);
    GoTo(&Tutorial::BuildMiner, "tutorial_build_miner");
    for (Team* team : {Friendly(), Enemy()})
        if (team && team->statue) team->statue->isPassiveIncomeEnabled = false;
    // Stays set until PrepareToFinish or SkipTutorial clears it.
    isInRailsTutorial = true;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (store && store->GetInt(SEEN_KEY, 0) == 1) ShowSkipButton(true);
}

void Tutorial::BuildMiner() {
    ShowTutorialMessage("tutorial_build_miner");
    PointAtControl(MinerButton(), 1.0f);
    Team* user = Friendly();
    if (!user) return;
    // The skip offer ends when gold drops below 150, for example at 149, even if the ordered miner
    // is not yet among the units.
    if (user->gold < SKIP_GOLD) ShowSkipButton(false);
    for (Unit* unit : user->units) {
        if (!unit || unit->type != UnitType::MINER) continue;
        // Keeps the miner from digging by itself, so that the player has to do it in MineGold;
        // RestoreMiner lifts this for the lesson's miner.
        if (MinerAi* ai = MiningBehaviour(*unit)) ai->isAbleToMine = false;
        GoTo(&Tutorial::SelectMiner, "tutorial_select_miner", true);
        engine::Vec3 p = unit->Owner().GetTransform().Position();
        // Interpolates from the top of the field to the bottom: at 0.8 the miner stands a fifth of
        // the field's height short of the bottom edge. Its x is kept.
        p.y = Game::BATTLEFIELD_TOP + MINER_FIELD_DEPTH * (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP);
        unit->SetPosition(p);
        ShowSkipButton(false);
        ResetColour(MinerButton());
    }
}

// Waits until the selection is a miner, replacing one that died. The arrow comes after 7 s, as a
// hint for a player who has not found the miner alone.
void Tutorial::SelectMiner() {
    ShowTutorialMessage("tutorial_select_miner");
    Team* user = Friendly();
    if (!user) return;
    // A miner lost before it was taken leaves the lesson nothing to select.
    if (user->NumberOfUnitsOfType(UnitType::MINER) == 0) {
        if (Unit* built = user->BuildUnit(UnitType::MINER, true))
            if (MinerAi* ai = MiningBehaviour(*built)) ai->isAbleToMine = false;
    }
    if (TimeInStep() > SELECT_ARROW_DELAY && !user->units.empty() && user->units.front())
        PointAtWorld(CentreOf(*user->units.front()), 2.0f);
    KeepInView(user->units.empty() ? nullptr : user->units.front());
    // The cast gives null for an empty selection as well as for another kind of unit, and the step
    // then simply continues.
    auto* miner = dynamic_cast<Miner*>(Selected());
    if (!miner) return;
    GoTo(&Tutorial::MineGold, "tutorial_mine_gold");
    TakeForMining(*miner);
}

void Tutorial::KeepInView(const Unit* unit) {
    // The new miner walks to its place in the formation, which may lie past the
    // screen's edge, and the player has not learnt to swipe yet: the camera follows it.
    if (!unit) return;
    const float x = CentreOf(*unit).x;
    const float reach = Game::ScreenWidth() / 2.0f - IN_VIEW_MARGIN;
    const float camera = CameraX();
    // Moves the camera just far enough. With a screen 20 units wide, reach is 8.5; a unit at x 10
    // with the camera at 0 gives a target of 1.5, which puts the unit 8.5 from the centre.
    // copysign makes the left side work the same way, giving -1.5 for a unit at -10.
    if (std::fabs(x - camera) > reach) FixCameraToPosition(x - std::copysign(reach, x - camera));
}

void Tutorial::TakeForMining(Miner& miner) {
    minerSelected.Reset(&miner);
    // Saved before the strike is raised. Taking a second miner, or the same one again, without
    // RestoreMiner in between would lose or overwrite the true value.
    originalAmountMinedPerHit = miner.amountMinedPerHit;
    // The added 1 makes up for the rounding of the division: a bag of 100 gives 34 per hit, so
    // three hits reach 102, where 33 would stop at 99.
    miner.amountMinedPerHit = miner.bagSize / 3 + 1;
    if (MinerAi* ai = MiningBehaviour(miner)) ai->isAbleToMine = false;
}

void Tutorial::RestoreMiner(Miner& miner) const {
    miner.amountMinedPerHit = originalAmountMinedPerHit;
    if (MinerAi* ai = MiningBehaviour(miner)) ai->isAbleToMine = true;
}

// Called on each step of MineGold. It returns the current miner while that one lives, and
// otherwise moves the lesson to another, which is taken and selected just as the first was.
Miner* Tutorial::LivingLessonMiner() {
    Team* user = Friendly();
    if (!user) return nullptr;
    auto* miner = dynamic_cast<Miner*>(minerSelected.Get());
    if (miner && IsLivingMember(miner, *user)) return miner;
    // The pooled body may come back as someone else's: give it its own strike first.
    if (miner) RestoreMiner(*miner);
    Miner* next = nullptr;
    for (Unit* unit : user->units)
        if (unit && unit->type == UnitType::MINER && IsLivingMember(unit, *user) &&
            (next = dynamic_cast<Miner*>(unit)))
            break;
    // Built at once for the user when no living miner is found, so the lesson cannot stall on a
    // lost one.
    if (!next) next = dynamic_cast<Miner*>(user->BuildUnit(UnitType::MINER, true));
    if (!next) {
        // Dropping the handle keeps the old body from being restored a second time; the next
        // physics step searches again.
        minerSelected.Reset();
        return nullptr;
    }
    TakeForMining(*next);
    Select(next);
    return next;
}

// Guides the miner to the nearest mine and has the player strike it. It ends on a full bag or on
// 101 gold, whichever comes first.
void Tutorial::MineGold() {
    ShowTutorialMessage("tutorial_mine_gold");
    Team* user = Friendly();
    Miner* miner = LivingLessonMiner();
    if (!user || !miner) return;
    // Needs no null check: Friendly returned a team above, and it does so only when the instance
    // exists.
    const Game* game = Game::instance;
    Mine* nearest = nullptr;
    float best = 0.0f;
    const engine::Vec3 at = SkeletonPosition(*miner);
    for (Mine* mine : game->mines) {
        if (!mine) continue;
        const engine::Vec3 p = mine->Owner().GetTransform().Position();
        // The squared distance is enough to rank the mines, so no root is taken.
        const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        if (!nearest || d < best) {
            nearest = mine;
            best = d;
        }
    }
    Hud* hud = Hud::instance;
    Controls* controls = hud ? hud->minerControls.Get() : nullptr;
    const engine::Rigidbody2D* body = miner->rigidbody2d.Get();
    const float speed = body ? body->Velocity().Length() : 0.0f;
    if (controls && nearest) {
        // Out of reach and standing still, the arrow shows the joystick; in reach but not mining,
        // the attack button. While the miner walks or digs nothing renews the arrow, and it fades
        // out after ARROW_SECONDS.
        if (!miner->CanMine(nearest) && speed < MINER_STOPPED_SPEED) PointAtControl(controls->joystick.Get(), 1.0f);
        else if (miner->CanMine(nearest) && !miner->IsMining()) PointAtControl(controls->attackButton.Get(), 1.0f);
    }
    // Selects the miner again if the player let go of it; otherwise DeselectMiner would find
    // nothing selected and pass before it was taught.
    if (!Selected()) Select(miner);
    if (miner->IsBagFull() || user->gold >= MINED_ENOUGH_GOLD) {
        GoTo(&Tutorial::DeselectMiner, "tutorial_deselect_miner");
        // The quick strike and the ban on mining alone end with this step; from here the miner
        // works as usual.
        RestoreMiner(*miner);
    }
}

// Holds until nothing is selected, whichever way the selection was cleared.
void Tutorial::DeselectMiner() {
    ShowTutorialMessage("tutorial_deselect_miner");
    Hud* hud = Hud::instance;
    engine::Button* deselect = hud ? hud->deselectButton.Get() : nullptr;
    PointAtControl(deselect, 0.5f);
    if (Selected()) return;
    GoTo(&Tutorial::BuildTwoRivorezura, "tutorial_build_rivorezura");
    // Sets the gold instead of adding to it, so the next step starts from 250 whatever was mined.
    if (Team* user = Friendly()) user->gold = RIVOREZURA_GOLD;
    ResetColour(deselect);
}

// Asks for two fighters one after the other, with the miner button locked so the gold is not spent
// on something else.
void Tutorial::BuildTwoRivorezura() {
    SetButtonEnabled(RivorezuraButton(), true);
    SetButtonEnabled(MinerButton(), false);
    Team* user = Friendly();
    if (!user) return;
    const int32_t built = user->NumberOfUnitsOfType(UnitType::RIVOREZURA);
    // Counts orders along with finished units so the prompt changes on the press: none built and
    // one queued gives 1 and the second prompt; one built and one queued gives 2 and the third.
    const int32_t n = built + static_cast<int32_t>(user->buildQueue.size());
    if (n == 0) ShowTutorialMessage("tutorial_build_rivorezura_1");
    else if (n == 1) ShowTutorialMessage("tutorial_build_rivorezura_2");
    else if (n == 2 || !user->buildQueue.empty()) ShowTutorialMessage("tutorial_build_rivorezura_3");
    if (n <= 1) PointAtControl(RivorezuraButton(), 1.0f);
    // Finished units decide here, so the third prompt stays up while the last order is still in
    // the queue.
    if (built != 2) return;
    GoTo(&Tutorial::Attack, "tutorial_attack", true);
    HideTutorialMessage();
    ResetColour(RivorezuraButton());
}

// For the first 6 s nothing is shown and the stance stays locked; then the attack toggle is
// unlocked and pointed at.
void Tutorial::Attack() {
    Team* user = Friendly();
    engine::Toggle* attack = Hud::instance ? Hud::instance->attackButton.Get() : nullptr;
    if (TimeInStep() > ATTACK_DELAY) {
        ShowTutorialMessage("tutorial_attack");
        if (attack) attack->interactable = true;
        PointAtControl(attack, 1.5f);
    }
    // Reads the team's stance, not the toggle, so the step ends as soon as the stance is ATTACK,
    // however it was set.
    if (!user || user->stance != Team::Stance::ATTACK) return;
    GoTo(&Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle, "tutorial_swipe", true);
    ResetColour(attack);
    SetStancesInteractable(true, true, true);
}

// Asks the player to swipe toward the enemy statue, and goes on when it comes into view or after 8
// s.
void Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle() {
    Hud* hud = Hud::instance;
    engine::GameObject* swipe = hud ? hud->swipeAnimation.Get() : nullptr;
    if (TimeInStep() > SWIPE_DELAY) {
        Select(nullptr);
        ShowTutorialMessage("tutorial_swipe");
        if (swipe) swipe->SetActive(true);
    }
    const Game* game = Game::instance;
    const Statue* statue = game ? game->enemyStatue.Get() : nullptr;
    // Compares with the right edge of the view alone: with the camera at 10 and a width of 20, a
    // statue at x below 20 counts as seen.
    const bool inView = statue && statue->Owner().GetTransform().Position().x < CameraX() + Game::ScreenWidth() / 2.0f;
    if (!inView && TimeInStep() <= SWIPE_GIVE_UP) return;
    engine::Time::SetTimeScale(1.0f);
    if (swipe) swipe->SetActive(false);
    GoTo(&Tutorial::KillTheStatue, "tutorial_kill_statue", true);
    // The enemy's archer and miners arrive here, so up to this point the lesson itself has built
    // nothing against the player.
    if (Team* enemy = Enemy()) BuildEnemyLessonArmy(*enemy);
    if (Team* user = Friendly()) user->BuildUnit(UnitType::MINER, true);
}

// Holds the view on the enemy's end of the field for 5 s with the selection kept empty, then gives
// the controls back.
void Tutorial::KillTheStatue() {
    Game* game = Game::instance;
    if (TimeInStep() < STATUE_LOOK) {
        ShowTutorialMessage("tutorial_kill_statue");
        engine::GameObject* edge = game ? game->screenEdgeRight.Get() : nullptr;
        const engine::Collider* collider = edge ? edge->GetComponent<engine::Collider>() : nullptr;
        // Puts the right side of the view on the near side of the edge collider: an edge starting
        // at 50 and a width of 20 give a camera x of 40, showing 30 to 50.
        if (game && collider) FixCameraToPosition(collider->GetBounds().Min().x - Game::ScreenWidth() / 2.0f);
        Select(nullptr);
        return;
    }
    HideTutorialMessage();
    EnableAllInteractions();
    GoTo(&Tutorial::WaitToShowTipForBuildingUnits, nullptr, true);
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        // Stored once the guided part is over, not at the end of the match; Begin reads it in a
        // later match to offer the skip button.
        store->SetInt(SEEN_KEY, 1);
        store->Flush();
    }
}

// Both conditions must hold: more than 10 s since the statue step and at least two units lost.
// Until then the step waits silently.
void Tutorial::WaitToShowTipForBuildingUnits() {
    const Team* user = Friendly();
    if (!user || TimeInStep() <= BUILD_UP_WAIT || user->unitsLost < BUILD_UP_LOSSES) return;
    ShowTutorialMessage("tutorial_build_up");
    GoTo(&Tutorial::HideBolsterArmyMessage, nullptr, true);
}

// Keeps the message and the arrow up for 4 s, then hands over to the defend tip.
void Tutorial::HideBolsterArmyMessage() {
    PointAtControl(RivorezuraButton(), 0.5f);
    if (TimeInStep() <= TIP_TIME) return;
    HideTutorialMessage();
    GoTo(&Tutorial::TipDefend, "tutorial_tip_defend", true);
}

// Has no time limit. It ends when the user's team takes the defend stance, with or without the tip
// having been shown.
void Tutorial::TipDefend() {
    const Team* user = Friendly();
    if (!user) return;
    if (user->unitsLost > DEFEND_TIP_LOSSES && user->stance == Team::Stance::ATTACK &&
        MilitaryUnits(*user) <= DEFEND_TIP_MILITARY) {
        ShowTutorialMessage("tutorial_defend_tip");
        PointAtControl(Hud::instance ? Hud::instance->defendButton.Get() : nullptr, 1.5f);
        // Leaves defend as the one stance that can be pressed while the tip applies; the three are
        // unlocked together on leaving.
        SetStancesInteractable(false, true, false);
    }
    if (user->stance != Team::Stance::DEFEND) return;
    GoTo(&Tutorial::HideDefend, nullptr, true);
    SetStancesInteractable(true, true, true);
}

void Tutorial::HideDefend() {
    HideTutorialMessage();
    // Gives no event, and PrepareToFinish does not read the clock, so it is not restarted.
    if (TimeInStep() > TIP_TIME) GoTo(&Tutorial::PrepareToFinish);
}

void Tutorial::PrepareToFinish() {
    HideTutorialMessage();
    isInRailsTutorial = false;
    GoTo(&Tutorial::Finish, "tutorial_finish");
}

// Stays empty on purpose of the state machine: PhysicsStep keeps calling it, and no step follows.
void Tutorial::Finish() {}

// Grants in one go what the lesson would have brought: the enemy's archer and two miners, and for
// the user two miners and two fighters, the same count the steps lead to.
void Tutorial::SkipTutorial() {
    Team* user = Friendly();
    Team* enemy = Enemy();
    if (enemy) BuildEnemyLessonArmy(*enemy);
    if (user) {
        for (UnitType kind : {UnitType::MINER, UnitType::MINER, UnitType::RIVOREZURA, UnitType::RIVOREZURA})
            user->BuildUnit(kind, true);
    }
    ShowSkipButton(false);
    // Goes straight to Finish, past PrepareToFinish, which is why the message and
    // isInRailsTutorial are cleared here as well.
    GoTo(&Tutorial::Finish);
    HideTutorialMessage();
    EnableAllInteractions();
    isInRailsTutorial = false;
    KorrathAnalytics::ReportEvent("tutorial_skip");
}

// Member function pointers can be compared for equality but not ordered or printed, hence the
// linear search. A step added to the lesson needs an entry here, or it reports an empty name.
std::string Tutorial::StateName() const {
    static const std::pair<State, const char*> NAMES[] = {
        {&Tutorial::Begin, "Begin"},
        {&Tutorial::BuildMiner, "BuildMiner"},
        {&Tutorial::SelectMiner, "SelectMiner"},
        {&Tutorial::MineGold, "MineGold"},
        {&Tutorial::DeselectMiner, "DeselectMiner"},
        {&Tutorial::BuildTwoRivorezura, "BuildTwoRivorezura"},
        {&Tutorial::Attack, "Attack"},
        {&Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle, "SwipeToMoveScreenAndLookAtEnemyCastle"},
        {&Tutorial::KillTheStatue, "KillTheStatue"},
        {&Tutorial::WaitToShowTipForBuildingUnits, "WaitToShowTipForBuildingUnits"},
        {&Tutorial::HideBolsterArmyMessage, "HideBolsterArmyMessage"},
        {&Tutorial::TipDefend, "TipDefend"},
        {&Tutorial::HideDefend, "HideDefend"},
        {&Tutorial::PrepareToFinish, "PrepareToFinish"},
        {&Tutorial::Finish, "Finish"},
    };
    for (const auto& [step, name] : NAMES)
        if (state == step) return name;
    return "";
}

void Tutorial::Register(engine::TypeRegistry& registry) {
    registry.Add<Tutorial>("Tutorial")
        .Base<Level>()
        .Method("SkipTutorial", &Tutorial::SkipTutorial);
}

} // namespace game
