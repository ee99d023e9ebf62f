// Every operation that changes more than one saved record runs in a loop in a child
// process that is killed at a random moment; the store it leaves behind, read back
// by a fresh process, holds the whole state before a run or the whole state after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/loop/Log.h"
#include "engine/store/ChildProcess.h"
#include "engine/store/PreferenceStore.h"
#include "menus/ArmoryMenu.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"
#include "progress/EconomyFixture.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"

using engine::PreferenceStore;
using game::CampaignData;
using game::DailyChestData;
using game::LootBoxData;
using game::ShopData;
using game::SkinData;
using ChestState = game::DailyChestData::DAILY_CHEST_STATE;
using SkinUnit = game::Skin::SkinableUnit;

namespace {

// The chest clock stands still at this instant, so a cost that depends on the time left is the
// same in every run, however long the child lives.
const DailyChestData::TimePoint NOW{std::chrono::seconds(1'800'000'000)};
const char* const PAID_SKIN = "minerGold";
constexpr int KILLS_PER_CASE = 4;
// The draw starts at one, so the file is not read back before a whole run has put a known state
// into it.
constexpr int MOST_RUNS_BEFORE_A_KILL = 4;

/// One multi-record operation: `prepare` puts the state before it (in one commit of
/// its own), `state` describes what a fresh process reads back.
struct KillCase {
    const char* name;
    // Runs again after each finished operation, so a kill can land inside it too. Its single
    // commit keeps that moment at either the last run's `after` or the next run's `before`; two
    // commits could leave a mix that would be blamed on the operation.
    void (*prepare)();
    void (*operation)();
    std::string (*state)();
    // Compared as a whole text with what `state` returns, so order and spacing must match exactly.
    const char* before;
    const char* after;
};

// GoogleTest prints the parameter with this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KillCase& c) { return out << c.name; }

PreferenceStore* Store() { return PreferenceStore::Current(); }

// Drops what the static classes have loaded, so the next Load reads the current store. It is
// needed whenever the current store changes, or values from the former one would pass for saved
// ones.
void ForgetProgress() {
    ShopData::Unload();
    SkinData::Unload();
    LootBoxData::ResetForTests();
    DailyChestData::SetClock([] { return NOW; });
    CampaignData::ResetProcessState();
}

int32_t Chests() { return ShopData::GetNumberOfItemInInventory(ShopData::Item::BASIC_LOOT_BOX); }

std::string Number(const char* name, int64_t value) { return std::string(name) + "=" + std::to_string(value); }

const KillCase CASES[] = {
    {"SkinBoughtWithGems",
     [] {
         ShopData::Load();
         SkinData::Load();
         // Exactly the price of the skin. A kill between taking the gems and granting the skin
         // would read back as gems=0 owned=0, which matches neither text.
         ShopData::gems = 500;
         SkinData::purchasedSkins.clear();
         // Opened before the first Save and closed when the lambda returns, so both records are
         // committed together.
         PreferenceStore::CommitScope commit(Store());
         ShopData::Save();
         SkinData::Save();
     },
     [] { SkinData::Purchase(SkinUnit::MINER, PAID_SKIN, false); },
     [] {
         ShopData::Load();
         return Number("gems", ShopData::gems) + " " + Number("owned", SkinData::IsPurchased(SkinUnit::MINER, PAID_SKIN));
     },
     "gems=500 owned=0", "gems=0 owned=1"},

    {"DailyChestSkippedWithGems",
     [] {
         ShopData::Load();
         ShopData::gems = 5000;
         DailyChestData chest = DailyChestData::Load();
         chest.currentState = ChestState::UNLOCKING;
         // Started at the frozen instant, so the full 21600 seconds remain: 2160 gems, and 5000 -
         // 2160 = 2840.
         chest.timeStartedUnlocking = NOW;
         PreferenceStore::CommitScope commit(Store());
         ShopData::Save();
         chest.Save();
     },
     [] { DailyChestData::Load().SkipUnlocking(); },
     [] {
         ShopData::Load();
         // The skip shows in the moved start time: prepare wrote NOW, so another value means the
         // operation was saved.
         const bool skipped = DailyChestData::Load().timeStartedUnlocking != NOW;
         return Number("gems", ShopData::gems) + " " + Number("skipped", skipped);
     },
     // Six hours left: one gem per started 10 seconds.
     "gems=5000 skipped=0", "gems=2840 skipped=1"},

    {"DailyChestCollected",
     [] {
         ShopData::Load();
         ShopData::inventory.clear();
         DailyChestData chest = DailyChestData::Load();
         // A half-saved collect would read chests=1 state=COLLECT, and the same chest could be
         // taken twice.
         chest.currentState = ChestState::COLLECT;
         PreferenceStore::CommitScope commit(Store());
         ShopData::Save();
         chest.Save();
     },
     [] { DailyChestData::Load().Collect(); },
     [] {
         ShopData::Load();
         return Number("chests", Chests()) + " state=" + DailyChestData::StateName(DailyChestData::Load().currentState);
     },
     "chests=0 state=COLLECT", "chests=1 state=WAITING"},

    {"CampaignLevelWonWithTheFreeSword",
     [] {
         CampaignData::Load();
         CampaignData::level = 3;
         CampaignData::upgradePoints = 5;
         CampaignData::upgrades = {{CampaignData::U_RIVOREZURA_SWORD, 1}};
         CampaignData::Save();
     },
     [] { CampaignData::NextLevel(); },
     [] {
         // Asked for in a statement of its own, before level and points are read. No explicit Load
         // stands here, and the order in which the operands below are evaluated is not fixed.
         const int32_t sword = CampaignData::GetUpgradeLevel(CampaignData::U_RIVOREZURA_SWORD);
         return Number("level", CampaignData::level) + " " + Number("points", CampaignData::upgradePoints) + " " +
                Number("sword", sword);
     },
     "level=3 points=5 sword=1", "level=4 points=7 sword=2"},

    {"ChestOpenedWithAnUnownedSkin",
     [] {
         ShopData::Load();
         SkinData::Load();
         // With no gems and no skin at the start the result is exact: 10 + 20 + 100 = 130 gems,
         // and the skin is granted rather than turned into gems.
         ShopData::gems = 0;
         ShopData::inventory = {{"BASIC_LOOT_BOX", 1}};
         SkinData::purchasedSkins.clear();
         PreferenceStore::CommitScope commit(Store());
         ShopData::Save();
         SkinData::Save();
     },
     [] { LootBoxData::OpenLootBox(); },
     [] {
         ShopData::Load();
         return Number("gems", ShopData::gems) + " " + Number("chests", Chests()) + " " +
                Number("owned", SkinData::IsPurchased(SkinUnit::MINER, PAID_SKIN));
     },
     // The pool holds exactly four prizes: 10, 20 and 100 gems and the skin.
     "gems=0 chests=1 owned=0", "gems=130 chests=0 owned=1"},

    {"StarChestsCollected",
     [] {
         LootBoxData::Load();
         ShopData::Load();
         LootBoxData::lootBoxSaveData.lootBoxesToCollect = 2;
         ShopData::inventory.clear();
         PreferenceStore::CommitScope commit(Store());
         LootBoxData::Save();
         ShopData::Save();
     },
     [] { LootBoxData::CollectStarChests(); },
     [] {
         ShopData::Load();
         return Number("toCollect", LootBoxData::GetNumberOfStarChestsToCollect()) + " " + Number("chests", Chests());
     },
     "toCollect=2 chests=0", "toCollect=0 chests=2"},

    {"EndlessRunStartedAfresh",
     [] {
         // The slot is chosen before Load so that the right record is read. `state` chooses it
         // again because it runs in the parent, where prepare has not run.
         CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
         CampaignData::Load();
         CampaignData::level = 5;
         CampaignData::upgrades = {{CampaignData::U_MINER_BAG, 2}};
         PreferenceStore::CommitScope commit(Store());
         CampaignData::Save();
         // These values have keys of their own beside the campaign record. The best result rises
         // from 0 to 5 while the night falls from 4 to 0; night=0 best=0 would mean a lost result.
         Store()->SetInt("endlessDeads_currentDay", 4);
         Store()->SetInt("endlessDeads_bestDaysSurvived", 0);
         Store()->Flush();
     },
     [] { game::EndlessDeadsData::StartNewEndlessDeadsCampaign(); },
     [] {
         CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
         const int32_t bag = CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
         return Number("night", game::EndlessDeadsData::GetCurrentDay()) + " " +
                Number("best", game::EndlessDeadsData::GetBestDaysSurvived()) + " " +
                Number("level", CampaignData::level) + " " + Number("bag", bag);
     },
     "night=4 best=0 level=5 bag=2", "night=0 best=5 level=12 bag=0"},

    {"EndlessBarricadeBought",
     [] {
         CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
         CampaignData::Load();
         // The purchase spends this point, sets the barricade and raises the gold from 700 to
         // 1200, so all three must be seen to change together.
         CampaignData::upgradePoints = 1;
         PreferenceStore::CommitScope commit(Store());
         CampaignData::Save();
         game::EndlessDeadsData::SetHasBarricade(false);
         game::EndlessDeadsData::SetGold(700);
         Store()->Flush();
     },
     [] { game::ArmoryMenu::BuyBarricade(); },
     [] {
         CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
         CampaignData::Load();
         return Number("points", CampaignData::upgradePoints) + " " +
                Number("barricade", game::EndlessDeadsData::GetHasBarricade()) + " " +
                Number("gold", game::EndlessDeadsData::GetGold());
     },
     "points=1 barricade=0 gold=700", "points=0 barricade=1 gold=1200"},
};

class KilledOperationTest : public economytest::EconomyFixture, public testing::WithParamInterface<KillCase> {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Only the chest itself in the catalogue, one free and one paid skin: a chest
        // always holds the three gem prizes and the paid skin.
        Content("ShopData.json", R"({"name": "ShopData", "components": [{"type": "ShopData",
            "items": [{"item": "BASIC_LOOT_BOX", "cost": 150}]}]})");
        Content("SkinData.json", R"({"name": "SkinData", "components": [{"type": "SkinData"}]})");
        Content("Skins/minerDefault.json", R"({"unit": "MINER", "cost": 0})");
        Content(std::string("Skins/") + PAID_SKIN + ".json", R"({"unit": "MINER", "cost": 500})");
        UseContent();
        // Kept apart from the fixture's own store. Store() is the fixture's member here, which
        // hides the free function above and returns a reference.
        file = Store().File().parent_path() / "killed" / "preferences.db";
    }
    void TearDown() override {
        ForgetProgress();
        LootBoxData::ResetForTests();
        EconomyFixture::TearDown();
    }

    /// The child's life: the operation again and again, each finished run reported.
    [[noreturn]] void RunChild(const KillCase& c, int out) {
        engine::LogCapture quiet;
        auto store = PreferenceStore::Open(file);
        PreferenceStore::SetCurrent(store.get());
        ForgetProgress();
        for (int32_t run = 1;; ++run) {
            c.prepare();
            c.operation();
            // Sent after the operation has returned, so the parent counts whole runs. _exit ends
            // the forked copy without running GoogleTest's or the parent's exit handlers.
            if (write(out, &run, sizeof run) != sizeof run) _exit(3);
        }
    }

    /// What a new process finds in the file.
    std::string ReadBack(const KillCase& c) {
        engine::LogCapture quiet;
        auto store = PreferenceStore::Open(file);
        PreferenceStore* previous = PreferenceStore::Current();
        PreferenceStore::SetCurrent(store.get());
        ForgetProgress();
        std::string state = c.state();
        ForgetProgress();
        PreferenceStore::SetCurrent(previous);
        return state;
    }

    std::filesystem::path file;
};

