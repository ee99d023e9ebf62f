#include "engine/loop/Engine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {

namespace {
// A long match makes and frees many small things of many sizes (texts, effects);
// glibc keeps the freed room resident unless asked, so now and then it gives back
// what it can: real seconds between two such calls.
constexpr double RETURN_FREED_MEMORY_EVERY = 60.0;
double realSinceMemoryReturned = 0.0;

void ReturnFreedMemoryNowAndThen(float realDelta) {
    realSinceMemoryReturned += realDelta;
    if (realSinceMemoryReturned < RETURN_FREED_MEMORY_EVERY) return;
    realSinceMemoryReturned = 0.0;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The accumulator counts in doubles; this absorbs the rounding of summed frame deltas
// so that six frames of 1/60 s give exactly five steps.
constexpr double FIXED_STEP = 0.02;
constexpr double STEP_EPSILON = 1e-9;
// A destroy hook may destroy more; more rounds than this means a cycle of re-creation.
constexpr int MAX_FLUSH_ROUNDS = 32;
} // namespace

EngineSystem::~EngineSystem() {
    if (Engine* engine = Engine::Current()) engine->RemoveSystem(this);
}

Engine::Engine() {
    assert(!current && "one engine at a time");
    current = this;
    Time::Reset();
    RoutineScheduler::active = &routines;
}

Engine::~Engine() {
    scenes.CloseAll();
    routines.Clear();
    invoker.CancelAll();
    if (RoutineScheduler::active == &routines) RoutineScheduler::active = nullptr;
    current = nullptr;
}

void Engine::AddSystem(EngineSystem* system) { systems.push_back(system); }

void Engine::DrawOnlyWhen(std::function<bool()> wanted) { drawWanted = std::move(wanted); }

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems, system); }

size_t Engine::ComponentCount() const {
    return components.size();
}

void Engine::RegisterObject(GameObject* object) { objects.push_back(object); }

void Engine::RegisterComponent(Component* component) {
    component->registration = nextRegistration++;
    components.push_back(component);
}

std::vector<Engine::Runner>::iterator Engine::Find(RunList& list, const Component* c) {
    return std::lower_bound(list.entries.begin(), list.entries.end(), c->registration,
                            [](const Runner& r, uint64_t key) { return r.registration < key; });
}

void Engine::Enter(RunList& list, Component* c) {
    auto at = Find(list, c);
    if (at != list.entries.end() && at->registration == c->registration) {
        if (!at->component) --list.holes; // its own hole
        at->component = c;
        return;
    }
    const size_t index = static_cast<size_t>(at - list.entries.begin());
    list.entries.insert(at, Runner{c->registration, c});
    // Entered before the one whose hook runs now: keep the walk on that one.
    if (list.iterating && index <= list.cursor) ++list.cursor;
}

void Engine::Leave(RunList& list, const Component* c) {
    auto at = Find(list, c);
    if (at != list.entries.end() && at->component == c) {
        at->component = nullptr;
        ++list.holes;
    }
}

void Engine::UpdateRunning(Component* c) {
    const bool should = c->started && c->live && !c->freeing;
    if (should == c->running) return;
    c->running = should;
    for (int i = 0; i < HOOK_KINDS; ++i) {
        if (!should) Leave(runLists[i], c);
        else if (!(c->noHooks & (1u << i))) Enter(runLists[i], c);
    }
}

void Engine::CreateIfActive(Component* c) {
    if (c->created || c->destroying || !c->gameObject->ActiveInHierarchy()) return;
    c->created = true;
    c->OnCreate();
}

void Engine::Sync(Component* c) {
    const bool shouldBeLive = c->created && c->IsActiveAndEnabled();
    if (shouldBeLive && !c->live) {
        c->live = true;
        if (!c->started && !c->startQueued) {
            c->startQueued = true;
            startQueue.push_back(c);
        }
        UpdateRunning(c);
        c->OnEnable();
    } else if (!shouldBeLive && c->live) {
        c->live = false;
        UpdateRunning(c);
        c->OnDisable();
    }
}

