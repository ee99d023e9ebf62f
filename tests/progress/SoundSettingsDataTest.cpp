/*
 * Checks the music and effects switches: how they load from the store, what the setters save, and
 * which mixer snapshot name each pair of switches gives. SoundSettingsData keeps the switches in
 * static state filled from the store on first use, so a test can change the store afterwards and
 * still read the old value. Restart() acts as a new process: it reopens the store, which drops
 * anything not flushed, and then resets the static state so that the next call loads again.
 */
#include "progress/SoundSettingsData.h"

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "progress/CampaignStoreFixture.h"

using game::SoundSettingsData;

namespace {

class SoundSettingsDataTest : public CampaignStoreFixture {
protected:
    void SetUp() override {
        CampaignStoreFixture::SetUp();
        // The switches are static and outlive a test, so they are reset on both sides of it;
        // otherwise values loaded by one test would count as loaded in the next.
        SoundSettingsData::ResetProcessState();
    }
    void TearDown() override {
        SoundSettingsData::ResetProcessState();
        CampaignStoreFixture::TearDown();
    }
    /// A new process on the same saved data.
    void Restart() {
        ReopenStore();
        SoundSettingsData::ResetProcessState();
    }
};

TEST_F(SoundSettingsDataTest, NothingSavedMeansBothOnAndReadingWritesNothing) {
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());
    EXPECT_EQ(SoundSettingsData::GetAudioMixerSnapshotName(), "MusicWithEffects");
    // The getters return true either way, so only the missing keys show that the default was not
    // saved.
    EXPECT_FALSE(Store().HasKey("isMusicEnabled"));
    EXPECT_FALSE(Store().HasKey("isEffectsEnabled"));
}

TEST_F(SoundSettingsDataTest, SnapshotNameForEachPairOfSwitches) {
    struct Case {
        bool music, effects;
        const char* snapshot;
    };
    const Case cases[] = {{true, true, "MusicWithEffects"},
                          {true, false, "MusicWithNoEffects"},
                          {false, true, "EffectsWithNoMusic"},
                          {false, false, "NoMusicNoEffects"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot);
        SoundSettingsData::SetMusicEnabled(c.music);
        SoundSettingsData::SetEffectsEnabled(c.effects);
        EXPECT_EQ(SoundSettingsData::GetAudioMixerSnapshotName(), c.snapshot);
    }
}

TEST_F(SoundSettingsDataTest, StoredValuesReadAsOnOnlyWhenOne) {
    struct Case {
        int32_t stored;
        bool on;
    };
    // Only an exact 1 is on: 2, -1 and 100 would pass a nonzero check but must read as off.
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store().SetInt("isMusicEnabled", c.stored);
        Store().SetInt("isEffectsEnabled", c.stored);
        // Without the flush the reopened store would lose the value, and without the restart the
        // getters would answer from the previous case.
        Store().Flush();
        Restart();
        EXPECT_EQ(SoundSettingsData::IsMusicEnabled(), c.on);
        EXPECT_EQ(SoundSettingsData::IsSoundEnabled(), c.on);
    }
}

TEST_F(SoundSettingsDataTest, WrongTypedValueKeepsTheSwitchOnWritesNothingAndLogs) {
    Store().SetString("isMusicEnabled", "0");
    // A valid 0 beside the damaged value shows that one bad switch does not stop the other from
    // loading.
    Store().SetInt("isEffectsEnabled", 0);
    Store().Flush();
    Restart();
    // The capture must exist before the first getter, since that call loads the values and logs
    // the complaint.
    engine::LogCapture log;
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    EXPECT_FALSE(SoundSettingsData::IsSoundEnabled());
    EXPECT_TRUE(log.Contains("\"isMusicEnabled\" is not an integer"));
    EXPECT_EQ(Store().GetString("isMusicEnabled"), "0");
    EXPECT_FALSE(Store().HasPendingWrites());
}

TEST_F(SoundSettingsDataTest, SwitchesSurviveARestart) {
    SoundSettingsData::SetMusicEnabled(false);
    SoundSettingsData::SetEffectsEnabled(true);
    EXPECT_FALSE(Store().HasPendingWrites()) << "the setters flush";
    Restart();
    EXPECT_FALSE(SoundSettingsData::IsMusicEnabled());
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());
    EXPECT_EQ(SoundSettingsData::GetAudioMixerSnapshotName(), "EffectsWithNoMusic");
    // The fallback of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(Store().GetInt("isMusicEnabled", -1), 0);
    EXPECT_EQ(Store().GetInt("isEffectsEnabled", -1), 1);
}

TEST_F(SoundSettingsDataTest, SetterKeepsTheOtherSavedSwitch) {
    SoundSettingsData::SetEffectsEnabled(false);
    Restart();
    // The first call of the new process is a setter of the other switch.
    SoundSettingsData::SetMusicEnabled(false);
    EXPECT_EQ(Store().GetInt("isEffectsEnabled", -1), 0);
    Restart();
    SoundSettingsData::SetEffectsEnabled(true);
    EXPECT_EQ(Store().GetInt("isMusicEnabled", -1), 0);
    EXPECT_EQ(SoundSettingsData::GetAudioMixerSnapshotName(), "EffectsWithNoMusic");
}

TEST_F(SoundSettingsDataTest, LoadsOncePerProcess) {
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    // Changes the store after the load and without a flush, so the next read still gives the value
    // in memory.
    Store().SetInt("isMusicEnabled", 0);
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    Restart();
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled()) << "the change was never flushed";
}

TEST_F(SoundSettingsDataTest, AnAbsentSwitchReadsAsOnWhateverMemoryHeld) {
    // A switch changed in memory without a save is not what the store holds.
    SoundSettingsData::isMusicEnabled = false;
    SoundSettingsData::isEffectsEnabled = false;
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());
}

} // namespace
