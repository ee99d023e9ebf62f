#pragma once
// The cross-promotion popup of the maker's other game. The popup (`pindrelAd`) is
// kept hidden on every frame; its two buttons, wherever a scene shows them, report
// their click to analytics and open the promotion link (a setting, empty by
// default, when the link service refuses it and logs why).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class PopupAd : public engine::Component {
public:
    inline static const std::string LINK_SETTING = "links.crossPromotion";
    inline static const std::string POPUP_EVENT = "Ad Pindrel Popup";
    inline static const std::string FULL_SCREEN_EVENT = "Ad Pindrel Fullscreen";

    engine::ObjectRef<engine::GameObject> pindrelAd;

    void FrameStep() override;
    void PindrelAdButton();
    void PindrelAdButtonFullScreen();
    /// The promotion link from the settings.
    static std::string Link();

    static void Register(engine::TypeRegistry& registry);

private:
    static void Follow(const std::string& event);
};

} // namespace game
