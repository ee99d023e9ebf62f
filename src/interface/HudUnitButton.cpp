/*
 * Mirrors the user's build queue on one build button. FrameStep polls the number of queued orders
 * of its kind, rewrites the text only when that number changes and takes the timer's fill from
 * BuildFill. CancelButton alters the queue alone; the counters catch up at the next FrameStep.
 */
#include "interface/HudUnitButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Null while no Game exists; the callers then leave queue and counters alone.
Team* UserTeam() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }

void Show(engine::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

} // namespace

// With 3 seconds left of a 12 second build the fill is 0.25, so the image empties as the order
// nears completion.
float HudUnitButton::BuildFill(const Team& team, UnitType kind) {
    if (team.buildQueue.empty() || team.buildQueue.front().type != kind) return 1.0f;
    const Team::UnitBuildQueue& head = team.buildQueue.front();
    // Written as a negated comparison so that a NaN build time is caught too, not just zero and
    // negative ones.
    if (!(head.buildTime > 0.0f)) return 0.0f;
    const float share = head.timeRemaining / head.buildTime;
    // The finite check has to come first, because std::clamp would hand a NaN straight back.
    return std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
}

void HudUnitButton::FrameStep() {
    if (!hasLoadedUnitTypeBuildTime) {
        if (!Unit::GetUnitData(unitType)) {
            if (queueCount) Show(&queueCount->Owner(), false);
            if (buildTimer) Show(&buildTimer->Owner(), false);
            SetEnabled(false);
            return;
        }
        hasLoadedUnitTypeBuildTime = true;
    }
    const Team* team = UserTeam();
    if (!team) return;
    const auto found = team->numberOfUnitsInBuildQueues.find(unitType);
    const int32_t count = found == team->numberOfUnitsInBuildQueues.end() ? 0 : found->second;
    engine::GameObject* countObject = queueCount ? &queueCount->Owner() : nullptr;
    // The count's visibility stands for the whole group: timer and cancel button are switched only
    // when it changes.
    const bool countShown = countObject && countObject->ActiveSelf();
    if (count > 0) {
        // numToShow is not reset when the queue empties, and need not be: going from 2 to 0 and
        // back to 2 finds the text still reading "2".
        if (count != numToShow) {
            numToShow = count;
            if (queueCount) queueCount->SetText(std::to_string(count));
        }
        // Set before the timer is shown, so it never appears for a moment with the fill of an
        // earlier order.
        if (buildTimer) buildTimer->fillAmount = BuildFill(*team, unitType);
        if (!countShown) {
            Show(countObject, true);
            if (buildTimer) Show(&buildTimer->Owner(), true);
            if (cancelButton) Show(&cancelButton->Owner(), true);
        }
    } else if (countShown) {
        Show(countObject, false);
        if (buildTimer) Show(&buildTimer->Owner(), false);
        if (cancelButton) Show(&cancelButton->Owner(), false);
    }
}

// The sound plays whether or not there was a team to take an order back from.
void HudUnitButton::CancelButton() {
    if (Team* team = UserTeam()) team->DeQueueUnit(unitType);
    SoundManager::PlayRandomSound("UnitBuild-Cancel", SoundManager::CameraPosition(), 1.0f, false, 1,
                                  SoundManager::MIXER_GROUP::UI);
}

void HudUnitButton::Register(engine::TypeRegistry& registry) {
    registry.Add<HudUnitButton>("HudUnitButton")
        .Field("buildTimer", &HudUnitButton::buildTimer, "image whose fill shows the head order's remaining time")
        .Field("queueCount", &HudUnitButton::queueCount, "the number of queued orders of the kind")
        .Field("cancelButton", &HudUnitButton::cancelButton, "takes back the newest order of the kind")
        .Field("unitType", &HudUnitButton::unitType, "the kind the button builds")
        .Field("cost", &HudUnitButton::cost, "the kind's cost for the user")
        .Field("icon", &HudUnitButton::icon, "the kind's picture")
        .Method("CancelButton", &HudUnitButton::CancelButton);
}

} // namespace game
