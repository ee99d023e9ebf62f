/*
 * Exercises skeletal animation from posing to drawing, using a small test figure. The fixture puts
 * an AnimationSystem into the test engine, so RunFrames advances the figures, and tests then read
 * back bone positions, track times or recorded draw calls. FakeDrawContext stands in for a real
 * draw target and keeps the resolved colours and key points of what it is given. A derived fixture
 * adds a temporary content folder, a resource index and templates, for figures built from JSON.
 * The last test instead renders through a RenderSystem and reads the pixels.
 */
#include "engine/anim/SkeletonRenderer.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/anim/AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace {

using engine::Color;
using engine::Vec2;

/// Records what is drawn, in world units, with the tint already multiplied in.
class FakeDrawContext : public engine::DrawContext {
public:
    // The fields mean different things by kind: a and b are the first and last point of a shape,
    // the same point twice for circles and text, and opposite corners for a texture. The recording
    // methods fill this struct with positional braces, so reordering the fields would silently mix
    // up their values.
    struct Call {
        std::string kind;
        Vec2 a, b;
        float width = 0;
        Color color;
    };
    std::vector<Call> calls;

    // Takes front() and back() without a check, which is undefined for an empty span, so callers
    // must pass at least one point. The same holds for StrokePolygon and Polyline.
    void FillPolygon(std::span<const Vec2> points, Color color) override {
        calls.push_back({"polygon", points.front(), points.back(), 0, Tinted(color)});
    }
    void StrokePolygon(std::span<const Vec2> points, float width, Color color) override {
        calls.push_back({"outline", points.front(), points.back(), width, Tinted(color)});
    }
    // Keeps the width at the start and drops the one at the end, so a tapered line records like an
    // even one.
    void Line(Vec2 a, Vec2 b, float widthA, float, Color color) override {
        calls.push_back({"line", a, b, widthA, Tinted(color)});
    }
    void Polyline(std::span<const Vec2> points, float widthStart, float, Color color) override {
        calls.push_back({"polyline", points.front(), points.back(), widthStart, Tinted(color)});
    }
    // The radius goes into width, so for "circle" and "ring" that field is not a stroke width; the
    // ring's own stroke width is not kept.
    void FillCircle(Vec2 center, float radius, Color color) override {
        calls.push_back({"circle", center, center, radius, Tinted(color)});
    }
    void StrokeCircle(Vec2 center, float radius, float, Color color) override {
        calls.push_back({"ring", center, center, radius, Tinted(color)});
    }
    // Corners 0 and 2 lie diagonally opposite, which is enough to check position, size and quarter
    // turns.
    void DrawTexture(const engine::Texture&, const engine::TextureQuad& quad, Color color) override {
        calls.push_back({"texture", quad.corners[0], quad.corners[2], 0, Tinted(color)});
    }
    void DrawText(const engine::Font&, const char*, Vec2 position, float, engine::TextAlign, Color color) override {
        calls.push_back({"text", position, position, 0, Tinted(color)});
    }
    float PixelSize() const override { return 0.01f; }
    // Tints nest as a stack and affect calls made while they are pushed. Each PopTint needs an
    // earlier PushTint, because pop_back on an empty vector is undefined.
    void PushTint(Color tint) override { tints.push_back(tint); }
    void PopTint() override { tints.pop_back(); }

private:
    // Multiplies the colour by each open tint in turn, so alpha 0.5 inside a tint of alpha 0.5 is
    // recorded as 0.25. With no tint open the colour comes back unchanged.
    Color Tinted(Color c) const {
        for (const Color& t : tints) c = engine::Multiply(c, t);
        return c;
    }
    std::vector<Color> tints;
};

