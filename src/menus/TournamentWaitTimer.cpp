/*
 * Redraws the tournament's countdown at every step from TournamentData::SecondsToWait. It keeps no
 * time of its own: zero seconds shows the ready board, and other values fill the wait board.
 */
#include "menus/TournamentWaitTimer.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progress/TournamentData.h"

namespace game {

namespace {

void Show(const engine::ObjectRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}

void ShowNumber(const engine::ObjectRef<engine::Text>& text, int64_t value) {
    if (engine::Text* target = text.Get()) {
        std::string shown = std::to_string(value);
        // Runs every frame while the numbers seldom change, so equal text is not set again.
        if (target->text != shown) target->SetText(std::move(shown));
    }
}

} // namespace

void TournamentWaitTimer::FrameStep() {
    const int64_t seconds = TournamentData::SecondsToWait();
    Show(readyToStartBoard, seconds == 0);
    Show(waitBoard, seconds != 0);
    // The wait's texts and bar keep their last values once its board is hidden.
    if (seconds == 0) return;
    // 7500 seconds give 7500 / 3600 = 2 hours and 125 % 60 = 5 minutes. Leftover seconds are
    // dropped, so 59 shows as 0 and 0.
    ShowNumber(hoursText, seconds / 3600);
    ShowNumber(minutesText, (seconds / 60) % 60);
    // Both numbers become floats before dividing; integer division would give 0 for a partly
    // elapsed wait. Half the wait left scales the bar to 0.5.
    if (engine::GameObject* bar = barTransform.Get())
        bar->GetTransform().SetLocalScale(
            {static_cast<float>(seconds) / static_cast<float>(TournamentData::SECONDS_TO_WAIT), 1, 1});
    ShowNumber(gemsToSkipText, TournamentData::GemCostToSkip());
}

void TournamentWaitTimer::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentWaitTimer>("TournamentWaitTimer")
        .Field("hoursText", &TournamentWaitTimer::hoursText, "whole hours left")
        .Field("minutesText", &TournamentWaitTimer::minutesText, "minutes past the hours")
        .Field("gemsToSkipText", &TournamentWaitTimer::gemsToSkipText, "the gems that end the wait")
        .Field("waitBoard", &TournamentWaitTimer::waitBoard, "shown while the wait runs")
        .Field("readyToStartBoard", &TournamentWaitTimer::readyToStartBoard, "shown once it is over")
        .Field("barTransform", &TournamentWaitTimer::barTransform, "scaled across by the share of the wait left");
}

} // namespace game
