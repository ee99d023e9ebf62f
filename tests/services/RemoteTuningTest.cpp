// The remote tuning values reaching the game: the six keys read with their fixed
// defaults (a value of the wrong type or range logged), listeners told after each
// update and at once when they come late, and the main menu's night decoration shown
// exactly while the tuning asks for it, also on a later visit to the menu.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/platform/RemoteSettings.h"
#include "menus/DeadsThemeForMainMenu.h"
#include "menus/MenuFixture.h"
#include "services/RemoteTuningVariables.h"
#include "support/EngineTest.h"

using engine::Json;
using engine::LogCapture;
using game::RemoteTuningVariables;

namespace {

/// Remote settings whose values the test sets; each set is one update.
class ScriptedRemoteSettings : public engine::RemoteSettings {
public:
    // Does nothing, so a refresh requested by the code under test brings no values; they arrive
    // when a test calls Set.
    void Refresh() override {}
    void Set(Json values) { Apply(std::move(values)); }
};

class RemoteTuningTest : public testsupport::EngineTest {
protected:
    // The listener list and the installed settings belong to the class, not to an instance, so
    // whatever an earlier test in the same process left there is dropped before this one starts.
    void SetUp() override {
        EngineTest::SetUp();
        RemoteTuningVariables::ResetProcessState();
    }
    void TearDown() override {
        // The engine goes first, so the test's objects are destroyed while the shared tuning state
        // still exists. The base TearDown resets the pointer again, which does nothing once it is
        // empty.
        engine.reset();
        RemoteTuningVariables::ResetProcessState();
        EngineTest::TearDown();
    }
    // Applies the values before the settings are installed and the component is made, so the
    // component has to pick up an update that has already happened. Later updates go through
    // `remote`.
    RemoteTuningVariables* StartTuning(Json values = Json::object()) {
        auto settings = std::make_unique<ScriptedRemoteSettings>();
        settings->Set(std::move(values));
        // Taken before the move, which leaves `settings` empty and hands ownership to
        // RemoteTuningVariables.
        remote = settings.get();
        RemoteTuningVariables::UseRemoteSettings(std::move(settings));
        return engine::GameObject::Create("RemoteTuningVariables")->AddComponent<RemoteTuningVariables>();
    }
    // Not owned, and null until StartTuning has run.
    ScriptedRemoteSettings* remote = nullptr;
};

// One update and the three values expected after it, whether they were read from the update or are
// defaults.
struct TuningCase {
    const char* name;
    const char* values; ///< the remote settings, JSON
    int32_t frequency;
    bool deadsTheme;
    bool throughShop;
    const char* logged; ///< a warning that must appear; nullptr: none
};

class RemoteTuningKeysTest : public RemoteTuningTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(RemoteTuningKeysTest, ReadsEachKeyOrItsFixedDefault) {
    const TuningCase& c = GetParam();
    RemoteTuningVariables* tuning = StartTuning(Json::object());
    // Values from the template or an earlier update do not count as defaults.
    tuning->endessDeadsAdFrequency = 9;
    // Both flags start as the opposite of what the case expects, and no case expects a frequency
    // of 9, so a field that the update failed to write makes the test fail. In "Empty", for
    // example, the theme starts as true and must come back as false.
    tuning->deadsThemeOnMainMenu = !c.deadsTheme;
    tuning->isForcingsUsersThroughShopInCampaign = !c.throughShop;
    // Capturing starts after StartTuning, so the checks below see the lines of the update under
    // test and not those of the first one.
    LogCapture log;
    remote->Set(*engine::ParseJson(c.values));
    EXPECT_EQ(tuning->endessDeadsAdFrequency, c.frequency);
    EXPECT_EQ(tuning->deadsThemeOnMainMenu, c.deadsTheme);
    EXPECT_EQ(tuning->isForcingsUsersThroughShopInCampaign, c.throughShop);
    EXPECT_TRUE(log.Contains("Tuning variables update"));
    EXPECT_TRUE(log.Contains("endessDeadsAdFrequency: " + std::to_string(c.frequency)));
    EXPECT_TRUE(log.Contains("amazonLink: None"));
    // A refused value must be reported exactly once. When the case names no warning, not a single
    // line about a tuning key may appear.
    if (c.logged) EXPECT_EQ(log.Count(c.logged), 1);
    else EXPECT_FALSE(log.Contains("Remote tuning key"));
}

// The fixed defaults are 2, false and true. A frequency of 0 is a valid value and must not be
// taken for a missing key, while 5000000000 exceeds the int32_t maximum of 2147483647 and falls
// back to 2. For 2.5 the warning is the real evidence, since cutting off the fraction would also
// give 2.
const TuningCase TUNINGS[] = {
    {"Empty", "{}", 2, false, true, nullptr},
    {"Good", R"({"endessDeadsAdFrequency": 3, "deadsThemeOnMainMenu": true, "isForcingsUsersThroughShopInCampaign": false})",
     3, true, false, nullptr},
    {"ZeroFrequencyIsKept", R"({"endessDeadsAdFrequency": 0})", 0, false, true, nullptr},
    {"FrequencyAsText", R"({"endessDeadsAdFrequency": "3"})", 2, false, true, "Remote tuning key endessDeadsAdFrequency"},
    {"FrequencyFraction", R"({"endessDeadsAdFrequency": 2.5})", 2, false, true, "Remote tuning key endessDeadsAdFrequency"},
    {"FrequencyOutOfRange", R"({"endessDeadsAdFrequency": 5000000000})", 2, false, true,
     "Remote tuning key endessDeadsAdFrequency"},
    {"BoolAsNumber", R"({"deadsThemeOnMainMenu": 1})", 2, false, true, "Remote tuning key deadsThemeOnMainMenu"},
    {"BoolAsText", R"({"isForcingsUsersThroughShopInCampaign": "false"})", 2, false, true,
     "Remote tuning key isForcingsUsersThroughShopInCampaign"},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, RemoteTuningKeysTest, ::testing::ValuesIn(TUNINGS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteTuningTest, ListenersHearEachUpdateAndALateOneHearsTheCurrentValuesAtOnce) {
    RemoteTuningVariables* tuning = StartTuning(Json{{"deadsThemeOnMainMenu", true}});
    std::vector<std::string> heard;
    // Only the address matters: it is the target under which both listeners are registered.
    const int owner = 0;
    LogCapture log;
    RemoteTuningVariables::AddListener({&owner, "First", [&] {
        heard.push_back(std::string("first ") + (tuning->deadsThemeOnMainMenu ? "night" : "day"));
    }});
    EXPECT_EQ(heard, (std::vector<std::string>{"first night"})) << "registered after the first update";
    EXPECT_TRUE(log.Contains("ADDED remote variable listener now we have 1 listeners"));
    RemoteTuningVariables::AddListener({&owner, "Second", [&] { heard.push_back("second"); }});

    heard.clear();
    remote->Set(Json{{"deadsThemeOnMainMenu", false}});
    EXPECT_EQ(heard, (std::vector<std::string>{"first day", "second"})) << "in list order";

    heard.clear();
    // Both listeners share one target, so the operation name "First" is what spares "Second". The
    // callback plays no part in the match and can be null.
    RemoteTuningVariables::RemoveListener({&owner, "First", nullptr});
    EXPECT_TRUE(log.Contains("REMOVED remote variable listener now we have 1 listeners"));
    // An empty update leaves the flag at false, as it already was, yet the listener is called: it
    // hears of updates, not of changes.
    remote->Set(Json::object());
    EXPECT_EQ(heard, (std::vector<std::string>{"second"})) << "removal matches the target and the operation";
}

TEST_F(RemoteTuningTest, TheDecorationFollowsEachUpdateEvenWhenTheSceneSwitchedItOff) {
    engine::GameObject* decoration = engine::GameObject::Create("DeadsTheme");
    // Switched off before the component is added, so the component must follow updates even though
    // its object has not been active since.
    decoration->SetActive(false);
    decoration->AddComponent<game::DeadsThemeForMainMenu>();
    RemoteTuningVariables* tuning = StartTuning(Json::object());
    ASSERT_NE(tuning, nullptr);
    EXPECT_FALSE(decoration->ActiveSelf());
    remote->Set(Json{{"deadsThemeOnMainMenu", true}});
    EXPECT_TRUE(decoration->ActiveSelf());
    remote->Set(Json{{"deadsThemeOnMainMenu", false}});
    EXPECT_FALSE(decoration->ActiveSelf());

    // One made after the update shows the current values at once.
    remote->Set(Json{{"deadsThemeOnMainMenu", true}});
    engine::GameObject* late = engine::GameObject::Create("LateTheme");
    late->SetActive(false);
    late->SetActive(true);
    late->AddComponent<game::DeadsThemeForMainMenu>();
    EXPECT_TRUE(late->ActiveSelf());
    // The missing key falls back to false, so an empty update hides the decoration just as an
    // explicit false does.
    remote->Set(Json::object());
    EXPECT_FALSE(late->ActiveSelf());
}

TEST_F(RemoteTuningTest, TheLocalFileListsEveryKeyWithItsDefault) {
    std::ifstream in(std::string(STATUEFALL_SOURCE_CONTENT) + "/Remote/RemoteSettings.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto values = engine::ParseJson(text.str());
    ASSERT_TRUE(values && values->is_object());
    std::vector<std::string> keys;
    // The expected list is not alphabetical, so this comparison also relies on Json keeping the
    // keys in the order of the file.
    for (auto it = values->begin(); it != values->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"endessDeadsAdFrequency", "isChristmas", "deadsThemeOnMainMenu",
                                              "isShowingPindrelFullScreenAd", "isShowingPindrelPopupAd",
                                              "isForcingsUsersThroughShopInCampaign"}));
    // Must exist before StartTuning, because the file's values are applied and read in there.
    LogCapture log;
    RemoteTuningVariables* tuning = StartTuning(*values);
    // A plain instance outside any game object, used for the initial values of its fields.
    // Together with the absence of warnings, the comparisons show that the file's values are
    // accepted and change nothing.
    const RemoteTuningVariables defaults;
    EXPECT_FALSE(log.Contains("Remote tuning key"));
    EXPECT_EQ(tuning->endessDeadsAdFrequency, defaults.endessDeadsAdFrequency);
    EXPECT_EQ(tuning->isChristmas, defaults.isChristmas);
    EXPECT_EQ(tuning->deadsThemeOnMainMenu, defaults.deadsThemeOnMainMenu);
    EXPECT_EQ(tuning->isShowingPindrelFullScreenAd, defaults.isShowingPindrelFullScreenAd);
    EXPECT_EQ(tuning->isShowingPindrelPopupAd, defaults.isShowingPindrelPopupAd);
    EXPECT_EQ(tuning->isForcingsUsersThroughShopInCampaign, defaults.isForcingsUsersThroughShopInCampaign);
}

// --- The main menu ----------------------------------------------------------------

class RemoteTuningMenuTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        RemoteTuningVariables::ResetProcessState();
    }
    // The reset comes last, so the menu's scenes are taken down before the settings installed by
    // the test are dropped.
    void TearDown() override {
        MenuFixture::TearDown();
        RemoteTuningVariables::ResetProcessState();
    }
};

