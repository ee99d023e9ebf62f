/*
 * Builds the level buttons of a finished campaign by copying one template button onto each map
 * point. The order of the points' children gives the numbering: child 0 is the start point and
 * child 3 is level 3. A click passes that index to SelectLevel, which stores the clamped level and
 * saves it.
 */
#include "menus/CampaignFinishedMap.h"

#include <string>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/SceneObjectCopy.h"
#include "progress/CampaignData.h"

namespace game {

void CampaignFinishedMap::Start() {
    // Until the campaign is finished the whole object switches itself off and no buttons are made.
    if (!CampaignData::isCampaignFinished) {
        Owner().SetActive(false);
        return;
    }
    engine::GameObject* pattern = buttonPrefab.Get();
    engine::GameObject* points = mapPoints.Get();
    if (!pattern || !points) {
        engine::Log::Warning("CampaignFinishedMap (", Owner().Path(), "): no button template or map points");
        return;
    }
    for (int i = 0; i < points->GetTransform().ChildCount(); ++i) {
        // The copy goes under the template's own parent, beside it; the position set below is then
        // taken from the map point.
        engine::GameObject* copy = CopySceneObject(*pattern, pattern->Parent());
        if (!copy) {
            engine::Log::Warning("CampaignFinishedMap: the button \"", pattern->Path(), "\" is not in the scene's file");
            break;
        }
        copy->SetName(pattern->Name() + std::to_string(i));
        copy->GetTransform().SetLocalScale({1, 1, 1});
        copy->GetTransform().SetPosition(points->GetTransform().Child(i)->GetTransform().Position());
        // On the start point the label's parent is hidden, unless that parent is the button
        // itself, which would vanish with it.
        if (auto* label = copy->GetComponentInChildren<engine::Text>()) {
            // The start point's button picks level 1 too; only the levels' own carry a number.
            if (i == 0 && label->Owner().Parent() != copy) label->Owner().Parent()->SetActive(false);
            else label->SetText(std::to_string(i));
        }
        if (auto* button = copy->GetComponent<engine::Button>())
            button->onClick.AddListener(this, [this, i] { SelectLevel(i); });
    }
    // Also reached when the loop breaks off, so the template is hidden even if copying failed.
    pattern->SetActive(false);
}

void CampaignFinishedMap::SelectLevel(int32_t levelIndex) {
    CampaignData::finishedCampaignLevelSelected = CampaignData::ClampLevel(levelIndex);
    CampaignData::Save();
}

void CampaignFinishedMap::Register(engine::TypeRegistry& registry) {
    registry.Add<CampaignFinishedMap>("CampaignFinishedMap")
        .Field("buttonPrefab", &CampaignFinishedMap::buttonPrefab, "the template level button")
        .Field("mapPoints", &CampaignFinishedMap::mapPoints, "the start point and one point per level")
        .Field("flag", &CampaignFinishedMap::flag, "not used")
        .Method("SelectLevel", &CampaignFinishedMap::SelectLevel);
}

} // namespace game
