#include "core/ObjectPool.h"

#include <algorithm>

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {

/// Room for what joins a copy while it is out (projectiles that stick in a unit).
constexpr size_t SPARE_CHILDREN = 8;

/// An inactive object that copies are built under, so that none of their hooks run:
/// a copy that is never handed out never wakes.
engine::GameObject* MakeStaging(engine::GameObject* parent) {
    engine::GameObject* staging = engine::GameObject::Create("PoolStaging", parent);
    staging->SetActive(false);
    return staging;
}

/// A copy of the template, inactive as made, under `parent` (or a scene root).
engine::GameObject* MakeInactiveCopy(const std::string& templatePath, engine::GameObject* parent,
                                     engine::GameObject* staging) {
    engine::Templates* templates = engine::Templates::Current();
    if (!templates) {
        engine::Log::Error("ObjectPool: no templates to copy \"", templatePath, "\" from");
        return nullptr;
    }
    engine::GameObject* copy = templates->Instantiate(templatePath, staging);
    if (!copy) {
        engine::Log::Error("ObjectPool: couldn't make a copy of \"", templatePath, "\"");
        return nullptr;
    }
    copy->SetActive(false);
    copy->GetTransform().SetParent(parent, false);
    copy->GetTransform().ReserveChildren(static_cast<size_t>(copy->GetTransform().ChildCount()) + SPARE_CHILDREN);
    return copy;
}

} // namespace

ObjectPool::ObjectPool(std::string templatePath, int32_t initialSize, engine::GameObject* parent)
    : templatePath(std::move(templatePath)), parent(parent) {
    if (initialSize <= 0) return;
    pool.reserve(static_cast<size_t>(initialSize));
    engine::GameObject* staging = MakeStaging(parent);
    for (int32_t i = 0; i < initialSize; ++i) {
        engine::GameObject* copy = MakeInactiveCopy(this->templatePath, parent, staging);
        if (!copy) break;
        pool.emplace_back(copy);
    }
    engine::GameObject::Destroy(staging);
}

engine::GameObject* ObjectPool::Get() {
    // A copy destroyed by its own code (a bolt that ends itself) is never handed out;
    // once freed its handle reads null and the entry goes.
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [](const engine::Handle<engine::GameObject>& h) { return !h; }),
               pool.end());
    for (const auto& handle : pool) {
        engine::GameObject* copy = handle.Get();
        if (copy->IsDestroying() || copy->ActiveInHierarchy()) continue;
        // A copy a caller parented to something that has since gone inactive (a
        // selection ring on a fallen unit) comes back under the pool first.
        if (copy->GetTransform().Parent() != parent.Get())
            copy->GetTransform().SetParent(parent.Get(), true);
        copy->SetActive(true);
        return copy;
    }
    engine::GameObject* copy = Grow();
    if (copy) copy->SetActive(true);
    return copy;
}

engine::GameObject* ObjectPool::Grow() {
    engine::GameObject* staging = MakeStaging(parent.Get());
    engine::GameObject* copy = MakeInactiveCopy(templatePath, parent.Get(), staging);
    engine::GameObject::Destroy(staging);
    if (copy) pool.emplace_back(copy);
    return copy;
}

std::vector<engine::GameObject*> ObjectPool::Copies() const {
    std::vector<engine::GameObject*> out;
    out.reserve(pool.size());
    for (const auto& handle : pool)
        if (engine::GameObject* copy = handle.Get(); copy && !copy->IsDestroying()) out.push_back(copy);
    return out;
}

} // namespace game
