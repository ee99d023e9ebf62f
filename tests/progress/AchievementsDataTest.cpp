// The achievement store: the table, unlocking once and only once (saved, reloaded,
// reported to game services once per process), the banner for signed-out users,
// and damaged records that keep the defaults.
#include "progress/AchievementsData.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "engine/store/PreferenceStore.h"
#include "interface/AchievementPopup.h"

using engine::Json;
using engine::LogCapture;
using game::AchievementPopup;
using game::AchievementsData;
using Type = game::AchievementsData::AchievementType;
using Names = std::vector<std::string>;

namespace {

// AchievementsData and AchievementPopup keep their state in statics that outlive a test, so the
// fixture clears them both before and after each one. The store lies on disk in the fixture's
// folder, which lets Restart() read back what was saved before it.
class AchievementsDataTest : public standintest::StandInFixture {
protected:
    // The base fixture comes first because OpenStore() needs its folder. SWORD_JUMP alone gets an
    // identifier setting, so the table test can see both a configured identifier and the fallback
    // constant.
    void SetUp() override {
        StandInFixture::SetUp();
        previousSettings = engine::Settings::Current();
        engine::Settings settings;
        settings.Set("gameServices.achievement_sword_jump", "console-sword-jump");
        engine::Settings::SetCurrent(settings);
        AchievementsData::ResetState();
        AchievementPopup::achievementsToShow.clear();
        OpenStore();
    }
    // The static state is reset first, while the platform and the store that were handed over as
    // raw pointers still exist.
    void TearDown() override {
        AchievementsData::ResetState();
        AchievementPopup::achievementsToShow.clear();
        social.reset();
        store.reset();
        engine::Settings::SetCurrent(previousSettings);
        StandInFixture::TearDown();
    }

    void OpenStore() {
        // The old store is destroyed before the file is opened again, so two stores do not hold it
        // at once. SetCurrent() gets a bare pointer and must be repeated after each opening.
        store.reset();
        store = engine::PreferenceStore::Open(folder.root / "preferences.sqlite");
        engine::PreferenceStore::SetCurrent(store.get());
    }
    /// As at the next start of the game: the store read back from disk, static state fresh.
    void Restart() {
        // The social object is left alone here; a test that needs it after the restart hands it
        // over again with SetSocialPlatform().
        AchievementsData::ResetState();
        AchievementPopup::achievementsToShow.clear();
        OpenStore();
    }
    void SignIn(bool succeeds = true) {
        engine::LocalSocialPlatform::Options options;
        options.signIn = succeeds;
        social = std::make_unique<engine::LocalSocialPlatform>(options);
        // The answer to Authenticate() arrives with a frame, so one frame runs before the platform
        // is handed over. With succeeds == false the platform is present but signed out.
        social->Authenticate(nullptr);
        engine->Frame();
        AchievementsData::SetSocialPlatform(social.get());
    }
    // The default "(none)" tells a missing key from a record that is there but empty.
    std::string Record() const { return store->GetString(AchievementsData::KEY, "(none)"); }
    /// The achievement identifiers of the progress reports sent to game services.
    Names Reports() const {
        Names reports;
        // The journal is not cleared by Restart(), so the list grows over the whole test; entries
        // for other events are skipped.
        for (const Json& line : JournalLines(engine::LocalSocialPlatform::JOURNAL))
            if (line.value("event", "") == "ReportProgress") {
                EXPECT_EQ(line["percent"], 100.0);
                reports.push_back(line.value("achievement", ""));
            }
        return reports;
    }
    Names Banners() const { return {AchievementPopup::achievementsToShow.begin(), AchievementPopup::achievementsToShow.end()}; }
    static size_t Count(const std::string& text, const std::string& fragment) {
        size_t count = 0;
        // Searching on from at + 1 also counts overlapping matches: "aa" is found twice in "aaa".
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
        return count;
    }

