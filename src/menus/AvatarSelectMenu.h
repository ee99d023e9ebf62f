#pragma once
// The avatar choice: every avatar button shows whether it is chosen and whether the
// crowns won unlock it; a tap shows the avatar's large picture, title, description
// and the crowns it still needs, and stores it at once when it is unlocked. A locked
// avatar can be looked at, never chosen.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"

namespace engine { class Button; class GameObject; class Image; class Text; class TypeRegistry; }

namespace game {

class ProfileDisplayPicture;

class AvatarSelectMenu : public engine::Component {
public:
    struct AvatarSelect {
        std::string name; ///< as the tournament template names it
        engine::ObjectRef<engine::Image> locked, unlocked, selected; ///< locked, selected may be absent
        engine::ObjectRef<engine::GameObject> padlock;               ///< may be absent
        static void Describe(engine::FieldTable<AvatarSelect>& t);
    };

    std::vector<AvatarSelect> avatars;
    engine::ObjectRef<engine::Text> requiredCrownsText, profileTitle, profileDescription;
    engine::ObjectRef<ProfileDisplayPicture> displayPicture;
    /// Holds one large picture per avatar, each named after it.
    engine::ObjectRef<engine::GameObject> largeProfiles;
    /// The avatar last tapped.
    engine::ObjectRef<engine::Text> avatarToSelect;
    engine::ObjectRef<engine::Button> okButton;

    void OnEnable() override;
    void SelectAvatar(const std::string& name);
    void LockInAvatar();
    void UpdateAvatars();
    /// The avatar last tapped (the stored one until a tap).
    const std::string& Inspected() const { return inspected; }
    static void Register(engine::TypeRegistry& registry);

private:
    std::string inspected;
};

} // namespace game
