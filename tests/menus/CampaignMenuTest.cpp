// The campaign menu over a store on disk: which panel it opens on, what each save
// slot shows, continuing a campaign, starting a new one in a free slot only (with a
// fresh record), deleting one after a confirmation, and the ways back.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Log.h"
#include "engine/ui/Button.h"
#include "menus/CampaignMenuFixture.h"

namespace {

using game::CampaignData;
using game::CampaignMenu;
using game::SaveSlot;

// Opens the real menu scene over the records a test saved. Records go in with SlotsOnDisk before
// OpenMenu, since that call also resets the menus' static state.
class CampaignMenuTest : public menutest::CampaignMenuFixture {
protected:
    // English is set up before the scene opens so that the slots' texts can be compared literally.
    // A failed assertion here leaves only this helper; the calling test goes on.
    void OpenMenu() {
        UseEnglish();
        OpenScene("CampaignMenu");
        ASSERT_NE(CampaignMenu::instance, nullptr);
    }
    // Looks at the whole chain of parents, so a part of a hidden panel is not shown even if it is
    // active itself. A null object counts as not shown.
    static bool Shown(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
    // The index of the one active preview, -1 if none is or the slot has no previews, -2 if
    // several are. It reads each child's own flag, so the answer does not depend on which panel is
    // open.
    static int ShownPreview(int slot) {
        engine::GameObject* previews = SlotPart(slot, "PreviewFrame/LevelPreviews");
        int shown = -1;
        for (int i = 0; previews && i < previews->GetTransform().ChildCount(); ++i)
            if (previews->GetTransform().Child(i)->ActiveSelf()) {
                if (shown >= 0) return -2; // more than one
                shown = i;
            }
        return shown;
    }
};

// A record in the tournament's slot does not count as a campaign, and the slot that was current
// before, 2, gives way to 0.
TEST_F(CampaignMenuTest, WithoutACampaignItOpensOnTheDifficultyChoiceWithSlotZero) {
    SlotsOnDisk({{CampaignData::TOURNAMENT_SAVE_SLOT, Record(12, 1).dump()}});
    CampaignData::SetSaveSlot(2);
    OpenMenu();
    EXPECT_TRUE(Shown(DifficultyChoice()));
    EXPECT_FALSE(Shown(SlotList()));
    EXPECT_EQ(CampaignData::saveSlotIndex, 0);
    EXPECT_FALSE(Shown(Find("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/SlotsFull")));
    EXPECT_TRUE(DifficultyButton("Normal")->GetComponent<engine::Button>()->interactable);
}

TEST_F(CampaignMenuTest, WithACampaignItOpensOnTheSlotList) {
    // A campaign in any slot is enough for the list: here slot 0 is free and only slot 1 is taken.
    SlotsOnDisk({{1, Record(3, 0).dump()}});
    OpenMenu();
    EXPECT_TRUE(Shown(SlotList()));
    EXPECT_FALSE(Shown(DifficultyChoice()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i)->GetComponent<SaveSlot>()->saveIndex, i);
}

// One record for slot 1 and what the slot must show for it. The title is compared only while
// finishedShown is false, so finished rows leave it empty.
struct SlotShows {
    const char* name;
    std::string record; ///< "" for none
    const char* title;
    const char* progress;
    bool finishedShown;
    bool active;
    int preview; ///< the child shown, -1 none
};

class SlotDisplay : public CampaignMenuTest, public ::testing::WithParamInterface<SlotShows> {};

TEST_P(SlotDisplay, ASlotShowsItsRecord) {
    const SlotShows& c = GetParam();
    // Slot 0 always holds a campaign, so the menu opens on the list even when slot 1 counts as
    // free. On the difficulty choice every part of the slot would be hidden and the Shown checks
    // would mean nothing.
    std::map<int, std::string> slots = {{0, Record(2, 0).dump()}};
    // An empty text means that no key is written at all, which differs from a key with an
    // unreadable text.
    if (!c.record.empty()) slots[1] = c.record;
    SlotsOnDisk(slots);
    OpenMenu();
    SaveSlot* slot = Slot(1)->GetComponent<SaveSlot>();
    EXPECT_EQ(slot->isActiveSaveSlot, c.active);
    EXPECT_EQ(SlotTextOf(1, "CurrentProgress"), c.progress);
    EXPECT_EQ(Shown(SlotPart(1, "CampaignFinished")), c.finishedShown);
    // The title and the finished label exclude each other.
    EXPECT_EQ(Shown(SlotPart(1, "Title")), !c.finishedShown);
    if (c.finishedShown) EXPECT_EQ(SlotTextOf(1, "CampaignFinished"), "Campaign Finished");
    else EXPECT_EQ(SlotTextOf(1, "Title"), c.title);
    EXPECT_EQ(Shown(SlotPart(1, "DeleteButton")), c.active);
    EXPECT_FALSE(Shown(SlotPart(1, "ConfirmDeletion")));
    EXPECT_EQ(ShownPreview(1), c.preview);
}

// Times drop the fraction and do not roll over into hours: 65.9 gives 01:05 and 3725 gives 62:05,
// while -5 shows as 00:00. The preview is the child at level - 1, held between 0 and 11, so level
// 5 shows child 4, level 40 child 11 and level 0 child 0. A finished campaign needs no level and
// shows the last preview; an unfinished one without a level counts as free. A missing difficulty
// leaves the brackets empty.
INSTANTIATE_TEST_SUITE_P(
    Records, SlotDisplay,
    ::testing::Values(
        SlotShows{"Empty", "", "New Campaign", "", false, false, -1},
        SlotShows{"InProgress", R"({"level": 5, "difficulty": 1, "time": 65.9})", "Continue (01:05)",
                  "Level 5 (Hard)", false, true, 4},
        SlotShows{"Finished", R"({"level": 12, "difficulty": 2, "time": 3725, "isCampaignFinished": true})", "",
                  "Insane (62:05)", true, true, 11},
        SlotShows{"FinishedWithoutItsLevel", R"({"difficulty": 0, "isCampaignFinished": true})", "",
                  "Normal (00:00)", true, true, 11},
        SlotShows{"LevelWithoutFinishFlag", R"({"level": 7})", "Continue (00:00)", "Level 7 ()", false, true, 6},
        SlotShows{"LevelBeyondTheCampaign", R"({"level": 40, "difficulty": 0, "time": -5})", "Continue (00:00)",
                  "Level 40 (Normal)", false, true, 11},
        SlotShows{"LevelZero", R"({"level": 0, "difficulty": 0})", "Continue (00:00)", "Level 0 (Normal)", false,
                  true, 0},
        SlotShows{"WithoutALevel", R"({"difficulty": 1, "time": 30})", "New Campaign", "", false, false, -1},
        SlotShows{"Unreadable", "{\"level\": 3", "New Campaign", "", false, false, -1}),
    [](const auto& info) { return info.param.name; });

TEST_F(CampaignMenuTest, ContinuingASlotLoadsItAsksForAnInterstitialAndOpensTheMap) {
    SlotsOnDisk({{0, Record(2, 0).dump()}, {1, Record(6, 2, 400).dump()}});
    UseCountingAds();
    OpenMenu();
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot1");
    EXPECT_EQ(CampaignData::saveSlotIndex, 1);
    EXPECT_EQ(CampaignData::level, 6);
    EXPECT_EQ(CampaignData::difficulty, 2);
    EXPECT_EQ(interstitials, 1) << "the first paced request of a run shows one";
    // The map is still loading here, so the menu is on screen and can be tapped. Letting this tap
    // through would switch to slot 0 and its level 2, which the last check would see as well.
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot0");
    EXPECT_EQ(CampaignData::saveSlotIndex, 1) << "a tap while the map loads changes nothing";
    ASSERT_TRUE(RunUntilScene("Map"));
    EXPECT_EQ(CampaignData::level, 6);
}

class NewCampaign : public CampaignMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewCampaign, EachDifficultyStartsLevelOneOfAFreshTrackedCampaign) {
    const int difficulty = GetParam();
    // The position in this list is the difficulty number that the record must hold.
    const char* names[] = {"Normal", "Hard", "Insane"};
    UseCountingAds();
    OpenMenu();
    ASSERT_NE(game::MenuMusic::instance, nullptr) << "the scene brings the menu music";
    ClickPath("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/Difficulties/" + std::string(names[difficulty]));
    // Checked right after the click, while the menu scene is still open: the music goes at once
    // and not with the scene.
    EXPECT_EQ(game::MenuMusic::instance, nullptr) << "a match starts without the menu music";
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(game::Game::levelToLoad, "Level1");
    ASSERT_TRUE(SlotSaved(0));
    // The record is already on disk before the intro opens, so the campaign exists even if the
    // player quits during the comic.
    const engine::Json saved = engine::Json::parse(SlotText(0));
    EXPECT_EQ(saved["difficulty"], difficulty);
    EXPECT_EQ(saved["level"], 1);
    EXPECT_EQ(saved["isTrackingTotalPlayTime"], true);
    ASSERT_TRUE(RunUntilScene("Intro")) << "a new campaign opens with the intro comic";
    ClickPath("Canvas/Skip");
    ASSERT_TRUE(RunUntilScene("Game"));
    ASSERT_NE(game::Game::instance, nullptr);
    // Read from memory after two scene changes, to show that the choice reached the match and not
    // just the disk.
    EXPECT_EQ(CampaignData::difficulty, difficulty);
    EXPECT_TRUE(CampaignData::isTrackingTotalPlayTime);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, NewCampaign, ::testing::Values(0, 1, 2));

TEST_F(CampaignMenuTest, ANewCampaignGoesIntoTheTappedFreeSlotWithAFreshRecord) {
    // Slot 0 was played earlier in this run: its time and level choice are in memory.
    engine::Json played = Record(12, 2, 900, true);
    // These values differ from what a new campaign gets, so any of them leaking into the new
    // record shows up below.
    played["isTrackingTotalPlayTime"] = true;
    played["totalTime"] = 1500;
    played["finishedCampaignLevelSelected"] = 5;
    played["upgrades"] = {{"miner_bag", 3}};
    SlotsOnDisk({{0, played.dump()}});
    CampaignData::SetSaveSlot(0);
    CampaignData::Load();
    // The old values must really be in memory, or finding zero in the new record would prove
    // nothing.
    ASSERT_EQ(CampaignData::totalTime, 1500.0f);

    OpenMenu();
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot2");
    ASSERT_TRUE(Shown(DifficultyChoice()));
    ClickPath("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/Difficulties/Hard");

    // Compared as text, so even a rewrite with the same values in another layout would fail.
    EXPECT_EQ(SlotText(0), played.dump()) << "the earlier campaign is untouched";
    // Slot 1 was free too and comes first, but the tapped slot wins.
    EXPECT_FALSE(SlotSaved(1));
    ASSERT_TRUE(SlotSaved(2));
    const engine::Json fresh = engine::Json::parse(SlotText(2));
    EXPECT_EQ(fresh["level"], 1);
    EXPECT_EQ(fresh["difficulty"], 1);
    EXPECT_EQ(fresh["time"], 0);
    EXPECT_EQ(fresh["totalTime"], 0) << "no play time from another slot";
    EXPECT_EQ(fresh["finishedCampaignLevelSelected"], 13) << "no level choice from another slot";
    EXPECT_EQ(fresh["isCampaignFinished"], false);
    EXPECT_TRUE(fresh["upgrades"].empty());
    EXPECT_EQ(CampaignData::saveSlotIndex, 2);
}

// The slots that hold a record, the slot that is current, and the slot where the new campaign must
// land.
struct FreeSlotCase {
    const char* name;
    std::vector<int> saved;
    int current; ///< the slot current when the difficulty is chosen (no tap)
    int expected;
};

class FreeSlot : public CampaignMenuTest, public ::testing::WithParamInterface<FreeSlotCase> {};

TEST_P(FreeSlot, WithoutATappedFreeSlotTheFirstFreeOneIsUsed) {
    const FreeSlotCase& c = GetParam();
    std::map<int, std::string> slots;
    for (int slot : c.saved) slots[slot] = Record(4, 1, 100).dump();
    SlotsOnDisk(slots);
    OpenMenu();
    // Set after the menu has opened, because without a campaign the opening itself makes slot 0
    // current.
    CampaignData::SetSaveSlot(c.current);
    // Called directly, since a tap on a free slot would choose that slot and hide the search for
    // one.
    CampaignMenu::instance->StartNewCampaignWithDifficulty(2);
    for (int slot : c.saved) EXPECT_EQ(SlotText(slot), Record(4, 1, 100).dump()) << "slot " << slot << " kept";
    ASSERT_TRUE(SlotSaved(c.expected));
    EXPECT_EQ(engine::Json::parse(SlotText(c.expected))["difficulty"], 2);
    EXPECT_EQ(CampaignData::saveSlotIndex, c.expected);
}

// A current slot that is a free campaign slot is kept: with 0 taken and 2 current, the campaign
// goes into 2 although 1 is free as well. Otherwise the lowest free slot is taken: 0 and 1 taken
// gives 2. The tournament's and the endless run's slots are never a target, so from 10 with 0
// taken it is 1, and from 11 with no campaign it is 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, FreeSlot,
    ::testing::Values(FreeSlotCase{"CurrentSlotHoldsACampaign", {0, 1}, 0, 2},
                      FreeSlotCase{"FromTheTournament", {0, CampaignData::TOURNAMENT_SAVE_SLOT}, 10, 1},
                      FreeSlotCase{"FromTheEndlessRun", {CampaignData::ENDLESS_DEADS_SAVE_SLOT}, 11, 0},
                      FreeSlotCase{"CurrentSlotIsFree", {0}, 2, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(CampaignMenuTest, ASecondTapOnADifficultyStartsNoSecondCampaign) {
    OpenMenu();
    CampaignMenu::instance->StartNewCampaignWithDifficulty(0);
    // No frame runs between the two calls, so the menu is still there for the second one. It must
    // neither fill another slot nor change the difficulty already saved.
    CampaignMenu::instance->StartNewCampaignWithDifficulty(1);
    EXPECT_TRUE(SlotSaved(0));
    EXPECT_FALSE(SlotSaved(1));
    EXPECT_FALSE(SlotSaved(2));
    EXPECT_EQ(engine::Json::parse(SlotText(0))["difficulty"], 0);
}

TEST_F(CampaignMenuTest, AFreeSlotWithAnUnreadableRecordGetsAFreshOne) {
    // The record in slot 1 is valid JSON but has no level, so the slot counts as free. Its
    // difficulty and upgrades must not survive into the new campaign.
    SlotsOnDisk({{0, Record(3, 0).dump()}, {1, R"({"difficulty": 2, "upgrades": {"giant_health": 3}})"}});
    OpenMenu();
    // Opened after the menu, so that only messages caused by the two taps are counted.
    engine::LogCapture log;
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot1");
    ClickPath("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/Difficulties/Normal");
    EXPECT_EQ(log.Count("holds no campaign"), 1u);
    const engine::Json fresh = engine::Json::parse(SlotText(1));
    EXPECT_EQ(fresh["difficulty"], 0);
    EXPECT_TRUE(fresh["upgrades"].empty());
}

TEST_F(CampaignMenuTest, WithEverySlotTakenTheDifficultyChoiceStartsNothing) {
    SlotsOnDisk({{0, Record(2, 0).dump()}, {1, Record(5, 1).dump()}, {2, Record(12, 2, 10, true).dump()}});
    OpenMenu();
    ASSERT_TRUE(Shown(SlotList()));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Slot(i)->GetComponent<SaveSlot>()->isActiveSaveSlot);
    // With no free slot there is none to tap, so the panel is opened by calling the method
    // directly.
    CampaignMenu::instance->StartNewCampaignButton();
    EXPECT_TRUE(Shown(Find("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/SlotsFull")));
    for (const char* name : {"Normal", "Hard", "Insane"})
        EXPECT_FALSE(DifficultyButton(name)->GetComponent<engine::Button>()->interactable) << name;

    const std::string before[] = {SlotText(0), SlotText(1), SlotText(2)};
    engine::LogCapture log;
    // The button is not interactable, so this click must do nothing. The direct call after it
    // skips the button and meets the menu's own check, hence exactly one message.
    ClickPath("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/Difficulties/Normal");
    CampaignMenu::instance->StartNewCampaignWithDifficulty(0);
    // Gives a scene change that was started by mistake time to happen before the scene is checked.
    RunFrames(30);
    EXPECT_EQ(ActiveScene(), "CampaignMenu");
    EXPECT_EQ(log.Count("every campaign slot holds a campaign"), 1u) << "only the direct call gets through";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SlotText(i), before[i]);
    // Starting a match removes the menu music, so its presence is one more sign that nothing
    // started.
    EXPECT_NE(game::MenuMusic::instance, nullptr);
}

TEST_F(CampaignMenuTest, DeletingASlotAsksFirstAndCancelKeepsIt) {
    SlotsOnDisk({{0, Record(4, 1).dump()}, {2, Record(8, 0).dump()}});
    OpenMenu();
    const std::string slot = "CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot2/";
    ClickPath(slot + "DeleteButton");
    EXPECT_TRUE(Shown(SlotPart(2, "ConfirmDeletion")));
    // The question takes the place of the delete button, and cancelling swaps them back.
    EXPECT_FALSE(Shown(SlotPart(2, "DeleteButton")));
    ClickPath(slot + "ConfirmDeletion/No");
    EXPECT_FALSE(Shown(SlotPart(2, "ConfirmDeletion")));
    EXPECT_TRUE(Shown(SlotPart(2, "DeleteButton")));
    EXPECT_TRUE(SlotSaved(2));
    // The answer buttons sit inside the slot, which is itself a button; pressing one must not also
    // continue the campaign.
    EXPECT_TRUE(Shown(SlotList())) << "nothing started";

    // Cancelling closed the question, so it has to be asked again before Yes can be pressed.
    ClickPath(slot + "DeleteButton");
    ClickPath(slot + "ConfirmDeletion/Yes");
    EXPECT_FALSE(SlotSaved(2));
    EXPECT_TRUE(SlotSaved(0));
    EXPECT_EQ(SlotTextOf(2, "Title"), "New Campaign");
    EXPECT_FALSE(Shown(SlotPart(2, "DeleteButton")));
    EXPECT_FALSE(Shown(SlotPart(2, "ConfirmDeletion")));
    // The slot refreshes in place, without the scene being opened again.
    EXPECT_EQ(ShownPreview(2), -1);
    EXPECT_FALSE(Slot(2)->GetComponent<SaveSlot>()->isActiveSaveSlot);
    // Slot 0 still holds a campaign, and the menu stays on the list.
    EXPECT_TRUE(Shown(SlotList()));
}

TEST_F(CampaignMenuTest, TappingAFreeSlotChoosesItAndTheBackButtonReturnsToTheList) {
    SlotsOnDisk({{0, Record(4, 1).dump()}});
    OpenMenu();
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot1");
    // The tap itself makes the slot current, and the difficulty chosen later writes its record
    // there.
    EXPECT_EQ(CampaignData::saveSlotIndex, 1);
    EXPECT_TRUE(Shown(DifficultyChoice()));
    EXPECT_FALSE(Shown(SlotList()));
    EXPECT_FALSE(SlotSaved(1)) << "nothing is written before a difficulty is chosen";
    ClickPath("CampaignMenuCanvas/CampaignMenu/StartNewGame/BackButton");
    EXPECT_TRUE(Shown(SlotList()));
    EXPECT_FALSE(Shown(DifficultyChoice()));
    EXPECT_EQ(ActiveScene(), "CampaignMenu");
}

// The parameter is true when Escape is pressed on the difficulty choice and false on the slot
// list.
class EscapeFrom : public CampaignMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EscapeFrom, EscapeGoesToThePlayMenu) {
    const bool fromDifficultyChoice = GetParam();
    SlotsOnDisk({{0, Record(4, 1).dump()}});
    OpenMenu();
    if (fromDifficultyChoice) ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot1");
    // Makes sure the test starts from the intended panel, as both cases end in the same place.
    ASSERT_EQ(Shown(DifficultyChoice()), fromDifficultyChoice);
    // From the difficulty choice Escape skips the slot list and leaves the menu, unlike the
    // panel's back button, which returns to the list.
    PressEscape();
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    EXPECT_EQ(CampaignMenu::instance, nullptr);
    EXPECT_NE(game::MenuMusic::instance, nullptr) << "the play menu keeps the music";
    EXPECT_FALSE(SlotSaved(1));
}

