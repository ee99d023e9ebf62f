// The options are listed in three places besides the parser: --help, the README's
// table and the manual page. All must name the same options with the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/CommandLine.h"

namespace fs = std::filesystem;

namespace {

using OptionSet = std::set<std::string>; // "--frames N", "--headless"

fs::path SourceFile(const std::string& relative) { return fs::path(STATUEFALL_SOURCE_CONTENT).parent_path() / relative; }

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

OptionSet FromTable() {
    OptionSet options;
    for (const app::OptionHelp& option : app::OptionHelps())
        options.insert(*option.value ? std::string(option.name) + " " + option.value : std::string(option.name));
    return options;
}

// The first column of the table under "## Command line": every `--option VALUE` in it.
OptionSet FromReadme() {
    OptionSet options;
    bool inSection = false;
    const std::regex quoted("`(--[a-z-]+(?: [A-Z]+)?)`");
    for (const std::string& line : Lines(SourceFile("README.md"))) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const std::string firstColumn = line.substr(0, line.find('|', 1));
        for (std::sregex_iterator it(firstColumn.begin(), firstColumn.end(), quoted), end; it != end; ++it)
            options.insert((*it)[1]);
    }
    return options;
}

// The tagged paragraphs of the OPTIONS section: ".TP" then ".B \-\-headless" or ".BI \-\-frames " N"".
OptionSet FromManualPage() {
    OptionSet options;
    bool inSection = false, tagNext = false;
    for (std::string line : Lines(SourceFile("packaging/statuefall.6.in"))) {
        if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH OPTIONS";
        if (!inSection) continue;
        if (line == ".TP") {
            tagNext = true;
            continue;
        }
        if (!tagNext) continue;
        tagNext = false;
        line = line.substr(line.find(' ') + 1);
        std::string option;
        for (char c : line)
            if (c != '\\' && c != '"') option += c;
        options.insert(std::regex_replace(option, std::regex(" +"), " "));
    }
    return options;
}

OptionSet FromUsage() {
    OptionSet options;
    std::istringstream lines(app::Usage());
    const std::regex entry("^  (--[a-z-]+(?: [A-Z]+)?)(?:  | *$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entry)) options.insert(match[1]);
    }
    return options;
}

TEST(OptionListsTest, HelpReadmeAndManualPageNameEveryOptionOfTheParser) {
    const OptionSet table = FromTable();
    ASSERT_TRUE(table.count("--fullscreen") && table.count("--windowed") && table.count("--frames N"));
    EXPECT_EQ(FromUsage(), table) << app::Usage();
    EXPECT_EQ(FromReadme(), table);
    EXPECT_EQ(FromManualPage(), table);
    // Every listed option is one the parser takes (a value where the list shows one).
    for (const app::OptionHelp& option : app::OptionHelps()) {
        std::vector<std::string> line{option.name};
        if (*option.value) line.push_back(std::string(option.value) == "N" ? "1" : "x");
        EXPECT_EQ(app::ParseCommandLine(line).error, "") << option.name;
    }
}

} // namespace
