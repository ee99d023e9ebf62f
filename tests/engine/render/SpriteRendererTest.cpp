/*
 * Checks the way of a sprite from JSON on disk to draw calls and bounds. A test writes files into
 * a temporary folder, calls Index to make that folder the current resource index, and only then
 * loads or draws, as renderers find their sprites by path. The sprite and texture caches are
 * static, so they are emptied around each test, or a path used twice could be answered with an
 * earlier test's sprite. The remaining tests set shapes in code, instantiate a template with
 * several drawing components, or call DrawShapes directly.
 */
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

namespace {

using namespace rendertest;
using engine::SpriteRenderer;
using engine::VectorShape;

class SpriteTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Sprite::ClearCache();
        engine::Texture::ClearCache();
    }
    void TearDown() override {
        // The current index is a pointer to a member of this fixture, so it is cleared before the
        // fixture goes away.
        engine::ResourceIndex::SetCurrent(nullptr);
        engine::Sprite::ClearCache();
        engine::Texture::ClearCache();
        RenderTest::TearDown();
    }
    // Call it after the test has written its files, because the index is built from the folder as
    // it is at that moment.
    void Index() {
        index = engine::ResourceIndex::Build(folder.root);
        engine::ResourceIndex::SetCurrent(&index);
    }
    testsupport::TempFolder folder;
    engine::ResourceIndex index;
};

// Each shape gets its colour in another way. The polygon uses its own, the line has one but also
// asks for the ink, and the ring names only the accent. The pivot is off the origin, so a draw
// that ignored it would be shifted by 1 in x.
constexpr const char* ROCK = R"({
  "pivot": [1, 0],
  "shapes": [
    {"kind": "POLYGON", "points": [[0, 0], [2, 0], [1, 1.5]], "color": "#8D8A84"},
    {"kind": "LINE", "points": [[0, 0], [2, 0]], "width": 0.2, "color": "#6B6862", "paint": "ink"},
    {"kind": "CIRCLE", "points": [[1, 2]], "radius": 0.25, "filled": false, "width": 0.1, "paint": "accent"}
  ]
})";

TEST_F(SpriteTest, AVectorSpriteDrawsItsShapesAroundItsPivot) {
    folder.Write("Sprites/Rock.json", ROCK);
    Index();
    auto* rock = Make<SpriteRenderer>("rock", {10, 0, 0});
    rock->sprite.path = "Sprites/Rock";
    rock->ink = {0, 1, 0, 1};
    rock->accent = {0, 0, 1, 1};
    ASSERT_NE(rock->CurrentSprite(), nullptr);
    RecordingContext context;
    rock->Draw(context);
    ASSERT_EQ(context.calls.size(), 3u);
    EXPECT_EQ(context.calls[0].kind, "polygon");
    // The first point has x = 0 and the pivot x = 1, so with the object at 10 it lands on 10 + 0 -
    // 1 = 9.
    EXPECT_NEAR(context.calls[0].points[0].x, 9, 1e-5f) << "the pivot sits on the object";
    EXPECT_TRUE(SameColor(context.calls[0].color, engine::Color{0x8D / 255.0f, 0x8A / 255.0f, 0x84 / 255.0f}, 1e-3f));
    // The line's own colour gives way to the ink.
    EXPECT_TRUE(SameColor(context.calls[1].color, {0, 1, 0}, 1e-5f)) << "painted with the ink";
    EXPECT_EQ(context.calls[2].kind, "ring");
    EXPECT_TRUE(SameColor(context.calls[2].color, {0, 0, 1}, 1e-5f)) << "painted with the accent";

    const engine::Bounds b = rock->GetBounds();
    // Bounds include the stroke. The line of width 0.2 adds 0.1 to the left, to the right and
    // below. The top comes from the ring: its centre at 2 plus the radius 0.25, plus half of its
    // width 0.1.
    EXPECT_NEAR(b.Left(), 9 - 0.1f, 1e-5f);
    EXPECT_NEAR(b.Right(), 11 + 0.1f, 1e-5f);
    EXPECT_NEAR(b.Top(), 2.25f + 0.05f, 1e-5f);
    EXPECT_NEAR(b.Min().y, -0.1f, 1e-5f);
}