// Uses EXPECT rather than ASSERT, so both coordinates are reported and the test goes on after a
// mismatch. The tolerance absorbs float rounding from rotations.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class SkeletonComponentTest : public testsupport::EngineTest {
protected:
    // The base SetUp runs first because the lines after it use the engine. The skeleton cache is
    // static, so it is emptied here as well as in TearDown to keep data from one test out of the
    // next.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineTypes(engine::TypeRegistry::Current());
        engine::SkeletonData::ClearCache();
        engine->AddSystem(&animation);
    }
    void TearDown() override {
        // The system is a member of this fixture and was registered by address, so it is withdrawn
        // while the engine pointer is still usable and before the member is destroyed.
        engine->RemoveSystem(&animation);
        EngineTest::TearDown();
        engine::SkeletonData::ClearCache();
    }

    /// An object with a SkeletonAnimation over the test figure and a SkeletonRenderer.
    engine::GameObject* MakeFigure(const char* animationName = "") {
        engine::GameObject* object = engine::GameObject::Create("Figure");
        auto* anim = object->AddComponent<engine::SkeletonAnimation>();
        // The name is set before Initialize, which lets tests read track 0 straight afterwards
        // without starting the animation themselves.
        anim->animationName = animationName;
        anim->Initialize(animtest::FigureData());
        object->AddComponent<engine::SkeletonRenderer>();
        return object;
    }

    engine::AnimationSystem animation;
};

TEST_F(SkeletonComponentTest, DrawsSlotsInOrderWithSideColoursAndSlotTints) {
    engine::GameObject* figure = MakeFigure();
    auto* renderer = figure->GetComponent<engine::SkeletonRenderer>();
    renderer->ink = Color(1, 0, 0);
    renderer->accent = Color(0, 0, 1);
    // Slot and attachment colours multiply: the arm's black (0, 0, 0, 1) times this (1, 1, 1, 0.5)
    // gives (0, 0, 0, 0.5).
    figure->GetComponent<engine::SkeletonAnimation>()->GetSkeleton()->FindSlot("arm")->color = Color(1, 1, 1, 0.5f);

    FakeDrawContext context;
    renderer->Draw(context);
    // ASSERT stops the test here on a wrong count, since the lines below index the vector without
    // a check.
    ASSERT_EQ(context.calls.size(), 3u); // leg, arm, weapon; the helm slot is empty
    EXPECT_EQ(context.calls[0].color, Color(1, 0, 0));       // the leg is painted ink
    EXPECT_EQ(context.calls[1].color, Color(0, 0, 0, 0.5f)); // its own black, at the slot's alpha
    EXPECT_EQ(context.calls[2].color, Color(0, 0, 1));       // the sword is painted accent
    ExpectNear(context.calls[0].a, {0, 1}, "leg from the hip");
    ExpectNear(context.calls[0].b, {0, 0}, "to the ground");
}

TEST_F(SkeletonComponentTest, DrawsThroughTheObjectTransformMirroredByANegativeScale) {
    engine::GameObject* figure = MakeFigure();
    auto* skeleton = figure->GetComponent<engine::SkeletonAnimation>()->GetSkeleton();
    skeleton->FindBone("leg")->rotation = 0; // the leg points forward (+x)
    // Setting a rotation changes the local pose; the world transforms that drawing reads have to
    // be recomputed after it.
    skeleton->UpdateWorldTransform();
    figure->GetTransform().SetPosition({2, 3, 0});
    // The hip at (0, 1) scales to (0, 2) and moves to (2, 5). The foot at (1, 1) scales to (-2, 2)
    // and moves to (0, 5).
    figure->GetTransform().SetLocalScale({-2, 2, 1});

    FakeDrawContext context;
    figure->GetComponent<engine::SkeletonRenderer>()->Draw(context);
    ASSERT_FALSE(context.calls.empty());
    ExpectNear(context.calls[0].a, {2, 5}, "hip");
    ExpectNear(context.calls[0].b, {0, 5}, "the forward leg now points left");
    EXPECT_NEAR(context.calls[0].width, 0.2f, 1e-4f); // widths grow with the scale

    const engine::Bounds bounds = figure->GetComponent<engine::SkeletonRenderer>()->GetBounds();
    // The leg reaches x = 1 plus half its 0.1 width, and mirroring turns that far side into the
    // minimum: 2 - 2.1 = -0.1. The cap behind the hip becomes the maximum, 2.1. The top is the
    // shoulder at 1.5 plus 0.05, giving 3 + 3.1 = 6.1.
    EXPECT_NEAR(bounds.Min().x, 2 - 2 * 1.05f, 1e-4f);
    EXPECT_NEAR(bounds.Max().x, 2 + 2 * 0.05f, 1e-4f);
    EXPECT_NEAR(bounds.Max().y, 3 + 2 * 1.55f, 1e-4f);
}

