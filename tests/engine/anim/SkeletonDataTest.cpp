/*
 * Checks how SkeletonData turns JSON into bones, slots, skins, events and animations. The curve
 * tests compare Curve and Timeline results with a brute-force sampler or with hand-worked values.
 * The reading tests parse whole documents in memory and look at what was kept and what was logged,
 * so each LogCapture has to exist before the call it watches. The loading tests write files to a
 * folder, build a ResourceIndex over it and go through SkeletonData::Load; they share a static
 * cache, which their fixture clears around each test.
 */
#include "engine/anim/SkeletonData.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/AnimTestSupport.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "support/TempFolder.h"

namespace {

using engine::Curve;
using engine::SkeletonData;

// Curves ------------------------------------------------------------------------------

/// The bezier's value at time fraction t by brute force: sample the parameter densely
/// and take the point whose time is nearest.
float BruteBezier(float cx1, float cy1, float cx2, float cy2, float t) {
    // One coordinate of a cubic bezier whose ends are fixed at 0 and 1: the first end contributes
    // nothing and the last contributes u cubed. With p1 = 0.42, p2 = 0.58 and u = 0.5 it gives
    // 0.375 * 0.42 + 0.375 * 0.58 + 0.125 = 0.5.
    auto cubic = [](float p1, float p2, double u) {
        const double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    // The starting error is larger than any real one, so the first sample is always taken and
    // bestU never stays unset by accident.
    double bestU = 0, bestError = 1e9;
    // Both ends are sampled, so t = 0 and t = 1 are met exactly. The step is 0.000005, counted in
    // integers and divided in double so that rounding does not pile up.
    for (int i = 0; i <= 200000; ++i) {
        const double u = i / 200000.0;
        const double error = std::fabs(cubic(cx1, cx2, u) - t);
        if (error < bestError) {
            bestError = error;
            bestU = u;
        }
    }
    // The parameter found on the time axis is put into the value axis. The two differ in general,
    // which is why the value cannot be computed from t directly.
    return static_cast<float>(cubic(cy1, cy2, bestU));
}

// The two inner control points: cx is time and cy is value. The outer points are fixed at (0, 0)
// and (1, 1).
struct BezierCase {
    float cx1, cy1, cx2, cy2;
};

class BezierTest : public ::testing::TestWithParam<BezierCase> {};

// Evaluate takes a time fraction, not the bezier parameter, so it must invert the time cubic
// first. The tolerance matters most on the steep case {0.9, 0, 0.1, 1}: at its middle the value
// rises ten times as fast as time, so 2e-4 in value leaves only about 2e-5 of error in time.
TEST_P(BezierTest, MatchesTheCurveEverywhere) {
    const BezierCase& c = GetParam();
    const Curve curve = Curve::Bezier(c.cx1, c.cy1, c.cx2, c.cy2);
    for (float t : {0.0f, 0.05f, 0.25f, 0.5f, 0.62f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), BruteBezier(c.cx1, c.cy1, c.cx2, c.cy2, t), 2e-4f) << "t = " << t;
}

// The straight and the flat cases have a time cubic whose slope drops to zero at an end, which is
// hard on a solver that divides by the slope. For {1, 0, 1, 0} time is 1 - (1 - u)^3 and value is
// u^3: being 1e-6 short of t = 1 means u = 0.99 and a value near 0.97, so the end has to be hit
// almost exactly to pass.
INSTANTIATE_TEST_SUITE_P(SkeletonData, BezierTest,
                         ::testing::Values(BezierCase{0.42f, 0, 0.58f, 1}, // ease in and out
                                           BezierCase{0.25f, 0.1f, 0.25f, 1}, // ease
                                           BezierCase{0, 0, 1, 1},            // straight
                                           BezierCase{0.9f, 0, 0.1f, 1},      // steep middle
                                           BezierCase{0.3f, -0.4f, 0.7f, 1.4f}, // overshoots both ends
                                           BezierCase{1, 0, 1, 0}));          // flat until the end

TEST(SkeletonDataTest, LinearAndSteppedCurves) {
    // A default-constructed Curve is linear, so a key without a curve needs no setup.
    Curve linear;
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);
    Curve stepped;
    stepped.type = Curve::Type::STEPPED;
    // A stepped curve gives 0 right up to the end of the span and jumps to 1 only when the
    // fraction reaches 1.
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 0);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1), 1);
    // Time controls outside 0..1 would fold time back on itself; they are clamped.
    const Curve folded = Curve::Bezier(-1, 0, 2, 1);
    // Just the time controls are clamped. Value controls may leave 0..1, as the overshooting case
    // above with -0.4 and 1.4 relies on.
    EXPECT_FLOAT_EQ(folded.cx1, 0);
    EXPECT_FLOAT_EQ(folded.cx2, 1);
}

