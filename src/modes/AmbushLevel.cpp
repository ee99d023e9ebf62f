/*
 * Drives a scripted lesson and then a defence against constant attack by calling one step method
 * per frame through the member pointer state. While a lesson step waits it repeats its camera,
 * arrow and message calls, then leaves through Go, which restarts timeInState. The steps share the
 * global time scale, so after a slowed step either its own exit or the next step must put it back
 * to 1. Alongside, the lent gold rush is tracked in hustlesToSubtract, the stored record and the
 * inventory, and these three must change together.
 */
#include "modes/AmbushLevel.h"

#include <functional>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "modes/TutorialArrow.h"
#include "progress/ShopData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

constexpr ShopData::Item GOLD_RUSH = ShopData::Item::MINER_GOLD_RUSH;
constexpr float SLOW_MOTION_EASE = 0.1f;
constexpr float ARROW_DISTANCE = 1.0f;
constexpr float ARROW_SECONDS = 0.1f;
constexpr double TIP_SECONDS = 4.0;

/// The commander would hold back a small army; an ambush comes all the same.
void SendTheAmbush() {
    if (Team* enemy = Game::instance ? Game::instance->enemyTeam.get() : nullptr) enemy->Attack();
}

void SlowMotion() { engine::Time::SetTimeScale(engine::Time::TimeScale() * (1.0f - SLOW_MOTION_EASE)); }

// The target's centre is read afresh on each call, so a step that calls this every frame keeps the
// arrow on an element that moves. Without an arrow or a RectTransform nothing happens.
void PointAt(const engine::GameObject* target) {
    TutorialArrow* arrow = TutorialArrow::instance;
    const auto* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!arrow || !rect) return;
    const engine::Vec2 at = rect->ScreenCenter();
    arrow->PointAt({at.x, at.y, 0.0f}, ARROW_DISTANCE, ARROW_SECONDS);
}

/// The camera's x at one end of the field (0 without a match).
float CameraEnd(bool right) {
    const Game* game = Game::instance;
    const engine::GameObject* edge = game ? (right ? game->screenEdgeRight.Get() : game->screenEdgeLeft.Get()) : nullptr;
    const auto* collider = edge ? edge->GetComponentInChildren<engine::Collider>(true) : nullptr;
    // The inner face is the side of the edge that looks onto the field: the left bound of the
    // right edge, the right bound of the left one. An edge without a collider counts as a line at
    // its own x.
    const float inner = collider ? (right ? collider->GetBounds().Left() : collider->GetBounds().Right())
                                 : (edge ? edge->GetTransform().Position().x : 0.0f);
    const float half = Game::ScreenWidth() / 2.0f;
    // Half a screen inside the edge, so the view ends at it. With a left edge whose inner face is
    // at -20 and a screen 16 wide, the camera goes to -20 + 8 = -12.
    return right ? inner - half : inner + half;
}

Team* Friendly() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }
Team* Enemy() { return Game::instance ? Game::instance->enemyTeam.get() : nullptr; }

bool FriendlyStance(Team::Stance stance) {
    const Team* team = Friendly();
    return team && team->stance == stance;
}

void SetToggleInteractable(const engine::ObjectRef<engine::Toggle>& toggle) {
    if (toggle) toggle->interactable = true;
}

/// The lend's record and the inventory change as one commit.
void CommitLend(int32_t held, const std::function<void()>& changeInventory) {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    engine::PreferenceStore::CommitScope commit(store);
    // Runs while the scope is open, so what the callback saves lands together with the record.
    // Without a store the inventory still changes and only the record is skipped.
    changeInventory();
    if (store) {
        store->SetInt(AmbushLevel::LENT_GOLD_RUSH_KEY, held);
        store->Flush();
    }
}

} // namespace

