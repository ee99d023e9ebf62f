#pragma once
// The executable's command line. Parsing never exits: it answers the options or the
// reason they are wrong, so tests can check every case.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool dev = false;
    bool help = false;
    bool version = false;
    std::optional<int64_t> frames;      ///< stop after this many frames
    std::optional<std::string> scene;   ///< start this scene instead of the first one
    std::optional<std::string> level;   ///< the level the match scene loads ("Level3", "Tournament/Arena")
    std::optional<uint64_t> seed;       ///< seed of the random source
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    std::optional<std::filesystem::path> screenshot; ///< PNG of the last frame, written at exit
    /// --fullscreen (true) or --windowed (false), the last one given wins; unset: the
    /// setting "app.fullscreen" decides. Only for this run: the setting is not changed.
    std::optional<bool> fullscreen;
};

/// One line of the usage text. The README's and the manual page's lists of options
/// are checked against this table, so it is the one to change first.
struct OptionHelp {
    const char* name;  ///< "--frames"
    const char* value; ///< "N", or "" for a switch
    const char* text;
};
const std::vector<OptionHelp>& OptionHelps();

struct ParseResult {
    Options options;
    std::string error; ///< empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string Usage();

} // namespace app
