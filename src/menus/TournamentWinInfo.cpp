/*
 * Copies three tournament values into text fields each time the component is enabled. Nothing is
 * refreshed in between, so a value that changes while the panel is up shows only after the next
 * enable.
 */
#include "menus/TournamentWinInfo.h"

#include <string>

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"

namespace game {

void TournamentWinInfo::OnEnable() {
    // Each text is optional: a reference that resolves to null is passed over.
    if (engine::Text* text = difficulty.Get()) text->SetText(CampaignData::DifficultyToString(TournamentData::difficulty));
    if (engine::Text* text = avatar.Get()) text->SetText(TournamentData::avatar);
    if (engine::Text* text = crownsTotal.Get()) text->SetText(std::to_string(TournamentData::TotalCrowns()));
}

void TournamentWinInfo::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentWinInfo>("TournamentWinInfo")
        .Field("difficulty", &TournamentWinInfo::difficulty, "the difficulty's name")
        .Field("avatar", &TournamentWinInfo::avatar, "the avatar, as stored")
        .Field("crownsTotal", &TournamentWinInfo::crownsTotal, "every crown won");
}

} // namespace game