void Engine::UpdateActivity(GameObject& root, bool parentActive) {
    const bool nowActive = root.activeSelf && parentActive;
    if (nowActive == root.activeInHierarchy) return;

    if (activityScratch.size() <= activityDepth) activityScratch.emplace_back();
    std::vector<GameObject*>& changed = activityScratch[activityDepth++];
    changed.clear();
    // Everything below whose own flag allows it changes with the root.
    struct Walk {
        static void Collect(GameObject& o, std::vector<GameObject*>& out) {
            out.push_back(&o);
            for (GameObject* child : o.GetTransform().Children())
                if (child->activeSelf) Collect(*child, out);
        }
    };
    Walk::Collect(root, changed);
    for (GameObject* o : changed) o->activeInHierarchy = nowActive;

    // Hooks may change activity again; each call re-checks the live state, and the
    // list is held by pointer-stable objects (freed only at the flush).
    if (nowActive) {
        for (size_t i = 0; i < changed.size(); ++i)
            for (size_t k = 0; k < changed[i]->components.size(); ++k) CreateIfActive(changed[i]->components[k].get());
        for (size_t i = 0; i < changed.size(); ++i)
            for (size_t k = 0; k < changed[i]->components.size(); ++k) Sync(changed[i]->components[k].get());
    } else {
        for (size_t i = 0; i < changed.size(); ++i) {
            GameObject* o = changed[i];
            for (size_t k = 0; k < o->components.size(); ++k) {
                Component* c = o->components[k].get();
                Sync(c);
                if (!o->activeInHierarchy) routines.StopAll(*c);
            }
        }
    }
    --activityDepth;
}

void Engine::ActivateNew(const std::vector<GameObject*>& roots) {
    std::vector<Component*> all;
    for (GameObject* root : roots)
        root->VisitTree(false, [&](const GameObject& o) {
            for (auto& c : o.components) all.push_back(c.get());
            return true;
        });
    for (Component* c : all) CreateIfActive(c);
    for (Component* c : all) Sync(c);
}

void Engine::RunStartPhase() {
    if (startQueue.empty()) return;
    startScratch.clear();
    std::swap(startScratch, startQueue);
    // Only what was live when the phase began starts now; anything queued while it
    // runs waits for the next frame's phase.
    for (Component* c : startScratch) c->startQueued = false;
    for (size_t i = 0; i < startScratch.size(); ++i) {
        Component* c = startScratch[i];
        if (!c || c->started || !c->live || c->destroying) continue;
        c->started = true;
        UpdateRunning(c);
        c->Start();
    }
    startScratch.clear();
}

template <typename F> void Engine::ForEachStarted(uint8_t which, F&& hook) {
    static_assert(Component::HOOK_PHYSICS == 1 && Component::HOOK_FRAME == 2 && Component::HOOK_LATE == 4 &&
                  Component::HOOK_END == 8);
    RunList& list = runLists[static_cast<size_t>(std::countr_zero(which))];
    // Indexing, not iterators: hooks may enable components (inserted, with the cursor
    // kept on the current entry) or disable them (holes).
    list.iterating = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Component* c = list.entries[list.cursor].component;
        if (!c || !c->started || !c->live || c->destroying) continue;
        hook(*c);
        // The class has no such hook: it leaves this list for good.
        if ((c->noHooks & which) && list.entries[list.cursor].component == c) {
            list.entries[list.cursor].component = nullptr;
            ++list.holes;
        }
    }
    list.iterating = false;
}

void Engine::RunFixedSteps() {
    int steps = 0;
    while (Time::fixedAccumulator + STEP_EPSILON >= FIXED_STEP) {
        Time::fixedAccumulator -= FIXED_STEP;
        Time::fixedTime += FIXED_STEP;
        if (steps == Time::MAX_FIXED_STEPS) continue; // skipped: the simulation slows rather than spirals
        ++steps;
        Time::inFixedStep = true;
        ForEachStarted(Component::HOOK_PHYSICS, [](Component& c) { c.PhysicsStep(); });
        for (EngineSystem* s : systems) s->StepPhysics(Time::FIXED_DELTA);
        Time::inFixedStep = false;
    }
    if (Time::fixedAccumulator < 0) Time::fixedAccumulator = 0;
}

void Engine::Frame(float realDelta) {
    if (!(realDelta >= 0)) realDelta = 0; // NaN or negative
    realDelta = std::min(realDelta, Time::MAX_REAL_DELTA);
    ++Time::frameCount;
    Time::unscaledDelta = realDelta;
    Time::unscaledTime += realDelta;
    Time::deltaTime = realDelta * Time::timeScale;
    Time::gameTime += Time::deltaTime;
    Time::fixedAccumulator += Time::deltaTime;

    phase = Phase::QUEUE;
    mainThread.Drain();

    phase = Phase::SCENE_SWAP;
    scenes.Update();

    phase = Phase::START;
    RunStartPhase();

    phase = Phase::INPUT;
    for (EngineSystem* s : systems) s->SampleInput();

    phase = Phase::PHYSICS;
    RunFixedSteps();

    phase = Phase::FRAME;
    ForEachStarted(Component::HOOK_FRAME, [](Component& c) { c.FrameStep(); });
    for (EngineSystem* s : systems) s->AdvanceFrame(Time::deltaTime);

    phase = Phase::DELAYED;
    invoker.RunDue(Time::gameTime);
    routines.RunDue();

    phase = Phase::LATE;
    ForEachStarted(Component::HOOK_LATE, [](Component& c) { c.LateFrameStep(); });

    phase = Phase::RENDER;
    const bool draw = drawRequested || !drawWanted || drawWanted();
    drawRequested = false;
    if (draw) {
        ++drawnFrames;
        for (EngineSystem* s : systems) s->Render();
    } else {
        for (EngineSystem* s : systems) s->FrameNotDrawn();
    }

    phase = Phase::END_OF_FRAME;
    ForEachStarted(Component::HOOK_END, [](Component& c) { c.EndOfFrame(); });
    routines.RunEndOfFrame();
    for (EngineSystem* s : systems) s->EndFrame();

    phase = Phase::FLUSH;
    Flush();
    ReturnFreedMemoryNowAndThen(realDelta);
    phase = Phase::IDLE;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame(HEADLESS_DELTA);
}

