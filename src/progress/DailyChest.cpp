/*
 * Draws the shared daily chest state and passes the widget's button presses on to it. OnCreate
 * binds the parts; after that each FrameStep advances the shared data, shows the panel for the
 * resulting state and refreshes the texts of the two timed panels. The widget keeps no chest state
 * of its own, so a press changes only the shared data and the panels follow at the next FrameStep.
 */
#include "progress/DailyChest.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/WidgetParts.h"

namespace game {

namespace {
using State = DailyChestData::DAILY_CHEST_STATE;
} // namespace

std::string DailyChest::FormatTimeSpan(DailyChestData::Span span) { return DailyChestData::FormatTimeSpan(span); }

void DailyChest::StartUnlocking() { DailyChestData::Shared().StartUnlocking(); }

void DailyChest::SkipUnlocking() { DailyChestData::Shared().SkipUnlocking(); }

void DailyChest::Collect() { DailyChestData::Shared().Collect(); }

// Paths are relative to the widget: "Unlocking/Skip/Cost" is the Cost object under Skip under
// Unlocking. Renaming an object in the template breaks its lookup by name here.
void DailyChest::OnCreate() {
    const engine::GameObject& self = Owner();
    BindPart(timeUntilNextAvailableChest, self, "Waiting");
    BindPart(startUnlockingChest, self, "Ready");
    BindPart(unlockingChest, self, "Unlocking");
    BindPart(collect, self, "Collect");
    BindPart(timeLeftToWait, self, "Waiting/Time");
    BindPart(timeLeftToUnlock, self, "Unlocking/Time");
    BindPart(gemCostToSkip, self, "Unlocking/Skip/Cost");
    BindPart(unlockTimerBar, self, "Unlocking/Bar/Fill");
    BindPart(startUnlockingButton, self, "Ready/Start");
    BindPart(skipUnlockingButton, self, "Unlocking/Skip");
    BindPart(collectButton, self, "Collect/Collect");
}

void DailyChest::FrameStep() {
    DailyChestData& data = DailyChestData::Shared();
    // Must run before the state is read, or a change that is due now would show one frame late.
    data.UpdateState();
    const State state = data.currentState;
    // All four panels are set on each frame against the same state, so showing one also hides the
    // one shown before.
    ShowPart(timeUntilNextAvailableChest, state == State::WAITING);
    ShowPart(startUnlockingChest, state == State::READY);
    ShowPart(unlockingChest, state == State::UNLOCKING);
    ShowPart(collect, state == State::COLLECT);
    if (state == State::UNLOCKING) {
        ShowText(gemCostToSkip.Get(), std::to_string(data.GetGemCostToSkip()));
        ShowText(timeLeftToUnlock.Get(), data.UnlockText());
        // A widget without a bar still gets its two texts.
        if (engine::Image* bar = unlockTimerBar.Get()) bar->fillAmount = data.UnlockFill();
    } else if (state == State::WAITING) {
        ShowText(timeLeftToWait.Get(), data.WaitText());
    }
}

// The template binds buttons to the operations by these strings, so a string changed here must
// change there too.
void DailyChest::Register(engine::TypeRegistry& registry) {
    registry.Add<DailyChest>("DailyChest")
        .Field("timeUntilNextAvailableChest", &DailyChest::timeUntilNextAvailableChest, "the WAITING panel")
        .Field("startUnlockingChest", &DailyChest::startUnlockingChest, "the READY panel")
        .Field("unlockingChest", &DailyChest::unlockingChest, "the UNLOCKING panel")
        .Field("collect", &DailyChest::collect, "the COLLECT panel")
        .Field("gemCostToSkip", &DailyChest::gemCostToSkip, "gems a skip costs")
        .Field("timeLeftToWait", &DailyChest::timeLeftToWait, "time to the next chest")
        .Field("timeLeftToUnlock", &DailyChest::timeLeftToUnlock, "unlocking time left")
        .Field("unlockTimerBar", &DailyChest::unlockTimerBar, "filled by the unlocking time left")
        .Field("startUnlockingButton", &DailyChest::startUnlockingButton, "calls StartUnlocking")
        .Field("skipUnlockingButton", &DailyChest::skipUnlockingButton, "calls SkipUnlocking")
        .Field("collectButton", &DailyChest::collectButton, "calls Collect")
        .Method("StartUnlocking", &DailyChest::StartUnlocking)
        .Method("SkipUnlocking", &DailyChest::SkipUnlocking)
        .Method("Collect", &DailyChest::Collect);
}

} // namespace game
