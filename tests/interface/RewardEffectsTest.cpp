// The gem and item reward effects on a plain screen: how many icons a rise makes, the
// shown counters rising by exactly the rise as they land, the landing sound, the tagged
// text at the end, long frames, and a bought item flying into its card, all on
// unscaled time (time scale 0 too).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/FlyingRewardEffects.h"
#include "interface/GemRewardEffect.h"
#include "interface/GemRewardEffectGem.h"
#include "interface/ItemRewardEffect.h"
#include "interface/RewardIcon.h"
#include "menus/ItemShop.h"
#include "menus/Shop.h"
#include "progress/ShopData.h"
#include "support/MatchFixture.h"

namespace {

using game::GemRewardEffect;
using game::GemRewardEffectGem;
using game::ItemRewardEffect;
using game::ShopData;

/// A reward screen: a counter tagged "gemsText" beside a pad tagged "gemsLandingPad"
/// at the top right, at the design size 1920 × 1080.
const char* const SCREEN = R"({"name": "RewardScreen", "components": [
  {"type": "RectTransform"}, {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": 5},
  {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "screenMatchMode": "EXPAND"}],
 "children": [
  {"name": "Pad", "tag": "gemsLandingPad", "components": [
    {"type": "RectTransform", "anchoredPosition": [700, 400], "sizeDelta": [200, 80]}]},
  {"name": "Counter", "tag": "gemsText", "components": [
    {"type": "RectTransform", "anchoredPosition": [760, 400], "sizeDelta": [160, 80]},
    {"type": "Text", "text": "0", "fontSize": 44}]}]})";

/// Counts, per sound group, the frames in which the sound manager started it (one
/// request sounds on two sources at once).
class SoundStarts {
public:
    // A source counts as started when it plays now and was silent at the last sample, or when its
    // playback position has gone back: 0.30 then 0.02 is a new start, 0.30 then 0.32 is the same
    // one running on. The per-call map folds two sources of one group into a single count. Call it
    // once after each frame, since starts between two samples can't be told apart.
    void Sample() {
        std::map<std::string, bool> startedNow;
        if (!game::SoundManager::instance) return;
        for (auto& handle : game::SoundManager::instance->audioSources) {
            engine::AudioSource* source = handle.Get();
            if (!source) continue;
            const bool playing = source->IsPlaying() && source->Clip();
            const float now = playing ? source->PlaybackTime() : -1.0f;
            const auto before = last.find(source);
            // -1 stands for silent or not seen yet. It needs its own test below, because a clip
            // caught at position 0 is not below -1 and would otherwise be missed.
            const float was = before == last.end() ? -1.0f : before->second;
            if (playing && (was < 0 || now < was)) startedNow[game::SoundManager::GroupName(source->Clip()->Name())] = true;
            // Silent sources are stored too, as -1. Without that, a source that stopped at 0.1 and
            // is next seen at 0.2 in a new sound would look like the old one running on.
            last[source] = now;
        }
        for (const auto& [group, started] : startedNow) ++counts[group];
    }
    // A group that was not heard gives 0 and is not added to the map.
    int Count(const std::string& group) const {
        auto found = counts.find(group);
        return found == counts.end() ? 0 : found->second;
    }

private:
    // The pointers serve only as keys to tell sources apart; nothing is read through them here.
    std::map<const engine::AudioSource*, float> last;
    std::map<std::string, int> counts;
};

