/*
 * Checks that a skeleton turns bone data into world positions, flips and bounds, and that its
 * slots show the right attachments under skins and setup poses. Each test builds its own Skeleton
 * from the shared test figure and changes fields on bones, slots or the skeleton. Where a pose
 * change should show in world space, it calls UpdateWorldTransform before reading positions or
 * bounds back. Slot and skin changes are read back directly, without that step.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/AnimTestSupport.h"
#include "engine/loop/Log.h"

namespace {

using engine::Skeleton;
using engine::Vec2;

// Absolute tolerance for world values, needed because sines and cosines in float miss exact
// results: the cosine of 90 degrees comes out near 4e-8, not 0.
constexpr float EPS = 1e-4f;

// The label names the bone, since a failure is reported at these shared lines and not at the
// caller. Both axes are checked without stopping the test.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
}

TEST(SkeletonTest, WorldTransformsFollowTheBoneChain) {
    Skeleton skeleton(animtest::FigureData());
    // Read straight after construction, so this also requires a new skeleton to have its world
    // transforms computed already.
    ExpectNear(skeleton.FindBone("hip")->WorldPosition(), {0, 1}, "hip");
    ExpectNear(skeleton.FindBone("foot")->WorldPosition(), {0, 0}, "foot: one leg length below the hip");
    ExpectNear(skeleton.FindBone("forearm")->WorldPosition(), {0, 1}, "forearm");
    EXPECT_NEAR(skeleton.FindBone("leg")->WorldRotation(), -90, EPS);

    skeleton.FindBone("leg")->rotation = -45;
    skeleton.FindBone("hip")->scaleX = 2; // the leg is along the hip's x axis once turned
    // The new rotation and scale are local values; the foot is read only after they have been
    // carried down the chain.
    skeleton.UpdateWorldTransform();
    const float s = std::sqrt(0.5f);
    // The leg, one unit long at -45 degrees, ends at (s, -s) in the hip's space, with s about
    // 0.707. The hip's scale then doubles x, and its position adds (0, 1), giving about (1.414,
    // 0.293). Scale therefore acts after the child's rotation.
    ExpectNear(skeleton.FindBone("foot")->WorldPosition(), {2 * s, 1 - s}, "foot, turned and stretched");
    // The point is the foot's own world position, so the inverse must give the origin even under a
    // parent scaled on one axis.
    ExpectNear(skeleton.FindBone("foot")->WorldToLocal({2 * s, 1 - s}), {0, 0}, "back to the bone's own space");
}

TEST(SkeletonTest, ShearTiltsTheChildAxes) {
    Skeleton skeleton(animtest::FigureData());
    skeleton.FindBone("hip")->shearX = 90; // the x axis turns onto y, the y axis stays
    skeleton.UpdateWorldTransform();
    // (a, b) is where the x axis lands and (c, d) where the y axis lands. Both end on (0, 1), so
    // a*d - b*c is 0 and this pose has no inverse; only the matrix itself is compared.
    const engine::Affine2& w = skeleton.FindBone("hip")->World();
    EXPECT_NEAR(w.a, 0, EPS);
    EXPECT_NEAR(w.b, 1, EPS);
    EXPECT_NEAR(w.c, 0, EPS);
    EXPECT_NEAR(w.d, 1, EPS);
}

struct FlipCase {
    bool flipX, flipY;
};

class FlipTest : public ::testing::TestWithParam<FlipCase> {};

// Poses two skeletons alike, flips one, and expects each bone position to differ only in the sign
// of the flipped axes.
TEST_P(FlipTest, MirrorsEveryBonePosition) {
    const FlipCase& c = GetParam();
    Skeleton plain(animtest::FigureData()), flipped(animtest::FigureData());
    for (Skeleton* s : {&plain, &flipped}) {
        s->FindBone("leg")->rotation = -45;
        s->FindBone("upperarm")->rotation = 30;
    }
    // The flags are set before the update, which is what brings them into the world transforms.
    flipped.flipX = c.flipX;
    flipped.flipY = c.flipY;
    plain.UpdateWorldTransform();
    flipped.UpdateWorldTransform();
    const float fx = c.flipX ? -1.0f : 1.0f, fy = c.flipY ? -1.0f : 1.0f;
    // Pairing by index works because both skeletons come from the same figure and so list their
    // bones in the same order.
    for (size_t i = 0; i < plain.Bones().size(); ++i) {
        const Vec2 p = plain.Bones()[i].WorldPosition();
        ExpectNear(flipped.Bones()[i].WorldPosition(), {p.x * fx, p.y * fy}, plain.Bones()[i].Name().c_str());
    }
    Vec2 lo, hi, flo, fhi;
    ASSERT_TRUE(plain.GetBounds(lo, hi));
    ASSERT_TRUE(flipped.GetBounds(flo, fhi));
    // Mirroring swaps the ends of a range: -0.05 to 1.2 becomes -1.2 to 0.05, so the plain minimum
    // is the negated flipped maximum.
    EXPECT_NEAR(c.flipX ? -fhi.x : flo.x, lo.x, EPS);
    EXPECT_NEAR(c.flipY ? -fhi.y : flo.y, lo.y, EPS);
}

INSTANTIATE_TEST_SUITE_P(Skeleton, FlipTest,
                         ::testing::Values(FlipCase{true, false}, FlipCase{false, true}, FlipCase{true, true}));

TEST(SkeletonTest, BoundsCoverWhatTheSlotsDraw) {
    Skeleton skeleton(animtest::FigureData());
    Vec2 lo, hi;
    ASSERT_TRUE(skeleton.GetBounds(lo, hi));
    // The leg from the hip to the ground, the arm above, half a line width around.
    ExpectNear(lo, {-0.05f, -0.05f}, "min");
    ExpectNear(hi, {0.05f, 1.55f}, "max");

    skeleton.FindBone("leg")->rotation = 0; // straight out to the right
    skeleton.UpdateWorldTransform();
    ASSERT_TRUE(skeleton.GetBounds(lo, hi));
    // The leg now runs from the hip at (0, 1) to (1, 1), and half its line width adds 0.05.
    EXPECT_NEAR(hi.x, 1.05f, EPS);
    EXPECT_NEAR(lo.y, 0.58f, EPS); // now the sword's tip is lowest (1.0 − 0.4 − 0.02)

    skeleton.FindSlot("leg")->color.a = 0; // invisible slots do not count
    skeleton.EmptyAttachment("arm");
    ASSERT_TRUE(skeleton.GetBounds(lo, hi));
    // With leg and arm gone, only the sword is left, and half its line width reaches 0.02 to the
    // right of x = 0. No transform update is needed, as only slots changed.
    EXPECT_NEAR(hi.x, 0.02f, EPS);

    skeleton.EmptyAttachment("weapon");
    // With nothing left to draw there is no box, so the result is false and callers must test it
    // before using the corners.
    EXPECT_FALSE(skeleton.GetBounds(lo, hi));
}

struct AttachmentCase {
    const char* slot;
    const char* attachment;
    bool found;
    const char* error;
};

class AttachmentTest : public ::testing::TestWithParam<AttachmentCase> {};

TEST_P(AttachmentTest, SetsOrExplainsWhy) {
    const AttachmentCase& c = GetParam();
    Skeleton skeleton(animtest::FigureData());
    std::string error;
    // The lookup and the change share one error string and must agree; on success neither may
    // leave a message in it.
    EXPECT_EQ(skeleton.GetAttachment(c.slot, c.attachment, &error) != nullptr, c.found);
    EXPECT_EQ(skeleton.SetAttachment(c.slot, c.attachment, &error), c.found);
    EXPECT_EQ(error, c.error);
    if (c.found) {
        EXPECT_EQ(skeleton.FindSlot(c.slot)->AttachmentName(), c.attachment);
    } else if (engine::Slot* slot = skeleton.FindSlot(c.slot)) {
        // A refused change leaves the slot on its setup attachment, so the weapon still names its
        // sword after asking for a bow. For the unknown shield there is no slot, and this branch
        // is skipped.
        EXPECT_EQ(slot->AttachmentName(), slot->Data().attachment);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Skeleton, AttachmentTest,
    ::testing::Values(AttachmentCase{"weapon", "axe", true, ""},
                      AttachmentCase{"weapon", "bow", false, "Attachment not found: bow, for slot: weapon"},
                      AttachmentCase{"helm", "plume", false, "Attachment not found: plume, for slot: helm"},
                      AttachmentCase{"shield", "axe", false, "Slot not found: shield"}));

TEST(SkeletonTest, EmptiesASlotAndPutsItsAttachmentBack) {
    Skeleton skeleton(animtest::FigureData());
    engine::Slot* weapon = skeleton.FindSlot("weapon");
    // This pointer is kept while the slot is empty and handed back below, so the attachment has to
    // outlive its time in the slot.
    const engine::Attachment* held = weapon->GetAttachment();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(skeleton.EmptyAttachment("weapon"));
    EXPECT_EQ(weapon->GetAttachment(), nullptr);
    EXPECT_EQ(weapon->AttachmentName(), "");
    weapon->SetAttachment(held);
    EXPECT_EQ(weapon->AttachmentName(), "sword");

    std::string error;
    EXPECT_FALSE(skeleton.EmptyAttachment("shield", &error));
    EXPECT_EQ(error, "Slot not found: shield");
}

TEST(SkeletonTest, SkinsSwapAttachmentsOfTheSameName) {
    Skeleton skeleton(animtest::FigureData());
    std::string error;
    ASSERT_TRUE(skeleton.SetSkin("Gold", &error));
    ASSERT_NE(skeleton.GetSkin(), nullptr);
    const engine::Attachment* sword = skeleton.FindSlot("weapon")->GetAttachment();
    // The second point's x tells the two swords apart: 0.8 in the Gold skin, 0.4 in the default
    // one. Setting the skin alone must swap what the slot already holds.
    EXPECT_FLOAT_EQ(sword->shapes[0].points[1].x, 0.8f); // the gold sword
    // The plume exists only in the Gold skin; without a skin the same request fails, as the
    // attachment cases show.
    EXPECT_TRUE(skeleton.SetAttachment("helm", "plume"));
    EXPECT_TRUE(skeleton.SetAttachment("weapon", "axe")); // from the default skin

    EXPECT_FALSE(skeleton.SetSkin("Nope", &error));
    EXPECT_EQ(error, "Skin not found: Nope");
    // An unknown skin name must leave the current skin in place.
    EXPECT_EQ(skeleton.GetSkin()->name, "Gold");

    // Slots return to their setup names but the skin stays, so "sword" again resolves to the gold
    // one and the helm loses its plume.
    skeleton.SetSlotsToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.FindSlot("weapon")->GetAttachment()->shapes[0].points[1].x, 0.8f);
    EXPECT_EQ(skeleton.FindSlot("helm")->GetAttachment(), nullptr);

    ASSERT_TRUE(skeleton.SetSkin(""));
    EXPECT_EQ(skeleton.GetSkin(), nullptr);
    EXPECT_FLOAT_EQ(skeleton.FindSlot("weapon")->GetAttachment()->shapes[0].points[1].x, 0.4f);
}

TEST(SkeletonTest, SetupPoseRestoresBonesAndSlotsSeparately) {
    Skeleton skeleton(animtest::FigureData());
    skeleton.FindBone("leg")->rotation = 10;
    skeleton.FindSlot("arm")->color = engine::Color(1, 0, 0, 0.5f);
    skeleton.SetAttachment("weapon", "axe");
    // Slots are reset first, while the leg is still turned, so the rotation of 10 below shows that
    // bones were left alone.
    skeleton.SetSlotsToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.FindBone("leg")->rotation, 10);
    EXPECT_EQ(skeleton.FindSlot("arm")->color, engine::Color::White());
    EXPECT_EQ(skeleton.FindSlot("weapon")->AttachmentName(), "sword");
    skeleton.SetBonesToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.FindBone("leg")->rotation, -90);
}

TEST(SkeletonTest, BoneWorldPositionByName) {
    Skeleton skeleton(animtest::FigureData());
    // A start value unlike the right answer shows that a successful call really writes the
    // position.
    Vec2 p{7, 7};
    EXPECT_TRUE(skeleton.BoneWorldPosition("upperarm", p));
    ExpectNear(p, {0, 1.5f}, "upperarm");
    EXPECT_FALSE(skeleton.BoneWorldPosition("tail", p));
    ExpectNear(p, {0, 1.5f}, "untouched");
}

TEST(SkeletonTest, FindsAnimationsOfTheInstanceFirst) {
    Skeleton skeleton(animtest::FigureData());
    engine::LogCapture capture;
    EXPECT_EQ(skeleton.FindAnimation("none"), nullptr);
    EXPECT_EQ(capture.Text(), ""); // a normal answer
    auto own = std::make_shared<engine::Animation>();
    own->name = "Walk";
    // The added animation takes the name of one in the data and wins the lookup for this skeleton.
    // It has no timelines, so the count of 3 below can only come from the data's own Walk.
    skeleton.AddAnimation(own);
    EXPECT_EQ(skeleton.FindAnimation("Walk"), own.get());
    EXPECT_EQ(animtest::FigureData()->FindAnimation("Walk")->timelines.size(), 3u); // the data is untouched
}

} // namespace
