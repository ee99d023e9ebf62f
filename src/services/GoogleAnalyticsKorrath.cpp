/*
 * Turns each scene load into one debug log line, labelled with the scene's name or, for the "Game"
 * scene, with the mode being played.
 */
#include "services/GoogleAnalyticsKorrath.h"

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "progress/CampaignData.h"

namespace game {

std::string GoogleAnalyticsKorrath::SceneLabel(const engine::Scene& scene) {
    if (scene.Name() != "Game") return scene.Name();
    // The modes are asked in this order, so endless deads wins if both flags are set; with neither
    // set the label is "Game Campaign".
    if (CampaignData::IsInEndlessDeadsMode()) return "Game Endless Deads";
    if (CampaignData::IsInTournamentMode()) return "Game Tournament";
    return "Game Campaign";
}

void GoogleAnalyticsKorrath::OnSingletonCreate() {
    // Owned by this object, so the listener ends with it.
    engine::Engine::Require().Scenes().sceneLoaded.AddListener(
        this, [](engine::Scene& scene) { engine::Log::Debug("Level loaded: ", SceneLabel(scene)); });
}

void GoogleAnalyticsKorrath::Register(engine::TypeRegistry& registry) {
    registry.Add<GoogleAnalyticsKorrath>("GoogleAnalyticsKorrath");
}

} // namespace game