class RewardEffectsTest : public matchtest::MatchFixture {
protected:
    // The order matters: BeforeContent runs ahead of LoadScene and the loading of the shop's data,
    // so a derived fixture can replace content files before the set-up gets to them. The fixed
    // seed makes the draws from engine::Random repeat from run to run.
    void SetUp() override {
        MatchFixture::SetUp();
        BeforeContent();
        engine::Random::Seed(19);
        LoadScene("Placeholder");
        game::SoundManager::Init();
        ShopData::Load();
        RunFrames(1);
    }
    // Several tests end with time stopped or slowed. The scale is set through a static call, not
    // on an object of the test, so it is put back to 1 here for whatever runs next.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        MatchFixture::TearDown();
    }
    virtual void BeforeContent() {}

    // The screen is built whole and the counter destroyed afterwards when it isn't wanted, so the
    // pad stands at the same place in both variants. A frame passes before the return, which also
    // moves on anything already in the scene.
    engine::GameObject* MakeScreen(bool withCounter = true) {
        engine::GameObject* screen = templates->InstantiateTree(*engine::ParseJson(SCREEN), nullptr, "test screen");
        if (!withCounter) engine::GameObject::Destroy(screen->FindChild("Counter"));
        RunFrames(1);
        return screen;
    }
    // The screen must still have its "Pad" child, as the result of the search is used unchecked.
    // Tests compare this point with an effect's landing point by exact equality.
    static engine::Vec3 PadPoint(engine::GameObject* screen) {
        return game::RewardIcon::ScreenPointOf(*screen->FindChild("Pad"));
    }
    // Gives null when the screen was made without a counter, so only tests that kept it may read
    // through the result.
    static engine::Text* Counter(engine::GameObject* screen) {
        engine::GameObject* counter = screen->FindChild("Counter");
        return counter ? counter->GetComponent<engine::Text>() : nullptr;
    }
    /// The effect as its callers make it.
    GemRewardEffect* MakeGemEffect(int32_t start, int32_t end, engine::GameObject* origin = nullptr) {
        // A template that can't be made marks the test as failed and gives null instead of
        // stopping it. On success Init runs at once, before any frame, so a test can check what
        // Init alone has set.
        engine::GameObject* object = templates->Instantiate(GemRewardEffect::TEMPLATE_PATH);
        EXPECT_NE(object, nullptr);
        GemRewardEffect* effect = object ? object->GetComponent<GemRewardEffect>() : nullptr;
        if (effect) effect->Init(start, end, origin);
        return effect;
    }
    // The delay is in seconds. The last argument tells a purchase from a gift, which changes the
    // pace of the flight but not its target.
    ItemRewardEffect* MakeItemEffect(ShopData::Item item, float delay, bool bought) {
        engine::GameObject* object = templates->Instantiate(ItemRewardEffect::TEMPLATE_PATH);
        EXPECT_NE(object, nullptr);
        ItemRewardEffect* effect = object ? object->GetComponent<ItemRewardEffect>() : nullptr;
        if (effect) effect->Init(item, delay, bought);
        return effect;
    }
    // Finds the icons below the effect's own object. The pointers are raw and an icon can vanish
    // in any frame, so ask again after running frames instead of keeping the list.
    static std::vector<GemRewardEffectGem*> Flying(const GemRewardEffect& effect) {
        return effect.Owner().GetComponentsInChildren<GemRewardEffectGem>();
    }
};

// --- How many icons ------------------------------------------------------------------

struct CountCase {
    // The gems gained, and the icons expected for them. Up to 99 the two are equal; at 100 the
    // number drops to 32, so each icon then carries 100 / 32 = 3.125 gems.
    int32_t rise;
    int32_t icons;
};

// GoogleTest finds this overload by the argument's type and prints a failing case with it, in
// place of the raw bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.rise << " gems"; }

class GemIconCount : public RewardEffectsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(GemIconCount, OneIconPerGemBelowAHundredThenTheGoalTimeAtThirtyASecond) {
    // Starting from 250 instead of 0 makes a count taken from the new balance differ from one
    // taken from the rise. No frame runs in this test, so both icon numbers are still at what Init
    // gave them.
    GemRewardEffect* effect = MakeGemEffect(250, 250 + GetParam().rise);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->gemsAvatarsToCreate, GetParam().icons);
    EXPECT_EQ(effect->gemsAvatarsToCollect, GetParam().icons);
    // The shares of all icons must add up to the rise. They are floats, so the tolerance is a
    // thousandth of the rise: for 1500 gems, 57 icons of about 26.3 each may miss by 1.5.
    EXPECT_NEAR(effect->gemIncrementPerGem * static_cast<float>(GetParam().icons), static_cast<float>(GetParam().rise),
                1e-3f * static_cast<float>(GetParam().rise));
    EXPECT_FALSE(effect->gemPrefab->Owner().ActiveSelf()) << "the icon template is hidden";
}

