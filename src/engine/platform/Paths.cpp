/*
 * Decides which folders the game uses and replaces files without leaving half a text. Resolve
 * turns the option and the environment into three paths and touches no disk; CreateFolders then
 * makes them, and SetCurrent stores them in one process-wide value that Current hands out by
 * reference. Before SetCurrent those paths are empty. FindContent works apart from this: it tests
 * candidate folders with IsContentTree, starting from an executable folder such as ExecutableDir
 * gives.
 */
#include "engine/platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/loop/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
const char* const CONTENT_MARKER = "settings.json";
const char* const FALLBACK_FOLDER = "statuefall-data";

// The member pointer says which path of Folders a row fills, so one loop in Resolve serves all the
// rows.
struct XdgRule {
    const char* variable;
    const char* underHome;
    fs::path Folders::* field;
    const char* fallbackName;
};

const XdgRule XDG_RULES[] = {
    {"XDG_DATA_HOME", ".local/share", &Folders::data, "data"},
    {"XDG_CONFIG_HOME", ".config", &Folders::config, "config"},
    {"XDG_STATE_HOME", ".local/state", &Folders::state, "state"},
};

Folders& CurrentFolders() {
    static Folders folders;
    return folders;
}

// "bin/" has an empty file name; its parent must be taken from "bin".
fs::path WithoutTrailingSeparator(const fs::path& folder) {
    return folder.has_filename() ? folder : folder.parent_path();
}

// Normalising works on the text alone: "/opt/bin/../share" becomes "/opt/share" without following
// links. If the working folder cannot be read, the path comes back as given.
fs::path Absolute(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    return error ? folder : absolute.lexically_normal();
}
} // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

Folders Paths::Resolve(const std::optional<fs::path>& dataDirOption, const EnvironmentLookup& environment) {
    Folders folders;
    // The option wins over every variable, and no game name is added: "/tmp/x" gives
    // "/tmp/x/data". A relative option stays relative.
    if (dataDirOption && !dataDirOption->empty()) {
        folders.data = *dataDirOption / "data";
        folders.config = *dataDirOption / "config";
        folders.state = *dataDirOption / "state";
        return folders;
    }
    if (dataDirOption) Log::Warning("paths: --data-dir is empty; using the standard folders");

    // An empty variable counts as unset, and an empty lookup function makes every variable unset.
    auto lookup = [&environment](const char* name) -> const char* {
        const char* value = environment ? environment(name) : nullptr;
        return value && *value ? value : nullptr;
    };

    std::optional<fs::path> home;
    if (const char* value = lookup("HOME")) {
        if (fs::path(value).is_absolute()) home = fs::path(value);
        else Log::Warning("paths: HOME is not an absolute path; ignored");
    }

    bool fellBack = false;
    // Each variable is judged on its own. With HOME=/home/u and only XDG_DATA_HOME=/d set, data is
    // "/d/statuefall" and config is "/home/u/.config/statuefall".
    for (const XdgRule& rule : XDG_RULES) {
        const char* value = lookup(rule.variable);
        // The XDG rules say a relative value is invalid and must be ignored.
        if (value && fs::path(value).is_absolute()) {
            folders.*rule.field = fs::path(value) / GAME_NAME;
            continue;
        }
        if (value) Log::Warning("paths: ", rule.variable, " is not an absolute path; ignored");
        if (home) {
            folders.*rule.field = *home / rule.underHome / GAME_NAME;
        } else {
            // This path is relative, so it follows the working folder of the process.
            folders.*rule.field = fs::path(FALLBACK_FOLDER) / rule.fallbackName;
            fellBack = true;
        }
    }
    if (fellBack) {
        Log::Warning("paths: neither HOME nor the XDG folders are set; keeping the game's files under ./",
                     FALLBACK_FOLDER);
    }
    return folders;
}

bool Paths::IsContentTree(const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    // The error_code overload makes an unreadable folder answer false instead of throwing.
    return fs::is_regular_file(folder / CONTENT_MARKER, error);
}

