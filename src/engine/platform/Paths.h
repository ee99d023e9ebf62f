#pragma once
// The folders of the game on this machine. XDG folders are resolved here (not with
// SDL_GetPrefPath, which misbehaves with an empty XDG_DATA_HOME): saved data under
// $XDG_DATA_HOME/<game>, settings under $XDG_CONFIG_HOME/<game>, logs and journals
// under $XDG_STATE_HOME/<game>. An unset, empty or relative XDG variable falls back
// to the standard folder under $HOME. `--data-dir DIR` puts all three under DIR.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

/// Reads an environment variable; null when unset. Injected so tests need no real environment.
using EnvironmentLookup = std::function<const char*(const char* name)>;
EnvironmentLookup ProcessEnvironment();

struct Folders {
    std::filesystem::path data;   ///< saved data (the preference store)
    std::filesystem::path config; ///< the user's settings.json
    std::filesystem::path state;  ///< the log and the service journals
    std::filesystem::path content;///< the game's content tree (read only)
};

class Paths {
public:
    inline static const std::string GAME_NAME = "statuefall";

    /// The data, config and state folders (content is left empty).
    static Folders Resolve(const std::optional<std::filesystem::path>& dataDirOption,
                           const EnvironmentLookup& environment);

    /// The content folder: `--content-dir` when given (and nothing else then), else
    /// <executableDir>/content (the build tree links it there), else the installed
    /// content as seen from the executable (<executableDir>/../share/statuefall/content,
    /// wherever the tree was installed), else the installed data folder the build
    /// named. nullopt (logged) when none holds a content tree. The answer is absolute.
    static std::optional<std::filesystem::path> FindContent(
        const std::optional<std::filesystem::path>& contentDirOption,
        const std::filesystem::path& executableDir);

    /// A content tree is a folder holding settings.json.
    static bool IsContentTree(const std::filesystem::path& folder);

    /// Where `cmake --install` puts the content (empty when the build did not say).
    static std::filesystem::path InstalledContentDir();

    /// Creates the data, config and state folders (a new leaf folder gets mode 0700);
    /// false (logged) when one cannot be made.
    static bool CreateFolders(const Folders& folders);

    /// Replaces `file` with `text` whole: written to "<file>.new" (mode 0600: a settings
    /// or state file may hold keys), synced, renamed over it, the rename synced with its
    /// folder. A kill at any moment leaves the old file or the new one. "" when done,
    /// else the reason (the temporary file is removed).
    static std::string ReplaceWhole(const std::filesystem::path& file, const std::string& text);

    /// The folder of the running executable (from /proc/self/exe).
    static std::filesystem::path ExecutableDir();

    /// The folders of this run, set by the application at start.
    static const Folders& Current();
    static void SetCurrent(const Folders& folders);
};

} // namespace engine
