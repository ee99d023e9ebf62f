// The stand-ins' journals: one JSON line per append, with the times first and the
// members in their order; no state folder means no file and one warning.
#include "engine/platform/ServiceJournal.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempFolder.h"

using engine::Json;
using engine::LogCapture;
using engine::ServiceJournal;

namespace {

// Every test here changes the process-wide folders, so the fixture copies them on construction and
// puts them back in its destructor. The destructor's body runs before the members are destroyed,
// so the old folders are current again before temporary goes.
class ServiceJournalTest : public testing::Test {
protected:
    ServiceJournalTest() : previous(engine::Paths::Current()) {}
    ~ServiceJournalTest() override { engine::Paths::SetCurrent(previous); }

    // Only the state folder differs from the saved set. An empty path stands for having no state
    // folder at all.
    void UseState(const std::filesystem::path& state) {
        engine::Folders folders = previous;
        folders.state = state;
        engine::Paths::SetCurrent(folders);
    }

    testsupport::TempFolder temporary;
    engine::Folders previous;
};

TEST_F(ServiceJournalTest, AppendsOneLinePerCallWithTheTimesFirst) {
    UseState(temporary.root);
    ServiceJournal journal("test.jsonl");
    journal.Append({{"call", "Fetch"}, {"zeta", 1}, {"alpha", "two"}});
    journal.Append({{"event", "Answered"}});
    EXPECT_EQ(journal.File(), temporary.root / "test.jsonl");

    std::ifstream in(journal.File());
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> keys;
    // Walking the parsed object shows the order in the file: zeta stays ahead of alpha, so the
    // members are not sorted.
    for (auto it = lines[0].begin(); it != lines[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"utc", "realTime", "call", "zeta", "alpha"}));
    const std::string utc = lines[0]["utc"];
    // The time itself changes from run to run, so only the 24-character length and the closing Z
    // are fixed.
    EXPECT_EQ(utc.size(), std::string("2024-01-01T00:00:00.000Z").size()) << utc;
    EXPECT_EQ(utc.back(), 'Z');
    EXPECT_EQ(lines[1]["event"], "Answered");
}

TEST_F(ServiceJournalTest, WithoutAStateFolderNothingIsWrittenAndOneWarningLogged) {
    UseState({});
    LogCapture log;
    ServiceJournal journal("test.jsonl");
    journal.Append({{"call", "One"}});
    journal.Append({{"call", "Two"}});
    EXPECT_TRUE(journal.File().empty());
    EXPECT_EQ(log.Text(), "No state folder: the journal test.jsonl is not written\n");

    // Here a state folder is set but its path does not exist, a different failure from the empty
    // path above.
    UseState(temporary.root / "missing" / "deeper");
    LogCapture unwritable;
    ServiceJournal other("test.jsonl");
    other.Append({{"call", "One"}});
    other.Append({{"call", "Two"}});
    EXPECT_TRUE(unwritable.Contains("Cannot write the journal"));
    // The first and the last match are the same one, so two failed appends gave one line.
    EXPECT_EQ(unwritable.Text().find("Cannot"), unwritable.Text().rfind("Cannot")) << "logged once";
}

} // namespace
