/*
 * Runs the welcome as a small timed state machine. Start sets the first look and parks in WAIT;
 * GiveGems leads out of it, and PhysicsStep then swaps the texts and later switches the popup off.
 * State changes go through Enter, because it also restarts the clock that both delays are measured
 * on.
 */
#include "menus/WelcomeToTheShopMessage.h"

#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "progress/ShopData.h"

namespace game {

namespace {
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
} // namespace

void WelcomeToTheShopMessage::Start() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (store && store->GetInt(SEEN_KEY, 0) == 1) Owner().SetActive(false);
    if (engine::Text* text = message.Get()) SetActive(&text->Owner(), true);
    if (engine::Text* text = hereAreSomeGemsMessage.Get()) SetActive(&text->Owner(), false);
    Enter(State::WAIT);
}

void WelcomeToTheShopMessage::Enter(State next) {
    state = next;
    // PhysicsStep adds time in WAIT too, so without this reset a user who read for ten seconds
    // before pressing OK would see the texts swap at once.
    timeInState = 0;
}

void WelcomeToTheShopMessage::PhysicsStep() {
    switch (state) {
    case State::WAIT: break;
    case State::CHANGE_TEXT:
        if (timeInState > CHANGE_TEXT_AFTER) {
            if (engine::Text* text = hereAreSomeGemsMessage.Get()) SetActive(&text->Owner(), true);
            if (engine::Text* text = message.Get()) SetActive(&text->Owner(), false);
            Enter(State::CLOSE);
        }
        break;
    case State::CLOSE:
        // Counted from the text swap, not from OK: the popup goes about 0.5 + 4 = 4.5 seconds
        // after the press.
        if (timeInState > CLOSE_AFTER) {
            Owner().SetActive(false);
            Enter(State::WAIT);
            // Leaves before the addition below, so that WAIT starts at 0.
            return;
        }
        break;
    }
    timeInState += engine::Time::UnscaledDeltaTime();
}

void WelcomeToTheShopMessage::GiveGems() {
    if (state != State::WAIT) return; // one gift per OK
    ShopData::GiveGems(GIFT, gameServicesEvent, true, "Gems");
    // Only the text component goes off here; its object stays active until PhysicsStep swaps the
    // two. For about half a second neither text is seen.
    if (engine::Text* text = message.Get()) text->SetEnabled(false);
    SetActive(okButton.Get(), false);
    SetActive(fade.Get(), false);
    if (engine::Animator* animator = popin.Get()) animator->SetTrigger("Popin");
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        store->SetInt(SEEN_KEY, 1);
        // Flushed at once, so that quitting right after the gift does not bring the welcome back.
        store->Flush();
    }
    Enter(State::CHANGE_TEXT);
}

void WelcomeToTheShopMessage::Register(engine::TypeRegistry& registry) {
    registry.Add<WelcomeToTheShopMessage>("WelcomeToTheShopMessage")
        .Field("message", &WelcomeToTheShopMessage::message, "the welcome")
        .Field("hereAreSomeGemsMessage", &WelcomeToTheShopMessage::hereAreSomeGemsMessage, "the thanks after the gift")
        .Field("okButton", &WelcomeToTheShopMessage::okButton, "gives the gift")
        .Field("fade", &WelcomeToTheShopMessage::fade, "the dimming behind the popup")
        .Field("popin", &WelcomeToTheShopMessage::popin, "plays \"Popin\" with the gift")
        .Field("gameServicesEvent", &WelcomeToTheShopMessage::gameServicesEvent,
               "the game-services event given with the gift")
        .Method("GiveGems", &WelcomeToTheShopMessage::GiveGems);
}

} // namespace game