TEST_F(SpriteTest, FlipMirrorsAboutThePivot) {
    auto* sprite = Make<SpriteRenderer>("flag", {0, 0, 0});
    VectorShape pole;
    pole.kind = VectorShape::Kind::LINE;
    pole.points = {{0, 0}, {3, 1}};
    // Without a width the bounds are exactly those of the two points, so the numbers below show
    // the mirroring alone.
    pole.width = 0;
    sprite->shapes = {pole};
    engine::Bounds b = sprite->GetBounds();
    EXPECT_NEAR(b.Left(), 0, 1e-5f);
    EXPECT_NEAR(b.Right(), 3, 1e-5f);
    // The end point (3, 1) moves to (-3, 1), and with flipY to (-3, -1). The start lies on the
    // pivot and stays.
    sprite->flipX = true;
    b = sprite->GetBounds();
    EXPECT_NEAR(b.Left(), -3, 1e-5f);
    EXPECT_NEAR(b.Right(), 0, 1e-5f);
    sprite->flipY = true;
    b = sprite->GetBounds();
    EXPECT_NEAR(b.Min().y, -1, 1e-5f);
    // A negative scale on the object mirrors as well, and the two cancel.
    sprite->GetTransform().SetLocalScale({-1, -1, 1});
    b = sprite->GetBounds();
    EXPECT_NEAR(b.Right(), 3, 1e-5f);
    EXPECT_NEAR(b.Top(), 1, 1e-5f);
}

TEST_F(SpriteTest, SheetsNameTheirSprites) {
    folder.Write("Universal/universal.json", R"({"pixelsPerUnit": 50, "sprites": [
        {"name": "Sword", "rect": [0, 0, 10, 40], "pivot": [0.5, 0]},
        {"name": "Shield", "rect": [10, 0, 30, 30]}]})");
    // The image itself: a small PNG made with SDL.
    {
        // At 40 by 40 the image just holds both rects: the sword takes x from 0 to 10 over the
        // full height, the shield x from 10 to 40.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        // Does no harm if the folder is already there from writing the JSON.
        std::filesystem::create_directories(folder.root / "Universal");
        ASSERT_EQ(IMG_SavePNG(s, (folder.root / "Universal/universal.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    Index();
    const auto sheet = engine::Sprite::LoadSheet("Universal/universal");
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0]->name, "Sword");
    auto shield = engine::Sprite::Load("Universal/universal", "Shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->rect.width, 30);
    auto* holder = Make<SpriteRenderer>("holder", {1, 1, 0});
    holder->sprite.path = "Universal/universal";
    holder->spriteName = "Sword";
    const engine::Bounds b = holder->GetBounds();
    // At 50 pixels per unit the sword's 10 by 40 pixels become 0.2 by 0.8. Its pivot is at the
    // bottom centre, so the lower edge sits at the object's y of 1.
    EXPECT_NEAR(b.size.x, 0.2f, 1e-5f);
    EXPECT_NEAR(b.size.y, 0.8f, 1e-5f);
    EXPECT_NEAR(b.Min().y, 1, 1e-5f) << "pivot at the bottom";

    engine::LogCapture capture;
    EXPECT_EQ(engine::Sprite::Load("Universal/universal", "Axe"), nullptr);
    // Asked twice on purpose: an unknown name gives null each time but is logged only the first
    // time.
    EXPECT_EQ(engine::Sprite::Load("Universal/universal", "Axe"), nullptr);
    const std::string text = capture.Text();
    ASSERT_NE(text.find("\"Axe\""), std::string::npos);
    EXPECT_EQ(text.find("\"Axe\""), text.rfind("\"Axe\"")) << "logged once";
}

TEST_F(SpriteTest, AMissingOrBrokenSpriteDrawsNothingAndIsLoggedOnce) {
    // Valid JSON with wrong values: the kind is not a known one, and the pivot is a word where a
    // pair of numbers belongs.
    folder.Write("Sprites/Broken.json", R"({"shapes": [{"kind": "HEXAGON"}], "pivot": "middle"})");
    Index();
    engine::LogCapture capture;
    auto* missing = Make<SpriteRenderer>("missing");
    missing->sprite.path = "Sprites/Nowhere";
    RecordingContext context;
    missing->Draw(context);
    // A second draw of the same missing path must add neither a call nor another log entry.
    missing->Draw(context);
    EXPECT_TRUE(context.calls.empty());
    // A renderer without a sprite still answers GetBounds, with a zero size.
    EXPECT_EQ(missing->GetBounds().size, (engine::Vec3{}));
    const std::string text = capture.Text();
    ASSERT_NE(text.find("Sprites/Nowhere"), std::string::npos);
    EXPECT_EQ(text.find("Sprites/Nowhere"), text.rfind("Sprites/Nowhere"));

    auto broken = engine::Sprite::Load("Sprites/Broken");
    EXPECT_TRUE(capture.Contains("Sprites/Broken")) << "the bad keys are named";
    ASSERT_NE(broken, nullptr) << "defaults stand in for what is wrong";
    ASSERT_EQ(broken->shapes.size(), 1u);
    // The unknown kind leaves the default, LINE. The shape stays in the list and has no points, so
    // one bad value does not cost the whole sprite.
    EXPECT_EQ(broken->shapes[0].kind, VectorShape::Kind::LINE);
    EXPECT_TRUE(broken->shapes[0].points.empty());
    EXPECT_TRUE(capture.Contains("kind")) << capture.Text();
}

TEST_F(SpriteTest, RenderersComeFromTemplates) {
    // Sets fields of five component types in the forms content uses: enum names, hex colours with
    // and without alpha, and positions of two or three numbers.
    folder.Write("Effects/Spark.json", R"({
      "name": "Spark",
      "components": [
        {"type": "SpriteRenderer", "sortingLayer": "Stage", "sortingOrder": 3, "color": "#C0392B", "flipX": true,
         "shapes": [{"kind": "CIRCLE", "points": [[0, 0]], "radius": 0.3}]},
        {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 0]], "startWidth": 0.05, "endWidth": 0.01,
         "useWorldSpace": false, "endColor": "#FFFFFF00"},
        {"type": "ParticleSystem", "simulationSpace": "WORLD", "shape": "STREAK", "startSize": [0.05, 0.1],
         "burst": 4, "seed": 9},
        {"type": "TextMesh", "text": "+5", "height": 0.4, "alignment": "LEFT", "bold": true},
        {"type": "Light2D", "global": false, "size": [3, 2], "intensity": 1.5}
      ]})");
    Index();
    engine::Templates templates(index);
    engine::LogCapture capture;
    engine::GameObject* spark = templates.Instantiate("Effects/Spark");
    ASSERT_NE(spark, nullptr);
    // A key that matched no field would show up in the log, so empty text means the template and
    // the registered fields agree. The capture must therefore be set up before Instantiate.
    EXPECT_EQ(capture.Text(), "") << "every field is known";
    auto* sprite = spark->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sortingLayer, "Stage");
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_TRUE(SameColor(sprite->color, {0xC0 / 255.0f, 0x39 / 255.0f, 0x2B / 255.0f}, 1e-3f));
    ASSERT_EQ(sprite->shapes.size(), 1u);
    EXPECT_EQ(sprite->shapes[0].kind, VectorShape::Kind::CIRCLE);
    auto* line = spark->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_FALSE(line->useWorldSpace);
    // The last two digits of "#FFFFFF00" are the alpha, so the line fades out at its end.
    EXPECT_EQ(line->endColor.a, 0);
    auto* particles = spark->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->simulationSpace, engine::ParticleSystem::Space::WORLD);
    EXPECT_EQ(particles->shape, engine::ParticleSystem::Shape::STREAK);
    // No frame has run since Instantiate, so the burst must have come from enabling the component.
    EXPECT_EQ(particles->ParticleCount(), 4) << "played its burst when enabled";
    auto* text = spark->GetComponent<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignment, engine::TextAlign::LEFT);
    EXPECT_TRUE(text->bold);
    auto* light = spark->GetComponent<engine::Light2D>();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->global);
    EXPECT_EQ(light->intensity, 1.5f);
}

