#pragma once
// Filling a widget's unset object reference from a conventional name path below
// its own object: the template may name its parts, and a copy of it placed inside
// another template (whose tree root differs) still finds them.
#include <string>
#include <string_view>

#include "engine/object/FieldCodec.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

template <typename T>
void BindPart(engine::ObjectRef<T>& ref, const engine::GameObject& owner, std::string_view path) {
    if (ref) return;
    engine::GameObject* object = owner.FindChild(path);
    if constexpr (std::is_same_v<T, engine::GameObject>) ref.target.Reset(object);
    else ref.target.Reset(object ? object->template GetComponent<T>() : nullptr);
}

/// Shows or hides an optional part.
inline void ShowPart(const engine::ObjectRef<engine::GameObject>& part, bool shown) {
    if (engine::GameObject* object = part.Get(); object && object->ActiveSelf() != shown) object->SetActive(shown);
}

/// Sets an optional text when it changed (a same-text write would lay it out again).
inline void ShowText(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->SetText(value);
}

} // namespace game
