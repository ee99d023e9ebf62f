/*
 * Switches three gem objects on enable so that the one matching TournamentData::difficulty shows.
 */
#include "menus/TournamentGemSelector.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "progress/TournamentData.h"

namespace game {

void TournamentGemSelector::OnEnable() {
    // The array order is the difficulty's numbering: 1 shows hardGem and hides the other two,
    // while 3 or -1 hides all three. Unset gems are skipped.
    const engine::ObjectRef<engine::GameObject>* gems[] = {&normalGem, &hardGem, &insaneGem};
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* gem = gems[i]->Get()) gem->SetActive(i == TournamentData::difficulty);
}

void TournamentGemSelector::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentGemSelector>("TournamentGemSelector")
        .Field("normalGem", &TournamentGemSelector::normalGem, "shown at Normal")
        .Field("hardGem", &TournamentGemSelector::hardGem, "shown at Hard")
        .Field("insaneGem", &TournamentGemSelector::insaneGem, "shown at Insane");
}

} // namespace game
