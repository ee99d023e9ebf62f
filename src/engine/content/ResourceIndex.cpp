/*
 * Walks a content folder once into a sorted map from resource path to files, then answers lookups
 * from that map alone. Build runs the Walker, sorts each path's files by extension and moves them
 * into the index. Lookups by path go through Find, which checks the path's form, looks up the key
 * and picks a file by extension; the loaders then open the path the walk recorded. File text is
 * read anew on each LoadText, while LoadJson keeps its parsed documents and its failures.
 */
#include "engine/content/ResourceIndex.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/loop/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Changes ASCII letters only, so the result does not depend on the locale and bytes of UTF-8 names
// stay as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "json", ".json" and ".JSON" all ask for the same files.
std::string NormalExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    return Lower(extension);
}

// ResourceIndex::File is private and cannot be named here, so the walk collects these and Build
// moves them over.
struct FileEntry {
    std::string extension;
    fs::path path;
};

// Walks real folders first and queues linked ones in links; visited holds canonical paths, so two
// routes to one folder count as the same folder.
class Walker {
public:
    std::map<std::string, std::vector<FileEntry>, std::less<>> found;

    void WalkAll(const fs::path& root) {
        std::error_code ec;
        visited.insert(fs::canonical(root, ec));
        Walk(root, "");
        // Linked folders come after the real tree, so a link to a folder that is
        // already part of it is recognised and skipped, whatever the names' order.
        for (size_t i = 0; i < links.size(); ++i) {
            // A copy, not a reference: Walk may append to links and move its elements while path
            // and prefix are in use. The loop also rereads the size, so links found inside linked
            // folders get their turn.
            const auto [path, prefix] = links[i];
            const fs::path target = fs::canonical(path, ec);
            if (ec || !visited.insert(target).second) continue;
            // Walks under the link's own name rather than the target's: a link "Skins" to a folder
            // holding a.png gives the resource path "Skins/a".
            Walk(path, prefix);
        }
    }

private:
    void Walk(const fs::path& folder, const std::string& prefix) {
        std::error_code ec;
        // Directory order is unspecified, so the entries are gathered and sorted before use. If
        // reading stops with an error, those already gathered are still walked.
        std::vector<fs::directory_entry> children;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            children.push_back(*it);
        if (ec) Log::Warning("Content folder ", folder.string(), " could not be read fully: ", ec.message());
        std::sort(children.begin(), children.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });

        for (const fs::directory_entry& entry : children) {
            const std::string name = entry.path().filename().string();
            // Hidden files, and names no resource path can spell.
            if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
            std::error_code statError;
            if (entry.is_directory(statError)) {
                // is_directory follows a link and is_symlink does not, so both together pick out
                // links to folders. A link to a regular file falls to the branch below and is
                // indexed like a file.
                if (entry.is_symlink(statError)) {
                    links.emplace_back(entry.path(), prefix + name + "/");
                } else {
                    const fs::path real = fs::canonical(entry.path(), statError);
                    if (!statError && visited.insert(real).second) Walk(entry.path(), prefix + name + "/");
                }
            } else if (entry.is_regular_file(statError)) {
                const fs::path file = entry.path().filename();
                // Only the last extension is cut off: hero.skel.json under "Units/" is stored as
                // "Units/hero.skel" with extension "json".
                found[prefix + file.stem().string()].push_back({NormalExtension(file.extension().string()), entry.path()});
            }
        }
    }

    std::set<fs::path> visited; // canonical folders already walked
    std::vector<std::pair<fs::path, std::string>> links;
};

// An empty file counts as read and gives empty text.
bool ReadFile(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    text = std::move(bytes).str();
    return true;
}
} // namespace