INSTANTIATE_TEST_SUITE_P(Rises, GemIconCount,
                         ::testing::Values(CountCase{1, 1}, CountCase{10, 10}, CountCase{99, 99}, CountCase{100, 32},
                                           CountCase{500, 39}, CountCase{1000, 48}, CountCase{1500, 57},
                                           CountCase{10000, 205}));

class NothingToShow : public RewardEffectsTest, public ::testing::WithParamInterface<int32_t> {};

// With the cases 0, -1 and -30 the balance goes from 40 to 40, 39 and 10. The text must still take
// the new value although no icon flies, and stopped time must not hold the effect back.
TEST_P(NothingToShow, EndsOnItsFirstFrameWithTheTextAtTheNewBalance) {
    engine::GameObject* screen = MakeScreen();
    engine::Time::SetTimeScale(0.0f);
    const float shown = ShopData::gemsToDisplay;
    // A handle turns false once its object is destroyed, so it can be asked after the frame where
    // a plain pointer could not.
    engine::Handle<engine::GameObject> effect(&MakeGemEffect(40, 40 + GetParam())->Owner());
    RunFrames(1);
    EXPECT_FALSE(effect) << "gone after one frame";
    EXPECT_EQ(Counter(screen)->text, std::to_string(40 + GetParam()));
    EXPECT_EQ(ShopData::gemsToDisplay, shown) << "no icon, no share";
}

INSTANTIATE_TEST_SUITE_P(Rises, NothingToShow, ::testing::Values(0, -1, -30));

// The true difference, -4294967295, does not fit into 32 bits. Wrapped around it would come out as
// 1 and look like a rise of one gem, so an icon would fly. The effect has to see a fall and end in
// its first frame.
TEST_F(RewardEffectsTest, BalancesTooFarApartForADifferenceEndAtOnce) {
    engine::GameObject* screen = MakeScreen();
    engine::Handle<GemRewardEffect> effect(MakeGemEffect(INT32_MAX, INT32_MIN));
    RunFrames(1);
    EXPECT_FALSE(effect);
    EXPECT_EQ(Counter(screen)->text, std::to_string(INT32_MIN));
}

TEST_F(RewardEffectsTest, AnIconRateOfZeroMakesOneAFrameSoTheEffectStillEnds) {
    engine::GameObject* screen = MakeScreen();
    GemRewardEffect* effect = MakeGemEffect(0, 5);
    // Set after Init, so the icon count is already fixed at 5. A rate of zero gives no finite gap
    // between icons; the expected fallback is one icon a frame, which leaves 5 - 2 = 3 after two
    // frames.
    effect->gemsPerSecond = 0.0f;
    engine::Handle<GemRewardEffect> alive(effect);
    RunFrames(2);
    EXPECT_EQ(alive->gemsAvatarsToCreate, 3);
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 600));
    EXPECT_EQ(Counter(screen)->text, "5");
}

// --- A whole effect ------------------------------------------------------------------

struct RunCase {
    // The rises 99 and 100 stand on either side of the step in the icon count. The time scales 0,
    // 0.25 and 1 must all give the same outcome, because the effect runs on unscaled time.
    int32_t rise;
    float timeScale;
    bool withCounter;
    bool shopOpen;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.rise << " gems at time scale " << c.timeScale << (c.withCounter ? ", with a counter" : ", no counter")
         << (c.shopOpen ? ", shop open" : "");
}

