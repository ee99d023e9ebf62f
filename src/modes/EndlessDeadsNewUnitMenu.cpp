/*
 * Fills a panel with the entry for one kind of dead and holds time still until it is closed.
 * OnCreate publishes the panel and deactivates it; Show activates it again, after which OnEnable
 * and the next FrameStep stage the pop-in. Show and Hide work as a pair through the saved time
 * scale: Show stores the pace, Hide puts it back.
 */
#include "modes/EndlessDeadsNewUnitMenu.h"

#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// Without a localization the key itself is shown.
std::string Translate(const std::string& key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(key) : key;
}
} // namespace

void EndlessDeadsNewUnitMenu::UnitData::Describe(engine::FieldTable<UnitData>& t) {
    t.Field("type", &UnitData::type)
        .Field("title", &UnitData::title)
        .Field("description", &UnitData::description)
        .Field("points", &UnitData::points)
        .Field("notificationImage", &UnitData::notificationImage)
        .Field("actionImage", &UnitData::actionImage);
}

void EndlessDeadsNewUnitMenu::OnCreate() {
    instance = this;
    Owner().SetActive(false);
}

void EndlessDeadsNewUnitMenu::OnEnable() {
    if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->SetEnabled(false);
    // Zero scale keeps the panel from flashing at full size before the animator is switched on.
    Owner().GetTransform().SetLocalScale({0, 0, 0});
}

void EndlessDeadsNewUnitMenu::FrameStep() {
    // Called each frame, but acts only while the animator is still off, so in effect once per
    // opening.
    if (auto* animator = Owner().GetComponent<engine::Animator>(); animator && !animator->Enabled())
        animator->SetEnabled(true);
}

void EndlessDeadsNewUnitMenu::OnDestroy() {
    // Another panel may have taken over `instance` by now; the test leaves that one in place.
    if (instance == this) instance = nullptr;
}

void EndlessDeadsNewUnitMenu::Show(UnitType kind) {
    const UnitData* entry = nullptr;
    for (const UnitData& unit : units)
        if (unit.type == kind) { entry = &unit; break; }
    // Leaves before time is touched; otherwise a kind without an entry would freeze the match with
    // no panel to close.
    if (!entry) return;
    // A second Show while open must not take the panel's own pause for the match's pace.
    if (!Owner().ActiveInHierarchy()) timeScaleWhenShown = engine::Time::TimeScale();
    Owner().SetActive(true);
    if (title) title->SetText(entry->title + "!");
    if (description) description->SetText(Translate(entry->description));
    if (points) points->SetText(Translate(entry->points));
    if (preview) preview->sprite = entry->actionImage;
    engine::Time::SetTimeScale(0.0f);
}

void EndlessDeadsNewUnitMenu::Hide() {
    engine::Time::SetTimeScale(timeScaleWhenShown);
    Owner().SetActive(false);
}

EndlessDeadsNewUnitMenu::UnitData EndlessDeadsNewUnitMenu::GetNewUnitData(UnitType kind) const {
    for (const UnitData& unit : units)
        if (unit.type == kind) return unit;
    return {};
}

void EndlessDeadsNewUnitMenu::Register(engine::TypeRegistry& registry) {
    using M = EndlessDeadsNewUnitMenu;
    registry.Add<M>("EndlessDeadsNewUnitMenu")
        .Field("units", &M::units, "one entry per kind of dead")
        .Field("title", &M::title, "the kind's name")
        .Field("description", &M::description, "what the kind does")
        .Field("points", &M::points, "how to beat it")
        .Field("preview", &M::preview, "the large picture")
        .Method("Hide", &M::Hide);
}

} // namespace game
