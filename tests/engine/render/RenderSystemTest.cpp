/*
 * Checks the render system from world objects to finished pixels: shapes, cameras, overlays,
 * screenshots, image sprites, text and the font cache. A typical test makes a system and a camera,
 * adds objects, draws a frame and compares chosen pixels with colours derived from the world
 * positions. Textures, sprites, fonts and the current resource index are held in static state, so
 * tests that change it restore or clear it before they end. The font cache tests at the end need
 * no render system and measure counts, bytes and heap use instead.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <filesystem>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Palette.h"
#include "engine/render/PixelDrawContext.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

namespace {

using namespace rendertest;
using Backend = engine::RenderSettings::Backend;
using engine::VectorShape;

// 320 x 180 pixels, orthographic size 5: 18 pixels per unit, the origin at (160, 90).
constexpr int WIDTH = 320, HEIGHT = 180;
constexpr Color BACKGROUND{0.1f, 0.1f, 0.3f, 1};
constexpr Color RED{0.9f, 0.1f, 0.1f, 1}, GREEN{0.1f, 0.8f, 0.2f, 1}, YELLOW{0.9f, 0.9f, 0.1f, 1};
constexpr Color MAGENTA{0.8f, 0.1f, 0.8f, 1}, WHITE{1, 1, 1, 1};

// World x to a picture column; x = -5 gives 160 - 90 = column 70.
int PixelX(float x) { return static_cast<int>(160 + 18 * x); }
// Rows grow upwards like the world's y, as PixelAt expects: y = 2 gives 90 + 36 = row 126, counted
// from the bottom.
int PixelY(float y) { return static_cast<int>(90 + 18 * y); }

// Sets the fields common to all kinds. Circles get their radius, and a ring its cleared filled
// flag, from the caller afterwards.
VectorShape Shape(VectorShape::Kind kind, std::vector<Vec2> points, Color color, float width = 0.06f) {
    VectorShape s;
    s.kind = kind;
    s.points = std::move(points);
    s.color = color;
    s.width = width;
    return s;
}

engine::SpriteRenderer* MakeShapes(const std::string& name, std::vector<VectorShape> shapes, const char* layer = "Stage") {
    auto* object = engine::GameObject::Create(name);
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->shapes = std::move(shapes);
    sprite->sortingLayer = layer;
    return sprite;
}

// Builds the picture that several tests probe. The shapes keep clear of each other except for the
// two squares, which overlap on purpose to test the order of layers.
void BuildScene() {
    VectorShape circle = Shape(VectorShape::Kind::CIRCLE, {{-5, 2}}, RED);
    circle.radius = 1.2f;
    MakeShapes("circle", {circle});
    MakeShapes("line", {Shape(VectorShape::Kind::LINE, {{-2, -3}, {4, -3}}, GREEN, 0.5f)});
    MakeShapes("ell", {Shape(VectorShape::Kind::POLYGON, {{1, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {1, 3}}, YELLOW)});
    // Despite its name this square ends up in front: it is created before the magenta one, but the
    // Foreground layer is drawn over Stage. The magenta square lies wholly inside its outline and
    // is hidden.
    MakeShapes("behind", {Shape(VectorShape::Kind::POLYGON, {{5, 2}, {7, 2}, {7, 4}, {5, 4}}, WHITE)}, "Foreground");
    MakeShapes("before", {Shape(VectorShape::Kind::POLYGON, {{5.5f, 2.5f}, {6.5f, 2.5f}, {6.5f, 3.5f}, {5.5f, 3.5f}}, MAGENTA)},
               "Stage");
    // With a width of 0.3 around a radius of 1.5, the probe at (-5, -0.5) falls on the middle of
    // the stroke.
    VectorShape ring = Shape(VectorShape::Kind::CIRCLE, {{-5, -2}}, WHITE, 0.3f);
    ring.radius = 1.5f;
    ring.filled = false;
    MakeShapes("ring", {ring});
}

// Runs each test once per backend, so both have to meet the same expectations.
class DrawingTest : public RenderTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(DrawingTest, ShapesLandWhereTheWorldPutsThem) {
    MakeSystem(WIDTH, HEIGHT, GetParam());
    MakeCamera(5, BACKGROUND);
    BuildScene();
    Draw();
    struct Probe {
        const char* what;
        Vec2 at;
        Color expected;
    };
    // Points are chosen just inside and just outside the edges. The line is 0.5 wide, so its round
    // cap reaches 0.25 past x = 4: 4.12 is green and 4.45 is background.
    const Probe probes[] = {
        {"the circle's centre", {-5, 2}, RED},
        {"beside the circle", {-3.3f, 2}, BACKGROUND},
        {"the line's middle", {1, -3}, GREEN},
        {"just above the line", {1, -2.6f}, BACKGROUND},
        {"inside the right round cap", {4.12f, -3}, GREEN},
        {"past the right round cap", {4.45f, -3}, BACKGROUND},
        {"in the L's upright", {1.5f, 2.5f}, YELLOW},
        {"in the L's foot", {3.5f, 0.5f}, YELLOW},
        {"in the L's notch", {3, 2}, BACKGROUND},
        {"the front square over the back one: layers, not creation", {6, 3}, WHITE},
        {"the back square's rim", {5.2f, 2.2f}, WHITE},
        {"on the ring", {-5, -0.5f}, WHITE},
        {"inside the ring", {-5, -2}, BACKGROUND},
        {"the bottom-left corner", {-8.8f, -4.9f}, BACKGROUND},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(SameColor(PixelAt(PixelX(p.at.x), PixelY(p.at.y)), p.expected, 0.04f)) << p.what;
}

TEST_P(DrawingTest, EdgesAreSoft) {
    MakeSystem(WIDTH, HEIGHT, GetParam());
    MakeCamera(5, Color::Black());
    VectorShape circle = Shape(VectorShape::Kind::CIRCLE, {{0, 0}}, WHITE);
    circle.radius = 2.03f; // the rim halfway through a pixel
    MakeShapes("circle", {circle});
    Draw();
    // Along a row through the centre, the rim steps through grey between black and white.
    int greys = 0;
    for (int x = 160 + 30; x < 160 + 42; ++x) {
        const float v = PixelAt(x, 90).r;
        if (v > 0.1f && v < 0.9f) ++greys;
    }
    // No grey at all would mean a hard edge, more than three a blurred one.
    EXPECT_GE(greys, 1);
    EXPECT_LE(greys, 3);
}

// Only these two backends are listed, so the name function can treat whatever is not RASTER as
// Geometry.
INSTANTIATE_TEST_SUITE_P(RenderSystem, DrawingTest, ::testing::Values(Backend::RASTER, Backend::GEOMETRY),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::RASTER ? std::string("Raster") : std::string("Geometry");
                         });

// Draws the same scene with one thread and with five, and asks for identical pixels, without a
// tolerance.
TEST_F(RenderTest, TheRasterPictureDoesNotDependOnItsThreads) {
    std::vector<uint32_t> pictures[2];
    const int threads[2] = {1, 5};
    for (int i = 0; i < 2; ++i) {
        MakeSystem(WIDTH, HEIGHT, Backend::RASTER, threads[i]);
        MakeCamera(5, BACKGROUND);
        BuildScene();
        Draw();
        // The picture is copied because the next pass draws into the same fixture member.
        pictures[i] = pixels;
        // The engine was given a plain pointer to the system, so it lets go of it before either is
        // destroyed. A fresh engine follows because the next pass, like the fixture, expects one.
        engine->RemoveSystem(render.get());
        engine.reset();
        render.reset();
        engine = std::make_unique<engine::Engine>();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(RenderTest, HeadlessTargetIsASoftwareSurfaceWithTheRasterizer) {
    // AUTO leaves the choice of backend to the system; without a window it has to settle on the
    // rasterizer.
    engine::RenderSystem& system = MakeSystem(WIDTH, HEIGHT, Backend::AUTO);
    EXPECT_TRUE(system.Headless());
    EXPECT_EQ(system.Window(), nullptr);
    EXPECT_TRUE(system.Rasterized());
    EXPECT_EQ(system.Width(), WIDTH);
    EXPECT_EQ(system.Height(), HEIGHT);
    EXPECT_EQ(engine::RenderSystem::Current(), &system);
    // Destroying the system must also clear Current, so that no caller is left with a pointer to
    // it. It leaves the engine first, as the engine knows it by pointer.
    engine->RemoveSystem(render.get());
    render.reset();
    EXPECT_EQ(engine::RenderSystem::Current(), nullptr);
}

TEST_F(RenderTest, ScreenshotIsThePngOfTheLastFrame) {
    testsupport::TempFolder folder;
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, BACKGROUND);
    BuildScene();
    engine->RunFrames(2);
    const std::filesystem::path file = folder.root / "shot.png";
    ASSERT_TRUE(render->SaveScreenshot(file));
    // This test runs the frames itself instead of calling Draw, so it also reads the picture back
    // into the fixture's member.
    pixels = render->ReadPixels();
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks the pixel format from the file, so the image is converted to the layout of
    // the frame before words are compared. The conversion makes a new surface, and the loaded one
    // can be freed at once.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, WIDTH);
    EXPECT_EQ(argb->h, HEIGHT);
    int differences = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        // Rows are found through the pitch, as a surface may pad them.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < WIDTH; ++x)
            if ((row[x] | 0xFF000000u) != (pixels[static_cast<size_t>(y * WIDTH + x)] | 0xFF000000u)) ++differences;
    }
    SDL_FreeSurface(argb);
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(SameColor(PixelAt(PixelX(-5), PixelY(2)), RED, 0.04f));
}

TEST_F(RenderTest, AWindowDrawsTheSameWayAndItsScreenshotIsDrawnAgain) {
    engine::RenderSettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.headless = false;
    settings.vsync = false;
    std::string error;
    {
        engine::LogCapture quiet;
        render = engine::RenderSystem::Create(settings, &error);
    }
    // Create returns null and fills the error text when no window can be had; that skips the test
    // rather than failing it.
    if (!render) GTEST_SKIP() << "no window here (" << error << "); ctest runs this with SDL's dummy video driver";
    engine->AddSystem(render.get());
    EXPECT_FALSE(render->Headless());
    EXPECT_NE(render->Window(), nullptr);
    MakeCamera(5, BACKGROUND);
    BuildScene();
    engine->RunFrames(2);
    testsupport::TempFolder folder;
    ASSERT_TRUE(render->SaveScreenshot(folder.root / "window.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.root / "window.png"));
    pixels = render->ReadPixels();
    // The window system may grant another size than the one asked for, so the count is checked
    // against the actual size, and the colour probe runs only if the size is as requested.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(render->Width() * render->Height()));
    if (render->Width() == WIDTH && render->Height() == HEIGHT) {
        EXPECT_TRUE(SameColor(PixelAt(PixelX(-5), PixelY(2)), RED, 0.04f));
    }
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFailsWithALogLine) {
    MakeSystem(WIDTH, HEIGHT);
    testsupport::TempFolder folder;
    engine::LogCapture capture;
    // The folder in the path does not exist and SaveScreenshot is not expected to create it.
    EXPECT_FALSE(render->SaveScreenshot(folder.root / "no such folder" / "shot.png"));
    EXPECT_TRUE(capture.Contains("could not be written"));
}

// An overlay that paints one rectangle, which makes the drawing order visible where two of them
// overlap.
class FillPass : public engine::OverlayPass {
public:
    FillPass(int order, SDL_Rect rect, SDL_Color color) : order(order), rect(rect), color(color) {}
    int Order() const override { return order; }
    void DrawOverlay(SDL_Renderer* renderer, int, int) override {
        // The rectangle is painted opaque; the alpha of the stored colour is not used.
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
        SDL_RenderFillRect(renderer, &rect);
    }
    int order;
    SDL_Rect rect;
    SDL_Color color;
};

// The two rectangles share the area from 20 to 40. They are added in falling order, so a correct
// picture shows that the order values decide and not the sequence of the calls.
TEST_F(RenderTest, OverlaysDrawOverTheWorldInRisingOrder) {
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, BACKGROUND);
    BuildScene();
    FillPass high(10, {0, 0, 40, 40}, {0, 255, 0, 255});
    FillPass low(-3, {20, 20, 60, 60}, {255, 0, 0, 255});
    render->AddOverlay(&high);
    render->AddOverlay(&low);
    render->AddOverlay(&high); // once only
    Draw();
    // SDL rectangles count rows from the top.
    EXPECT_TRUE(SameColor(PixelAt(30, HEIGHT - 1 - 30), {0, 1, 0}));
    EXPECT_TRUE(SameColor(PixelAt(70, HEIGHT - 1 - 70), {1, 0, 0}));
    // One removal has to be enough although the pass was added twice; a second entry would still
    // paint green here.
    render->RemoveOverlay(&high);
    Draw();
    EXPECT_TRUE(SameColor(PixelAt(30, HEIGHT - 1 - 30), {1, 0, 0}));
    EXPECT_TRUE(SameColor(PixelAt(5, HEIGHT - 1 - 5), BACKGROUND));
}

class ShapeOverlay : public engine::OverlayPass {
public:
    void DrawOverlay(SDL_Renderer*, int, int) override {
        // The context is fetched through Current, so this pass can draw only while a render system
        // exists. The renderer handed in is not needed.
        engine::PixelDrawContext& context = engine::RenderSystem::Current()->OverlayContext();
        context.FillCircle({40, 30}, 12, {1, 1, 0, 1}); // pixels, origin bottom left
    }
};

TEST_F(RenderTest, OverlayContextDrawsInPixelsFromTheBottomLeft) {
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, BACKGROUND);
    ShapeOverlay overlay;
    render->AddOverlay(&overlay);
    Draw();
    EXPECT_TRUE(SameColor(PixelAt(40, 30), {1, 1, 0}, 0.04f));
    // The mirrored row would be yellow if the context counted from the top.
    EXPECT_TRUE(SameColor(PixelAt(40, HEIGHT - 30), BACKGROUND));
}

TEST_F(RenderTest, ATransparentBackgroundDrawsOverTheCamerasBelow) {
    MakeSystem(WIDTH, HEIGHT);
    engine::Camera* below = MakeCamera(5, BACKGROUND);
    // The second camera is centred on x = 100. The first sees only about 8.9 units to either side
    // of the origin, so the green square can reach the picture through the second camera alone.
    auto* above = Make<engine::Camera>("overlay camera", {100, 0, 0});
    // The greater depth draws this camera after the other one, and its transparent background must
    // leave the earlier picture in place.
    above->depth = 1;
    above->backgroundColor = Color::Clear();
    (void)below;
    auto* far = MakeShapes("far", {Shape(VectorShape::Kind::POLYGON, {{99, -1}, {101, -1}, {101, 1}, {99, 1}}, GREEN)});
    (void)far;
    Draw();
    EXPECT_TRUE(SameColor(PixelAt(160, 90), GREEN, 0.04f)) << "the second camera sees x = 100";
    EXPECT_TRUE(SameColor(PixelAt(10, 10), BACKGROUND)) << "and keeps the first camera's background";
}

// Gives each test its own folder of content and an index over it. The expected order is to write
// the files, call Index, and then load.
class ContentTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The caches are static. A texture left there by an earlier test could be found under the
        // same name although this test's folder holds another image.
        engine::Texture::ClearCache();
        engine::Sprite::ClearCache();
    }
    void TearDown() override {
        // The current index is a pointer to this fixture's member, so it is withdrawn before the
        // member goes away. The base class is torn down last, in reverse of SetUp.
        engine::ResourceIndex::SetCurrent(nullptr);
        engine::Texture::ClearCache();
        engine::Sprite::ClearCache();
        RenderTest::TearDown();
    }
    /// A PNG of `width` × `height`, the left half `left` and the right half `right`.
    void WriteImage(const std::string& relative, int width, int height, uint32_t left, uint32_t right) {
        const std::filesystem::path file = folder.root / relative;
        std::filesystem::create_directories(file.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    x < width / 2 ? left : right;
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void Index() {
        index = engine::ResourceIndex::Build(folder.root);
        // Only the address is handed over, which is why the index is a member and not a local.
        engine::ResourceIndex::SetCurrent(&index);
    }
    testsupport::TempFolder folder;
    engine::ResourceIndex index;
};

// The sprite sits at (2, 1) with its pivot in the middle, so its 2 by 1 units reach from x = 1 to
// 3 and from y = 0.5 to 1.5. The probes at 1.5 and 2.5 fall in the red and blue halves, the one at
// 3.3 outside.
TEST_F(ContentTest, AnImageSpriteShowsItsPixelsAndMirrors) {
    WriteImage("Sprites/Flag.png", 72, 36, 0xFFFF0000u, 0xFF0000FFu); // 72 texels at 36 per unit: 2 x 1 units
    // The image's settings are in a JSON file of the same name next to it; the sprite's path names
    // both without an extension.
    folder.Write("Sprites/Flag.json", R"({"pixelsPerUnit": 36, "pivot": [0.5, 0.5]})");
    Index();
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, BACKGROUND);
    auto* flag = Make<engine::SpriteRenderer>("flag", {2, 1, 0});
    flag->sprite.path = "Sprites/Flag";
    Draw();
    EXPECT_TRUE(SameColor(PixelAt(PixelX(1.5f), PixelY(1)), {1, 0, 0}, 0.04f));
    EXPECT_TRUE(SameColor(PixelAt(PixelX(2.5f), PixelY(1)), {0, 0, 1}, 0.04f));
    EXPECT_TRUE(SameColor(PixelAt(PixelX(3.3f), PixelY(1)), BACKGROUND));
    const engine::Bounds bounds = flag->GetBounds();
    EXPECT_NEAR(bounds.Left(), 1, 1e-4f);
    EXPECT_NEAR(bounds.Right(), 3, 1e-4f);
    EXPECT_NEAR(bounds.Top(), 1.5f, 1e-4f);

    flag->flipX = true;
    flag->color = {1, 1, 1, 0.5f}; // half the image over the background
    Draw();
    // Mirrored, the left half is now blue. At half alpha over the background, blue is 0.5 + 0.15 =
    // 0.65, while red and green keep half of 0.1.
    EXPECT_TRUE(SameColor(PixelAt(PixelX(1.5f), PixelY(1)), {0.05f, 0.05f, 0.65f}, 0.04f));
    EXPECT_TRUE(SameColor(PixelAt(PixelX(2.5f), PixelY(1)), {0.55f, 0.05f, 0.15f}, 0.04f));
}

// Asks twice, through the system and through Texture directly, so the failure itself has to be
// remembered for the log to name it only once.
TEST_F(ContentTest, AMissingImageIsNullAndLoggedOnce) {
    Index();
    MakeSystem(WIDTH, HEIGHT);
    engine::LogCapture capture;
    EXPECT_EQ(render->LoadTexture("Sprites/Nothing"), nullptr);
    EXPECT_EQ(engine::Texture::Load("Sprites/Nothing"), nullptr);
    const std::string text = capture.Text();
    // Without this check a text that is missing altogether would pass the next line, as both
    // searches would return npos.
    ASSERT_NE(text.find("Sprites/Nothing"), std::string::npos);
    EXPECT_EQ(text.find("Sprites/Nothing"), text.rfind("Sprites/Nothing")) << text;
}

TEST_F(ContentTest, ImagesAreLoadedOnce) {
    WriteImage("Sprites/Dot.png", 2, 2, 0xFFFFFFFFu, 0xFFFFFFFFu);
    Index();
    auto first = engine::Texture::Load("Sprites/Dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 2);
    // Compares pointers: the second request has to return the very same texture, not an equal
    // copy.
    EXPECT_EQ(engine::Texture::Load("Sprites/Dot"), first);
}

TEST_F(RenderTest, TheFontComesFromTheSystem) {
    const std::string file = engine::Font::FindFile(false);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(file.find("DejaVuSans"), std::string::npos);
    auto regular = engine::Font::Get(32);
    auto bold = engine::Font::Get(32, true);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    // Weight is part of the cache key: the same size in regular and bold gives two fonts, while
    // the same request again gives the first one.
    EXPECT_NE(regular, bold);
    EXPECT_EQ(engine::Font::Get(32), regular);
    EXPECT_GT(bold->MeasureWidth("Statue"), regular->MeasureWidth("Statue"));
}

// Fills the cache of one font beyond its limit and checks that the count stops exactly there, with
// the oldest text dropped.
TEST_F(RenderTest, TextTexturesAreCachedWithABound) {
    // Small enough that the count, not the byte budget, is what bounds these texts.
    auto font = engine::Font::Get(14);
    ASSERT_NE(font, nullptr);
    auto hello = font->RenderText("hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(font->RenderText("hello"), hello);
    // An empty text has no pixels, so there is no texture for it and callers have to expect null.
    EXPECT_EQ(font->RenderText(""), nullptr);
    for (size_t i = 0; i < engine::Font::TEXT_CACHE_SIZE + 10; ++i) font->RenderText("line " + std::to_string(i));
    EXPECT_EQ(font->CachedTexts(), engine::Font::TEXT_CACHE_SIZE);
    // The old texture is still held by `hello`, so its address cannot be reused, and a different
    // pointer proves that the text was drawn anew.
    EXPECT_NE(font->RenderText("hello"), hello) << "the oldest text was let go";
}

// An evicted text's texture becomes a new text's: same object, new pixels, new Id
// (the rasterizer's band signatures must see the change); one still held elsewhere
// is never refilled under its holder.
TEST_F(RenderTest, ANewTextTakesAnEvictedTextsRoomButNeverOneStillHeld) {
    auto font = engine::Font::Get(21);
    ASSERT_NE(font, nullptr);
    const engine::Font::Limits before = engine::Font::CacheLimits();
    // A limit of one text makes each new text push out the one before it, so every step below is
    // predictable. The byte limit stays as it was.
    engine::Font::SetCacheLimits({1, before.bytes});
    auto pixelsOf = [](const engine::Texture& t) {
        std::vector<uint32_t> out;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) out.push_back(t.Pixel(x, y));
        return out;
    };
    // The shared pointer is dropped at once and only the address kept, so the cache is the sole
    // owner and may reuse the texture. The Id is copied now because a refill changes it.
    const engine::Texture* first = font->RenderText("first").get();
    const uint64_t firstId = first->Id();
    font->RenderText("second");                  // evicts "first", nothing holds it
    auto third = font->RenderText("third");      // evicts "second" and takes a free room
    EXPECT_EQ(third.get(), first) << "the evicted texture, refilled";
    EXPECT_NE(third->Id(), firstId);
    auto held = font->RenderText("held");        // "third" is still held by `third`
    // A copy, taken before further texts are drawn, to compare with after they have had the chance
    // to overwrite the texture.
    const std::vector<uint32_t> thirdPixels = pixelsOf(*third);
    font->RenderText("fifth");
    font->RenderText("sixth");
    EXPECT_EQ(pixelsOf(*third), thirdPixels) << "a held texture keeps its text";
    // The limits are shared by all fonts and would otherwise stay in force for later tests.
    engine::Font::SetCacheLimits(before);
    engine::Font::ClearCache();
    // After the clearing, the text is drawn into a new texture. Equal pixels show that the
    // refilled one kept nothing of "first".
    auto fresh = engine::Font::Get(21)->RenderText("third");
    EXPECT_EQ(pixelsOf(*fresh), thirdPixels) << "a refilled texture shows exactly its new text";
}

// The letter H has no descender, so a label with its baseline at y = 0 may light nothing below
// that line, although its bounds reach under it.
TEST_F(RenderTest, WorldTextDrawsAtItsBaselineInItsColour) {
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, Color::Black());
    auto* text = Make<engine::TextMesh>("label", {0, 0, 0});
    text->text = "HHHH";
    text->height = 2;
    text->color = {1, 1, 0, 1};
    Draw();
    const engine::Bounds bounds = text->GetBounds();
    EXPECT_NEAR(bounds.center.x, 0, 0.05f) << "centred";
    EXPECT_LT(bounds.Min().y, 0);
    EXPECT_GT(bounds.Top(), 1.2f);
    int lit = 0, below = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const Color c = PixelAt(x, y);
            // Counts only pixels that are clearly yellow, which leaves out the dark part of soft
            // edges.
            if (c.r > 0.5f && c.g > 0.5f && c.b < 0.2f) {
                ++lit;
                // One row of slack is allowed for the soft edge at the baseline, so only rows
                // below 89 count.
                if (y < PixelY(0) - 1) ++below;
            }
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(below, 0) << "capitals stand on the baseline";
}

TEST_F(RenderTest, WorldTextTakesAFontSizeInPointsAndASlantedFace) {
    MakeSystem(WIDTH, HEIGHT);
    MakeCamera(5, Color::Black());
    auto* text = Make<engine::TextMesh>("label", {0, 0, 0});
    text->text = "IIII";
    text->height = 2;
    // Draws the label and returns the columns that contain a lit pixel. The inner loop stops at
    // the first hit, so a column is listed once.
    auto drawnColumns = [&] {
        Draw();
        std::vector<int> columns;
        for (int x = 0; x < WIDTH; ++x)
            for (int y = 0; y < HEIGHT; ++y)
                if (PixelAt(x, y).r > 0.5f) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const float upright = text->GetBounds().size.y;
    const std::vector<int> uprightColumns = drawnColumns();

    text->fontSize = 100;
    // The line height is now fontSize * characterSize = 100 * 0.01 = 1 unit, and the height field
    // of 2 no longer counts.
    text->characterSize = 0.01f; // one world unit: half the height above
    EXPECT_FLOAT_EQ(text->LineHeight(), 1.0f);
    EXPECT_NEAR(text->GetBounds().size.y, upright / 2, 0.01f);
    // Back at 2 units, the italic text below is compared with the upright one at the same size;
    // characterSize keeps its small value but has no effect now.
    text->fontSize = 0;
    EXPECT_FLOAT_EQ(text->LineHeight(), 2.0f) << "no font size: the height alone";

    text->SetStyle(engine::FontStyle::ITALIC);
    EXPECT_TRUE(text->italic);
    EXPECT_FALSE(text->bold);
    // Slanted strokes cover more columns than upright ones.
    EXPECT_GT(drawnColumns().size(), uprightColumns.size());
    auto italic = engine::Font::Get(32, false, true);
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->Italic());
    EXPECT_NE(italic, engine::Font::Get(32));
    // Setting a style replaces the former one: bold comes on and italic goes off, instead of both
    // adding up.
    text->SetStyle(engine::FontStyle::BOLD);
    EXPECT_TRUE(text->bold);
    EXPECT_FALSE(text->italic);
}

} // namespace

// Stresses the cache limits with 3000 different texts over many fonts, checking both limits after
// each text instead of only at the end.
TEST(FontCacheTest, ALongRunOfNewTextsAtEverySizeStaysWithinTheBounds) {
    if (engine::Font::FindFile(false).empty()) GTEST_SKIP() << "no system font";
    std::vector<std::shared_ptr<engine::Font>> held; // some held elsewhere, as widgets do
    for (int i = 0; i < 3000; ++i) {
        // Sizes run from 8 to 127. Since 120 is a multiple of 3, a given size always comes with
        // the same weight, which makes 120 different fonts.
        auto font = engine::Font::Get(8 + i % 120, i % 3 == 0);
        ASSERT_TRUE(font);
        if (i % 500 == 0) held.push_back(font);
        EXPECT_TRUE(font->RenderText("damage " + std::to_string(i)));
        ASSERT_LE(engine::Font::CachedTextBytes(), engine::Font::TEXT_CACHE_BYTES);
        ASSERT_LE(engine::Font::OpenFonts(), engine::Font::OPEN_FONTS);
    }
    // These fonts may have been pushed out of the cache long ago; whoever still holds one must be
    // able to draw new texts with it.
    for (const auto& font : held) EXPECT_TRUE(font->RenderText("still usable"));
    // The held fonts are released first, so that clearing the cache closes them too and the byte
    // count can reach zero.
    held.clear();
    engine::Font::ClearCache();
    EXPECT_EQ(engine::Font::CachedTextBytes(), 0u) << "a closed font's texts leave the count";
}

// Short texts taking over the room of long ones: the heap they hold stays within the
// byte budget however long the run, as the count of cached bytes says.
TEST(FontCacheTest, ShortTextsInTheRoomOfLongOnesStayWithinTheBudget) {
    if (engine::Font::FindFile(false).empty()) GTEST_SKIP() << "no system font";
    constexpr size_t BUDGET = 256u << 10;
    const engine::Font::Limits before = engine::Font::CacheLimits();
    // The count limit stays at its normal value, so it is the 256 KiB byte limit that is put to
    // the test.
    engine::Font::SetCacheLimits({engine::Font::TEXT_CACHE_SIZE, BUDGET});
    auto font = engine::Font::Get(20);
    ASSERT_TRUE(font);
    // Drawn before the first measurement, so that what the font itself allocates on first use is
    // not charged to the cached texts.
    font->RenderText("warm")->Premultiplied(); // the face's own glyph tables
    // glibc's figure for the bytes in use in the heap. It covers the whole process, so only the
    // growth from here on is looked at.
    const size_t heapBefore = mallinfo2().uordblks;
    // Now and then a long text among short ones, each drawn once as the rasterizer
    // does (its premultiplied copy made): over the run every room grows to a long one.
    size_t most = 0;
    for (int i = 0; i < 3000; ++i) {
        // One text in eight is long, so short texts keep taking over storage that was made for
        // long ones.
        const std::string text = i % 8 == 0 ? "a long line of text, number " + std::to_string(i) : std::to_string(i);
        font->RenderText(text)->Premultiplied();
        ASSERT_LE(engine::Font::CachedTextBytes(), BUDGET);
        const size_t now = mallinfo2().uordblks;
        // The sizes are unsigned: without this check a heap smaller than at the start would wrap
        // to a huge difference.
        if (now > heapBefore) most = std::max(most, now - heapBefore);
    }
    // The heap may hold more than the cache counts, so the bound is twice the budget, 512 KiB.
    // Rooms that grew without being counted would pass it during the run.
    EXPECT_LE(most, BUDGET * 2) << "the heap the cached texts and their spares hold";
    engine::Font::SetCacheLimits(before);
    engine::Font::ClearCache();
}