TEST_F(SkeletonComponentTest, FlipAndNegativeScaleCancel) {
    engine::GameObject* figure = MakeFigure();
    auto* skeleton = figure->GetComponent<engine::SkeletonAnimation>()->GetSkeleton();
    skeleton->FindBone("leg")->rotation = 0;
    // The flip puts the foot at (-1, 1) and the object's scale of -1 brings it back to (1, 1).
    skeleton->flipX = true;
    skeleton->UpdateWorldTransform();
    figure->GetTransform().SetLocalScale({-1, 1, 1});
    FakeDrawContext context;
    figure->GetComponent<engine::SkeletonRenderer>()->Draw(context);
    ExpectNear(context.calls[0].b, {1, 1}, "mirrored twice: forward again");
}

TEST_F(SkeletonComponentTest, BoundsOfNothingSitAtThePosition) {
    engine::GameObject* object = engine::GameObject::Create("Empty");
    object->GetTransform().SetPosition({4, 5, 6});
    auto* renderer = object->AddComponent<engine::SkeletonRenderer>();
    // With no skeleton the bounds collapse to a point at the object, z included, rather than to
    // the world origin.
    const engine::Bounds bounds = renderer->GetBounds();
    EXPECT_EQ(bounds.center, engine::Vec3(4, 5, 6));
    EXPECT_EQ(bounds.size, engine::Vec3());
    FakeDrawContext context;
    renderer->Draw(context); // no skeleton: nothing, no crash
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(SkeletonComponentTest, SystemAdvancesByScaledOrRealTime) {
    engine::GameObject* scaled = MakeFigure("Walk");
    engine::GameObject* real = MakeFigure("Walk");
    auto* scaledAnim = scaled->GetComponent<engine::SkeletonAnimation>();
    auto* realAnim = real->GetComponent<engine::SkeletonAnimation>();
    realAnim->useUnscaledTime = true;
    scaledAnim->timeScale = 2;
    // Six frames of 1/60 s at timeScale 2 put the first track at 12/60, while the second, at its
    // default rate, reaches 6/60.
    engine->RunFrames(6);
    EXPECT_NEAR(scaledAnim->State()->GetCurrent(0)->TrackTime(), 12.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(realAnim->State()->GetCurrent(0)->TrackTime(), 6.0f / 60.0f, 1e-4f);

    engine::Time::SetTimeScale(0);
    engine->RunFrames(6);
    EXPECT_NEAR(scaledAnim->State()->GetCurrent(0)->TrackTime(), 12.0f / 60.0f, 1e-4f); // paused
    EXPECT_NEAR(realAnim->State()->GetCurrent(0)->TrackTime(), 12.0f / 60.0f, 1e-4f);  // keeps moving
    // Time runs again before the next check, so it is the disabled component, not the pause, that
    // holds the track at 12/60. It also keeps the zero scale from leaking into other tests.
    engine::Time::SetTimeScale(1);

    scaledAnim->SetEnabled(false);
    engine->RunFrames(3);
    EXPECT_NEAR(scaledAnim->State()->GetCurrent(0)->TrackTime(), 12.0f / 60.0f, 1e-4f);
}

TEST_F(SkeletonComponentTest, EventListenersMayDestroyAndSpawnDuringThePass) {
    engine::GameObject* a = MakeFigure("Attack");
    engine::GameObject* b = MakeFigure("Attack");
    auto* animA = a->GetComponent<engine::SkeletonAnimation>();
    auto* animB = b->GetComponent<engine::SkeletonAnimation>();
    engine::GameObject* spawned = nullptr;
    int hits = 0;
    // The listener runs inside the system's pass over the animations and both removes and adds
    // one, so the pass has to cope with its set changing. The captured locals must outlive
    // RunFrames, and b must not be used once it is destroyed.
    animA->State()->onEvent.AddListener([&](engine::TrackEntry&, const engine::AnimationEvent& e) {
        if (e.name != "Hit") return;
        ++hits;
        b->SetActive(false); // kills another unit mid-pass
        engine::GameObject::Destroy(b);
        spawned = MakeFigure("Walk");
    });
    animB->State()->onEvent.AddListener([&](engine::TrackEntry&, const engine::AnimationEvent& e) {
        if (e.name == "Hit") ++hits;
    });
    engine->RunFrames(30); // 0.5 s: past the strike
    // Both figures strike at the same track time, so a count of 2 would mean b was still advanced
    // after being deactivated and destroyed in that pass.
    EXPECT_EQ(hits, 1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_GT(spawned->GetComponent<engine::SkeletonAnimation>()->State()->GetCurrent(0)->TrackTime(), 0.0f);
}

TEST_F(SkeletonComponentTest, UpdateLocalListenersAdjustBonesBeforeWorldTransforms) {
    engine::GameObject* figure = MakeFigure("Walk");
    auto* anim = figure->GetComponent<engine::SkeletonAnimation>();
    anim->onUpdateLocal.AddListener([](engine::SkeletonAnimation& a) {
        a.GetSkeleton()->FindBone("upperarm")->rotation = 0; // aim the arm forward
    });
    // A zero step still applies the pose and calls the listener. The forearm hangs off the upper
    // arm, so it lands at the shoulder (0, 1.5) plus 0.5 along +x; with the listener called after
    // the world transforms it would still be at the animated place.
    anim->Update(0);
    ExpectNear(anim->GetSkeleton()->FindBone("forearm")->WorldPosition(), {0.5f, 1.5f}, "aimed arm");
}

TEST_F(SkeletonComponentTest, ATrackChangeAfterThePoseWasReadPosesAgain) {
    // The arm hangs down in the setup pose (forearm at (0, 1)); "Arms" raises it by 60 degrees.
    const engine::Vec2 hanging{0.0f, 1.0f};
    // Hanging is -90 degrees and the raise makes it -30, so the forearm sits at about (0.433,
    // 1.25), half a unit from the shoulder at (0, 1.5).
    const engine::Vec2 raised{0.5f * std::cos(-30.0f * 3.14159265f / 180.0f),
                              1.5f + 0.5f * std::sin(-30.0f * 3.14159265f / 180.0f)};
    engine::GameObject* figure = MakeFigure("Walk");
    auto* anim = figure->GetComponent<engine::SkeletonAnimation>();
    engine::AnimationState& state = *anim->State();
    // Fetches the skeleton and bone afresh on each call. Most track changes below have no Update
    // before the next read, so a pose cached from the earlier read would show up as a stale
    // position.
    auto forearm = [&] { return anim->GetSkeleton()->FindBone("forearm")->WorldPosition(); };
    anim->Update(0);
    ExpectNear(forearm(), hanging, "walking, read once");

    state.SetAnimation(0, "Arms", true);
    ExpectNear(forearm(), raised, "set after the read");
    state.ClearTrack(0);
    ExpectNear(forearm(), hanging, "cleared after the read");
    state.AddAnimation(0, "Arms", true);
    ExpectNear(forearm(), raised, "added to the empty track");
    state.SetEmptyAnimation(0, 0.5f);
    anim->Update(0.25f);
    // Copied by value before the fade is replaced, because the next call takes the arm all the way
    // down.
    const engine::Vec2 halfway = forearm();
    state.SetEmptyAnimation(0, 0.0f);
    ExpectNear(forearm(), hanging, "a fade cut short");
    EXPECT_GT(halfway.x, 0.01f) << "half faded, the arm was still partly raised";
}

// Adds content loading on top of the component fixture: one complete unit, and one whose skeleton
// data does not exist.
class SkeletonContentTest : public SkeletonComponentTest {
protected:
    void SetUp() override {
        SkeletonComponentTest::SetUp();
        folder.Write("Skeletons/Figure.json", animtest::FIGURE_JSON);
        folder.Write("Units/Figure.json", R"({"components": [
            {"type": "SkeletonAnimation", "skeletonData": "Skeletons/Figure", "initialSkin": "Gold",
             "animation": "Walk", "loop": true, "timeScale": 0.5, "flipX": true},
            {"type": "SkeletonRenderer", "sortingLayer": "Stage", "ink": "#6E1616", "accent": "#C0392B"}]})");
        folder.Write("Units/Ghost.json", R"({"components": [
            {"type": "SkeletonAnimation", "skeletonData": "Skeletons/Nothing", "animation": "Walk"}]})");
        // Built after the files are written, so that it can find them. Templates takes the index,
        // and SetCurrent keeps its address, so the index is a member and TearDown undoes these
        // steps in reverse.
        index = engine::ResourceIndex::Build(folder.root);
        engine::ResourceIndex::SetCurrent(&index);
        templates = std::make_unique<engine::Templates>(index);
    }
    void TearDown() override {
        templates.reset();
        engine::ResourceIndex::SetCurrent(nullptr);
        SkeletonComponentTest::TearDown();
    }
    testsupport::TempFolder folder;
    engine::ResourceIndex index;
    std::unique_ptr<engine::Templates> templates;
};

