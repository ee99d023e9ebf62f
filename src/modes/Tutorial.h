#pragma once
// The first campaign level on rails: a level whose template carries Tutorial in
// place of the plain Level. The lesson is a state machine whose state is one of
// its step methods; one step runs on every physics step, so nothing advances while
// the match is paused. After the last step the match goes on under the base rules.
//
// A returning player (preference "hasSeenTheTutorial" 1) may skip the lesson while
// it waits for the first miner. The enemy's gold is emptied whenever it has two or
// more military units, for the whole level, so the first match stays gentle.
#include <cstdint>
#include <string>

#include "core/Level.h"
#include "engine/object/Handle.h"

namespace engine { class Graphic; class TypeRegistry; }

namespace game {

class Miner;
class Unit;

class Tutorial : public Level {
public:
    using State = void (Tutorial::*)();

    State state = nullptr;
    engine::Handle<Unit> minerSelected;
    double stateChangeTime = 0.0;
    int32_t originalAmountMinedPerHit = 0;

    static inline const std::string SEEN_KEY = "hasSeenTheTutorial";
    static constexpr int32_t SKIP_GOLD = 150;
    static constexpr int32_t MINED_ENOUGH_GOLD = 101;
    static constexpr int32_t RIVOREZURA_GOLD = 250;
    static constexpr float ARROW_SECONDS = 0.1f;

    void Start() override;
    void LoadAi() override;
    void FrameStep() override;
    void PhysicsStep() override;

    void SkipTutorial();
    static void StopButtonFlashing(engine::Graphic* graphic);

    // The steps, in lesson order.
    void Begin();
    void BuildMiner();
    void SelectMiner();
    void MineGold();
    void DeselectMiner();
    void BuildTwoRivorezura();
    void Attack();
    void SwipeToMoveScreenAndLookAtEnemyCastle();
    void KillTheStatue();
    void WaitToShowTipForBuildingUnits();
    void HideBolsterArmyMessage();
    void TipDefend();
    void HideDefend();
    void PrepareToFinish();
    void Finish();

    /// The name of the current step, for logs and tests ("" before the start).
    std::string StateName() const;

    static void Register(engine::TypeRegistry& registry);

private:
    /// Goes to `next`, reporting `event` when given and restarting the clock when asked.
    void GoTo(State next, const char* event = nullptr, bool restartClock = false);
    double TimeInStep() const;
    /// Takes `miner` for the mining lesson: it stays put, is selected, and three
    /// pickaxe hits fill its bag.
    void TakeForMining(Miner& miner);
    /// Eases the camera until `unit` stands inside the screen.
    void KeepInView(const Unit* unit);
    /// The selected miner of the mining step, once more alive on the user's side;
    /// when it fell, the next living miner, or a new one when none is left.
    Miner* LivingLessonMiner();
    /// Gives the lesson's miner its own strike back.
    void RestoreMiner(Miner& miner) const;
};

} // namespace game
