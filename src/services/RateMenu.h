#pragma once
// The rate-the-game prompt of the main menu (this component sits on the prompt's
// panel). Init counts the openings of the app on the first main-menu visit of a
// process and shows the prompt once, to a user who has opened the app often and
// come far in a campaign. While the prompt shows, the back key hides it.
// The rate button opens the game's store page through the link service and hides
// the prompt.
#include <string>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class RateMenu : public engine::Component {
public:
    inline static const std::string TIMES_OPENED_KEY = "NumberTimesOpenedApp";
    inline static const std::string HAS_ASKED_KEY = "hasAskedToRate";
    inline static const std::string STORE_PAGE_PREFIX = "market://details?id=";
    /// The setting holding the game's package identifier in the stores.
    inline static const std::string PACKAGE_SETTING = "services.store.packageId";
    /// Openings already counted before the one that may show the prompt.
    static constexpr int32_t TIMES_OPENED_TO_ASK = 4;
    /// The best campaign level any slot must have reached.
    static constexpr int32_t PROGRESS_TO_ASK = 5;

    /// True until the first main-menu visit of the process has counted.
    static inline bool isFirstTimeThroughMenu = true;

    /// Called by the main menu at start, after it hid the prompt.
    void Init();
    /// The prompt's rate button.
    void Rate();
    /// The store page the rate button opens.
    static std::string StorePage();
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);
    static void ResetProcessState();
};

} // namespace game