TEST_F(SkeletonContentTest, TemplateFieldsBuildTheSkeleton) {
    // Starts before Instantiate so that messages logged during the build are caught; the empty
    // text shows the template loaded without complaint.
    engine::LogCapture capture;
    engine::GameObject* unit = templates->Instantiate("Units/Figure");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(capture.Text(), "");
    auto* anim = unit->GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(anim->IsValid());
    EXPECT_TRUE(anim->GetSkeleton()->flipX);
    EXPECT_EQ(anim->GetSkeleton()->GetSkin()->name, "Gold");
    EXPECT_EQ(anim->State()->GetCurrent(0)->AnimationName(), "Walk");
    auto* renderer = unit->GetComponent<engine::SkeletonRenderer>();
    EXPECT_EQ(renderer->sortingLayer, "Stage");
    // 0x6E is 110, so red is about 0.431. The tolerance is finer than one colour step of 1/255, so
    // a value off by one would fail.
    EXPECT_NEAR(renderer->ink.r, 0x6E / 255.0f, 1e-3f);
    engine->RunFrames(6);
    // Six frames at the template's timeScale of 0.5 count as three.
    EXPECT_NEAR(anim->State()->GetCurrent(0)->TrackTime(), 3.0f / 60.0f, 1e-4f);
}

