#include "engine/anim/SkeletonData.h"

#include <cmath>
#include <deque>

#include "engine/anim/SkeletonDataRead.h"
#include "engine/content/JsonOutline.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {

struct Cache {
    const ResourceIndex* index = nullptr;
    std::filesystem::path root;
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

} // namespace

void Attachment::RegionCorners(Vec2 out[4]) const {
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    const float r = rotation * math::DEG_TO_RAD;
    const float cs = std::cos(r), sn = std::sin(r);
    const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i)
        out[i] = {offset.x + local[i].x * cs - local[i].y * sn, offset.y + local[i].x * sn + local[i].y * cs};
}

const Attachment* Skin::Find(int slot, std::string_view attachment) const {
    if (slot < 0 || slot >= static_cast<int>(attachments.size())) return nullptr;
    const auto& map = attachments[static_cast<size_t>(slot)];
    auto it = map.find(attachment);
    return it == map.end() ? nullptr : it->second.get();
}

namespace {

/// A skeleton may be split over files: "parts" lists resource paths of documents whose
/// "skins" (by skin, slot and attachment name), "events" and "animations" are added
/// to the main one, so each unit kind keeps its looks and moves in its own file.
/// What a part repeats replaces the earlier entry, with a log line.
void MergeMembers(Json& into, const Json& from, std::string_view resourcePath, const std::string& part,
                  const std::string& where) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (into.contains(it.key()))
            Log::Warning("Skeleton data ", resourcePath, ": part ", part, " replaces ", where, "/", it.key());
        into[it.key()] = it.value();
    }
}

/// Adds one part's skin (slot -> attachments) to the skin of that name.
void MergeSkin(Json& into, const Json& skin, std::string_view resourcePath, const std::string& part,
               const std::string& name) {
    if (!skin.is_object()) return;
    if (!into.is_object()) into = Json::object();
    for (auto slot = skin.begin(); slot != skin.end(); ++slot) {
        if (!slot->is_object()) continue;
        Json& intoSlot = into[slot.key()];
        if (!intoSlot.is_object()) intoSlot = Json::object();
        MergeMembers(intoSlot, *slot, resourcePath, part, "skins/" + name + "/" + slot.key());
    }
}

Json WithParts(ResourceIndex& index, const Json& document, std::string_view resourcePath) {
    Json merged = document;
    const Json parts = merged["parts"];
    merged.erase("parts");
    if (!parts.is_array()) {
        Log::Warning("Skeleton data ", resourcePath, ": \"parts\" is not a list, ignored");
        return merged;
    }
    for (const Json& entry : parts) {
        if (!entry.is_string()) {
            Log::Warning("Skeleton data ", resourcePath, ": a part that is not a resource path, ignored");
            continue;
        }
        const std::string part = entry.get<std::string>();
        const Json* extra = index.LoadJson(part);
        if (!extra || !extra->is_object()) {
            Log::Error("Skeleton data ", resourcePath, ": part ", part, " is missing or not a JSON object, ignored");
            continue;
        }
        for (const char* key : {"events", "animations"}) {
            auto it = extra->find(key);
            if (it == extra->end()) continue;
            if (!it->is_object()) {
                Log::Warning("Skeleton data ", resourcePath, ": part ", part, " has a \"", key, "\" that is not an object");
                continue;
            }
            if (!merged[key].is_object()) merged[key] = Json::object();
            MergeMembers(merged[key], *it, resourcePath, part, key);
        }
        if (auto skins = extra->find("skins"); skins != extra->end() && skins->is_object()) {
            if (!merged["skins"].is_object()) merged["skins"] = Json::object();
            for (auto skin = skins->begin(); skin != skins->end(); ++skin)
                if (skin->is_object()) MergeSkin(merged["skins"][skin.key()], *skin, resourcePath, part, skin.key());
        }
    }
    return merged;
}

/// The data from the parsed document, parts merged in; null (logged) when there is none.
std::shared_ptr<const SkeletonData> ReadWhole(ResourceIndex& index, std::string_view resourcePath) {
    if (const Json* document = index.LoadJson(resourcePath)) {
        if (document->is_object() && document->contains("parts"))
            return SkeletonData::Parse(WithParts(index, *document, resourcePath), std::string(resourcePath));
        if (document->is_object()) return SkeletonData::Parse(*document, std::string(resourcePath));
        Log::Error("Skeleton data ", resourcePath, ": not a JSON object");
    } else if (index.Contains(resourcePath)) {
        Log::Error("Skeleton data ", resourcePath, ": unreadable or malformed");
    } else {
        Log::Error("Skeleton data not found: ", resourcePath);
    }
    return nullptr;
}

/// A member of the outline that is an object, outlined in turn; nullopt when it is
/// not an object (or not one the outline takes).
std::optional<std::vector<JsonMember>> OutlineMember(std::string_view value) {
    if (value.empty() || value.front() != '{') return std::nullopt;
    return OutlineJsonObject(value);
}

const JsonMember* FindMember(const std::vector<JsonMember>& members, std::string_view key) {
    for (const JsonMember& m : members)
        if (m.key == key) return &m;
    return nullptr;
}

} // namespace

