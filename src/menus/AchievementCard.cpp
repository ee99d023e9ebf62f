/*
 * Lets an achievement card find its texts and images among its children by name. A part already
 * set is kept, so FindParts may run from OnCreate and again from the screen that fills the card. A
 * missing child leaves the part unset, and whoever fills the card has to test for that.
 */
#include "menus/AchievementCard.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// T picks the component taken from the child, so one helper serves both texts and images.
template <typename T> void FindPart(engine::ObjectRef<T>& part, const engine::GameObject& card, std::string_view name) {
    if (part.Get()) return;
    if (engine::GameObject* child = card.FindChild(name)) part.target = child->GetComponent<T>();
}
} // namespace

void AchievementCard::FindParts() {
    FindPart(title, Owner(), "Title");
    FindPart(description, Owner(), "Description");
    FindPart(image, Owner(), "Picture");
    FindPart(check, Owner(), "Check");
}

void AchievementCard::Register(engine::TypeRegistry& registry) {
    registry.Add<AchievementCard>("AchievementCard")
        .Field("title", &AchievementCard::title, "the achievement's title, translated")
        .Field("description", &AchievementCard::description, "its description, translated")
        .Field("image", &AchievementCard::image, "its picture, \"Achievements/<name>\" or the template's")
        .Field("check", &AchievementCard::check, "shown while it is unlocked");
}

} // namespace game
