// The remote configuration reaching the game: fetched keys merged through the table
// of remotely settable fields (type and range checked, one bad value skipped, the
// rest applied), the "rc_" values kept for the next start, the sources refused when
// they are not https, and the local file that lists every key with its default.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/object/GameObject.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/LocalRemoteSettings.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "engine/store/PreferenceStore.h"
#include "services/AnalyticsController.h"
#include "services/RemoteConfigController.h"

using engine::LogCapture;
using game::AnalyticsController;
using game::RemoteConfigController;
using Entries = std::vector<RemoteConfigController::Entry>;

namespace {

// A path supplied by the build as a string macro. The last test reads the shipped configuration
// file below it.
const std::string SOURCE_CONTENT = STATUEFALL_SOURCE_CONTENT;

class RemoteConfigTest : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        // The current settings are process-wide and each test replaces them, so the earlier ones
        // are kept here and put back in TearDown().
        previousSettings = engine::Settings::Current();
        ForgetProcess();
        OpenStore();
    }
    void TearDown() override {
        // Outstanding requests are finished first, while the engine and the services waiting for
        // them still exist.
        engine::HttpClient::WaitForAll();
        engine.reset(); // the persistent services end with their providers
        ForgetProcess();
        // The current store is a plain pointer to the object owned here, so it is cleared before
        // that object is destroyed. The engine is already gone by then and cannot write through
        // it.
        engine::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        engine::Settings::SetCurrent(previousSettings);
        StandInFixture::TearDown();
    }

    static void ForgetProcess() {
        AnalyticsController::ResetState();
        RemoteConfigController::ResetProcessState();
    }
    void OpenStore() {
        // The assignment below destroys the previous store, if there was one, so the current
        // pointer must not refer to it any longer.
        engine::PreferenceStore::SetCurrent(nullptr);
        store = engine::PreferenceStore::Open(folders.data / "preferences.sqlite");
        engine::PreferenceStore::SetCurrent(store.get());
    }
    static void UseSource(const std::string& source) {
        // Starts from empty settings instead of changing the current ones, so nothing from an
        // earlier source remains. The throttle of 0 keeps a fetch from being held back by the time
        // of the last one.
        engine::Settings settings;
        settings.Set("services.provider", "local");
        settings.Set("services.backend.provider", "");
        settings.Set("services.analytics.provider", "null");
        settings.Set("services.remoteConfig.source", source);
        settings.Set("services.remoteConfig.throttleSeconds", 0.0);
        engine::Settings::SetCurrent(settings);
    }
    void WriteSource(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its name becomes the source. The name is relative to the configuration
        // folder.
        std::ofstream(folders.config / "remote.json") << text;
        UseSource("remote.json");
    }
    /// The backend and the controller as the services' template makes them.
    RemoteConfigController* StartServices() {
        // The analytics controller is created before the remote configuration controller, which
        // depends on the backend it brings. Both get their settings from UseSource(), so that has
        // to be called earlier.
        engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
        return engine::GameObject::Create("RemoteConfigController")->AddComponent<RemoteConfigController>();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame();
    }

    /// Each field as its "rc_" preference would hold it, as text.
    static std::string Stored(const engine::PreferenceStore& from, std::string_view name) {
        const std::string key = RemoteConfigController::prefix + std::string(name);
        // The type of a field is not known here, so text, whole number and fraction are tried in
        // turn, each with a fallback that marks "not there". Booleans are kept as whole numbers
        // and read "1" or "0". A key that is absent altogether comes out as "-1".
        const std::string sentinel = "\x01";
        if (std::string text = from.GetString(key, sentinel); text != sentinel) return text;
        if (int32_t whole = from.GetInt(key, INT32_MIN); whole != INT32_MIN) return std::to_string(whole);
        std::ostringstream number;
        number << from.GetFloat(key, -1.0f);
        return number.str();
    }
    static std::string Field(const RemoteConfigController& controller, std::string_view name) {
        // Reads any field by name by having the controller write all of them into a temporary
        // store in memory. The previous store is put back straight after the write, so the test's
        // own file is not touched.
        auto memory = engine::PreferenceStore::InMemory();
        engine::PreferenceStore* previous = engine::PreferenceStore::Current();
        engine::PreferenceStore::SetCurrent(memory.get());
        controller.StoreAll();
        engine::PreferenceStore::SetCurrent(previous);
        return Stored(*memory, name);
    }

    engine::Settings previousSettings;
    std::unique_ptr<engine::PreferenceStore> store;
};

