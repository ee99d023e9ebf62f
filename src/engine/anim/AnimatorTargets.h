#pragma once
// How an Animator reaches the things it animates beyond the transform: the colour
// of a target (world renderers now, interface images and texts later), its fill
// amount (interface images), and methods that take a text argument (animation
// events such as PlaySound("Hit")). Each kind registers accessors for its own
// component type, beside its other registration:
//
//   AnimatorTargets::AddColor<Image>([](const Image& i) { return i.color; },
//                                    [](Image& i, Color c) { i.color = c; });
//   AnimatorTargets::AddFill<Image>([](Image& i, float f) { i.fillAmount = f; });
//   AnimatorTargets::AddTextMethod<AnimationChestEvent>("PlaySound", &AnimationChestEvent::PlaySound);
//
// A target's colour is the first of its components that some accessor matches
// (a subclass matches its base's accessor; the latest registration is tried
// first). Registering the same type again replaces its accessor. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Math.h"

namespace engine {

class GameObject;

class AnimatorTargets {
public:
    struct ColorAccess {
        std::type_index type = typeid(void);
        std::function<Component*(Component&)> match; ///< the component as T, or null
        std::function<Color(const Component&)> get;
        std::function<void(Component&, Color)> set;
    };
    struct FillAccess {
        std::type_index type = typeid(void);
        std::function<Component*(Component&)> match;
        std::function<void(Component&, float)> set;
    };
    struct TextMethod {
        std::type_index type = typeid(void);
        std::string name;
        std::function<Component*(Component&)> match;
        std::function<void(Component&, const std::string&)> call;
    };

    template <typename T>
    static void AddColor(std::function<Color(const T&)> get, std::function<void(T&, Color)> set) {
        auto access = std::make_shared<ColorAccess>();
        access->type = typeid(T);
        access->match = Matcher<T>();
        access->get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        access->set = [set](Component& c, Color v) { set(static_cast<T&>(c), v); };
        Replace(Colors(), access);
    }
    template <typename T> static void AddFill(std::function<void(T&, float)> set) {
        auto access = std::make_shared<FillAccess>();
        access->type = typeid(T);
        access->match = Matcher<T>();
        access->set = [set](Component& c, float v) { set(static_cast<T&>(c), v); };
        Replace(Fills(), access);
    }
    template <typename T, typename Owner>
    static void AddTextMethod(std::string name, void (Owner::*method)(const std::string&)) {
        static_assert(std::is_base_of_v<Owner, T>);
        auto entry = std::make_shared<TextMethod>();
        entry->type = typeid(T);
        entry->name = std::move(name);
        entry->match = Matcher<T>();
        entry->call = [method](Component& c, const std::string& text) { (static_cast<T&>(c).*method)(text); };
        auto& list = TextMethods();
        for (auto& existing : list)
            if (existing->type == entry->type && existing->name == entry->name) {
                existing = entry;
                return;
            }
        list.push_back(entry);
    }

    /// The first colourable component of `object` and its accessor; {null, null} when none.
    struct ColorTarget {
        Component* component = nullptr;
        std::shared_ptr<const ColorAccess> access;
    };
    static ColorTarget FindColor(const GameObject& object);
    struct FillTarget {
        Component* component = nullptr;
        std::shared_ptr<const FillAccess> access;
    };
    static FillTarget FindFill(const GameObject& object);
    /// The text method `name` of this component, or null.
    static const TextMethod* FindTextMethod(Component& component, std::string_view name);

    /// Drops every accessor (tests).
    static void Clear();

private:
    template <typename T> static std::function<Component*(Component&)> Matcher() {
        return [](Component& c) -> Component* { return dynamic_cast<T*>(&c); };
    }
    template <typename A>
    static void Replace(std::vector<std::shared_ptr<const A>>& list, std::type_identity_t<std::shared_ptr<const A>> entry) {
        for (auto& existing : list)
            if (existing->type == entry->type) {
                existing = std::move(entry);
                return;
            }
        list.push_back(std::move(entry));
    }
    static std::vector<std::shared_ptr<const ColorAccess>>& Colors();
    static std::vector<std::shared_ptr<const FillAccess>>& Fills();
    static std::vector<std::shared_ptr<const TextMethod>>& TextMethods();
};

} // namespace engine