// A key's curve shapes the span from that key to the next one, so the first span here is stepped,
// the second eased, and the last key needs no curve.
TEST(SkeletonDataTest, TimelineInterpolatesThroughEachKeysCurve) {
    auto data = SkeletonData::Parse(*engine::ParseJson(R"({
      "bones": [{"name": "root"}],
      "animations": {"A": {"bones": {"root": {"translate": [
        {"time": 0, "x": 0, "y": 10, "curve": "stepped"},
        {"time": 1, "x": 2, "y": 20, "curve": [0.42, 0, 0.58, 1]},
        {"time": 3, "x": 4, "y": 0}]}}}}})"),
                                    "Test/Curves");
    // The timeline belongs to data, so this reference is good only while data lives.
    const engine::Timeline& tl = *data->FindAnimation("A")->timelines[0];
    // A translate timeline writes two floats, x then y, so the buffer must have room for both; a
    // rotate timeline writes one.
    float v[2];
    tl.Evaluate(0.5f, v);
    EXPECT_FLOAT_EQ(v[0], 0); // stepped holds
    // Time 2 is halfway from 1 to 3, and this symmetric ease maps 0.5 to 0.5: x = 2 + 0.5 * 2 = 3
    // and y = 20 - 0.5 * 20 = 10.
    tl.Evaluate(2.0f, v);
    EXPECT_NEAR(v[0], 3.0f, 1e-4f); // the eased middle of 2..4
    EXPECT_NEAR(v[1], 10.0f, 1e-3f);
    // The fraction is (1.5 - 1) / (3 - 1) = 0.25, off the symmetric middle, so a linear blend
    // would give 2.5 and fail here.
    tl.Evaluate(1.5f, v);
    EXPECT_NEAR(v[0], 2 + 2 * BruteBezier(0.42f, 0, 0.58f, 1, 0.25f), 1e-3f);
    tl.Evaluate(-1, v);
    EXPECT_FLOAT_EQ(v[1], 10); // before the first key: the first
    tl.Evaluate(9, v);
    EXPECT_FLOAT_EQ(v[0], 4); // after the last: the last
    EXPECT_FLOAT_EQ(data->FindAnimation("A")->duration, 3); // the last key's time
}

// Reading ----------------------------------------------------------------------------

