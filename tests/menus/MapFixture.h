#pragma once
// What the campaign map's tests share: the real "Map" scene opened on a campaign
// state of the test's choosing, and looks at the trail, the flag and its sounds.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "menus/ArmoryMenu.h"
#include "menus/MapTrail.h"
#include "menus/MenuFixture.h"
#include "progress/CampaignData.h"

namespace maptest {

class MapFixture : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        game::MapTrail::ResetProcessState();
        game::ArmoryMenu::justCameFromMap = false;
    }
    void TearDown() override {
        game::MapTrail::ResetProcessState();
        game::ArmoryMenu::justCameFromMap = false;
        MenuFixture::TearDown();
    }

    /// Slot 0 saved at `level` (finished or not, with a level picked for replay), then
    /// the map opened directly and run until its first reveal pass.
    void OpenMap(int level, bool finished = false, int selected = game::CampaignData::NO_FINISHED_LEVEL_SELECTED) {
        if (!index) UseContent();
        game::CampaignData::Load();
        game::CampaignData::level = level;
        game::CampaignData::isCampaignFinished = finished;
        game::CampaignData::finishedCampaignLevelSelected = selected;
        game::CampaignData::Save();
        OpenScene("Map", 1);
        ASSERT_TRUE(RunUntil([] { return game::MapTrail::instance && game::MapTrail::instance->lastDotTime > 0; }, 60));
    }

    static game::MapTrail& Trail() {
        EXPECT_NE(game::MapTrail::instance, nullptr) << "the map's trail has started";
        return *game::MapTrail::instance;
    }
    static int VisibleDots(size_t segment) {
        int visible = 0;
        for (auto& dot : Trail().trail.at(segment))
            if (dot && dot->ActiveSelf()) ++visible;
        return visible;
    }
    static int DotCount(size_t segment) { return static_cast<int>(Trail().trail.at(segment).size()); }
    static engine::GameObject& Flag() { return *Trail().playButton.Get(); }
    static bool Marching() { return Trail().marchingSound->IsPlaying(); }
    static bool FlagSounding() { return Flag().GetComponent<engine::AudioSource>()->IsPlaying(); }
    static bool FlagArriving() { return Flag().GetComponent<engine::Animator>()->IsInState("Arrive"); }
    static engine::Vec3 Point(size_t index) { return Trail().campaignPoints.at(index); }
    static float FlagDistanceTo(size_t index) {
        const engine::Vec3 at = Flag().GetTransform().Position(), point = Point(index);
        return engine::Vec2::Distance(at.XY(), point.XY());
    }
};

} // namespace maptest