void Engine::Flush() {
    for (int round = 0; flushNeeded && round < MAX_FLUSH_ROUNDS; ++round) {
        flushNeeded = false;
        FlushRound();
    }
    if (flushNeeded) Log::Error("Destroy hooks keep destroying objects; the rest waits for the next frame");
    for (RunList& list : runLists)
        if (!list.iterating && list.holes > 0 && list.holes * 4 >= list.entries.size()) {
            std::erase_if(list.entries, [](const Runner& r) { return r.component == nullptr; });
            list.holes = 0;
        }
}

namespace {
void CollectTree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (GameObject* child : o.GetTransform().Children()) CollectTree(*child, out);
}
} // namespace

void Engine::FlushRound() {
    // Choose what this round frees: whole trees under each marked object whose parent
    // is not marked, then components destroyed alone. Anything marked by the hooks
    // below waits for the next round.
    freeObjects.clear();
    freeComponents.clear();
    for (GameObject* o : objects)
        if (o->destroying && !o->freeing && !(o->Parent() && o->Parent()->destroying)) CollectTree(*o, freeObjects);
    for (GameObject* o : freeObjects) {
        o->freeing = true;
        o->destroying = true;
        for (auto& c : o->components) c->destroying = true;
    }
    for (Component* c : components)
        if (c->destroying && !c->gameObject->freeing) freeComponents.push_back(c);
    for (Component* c : freeComponents) c->freeing = true;
    if (freeObjects.empty() && freeComponents.empty()) return;

    // Disable hooks, then destroy hooks, in tree pre-order.
    auto disable = [this](Component* c) {
        if (c->live) {
            c->live = false;
            UpdateRunning(c);
            c->OnDisable();
        }
    };
    for (size_t i = 0; i < freeObjects.size(); ++i)
        for (size_t k = 0; k < freeObjects[i]->components.size(); ++k) disable(freeObjects[i]->components[k].get());
    for (Component* c : freeComponents) disable(c);
    for (size_t i = 0; i < freeObjects.size(); ++i)
        for (size_t k = 0; k < freeObjects[i]->components.size(); ++k) {
            Component* c = freeObjects[i]->components[k].get();
            if (c->created) c->OnDestroy();
        }
    for (Component* c : freeComponents)
        if (c->created) c->OnDestroy();

    // Hooks may have hung new children or components on a tree being freed: they go with it.
    std::vector<GameObject*> roots;
    for (GameObject* o : freeObjects)
        if (!(o->Parent() && o->Parent()->freeing)) roots.push_back(o);
    freeObjects.clear();
    for (GameObject* root : roots) CollectTree(*root, freeObjects);
    for (GameObject* o : freeObjects) {
        o->freeing = true;
        for (auto& c : o->components) c->freeing = true;
    }
    for (GameObject* o : freeObjects)
        for (auto& c : o->components) {
            routines.StopAll(*c);
            invoker.Cancel(*c);
        }
    for (Component* c : freeComponents) {
        routines.StopAll(*c);
        invoker.Cancel(*c);
    }

    for (Component* c : components)
        if (c->freeing) UpdateRunning(c);
    std::erase_if(components, [](Component* c) { return c->freeing; });
    std::erase_if(startQueue, [](Component* c) { return c->freeing; });
    std::erase_if(objects, [](GameObject* o) { return o->freeing; });

    for (GameObject* root : roots) {
        if (GameObject* parent = root->Parent()) std::erase(parent->transform.children, root);
        else if (root->scene) root->scene->RemoveRoot(root);
    }
    for (Component* c : freeComponents)
        std::erase_if(c->gameObject->components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    for (auto it = freeObjects.rbegin(); it != freeObjects.rend(); ++it) {
        for (EngineSystem* s : systems) s->ObjectFreed(**it);
        delete *it;
    }
    freeObjects.clear();
    freeComponents.clear();
}

} // namespace engine
