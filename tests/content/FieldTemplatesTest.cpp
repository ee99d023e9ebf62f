// The field's own templates (units, barricade, statues, wall, mine, markers, health
// bar, statue fall), built from the game's content with every type registered: each
// loads cleanly, and what the code asks of it by name is there.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Unit.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderTestSupport.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"

namespace {

// Instantiates the field's templates and inspects the live objects, their components and the names
// stored in them. Make builds one copy, lets it run for two frames and gathers its warnings in a
// string the test owns. Some tests sweep over UNITS and OTHERS, others look closely at a single
// template. The last one goes the other way, from the skin files to the skeleton that has to wear
// them. Null checks are fatal wherever the next lines use the pointer.
const std::vector<std::string> UNITS = {"Units/Miner",    "Units/Rivorezura", "Units/Archer",
                                        "Units/Vuvivazu", "Units/Veveroro",   "Units/Giant"};
// These join the units only in the sweeps for warnings and for sorting layers, so a template added
// here needs no unit component and no skeleton.
const std::vector<std::string> OTHERS = {"Units/Barricade", "Statues/Statue", "Statues/EnemyStatue", "Wall", "Mine",
                                         "Star",            "EnemyStar",      "HealthBarCanvas",     "Effects/StatueDeath"};

class FieldTemplatesTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
    }

    /// Instantiates the template and answers the warnings logged meanwhile.
    engine::GameObject* Make(const std::string& path, std::string& warnings) {
        // Lives for the whole call, so the lines logged by the build and by both frames fall
        // within it.
        engine::LogCapture capture;
        // Appends to the caller's string and never clears it, so one string can run through
        // several calls and be compared once at the end.
        const int sink = engine::Log::AddSink([&](engine::Log::Level level, std::string_view line) {
            if (level >= engine::Log::Level::WARNING) warnings.append(line).push_back('\n');
        });
        engine::GameObject* object = templates->Instantiate(path);
        // Two frames run while the sink is still in place, so a warning raised by a component's
        // first updates counts as well as one raised by the build.
        RunFrames(2);
        // The sink holds a reference to the caller's string. It has to go before the call returns,
        // or a later log line would be written to a string that may no longer exist.
        engine::Log::RemoveSink(sink);
        return object;
    }
};

// Each path gets its own string, so a warning is charged to the template that caused it, and the
// checks are not fatal, so one bad template does not hide the next.
TEST_F(FieldTemplatesTest, EveryTemplateLoadsWithoutAWarning) {
    std::vector<std::string> all = UNITS;
    all.insert(all.end(), OTHERS.begin(), OTHERS.end());
    for (const std::string& path : all) {
        std::string warnings;
        EXPECT_NE(Make(path, warnings), nullptr) << path;
        EXPECT_EQ(warnings, "") << path;
    }
}

// Checks the unit component first, then the body, and last every name the unit would hand to its
// skeleton. A missing component ends the test at that unit, because the later lines dereference
// it.
TEST_F(FieldTemplatesTest, EveryUnitWalksOnTheFieldAndWearsBothSidesSkins) {
    for (const std::string& path : UNITS) {
        std::string warnings;
        engine::GameObject* object = Make(path, warnings);
        ASSERT_NE(object, nullptr) << path;
        const game::Unit* unit = object->GetComponent<game::Unit>();
        ASSERT_NE(unit, nullptr) << path;
        EXPECT_EQ(unit->type, unit->prefabType) << path;
        const engine::Rigidbody2D* body = object->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr) << path;
        // With a scale of zero the physics world's gravity does not pull the unit down the field.
        EXPECT_EQ(body->GravityScale(), 0.0f) << path;
        EXPECT_NE(object->GetComponent<engine::BoxCollider2D>(), nullptr) << path;

        auto* animation = object->GetComponentInChildren<engine::SkeletonAnimation>();
        ASSERT_NE(animation, nullptr) << path;
        engine::Skeleton* skeleton = animation->GetSkeleton();
        ASSERT_NE(skeleton, nullptr) << path;
        // The enemy's skin is tried first and the unit's own last, so the unit's own skin is the
        // one in place when the attachments below are looked up.
        EXPECT_TRUE(skeleton->SetSkin(unit->enemySkin)) << path;
        EXPECT_TRUE(skeleton->SetSkin(unit->skin)) << path;
        // The lists are reached by pointer to avoid copies. Each must name at least one animation,
        // and each name must be found in this unit's own skeleton.
        for (const game::Unit::Names* names :
             {&unit->runAnimations, &unit->standAnimations, &unit->attackAnimations, &unit->deathAnimations,
              &unit->headShotDeathAnimations, &unit->headShotSpearDeathAnimations}) {
            EXPECT_FALSE(names->empty()) << path;
            for (const std::string& name : *names) EXPECT_NE(skeleton->FindAnimation(name), nullptr) << path << " " << name;
        }
        // Unlike the attachments below, these two names are looked up even when empty, so a unit
        // has to fill them in.
        EXPECT_NE(skeleton->FindAnimation(unit->headShotFrontDeathAnimation), nullptr) << path;
        EXPECT_NE(skeleton->FindAnimation(unit->headShotSpearFrontDeathAnimation), nullptr) << path;
        // Pairs the slot's name, shared by all units, with the attachment this unit puts there.
        const std::pair<const std::string*, const std::string*> slots[] = {
            {&game::Unit::SLOT_WEAPON, &unit->slot_weapon}, {&game::Unit::SLOT_HELMET, &unit->slot_helm},
            {&game::Unit::SLOT_BAG, &unit->slot_bag},       {&game::Unit::SLOT_ARROW, &unit->slot_arrow1},
            {&game::Unit::SLOT_QUIVER, &unit->slot_quiver}};
        for (const auto& [slot, attachment] : slots) {
            // An empty name means the unit has nothing for that slot, which is allowed.
            if (!attachment->empty()) {
                EXPECT_TRUE(skeleton->SetAttachment(*slot, *attachment)) << path << " " << *attachment;
            }
        }
        for (const char* slot : {"root", "Swoosh"}) EXPECT_NE(skeleton->FindSlot(slot), nullptr) << path << " " << slot;
        // Both stars go into the same slot one after the other, and only the answers matter here.
        EXPECT_TRUE(skeleton->SetAttachment("root", "Starwdropshadow")) << path;
        EXPECT_TRUE(skeleton->SetAttachment("root", "StarEnemy")) << path;
    }
}