fs::path Paths::InstalledContentDir() {
#ifdef STATUEFALL_INSTALLED_CONTENT
    return fs::path(STATUEFALL_INSTALLED_CONTENT);
#else
    return {};
#endif
}

std::optional<fs::path> Paths::FindContent(const std::optional<fs::path>& contentDirOption,
                                           const fs::path& executableDir) {
    // A given option is final: a wrong folder fails here, so the game never runs quietly on other
    // content.
    if (contentDirOption) {
        if (IsContentTree(*contentDirOption)) return Absolute(*contentDirOption);
        Log::Error("paths: --content-dir ", contentDirOption->string(), " holds no content tree (no ",
                   CONTENT_MARKER, ")");
        return std::nullopt;
    }

    std::vector<fs::path> candidates;
    // Without this check an empty folder would turn into a search of "content" under the working
    // folder.
    if (!executableDir.empty()) {
        fs::path folder = WithoutTrailingSeparator(executableDir);
        candidates.push_back(folder / "content");
#ifdef STATUEFALL_CONTENT_FROM_BINDIR
        candidates.push_back(folder / STATUEFALL_CONTENT_FROM_BINDIR);
#endif
    }
    if (!InstalledContentDir().empty()) candidates.push_back(InstalledContentDir());

    // The first match wins, so the order of the pushes above is the order of preference.
    for (const fs::path& candidate : candidates) {
        if (IsContentTree(candidate)) return Absolute(candidate);
    }
    Log::Error("paths: no content tree beside ", executableDir.string(), " nor in ",
               InstalledContentDir().string(), "; use --content-dir");
    return std::nullopt;
}

bool Paths::CreateFolders(const Folders& folders) {
    bool created = true;
    // A failure does not end the loop, so one run logs every folder that has a problem.
    for (const fs::path* folder : {&folders.data, &folders.config, &folders.state}) {
        if (folder->empty()) {
            Log::Error("paths: a folder of the game is not set");
            created = false;
            continue;
        }
        std::error_code error;
        // For a folder that already exists this answers false without an error, so permissions the
        // user chose are left alone below.
        bool isNew = fs::create_directories(*folder, error);
        std::error_code checkError;
        if (error || !fs::is_directory(*folder, checkError)) {
            Log::Error("paths: cannot create the folder ", folder->string(),
                       error ? ": " + error.message() : std::string(": a file is in the way"));
            created = false;
            continue;
        }
        // Saved data and keys live here: private to the user, as the XDG rules ask.
        if (isNew) fs::permissions(*folder, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    return created;
}

fs::path Paths::ExecutableDir() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        Log::Warning("paths: cannot read /proc/self/exe; using the working folder as the executable's");
        fs::path working = fs::current_path(error);
        return error ? fs::path(".") : working;
    }
    return executable.parent_path();
}

const Folders& Paths::Current() { return CurrentFolders(); }

void Paths::SetCurrent(const Folders& folders) { CurrentFolders() = folders; }

std::string Paths::ReplaceWhole(const fs::path& file, const std::string& text) {
    fs::path temporary = file;
    temporary += ".new";
    // The reason arrives as a finished string, so close and unlink cannot change the errno it came
    // from. Callers pass -1 once close has been called, because the number may by then belong to
    // another file.
    const auto failed = [&](std::string reason, int descriptor) {
        if (descriptor >= 0) ::close(descriptor);
        ::unlink(temporary.c_str());
        return reason;
    };
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within one file system.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return std::strerror(errno);
    size_t written = 0;
    // One write may take only part of the text: if 6 of 10 bytes go out, the next call starts at
    // byte 6 with 4 left. An interrupted call is repeated, and an empty text skips the loop.
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed(n < 0 ? std::strerror(errno) : "nothing written", descriptor);
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    if (::fsync(descriptor) != 0) return failed(std::strerror(errno), descriptor);
    if (::close(descriptor) != 0) return failed(std::strerror(errno), -1);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return failed(std::strerror(errno), -1);
    // The rename is made durable with its folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // A failure here is not reported, since the new text is already in place under its final name.
    if (const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
    return "";
}

} // namespace engine