class GemEffectRun : public RewardEffectsTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(GemEffectRun, IconsLandOnThePadAndTheCountersRiseByExactlyTheRise) {
    const RunCase c = GetParam();
    engine::GameObject* screen = MakeScreen(c.withCounter);
    game::Shop* shop = nullptr;
    if (c.shopOpen) {
        // The shop's own counter starts at 7 while the shared one starts at 500. Each must grow by
        // the rise from its own start, so copying one into the other would show up.
        shop = engine::GameObject::Create("Shop")->AddComponent<game::Shop>();
        shop->gems = 7.0f;
    }
    engine::Time::SetTimeScale(c.timeScale);
    // The shown balance is set to the start of the reward, so that it should stand at the new
    // balance once the last icon has landed.
    ShopData::gemsToDisplay = 500.0f;
    const engine::Vec3 pad = PadPoint(screen);

    game::FlyingRewardEffects effects;
    effects.GemReward(500, 500 + c.rise, nullptr);
    GemRewardEffect* effect = nullptr;
    // GemReward hands nothing back, so the effect is looked up among the scene's root objects.
    // This works only as long as the effect is made without a parent.
    for (engine::GameObject* root : engine->Scenes().ActiveScene().Roots())
        if (auto* found = root->GetComponent<GemRewardEffect>()) effect = found;
    ASSERT_NE(effect, nullptr);
    engine::Handle<GemRewardEffect> alive(effect);
    EXPECT_EQ(effect->gemsLandingPad, pad);
    const int32_t icons = effect->gemsAvatarsToCollect;

    SoundStarts sounds;
    float lastShown = ShopData::gemsToDisplay;
    const double start = engine::Time::UnscaledTime();
    double lastCreation = start;
    int32_t created = 0;
    int32_t leftToCreate = effect->gemsAvatarsToCreate;
    // The cap of 1200 frames, 20 seconds at 60 frames a second, keeps an effect that doesn't end
    // from hanging the run; the assertion after the loop then reports it.
    for (int frame = 0; frame < 60 * 20 && alive; ++frame) {
        std::vector<engine::Vec3> before;
        for (GemRewardEffectGem* gem : Flying(*alive)) before.push_back(gem->ScreenPosition());
        RunFrames(1);
        sounds.Sample();
        // The effect can destroy itself within the frame just run, and its fields must not be read
        // after that.
        if (!alive) break;
        if (alive->gemsAvatarsToCreate < leftToCreate) {
            EXPECT_EQ(alive->gemsAvatarsToCreate, leftToCreate - 1) << "one icon a frame at most";
            // The first icon has no predecessor to measure from. For later ones the gap must reach
            // 1/30 s, which is two frames at 60 a second; the small allowance lets exactly two
            // frames pass despite rounding, while one frame, 1/60 s, fails.
            if (created > 0) {
                EXPECT_GT(engine::Time::UnscaledTime() - lastCreation, 1.0 / 30.0 - 1e-6);
            }
            lastCreation = engine::Time::UnscaledTime();
            leftToCreate = alive->gemsAvatarsToCreate;
            ++created;
        }
        EXPECT_GE(ShopData::gemsToDisplay, lastShown) << "the counter only rises";
        lastShown = ShopData::gemsToDisplay;
        // The text keeps the "0" of the screen's JSON while the float counter is already climbing.
        // It is written once at the end and not with each landing.
        if (c.withCounter && alive) {
            EXPECT_EQ(Counter(screen)->text, "0") << "the text waits for the last icon";
        }
    }
    ASSERT_FALSE(alive) << "the effect ends once every icon landed";
    EXPECT_EQ(created, icons);
    // A row of n icons has n - 1 gaps: 10 icons need at least 9 / 30 = 0.3 s, 57 need about 1.87
    // s.
    EXPECT_GE(lastCreation - start, (icons - 1) / 30.0 - 1e-6) << "icons come fewer than 30 a second";
    // The float shares are added one landing at a time, so the sum may be slightly off. The text
    // below is compared exactly, as it shows the whole-number balance.
    EXPECT_NEAR(ShopData::gemsToDisplay, 500.0f + static_cast<float>(c.rise), 1e-3f * static_cast<float>(c.rise));
    if (shop) {
        EXPECT_NEAR(shop->gems, 7.0f + static_cast<float>(c.rise), 1e-3f * static_cast<float>(c.rise));
    }
    if (c.withCounter) {
        EXPECT_EQ(Counter(screen)->text, std::to_string(500 + c.rise));
    }
    EXPECT_EQ(sounds.Count("GemsCreate"), 1);
    EXPECT_EQ(sounds.Count("GemsDestroy"), 1) << "the landing sound plays once, at the first landing";
    // Only a lower bound holds here, because SoundStarts counts frames and not icons: landings
    // that fall into the same frame give one count.
    EXPECT_GE(sounds.Count("GemDestroy"), 1);
    EXPECT_EQ(engine::Time::TimeScale(), c.timeScale);
}

