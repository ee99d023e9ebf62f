#pragma once
// The shop's one-time welcome: a popup whose OK gives 40 gems, then thanks the
// player and closes itself. After the gift ("hasSeenShopWelcome" = 1) it never shows
// again. It runs on physics steps, so over a stopped match it waits where it is.
#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Animator; class GameObject; class Text; class TypeRegistry; }

namespace game {

class WelcomeToTheShopMessage : public engine::Component {
public:
    enum class State {
        WAIT,        ///< until OK is pressed, and after closing
        CHANGE_TEXT, ///< the gift given; the thanks follow in a moment
        CLOSE,       ///< the thanks shown; the popup hides after a while
    };

    engine::ObjectRef<engine::Text> message;
    engine::ObjectRef<engine::Text> hereAreSomeGemsMessage;
    engine::ObjectRef<engine::GameObject> okButton;
    engine::ObjectRef<engine::GameObject> fade;
    engine::ObjectRef<engine::Animator> popin;
    /// The game-services event given with the gift (a setting without effect here).
    std::string gameServicesEvent;
    float timeInState = 0;
    State state = State::WAIT;

    static constexpr int32_t GIFT = 40;
    static constexpr float CHANGE_TEXT_AFTER = 0.5f;
    static constexpr float CLOSE_AFTER = 4.0f;
    inline static const std::string SEEN_KEY = "hasSeenShopWelcome";

    void Start() override;
    void PhysicsStep() override;
    /// The OK button: the gift.
    void GiveGems();
    static void Register(engine::TypeRegistry& registry);

private:
    void Enter(State next);
};

} // namespace game