TEST(SkeletonDataTest, ReadsTheTestFigure) {
    engine::LogCapture capture;
    auto data = SkeletonData::Parse(*engine::ParseJson(animtest::FIGURE_JSON), "Test/Figure");
    // A well-formed figure must log nothing at all; any stray warning about a valid key fails
    // here.
    EXPECT_EQ(capture.Text(), "");
    ASSERT_EQ(data->bones.size(), 6u);
    // A parent is an index into bones, and here it points to an earlier entry.
    EXPECT_EQ(data->bones[3].parent, 2);
    EXPECT_FLOAT_EQ(data->bones[2].rotation, -90);
    EXPECT_FLOAT_EQ(data->bones[2].length, 1);
    ASSERT_EQ(data->slots.size(), 4u);
    EXPECT_EQ(data->slots[2].attachment, "sword");
    EXPECT_EQ(data->skins[0]->name, "default");
    ASSERT_NE(data->FindSkin("Gold"), nullptr);
    // Attachments are looked up by slot index and name together; 2 is the slot whose starting
    // attachment was checked above.
    EXPECT_NE(data->DefaultSkin().Find(2, "axe"), nullptr);
    EXPECT_EQ(data->DefaultSkin().Find(2, "sword")->shapes[0].paint, "accent");
    ASSERT_EQ(data->events.size(), 4u);
    EXPECT_EQ(data->events[1].stringValue, "Default");
    const engine::Animation* attack = data->FindAnimation("Attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->duration, 0.6f);
    ASSERT_EQ(attack->events.size(), 2u);
    EXPECT_FLOAT_EQ(attack->events[0].time, 0.1f); // sorted by time
    EXPECT_EQ(attack->events[0].stringValue, "Swing");
    // An unknown name gives null rather than an empty animation, so callers have to test the
    // result.
    EXPECT_EQ(data->FindAnimation("none"), nullptr);
    EXPECT_FLOAT_EQ(data->defaultMix, 0);
}

// One document with a content error, the message it must cause and a check on what survived. The
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct MalformedCase {
    const char* name;
    const char* json;
    const char* logged; ///< a fragment of the logged line
    std::function<void(const SkeletonData&)> check;
};

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, IsLoggedAndTheRestLoads) {
    const MalformedCase& c = GetParam();
    auto document = engine::ParseJson(c.json);
    // The text must be valid JSON even though its content is wrong. Stopping here also keeps an
    // empty result from being dereferenced below.
    ASSERT_TRUE(document) << c.json;
    // Started after ParseJson and before Parse, so the captured text holds just what reading the
    // skeleton logs.
    engine::LogCapture capture;
    auto data = SkeletonData::Parse(*document, "Test/Broken");
    EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
    EXPECT_TRUE(capture.Contains("Test/Broken")) << "the line names the resource";
    c.check(*data);
}