// --- The merge ------------------------------------------------------------------

struct MergeCase {
    const char* name;
    Entries fetched;
    // Can differ from the fetched key: a member of a group lands in a field named by the group's
    // prefix and the member together.
    const char* field;
    const char* expected; ///< the field's value after the merge, as text
    const char* logged;   ///< a warning that must appear; nullptr: no warning at all
};

class RemoteMergeTest : public RemoteConfigTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(RemoteMergeTest, TakesOnlyCheckedValuesOfSettableFields) {
    const MergeCase& c = GetParam();
    RemoteConfigController controller;
    LogCapture log;
    controller.MergeAll(c.fetched);
    EXPECT_EQ(Field(controller, c.field), c.expected);
    if (c.logged) {
        // Exactly one match is required, so a value refused twice would fail just as one refused
        // silently would.
        EXPECT_EQ(log.Count(c.logged), 1) << "logged once";
    } else {
        EXPECT_FALSE(log.Contains("Invalid key")) << "no warning";
        EXPECT_FALSE(log.Contains("not found")) << "no warning";
    }
}

// Where a value is refused, the expected text is the field's default, so a changed default has to
// be changed here too. "Ad_Settings" with the member "DelayBeforeFirstFS" sets
// "Ad_DelayBeforeFirstFS", and "Settings" adds no prefix. 4294967297 cut to 32 bits would be 1,
// the same as the default, so only the warning shows that it was refused. The boolean "true"
// follows a "0" for a similar reason: its default is already 1.
const MergeCase MERGES[] = {
    // Good values, read without the locale.
    {"WholeNumber", {{"NumberPassLevelShowAds", "7"}}, "NumberPassLevelShowAds", "7", nullptr},
    {"ZeroPacingShowsEveryRequest", {{"NumberPassLevelShowAds", "0"}}, "NumberPassLevelShowAds", "0", nullptr},
    {"Fraction", {{"percentBuffHealth", "0.5"}}, "percentBuffHealth", "0.5", nullptr},
    {"Text", {{"tournament_offer", "{\"showPerDay\":1}"}}, "tournament_offer", "{\"showPerDay\":1}", nullptr},
    {"BoolZero", {{"enable_fight_free", "0"}}, "enable_fight_free", "0", nullptr},
    {"BoolTrueText", {{"enable_fight_free", "0"}, {"enable_fight_free", "true"}}, "enable_fight_free", "1", nullptr},
    {"GroupMember", {{"Ad_Settings", "{\"DelayBeforeFirstFS\": 10}"}}, "Ad_DelayBeforeFirstFS", "10", nullptr},
    {"KeyOfAnotherBuildIsIgnoredQuietly", {{"NumberPassLevelShowAdsX", "9"}}, "NumberPassLevelShowAds", "3", nullptr},
    // Malformed: logged, the field keeps its value.
    {"NotANumber", {{"NumberPassLevelShowAds", "7x"}}, "NumberPassLevelShowAds", "3",
     "Invalid key: NumberPassLevelShowAds--'7x' is not a whole number"},
    {"LocaleComma", {{"percentBuffHealth", "0,5"}}, "percentBuffHealth", "0.2", "Invalid key: percentBuffHealth--"},
    {"FractionForAWholeNumber", {{"default_gem", "2.5"}}, "default_gem", "0", "Invalid key: default_gem--"},
    {"BoolWord", {{"enable_fight_free", "yes"}}, "enable_fight_free", "1", "Invalid key: enable_fight_free--"},
    {"GroupNotAnObject", {{"Ad_Settings", "[1"}}, "Ad_DelayBeforeFirstFS", "30", "Invalid key: Ad_Settings--"},
    {"GroupMemberWithoutField", {{"Ad_Settings", "{\"Nope\": 1}"}}, "Ad_DelayBeforeFirstFS", "30",
     "Ad_Nope: Remote Key not found!"},
    // Out of range: logged, kept.
    {"NegativePacing", {{"NumberPassLevelShowAds", "-1"}}, "NumberPassLevelShowAds", "3",
     "Invalid key: NumberPassLevelShowAds--'-1' is outside 0 to 1000"},
    {"BeyondThirtyTwoBits", {{"new_version_code", "4294967297"}}, "new_version_code", "1",
     "Invalid key: new_version_code--"},
    {"NoLeaderboardEntries", {{"MaxLeaderboardEntries", "0"}}, "MaxLeaderboardEntries", "100",
     "Invalid key: MaxLeaderboardEntries--"},
    {"HugeFraction", {{"percentBuffEnergy", "1e40"}}, "percentBuffEnergy", "0.2", "Invalid key: percentBuffEnergy--"},
    {"BoolTwo", {{"enable_fight_free", "2"}}, "enable_fight_free", "1", "Invalid key: enable_fight_free--"},
    // Internal fields are never set by a key.
    {"Loaded", {{"loaded", "1"}}, "loaded", "0", "Invalid key: loaded--an internal field"},
    {"Sync", {{"enableRemoteSync", "0"}}, "enableRemoteSync", "1", "Invalid key: enableRemoteSync--an internal field"},
    {"InternalInAGroup", {{"Settings", "{\"loaded\": 1}"}}, "loaded", "0", "Invalid key: loaded--an internal field"},
    // Keys not to apply: whole names only, listed before or after in the fetch.
    {"ListedKeyIsHeldBack", {{"NumberPassLevelShowAds", "9"}, {"NewUserParams", "default_gem,NumberPassLevelShowAds"}},
     "NumberPassLevelShowAds", "3", nullptr},
    {"PartOfANameHoldsNothingBack", {{"NewUserParams", "Ads LevelShow"}, {"NumberPassLevelShowAds", "9"}},
     "NumberPassLevelShowAds", "9", nullptr},
    {"ListedGroupMemberIsHeldBack", {{"NewUserParams", "Ad_DelayBeforeFirstFS"}, {"Ad_Settings", "{\"DelayBeforeFirstFS\": 10}"}},
     "Ad_DelayBeforeFirstFS", "30", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Keys, RemoteMergeTest, ::testing::ValuesIn(MERGES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, OneBadValueIsSkippedAndTheKeysAfterItStillApply) {
    RemoteConfigController controller;
    LogCapture log;
    // Good and bad entries alternate, with the last good one behind two bad groups. Stopping at
    // the first error would leave the later fields at their defaults.
    controller.MergeAll({{"NumberPassLevelShowAds", "many"},
                         {"percentBuffHealth", "0.75"},
                         {"Ad_Settings", "not json"},
                         {"default_gem", "5"},
                         {"Ad_Settings", "{\"DelayBeforeFirstFS\": \"x\", \"Nope\": 1}"},
                         {"MaxLeaderboardEntries", "50"}});
    EXPECT_EQ(controller.NumberPassLevelShowAds, 3);
    EXPECT_FLOAT_EQ(controller.percentBuffHealth, 0.75f);
    EXPECT_EQ(controller.default_gem, 5);
    EXPECT_EQ(controller.Ad_DelayBeforeFirstFS, 30);
    EXPECT_EQ(controller.MaxLeaderboardEntries, 50) << "past a bad group and a bad member";
    // The three are "many", the group that is not JSON, and the member "x" inside the valid group.
    // The unknown member has a message of its own and is counted separately.
    EXPECT_EQ(log.Count("Invalid key: "), 3);
    EXPECT_EQ(log.Count("Ad_Nope: Remote Key not found!"), 1);
}

// --- Fetch, store, restart ------------------------------------------------------

TEST_F(RemoteConfigTest, AFetchIsKeptAndTheNextStartBeginsFromIt) {
    WriteSource(R"({"NumberPassLevelShowAds": 0, "percentBuffHealth": 0.5, "tournament_offer": "none today",
                    "enable_fight_free": 0, "loaded": 0})");
    // The source also holds "loaded": 0. That key is internal and must be ignored, so the flag can
    // still become true once the fetch has finished.
    RemoteConfigController* controller = StartServices();
    LogCapture log;
    // Runs one frame at a time until the final message appears, with a limit of 20 so that a fetch
    // that never ends fails instead of hanging.
    for (int frame = 0; frame < 20 && !log.Contains("Remote data loaded and ready"); ++frame) RunFrames(1);
    ASSERT_TRUE(log.Contains("Fetch completed successfully!"));
    ASSERT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
    // The default is 3, so 0 can only have come from the file.
    EXPECT_EQ(controller->NumberPassLevelShowAds, 0);
    EXPECT_TRUE(controller->loaded);
    EXPECT_FALSE(store->HasPendingWrites()) << "flushed at once";
    // Covers internal fields as well as the settable ones, because FieldNames() lists both.
    for (const auto& field : RemoteConfigController::FieldNames())
        EXPECT_TRUE(store->HasKey(RemoteConfigController::prefix + std::string(field.name))) << field.name;
    EXPECT_EQ(store->GetInt("rc_loaded"), 1);
    EXPECT_FALSE(store->HasKey("enableRemoteSync")) << "the switch is the user's, never written";

    // The next process: its store read back from the disk, and no fetch at all.
    engine.reset();
    ForgetProcess();
    OpenStore();
    StandInFixture::TearDown();
    StandInFixture::SetUp();
    // With no source, the values below can come only from the stored preferences. It is set after
    // the base fixture has been started again, and before the controller is created.
    UseSource("");
    auto* next = engine::GameObject::Create("RemoteConfigController")->AddComponent<RemoteConfigController>();
    EXPECT_EQ(next->NumberPassLevelShowAds, 0);
    EXPECT_FLOAT_EQ(next->percentBuffHealth, 0.5f);
    EXPECT_EQ(next->tournament_offer, "none today");
    EXPECT_FALSE(next->enable_fight_free);
    // The stored "rc_loaded" is 1, so false here shows that internal values are written but not
    // read back.
    EXPECT_FALSE(next->loaded) << "internal fields start afresh";
}

TEST_F(RemoteConfigTest, ADamagedStoredValueIsLoggedAndTheDefaultStays) {
    // One value out of range (the limit is 1000), one good value, and one text where a number
    // belongs. The good one lies between the bad ones, so loading has to continue past a refusal.
    store->SetInt("rc_NumberPassLevelShowAds", 5000);
    store->SetFloat("rc_percentBuffHealth", 0.4f);
    store->SetString("rc_MaxLeaderboardEntries", "many");
    // Capturing begins before the component is added, because the stored values are read as the
    // controller is created.
    LogCapture log;
    auto* controller = engine::GameObject::Create("RemoteConfigController")->AddComponent<RemoteConfigController>();
    EXPECT_EQ(controller->NumberPassLevelShowAds, 3);
    EXPECT_EQ(log.Count("Stored remote value rc_NumberPassLevelShowAds ignored"), 1);
    EXPECT_FLOAT_EQ(controller->percentBuffHealth, 0.4f) << "the good ones still come back";
    EXPECT_EQ(controller->MaxLeaderboardEntries, 100);
}

TEST_F(RemoteConfigTest, WithoutAReadyBackendNothingIsFetchedOrStored) {
    UseSource("");
    // Takes the settings just made by UseSource() and changes only the backend, so the missing
    // backend is the one difference from a normal start.
    engine::Settings settings = engine::Settings::Current();
    settings.Set("services.backend.provider", "null");
    engine::Settings::SetCurrent(settings);
    RemoteConfigController* controller = StartServices();
    LogCapture log;
    RunFrames(5);
    EXPECT_FALSE(log.Contains("Fetch completed"));
    EXPECT_EQ(controller->NumberPassLevelShowAds, 3);
    // "rc_loaded" is among the keys written after a successful fetch, so its absence stands for
    // nothing having been stored.
    EXPECT_FALSE(store->HasKey("rc_loaded"));
}

// --- Sources that are not https -------------------------------------------------

struct RefusedCase {
    const char* name;
    const char* source;
    const char* refusal;
};

class RefusedSourceTest : public RemoteConfigTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSourceTest, IsRefusedAndTheValuesStay) {
    const RefusedCase& c = GetParam();
    UseSource(c.source);
    RemoteConfigController* controller = StartServices();
    engine::LocalRemoteSettings::Options options;
    options.source = c.source;
    // A second reader of the same source, built directly beside the services. The refusal has to
    // come from both, each under its own message.
    engine::LocalRemoteSettings tuning(options, folders.config);
    LogCapture log;
    const std::string backendLine = std::string("Remote configuration fetch failed: ") + c.refusal;
    const std::string tuningLine = std::string("Remote settings: fetch failed: ") + c.refusal;
    // Waits for both messages, since they need not arrive in the same frame. Each round first
    // completes the pending requests and then runs a frame so that their results can be handled.
    // After 20 rounds the counts below decide.
    for (int frame = 0; frame < 20 && !(log.Contains(backendLine) && log.Contains(tuningLine)); ++frame) {
        engine::HttpClient::WaitForAll();
        RunFrames(1);
    }
    EXPECT_EQ(log.Count(backendLine), 1);
    EXPECT_EQ(log.Count(tuningLine), 1);
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_EQ(controller->NumberPassLevelShowAds, 3);
    // A refused source must leave no keys behind in the second reader, just as the controller
    // keeps its default of 3.
    EXPECT_TRUE(tuning.Keys().empty());
}