    engine::Settings previousSettings;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::LocalSocialPlatform> social;
};

TEST_F(AchievementsDataTest, TheTableHoldsEveryAchievementInOrderWithItsTextsAndIdentifier) {
    AchievementsData::InitAchievementDescriptions();
    AchievementsData::InitAchievementDescriptions(); // replaces, never duplicates
    // This has to be an ASSERT: the loop below indexes the table up to ACHIEVEMENT_COUNT, and a
    // shorter table would be read past its end.
    ASSERT_EQ(AchievementsData::achievements.size(), size_t(AchievementsData::ACHIEVEMENT_COUNT));
    for (int32_t value = 0; value < AchievementsData::ACHIEVEMENT_COUNT; ++value) {
        // The enum values must run from 0 without gaps and match the table positions, because the
        // same number serves as both.
        const auto type = static_cast<Type>(value);
        const auto& [name, achievement] = AchievementsData::achievements[size_t(value)];
        EXPECT_EQ(name, AchievementsData::TypeName(type));
        EXPECT_EQ(achievement.type, type);
        EXPECT_EQ(AchievementsData::TypeFromName(name), type);
        EXPECT_FALSE(achievement.name.empty());
        EXPECT_FALSE(achievement.description.empty());
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // setting name begins with this prefix.
        EXPECT_EQ(AchievementsData::IdentifierSetting(type).rfind("gameServices.achievement_", 0), 0u);
    }
    const auto* archer = AchievementsData::Find("FIRST_KILL_AS_ARCHER");
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->name, "First Kill As Vevozava");
    EXPECT_EQ(AchievementsData::Find("ENDLESS_DEAD_VAROZID_LIVES")->name, "Varozid Lives!");
    EXPECT_EQ(AchievementsData::Find("SWORD_JUMP")->googlePlayId, "console-sword-jump") << "from the setting";
    EXPECT_EQ(AchievementsData::Find("PHALANX")->googlePlayId, "achievement_phalanx") << "no setting: the constant";
    EXPECT_EQ(AchievementsData::Find("NOT_AN_ACHIEVEMENT"), nullptr);
    // Names are matched with their case: the lower-case form finds nothing.
    EXPECT_FALSE(AchievementsData::TypeFromName("sword_jump").has_value());
}

TEST_F(AchievementsDataTest, UnlockingTwiceWhileSignedOutSavesOnceAndQueuesOneBanner) {
    LogCapture log;
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::PHALANX);
    // The text is compared exactly, so the order counts too: SWORD_JUMP stands before PHALANX
    // because it was unlocked first, not in alphabetical order.
    EXPECT_EQ(Record(), R"({"achievementsUnlocked":{"SWORD_JUMP":true,"PHALANX":true}})");
    EXPECT_FALSE(store->HasPendingWrites()) << "flushed at once";
    EXPECT_EQ(Banners(), (Names{"SWORD_JUMP", "PHALANX"}));
    EXPECT_EQ(Count(log.Text(), "Unlock: SWORD_JUMP"), 1u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AchievementsDataTest, UnlocksSurviveARestartAndAreNotUnlockedAgain) {
    AchievementsData::Unlock(Type::FULL_GIANT);
    AchievementsData::Unlock(Type::WIN_HARD_CROWN);
    Restart();
    // No Load() is needed after the restart: the first query reads the record by itself, which the
    // isLoaded check below confirms.
    EXPECT_TRUE(AchievementsData::IsUnlocked("FULL_GIANT"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("WIN_HARD_CROWN"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("FULL_MINER"));
    EXPECT_TRUE(AchievementsData::isLoaded);

    // The capture starts after the two earlier unlocks, so an "Unlock: " line found here could
    // come only from the repeated FULL_GIANT.
    LogCapture log;
    AchievementsData::Unlock(Type::FULL_GIANT);
    EXPECT_TRUE(Banners().empty());
    EXPECT_FALSE(log.Contains("Unlock: "));
    AchievementsData::Unlock(Type::ARCHER_CLAN);
    EXPECT_EQ(Record(), R"({"achievementsUnlocked":{"FULL_GIANT":true,"WIN_HARD_CROWN":true,"ARCHER_CLAN":true}})")
        << "the order of loading, then of unlocking";
}

TEST_F(AchievementsDataTest, SignedInReportsOncePerProcessAndShowsNoBanner) {
    SignIn();
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::SWORD_JUMP);
    // Capturing starts after both calls, so the "True" line must come from the answer delivered in
    // the next frame and not from Unlock() itself.
    LogCapture log;
    engine->Frame(); // the answer
    EXPECT_EQ(Reports(), Names{"console-sword-jump"});
    EXPECT_TRUE(log.Contains("Social Platform Unlock: True")) << log.Text();
    EXPECT_TRUE(Banners().empty());
    EXPECT_EQ(Record(), R"({"achievementsUnlocked":{"SWORD_JUMP":true}})");

    // The next process reports it again once, as the platform may have missed it.
    Restart();
    AchievementsData::SetSocialPlatform(social.get());
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::SWORD_JUMP);
    // One report from before the restart and one from after it; the second call in each process
    // adds none.
    EXPECT_EQ(Reports(), (Names{"console-sword-jump", "console-sword-jump"}));
    EXPECT_TRUE(Banners().empty());
}

