#pragma once
// The shop's gem panel: a rewarded video for gems, at most five in any rolling hour,
// and the merchandise card. The times of the last five videos are kept under
// "AdWatch0" (the oldest) to "AdWatch4" (the newest) as whole UTC seconds since 1970.
//
// A slot is used only when a video is actually asked for (a tap with no video ready
// uses none). A stored time later than now (a clock moved back) counts as a video
// just watched: it is brought back to now, so the wait is at most an hour and never
// none. The reward's callback holds the panel by handle: the gems are the viewer's
// either way, the panel is only closed while it still exists.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class GemShop : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> watchAdCard;
    engine::ObjectRef<engine::Text> watchAdText;
    /// The merchandise card.
    engine::ObjectRef<engine::GameObject> amazonStore;
    /// The game-services event given with a video's gems (a setting without effect here).
    std::string gameServicesEvent;

    static constexpr int SLOTS = 5;
    static constexpr int64_t HOUR = 3600;
    /// The clock, whole UTC seconds since 1970 (tests replace it).
    static inline std::function<int64_t()> now;

    void Start() override;
    void OnEnable() override;
    void FrameStep() override;

    /// A rewarded video for gems, when the hour's limit and a ready video allow one.
    void WatchAdToEarnGems();
    void OpenMerchandiseShop();
    /// "59 minutes" from 60 seconds up, "59 seconds" below (the units translated).
    static std::string FormatTime(int64_t seconds);
    /// Seconds since the oldest of the last five videos (very large when none).
    static int64_t SecondsSinceOldestVideo();
    static int64_t Now();

    static void Register(engine::TypeRegistry& registry);
    static void ResetProcessState() { now = nullptr; }

private:
    static void RecordVideo();
    static void BringFutureTimesBack();
};

} // namespace game
