/*
 * Gives components their enabled state, delayed calls, routines, type lookup and destruction,
 * mostly by passing the work to the running engine. Delayed calls and routines go to the engine's
 * own schedulers with this component as owner. Enabling and destroying change a flag here first,
 * and the engine then acts on it.
 */
#include "engine/object/Component.h"

#include <cassert>
#include <typeinfo>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Routine.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Without a game object the flag is simply stored, and no running engine is needed.
    if (gameObject) {
        Engine& engine = Engine::Require();
        engine.CreateIfActive(this);
        engine.Sync(this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->ActiveInHierarchy() && !destroying;
}

void Component::Invoke(std::string_view method, double seconds) {
    Engine::Require().Invocations().Schedule(*this, method, seconds);
}

void Component::CancelInvoke() { Engine::Require().Invocations().Cancel(*this); }

void Component::CancelInvoke(std::string_view method) { Engine::Require().Invocations().Cancel(*this, method); }

bool Component::IsInvoking() const { return Engine::Require().Invocations().IsPending(*this); }

bool Component::IsInvoking(std::string_view method) const { return Engine::Require().Invocations().IsPending(*this, method); }

RoutineId Component::StartRoutine(Routine routine) {
    // On refusal none of the routine's body has run, since a Routine starts suspended; 0 is the id
    // that stands for no routine.
    if (!gameObject || !gameObject->ActiveInHierarchy() || destroying) {
        Log::Warning("StartRoutine refused: ", gameObject ? gameObject->Name() : std::string("?"),
                     " is inactive or being destroyed");
        return 0;
    }
    return Engine::Require().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Engine::Require().Routines().Stop(id); }

void Component::StopAllRoutines() { Engine::Require().Routines().StopAll(*this); }

const TypeInfo* Component::Type() const {
    // The result is cached per component; a lookup that finds nothing leaves it null, so the next
    // call searches again.
    if (!type) type = TypeRegistry::Current().Find(typeid(*this));
    return type;
}

std::string Component::TypeName() const {
    const TypeInfo* info = Type();
    return info ? info->name : typeid(*this).name();
}

void Component::Destroy(Component* component) {
    // Null and repeated calls do nothing, so one component is marked once.
    if (!component || component->destroying) return;
    component->destroying = true;
    Engine::Require().flushNeeded = true;
    // It leaves the frame at once; the flush runs its disable and destroy hooks.
}

} // namespace engine
