#pragma once
// The shop screen: the scene "Shop" reached from the menus, or the same screen made
// over a running match (Game::OpenShop). Shop::instance is set from its creation
// until it is destroyed; the match refuses its own back key meanwhile.
//
// This is the shell: the gem counter, the back and ready buttons and the flags that
// the opening screens set. The back action leads to the map while the armory sends
// the player through the shop on the way there, closes the overlay over a match,
// and otherwise returns to the scene the shop was loaded from ("MainMenu" without one).
// It opens on the tab the opening screen asked for (or the gem panel over the item
// tab), keeps its two sets of tab buttons in step, and eases its counter toward the
// displayed gems. Limits: the development keys (B gems, G chests) work only with --dev.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Button; class GameObject; class Text; class TypeRegistry; }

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
    /// Two sets of the same four buttons (items, skins, chests, gems), kept in the same
    /// state: a tab's button can be pressed while the gem panel covers it or while its
    /// tab is not the one shown; the gem button while the gem panel is closed.
    engine::ObjectRef<engine::Button> shopButton, skinButton, chestsButton, gemButton;
    engine::ObjectRef<engine::Button> shopButtonLocalized, skinButtonLocalized, chestButtonLocalized,
        gemButtonLocalized;
    /// A chest-opening screen placed inside the shop, hidden when the shop is created.
    engine::ObjectRef<engine::GameObject> openLootBoxScreen;
    /// The gem counter's value, which flying gems raise as they land, and its easing speed.
    float gems = 0;
    float gemVelocity = 0;

    /// Seconds the counter takes to catch up with the displayed gems, and its top speed.
    static constexpr float COUNTER_SMOOTH_TIME = 0.5f;
    static constexpr float COUNTER_MAX_SPEED = 400.0f;
    /// What the development keys give.
    static constexpr int32_t DEVELOPMENT_GEMS = 10000;
    static constexpr int32_t DEVELOPMENT_CHESTS = 10;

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
    /// Show exactly the named tab; the gem panel stays as it is.
    void OpenItems();
    void OpenSkins();
    void OpenChests();
    /// The gem panel over the tabs, and closed again.
    void OpenGemShop();
    void CloseGemShop();

    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState();

private:
    void ShowGems();
    void OpenTab(engine::GameObject* tab);
    void UpdateTabButtons();
    void DevelopmentKeys();
};

} // namespace game
