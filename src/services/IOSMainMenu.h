#pragma once
// The main menu's sign-in control of the other mobile platform: its sign-in button
// shows again after a failed sign-in, the leaderboard button after a good one.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class IOSMainMenu : public engine::Component {
public:
    inline static const std::string LOGIN_KEY = "IOSLogin";

    engine::ObjectRef<engine::GameObject> signinButton;
    engine::ObjectRef<engine::GameObject> leaderboardButton;

    void Start() override;
    void Login();

    static void Register(engine::TypeRegistry& registry);

private:
    void Answered(bool success);
};

} // namespace game
