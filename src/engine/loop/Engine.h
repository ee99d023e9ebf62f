#pragma once
// The engine: owns the clocks, the objects, the scenes, the delayed calls, the
// routines and the main-thread queue, and runs the frame. One exists per process
// (tests make a fresh one per test); Engine::Current() reaches it.
//
// One frame (Frame()), in order:
//   0. work posted to the main-thread queue runs;
//   1. scene swap, when a load is due (SceneManager.h);
//   2. start phase: Start of every enabled component on an active object that has not
//      started, in creation order; one created or activated during this phase starts
//      in the next frame's;
//   3. input sampling (systems);
//   4. fixed steps, as many as the scaled time allows (none at scale 0, at most 8):
//      PhysicsStep hooks in creation order, then the systems' physics step (the world
//      steps, queued trigger contacts are delivered);
//   5. FrameStep hooks in creation order; then the systems' frame step (skeletons);
//   6. delayed calls whose deadline has passed, then routines whose wait is over;
//   7. LateFrameStep hooks;
//   8. drawing (systems), on every frame or only on those someone looks at
//      (DrawOnlyWhen); a frame not drawn gives the systems FrameNotDrawn instead;
//   9. EndOfFrame hooks, end-of-frame routines, then the flush: objects and
//      components marked by Destroy get their disable and destroy hooks and are freed.
#include <array>
#include <cassert>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Invoker.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/loop/Routine.h"
#include "engine/object/SceneManager.h"

namespace engine {

class Component;
class GameObject;

/// A part of the platform that takes part in the frame (input, physics, animation,
/// drawing). Systems run in the order they were added.
class EngineSystem {
public:
    /// Leaves the running engine, if it is still in it.
    virtual ~EngineSystem();
    virtual void SampleInput() {}
    /// After the PhysicsStep hooks of one fixed step of `h` seconds.
    virtual void StepPhysics(float /*h*/) {}
    /// After the FrameStep hooks, with the frame's game-time delta.
    virtual void AdvanceFrame(float /*dt*/) {}
    virtual void Render() {}
    /// The render phase of a frame that is not drawn: whatever a drawn frame leaves
    /// behind that the game reads is done here, so no state depends on the drawing.
    virtual void FrameNotDrawn() {}
    /// After the end-of-frame hooks, before the flush.
    virtual void EndFrame() {}
    /// A game object is about to be freed (drop anything keyed on it).
    virtual void ObjectFreed(GameObject& /*object*/) {}
};

class Engine {
public:
    /// Headless runs use this fixed real delta and never sleep.
    static constexpr float HEADLESS_DELTA = 1.0f / 60.0f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current; }
    /// The running engine; making objects without one is a programmer error.
    static Engine& Require() {
        assert(current && "no engine: make one before creating objects");
        return *current;
    }

    /// Runs one frame with `realDelta` seconds of real time (capped at 1/3 s).
    void Frame(float realDelta = HEADLESS_DELTA);
    /// Runs `count` headless frames.
    void RunFrames(int count);

    SceneManager& Scenes() { return scenes; }
    Invoker& Invocations() { return invoker; }
    RoutineScheduler& Routines() { return routines; }
    MainThreadQueue& MainThread() { return mainThread; }

    /// Which frames the render phase draws. By default every one (a window, tests
    /// that read pixels). Given `wanted`, only those for which it answers true when
    /// their render phase comes, and those asked for by DrawNextFrame: a headless run
    /// draws what someone looks at. Null draws every frame again.
    void DrawOnlyWhen(std::function<bool()> wanted);
    /// The next render phase draws, whatever DrawOnlyWhen was given.
    void DrawNextFrame() { drawRequested = true; }
    bool DrawsEveryFrame() const { return !drawWanted; }
    /// Frames whose render phase drew, since this engine was made.
    uint64_t DrawnFrames() const { return drawnFrames; }

    /// Not owned; systems must outlive the engine or be removed first.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    /// Every live component in creation order (internal iteration list).
    size_t ComponentCount() const;
    size_t ObjectCount() const { return objects.size(); }

    /// Which phase the frame is in (hooks may ask; tests check ordering).
    enum class Phase { IDLE, QUEUE, SCENE_SWAP, START, INPUT, PHYSICS, FRAME, DELAYED, LATE, RENDER, END_OF_FRAME, FLUSH };
    Phase CurrentPhase() const { return phase; }

    /// Frees everything marked for destruction now (between frames in tests).
    void Flush();

    /// Runs the creation hooks, then the enable hooks, of every component under
    /// `roots` that is active and has not had them (objects built with deferred hooks:
    /// instantiated templates and loaded scenes).
    void ActivateNew(const std::vector<GameObject*>& roots);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void RegisterObject(GameObject* object);
    void RegisterComponent(Component* component);
    /// Runs OnCreate when the component is on an active object and has not had it.
    void CreateIfActive(Component* component);
    /// Brings the component's enable state in line with its flags and its object's
    /// activity: OnEnable (and a place in the start queue) or OnDisable.
    void Sync(Component* component);
    /// Recomputes activity below `object` after SetActive or a re-parent; creation
    /// hooks of everything that became active run before any enable hook.
    void UpdateActivity(GameObject& object, bool parentActive);
    /// Puts a started, live component in the hook list (or takes it out) as its state says.
    void UpdateRunning(Component* component);
    void RunStartPhase();
    void RunFixedSteps();
    template <typename F> void ForEachStarted(uint8_t which, F&& hook);
    void FlushRound();

    SceneManager scenes;
    Invoker invoker;
    RoutineScheduler routines;
    MainThreadQueue mainThread;
    std::vector<EngineSystem*> systems;
    std::function<bool()> drawWanted;
    bool drawRequested = false;
    uint64_t drawnFrames = 0;

    std::vector<GameObject*> objects;     // every object, owned here
    std::vector<Component*> components;   // creation order; owned by their objects
    std::vector<Component*> startQueue;   // components waiting for their start phase
    // One list a frame hook: the started, live components whose class has that hook,
    // in registration order (most components of a match sit in pools or have no
    // per-frame work, and a walk over them all each phase was a tenth of a battle's
    // frame). A component taken out leaves a hole, closed at the flush, so positions
    // stay put while hooks run.
    struct Runner {
        uint64_t registration;
        Component* component;
    };
    struct RunList {
        std::vector<Runner> entries;
        size_t holes = 0;
        size_t cursor = 0; // the entry whose hook runs now
        bool iterating = false;
    };
    static constexpr int HOOK_KINDS = 4;
    std::array<RunList, HOOK_KINDS> runLists;
    /// Where the component's entry is or would go (by registration).
    static std::vector<Runner>::iterator Find(RunList& list, const Component* c);
    static void Enter(RunList& list, Component* c);
    static void Leave(RunList& list, const Component* c);
    uint64_t nextRegistration = 0;
    std::vector<Component*> startScratch;
    std::vector<GameObject*> freeObjects;      // flush scratch
    std::vector<Component*> freeComponents;    // flush scratch: destroyed alone
    // One per nesting depth; a deque, so growing it for a deeper change never moves
    // the lists that shallower calls are still walking.
    std::deque<std::vector<GameObject*>> activityScratch;
    size_t activityDepth = 0;
    bool flushNeeded = false;
    bool componentsDirty = false;
    Phase phase = Phase::IDLE;

    static inline Engine* current = nullptr;
};

} // namespace engine
