/*
 * Keeps a static list of enabled renderers and a static table of sorting layers, and uses both to
 * put renderers in back to front order. OnEnable adds a renderer and notes its slot, which Unlist
 * later uses to remove it without a search. SortForDrawing gathers each renderer's layer rank,
 * order, depth and creation number, then sorts on those. The table's version links the two halves:
 * Set raises it, and a renderer whose cached rank carries an older version looks it up again.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <set>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/VectorShape.h"

namespace engine {

namespace {

// Allocated once and never freed, so a renderer destroyed during static teardown can still take
// itself off the list.
std::vector<Renderer*>& EnabledRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

struct LayerTable {
    std::vector<std::string> names{"Background", "Default", "Stage", "Foreground", "Effects"};
    std::set<std::string, std::less<>> reported;
    // Starts above a renderer's initial rankVersion of 0, so its first rank query does a real
    // lookup.
    uint64_t version = 1;
};

LayerTable& Layers() {
    static LayerTable table;
    return table;
}

int FindRank(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

} // namespace

// SortingLayers ------------------------------------------------------------------

void SortingLayers::Set(std::initializer_list<const char*> names) {
    std::vector<std::string> list;
    for (const char* name : names) list.emplace_back(name);
    Set(list);
}

void SortingLayers::Set(const std::vector<std::string>& names) {
    LayerTable& table = Layers();
    table.names = names;
    // Forgetting the reported names lets a name that is still unknown under the new list be logged
    // again.
    table.reported.clear();
    ++table.version;
}

const std::vector<std::string>& SortingLayers::Names() { return Layers().names; }

int SortingLayers::Rank(const std::string& name) {
    LayerTable& table = Layers();
    const int rank = FindRank(table.names, name);
    if (rank >= 0) return rank;
    if (table.reported.insert(name).second)
        Log::Warning("unknown sorting layer \"", name, "\"; it draws as \"Default\"");
    // With the default names an unknown layer gets 1, the index of "Default"; in a list without
    // "Default" the -1 becomes 0, the backmost layer.
    return std::max(0, FindRank(table.names, "Default"));
}

uint64_t SortingLayers::Version() { return Layers().version; }

// Renderer -------------------------------------------------------------------------

Renderer::~Renderer() {
    // A renderer freed without its disable hook (its engine closing) leaves the list too.
    Unlist();
}

// Swap removal: taking A out of [A, B, C] moves C into slot 0 and gives it index 0. When this
// renderer is itself the last, it is written over itself, so its own index must be reset to -1
// after the swap.
void Renderer::Unlist() {
    if (listIndex < 0) return;
    auto& list = EnabledRenderers();
    Renderer* last = list.back();
    list[static_cast<size_t>(listIndex)] = last;
    last->listIndex = listIndex;
    list.pop_back();
    listIndex = -1;
}

int Renderer::SortingLayerRank() const {
    // The name is compared too, because sortingLayer is a public field that can change without any
    // call.
    if (rankVersion != SortingLayers::Version() || rankedLayer != sortingLayer) {
        rankedLayer = sortingLayer;
        rank = SortingLayers::Rank(sortingLayer);
        rankVersion = SortingLayers::Version();
    }
    return rank;
}

float Renderer::SortingZ() const { return GetTransform().Position().z; }

Affine2 Renderer::LocalToWorld() const {
    const Transform& t = GetTransform();
    const Vec3 origin = t.TransformPoint({0, 0, 0});
    const Vec2 ex = t.TransformVector({1, 0});
    const Vec2 ey = t.TransformVector({0, 1});
    return {ex.x, ex.y, ey.x, ey.y, origin.x, origin.y};
}

void Renderer::OnEnable() {
    if (listIndex < 0) {
        listIndex = static_cast<int>(EnabledRenderers().size());
        EnabledRenderers().push_back(this);
    }
    OnRendererEnable();
}

void Renderer::OnDisable() {
    if (listIndex < 0) return;
    Unlist();
    OnRendererDisable();
}

// This is the live list: enabling or disabling a renderer while iterating can reallocate or
// reorder it.
const std::vector<Renderer*>& Renderer::AllEnabled() { return EnabledRenderers(); }

void Renderer::SortForDrawing(std::vector<Renderer*>& renderers) {
    struct Key {
        int rank;
        int order;
        float z;
        uint64_t creation;
        Renderer* renderer;
    };
    static std::vector<Key> keys; // kept: sorted every frame
    keys.clear();
    for (Renderer* r : renderers)
        keys.push_back({r->SortingLayerRank(), r->sortingOrder, r->SortingZ(), r->CreationOrder(), r});
    // std::sort is not stable, so the final creation comparison is what keeps equal renderers from
    // swapping between frames.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z; // farther (larger z) first, nearer drawn over it
        return a.creation < b.creation;
    });
    for (size_t i = 0; i < keys.size(); ++i) renderers[i] = keys[i].renderer;
}

void Renderer::Register(TypeRegistry& registry) {
    registry.Add<Renderer>("Renderer")
        .Field("sortingLayer", &Renderer::sortingLayer, "sorting layer by name (\"Stage\" on the field)")
        .Field("sortingOrder", &Renderer::sortingOrder, "order within the layer; higher draws later")
        .Field("color", &Renderer::color, "tint multiplied into everything it draws");
}

} // namespace engine
