/*
 * Gives the popup its two ways out: one loads the tournament scene, the other only deactivates the
 * popup's object, so it can be shown again later. Both are registered by name.
 */
#include "menus/AreYouSureForTournament.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/MenuFlow.h"

namespace game {

void AreYouSureForTournament::ContinueToTournament() { menuflow::LoadScene(*this, menuflow::TOURNAMENT_SCENE, false); }

void AreYouSureForTournament::Close() { Owner().SetActive(false); }

void AreYouSureForTournament::Register(engine::TypeRegistry& registry) {
    registry.Add<AreYouSureForTournament>("AreYouSureForTournament")
        .Method("ContinueToTournament", &AreYouSureForTournament::ContinueToTournament)
        .Method("Close", &AreYouSureForTournament::Close);
}

} // namespace game
