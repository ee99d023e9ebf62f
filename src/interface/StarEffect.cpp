/*
 * Moves an object from where it stood at Init to a landing object, then reports to the popup and
 * destroys its owner. Init records the start and the clock; FrameStep works out the progress from
 * unscaled time and hands it to MoveTo, so the flight does not depend on the frame rate and goes
 * on while game time is stopped. The goal is read again on each step, so a landing point that
 * moves is followed.
 */
#include "interface/StarEffect.h"

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "interface/AwardStarsPopup.h"
#include "interface/PopupSound.h"

namespace game {

namespace {

engine::RectTransform* RectOf(engine::GameObject* object) {
    return object ? object->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

void StarEffect::Init(engine::GameObject* landing, AwardStarsPopup* popup) {
    landingPoint.Reset(landing);
    awardStarsPopup.Reset(popup);
    timeStarted = engine::Time::UnscaledTime();
    engine::RectTransform* own = RectOf(&Owner());
    // Screen flight needs a rect at both ends and a parent rect to convert into; without one of
    // them the flight uses world positions.
    onCanvas = own && RectOf(landing) && own->ParentRect();
    if (onCanvas) {
        const engine::Vec2 centre = own->ScreenCenter();
        originalPosition = {centre.x, centre.y, 0};
    } else {
        originalPosition = Owner().GetTransform().Position();
    }
    PlayPopupSound("Get_a_Star");
}

void StarEffect::FrameStep() {
    if (landed) return;
    const double flown = engine::Time::UnscaledTime() - timeStarted;
    // Twice the elapsed seconds is the share of FLIGHT_SECONDS flown: 0.25 s gives 0.5. The factor
    // has to change together with that constant.
    MoveTo(static_cast<float>(2.0 * flown));
    if (flown > FLIGHT_SECONDS) {
        // Keeps a further FrameStep from reporting the arrival a second time.
        landed = true;
        if (AwardStarsPopup* popup = awardStarsPopup.Get()) popup->StarArrived();
        PlayPopupSound("Star_Lands");
        engine::GameObject::Destroy(&Owner());
    }
}

void StarEffect::MoveTo(float t) {
    t = engine::math::Clamp01(t);
    // Eases in and out: t = 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives 0.5.
    const float eased = t * t * (3.0f - 2.0f * t);
    engine::GameObject* landing = landingPoint.Get();
    if (!landing) return;
    if (onCanvas) {
        engine::RectTransform* own = RectOf(&Owner());
        engine::RectTransform* parent = own ? own->ParentRect() : nullptr;
        engine::RectTransform* target = RectOf(landing);
        if (!parent || !target) return;
        const engine::Vec2 to = target->ScreenCenter();
        const engine::Vec2 at{originalPosition.x + (to.x - originalPosition.x) * eased,
                              originalPosition.y + (to.y - originalPosition.y) * eased};
        // The transform's x and y offset the element from its laid-out place.
        engine::Vec2 local;
        if (!parent->ScreenToLocalPoint(at, local)) return;
        // The gap between goal and present centre is added to the present offset: offset 10,
        // centre 110 and goal 150 give 50.
        const engine::Vec2 centre = own->RectInParent().Center();
        const engine::Vec3 offset = Owner().GetTransform().LocalPosition();
        Owner().GetTransform().SetLocalPosition({offset.x + local.x - centre.x, offset.y + local.y - centre.y, 0});
        return;
    }
    const engine::Vec3 to = landing->GetTransform().Position();
    Owner().GetTransform().SetPosition({originalPosition.x + (to.x - originalPosition.x) * eased,
                                        originalPosition.y + (to.y - originalPosition.y) * eased, 0});
}

void StarEffect::Register(engine::TypeRegistry& registry) { registry.Add<StarEffect>("StarEffect"); }

} // namespace game