// The reason differs by scheme: http is named as plain, and any other scheme is quoted by its
// name.
const RefusedCase REFUSED[] = {
    {"PlainHttp", "http://example.com/remote.json", "refused: plain http"},
    {"OtherScheme", "ftp://example.com/remote.json", "refused: scheme ftp"},
};

INSTANTIATE_TEST_SUITE_P(Sources, RefusedSourceTest, ::testing::ValuesIn(REFUSED),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The local file --------------------------------------------------------------

TEST_F(RemoteConfigTest, TheLocalFileListsEverySettableKeyWithItsDefault) {
    std::ifstream in(SOURCE_CONTENT + "/Remote/RemoteConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto document = engine::ParseJson(text.str());
    // Checked before the loop, because both the null case and a document that is not an object
    // would make the iteration meaningless.
    ASSERT_TRUE(document && document->is_object());
    std::vector<std::string> keys, settable;
    Entries entries;
    for (auto it = document->begin(); it != document->end(); ++it) {
        keys.push_back(it.key());
        // The merge takes its values as text. Strings are used as they are, because dump() would
        // wrap them in quotes; numbers and booleans are turned into their JSON form.
        entries.push_back({it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump()});
    }
    for (const auto& field : RemoteConfigController::FieldNames())
        if (field.remote) settable.emplace_back(field.name);
    // Lists are compared in order, so besides naming the same keys the document has to yield them
    // in the sequence of FieldNames(). A new settable field therefore needs an entry in the file.
    EXPECT_EQ(keys, settable);

    // One controller is left untouched as the measure of the defaults. Merging the whole file into
    // the other must change no field, which shows that the listed values equal the built-in ones
    // without repeating them here.
    RemoteConfigController fresh, merged;
    LogCapture log;
    merged.MergeAll(entries);
    EXPECT_FALSE(log.Contains("Invalid key"));
    for (const auto& field : RemoteConfigController::FieldNames())
        EXPECT_EQ(Field(merged, field.name), Field(fresh, field.name)) << field.name;
}

} // namespace