TEST_P(KilledOperationTest, LeavesTheWholeOldStateOrTheWholeNewOne) {
    const KillCase& c = GetParam();
    // A fixed seed repeats the drawn run counts and fractions; the real moment of the kill still
    // varies with the speed of the machine.
    std::mt19937 random(7);
    for (int kill = 0; kill < KILLS_PER_CASE; ++kill) {
        // Each kill starts from an empty store. A leftover write-ahead log must go with its
        // database, or it could be applied to the new one.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // If the child kept this read end open, its writes would not fail once the parent is
            // gone, and it would loop on.
            close(report[0]);
            RunChild(c, report[1]);
        }
        storetest::Child child(pid);
        // With the parent's write end closed, a child that dies early ends the read below at once
        // instead of using up the timeout.
        close(report[1]);

        // A few whole runs first, then a moment somewhere inside the next one.
        const int runs = std::uniform_int_distribution<int>(1, MOST_RUNS_BEFORE_A_KILL)(random);
        const auto started = std::chrono::steady_clock::now();
        int reported = 0;
        for (int32_t run = 0; reported < runs && storetest::ReadFully(report[0], &run, sizeof run, storetest::CHILD_TIMEOUT_MS);)
            ++reported;
        // The average includes the child's start-up, so it can be longer than a run. Three runs in
        // 12 ms give 4 ms, and a drawn fraction of 0.25 kills 1 ms later. The max avoids dividing
        // by zero when nothing was reported.
        const auto perRun = (std::chrono::steady_clock::now() - started) / std::max(reported, 1);
        const auto killAt = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                perRun * std::uniform_real_distribution<double>(0.0, 1.0)(random));
        // Spins instead of sleeping, because a sleep may overshoot by more than a short run lasts.
        while (std::chrono::steady_clock::now() < killAt) {
        }
        const bool killed = child.Kill();
        // Closed after the kill; earlier, the child's next write could end it with SIGPIPE. The
        // assertions follow the clean-up, so a failure leaves no descriptor open.
        close(report[0]);
        ASSERT_EQ(reported, runs) << "the child stopped before it was killed";
        ASSERT_TRUE(killed);

        const std::string state = ReadBack(c);
        EXPECT_TRUE(state == c.before || state == c.after)
            << "kill " << kill << " after " << runs << " runs left \"" << state << "\"; expected \"" << c.before
            << "\" or \"" << c.after << "\"";
    }
}

// The case names serve as test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(MultiRecordOperations, KilledOperationTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