void AmbushLevel::OnCreate() {
    SunsetLevel::OnCreate();
    // Must come before Begin lends again: the new lend writes the same key, and the old one could
    // then no longer be told apart from the user's own stock.
    TakeBackHeldLend();
    // A cast of the lent gold rush clears the lend in the cast's own commit: a kill
    // right after it never leaves a lend on record that the next load would take
    // from the player's own.
    castListener = HudInventory::itemConsumed.AddListener(this, [this](ShopData::Item item) {
        if (item != GOLD_RUSH || hustlesToSubtract != 1) return;
        hustlesToSubtract = 0;
        // The change is empty because the cast itself uses up the item; only the record is left to
        // clear.
        CommitLend(0, [] {});
        lastGoldRushCount = ShopData::GetNumberOfItemInInventory(GOLD_RUSH);
    });
}

void AmbushLevel::Start() {
    SunsetLevel::Start();
    state = &AmbushLevel::Begin;
    timeInState = 0.0f;
    if (Game* game = Game::instance)
        if (engine::AudioSource* music = game->backgroundMusic.Get(); music && !beginingAudioLoop.Empty()) {
            music->clip = beginingAudioLoop;
            music->loop = true;
            music->Play();
        }
    KorrathAnalytics::ReportEvent("tutorial_start_ambush");
}

void AmbushLevel::FrameStep() {
    SunsetLevel::FrameStep();
    // Placed ahead of the return below, so a cast is still noticed once the match has a winner and
    // the steps have stopped.
    WatchForLendCast();
    const Game* game = Game::instance;
    if (!game || game->winningTeam) return;
    if (state) (this->*state)();
    // Scaled time, so slow motion almost stops this clock as well. A step must therefore not wait
    // for a later time mark once it has begun to slow the game; the slowed steps here end on
    // something the user does.
    timeInState += engine::Time::DeltaTime();
}

void AmbushLevel::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game) return;
    // The statue is tested first, so if it falls on the very frame the sun sets, the match is
    // lost.
    if (FriendlyStatueFell()) game->Lose();
    else if (HasSunSet()) game->Win();
}

void AmbushLevel::OnDestroy() {
    // The listener captures this object and must be gone before the object is.
    HudInventory::itemConsumed.RemoveListener(castListener);
    SettleLend();
    SunsetLevel::OnDestroy();
}

void AmbushLevel::Go(State next, const char* event) {
    // The new step first runs on the next frame; the rest of the calling step still finishes after
    // Go returns. A null event changes the step without a report.
    state = next;
    timeInState = 0.0f;
    if (event) KorrathAnalytics::ReportEvent(event);
}

// --- The lend ---

void AmbushLevel::TakeBackHeldLend() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store || store->GetInt(LENT_GOLD_RUSH_KEY, 0) != 1) return;
    engine::Log::Info("Taking back the gold rush lent to a run that did not finish");
    CommitLend(0, [] { ShopData::ConsumeItem(GOLD_RUSH); });
}

void AmbushLevel::WatchForLendCast() {
    // Compares the stock with the last count taken, where -1 means none yet. A user who owns 2
    // holds 3 with the lend; a drop to 2 means the lent one was cast, so the debt is cleared and
    // both of the user's own remain.
    const int32_t count = ShopData::GetNumberOfItemInInventory(GOLD_RUSH);
    // Any gold rush cast while the lend is held is the lent one: the user's own stay.
    if (hustlesToSubtract == 1 && lastGoldRushCount >= 0 && count < lastGoldRushCount) {
        hustlesToSubtract = 0;
        CommitLend(0, [] {});
    }
    lastGoldRushCount = count;
}

void AmbushLevel::SettleLend() {
    // One last look at the stock, so that a gold rush cast since the last frame is not taken a
    // second time.
    WatchForLendCast();
    if (hustlesToSubtract != 1) return;
    hustlesToSubtract = 0;
    CommitLend(0, [] { ShopData::ConsumeItem(GOLD_RUSH); });
}

// --- Display pieces, each missing one tolerated ---