// Bool yields false and then true, so the slot list runs first.
INSTANTIATE_TEST_SUITE_P(Panels, EscapeFrom, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DifficultyChoice" : "SlotList"; });

TEST_F(CampaignMenuTest, TheBackButtonLeadsToThePlayMenu) {
    SlotsOnDisk({{0, Record(4, 1).dump()}});
    OpenMenu();
    // Whatever the button's name says, it leads to the play menu.
    ClickPath("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/BackToMainMenuButton");
    EXPECT_TRUE(RunUntilScene("PlayMenu"));
}

TEST_F(CampaignMenuTest, MenuMusicReachedAlreadyPlayingIsNotStartedTwice) {
    OpenMenu();
    game::MenuMusic* first = game::MenuMusic::instance;
    ASSERT_NE(first, nullptr);
    auto* source = first->Owner().GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.path, "Music/Menu");
    EXPECT_TRUE(source->loop);
    // Opens the scene again while the first music object is alive, so a second copy is created and
    // has to give way.
    OpenScene("CampaignMenu");
    EXPECT_EQ(game::MenuMusic::instance, first) << "the scene's copy removed itself";
    int copies = 0;
    // The survivor may sit in the active or in the persistent scene, so the roots of both are
    // searched; each root with the component adds 1.
    for (engine::Scene* scene : {&engine->Scenes().ActiveScene(), &engine->Scenes().PersistentScene()})
        for (engine::GameObject* root : scene->Roots()) copies += root->GetComponent<game::MenuMusic>() != nullptr;
    EXPECT_EQ(copies, 1);
}

} // namespace
