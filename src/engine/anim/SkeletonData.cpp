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
        if (document->is_object()) data = Parse(*document, std::string(resourcePath));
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
