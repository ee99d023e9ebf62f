/*
 * Refills the survivor cards each time the display is enabled, by walking its children and pairing
 * each card with the next entry of unitsToShow. Nothing updates the counts in between, so a caller
 * that changes the team must switch the display off and on again.
 */
#include "modes/EndlessDeadSurvivorsDisplay.h"

#include <string>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "modes/EndlessDeadSurvivingUnit.h"

namespace game {

void EndlessDeadSurvivorsDisplay::UnitShowData::Describe(engine::FieldTable<UnitShowData>& t) {
    t.Field("type", &UnitShowData::type)
        .Field("smuggledInTypes", &UnitShowData::smuggledInTypes)
        .Field("sprite", &UnitShowData::sprite);
}

void EndlessDeadSurvivorsDisplay::OnEnable() {
    if (!Game::instance || !Game::instance->friendlyTeam) return;
    const Team& team = *Game::instance->friendlyTeam;
    size_t i = 0;
    for (engine::GameObject* child : Owner().GetTransform().Children()) {
        EndlessDeadSurvivingUnit* card = child->GetComponent<EndlessDeadSurvivingUnit>();
        if (!card) continue;
        // Children without a card component use up no entry; cards beyond the last entry are
        // hidden.
        if (i >= unitsToShow.size()) {
            child->SetActive(false);
            continue;
        }
        const UnitShowData& show = unitsToShow[i++];
        int32_t count = team.NumberOfUnitsOfType(show.type);
        // Three units of the main kind and two of a smuggled kind show as "x5".
        for (UnitType kind : show.smuggledInTypes) count += team.NumberOfUnitsOfType(kind);
        if (card->image) card->image->sprite = show.sprite;
        if (card->text) card->text->SetText("x" + std::to_string(count));
        // Set both ways, so a card hidden by an earlier count comes back.
        child->SetActive(count != 0);
    }
}

void EndlessDeadSurvivorsDisplay::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadSurvivorsDisplay>("EndlessDeadSurvivorsDisplay")
        .Field("unitsToShow", &EndlessDeadSurvivorsDisplay::unitsToShow, "one entry per card, in the cards' order");
}

} // namespace game