TEST_F(SkeletonContentTest, MissingSkeletonDataIsLoggedAndLeavesNoSkeleton) {
    engine::LogCapture capture;
    engine::GameObject* ghost = templates->Instantiate("Units/Ghost");
    // The object is still created when its skeleton data is missing; the failure shows in the log
    // and in IsValid.
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(capture.Contains("Skeleton data not found: Skeletons/Nothing"));
    auto* anim = ghost->GetComponent<engine::SkeletonAnimation>();
    EXPECT_FALSE(anim->IsValid());
    engine->RunFrames(2); // advancing a skeleton-less component is harmless
}

TEST_F(SkeletonContentTest, RegionAttachmentsDrawTheirTexture) {
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(dot, nullptr);
    std::filesystem::create_directories(folder.root / "Sprites");
    const int saved = IMG_SavePNG(dot, (folder.root / "Sprites/Dot.png").string().c_str());
    // Freed before the result is checked, because a failed ASSERT returns from the test at once
    // and would leak the surface.
    SDL_FreeSurface(dot);
    ASSERT_EQ(saved, 0) << IMG_GetError();
    // The fixture's index was built before the image existed, so a second one is needed, and
    // textures cached under the old one are dropped.
    engine::ResourceIndex withImage = engine::ResourceIndex::Build(folder.root);
    engine::ResourceIndex::SetCurrent(&withImage);
    engine::Texture::ClearCache();
    auto data = engine::SkeletonData::Parse(*engine::ParseJson(R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "rotation": 90}],
      "slots": [{"name": "badge", "bone": "arm", "attachment": "badge", "color": "#FFFFFF80"},
                {"name": "lost", "bone": "root", "attachment": "lost"}],
      "skins": {"default": {
        "badge": {"badge": {"type": "region", "texture": "Sprites/Dot", "region": [0, 0, 4, 4],
                            "x": 0.5, "y": 0, "width": 0.4, "height": 0.2, "color": "#FF0000"}},
        "lost": {"lost": {"type": "region", "texture": "Sprites/Missing", "width": 1, "height": 1}}}}})"),
                                            "Test/Regions");
    engine::GameObject* object = engine::GameObject::Create("Badge");
    object->AddComponent<engine::SkeletonAnimation>()->Initialize(data);
    auto* renderer = object->AddComponent<engine::SkeletonRenderer>();

    engine::LogCapture capture;
    FakeDrawContext context;
    renderer->Draw(context);
    renderer->Draw(context);
    ASSERT_EQ(context.calls.size(), 2u); // the missing image draws nothing, twice
    EXPECT_EQ(context.calls[0].kind, "texture");
    // Turned a quarter: the region's bottom-left corner at (1 + 0.1, 0.5 - 0.2).
    ExpectNear(context.calls[0].a, {1.1f, 0.3f}, "bottom-left");
    // The quad is centred at (0.5, 0) in bone space, so this corner is (0.7, 0.1). A quarter turn
    // maps (x, y) to (-y, x), giving (-0.1, 0.7), and the bone's offset of 1 makes it (0.9, 0.7).
    ExpectNear(context.calls[0].b, {0.9f, 0.7f}, "top-right");
    // The slot's white at alpha 0x80 (128) multiplies the region's red, leaving red at 128/255.
    EXPECT_EQ(context.calls[0].color, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_TRUE(capture.Contains("Sprites/Missing"));

    const engine::Bounds bounds = renderer->GetBounds();
    EXPECT_NEAR(bounds.Min().x, -0.5f, 1e-4f); // the lost one still has its size
    EXPECT_NEAR(bounds.Max().y, 0.7f, 1e-4f);
    engine::Texture::ClearCache();
    // withImage is a local, so the current index goes back to the fixture's before that address
    // dies.
    engine::ResourceIndex::SetCurrent(&index);
}

