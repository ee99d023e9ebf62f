#pragma once
// A reference of a template that the loader could not place: tried below `root` as
// written, then without its leading segments, so a path written from the scene
// that holds the template ("TournamentCanvas/TournamentScreen/Ladder/View") also
// finds its object when the template is instantiated on its own.
#include <string_view>
#include <type_traits>

#include "engine/object/FieldCodec.h"
#include "engine/object/GameObject.h"

namespace game {

template <typename T> void ResolveBelow(engine::ObjectRef<T>& ref, const engine::GameObject& root) {
    if (ref || ref.path.empty()) return;
    std::string_view path = ref.path;
    engine::GameObject* found = root.FindChild(path);
    while (!found && path.find('/') != std::string_view::npos) {
        path.remove_prefix(path.find('/') + 1);
        found = root.FindChild(path);
    }
    if (!found) return;
    if constexpr (std::is_same_v<T, engine::GameObject>) ref.target.Reset(found);
    else ref.target.Reset(found->GetComponent<T>());
}

} // namespace game
