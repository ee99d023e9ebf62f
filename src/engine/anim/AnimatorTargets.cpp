/*
 * Keeps three process-wide lists of accessors and finds the entry that fits a component. Colour
 * and fill lookups walk an object's components and return the match together with its accessor;
 * text methods are looked up on one given component, by name as well as type.
 */
#include "engine/anim/AnimatorTargets.h"

#include "engine/object/GameObject.h"

namespace engine {

namespace {

// The latest registration first, so a specific type added after a general one wins.
template <typename A, typename Target>
Target FindFirst(const GameObject& object, const std::vector<std::shared_ptr<const A>>& list) {
    // Component order outranks registration order: a first component that matches only the oldest
    // accessor still wins over a second one that matches the newest.
    for (const auto& component : object.Components()) {
        if (!component || component->IsDestroying()) continue;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (Component* c = (*it)->match(*component)) return Target{c, *it};
    }
    return Target{};
}

} // namespace

AnimatorTargets::ColorTarget AnimatorTargets::FindColor(const GameObject& object) {
    return FindFirst<ColorAccess, ColorTarget>(object, Colors());
}

AnimatorTargets::FillTarget AnimatorTargets::FindFill(const GameObject& object) {
    return FindFirst<FillAccess, FillTarget>(object, Fills());
}

// The raw pointer is good only while its entry stays listed: registering the same type and name
// again, or Clear(), can free it.
const AnimatorTargets::TextMethod* AnimatorTargets::FindTextMethod(Component& component, std::string_view name) {
    const auto& list = TextMethods();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->name == name && (*it)->match(component)) return it->get();
    return nullptr;
}

void AnimatorTargets::Clear() {
    Colors().clear();
    Fills().clear();
    TextMethods().clear();
}

// Created on the first call, so a registration made during static initialisation finds a live
// list.
std::vector<std::shared_ptr<const AnimatorTargets::ColorAccess>>& AnimatorTargets::Colors() {
    static std::vector<std::shared_ptr<const ColorAccess>> list;
    return list;
}

std::vector<std::shared_ptr<const AnimatorTargets::FillAccess>>& AnimatorTargets::Fills() {
    static std::vector<std::shared_ptr<const FillAccess>> list;
    return list;
}

std::vector<std::shared_ptr<const AnimatorTargets::TextMethod>>& AnimatorTargets::TextMethods() {
    static std::vector<std::shared_ptr<const TextMethod>> list;
    return list;
}

} // namespace engine
