#pragma once
// The credits (scene "Credits"): who made the game and with what. Back and the back
// key lead to the game guide; the privacy-policy button opens the address of the
// setting "links.privacyPolicy" in the browser, when it is an https address.
#include <string>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class Credits : public engine::Component {
public:
    inline static const std::string PRIVACY_POLICY_SETTING = "links.privacyPolicy";

    /// Sends the screen event.
    void Start() override;
    /// The back key.
    void FrameStep() override;
    void BackButton();
    void PrivacyPolicyButton();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