TEST(VectorShapes, DrawShapesScalesWidthsAndRadii) {
    VectorShape line;
    line.kind = VectorShape::Kind::LINE;
    line.points = {{0, 0}, {1, 0}};
    line.width = 0.1f;
    line.widthEnd = 0.05f;
    VectorShape sky;
    sky.kind = VectorShape::Kind::POLYGON;
    sky.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    sky.gradient = true;
    sky.color = {0, 0, 1, 1};
    sky.colorEnd = {1, 1, 1, 1};
    VectorShape dot;
    dot.kind = VectorShape::Kind::CIRCLE;
    dot.radius = 0.5f;
    // Scales by 3 and then moves by (1, 1), so the line's end at x = 1 arrives at 3 * 1 + 1 = 4.
    const engine::Affine2 scale3{3, 0, 0, 3, 1, 1};
    EXPECT_NEAR(scale3.Scale(), 3, 1e-6f);
    // Uneven axes give the square root of 2 * 8, with the sign dropped. A plain average of the two
    // would be 5.
    EXPECT_NEAR((engine::Affine2{2, 0, 0, -8, 0, 0}).Scale(), 4, 1e-6f);
    RecordingContext context;
    // The last argument tints every shape. Its alpha of 0.5 is what the recorded line colour
    // shows.
    engine::DrawShapes(context, {line, sky, dot}, scale3, {1, 1, 1, 0.5f});
    ASSERT_EQ(context.calls.size(), 3u);
    // Both ends of the line are scaled separately, 0.1 to 0.3 and 0.05 to 0.15, so the taper
    // survives.
    EXPECT_NEAR(context.calls[0].widthA, 0.3f, 1e-5f);
    EXPECT_NEAR(context.calls[0].widthB, 0.15f, 1e-5f);
    EXPECT_NEAR(context.calls[0].points[1].x, 4, 1e-5f);
    EXPECT_EQ(context.calls[0].color.a, 0.5f);
    EXPECT_EQ(context.calls[1].kind, "gradient");
    EXPECT_EQ(context.calls[2].kind, "circle");
    // The radius grows with the matrix as the widths do: 0.5 * 3 = 1.5.
    EXPECT_NEAR(context.calls[2].widthA, 1.5f, 1e-5f);
}

} // namespace