TEST_F(SkeletonComponentTest, GraphicDrawsInItsScreenRectangle) {
    engine::GameObject* object = engine::GameObject::Create("Preview");
    auto* graphic = object->AddComponent<engine::SkeletonGraphic>();
    EXPECT_FALSE(graphic->IsReady());
    graphic->position = {100, 50};
    graphic->size = {200, 320};
    // Zero selects fitting instead of a fixed scale: 320 / 1.6 = 200 pixels per unit. The origin
    // is the rectangle's bottom centre, (100 + 200 / 2, 50), so the hip lands at y = 50 + 200 =
    // 250.
    graphic->pixelsPerUnit = 0; // fit: the figure is 1.6 tall with its line caps
    graphic->Initialize(animtest::FigureData());
    ASSERT_TRUE(graphic->IsReady());

    FakeDrawContext context;
    graphic->DrawInto(context);
    ASSERT_EQ(context.calls.size(), 3u);
    ExpectNear(context.calls[0].a, {200, 250}, "the hip: one unit up from the bottom centre");
    ExpectNear(context.calls[0].b, {200, 50}, "the feet on the rectangle's bottom edge");

    graphic->pixelsPerUnit = 10;
    graphic->color = Color(1, 1, 1, 0.5f);
    context.calls.clear();
    graphic->DrawInto(context);
    // At 10 pixels per unit the hip is 10 above the bottom edge at 50, and the origin stays where
    // it was.
    ExpectNear(context.calls[0].a, {200, 60}, "fixed scale");
    EXPECT_FLOAT_EQ(context.calls[0].color.a, 0.5f);
}

TEST_F(SkeletonComponentTest, GraphicDrawsAsAnOverlayOfTheRenderSystem) {
    engine::RenderSettings settings;
    settings.width = 200;
    settings.height = 200;
    auto render = engine::RenderSystem::Create(settings);
    ASSERT_NE(render, nullptr);
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = Color::White();

    auto* graphic = engine::GameObject::Create("Preview")->AddComponent<engine::SkeletonGraphic>();
    graphic->position = {50, 20};
    graphic->size = {100, 160};
    graphic->pixelsPerUnit = 100;
    graphic->ink = Color(1, 0, 0);
    graphic->Initialize(animtest::FigureData());
    // The graphic is not drawn by hand here; Render has to pick it up from the scene and lay it
    // over the camera's picture.
    render->Render();

    std::vector<uint32_t> pixels(200 * 200);
    ASSERT_EQ(SDL_RenderReadPixels(render->Backend(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 200 * 4), 0);
    // The pixels come with the top row first while the overlay measures from the bottom, so y = 70
    // reads row 129. The mask drops alpha and leaves RGB.
    auto at = [&](int x, int yFromBottom) { return pixels[static_cast<size_t>((199 - yFromBottom) * 200 + x)] & 0xFFFFFF; };
    // The origin is (100, 20) and the hip 100 pixels above it, so the leg's middle is at y = 70.
    // The leg is about 10 pixels wide, which keeps x = 100 well clear of its edges.
    EXPECT_EQ(at(100, 70), 0xFF0000u) << "the leg, painted ink, halfway between hip and feet";
    EXPECT_EQ(at(20, 100), 0xFFFFFFu) << "the background beside the figure";
}

} // namespace