TEST_F(AchievementsDataTest, AnUnlockFromBeforeSigningInIsReportedByTheNextUnlockCall) {
    AchievementsData::Unlock(Type::PHALANX);
    EXPECT_EQ(Banners(), Names{"PHALANX"});
    AchievementsData::SyncWithGooglePlay(); // only loads: nothing is reported
    SignIn();
    EXPECT_TRUE(Reports().empty());
    // Being unlocked and being reported are tracked apart. PHALANX is already unlocked, so there
    // is no new banner, but it has not been reported in this process, so the report goes out now.
    AchievementsData::Unlock(Type::PHALANX);
    EXPECT_EQ(Reports(), Names{"achievement_phalanx"});
    EXPECT_EQ(Banners(), Names{"PHALANX"}) << "no second banner";
}

TEST_F(AchievementsDataTest, AFailedSignInCountsAsSignedOut) {
    // A platform object exists here, so the choice between banner and report must depend on the
    // sign-in state and not on whether a platform is set.
    SignIn(false);
    AchievementsData::Unlock(Type::DROP_OFF_GOLD);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Banners(), Names{"DROP_OFF_GOLD"});
}

TEST_F(AchievementsDataTest, CheckingOnAFreshInstallationWritesNothing) {
    EXPECT_FALSE(AchievementsData::IsUnlocked("PHALANX"));
    EXPECT_FALSE(store->HasKey(AchievementsData::KEY));
    EXPECT_FALSE(AchievementsData::isLoaded) << "looked for again next time";
    EXPECT_EQ(AchievementsData::achievements.size(), size_t(AchievementsData::ACHIEVEMENT_COUNT));
}

// One damaged record: the stored text, the names that must still count as unlocked, and a fragment
// of the message expected in the log.
struct DamagedCase {
    const char* what;
    const char* text;
    Names unlocked;
    const char* logged;
};

// The damage moves inwards from the whole text to single entries. In the last case SWORD_JUMP
// survives, while "yes" and 1 are dropped rather than converted to true.
const DamagedCase DAMAGED_CASES[] = {
    {"not JSON", R"({"achievementsUnlocked":{"SWORD_JUMP":tr)", {}, "is not JSON"},
    {"not an object", R"(["SWORD_JUMP"])", {}, "is not a JSON object"},
    {"member missing", R"({"unlocked":{"SWORD_JUMP":true}})", {}, "has no \"achievementsUnlocked\""},
    {"member of the wrong type", R"({"achievementsUnlocked":["SWORD_JUMP"]})", {}, "is not an object"},
    {"wrong-typed entries", R"({"achievementsUnlocked":{"SWORD_JUMP":true,"PHALANX":"yes","ARCHER_CLAN":1}})",
     {"SWORD_JUMP"}, "achievementsUnlocked.PHALANX is not a boolean"},
};

TEST_F(AchievementsDataTest, ADamagedRecordKeepsTheDefaultsLogsAndIsNotRewritten) {
    for (const DamagedCase& c : DAMAGED_CASES) {
        SCOPED_TRACE(c.what);
        store->SetString(AchievementsData::KEY, c.text);
        store->Flush();
        // Restarting clears what the previous case loaded, so the expected unlocks can come only
        // from this text.
        Restart();
        LogCapture log;
        AchievementsData::Load();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // A damaged record counts as loaded, unlike a missing one, after which isLoaded stays
        // false.
        EXPECT_TRUE(AchievementsData::isLoaded);
        for (const char* name : {"SWORD_JUMP", "PHALANX", "ARCHER_CLAN"}) {
            const bool expected = std::find(c.unlocked.begin(), c.unlocked.end(), name) != c.unlocked.end();
            EXPECT_EQ(AchievementsData::IsUnlocked(name), expected) << name;
        }
        EXPECT_EQ(Record(), c.text) << "a read writes nothing back";
        EXPECT_FALSE(store->HasPendingWrites());
    }
}

TEST_F(AchievementsDataTest, AStoredFalseDoesNotBlockTheUnlock) {
    // The entry exists but is false, so Unlock() has to look at the value and not merely at the
    // presence of the name. The final record shows the entry overwritten, not doubled.
    store->SetString(AchievementsData::KEY, R"({"achievementsUnlocked":{"THROW_A_SPEAR":false}})");
    store->Flush();
    Restart();
    EXPECT_FALSE(AchievementsData::IsUnlocked("THROW_A_SPEAR"));
    AchievementsData::Unlock(Type::THROW_A_SPEAR);
    EXPECT_TRUE(AchievementsData::IsUnlocked("THROW_A_SPEAR"));
    EXPECT_EQ(Banners(), Names{"THROW_A_SPEAR"});
    EXPECT_EQ(Record(), R"({"achievementsUnlocked":{"THROW_A_SPEAR":true}})");
}

} // namespace
