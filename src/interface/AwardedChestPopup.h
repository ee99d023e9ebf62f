#pragma once
// The chest-awarded popup (template "Awardedchest"): tells the user a chest was
// earned (the stars filled one, or the daily chest was collected) and offers a
// button to the chest screen. One at a time in the current scene; a chest awarded
// while one shows, or while its template is still being loaded, is queued and gets
// its own popup after. Each popup lives for one play of its animator's one-shot
// state (real time); one whose animator or state is missing lives
// FIXED_DISPLAY_SECONDS instead, so the queue never stalls.
//
// The template loads on the frame after the award (the main-thread queue).
// `chestsInQueue` is process-wide: a popup that goes with its scene before its end
// leaves the count to the next popup that plays to its end.
#include <cstdint>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class AwardedChestPopup : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Awardedchest";
    /// Real seconds a popup shows when it has no one-shot state to wait for.
    static constexpr double FIXED_DISPLAY_SECONDS = 3.5;

    /// Chest popups still to show after the one on screen (or being loaded).
    static inline int32_t chestsInQueue = 0;

    /// Shows the popup, or queues it when one is shown or loading; `wasQueued` is
    /// true only for the popup's own call for the next queued chest.
    static void AwardedChest(bool wasQueued);
    /// A popup is shown in the scene or its template is being loaded.
    static bool IsShowingOrLoading();
    /// The popup's button: the chest screen (it opens no chest).
    void OpenChests();

    void OnCreate() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// Back to the process-start state (tests).
    static void ResetProcessState();
    static void Register(engine::TypeRegistry& registry);

private:
    void Finish();
    static void LoadPopup();
    double shownAt = 0;
    bool finished = false;
    bool warnedNoState = false;
};

} // namespace game
