#pragma once
// The shop screen: the scene "Shop" reached from the menus, or the same screen made
// over a running match (Game::OpenShop). Shop::instance is set from its creation
// until it is destroyed; the match refuses its own back key meanwhile.
//
// This is the shell: the gem counter, the back and ready buttons and the flags that
// the opening screens set. The back action leads to the map while the armory sends
// the player through the shop on the way there, closes the overlay over a match,
// and otherwise returns to the scene the shop was loaded from ("MainMenu" without one).
// Limits: the tabs, cards and chests are not part of the shell yet; the opening flags
// are cleared at start without choosing a tab.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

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

    /// The gem counter.
    engine::ObjectRef<engine::Text> gemsText;
    /// Shown exactly while the back action leads to the map.
    engine::ObjectRef<engine::GameObject> readyButton;
    /// The gem panel and the three tabs.
    engine::ObjectRef<engine::GameObject> gemShop;
    engine::ObjectRef<engine::GameObject> itemMenu;
    engine::ObjectRef<engine::GameObject> skinMenu;
    engine::ObjectRef<engine::GameObject> chestsMenu;
    /// A chest-opening screen placed inside the shop, hidden when the shop is created.
    engine::ObjectRef<engine::GameObject> openLootBoxScreen;
    /// The gem counter's value, which flying gems raise as they land, and its easing speed.
    float gems = 0;
    float gemVelocity = 0;

    /// Seconds the counter takes to catch up with the displayed gems, and its top speed.
    static constexpr float COUNTER_SMOOTH_TIME = 0.5f;
    static constexpr float COUNTER_MAX_SPEED = 400.0f;

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// The back action (Escape does the same).
    void BackButton();
    /// The same as BackButton; the match's shop button bindings use this name.
    void Back() { BackButton(); }
    /// On to the campaign map.
    void ReadyButton();

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState();

private:
    void ShowGems();
};

} // namespace game