INSTANTIATE_TEST_SUITE_P(Rises, GemEffectRun,
                         ::testing::Values(RunCase{10, 1.0f, true, false}, RunCase{10, 0.0f, true, true},
                                           RunCase{99, 0.0f, true, false}, RunCase{100, 0.0f, false, true},
                                           RunCase{1500, 0.25f, true, false}));

TEST_F(RewardEffectsTest, IconsBurstAroundAGivenOriginOnTheScreen) {
    MakeScreen();
    engine::GameObject* view = engine::GameObject::Create("View");
    view->SetTag("MainCamera");
    view->AddComponent<engine::Camera>();
    // Camera and chest are set off from each other in x and y, so the chest's screen point is not
    // the middle of the screen and a default origin would be noticed.
    view->GetTransform().SetPosition({2.0f, 0.5f, -10.0f});
    engine::GameObject* origin = engine::GameObject::Create("Chest");
    origin->GetTransform().SetPosition({-3.0f, 1.5f, 0});
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 expected = camera->WorldToScreenPoint(origin->GetTransform().Position());

    GemRewardEffect* effect = MakeGemEffect(0, 5, origin);
    EXPECT_NEAR(effect->gemsOrigin.x, expected.x, 1e-3f);
    EXPECT_NEAR(effect->gemsOrigin.y, expected.y, 1e-3f);
    RunFrames(2);
    const auto gems = Flying(*effect);
    ASSERT_FALSE(gems.empty());
    // The recorded start is compared, not the current position, so it doesn't matter how far the
    // icon has flown during the two frames.
    EXPECT_LE(engine::Vec3::Distance(gems.front()->startPosition, effect->gemsOrigin), 1.0f + 1e-3f);
}

// --- Long frames ---------------------------------------------------------------------

TEST_F(RewardEffectsTest, AFrameLongerThanASecondFreezesEveryIcon) {
    MakeScreen();
    engine::Time::SetTimeScale(0.0f);
    GemRewardEffect* gems = MakeGemEffect(0, 6);
    ItemRewardEffect* item = MakeItemEffect(ShopData::Item::RIVOREZURA_RAGE, 0.2f, false);
    RunFrames(45); // some gems out of their wait, the item still waiting
    const std::vector<GemRewardEffectGem*> flying = Flying(*gems);
    // Gems and the item are gathered as their common base type, so the same checks run on both
    // kinds.
    std::vector<game::RewardIcon*> icons(flying.begin(), flying.end());
    icons.push_back(item);
    ASSERT_GE(icons.size(), 3u);
    // What an icon had before the long frame. The list runs parallel to the icons, so entry i
    // belongs to icon i.
    struct Seen {
        engine::Vec3 at;
        float t, delay;
    };
    std::vector<Seen> seen;
    for (game::RewardIcon* icon : icons) seen.push_back({icon->ScreenPosition(), icon->t, icon->delay});
    // Advance is called directly, so that no other part of a frame can move the icons. 1.01 s lies
    // just above the limit of one second, and the values are compared exactly because a skipped
    // step computes nothing.
    for (game::RewardIcon* icon : icons) icon->Advance(1.01f);
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->ScreenPosition(), seen[i].at);
        EXPECT_EQ(icons[i]->t, seen[i].t);
        EXPECT_EQ(icons[i]->delay, seen[i].delay);
    }
    icons.front()->Advance(0.5f);
    EXPECT_NE(icons.front()->t, seen.front().t) << "a frame under a second moves it";
}

