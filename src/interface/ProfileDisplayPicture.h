#pragma once
// The chosen tournament avatar's picture in the menus: each enable re-reads the
// tournament record and shows the picture of the entry named like the stored
// avatar. With no such entry the picture stays as it was.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"

namespace engine {
class Image;
class TypeRegistry;
} // namespace engine

namespace game {

class ProfileDisplayPicture : public engine::Component {
public:
    struct AvatarProfile {
        std::string name;            ///< an avatar name as the tournament record stores it
        engine::ResourceRef profile; ///< its picture
        static void Describe(engine::FieldTable<AvatarProfile>& t);
    };

    std::vector<AvatarProfile> avatars;
    /// The displayed picture.
    engine::ObjectRef<engine::Image> profile;

    void OnEnable() override;
    /// Shows the picture of the last entry named like the stored avatar, if any.
    void UpdateProfile();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