// The cases share one rule: a faulty entry is logged with its path and dropped or given its
// default, while its neighbours still load. The path counts positions in the JSON, not in the
// result. Even a root that is a list yields data, with one skin in it, so DefaultSkin has
// something to return.
INSTANTIATE_TEST_SUITE_P(
    SkeletonData, MalformedTest,
    ::testing::Values(
        MalformedCase{"UnknownParent",
                      R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"}, {"name": "leg", "parent": "root"}]})",
                      "bones[1]: unknown parent bone",
                      [](const SkeletonData& d) {
                          // "arm" is dropped, so "leg" moves from position 2 in the JSON to index
                          // 1. The size is asserted first because the next line indexes the list.
                          ASSERT_EQ(d.bones.size(), 2u);
                          EXPECT_EQ(d.bones[1].name, "leg");
                      }},
        MalformedCase{"BoneWithoutName", R"({"bones": [{"x": 1}, {"name": "root"}]})", "bones[0]: needs a name",
                      [](const SkeletonData& d) { EXPECT_EQ(d.bones.size(), 1u); }},
        MalformedCase{"WrongTypedNumber", R"({"bones": [{"name": "root", "x": "far", "y": 2}]})",
                      "bones[0].x: expected a number",
                      [](const SkeletonData& d) {
                          // The unreadable x falls back to 0 and does not cost the bone its y.
                          EXPECT_FLOAT_EQ(d.bones[0].x, 0);
                          EXPECT_FLOAT_EQ(d.bones[0].y, 2);
                      }},
        MalformedCase{"MisspelledKey", R"({"bones": [{"name": "root", "rotaton": 5}]})", "bones[0].rotaton: unknown key",
                      [](const SkeletonData& d) { EXPECT_FLOAT_EQ(d.bones[0].rotation, 0); }},
        MalformedCase{"SlotOnUnknownBone",
                      R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "nope"}, {"name": "b", "bone": "root"}]})",
                      "slots[0]: unknown bone",
                      [](const SkeletonData& d) {
                          ASSERT_EQ(d.slots.size(), 1u);
                          // The index is the slot's place in the loaded list, not in the JSON,
                          // where "b" was second. Skins address slots by this index, so a dropped
                          // slot must leave no gap.
                          EXPECT_EQ(d.slots[0].index, 0);
                      }},
        MalformedCase{"SkinOfUnknownSlot",
                      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                          "skins": {"default": {"t": {"x": {}}, "s": {"y": {"shapes": []}}}}})",
                      "skins.default.t: unknown slot",
                      [](const SkeletonData& d) { EXPECT_NE(d.DefaultSkin().Find(0, "y"), nullptr); }},
        MalformedCase{"BadShape",
                      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                          "skins": {"default": {"s": {"a": {"shapes": [
                             {"kind": "LINE", "points": [[0, 0]]},
                             {"kind": "CIRCLE", "points": [[0, 0]], "radius": 0.1, "paint": "gold"}]}}}}})",
                      "skins.default.s.a.shapes[0]: a line needs 2 points",
                      [](const SkeletonData& d) {
                          const engine::Attachment* a = d.DefaultSkin().Find(0, "a");
                          ASSERT_NE(a, nullptr);
                          // The line with a single point is gone and the circle after it has moved
                          // up to index 0.
                          ASSERT_EQ(a->shapes.size(), 1u);
                          EXPECT_EQ(a->shapes[0].paint, ""); // unknown paint dropped
                      }},
        MalformedCase{"UnknownAttachmentType",
                      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                          "skins": {"default": {"s": {"a": {"type": "mesh"}, "b": {"type": "region", "texture": "T", "width": 1, "height": 2}}}}})",
                      "unknown attachment type \"mesh\"",
                      [](const SkeletonData& d) {
                          // An attachment of unknown type is left out whole, so Find gives null,
                          // and its sibling in the same slot is still read.
                          EXPECT_EQ(d.DefaultSkin().Find(0, "a"), nullptr);
                          const engine::Attachment* b = d.DefaultSkin().Find(0, "b");
                          ASSERT_NE(b, nullptr);
                          EXPECT_EQ(b->type, engine::Attachment::Type::REGION);
                          EXPECT_FLOAT_EQ(b->size.y, 2);
                      }},
        MalformedCase{"TimelineOfUnknownBone",
                      R"({"bones": [{"name": "root"}],
                          "animations": {"A": {"bones": {"ghost": {"rotate": [{"time": 0, "angle": 1}]},
                                                         "root": {"rotate": [{"time": 0.5, "angle": 1}], "twist": []}}}}})",
                      "animations.A.bones.ghost: unknown bone",
                      [](const SkeletonData& d) {
                          const engine::Animation* a = d.FindAnimation("A");
                          ASSERT_NE(a, nullptr);
                          // Both "ghost" and the unknown "twist" are skipped, leaving the one
                          // rotate timeline. With no duration given, its last key at 0.5 sets the
                          // length.
                          EXPECT_EQ(a->timelines.size(), 1u);
                          EXPECT_FLOAT_EQ(a->duration, 0.5f);
                      }},
        MalformedCase{"UnknownTimelineKind",
                      R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"twist": []}}}}})",
                      "animations.A.bones.root.twist: unknown timeline",
                      [](const SkeletonData& d) { EXPECT_TRUE(d.FindAnimation("A")->timelines.empty()); }},
        MalformedCase{"UnknownEvent",
                      R"({"events": {"Hit": {}}, "animations": {"A": {"events": [{"time": 0.2, "name": "Boom"}, {"time": 0.1, "name": "Hit"}]}}})",
                      "unknown event \"Boom\"",
                      [](const SkeletonData& d) { EXPECT_EQ(d.FindAnimation("A")->events.size(), 1u); }},
        MalformedCase{"BadCurve",
                      R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"rotate": [
                          {"time": 0, "angle": 0, "curve": "bouncy"}, {"time": 1, "angle": 10}]}}}}})",
                      "curve: expected \"linear\"",
                      [](const SkeletonData& d) {
                          float v = 0;
                          // Halfway between angles 0 and 10. A stepped fallback would have given
                          // 0, so 5 shows that the bad curve became linear.
                          d.FindAnimation("A")->timelines[0]->Evaluate(0.5f, &v);
                          EXPECT_FLOAT_EQ(v, 5); // linear
                      }},
        MalformedCase{"KeysOutOfOrder",
                      R"({"bones": [{"name": "root"}], "animations": {"A": {"bones": {"root": {"rotate": [
                          {"time": 1, "angle": 10}, {"time": 0, "angle": 0}]}}}}})",
                      "keys out of time order, sorted",
                      [](const SkeletonData& d) {
                          // The key at time 0 came second in the JSON. Sorting matters because
                          // Evaluate needs the keys around a given time.
                          EXPECT_FLOAT_EQ(d.FindAnimation("A")->timelines[0]->times[0], 0);
                      }},
        MalformedCase{"NegativeMix", R"({"defaultMix": -1, "animations": {"Ok": {}}})", "defaultMix: must not be negative",
                      [](const SkeletonData& d) {
                          // The negative value is refused, not made positive, and the default of 0
                          // stays.
                          EXPECT_FLOAT_EQ(d.defaultMix, 0);
                          EXPECT_NE(d.FindAnimation("Ok"), nullptr);
                      }},
        MalformedCase{"ListWhereAnObjectBelongs", R"({"bones": {"root": {}}, "animations": {"Ok": {}}})",
                      "bones: expected a list",
                      [](const SkeletonData& d) {
                          // A section of the wrong type counts as empty, and later sections are
                          // read all the same.
                          EXPECT_TRUE(d.bones.empty());
                          EXPECT_NE(d.FindAnimation("Ok"), nullptr);
                      }},
        MalformedCase{"NotAnObject", R"([1, 2, 3])", "not a JSON object",
                      [](const SkeletonData& d) { EXPECT_EQ(d.skins.size(), 1u); }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Loading by resource path -----------------------------------------------------------

class SkeletonDataLoadTest : public ::testing::Test {
protected:
    // The cache is static and outlives a test. Without clearing it, one test could be handed data
    // that another had loaded under the same resource path.
    void SetUp() override { SkeletonData::ClearCache(); }
    void TearDown() override { SkeletonData::ClearCache(); }
    testsupport::TempFolder folder;
};

TEST_F(SkeletonDataLoadTest, LoadsByResourcePathOnce) {
    folder.Write("Skeletons/Figure.json", animtest::FIGURE_JSON);
    // The list is never closed, so this is broken JSON, not just wrong content. Load answers that
    // with null, while Parse keeps what it can of a readable document.
    folder.Write("Skeletons/Broken.json", "{\"bones\": [");
    engine::ResourceIndex index = engine::ResourceIndex::Build(folder.root);
    auto first = SkeletonData::Load(index, "Skeletons/Figure");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Skeletons/Figure");
    // Compares pointers: the second load must return the very same object, not an equal copy.
    EXPECT_EQ(SkeletonData::Load(index, "Skeletons/Figure"), first);

    engine::LogCapture capture;
    EXPECT_EQ(SkeletonData::Load(index, "Skeletons/Missing"), nullptr);
    EXPECT_TRUE(capture.Contains("Skeleton data not found: Skeletons/Missing"));
    EXPECT_EQ(SkeletonData::Load(index, "Skeletons/Broken"), nullptr);
    EXPECT_TRUE(capture.Contains("Skeletons/Broken"));
}

// The resource path is the same in both folders, so the path alone cannot identify a cached
// skeleton. The bone counts, 6 and 1, tell which file was served.
TEST_F(SkeletonDataLoadTest, AnotherIndexIsNotServedFromTheCache) {
    folder.Write("a/Skeletons/Figure.json", animtest::FIGURE_JSON);
    folder.Write("b/Skeletons/Figure.json", R"({"bones": [{"name": "only"}]})");
    engine::ResourceIndex a = engine::ResourceIndex::Build(folder.root / "a");
    engine::ResourceIndex b = engine::ResourceIndex::Build(folder.root / "b");
    EXPECT_EQ(SkeletonData::Load(a, "Skeletons/Figure")->bones.size(), 6u);
    EXPECT_EQ(SkeletonData::Load(b, "Skeletons/Figure")->bones.size(), 1u);
}

TEST_F(SkeletonDataLoadTest, PartsAddSkinsAndAnimations) {
    engine::Json figure = engine::Json::parse(animtest::FIGURE_JSON);
    // One good part, one that does not exist and one that is not a string. The last two are each
    // logged and do not stop the load.
    figure["parts"] = engine::Json::array({"Skeletons/Parts/Extra", "Skeletons/Parts/Missing", 5});
    folder.Write("Skeletons/Figure.json", figure.dump());
    // The part has no bones or slots of its own; "upperarm", "weapon" and "helm" are names from
    // the main figure.
    folder.Write("Skeletons/Parts/Extra.json", R"({
      "skins": {
        "Gold": {"weapon": {"mace": {"shapes": [{"kind": "CIRCLE", "points": [[0.4, 0]], "radius": 0.1}]}}},
        "Silver": {"helm": {"cap": {"shapes": [{"kind": "CIRCLE", "points": [[0, 1]], "radius": 0.1}]}}}
      },
      "animations": {
        "Wave": {"duration": 0.5, "bones": {"upperarm": {"rotate": [{"time": 0, "angle": 90}]}}},
        "Walk": {"duration": 2}
      }
    })");
    engine::ResourceIndex index = engine::ResourceIndex::Build(folder.root);
    engine::LogCapture capture;
    auto data = SkeletonData::Load(index, "Skeletons/Figure");
    ASSERT_NE(data, nullptr);

    // Find wants a slot index, so the names are resolved once here.
    const int weapon = data->FindSlot("weapon"), helm = data->FindSlot("helm");
    const engine::Skin* gold = data->FindSkin("Gold");
    ASSERT_NE(gold, nullptr);
    // A skin found in both files is merged by attachment: the weapon slot of "Gold" ends up with
    // the main file's sword and the part's mace.
    EXPECT_NE(gold->Find(weapon, "sword"), nullptr) << "the main file's attachments stay";
    EXPECT_NE(gold->Find(weapon, "mace"), nullptr);
    EXPECT_NE(gold->Find(helm, "plume"), nullptr);
    ASSERT_NE(data->FindSkin("Silver"), nullptr);
    EXPECT_NE(data->FindSkin("Silver")->Find(helm, "cap"), nullptr);
    ASSERT_NE(data->FindAnimation("Wave"), nullptr);
    // The stated duration wins over the last key's time, which is 0 here.
    EXPECT_FLOAT_EQ(data->FindAnimation("Wave")->duration, 0.5f);
    ASSERT_NE(data->FindAnimation("Attack"), nullptr);
    // Animations are not merged as skins are: the part's "Walk" takes the place of the main one,
    // and the log says so.
    EXPECT_FLOAT_EQ(data->FindAnimation("Walk")->duration, 2.0f) << "a later part replaces";
    EXPECT_TRUE(capture.Contains("replaces animations/Walk"));
    EXPECT_TRUE(capture.Contains("part Skeletons/Parts/Missing is missing"));
    EXPECT_TRUE(capture.Contains("not a resource path"));
    EXPECT_FALSE(capture.Contains("unknown key")) << "\"parts\" is not passed on to the parser";
}