engine::Toggle* AmbushLevel::SpellBarToggle() {
    const Hud* hud = Hud::instance;
    engine::GameObject* bar = hud ? hud->inventoryHud.Get() : nullptr;
    // A hidden bar counts as missing, which keeps WhatIsTheInventory waiting until the bar is
    // really on display.
    if (!bar || !bar->ActiveInHierarchy()) return nullptr;
    if (HudInventory* inventory = HudInventory::instance; inventory && inventory->toggle) return inventory->toggle.Get();
    return bar->GetComponentInChildren<engine::Toggle>(true);
}

engine::GameObject* AmbushLevel::GoldRushCard() {
    HudInventory* inventory = HudInventory::instance;
    if (!inventory) return nullptr;
    const auto found = inventory->itemToButtons.find(GOLD_RUSH);
    return found == inventory->itemToButtons.end() ? nullptr : found->second.Get();
}

void AmbushLevel::HideCardsButGoldRush() {
    HudInventory* inventory = HudInventory::instance;
    if (!inventory) return;
    // The cast step calls this every frame, so a card that is shown again disappears on the next
    // one.
    for (auto& [item, handle] : inventory->itemToButtons)
        if (engine::GameObject* card = handle.Get(); card && item != GOLD_RUSH && card->ActiveSelf()) card->SetActive(false);
}

void AmbushLevel::SetShopButtonEnabled(bool on) {
    HudInventory* inventory = HudInventory::instance;
    engine::GameObject* shop = inventory && inventory->shopButtonAnimator ? &inventory->shopButtonAnimator->Owner() : nullptr;
    if (auto* button = shop ? shop->GetComponentInChildren<engine::Button>(true) : nullptr) button->SetEnabled(on);
}

void AmbushLevel::BindSkipButton() {
    if (skipBound) return;
    Hud* hud = Hud::instance;
    engine::GameObject* skip = hud ? hud->skipTutorialButton.Get() : nullptr;
    if (!skip) return; // the display is not ready yet: the next step tries again
    skipBound = true;
    // Begin clears skipBound, so binding can happen more than once. Without this removal one press
    // would run SkipTutorial twice and give 800 gold instead of 400.
    for (auto& [button, id] : skipListeners)
        if (engine::Button* bound = button.Get()) bound->onClick.RemoveListener(id);
    skipListeners.clear();
    for (engine::Button* button : skip->GetComponentsInChildren<engine::Button>(true))
        skipListeners.emplace_back(engine::Handle<engine::Button>(button),
                                   button->onClick.AddListener(this, [this] { SkipTutorial(); }));
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // The button is bound for everyone but switched on here only for a user whose SEEN_KEY is
    // already 1.
    if (store && store->GetInt(SEEN_KEY, 0) == 1) skip->SetActive(true);
}

// --- The steps ---

void AmbushLevel::Begin() {
    DisableAllInteractions();
    pauseSpawnGroups = true;
    // Keeps a repeated Begin from lending a second gold rush while the first is still owed.
    if (hustlesToSubtract == 0) {
        CommitLend(1, [] { ShopData::BuyItem(GOLD_RUSH, true); });
        hustlesToSubtract = 1;
    }
    // Taken with the lend included, so that casting it shows up as a drop.
    lastGoldRushCount = ShopData::GetNumberOfItemInInventory(GOLD_RUSH);
    if (HudInventory::instance) HudInventory::instance->UpdateInventory();
    spellBarClosed = false;
    Go(&AmbushLevel::LetsGatherSomeResources, "tutorial_lets_gather");
    isInRailsTutorial = true;
    skipBound = false;
    BindSkipButton();
}

void AmbushLevel::LetsGatherSomeResources() {
    BindSkipButton();
    FixCameraToPosition(CameraEnd(false));
    ShowTutorialMessage("ambush_lets_gather");
    if (timeInState > 4.0f) Go(&AmbushLevel::WhatIsTheInventory, "tutorial_what_is_inventory");
}

