#pragma once
// A fresh engine and fresh data, config and state folders per test for the
// outside-service stand-ins, and readers of the journals they write.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Json.h"
#include "engine/platform/Paths.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace standintest {

class StandInFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = engine::Paths::Current();
        folders.data = folder.root / "data";
        folders.config = folder.root / "config";
        folders.state = folder.root / "state";
        for (const auto& path : {folders.data, folders.config, folders.state}) std::filesystem::create_directories(path);
        engine::Paths::SetCurrent(folders);
    }
    void TearDown() override {
        engine::Paths::SetCurrent(saved);
        EngineTest::TearDown();
    }

    /// The whole journal file in the state folder ("" when there is none).
    std::string JournalText(const std::string& name) const {
        std::ifstream in(folders.state / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Each line of the journal, parsed (a line that is not JSON fails the test).
    std::vector<engine::Json> JournalLines(const std::string& name) const {
        std::vector<engine::Json> lines;
        std::istringstream in(JournalText(name));
        for (std::string line; std::getline(in, line);) {
            auto parsed = engine::ParseJson(line);
            EXPECT_TRUE(parsed.has_value()) << line;
            if (parsed) lines.push_back(*parsed);
        }
        return lines;
    }
    /// The "event" member of each journal line.
    std::vector<std::string> JournalEvents(const std::string& name) const {
        std::vector<std::string> events;
        for (const engine::Json& line : JournalLines(name)) events.push_back(line.value("event", ""));
        return events;
    }

    testsupport::TempFolder folder;
    engine::Folders folders;
    engine::Folders saved;
};

} // namespace standintest