struct SkeletonData::Unread {
    /// The texts of the main file and its parts; the views below point into them.
    std::deque<std::string> texts;
    struct Piece {
        std::string_view text;
        std::string part; ///< "" for the main file
    };
    /// Skin name -> its pieces in reading order (the main file's first), file order.
    std::vector<std::pair<std::string, std::vector<Piece>>> skins;
    /// Animation name -> the text of the one that counts (a later part's replaces).
    std::vector<std::pair<std::string, std::string_view>> animations;

    bool Empty() const { return skins.empty() && animations.empty(); }
};

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

std::shared_ptr<SkeletonData> SkeletonData::ReadOutlined(ResourceIndex& index, std::string_view resourcePath) {
    auto unread = std::make_unique<Unread>();
    std::optional<std::string> text = index.LoadText(resourcePath, {"json"});
    if (!text) return nullptr;
    const std::string& mainText = unread->texts.emplace_back(std::move(*text));
    const auto members = OutlineJsonObject(mainText);
    if (!members) return nullptr;

    // The main file: everything but its skins and animations is read now.
    Json top = Json::object();
    const JsonMember* parts = nullptr;
    for (const JsonMember& m : *members) {
        const std::string key(m.key);
        if (key == "parts") {
            parts = &m;
        } else if (key == "skins" || key == "animations") {
            auto entries = OutlineMember(m.value);
            if (!entries) return nullptr; // not an object: the ordinary reading logs it
            for (const JsonMember& e : *entries) {
                if (key == "skins") unread->skins.push_back({std::string(e.key), {{e.value, ""}}});
                else unread->animations.emplace_back(std::string(e.key), e.value);
            }
        } else {
            auto value = ParseJson(m.value);
            if (!value) return nullptr;
            top[key] = std::move(*value);
        }
    }

    // The parts are outlined before anything is logged, so a part that only the
    // ordinary reading takes sends the whole skeleton that way without a line twice.
    struct Part {
        std::string path;
        std::optional<std::vector<JsonMember>> members; ///< nullopt: missing or malformed
    };
    std::vector<Part> read;
    std::optional<Json> partList;
    if (parts) {
        partList = ParseJson(parts->value);
        if (!partList) return nullptr;
        if (partList->is_array()) {
            for (const Json& entry : *partList) {
                if (!entry.is_string()) continue;
                Part part{entry.get<std::string>(), std::nullopt};
                if (std::optional<std::string> partText = index.LoadText(part.path, {"json"})) {
                    const std::string& kept = unread->texts.emplace_back(std::move(*partText));
                    part.members = OutlineJsonObject(kept);
                }
                if (!part.members) {
                    const Json* document = index.LoadJson(part.path);
                    if (document && document->is_object()) return nullptr;
                }
                read.push_back(std::move(part));
            }
        }
    }

    if (partList && !partList->is_array())
        Log::Warning("Skeleton data ", resourcePath, ": \"parts\" is not a list, ignored");
    size_t next = 0;
    for (const Json& entry : partList && partList->is_array() ? *partList : Json::array()) {
        if (!entry.is_string()) {
            Log::Warning("Skeleton data ", resourcePath, ": a part that is not a resource path, ignored");
            continue;
        }
        const Part& part = read[next++];
        if (!part.members) {
            Log::Error("Skeleton data ", resourcePath, ": part ", part.path, " is missing or not a JSON object, ignored");
            continue;
        }
        if (const JsonMember* events = FindMember(*part.members, "events")) {
            std::optional<Json> value = ParseJson(events->value);
            if (!value || !value->is_object()) {
                Log::Warning("Skeleton data ", resourcePath, ": part ", part.path, " has a \"events\" that is not an object");
            } else {
                if (!top["events"].is_object()) top["events"] = Json::object();
                MergeMembers(top["events"], *value, resourcePath, part.path, "events");
            }
        }
        if (const JsonMember* animations = FindMember(*part.members, "animations")) {
            auto entries = OutlineMember(animations->value);
            if (!entries) {
                Log::Warning("Skeleton data ", resourcePath, ": part ", part.path,
                             " has a \"animations\" that is not an object");
            } else {
                for (const JsonMember& e : *entries) {
                    auto known = std::find_if(unread->animations.begin(), unread->animations.end(),
                                              [&](const auto& a) { return a.first == e.key; });
                    if (known == unread->animations.end()) {
                        unread->animations.emplace_back(std::string(e.key), e.value);
                    } else {
                        Log::Warning("Skeleton data ", resourcePath, ": part ", part.path, " replaces animations/", e.key);
                        known->second = e.value;
                    }
                }
            }
        }
        if (const JsonMember* skins = FindMember(*part.members, "skins")) {
            // A part's skins that are not objects are passed over, as when merged whole.
            if (auto entries = OutlineMember(skins->value)) {
                for (const JsonMember& e : *entries) {
                    auto known = std::find_if(unread->skins.begin(), unread->skins.end(),
                                              [&](const auto& s) { return s.first == e.key; });
                    if (known == unread->skins.end()) unread->skins.push_back({std::string(e.key), {}});
                    known = std::find_if(unread->skins.begin(), unread->skins.end(),
                                         [&](const auto& s) { return s.first == e.key; });
                    known->second.push_back({e.value, part.path});
                }
            }
        }
    }

    std::shared_ptr<SkeletonData> data = Parse(top, std::string(resourcePath));
    data->unread = std::move(unread);
    // Every skin falls back on the default one, so it is read at once.
    data->ReadSkinText("default");
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view resourcePath) {
    ResourceIndex* index = ResourceIndex::Current();
    if (!index) {
        Log::Error("Skeleton data ", resourcePath, ": no resource index");
        return nullptr;
    }
    return Load(*index, resourcePath);
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(ResourceIndex& index, std::string_view resourcePath) {
    Cache& cache = TheCache();
    // Tests build a fresh index per content folder; a cache of another index is stale.
    if (cache.index != &index || cache.root != index.Root()) {
        cache.entries.clear();
        cache.index = &index;
        cache.root = index.Root();
    }
    if (auto it = cache.entries.find(resourcePath); it != cache.entries.end()) return it->second;

    std::shared_ptr<const SkeletonData> data = ReadOutlined(index, resourcePath);
    if (!data) data = ReadWhole(index, resourcePath); // what the outline refuses, with its log lines
    // A failure is remembered too, so a missing file is reported once.
    cache.entries.emplace(std::string(resourcePath), data);
    return data;
}

void SkeletonData::ClearCache() {
    Cache& cache = TheCache();
    cache.entries.clear();
    cache.index = nullptr;
    cache.root.clear();
}

int SkeletonData::FindBone(std::string_view bone) const {
    for (const BoneData& b : bones)
        if (b.name == bone) return b.index;
    return -1;
}

int SkeletonData::FindSlot(std::string_view slot) const {
    for (const SlotData& s : slots)
        if (s.name == slot) return s.index;
    return -1;
}

int SkeletonData::FindEvent(std::string_view event) const {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == event) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view skin) const {
    for (const auto& s : skins)
        if (s->name == skin) return s.get();
    return ReadSkinText(skin);
}

