#pragma once
// The ambush lesson, then the level proper: the user is lent one gold rush, opens
// the spell bar and casts it; an ambush comes from the right, the user garrisons,
// waits for the attackers to die and leaves the garrison; then the user holds out
// until the sun has set while the enemy attacks without pause (the sunset wins even
// with enemies alive). A user who finished the lesson once may skip it.
//
// The lesson is a state machine: `state` is the step run on every frame; a change
// of step sets `timeInState` back to 0. Slow motion eases the time scale toward 0
// (nothing can be built then).
//
// The lent gold rush is given back exactly: the lend and its record
// (LENT_GOLD_RUSH_KEY) are one commit with the inventory; a gold rush cast while the
// lend is held uses the lend; leaving the level takes back a lend still held, and a
// lend a killed run left held is taken back when this level next loads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "modes/SunsetLevel.h"

namespace engine { class Button; class GameObject; class Toggle; }

namespace game {

class AmbushLevel : public SunsetLevel {
public:
    using State = void (AmbushLevel::*)();

    inline static const std::string SEEN_KEY = "hasSeenTheAmbushTutorial";
    inline static const std::string LENT_GOLD_RUSH_KEY = "ambushLentGoldRush";
    static constexpr int32_t SKIP_GOLD = 400;
    static constexpr int32_t STOCKPILE_GOLD = 650;

    engine::ResourceRef beginingAudioLoop;
    State state = &AmbushLevel::Begin;
    float timeInState = 0.0f;
    /// 1 while the lent gold rush is still to be given back.
    int32_t hustlesToSubtract = 0;
    bool hasShownBuildSomeUnitsTip = false;

    void OnCreate() override;
    void Start() override;
    void FrameStep() override;
    void UpdateWinCondition() override;
    void OnDestroy() override;

    void SkipTutorial();
    void EnterAmbush();

    // The steps, in order.
    void Begin();
    void LetsGatherSomeResources();
    void WhatIsTheInventory();
    void CastMinerHustleToGiveYourWorkersATemproraryBoost();
    void OhNoTheAmbushIsStarting();
    void GarrisonYourTroops();
    void WaitForArchersToKillTheOpponents();
    void Ambush();

    /// A lend left held by a run that was killed is taken back (one commit).
    static void TakeBackHeldLend();

    static void Register(engine::TypeRegistry& registry);

private:
    void Go(State next, const char* event);
    void BindSkipButton();
    void WatchForLendCast();
    void SettleLend();
    static engine::Toggle* SpellBarToggle();
    static engine::GameObject* GoldRushCard();
    static void HideCardsButGoldRush();
    static void SetShopButtonEnabled(bool on);

    bool skipBound = false;
    bool spellBarClosed = false;
    std::vector<std::pair<engine::Handle<engine::Button>, uint64_t>> skipListeners;
    int32_t lastGoldRushCount = -1;
    uint64_t castListener = 0;
};

} // namespace game
