#pragma once
// The daily chest widget: shows the panel of the daily chest's state (waiting,
// ready to start, unlocking, ready to collect) with its countdown, the unlocking
// bar and the gems a skip costs, and forwards its three buttons to the shared
// state (DailyChestData::Shared). Times come from DailyChestData::Now, which tests
// set. Parts are found by reference or by name below the widget ("Waiting",
// "Ready", "Unlocking", "Collect" ...).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/LootBoxData.h"

namespace engine {
class Image;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class DailyChest : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> timeUntilNextAvailableChest;
    engine::ObjectRef<engine::GameObject> startUnlockingChest;
    engine::ObjectRef<engine::GameObject> unlockingChest;
    engine::ObjectRef<engine::GameObject> collect;
    engine::ObjectRef<engine::Text> gemCostToSkip;
    engine::ObjectRef<engine::Text> timeLeftToWait;
    engine::ObjectRef<engine::Text> timeLeftToUnlock;
    engine::ObjectRef<engine::Image> unlockTimerBar;
    // Bound to the operations below in the template; the code does not touch them.
    engine::ObjectRef<engine::GameObject> startUnlockingButton;
    engine::ObjectRef<engine::GameObject> skipUnlockingButton;
    engine::ObjectRef<engine::GameObject> collectButton;

    void StartUnlocking();
    void SkipUnlocking();
    void Collect();

    /// "n Hours", or "n Minutes" below an hour.
    static std::string FormatTimeSpan(DailyChestData::Span span);

    void OnCreate() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
