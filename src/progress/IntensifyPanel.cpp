/*
 * Runs the form that takes an email address for a pending shop claim and sends it. Typed input
 * goes through Type into the text part; Redeem checks and stores the address, then starts Post,
 * which waits for the request and shows either the thank-you panel or a status line. The claim
 * itself lives in ShopData, and the panel closes itself at Start when none is pending.
 */
#include "progress/IntensifyPanel.h"

#include "engine/input/Input.h"
#include "engine/loop/Routine.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/ShopData.h"

namespace game {

namespace {

// An absent item counts as nothing pending, so a true result also means the item may be
// dereferenced.
bool HasPendingClaim() {
    return ShopData::intensifyItemToRedeem && !ShopData::intensifyItemToRedeem->hasBeenRedeemed;
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

/// The text without its last UTF-8 character.
void EraseLastCharacter(std::string& text) {
    // For "é" (bytes C3 A9) the loop drops A9, a continuation byte, then C3, and stops; empty text
    // stays empty.
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) return; // not a continuation byte: the character's start
    }
}

} // namespace

const char* IntensifyPanel::StatusKey(Status value) {
    switch (value) {
    case Status::READY: return "MERCH_PROMPT";
    case Status::NOT_CONFIGURED: return "MERCH_NOT_CONFIGURED";
    case Status::BAD_EMAIL: return "MERCH_BAD_EMAIL";
    case Status::SENDING: return "MERCH_SENDING";
    case Status::NOT_CONFIRMED: return "MERCH_NOT_CONFIRMED";
    }
    return "MERCH_PROMPT";
}

// The claim is loaded before it is tested, and the early return keeps the item's email from being
// read when there is no item. A stored address fills the field only while it is empty.
void IntensifyPanel::Start() {
    ShopData::Load();
    if (!HasPendingClaim()) {
        Owner().SetActive(false);
        return;
    }
    engine::Text* field = emailText.Get();
    if (field && field->text.empty()) field->SetText(ShopData::intensifyItemToRedeem->email);
    Show(ShopData::IsIntensifyConfigured() ? Status::READY : Status::NOT_CONFIGURED);
}

void IntensifyPanel::OnEnable() {
    SetActive(collectEmail.Get(), true);
    SetActive(thankyou.Get(), false);
    posting = false; // a routine of an earlier showing ended with the panel
    Show(ShopData::IsIntensifyConfigured() ? Status::READY : Status::NOT_CONFIGURED);
}

void IntensifyPanel::FrameStep() {
    // A panel with no form object bound still takes typing.
    const bool formShown = !collectEmail.Get() || collectEmail.Get()->ActiveInHierarchy();
    if (formShown && !posting) {
        // Typing is applied before Return is tested, so characters from the same frame are part of
        // the address sent.
        Type(engine::Input::InputString(), engine::Input::GetKeyDown(engine::KeyCode::BACKSPACE));
        if (engine::Input::GetKeyDown(engine::KeyCode::RETURN)) Redeem();
    }
    RefreshButton();
}

// Erasing comes first: "ab" with a backspace and "c" in one frame gives "ac".
void IntensifyPanel::Type(const std::string& typed, bool erase) {
    engine::Text* field = emailText.Get();
    if (!field || (typed.empty() && !erase)) return;
    std::string text = field->text;
    if (erase) EraseLastCharacter(text);
    for (const char c : typed) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        if (text.size() >= MAX_TYPED_BYTES) break;
        text += c;
    }
    // A cut inside a character would leave a broken sequence at the end.
    if (text.size() >= MAX_TYPED_BYTES && (static_cast<unsigned char>(text.back()) & 0x80)) EraseLastCharacter(text);
    field->SetText(text);
    if (status == Status::BAD_EMAIL) Show(Status::READY);
}

void IntensifyPanel::Redeem() {
    engine::Text* field = emailText.Get();
    if (!field || field->text.empty()) return;
    // OnEnable clears the panel's own flag, so the shop's flag is needed too to block a second
    // send while an earlier request still runs.
    if (posting || ShopData::IsIntensifyPosting()) return;
    if (!ShopData::IsIntensifyConfigured()) {
        Show(Status::NOT_CONFIGURED);
        return;
    }
    if (!ShopData::IsValidIntensifyEmail(field->text)) {
        Show(Status::BAD_EMAIL);
        return;
    }
    // Stored first, because the request takes no address argument.
    ShopData::IntensifySetEmail(field->text);
    StartRoutine(Post());
}

engine::Routine IntensifyPanel::Post() {
    // Set before Show, which refreshes the button from this flag.
    posting = true;
    Show(Status::SENDING);
    RefreshButton();
    co_await ShopData::ItensifyRequest();
    posting = false;
    // The outcome is read from the claim, not from the request: still pending means not confirmed,
    // and the form stays open for another try.
    if (HasPendingClaim()) {
        Show(Status::NOT_CONFIRMED);
    } else {
        SetActive(collectEmail.Get(), false);
        SetActive(thankyou.Get(), true);
    }
    RefreshButton();
}

void IntensifyPanel::Close() { Owner().SetActive(false); }

void IntensifyPanel::Show(Status next) {
    status = next;
    if (engine::Text* line = statusText.Get()) line->SetKey(StatusKey(next));
    RefreshButton();
}

// Called each frame as well as on status changes, since the shop's flags can change outside this
// panel.
void IntensifyPanel::RefreshButton() {
    if (engine::Button* button = redeemButton.Get())
        button->interactable = !posting && !ShopData::IsIntensifyPosting() && ShopData::IsIntensifyConfigured();
    if (engine::GameObject* hint = placeholder.Get()) {
        const bool empty = !emailText.Get() || emailText.Get()->text.empty();
        if (hint->ActiveSelf() != empty) hint->SetActive(empty);
    }
}

void IntensifyPanel::Register(engine::TypeRegistry& registry) {
    registry.Add<IntensifyPanel>("IntensifyPanel")
        .Field("emailText", &IntensifyPanel::emailText, "the text the address is typed into")
        .Field("collectEmail", &IntensifyPanel::collectEmail, "the address form")
        .Field("thankyou", &IntensifyPanel::thankyou, "the thank-you panel, shown once the claim is confirmed")
        .Field("gemShop", &IntensifyPanel::gemShop, "the gem shop's object")
        .Field("redeemButton", &IntensifyPanel::redeemButton, "the send button")
        .Field("statusText", &IntensifyPanel::statusText, "the status line")
        .Field("placeholder", &IntensifyPanel::placeholder, "shown while no address is typed")
        .Method("Redeem", &IntensifyPanel::Redeem)
        .Method("Close", &IntensifyPanel::Close);
}

} // namespace game
