/*
 * Copies the tournament's state into the board's texts each time the board is enabled.
 */
#include "interface/ResumeBoard.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"

namespace game {

void ResumeBoard::OnEnable() {
    // Each text is optional: an unset one is skipped and the other is still written.
    if (engine::Text* text = round.Get()) text->SetText(TournamentData::GetTournamentRound());
    // The tournament's difficulty goes through the campaign's conversion, so both use the same
    // words.
    if (engine::Text* text = difficulty.Get()) text->SetText(CampaignData::DifficultyToString(TournamentData::difficulty));
}

void ResumeBoard::Register(engine::TypeRegistry& registry) {
    registry.Add<ResumeBoard>("ResumeBoard")
        .Field("round", &ResumeBoard::round, "text showing the round played next")
        .Field("difficulty", &ResumeBoard::difficulty, "text showing the tournament's difficulty");
}

} // namespace game
