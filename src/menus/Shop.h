#pragma once
// The shop screen ("Shop"), as far as the match meets it: Shop::instance while one is
// open; its back action in a match refreshes the spell bar, resumes the match and
// removes itself.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class Shop : public engine::Component {
public:
    static inline Shop* instance = nullptr;
    // What the next shop opens on; set by the screen that loads it, cleared when it starts.
    static inline bool shouldOpenGemShop = false;
    static inline bool shouldOpenSkinShop = false;
    static inline bool shouldOpenChestsShop = false;
    /// Set by the armory on the campaign's way to the map: the back action then leads
    /// to "Map" and the ready button shows. Lives until the back action or the shop's end.
    static inline bool isBackButtonRedirectingToMap = false;
    /// The gem counter's value, which flying gems raise as they land.
    float gems = 0;
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
    /// The back action.
    void Back();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
