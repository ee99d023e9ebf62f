#pragma once
// A button's link: OpenURL opens the address given as the button's argument through
// the engine's link service, which lets only https addresses and store pages through.
#include <string>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class OpenUrl : public engine::Component {
public:
    void OpenURL(const std::string& url);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