TEST_F(SkeletonDataLoadTest, ReadsEachSkinAndAnimationAtItsFirstUse) {
    engine::Json figure = engine::Json::parse(animtest::FIGURE_JSON);
    // Refers to a bone that does not exist, so reading this animation must log a line. That makes
    // the log show when, and how often, it is read. The "Bad" skin below works the same way with
    // an unknown slot.
    figure["animations"]["Broken"] = {{"bones", {{"nobody", {{"rotate", engine::Json::array()}}}}}};
    figure["skins"]["Bad"] = {{"nowhere", engine::Json::object()}};
    // Written with indentation, unlike the compact text in the other tests, so whitespace between
    // entries is covered as well.
    folder.Write("Skeletons/Figure.json", figure.dump(2));
    engine::ResourceIndex index = engine::ResourceIndex::Build(folder.root);
    engine::LogCapture capture;
    auto data = SkeletonData::Load(index, "Skeletons/Figure");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(capture.Text(), "") << "nothing but bones, slots, events and the default skin is read yet";
    // The lists hold just what has been read so far, so right after Load their sizes say nothing
    // about what the file contains.
    EXPECT_TRUE(data->animations.empty());
    ASSERT_EQ(data->skins.size(), 1u);
    EXPECT_NE(data->DefaultSkin().Find(data->FindSlot("weapon"), "axe"), nullptr);

    // Looked up twice on purpose: the first call reads and logs, the second must find the stored
    // result, so the message appears once.
    ASSERT_NE(data->FindAnimation("Broken"), nullptr);
    EXPECT_NE(data->FindAnimation("Broken"), nullptr);
    EXPECT_EQ(capture.Count("animations.Broken.bones.nobody: unknown bone"), 1u) << capture.Text();
    EXPECT_EQ(data->FindSkin("Bad"), data->FindSkin("Bad"));
    EXPECT_EQ(capture.Count("skins.Bad.nowhere: unknown slot"), 1u) << capture.Text();
    EXPECT_EQ(data->FindAnimation("Missing"), nullptr);
    EXPECT_EQ(data->FindSkin("Missing"), nullptr);

    // Read at first use or all at once, the data is what a whole parse gives.
    auto whole = SkeletonData::Parse(figure, "Skeletons/Figure");
    // Needed before sizes are compared, because so far only the entries asked for by name have
    // been added. Parse has no such delay and serves as the reference.
    data->ReadAll();
    EXPECT_EQ(data->animations.size(), whole->animations.size());
    for (const auto& expected : whole->animations) {
        // Matched by name, not position, so the comparison does not depend on the order in which
        // entries were first used. Timelines inside an animation are compared by position and must
        // keep their order.
        const engine::Animation* read = data->FindAnimation(expected->name);
        ASSERT_NE(read, nullptr) << expected->name;
        EXPECT_FLOAT_EQ(read->duration, expected->duration);
        ASSERT_EQ(read->timelines.size(), expected->timelines.size()) << expected->name;
        for (size_t i = 0; i < read->timelines.size(); ++i) {
            EXPECT_EQ(read->timelines[i]->target, expected->timelines[i]->target);
            EXPECT_EQ(read->timelines[i]->values, expected->timelines[i]->values);
        }
        EXPECT_EQ(read->events.size(), expected->events.size());
    }
    ASSERT_EQ(data->skins.size(), whole->skins.size());
    for (const auto& expected : whole->skins) {
        const engine::Skin* read = data->FindSkin(expected->name);
        ASSERT_NE(read, nullptr) << expected->name;
        // Attachments are grouped by slot index, each group mapping names to attachments. The
        // index is the same on both sides because both come from the same slot list.
        for (size_t slot = 0; slot < expected->attachments.size(); ++slot)
            for (const auto& [name, attachment] : expected->attachments[slot]) {
                const engine::Attachment* found = read->Find(static_cast<int>(slot), name);
                ASSERT_NE(found, nullptr) << expected->name << " " << name;
                EXPECT_EQ(found->shapes.size(), attachment->shapes.size());
            }
    }
}

