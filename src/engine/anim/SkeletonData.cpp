#include "engine/anim/SkeletonData.h"

#include <cmath>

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
Json WithParts(ResourceIndex& index, const Json& document, std::string_view resourcePath) {
    Json merged = document;
    const Json parts = merged["parts"];
    merged.erase("parts");
    if (!parts.is_array()) {
        Log::Warning("Skeleton data ", resourcePath, ": \"parts\" is not a list, ignored");
        return merged;
    }
    auto mergeInto = [&](Json& into, const Json& from, const std::string& part, const std::string& where) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (into.contains(it.key()))
                Log::Warning("Skeleton data ", resourcePath, ": part ", part, " replaces ", where, "/", it.key());
            into[it.key()] = it.value();
        }
    };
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
            mergeInto(merged[key], *it, part, key);
        }
        if (auto skins = extra->find("skins"); skins != extra->end() && skins->is_object()) {
            if (!merged["skins"].is_object()) merged["skins"] = Json::object();
            for (auto skin = skins->begin(); skin != skins->end(); ++skin) {
                if (!skin->is_object()) continue;
                Json& intoSkin = merged["skins"][skin.key()];
                if (!intoSkin.is_object()) intoSkin = Json::object();
                for (auto slot = skin->begin(); slot != skin->end(); ++slot) {
                    if (!slot->is_object()) continue;
                    Json& intoSlot = intoSkin[slot.key()];
                    if (!intoSlot.is_object()) intoSlot = Json::object();
                    mergeInto(intoSlot, *slot, part, "skins/" + skin.key() + "/" + slot.key());
                }
            }
        }
    }
    return merged;
}

} // namespace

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

    std::shared_ptr<const SkeletonData> data;
    if (const Json* document = index.LoadJson(resourcePath)) {
        if (document->is_object() && document->contains("parts"))
            data = Parse(WithParts(index, *document, resourcePath), std::string(resourcePath));
        else if (document->is_object()) data = Parse(*document, std::string(resourcePath));
        else Log::Error("Skeleton data ", resourcePath, ": not a JSON object");
    } else if (index.Contains(resourcePath)) {
        Log::Error("Skeleton data ", resourcePath, ": unreadable or malformed");
    } else {
        Log::Error("Skeleton data not found: ", resourcePath);
    }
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
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view animation) const {
    for (const auto& a : animations)
        if (a->name == animation) return a.get();
    return nullptr;
}

std::shared_ptr<const Animation> SkeletonData::FindAnimationShared(std::string_view animation) const {
    for (const auto& a : animations)
        if (a->name == animation) return a;
    return nullptr;
}

} // namespace engine
