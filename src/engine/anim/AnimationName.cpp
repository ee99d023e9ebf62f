#include "engine/anim/AnimationName.h"

#include <unordered_set>

namespace engine {

namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// Every name made so far. Nodes never move, so a name's text stays where it is.
std::unordered_set<std::string, TextHash, std::equal_to<>>& Names() {
    static std::unordered_set<std::string, TextHash, std::equal_to<>> names;
    return names;
}

} // namespace

const std::string& AnimationName::Empty() {
    static const std::string& empty = *Names().emplace().first;
    return empty;
}

AnimationName::AnimationName(std::string_view name) {
    auto& names = Names();
    auto found = names.find(name);
    if (found == names.end()) found = names.emplace(name).first;
    text = &*found;
}

} // namespace engine
