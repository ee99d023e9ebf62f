/*
 * Pays out timed gold on top of a tournament match. FrameStep runs the inherited step first, then
 * compares each entry of goldGifts with spawnGroupTimer; a due entry credits both teams, shows its
 * message and schedules DelayedHideMessage. The hasGifted flag is what keeps an entry from paying
 * again on the next frame.
 */
#include "modes/SuperDeathMatchLevel.h"

#include "core/Game.h"
#include "core/Team.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void SuperDeathMatchLevel::GoldGift::Describe(engine::FieldTable<GoldGift>& t) {
    t.Field("friendlyAmount", &GoldGift::friendlyAmount, "gold for the user's side")
        .Field("enemyAmount", &GoldGift::enemyAmount, "gold for the opponent's side")
        .Field("time", &GoldGift::time, "seconds of the match after which it is given")
        .Field("message", &GoldGift::message, "localization key shown when it is given")
        .Field("hasGifted", &GoldGift::hasGifted, "given already");
}

void SuperDeathMatchLevel::FrameStep() {
    TournamentLevel::FrameStep();
    Game* game = Game::instance;
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    for (GoldGift& gift : goldGifts) {
        // The comparison is strict: a gift with time 30 is skipped at exactly 30.0 and paid on the
        // first frame that finds the timer above it.
        if (gift.hasGifted || !(static_cast<float>(gift.time) < spawnGroupTimer)) continue;
        game->friendlyTeam->gold += gift.friendlyAmount;
        game->enemyTeam->gold += gift.enemyAmount;
        gift.hasGifted = true;
        ShowTutorialMessage(gift.message);
        // The string is the name under which Register lists the method.
        Invoke("DelayedHideMessage", MESSAGE_SECONDS);
    }
}

void SuperDeathMatchLevel::DelayedHideMessage() { HideTutorialMessage(); }

void SuperDeathMatchLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<SuperDeathMatchLevel>("SuperDeathMatchLevel")
        .Base<TournamentLevel>()
        .Field("goldGifts", &SuperDeathMatchLevel::goldGifts, "timed gold for both sides")
        .Method("DelayedHideMessage", &SuperDeathMatchLevel::DelayedHideMessage);
}

} // namespace game
