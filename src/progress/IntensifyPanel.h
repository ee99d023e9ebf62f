#pragma once
// The gem shop's merchandise claim form: while a claim is pending it asks for the
// e-mail address the item goes to and posts the claim; a confirmed claim shows the
// thank-you panel. Without the service's host and token (settings) it says so, and
// its button stays off: nothing is sent.
//
// The address is typed into `emailText` (keyboard text, Backspace, Return sends).
// The send button is off while a claim is being posted, so one request runs at a
// time; a reply that does not confirm leaves the claim pending and says so.
// Limits: the typed address is kept only once sent (IntensifySetEmail).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Button; class GameObject; class Routine; class Text; class TypeRegistry; }

namespace game {

class IntensifyPanel : public engine::Component {
public:
    /// What the status line says.
    enum class Status {
        READY,          ///< waiting for an address
        NOT_CONFIGURED, ///< the service's host or token is not set: nothing can be sent
        BAD_EMAIL,      ///< the typed text is not an address that may be sent
        SENDING,        ///< the claim is being posted
        NOT_CONFIRMED,  ///< the last post ended without a confirmation; the claim is pending
    };

    engine::ObjectRef<engine::Text> emailText;
    engine::ObjectRef<engine::GameObject> collectEmail;
    engine::ObjectRef<engine::GameObject> thankyou;
    /// The gem shop's object (not read here).
    engine::ObjectRef<engine::GameObject> gemShop;
    /// The send button, off while posting or when nothing is configured.
    engine::ObjectRef<engine::Button> redeemButton;
    engine::ObjectRef<engine::Text> statusText;
    /// Shown while no address is typed.
    engine::ObjectRef<engine::GameObject> placeholder;

    static constexpr size_t MAX_TYPED_BYTES = 254;

    /// Loads the gem store; hides the panel unless an unredeemed claim is pending.
    void Start() override;
    /// The address form, not the thank-you panel.
    void OnEnable() override;
    /// Takes typed text and keeps the button and the status line current.
    void FrameStep() override;

    /// The confirm button: stores a valid typed address and posts the claim.
    void Redeem();
    /// Hides the panel (the claim stays pending for the next visit).
    void Close();

    Status CurrentStatus() const { return status; }
    /// The localization key of a status line.
    static const char* StatusKey(Status status);

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Routine Post();
    void Type(const std::string& typed, bool erase);
    void Show(Status next);
    void RefreshButton();

    Status status = Status::READY;
    bool posting = false;
};

} // namespace game
