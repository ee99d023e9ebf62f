#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks at
// fixed points of the frame (see loop/Engine.h for their order):
//   OnCreate      once, at the component's first activation (its object active in
//                 hierarchy); fields from its template are set by then.
//   OnEnable      each time it becomes enabled and active in hierarchy.
//   Start         once, in the start phase of the frame after it first became
//                 enabled and active, before its first PhysicsStep and FrameStep.
//                 One deactivated or disabled before that phase does not start.
//   PhysicsStep   each fixed step (0.02 s of game time) once started.
//   FrameStep     each frame once started.
//   LateFrameStep each frame after the delayed calls and routines (camera follow).
//   EndOfFrame    each frame after drawing.
//   OnDisable     when it stops being enabled and active, and before OnDestroy.
//   OnDestroy     once, at the end-of-frame flush after Destroy, or when its scene closes.
// Hooks of a disabled component or one on an inactive object are not called, except
// delayed calls, which keep running until the component is destroyed.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object/Handle.h"
#include "engine/object/Object.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class Routine;
struct TypeInfo;

/// Identifies a started routine for StopRoutine; 0 is none.
using RoutineId = uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *gameObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled, on an object active in hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty versions of the per-frame hooks note that the class has none, so the
    // engine stops calling them: most components have no work of their own each frame.
    virtual void PhysicsStep() { noHooks |= HOOK_PHYSICS; }
    virtual void FrameStep() { noHooks |= HOOK_FRAME; }
    virtual void LateFrameStep() { noHooks |= HOOK_LATE; }
    virtual void EndOfFrame() { noHooks |= HOOK_END; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Trigger contacts, delivered after the physics step that found them.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Delayed calls by method name (game time; see loop/Invoker.h) --------------------
    /// Calls the registered method `method` after `seconds` of game time; a call made
    /// at time scale 0 comes only once time runs again. Unknown names are logged.
    void Invoke(std::string_view method, double seconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Routines (loop/Routine.h) ----------------------------------------------------
    /// Runs the routine at once up to its first wait; it ends when this object is
    /// deactivated or destroyed. Refused (logged, 0) on an inactive object.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// The registered type, or null for a type that was never registered.
    const TypeInfo* Type() const;
    /// The registered type name, or the C++ name when unregistered.
    std::string TypeName() const;

    /// Marks this component for destruction at the end of the frame.
    static void Destroy(Component* component);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool created = false;  // OnCreate has run
    bool live = false;     // OnEnable ran without a matching OnDisable
    bool started = false;
    bool startQueued = false;
    bool running = false;       // in the engine's list of components whose frame hooks run
    static constexpr uint8_t HOOK_PHYSICS = 1, HOOK_FRAME = 2, HOOK_LATE = 4, HOOK_END = 8;
    uint8_t noHooks = 0;        // per-frame hooks the class leaves empty
    uint64_t registration = 0;  // the engine's order of hooks
    mutable const TypeInfo* type = nullptr;
    uint32_t routineCount = 0;
    uint32_t invokeCount = 0;
};

/// `Invoke(this, "Name", seconds)`: the same as component->Invoke("Name", seconds).
inline void Invoke(Component* component, std::string_view method, double seconds) {
    component->Invoke(method, seconds);
}

} // namespace engine
