#pragma once
// The index of everything under a content folder, built once at start by walking
// the tree. Each file has a resource path: its path relative to the content root,
// without its last extension, with '/' separators ("Units/Archer" for
// Units/Archer.json, "Sounds/Hit_1" for Sounds/Hit_1.wav). Files that share a
// resource path with different extensions (a skeleton's .json and its .png) are
// all kept; lookups may ask for a list of extensions, in order of preference.
//
// Every lookup is by key: a requested path is never joined into a file-system
// path, so a name from saved data or a setting that is not in the index (with
// "..", a leading '/', a backslash or an empty segment) is simply not found. The
// files handed out are the ones the walk found.
//
// The walk skips hidden files and folders (names starting with '.'), and follows a
// symbolic link to a folder once: each real folder is walked at most once, so a
// link loop ends, and a link to a folder already in the tree is skipped. Files
// added after Build are not seen. Main thread only (LoadJson fills a cache).
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace engine {

class ResourceIndex {
public:
    /// An empty index (nothing is found).
    ResourceIndex() = default;

    /// Walks `contentRoot`; a missing or unreadable root gives an empty index (logged).
    static ResourceIndex Build(const std::filesystem::path& contentRoot);

    const std::filesystem::path& Root() const { return root; }
    /// The number of resource paths.
    size_t Size() const { return entries.size(); }

    /// True when a file has this resource path (with any extension).
    bool Contains(std::string_view path) const;
    /// The file to open for a resource: the first of `extensions` (with or without
    /// the dot, any case) that exists, or with none given the first by extension
    /// name. nullopt when there is none.
    std::optional<std::filesystem::path> FilePath(std::string_view path,
                                                  std::initializer_list<std::string_view> extensions = {}) const;
    /// The bytes of that file; nullopt when there is none or it cannot be read (logged).
    std::optional<std::string> LoadText(std::string_view path,
                                        std::initializer_list<std::string_view> extensions = {}) const;
    /// The parsed .json file of a resource, read and parsed once and then cached (a
    /// failure too). Null when there is none; null and one log line naming the
    /// resource when it is malformed. The pointer stays valid while the index lives.
    const Json* LoadJson(std::string_view path);
    /// The resource paths under `folder` ("Units" lists "Units/Archer" and
    /// "Units/Elite/Archer"), sorted; only those with a file of one of `extensions`
    /// when given. An empty folder lists everything.
    std::vector<std::string> LoadAll(std::string_view folder,
                                     std::initializer_list<std::string_view> extensions = {}) const;

    /// True for a well-formed resource path: non-empty segments separated by '/',
    /// none "." or "..", no backslash, no leading or trailing '/'.
    static bool IsValidPath(std::string_view path);

    /// The process's index (set by the application at start); null when none.
    static ResourceIndex* Current() { return current; }
    static void SetCurrent(ResourceIndex* index) { current = index; }

private:
    struct File {
        std::string extension; ///< lower case, without the dot; "" for none
        std::filesystem::path path;
    };
    const File* Find(std::string_view path, std::initializer_list<std::string_view> extensions) const;

    std::filesystem::path root;
    std::map<std::string, std::vector<File>, std::less<>> entries;
    std::map<std::string, std::optional<Json>, std::less<>> jsonCache;

    static inline ResourceIndex* current = nullptr;
};

} // namespace engine