TEST_F(SkeletonDataLoadTest, TextTheOutlineRefusesIsReadWhole) {
    // A byte outside ASCII is left to the parser: the file is read the ordinary way.
    engine::Json figure = engine::Json::parse(animtest::FIGURE_JSON);
    // Two bytes above 127, the UTF-8 form of one accented letter. They must come back unchanged in
    // the event's string.
    figure["events"]["Sound"]["string"] = "caf\xc3\xa9";
    folder.Write("Skeletons/Figure.json", figure.dump());
    // The skins are a list where an object belongs, a second reason for reading a file whole.
    folder.Write("Skeletons/Odd.json", R"({"bones": [{"name": "root"}], "skins": [], "animations": {"A": {}}})");
    engine::ResourceIndex index = engine::ResourceIndex::Build(folder.root);
    engine::LogCapture capture;
    auto data = SkeletonData::Load(index, "Skeletons/Figure");
    ASSERT_NE(data, nullptr);
    // Both skins are present before any FindSkin call. Had reading been put off, the list would
    // hold the default skin alone.
    EXPECT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->events[1].stringValue, "caf\xc3\xa9");
    EXPECT_NE(data->FindAnimation("Attack"), nullptr);
    auto odd = SkeletonData::Load(index, "Skeletons/Odd");
    ASSERT_NE(odd, nullptr);
    // Exactly one message: giving up on reading in pieces and then parsing whole must not report
    // the same fault twice.
    EXPECT_EQ(capture.Count("Skeletons/Odd: skins: expected an object"), 1u) << capture.Text();
    EXPECT_NE(odd->FindAnimation("A"), nullptr);
}

} // namespace
