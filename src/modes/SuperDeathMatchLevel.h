#pragma once
// A tournament level that hands both sides timed gifts of gold, each announced in
// the match's message box for 5 s.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/FieldTable.h"
#include "modes/TournamentLevel.h"

namespace engine { class TypeRegistry; }

namespace game {

class SuperDeathMatchLevel : public TournamentLevel {
public:
    struct GoldGift {
        int32_t friendlyAmount = 0;
        int32_t enemyAmount = 0;
        int32_t time = 0;        ///< seconds of spawnGroupTimer after which it is given
        std::string message;     ///< localization key
        bool hasGifted = false;
        static void Describe(engine::FieldTable<GoldGift>& t);
    };

    static constexpr float MESSAGE_SECONDS = 5.0f;

    std::vector<GoldGift> goldGifts;

    /// The level's own frame step, then every gift that fell due (several may in one frame).
    void FrameStep() override;
    void DelayedHideMessage();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
