/*
 * Turns the words of the command line into Options, reading left to right and stopping at the
 * first mistake with a message in the result. Values are checked for form only: whether a scene or
 * level exists is decided later, against the content index. The help table feeds the usage text
 * but not the parser, so a new option needs both a table row and a branch in ParseCommandLine.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>

namespace app {

namespace {
// The whole text must be the number: "12x" stops early and fails, as do a leading space or plus
// and a value too large for T. A minus sign is accepted only when T is signed.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A scene name is a key of the content index, never a path.
bool ValidSceneName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    // The cast matters: isalnum is undefined for the negative values a plain char can hold.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}
// A level name is a key under "Levels/": folders and spaces are allowed
// ("Endless Deads/EndlessDeads"), climbing out of the folder is not.
bool ValidLevelName(const std::string& name) {
    // The empty test comes first because front() and back() need at least one character.
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
    // The loop below allows single slashes, so an empty folder name as in "A//B" has to be caught
    // here.
    if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '/')) return false;
    return true;
}
// Every option starts with "--" (or is "-h"): such a word is never taken as the value
// of the option before it, so "--level --data-dir DIR" does not play a level named
// "--data-dir".
bool LooksLikeOption(const std::string& word) { return word.rfind("--", 0) == 0 || word == "-h"; }
} // namespace

const std::vector<OptionHelp>& OptionHelps() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Row order is the order of the usage text.
    static const std::vector<OptionHelp> table = {
        {"--headless", "", "run without a window or sound"},
        {"--frames", "N", "stop after N frames"},
        {"--scene", "NAME", "start the scene NAME instead of the first one"},
        {"--level", "NAME", "the level the match scene \"Game\" loads (default Level1)"},
        {"--seed", "N", "seed the random generator"},
        {"--data-dir", "DIR", "keep saved data, settings and logs under DIR"},
        {"--content-dir", "DIR", "read the game's content from DIR"},
        {"--screenshot", "FILE", "save the last frame as a PNG image (with --frames N)"},
        {"--fullscreen", "", "fill the screen (F11 switches; the last of these two wins)"},
        {"--windowed", "", "play in a window"},
        {"--dev", "", "enable the development keys and editor-only behaviour"},
        {"--help", "", "show this text"},
        {"--version", "", "show the version"},
    };
    return table;
}

std::string Usage() {
    constexpr size_t COLUMN = 22;
    std::string text = "usage: statuefall [options]\n";
    for (const OptionHelp& option : OptionHelps()) {
        std::string left = std::string("  ") + option.name;
        if (*option.value) left += std::string(" ") + option.value;
        // Pads the left part to 22 characters: "  --frames N" has 12 and gets 10 spaces. A longer
        // one still gets a single space, and the subtraction cannot wrap below zero.
        left.append(left.size() < COLUMN ? COLUMN - left.size() : 1, ' ');
        text += left + option.text + "\n";
    }
    return text;
}

// Expects the words without the program's name, since the first one is already read as an option.
// A repeated option overwrites its earlier value.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& o = result.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Takes the next word and moves i onto it, so the loop does not read it again as an
        // option. On failure the error is set and the caller must return. "-5" is not an option
        // word, so it reaches the number check.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            if (LooksLikeOption(arguments[i + 1])) {
                result.error = arg + " needs a value, not the option " + arguments[i + 1];
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string v;
        // Switches take no value and do not end the parsing: an unknown word after --help is still
        // an error.
        if (arg == "--headless") o.headless = true;
        else if (arg == "--dev") o.dev = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--windowed") o.fullscreen = false;
        else if (arg == "--frames") {
            if (!value(v)) return result;
            int64_t n = 0;
            // Negative limits are refused because the run loop uses a negative number for no
            // limit; 0 is valid and plays no frame.
            if (!ParseNumber(v, n) || n < 0) {
                result.error = "--frames needs a whole number of 0 or more, not \"" + v + "\"";
                return result;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            if (!value(v)) return result;
            uint64_t n = 0;
            if (!ParseNumber(v, n)) {
                result.error = "--seed needs a whole number, not \"" + v + "\"";
                return result;
            }
            o.seed = n;
        } else if (arg == "--scene") {
            if (!value(v)) return result;
            if (!ValidSceneName(v)) {
                result.error = "--scene needs a scene name, not \"" + v + "\"";
                return result;
            }
            o.scene = v;
        } else if (arg == "--level") {
            if (!value(v)) return result;
            if (!ValidLevelName(v)) {
                result.error = "--level needs a level name, not \"" + v + "\"";
                return result;
            }
            o.level = v;
        } else if (arg == "--data-dir") {
            // Paths are not checked here. A folder whose name starts with "--" can be given as
            // "./--name".
            if (!value(v)) return result;
            o.dataDir = v;
        } else if (arg == "--content-dir") {
            if (!value(v)) return result;
            o.contentDir = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return result;
            o.screenshot = v;
        } else {
            // Stray words end here too, as there are no positional arguments.
            result.error = "unknown option \"" + arg + "\"";
            return result;
        }
    }
    return result;
}

} // namespace app