void AmbushLevel::WhatIsTheInventory() {
    BindSkipButton();
    engine::Toggle* toggle = SpellBarToggle();
    if (!Hud::instance || !TutorialArrow::instance || !toggle) {
        // Time runs at full speed while a display piece is missing, so the wait for it cannot
        // leave the game frozen in slow motion.
        engine::Time::SetTimeScale(1.0f);
        return;
    }
    // Closed once, so that opening it is a step the user takes.
    if (!spellBarClosed && HudInventory::instance) {
        HudInventory::instance->HideInventory();
        spellBarClosed = true;
    }
    FixCameraToPosition(CameraEnd(false));
    const auto* image = toggle->Owner().GetComponentInChildren<engine::Image>(true);
    PointAt(image ? &image->Owner() : &toggle->Owner());
    ShowTutorialMessage("ambush_inventory");
    // Begin switched all interactions off; this step hands back just the control it teaches.
    toggle->interactable = true;
    if (timeInState > 6.0f) SlowMotion();
    if (!toggle->isOn) return;
    HideCardsButGoldRush();
    if (Hud::instance->skipTutorialButton) Hud::instance->skipTutorialButton->SetActive(false);
    Go(&AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost, "tutorial_cast_hustle");
    HideTutorialMessage();
    // The shop stays out of reach until the spell is active; the next step's exit turns it on
    // again.
    SetShopButtonEnabled(false);
}

void AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost() {
    FixCameraToPosition(CameraEnd(false));
    if (timeInState < 2.0f) {
        // The step before may have eased time to nearly 0. Since timeInState counts scaled time,
        // this step would hardly ever reach its marks at 2 and 4 seconds without the reset.
        engine::Time::SetTimeScale(1.0f);
    } else {
        PointAt(GoldRushCard());
        ShowTutorialMessage("ambush_cast");
        if (timeInState > 4.0f) SlowMotion();
    }
    HideCardsButGoldRush();
    const Team* team = Friendly();
    // The exit looks at the spell working on the team, not at a press on the card.
    if (!team || !team->IsSpellActive(GOLD_RUSH)) return;
    // Clears the debt on this very frame, before the interface is changed below.
    WatchForLendCast();
    engine::Time::SetTimeScale(1.0f);
    HideTutorialMessage();
    Go(&AmbushLevel::OhNoTheAmbushIsStarting, "tutorial_ambush_starting");
    SetShopButtonEnabled(true);
    HideCardsButGoldRush();
    DisableAllInteractions();
    // DisableAllInteractions has just closed these too; they are opened again so that units can be
    // ordered before the attack comes.
    if (Hud* hud = Hud::instance)
        for (const auto& ref : hud->unitBuildButtons)
            if (auto* button = ref ? ref->GetComponent<engine::Button>() : nullptr) button->interactable = true;
    if (HudInventory::instance) HudInventory::instance->HideInventory();
}

void AmbushLevel::OhNoTheAmbushIsStarting() {
    // Everything in this block repeats each frame from the sixth second to the tenth, including
    // the order to attack.
    if (timeInState > 6.0f) {
        if (HudInventory::instance) HudInventory::instance->HideInventory();
        ShowTutorialMessage("ambush_ambush");
        pauseSpawnGroups = false;
        SendTheAmbush();
        FixCameraToPosition(CameraEnd(true));
    }
    if (timeInState > 10.0f) {
        Go(&AmbushLevel::GarrisonYourTroops, "tutorial_garrison");
        HideTutorialMessage();
    }
}

