/*
 * Keeps two avatars apart, the stored one in TournamentData::avatar and the one being looked at in
 * `inspected`, and draws the screen from both. OnEnable loads the tournament data and starts
 * `inspected` at the stored avatar. SelectAvatar and LockInAvatar change that state first and then
 * call UpdateAvatars, which changes neither name. The OK button is not part of that redraw:
 * OnEnable and SelectAvatar set it themselves.
 */
#include "menus/AvatarSelectMenu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/ProfileDisplayPicture.h"
#include "progress/TournamentData.h"

namespace game {

namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, so each byte goes in as an unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An unset reference is skipped, so entries without one of the images need no check by the caller.
void Enable(const engine::ObjectRef<engine::Image>& image, bool enabled) {
    if (engine::Image* target = image.Get()) target->SetEnabled(enabled);
}

} // namespace

void AvatarSelectMenu::AvatarSelect::Describe(engine::FieldTable<AvatarSelect>& t) {
    t.Field("name", &AvatarSelect::name, "the avatar's name")
        .Field("locked", &AvatarSelect::locked, "shown while it is locked")
        .Field("unlocked", &AvatarSelect::unlocked, "shown once unlocked")
        .Field("selected", &AvatarSelect::selected, "shown while it is the chosen one")
        .Field("padlock", &AvatarSelect::padlock, "shown while it is locked");
}

void AvatarSelectMenu::OnEnable() {
    // Must come before `inspected` is read from the stored avatar, or the screen would open on the
    // name held before loading.
    TournamentData::Load();
    inspected = TournamentData::avatar;
    UpdateAvatars();
    if (engine::Button* ok = okButton.Get()) ok->interactable = TournamentData::IsAvatarUnlocked(inspected);
}

void AvatarSelectMenu::UpdateAvatars() {
    for (const AvatarSelect& entry : avatars) {
        // This match is exact, upper and lower case included, unlike the one for the large
        // pictures below.
        const bool chosen = entry.name == TournamentData::avatar;
        engine::Log::Debug("Avatar ", entry.name, " chosen: ", chosen ? "yes" : "no", " (", TournamentData::avatar, ")");
        Enable(entry.selected, chosen);
        const bool open = TournamentData::IsAvatarUnlocked(entry.name);
        Enable(entry.unlocked, open);
        Enable(entry.locked, !open);
        if (engine::GameObject* padlock = entry.padlock.Get()) padlock->SetActive(!open);
    }
    if (engine::Text* text = avatarToSelect.Get()) text->SetText(inspected);
    if (engine::GameObject* large = largeProfiles.Get()) {
        // Both names are lowered, so a child "KNIGHT" matches the avatar "Knight". Every child
        // that does not match is switched off; with no match, none stays on.
        const std::string wanted = Lower(inspected);
        for (engine::GameObject* child : large->GetTransform().Children()) child->SetActive(Lower(child->Name()) == wanted);
    }
    // Null for a name without data: the title and description then keep their previous texts.
    const TournamentData::AvatarData* data = TournamentData::GetAvatarData(inspected);
    if (data) {
        if (engine::Text* text = profileDescription.Get()) text->SetKey(data->description);
        if (engine::Text* text = profileTitle.Get()) text->SetKey(data->name);
    }
    // The crown icon rides on the count's object, so the whole line shows or hides as one;
    // an avatar the template does not know needs nothing shown.
    if (engine::Text* text = requiredCrownsText.Get()) {
        const int32_t crowns = TournamentData::TotalCrowns();
        // The null test comes first because the comparison reads `data`. With 3 crowns won and 5
        // required the line shows "3/5"; at 5 of 5 it is hidden.
        const bool needsCrowns = data && crowns < data->crownsRequired;
        if (data) text->SetText(std::to_string(crowns) + "/" + std::to_string(data->crownsRequired));
        text->Owner().SetActive(needsCrowns);
    }
    if (ProfileDisplayPicture* picture = displayPicture.Get()) picture->UpdateProfile();
}

void AvatarSelectMenu::SelectAvatar(const std::string& name) {
    inspected = name;
    const bool open = TournamentData::IsAvatarUnlocked(name);
    // Stored before the redraw, so the chosen mark moves to the new avatar in the same call.
    if (open) TournamentData::SetAvatar(name);
    UpdateAvatars();
    if (engine::Button* ok = okButton.Get()) ok->interactable = open;
}

void AvatarSelectMenu::LockInAvatar() {
    // `inspected` may be a locked avatar, since SelectAvatar keeps that name too; the test here
    // holds whatever the button's state.
    if (!TournamentData::IsAvatarUnlocked(inspected)) return;
    TournamentData::SetAvatar(inspected);
    UpdateAvatars();
}

void AvatarSelectMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<AvatarSelectMenu>("AvatarSelectMenu")
        .Field("avatars", &AvatarSelectMenu::avatars, "one entry per avatar button")
        .Field("requiredCrownsText", &AvatarSelectMenu::requiredCrownsText, "crowns won / crowns needed, while short (with its icon)")
        .Field("profileTitle", &AvatarSelectMenu::profileTitle, "the inspected avatar's title")
        .Field("profileDescription", &AvatarSelectMenu::profileDescription, "its description")
        .Field("displayPicture", &AvatarSelectMenu::displayPicture, "the chosen avatar's small picture")
        .Field("largeProfiles", &AvatarSelectMenu::largeProfiles, "large pictures, each named after its avatar")
        .Field("avatarToSelect", &AvatarSelectMenu::avatarToSelect, "the avatar last tapped")
        .Field("okButton", &AvatarSelectMenu::okButton, "locks in the inspected avatar")
        .Method("SelectAvatar", &AvatarSelectMenu::SelectAvatar)
        .Method("LockInAvatar", &AvatarSelectMenu::LockInAvatar)
        .Method("UpdateAvatars", &AvatarSelectMenu::UpdateAvatars);
}

} // namespace game
