#pragma once
// A scripted player for whole matches played headless: it keeps a few miners, builds
// a mixed army, defends until it outnumbers the enemy and then attacks, and casts the
// powers it owns when the computer's own rule for each says it helps. It drives no
// unit. Its kinds differ in how they spent their points, how big an army they wait
// for, whether they cast powers and whether they keep digging while the enemy waits.
#include <string>
#include <vector>

#include "progress/ShopData.h"

namespace game { class Team; }

namespace scripted {

struct Player {
    const char* name;
    bool focused;  ///< each upgrade to its top in turn (else one level of each in turn)
    int attackAt;  ///< military population that may send the army out
    bool powers;   ///< owns a few powers, and casts them
    bool greedy;   ///< keeps digging while the enemy waits at home (else any bigger enemy army presses)
};

inline constexpr Player PLAYERS[] = {{"spread", false, 14, false, false}, {"focused", true, 14, false, false},
                                     {"bold", false, 10, false, false},   {"with powers", true, 14, true, false},
                                     {"greedy", true, 14, true, true},    {"greedy and patient", true, 30, true, true}};
/// The powers a player with powers owns.
inline constexpr game::ShopData::Item POWERS[] = {game::ShopData::Item::MINER_GOLD_RUSH,
                                                  game::ShopData::Item::RIVOREZURA_RAGE,
                                                  game::ShopData::Item::VEVOZAVA_RAIN};
/// After this much game time the player attacks with whatever it has, as a person
/// would once the mines run low: no match is left standing still.
inline constexpr double ALL_OUT_AFTER = 480.0;

/// Spends the save slot's upgrade points in the armory's order.
void SpendPoints(bool focused);
/// One decision (the matches call it once a second of game time).
void Decide(const Player& player, game::Team& user, const game::Team& enemy, double time);
/// Casts an owned power when the computer's own rule for it says it helps now.
void CastWhatHelps(game::Team& user);

} // namespace scripted