void AmbushLevel::GarrisonYourTroops() {
    SendTheAmbush();
    FixCameraToPosition(CameraEnd(false));
    ShowTutorialMessage("ambush_garrison");
    const Hud* hud = Hud::instance;
    if (hud && hud->garrisonButton) {
        PointAt(&hud->garrisonButton->Owner());
        SetToggleInteractable(hud->garrisonButton);
    }
    if (timeInState > 2.0f) SlowMotion();
    if (!FriendlyStance(Team::Stance::GARRISON)) return;
    HideTutorialMessage();
    Go(&AmbushLevel::WaitForArchersToKillTheOpponents, "tutorial_wait_for_archers");
    engine::Time::SetTimeScale(1.0f);
    // No more enemies may spawn now, or the next step's test for an empty enemy army might not
    // come true.
    pauseSpawnGroups = true;
}

void AmbushLevel::WaitForArchersToKillTheOpponents() {
    SendTheAmbush();
    const Hud* hud = Hud::instance;
    if (EnemyArmyGone()) {
        SlowMotion();
        ShowTutorialMessage("ambush_survived");
        if (hud && hud->defendButton) PointAt(&hud->defendButton->Owner());
        EnableAllInteractions();
    }
    // Leaving the garrison ends the step even if attackers are still alive; their defeat only
    // brings the message, the slow motion and the full controls.
    if (FriendlyStance(Team::Stance::GARRISON)) return;
    Go(&AmbushLevel::EnterAmbush, "tutorial_ambush_finish");
    engine::Time::SetTimeScale(1.0f);
    pauseSpawnGroups = false;
    if (hud) SetToggleInteractable(hud->attackButton);
}

// Reached as a step of its own or straight from SkipTutorial, which may come from an earlier step.
// It therefore sets spawning, music and controls itself and does not rely on what the lesson left
// behind.
void AmbushLevel::EnterAmbush() {
    HideTutorialMessage();
    timeElapsed = 0.0f;
    if (Game* game = Game::instance)
        if (engine::AudioSource* music = game->backgroundMusic.Get()) {
            music->clip = backgroundMusic;
            music->SetEnabled(true);
            music->loop = false;
            if (!backgroundMusic.Empty()) music->Play();
        }
    pauseSpawnGroups = false;
    Go(&AmbushLevel::Ambush, nullptr);
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        // Written on both ways in, so skipping counts as having seen the lesson.
        store->SetInt(SEEN_KEY, 1);
        store->Flush();
    }
    if (HudInventory::instance) HudInventory::instance->UpdateInventory();
    EnableAllInteractions();
}

void AmbushLevel::Ambush() {
    // The lesson steps do not make this call; the sun is moved on from here once the lesson is
    // over.
    AdvanceSun(engine::Time::DeltaTime());
    if (Team* enemy = Enemy()) enemy->Attack();
    isInRailsTutorial = false;
    const Team* team = Friendly();
    // Shown once at most: 650 gold does not bring it, 651 does.
    if (!hasShownBuildSomeUnitsTip && team && team->gold > STOCKPILE_GOLD) {
        hasShownBuildSomeUnitsTip = true;
        ShowTutorialMessage("ambush_stockpile");
        Invoke("HideTips", TIP_SECONDS);
    }
}

void AmbushLevel::SkipTutorial() {
    HideTutorialMessage();
    EnableAllInteractions();
    if (Hud* hud = Hud::instance; hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
    // The skipped step may have been in slow motion, and EnterAmbush leaves the time scale alone.
    engine::Time::SetTimeScale(1.0f);
    if (Team* team = Friendly()) {
        team->gold += SKIP_GOLD;
        team->BuildUnit(UnitType::RIVOREZURA, true);
        team->BuildUnit(UnitType::RIVOREZURA, true);
    }
    // A lend still held is not settled here: a gold rush cast later uses it up, and otherwise
    // OnDestroy takes it back.
    EnterAmbush();
}

void AmbushLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<AmbushLevel>("AmbushLevel")
        .Base<SunsetLevel>()
        .Field("beginingAudioLoop", &AmbushLevel::beginingAudioLoop, "music of the lesson, looped")
        .Method("SkipTutorial", &AmbushLevel::SkipTutorial)
        .Method("EnterAmbush", &AmbushLevel::EnterAmbush);
}

} // namespace game
