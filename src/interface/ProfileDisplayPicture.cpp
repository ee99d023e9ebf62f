/*
 * Looks the stored avatar name up in a table of pictures and puts the match into an image.
 * Enabling loads the record first; UpdateProfile, which is also callable by name, does no loading
 * itself, so after a change it shows the avatar TournamentData holds in memory.
 */
#include "interface/ProfileDisplayPicture.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "progress/TournamentData.h"

namespace game {

void ProfileDisplayPicture::AvatarProfile::Describe(engine::FieldTable<AvatarProfile>& t) {
    t.Field("name", &AvatarProfile::name, "avatar name as stored").Field("profile", &AvatarProfile::profile, "its picture");
}

void ProfileDisplayPicture::OnEnable() {
    TournamentData::Load();
    UpdateProfile();
}

void ProfileDisplayPicture::UpdateProfile() {
    engine::Image* picture = profile.Get();
    if (!picture) return;
    // The loop runs on after a match, which is why a later duplicate name overrides an earlier
    // one.
    for (const AvatarProfile& entry : avatars)
        if (entry.name == TournamentData::avatar) picture->sprite = entry.profile;
}

void ProfileDisplayPicture::Register(engine::TypeRegistry& registry) {
    registry.Add<ProfileDisplayPicture>("ProfileDisplayPicture")
        .Field("avatars", &ProfileDisplayPicture::avatars, "a picture per avatar name")
        .Field("profile", &ProfileDisplayPicture::profile, "the image that shows the chosen avatar")
        .Method("UpdateProfile", &ProfileDisplayPicture::UpdateProfile);
}

} // namespace game
