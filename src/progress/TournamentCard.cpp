/*
 * Fills one card's name, picture and star from values the caller passes in, and forwards animation
 * triggers to the card's animator. OnCreate resolves the picture and star references that were
 * left unset; a missing text, picture, star or animator makes the matching call do nothing.
 */
#include "progress/TournamentCard.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// The user's picture stands higher and a little larger than the opponents'.
constexpr float USER_PICTURE_HEIGHT = 3.2f;
constexpr float USER_PICTURE_SCALE = 1.1f;

} // namespace

engine::Text* TournamentCard::NameText() const { return Owner().GetComponentInChildren<engine::Text>(true); }

std::string TournamentCard::Name() const {
    engine::Text* text = NameText();
    return text ? text->text : std::string();
}

// The star keeps its state here; only ShowStar changes it.
void TournamentCard::ShowBlank() {
    if (engine::Text* text = NameText()) text->SetText("");
    if (engine::Image* picture = profileImage.Get()) picture->Owner().SetActive(false);
}

void TournamentCard::Show(const std::string& name, const std::string& picturePath, bool isUser) {
    if (engine::Text* text = NameText()) text->SetText(name);
    engine::Image* picture = profileImage.Get();
    if (!picture) return;
    // The name is already set by now, so an entrant without a picture still shows as text.
    if (picturePath.empty()) {
        picture->Owner().SetActive(false);
        return;
    }
    picture->sprite.path = picturePath;
    engine::Transform& transform = picture->Owner().GetTransform();
    engine::Vec3 position = transform.LocalPosition();
    // Height and scale are written in both cases, so a card that showed the user earlier returns
    // to 0 and 1 when it is reused for an opponent.
    position.y = isUser ? USER_PICTURE_HEIGHT : 0.0f;
    transform.SetLocalPosition(position);
    const float scale = isUser ? USER_PICTURE_SCALE : 1.0f;
    transform.SetLocalScale({scale, scale, 1});
    picture->Owner().SetActive(true);
}

void TournamentCard::ShowStar(bool shown) {
    if (engine::GameObject* object = star.Get()) object->SetActive(shown);
}

bool TournamentCard::IsStarShown() const {
    engine::GameObject* object = star.Get();
    return object && object->ActiveSelf();
}

void TournamentCard::SetTrigger(std::string_view trigger) {
    if (engine::Animator* animator = Owner().GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

void TournamentCard::OnCreate() {
    // References that are already set win over the child lookup by name.
    if (!profileImage)
        if (engine::GameObject* picture = Owner().FindChild("Picture")) profileImage.target.Reset(picture->GetComponent<engine::Image>());
    if (!star) star.target.Reset(Owner().FindChild("Star"));
}

void TournamentCard::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentCard>("TournamentCard")
        .Field("profileImage", &TournamentCard::profileImage, "the entrant's picture")
        .Field("star", &TournamentCard::star, "marks the user's current card");
}

} // namespace game