// --- Items ---------------------------------------------------------------------------

TEST_F(RewardEffectsTest, ABoughtItemFliesIntoItsCardAtDoublePaceAndMovesNoCounter) {
    engine::GameObject* screen = MakeScreen();
    // The card lies at the lower left and the pad at the upper right, so a flight to the wrong
    // target gives a clearly different point.
    engine::GameObject* card = templates->InstantiateTree(
        *engine::ParseJson(R"({"name": "RageCard", "components": [
            {"type": "RectTransform", "anchoredPosition": [-500, -200], "sizeDelta": [220, 300]}]})"),
        screen, "test card");
    engine::GameObject* shopObject = engine::GameObject::Create("Shop");
    shopObject->AddComponent<game::Shop>();
    auto* tab = shopObject->AddComponent<game::ItemShop>();
    // The card must be entered before the effects are made, because the landing point is checked
    // straight after Init, with no frame in between.
    tab->itemToButtons[ShopData::Item::RIVOREZURA_RAGE] = engine::Handle<engine::GameObject>(card);
    engine::Time::SetTimeScale(0.0f);
    const float shown = ShopData::gemsToDisplay;
    const engine::Vec3 cardPoint = game::RewardIcon::ScreenPointOf(*card);

    ItemRewardEffect* bought = MakeItemEffect(ShopData::Item::RIVOREZURA_RAGE, 0.0f, true);
    // Differs from the one above only in the bought flag, so a difference in pace can come from
    // nothing else.
    ItemRewardEffect* given = MakeItemEffect(ShopData::Item::RIVOREZURA_RAGE, 0.0f, false);
    ItemRewardEffect* elsewhere = MakeItemEffect(ShopData::Item::SPAWN_DIZIV, 0.0f, false);
    EXPECT_EQ(bought->itemsLandingPad, cardPoint);
    EXPECT_EQ(given->itemsLandingPad, cardPoint);
    EXPECT_EQ(elsewhere->itemsLandingPad, PadPoint(screen)) << "an item without a card flies to the gem pad";

    engine::Handle<ItemRewardEffect> boughtAlive(bought), givenAlive(given);
    RunFrames(30);
    ASSERT_TRUE(boughtAlive && givenAlive);
    // After 30 frames, half a second, both are in flight and neither had a delay, so their
    // progress compares directly. Once either had landed its pointer would be dead, hence the
    // assertion before this line.
    EXPECT_NEAR(bought->t, 2.0f * given->t, 1e-4f);

    SoundStarts sounds;
    int boughtLanded = -1, givenLanded = -1;
    for (int frame = 0; frame < 600 && (boughtAlive || givenAlive); ++frame) {
        if (boughtAlive) {
            // An icon still alive has not reached the card: it goes in the same frame in which it
            // arrives and does not rest there.
            EXPECT_GT(engine::Vec3::Distance(boughtAlive->ScreenPosition(), cardPoint), 0.0f);
        }
        RunFrames(1);
        sounds.Sample();
        // -1 means still flying. The first frame without the icon is kept, and the test against 0
        // stops later frames from overwriting it.
        if (!boughtAlive && boughtLanded < 0) boughtLanded = frame;
        if (!givenAlive && givenLanded < 0) givenLanded = frame;
    }
    ASSERT_GE(boughtLanded, 0);
    ASSERT_GE(givenLanded, 0);
    EXPECT_LT(boughtLanded, givenLanded) << "the bought one lands first";
    EXPECT_GE(sounds.Count("GemDestroy"), 1);
    EXPECT_EQ(ShopData::gemsToDisplay, shown);
}