// Follows the chain from canvas to health bar to the image that is filled. Each link is asserted
// before the next is read, so a broken reference fails here without a crash.
TEST_F(FieldTemplatesTest, TheHealthBarIsAWorldCanvasWithAHorizontalFill) {
    std::string warnings;
    engine::GameObject* canvas = Make("HealthBarCanvas", warnings);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->renderMode, engine::Canvas::RenderMode::WORLD);
    const game::HealthBar* bar = canvas->GetComponent<game::HealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->bar);
    const engine::Image* image = bar->bar->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fillMethod, engine::Image::FillMethod::HORIZONTAL);
}

// Draws the three status icons in turn through the one image they share and checks each point that
// was recorded.
TEST_F(FieldTemplatesTest, TheHealthBarsStatusIconsAreVectorPicturesDrawnInsideTheirIcon) {
    std::string warnings;
    engine::GameObject* canvas = Make("HealthBarCanvas", warnings);
    ASSERT_NE(canvas, nullptr);
    game::HealthBar* bar = canvas->GetComponent<game::HealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->statusIndicator);
    engine::Image* icon = bar->statusIndicator->GetComponent<engine::Image>();
    ASSERT_NE(icon, nullptr);
    // The rectangle starts at -0.5 and is 1 wide and 1 high, so it ends at 0.5 on both axes. Those
    // are the limits the points are held to below.
    const engine::RectTransform::Placement placement{{-0.5f, -0.5f, 1.0f, 1.0f}, {}, true};
    std::vector<std::string> seen;
    for (const engine::ResourceRef* sprite : {&bar->slow, &bar->burn, &bar->poison}) {
        SCOPED_TRACE(sprite->path);
        ASSERT_FALSE(sprite->Empty()) << "every status has its icon";
        const auto loaded = engine::Sprite::Load(sprite->path);
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loaded->IsImage()) << "drawn as vector shapes";
        // If burn named the same file as slow, the count would already be 1 when burn's turn came,
        // and the check would fail.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), sprite->path), 0) << "told apart";
        seen.push_back(sprite->path);

        icon->sprite = *sprite;
        // A new recorder for each icon, so the number of calls and the points belong to this icon
        // alone.
        rendertest::RecordingContext drawn;
        icon->DrawGraphic(drawn, placement, engine::Color::White());
        ASSERT_GE(drawn.calls.size(), 3u) << "a disc and its sign";
        for (const auto& call : drawn.calls)
            for (engine::Vec2 p : call.points) {
                EXPECT_GE(p.x, -0.5f);
                EXPECT_LE(p.x, 0.5f);
                EXPECT_GE(p.y, -0.5f);
                EXPECT_LE(p.y, 0.5f);
            }
    }
}