// The settings are in place before the first scene opens, so the menu has to show the theme
// without a further update. Each check looks the object up again, because leaving the menu and
// coming back may have replaced it.
TEST_F(RemoteTuningMenuTest, TheNightThemeShowsOnEveryVisitToTheMainMenuWhileTuned) {
    auto settings = std::make_unique<ScriptedRemoteSettings>();
    settings->Set(Json{{"deadsThemeOnMainMenu", true}});
    ScriptedRemoteSettings* remote = settings.get();
    RemoteTuningVariables::UseRemoteSettings(std::move(settings));
    OpenScene("MainMenu");
    ASSERT_NE(Find("Canvas/DeadsTheme"), nullptr);
    EXPECT_TRUE(Find("Canvas/DeadsTheme")->ActiveSelf());

    ClickPath("Canvas/Menu/Play");
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    ClickPath("Canvas/Menu/Back");
    ASSERT_TRUE(RunUntilScene("MainMenu"));
    EXPECT_TRUE(Find("Canvas/DeadsTheme")->ActiveSelf()) << "no new update came, the values still hold";

    // This update arrives while the menu is open, and the decoration must go at once, with no
    // frame run in between.
    remote->Set(Json{{"deadsThemeOnMainMenu", false}});
    EXPECT_FALSE(Find("Canvas/DeadsTheme")->ActiveSelf());
}

} // namespace