ResourceIndex ResourceIndex::Build(const std::filesystem::path& contentRoot) {
    ResourceIndex index;
    index.root = contentRoot;
    std::error_code ec;
    if (!fs::is_directory(contentRoot, ec)) {
        Log::Error("Content folder not found: ", contentRoot.string());
        return index;
    }
    Walker walker;
    walker.WalkAll(contentRoot);
    for (auto& [path, files] : walker.found) {
        // Find without extensions takes the front entry, so this order decides it. The sort is
        // stable: files whose extensions differ only in case keep the order of the walk.
        std::stable_sort(files.begin(), files.end(),
                         [](const FileEntry& a, const FileEntry& b) { return a.extension < b.extension; });
        std::vector<File>& out = index.entries[path];
        for (FileEntry& f : files) out.push_back({std::move(f.extension), std::move(f.path)});
    }
    return index;
}

bool ResourceIndex::IsValidPath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // A slash at either end shows up as an empty segment: for "a/" the second round starts at
        // 2, finds no slash, and the rest is empty.
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

const ResourceIndex::File* ResourceIndex::Find(std::string_view path,
                                               std::initializer_list<std::string_view> extensions) const {
    if (!IsValidPath(path)) return nullptr;
    auto it = entries.find(path);
    if (it == entries.end() || it->second.empty()) return nullptr;
    if (extensions.size() == 0) return &it->second.front();
    // The caller's order outranks the stored one: asking for {"png", "json"} gives the .png even
    // though "json" sorts first.
    for (std::string_view wanted : extensions) {
        const std::string extension = NormalExtension(wanted);
        for (const File& file : it->second)
            if (file.extension == extension) return &file;
    }
    return nullptr;
}

bool ResourceIndex::Contains(std::string_view path) const { return Find(path, {}) != nullptr; }

std::optional<std::filesystem::path> ResourceIndex::FilePath(std::string_view path,
                                                             std::initializer_list<std::string_view> extensions) const {
    const File* file = Find(path, extensions);
    if (!file) return std::nullopt;
    return file->path;
}

std::optional<std::string> ResourceIndex::LoadText(std::string_view path,
                                                   std::initializer_list<std::string_view> extensions) const {
    const File* file = Find(path, extensions);
    if (!file) return std::nullopt;
    std::string text;
    if (!ReadFile(file->path, text)) {
        Log::Error("Resource ", path, ": ", file->path.filename().string(), " cannot be read");
        return std::nullopt;
    }
    return text;
}

const Json* ResourceIndex::LoadJson(std::string_view path) {
    if (auto cached = jsonCache.find(path); cached != jsonCache.end())
        return cached->second ? &*cached->second : nullptr;
    // Missing resources are not cached: the key comes from the caller and may be anything.
    const File* file = Find(path, {"json"});
    if (!file) return nullptr;
    // The slot is made before reading, so a failed read or parse leaves an empty entry; later
    // calls return null from it without logging again. Map nodes do not move, so pointers handed
    // out earlier survive new entries.
    std::optional<Json>& slot = jsonCache[std::string(path)];
    std::string text;
    if (!ReadFile(file->path, text)) {
        Log::Error("Resource ", path, ": ", file->path.filename().string(), " cannot be read");
        return nullptr;
    }
    std::string error;
    slot = ParseJson(text, JSON_MAX_DEPTH, &error);
    if (!slot) {
        Log::Error("Resource ", path, ": ", file->path.filename().string(), " is not valid JSON (", error, ")");
        return nullptr;
    }
    return &*slot;
}

std::vector<std::string> ResourceIndex::LoadAll(std::string_view folder,
                                                std::initializer_list<std::string_view> extensions) const {
    std::vector<std::string> out;
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::string prefix;
    if (!folder.empty()) {
        if (!IsValidPath(folder)) return out;
        // The slash keeps "Units" from matching "UnitsOld/Archer", and leaves out a resource named
        // "Units" itself. An empty folder keeps an empty prefix, which every key starts with.
        prefix = std::string(folder) + "/";
    }
    // Keys are sorted, so everything under the prefix is one contiguous run.
    for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.starts_with(prefix); ++it) {
        if (extensions.size() != 0 && !Find(it->first, extensions)) continue;
        out.push_back(it->first);
    }
    return out;
}

} // namespace engine
