// The demonstration stick figure in content/Demo: it loads cleanly, has the
// proportions of the art direction, and animates the way the game expects of a unit.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimTestSupport.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"

namespace {

// Loads the figure afresh for each test and keeps what was logged on the way, so that one test can
// judge the log and the others the result.
class StickFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this a figure cached by an earlier test could be returned without being read,
        // and the log would be empty for the wrong reason.
        engine::SkeletonData::ClearCache();
        // The capture must exist before the index is built, so that messages from both indexing
        // and loading end up in loadLog.
        engine::LogCapture capture;
        index = engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT);
        data = engine::SkeletonData::Load(index, "Demo/StickFigure");
        loadLog = capture.Text();
    }
    void TearDown() override { engine::SkeletonData::ClearCache(); }

    engine::ResourceIndex index;
    // Null if loading failed, which is why each test asserts on it before going on.
    std::shared_ptr<const engine::SkeletonData> data;
    std::string loadLog;
};

TEST_F(StickFigureTest, LoadsWithoutAComplaint) {
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(loadLog, "");
}

TEST_F(StickFigureTest, IsAboutOnePointFourUnitsTallStandingOnItsOrigin) {
    ASSERT_NE(data, nullptr);
    engine::Skeleton skeleton(data);
    engine::Vec2 lo, hi;
    ASSERT_TRUE(skeleton.GetBounds(lo, hi));
    // Accepts heights from 1.37 to 1.47, measured over drawn lines including their width, not
    // between bone positions.
    EXPECT_NEAR(hi.y - lo.y, 1.42f, 0.05f);
    EXPECT_NEAR(lo.y, -0.03f, 0.02f); // the feet's round caps
    const engine::Attachment* head = skeleton.FindSlot("head")->GetAttachment();
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->shapes[0].radius, 0.12f);
    EXPECT_FLOAT_EQ(skeleton.FindSlot("thigh_front")->GetAttachment()->shapes[0].width, 0.06f);
    EXPECT_EQ(skeleton.FindSlot("weapon")->AttachmentName(), "sword");
    for (const char* slot : {"root", "helm", "weapon", "Swoosh"}) EXPECT_NE(skeleton.FindSlot(slot), nullptr) << slot;
}

// Animations pick the arms by searching bone names for "arm", so a new bone with those letters
// anywhere in its name would join them and break this test.
TEST_F(StickFigureTest, ExactlyTheArmBonesContainArm) {
    ASSERT_NE(data, nullptr);
    std::set<std::string> arms;
    for (const engine::BoneData& bone : data->bones)
        if (bone.name.find("arm") != std::string::npos) arms.insert(bone.name);
    EXPECT_EQ(arms, (std::set<std::string>{"upperarm_back", "forearm_back", "upperarm_front", "forearm_front"}));

    auto onlyArms = engine::Animation::FromBoneTimelines(
        *data->FindAnimation("Walk"), "RunWithOnlyArms", *data,
        [](const engine::BoneData& bone) { return bone.name.find("arm") != std::string::npos; });
    // One Walk timeline for each of the four arm bones passes the filter; the others are dropped.
    EXPECT_EQ(onlyArms->timelines.size(), 4u);
}

TEST_F(StickFigureTest, LoopsAreSeamlessAndEased) {
    ASSERT_NE(data, nullptr);
    for (const char* name : {"Walk", "Idle"}) {
        const engine::Animation* animation = data->FindAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        for (const auto& timeline : animation->timelines) {
            // Evaluate fills ValueCount() floats, so four is the most a timeline may produce here.
            float first[4] = {}, last[4] = {};
            timeline->Evaluate(0, first);
            timeline->Evaluate(animation->duration, last);
            for (int i = 0; i < timeline->ValueCount(); ++i) EXPECT_NEAR(first[i], last[i], 1e-5f) << name;
            // A curve shapes the way to the next key, so the last key is left out. Writing k + 1 <
            // size also keeps an empty list from wrapping around, as size - 1 would.
            for (size_t k = 0; k + 1 < timeline->curves.size(); ++k)
                EXPECT_EQ(timeline->curves[k].type, engine::Curve::Type::BEZIER) << name << " key " << k;
        }
    }
    const float walk = data->FindAnimation("Walk")->duration;
    EXPECT_GE(walk, 0.6f);
    EXPECT_LE(walk, 1.0f);
}

TEST_F(StickFigureTest, AttackSwingsThenHitsAfterItsWindUp) {
    ASSERT_NE(data, nullptr);
    engine::Skeleton skeleton(data);
    engine::AnimationState state(skeleton);
    // Attached before the animation starts, so that no event is missed.
    animtest::EventLog log(state);
    const engine::Animation* attack = data->FindAnimation("Attack");
    ASSERT_NE(attack, nullptr);
    state.SetAnimation(0, "Attack", false);
    // Sixty steps make one second, and the attack has to complete within it for the third log line
    // to appear.
    for (int frame = 0; frame < 60; ++frame) {
        state.Update(1.0f / 60.0f);
        state.Apply();
    }
    // Asserted, because the lines below index into the log.
    ASSERT_EQ(log.lines.size(), 3u);
    // Only the part up to the @ is compared, so the exact event time may be tuned freely.
    EXPECT_EQ(log.lines[0].substr(0, 6), "Sound@");
    EXPECT_EQ(log.texts[0], "Swing");
    EXPECT_EQ(log.lines[1].substr(0, 4), "Hit@");
    EXPECT_EQ(log.lines[2], "complete:Attack");
    // Event 1 is the hit, after the swing sound. In an attack of 0.5 s a hit at 0.25 s gives 0.5,
    // inside the allowed 0.4 to 0.65.
    const float hit = attack->events[1].time / attack->duration;
    EXPECT_GT(hit, 0.4f); // after a wind-up of about 40 %
    EXPECT_LT(hit, 0.65f);
    EXPECT_EQ(skeleton.FindSlot("Swoosh")->GetAttachment(), nullptr); // the trail is gone again
}

} // namespace