TEST_F(FieldTemplatesTest, StatuesMinesAndTheBarricadeHaveWhatTheirCodeReaches) {
    // All five templates built below add to this one string, which is compared once at the end.
    std::string warnings;
    for (const char* path : {"Statues/Statue", "Statues/EnemyStatue"}) {
        engine::GameObject* object = Make(path, warnings);
        ASSERT_NE(object, nullptr);
        const game::Statue* statue = object->GetComponent<game::Statue>();
        ASSERT_NE(statue, nullptr) << path;
        EXPECT_TRUE(statue->renderer) << path;
        EXPECT_EQ(statue->type, game::UnitType::STATUE) << path;
        EXPECT_NE(object->GetComponentInChildren<engine::BoxCollider2D>(), nullptr) << path;
    }
    engine::GameObject* mine = Make("Mine", warnings);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->GetComponent<game::Mine>(), nullptr);
    EXPECT_TRUE(mine->GetComponent<game::Mine>()->goldToScale);
    // A fresh mine must be full: what it holds now equals what it started with.
    EXPECT_EQ(mine->GetComponent<game::Mine>()->startingGold, mine->GetComponent<game::Mine>()->gold);

    engine::GameObject* barricade = Make("Units/Barricade", warnings);
    ASSERT_NE(barricade, nullptr);
    ASSERT_NE(barricade->GetComponent<game::Barricade>(), nullptr);
    EXPECT_EQ(barricade->GetComponent<game::Barricade>()->prefabType, game::UnitType::BARRICADE);
    EXPECT_TRUE(barricade->GetComponent<game::Barricade>()->renderer);

    engine::GameObject* fall = Make("Effects/StatueDeath", warnings);
    ASSERT_NE(fall, nullptr);
    ASSERT_NE(fall->GetComponent<game::StatueDeath>(), nullptr);
    EXPECT_TRUE(fall->GetComponent<game::StatueDeath>()->statueParent);
    EXPECT_NE(fall->GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(warnings, "");
}

// Looks at each renderer in the tree, not just one on the root. A template with no renderer
// passes, as there is nothing to sort.
TEST_F(FieldTemplatesTest, EveryPictureDrawsInAFieldLayer) {
    std::vector<std::string> all = UNITS;
    all.insert(all.end(), OTHERS.begin(), OTHERS.end());
    for (const std::string& path : all) {
        std::string warnings;
        engine::GameObject* object = Make(path, warnings);
        ASSERT_NE(object, nullptr) << path;
        for (const engine::Renderer* renderer : object->GetComponentsInChildren<engine::Renderer>(true))
            EXPECT_TRUE(renderer->sortingLayer == "Stage" || renderer->sortingLayer == "Effects")
                << path << ": " << renderer->Owner().Name() << " in " << renderer->sortingLayer;
    }
}

// Starts from the skin files and tries each attachment they list on one unit's skeleton, in the
// slot that belongs to the list and under both side skins.
TEST_F(FieldTemplatesTest, TheFiguresSkeletonHasEveryLookTheSkinsName) {
    std::string warnings;
    engine::GameObject* object = Make("Units/Rivorezura", warnings);
    ASSERT_NE(object, nullptr);
    engine::Skeleton* skeleton = object->GetComponentInChildren<engine::SkeletonAnimation>()->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    // Ties a key in a skin file to the slot its names are worn in: a name under helmetAttachments
    // has to fit SLOT_HELMET.
    const std::pair<const char*, const std::string*> lists[] = {
        {"weaponAttachments", &game::Unit::SLOT_WEAPON}, {"helmetAttachments", &game::Unit::SLOT_HELMET},
        {"bagAttachments", &game::Unit::SLOT_BAG},       {"quiverAttachments", &game::Unit::SLOT_QUIVER},
        {"arrowAttachments", &game::Unit::SLOT_ARROW}};
    const std::vector<std::string> skins = index->LoadAll("Skins", {"json"});
    // Without this, an empty folder would let the test pass with nothing checked.
    ASSERT_FALSE(skins.empty());
    for (const std::string& path : skins) {
        const engine::Json* skin = index->LoadJson(path);
        ASSERT_NE(skin, nullptr) << path;
        if (skin->value("unit", "") == "STATUE") continue; // the statue is no figure
        for (const auto& [key, slot] : lists) {
            // A skin may leave out a list, and an empty name within one is passed over too.
            if (!skin->contains(key)) continue;
            for (const engine::Json& name : (*skin)[key]) {
                const std::string attachment = name.get<std::string>();
                if (attachment.empty()) continue;
                for (const char* side : {"Ink", "Crimson"}) {
                    // The skin is switched before each try, so a name drawn for Ink but not for
                    // Crimson fails with the side in the message.
                    skeleton->SetSkin(side);
                    EXPECT_TRUE(skeleton->SetAttachment(*slot, attachment)) << path << ": " << attachment << " in " << side;
                }
            }
        }
    }
}

} // namespace