const Skin* SkeletonData::ReadSkinText(std::string_view skin) const {
    if (!unread) return nullptr;
    auto it = std::find_if(unread->skins.begin(), unread->skins.end(), [&](const auto& s) { return s.first == skin; });
    if (it == unread->skins.end()) return nullptr;
    // Taken out first: a skin is read once, its faults logged once.
    const std::string skinName = std::move(it->first);
    const std::vector<Unread::Piece> pieces = std::move(it->second);
    unread->skins.erase(it);
    Json merged;
    for (const Unread::Piece& piece : pieces) {
        std::optional<Json> value = ParseJson(piece.text);
        if (!value) {
            Log::Warning("Skeleton data ", name, ": skins.", skinName, " is not valid JSON, skipped");
            continue;
        }
        if (piece.part.empty()) merged = std::move(*value);
        else MergeSkin(merged, *value, name, piece.part, skinName);
    }
    // Reading fills the data as a cache would: it was made writable, and no reader
    // holds an element of `skins` by position.
    auto& self = const_cast<SkeletonData&>(*this);
    if (!merged.is_null()) skeletonread::ReadSkin(self, skinName, merged);
    if (unread->Empty()) self.unread.reset();
    for (const auto& s : skins)
        if (s->name == skin) return s.get();
    return nullptr;
}

const std::shared_ptr<const Animation>* SkeletonData::FindRead(std::string_view animation) const {
    for (const auto& a : animations)
        if (a->name == animation) return &a;
    if (!unread) return nullptr;
    auto it = std::find_if(unread->animations.begin(), unread->animations.end(),
                           [&](const auto& a) { return a.first == animation; });
    if (it == unread->animations.end()) return nullptr;
    const std::string animationName = std::move(it->first);
    const std::string_view text = it->second;
    unread->animations.erase(it);
    auto& self = const_cast<SkeletonData&>(*this);
    std::shared_ptr<const Animation> read;
    if (std::optional<Json> value = ParseJson(text))
        read = skeletonread::ReadAnimation(self, animationName, *value);
    else Log::Warning("Skeleton data ", name, ": animations.", animationName, " is not valid JSON, skipped");
    if (unread->Empty()) self.unread.reset();
    if (!read) return nullptr;
    self.animations.push_back(std::move(read));
    return &animations.back();
}

const Animation* SkeletonData::FindAnimation(std::string_view animation) const {
    const auto* found = FindRead(animation);
    return found ? found->get() : nullptr;
}

std::shared_ptr<const Animation> SkeletonData::FindAnimationShared(std::string_view animation) const {
    const auto* found = FindRead(animation);
    return found ? *found : nullptr;
}

void SkeletonData::ReadAll() const {
    while (unread && !unread->skins.empty()) ReadSkinText(std::string(unread->skins.front().first));
    while (unread && !unread->animations.empty()) FindRead(std::string(unread->animations.front().first));
}

} // namespace engine