TEST_F(RewardEffectsTest, ItemIconsWaitHiddenForTheirDelayWithTheCataloguePictureOrTheTemplatesOwn) {
    MakeScreen();
    engine::Time::SetTimeScale(0.0f);
    ItemRewardEffect* effect = MakeItemEffect(ShopData::Item::SPAWN_DIZIV, 0.5f, false);
    auto* image = effect->Owner().GetComponentInChildren<engine::Image>(true);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Enabled());
    const engine::Vec3 start = effect->ScreenPosition();
    // 27 frames are 0.45 s, just short of the 0.5 s delay. Five more make 32 frames or about 0.53
    // s, past it, so the picture must be on by then.
    RunFrames(27);
    EXPECT_FALSE(image->Enabled()) << "still waiting at 0.45 s";
    EXPECT_EQ(effect->ScreenPosition(), start);
    EXPECT_EQ(effect->t, 0.0f);
    RunFrames(5);
    EXPECT_TRUE(image->Enabled());
    RunFrames(2);
    EXPECT_GT(effect->t, 0.0f);
    // The catalogue's picture, the same one the shop's card and the spell bar show.
    EXPECT_EQ(image->sprite.path, game::ShopData::GetItemData(ShopData::Item::SPAWN_DIZIV)->image.path);
    // The catalogue's picture takes the place of the vector shapes the template brings along; the
    // two must not be drawn together.
    EXPECT_TRUE(image->shapes.empty());
}

// The store adds a match's reward to the shown balance at once; its flight then only
// fills the win screen's text.
TEST_F(RewardEffectsTest, AMatchRewardFliesIntoTheWinTextWithoutCountingTheBalanceTwice) {
    engine::GameObject* screen = MakeScreen();
    engine::Time::SetTimeScale(0.0f);
    game::FlyingRewardEffects effects;
    ShopData::SetRewardEffects(&effects);
    const int32_t amount = ShopData::GenerateGems(60, 0);
    // A reward of nothing would make the later text check pass on the "0" that is already there.
    ASSERT_GT(amount, 0);
    EXPECT_EQ(Counter(screen)->text, "0");
    RunFrames(600);
    // ShopData was given a pointer to a local object. It has to be cleared before that object goes
    // out of scope, or the pointer would dangle.
    ShopData::SetRewardEffects(nullptr);
    EXPECT_EQ(Counter(screen)->text, std::to_string(amount));
    // Adding the reward a second time on landing would leave the shown balance above the real one
    // by the whole amount.
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(ShopData::gems));
}

// --- Damaged content -----------------------------------------------------------------

class WithoutTemplates : public RewardEffectsTest {
protected:
    void BeforeContent() override {
        // Two kinds of damage: the first text can't be parsed at all, the second is valid JSON but
        // an array and not an object. Both are put in place before the scene loads.
        Content("Effects/GemRewardEffect.json", "{ not json");
        Content("Effects/ItemRewardEffect.json", "[]");
    }
};

TEST_F(WithoutTemplates, TheCountersStillGetThereAndEachMissingTemplateIsLoggedOnce) {
    engine::LogCapture log;
    engine::GameObject* screen = MakeScreen();
    engine::Time::SetTimeScale(0.0f);
    ShopData::gemsToDisplay = 8.0f; // the match's reward is in the shown balance at once
    game::FlyingRewardEffects effects;
    // The match reward must leave the shown balance at 8, and the second reward adds 20 - 8 = 12
    // to reach 20. Counting the match reward again would end at 28.
    effects.MatchGemReward(8);
    effects.GemReward(8, 20, nullptr);
    effects.ItemReward(ShopData::Item::THE_ELITE, 0.0f, true);
    effects.ItemReward(ShopData::Item::THE_ELITE, 0.0f, true);
    RunFrames(60);
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 20.0f);
    EXPECT_EQ(Counter(screen)->text, "20") << "the later effect wrote last";
    EXPECT_EQ(log.Count("Couldn't make \"Effects/GemRewardEffect\""), 1);
    // Two item rewards were asked for, and two gem rewards as well, yet each missing template may
    // be reported only once.
    EXPECT_EQ(log.Count("Couldn't make \"Effects/ItemRewardEffect\""), 1);
}

} // namespace
