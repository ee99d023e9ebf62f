/*
 * Runs coroutines in slices on the main thread. Each co_await passes through an await_transform,
 * which records in the promise what the routine waits for; RunPhase later asks WaitOver about that
 * record and calls Resume. Launch runs a new routine at once up to its first wait. Code inside a
 * routine may start or stop others, so entries are looked up by id after a resume, and Compact
 * erases nothing while depth shows that a routine is running.
 */
#include "engine/loop/Routine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {

// Routine ------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        // Exactly one Routine may own the coroutine frame; left set, both destructors would
        // destroy it.
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    // A routine never handed to a scheduler is dropped unrun.
    if (handle) handle.destroy();
}

// The exception is rethrown here only to learn its type. It ends in the log, so resume returns
// normally and the routine counts as finished; a parent waiting for it goes on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine failed: ", e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitNextFrame) {
    wait = WaitKind::NEXT_FRAME;
    // Awaited in frame 10, this stores 11, so no further pass in frame 10 can resume the routine.
    frame = Time::FrameCount() + 1;
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::GAME_TIME;
    deadline = Time::time() + w.seconds;
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::REAL_TIME;
    // Measured on the unscaled clock, unlike WaitSeconds, so a game at time scale 0 does not hold
    // it up.
    deadline = Time::UnscaledTime() + w.seconds;
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait = WaitKind::END_OF_FRAME;
    // Asked for during the end-of-frame phase itself: the end of the next frame.
    const Engine* engine = Engine::Current();
    const bool inEndPhase = engine && engine->CurrentPhase() == Engine::Phase::END_OF_FRAME;
    // Awaited during the frame phase of frame 10, it resumes at the end of frame 10; awaited in
    // that end phase, at the end of frame 11.
    frame = Time::FrameCount() + (inEndPhase ? 1 : 0);
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::CONDITION;
    condition = std::move(w.condition);
    // An awaiter of true lets the routine go on without suspending. WaitOver calls the condition
    // unchecked, so an empty one must not get past here.
    if (!condition) return {true};
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitFor w) {
    wait = WaitKind::OPERATION;
    operation = std::move(w.operation);
    if (!operation) {
        Log::Warning("A routine waited for no operation; it goes on at once");
        return {true};
    }
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
    RoutineScheduler* scheduler = RoutineScheduler::Active();
    if (!scheduler || !child.Valid()) return {true};
    // The routine awaiting the child is the one being resumed now, so the scheduler's current id
    // names the parent.
    const uint64_t parentId = scheduler->CurrentId();
    RoutineScheduler::Entry* parent = scheduler->FindEntry(parentId);
    if (!parent) return {true};
    const Component* owner = parent->owner.Get();
    if (!owner) return {true};
    // The child takes its parent's owner and runs to its first wait inside this call. The parent
    // pointer is not used afterwards, as the list may have grown.
    const uint64_t id = scheduler->Launch(*owner, child.Release(), parentId);
    // A child that finished without waiting leaves nothing to wait for.
    if (!scheduler->IsRunning(id)) return {true};
    wait = WaitKind::CHILD;
    this->child = id;
    return {false};
}

// RoutineScheduler ------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Active() { return active; }

uint64_t RoutineScheduler::Start(Component& owner, Routine routine) {
    // 0 stands for no routine: ids begin at 1, and FindEntry finds nothing for 0.
    if (!routine.Valid()) return 0;
    return Launch(owner, routine.Release(), 0);
}

uint64_t RoutineScheduler::Launch(const Component& owner, Routine::CoroutineHandle handle, uint64_t parent) {
    const uint64_t id = ++nextId;
    entries.push_back(Entry{id, parent, Handle<Component>(const_cast<Component*>(&owner)), &owner, handle, false, false});
    // The first slice runs before Start returns, so the id handed back may belong to a routine
    // that has already ended.
    Resume(id);
    return id;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
    if (id == 0) return nullptr;
    for (Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    for (const Entry& e : entries)
        if (e.id == id) return e.handle && !e.stopped;
    return false;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                             [](const Entry& e) { return e.handle && !e.stopped; }));
}

// A coroutine may not be destroyed while it executes. A running entry is therefore only marked,
// and Resume destroys it once control comes back; until then its code runs on to its next wait.
void RoutineScheduler::Free(Entry& entry) {
    if (entry.handle && !entry.running) {
        entry.handle.destroy();
        entry.handle = {};
    }
    entry.stopped = true;
}

void RoutineScheduler::Stop(uint64_t id) {
    Entry* entry = FindEntry(id);
    if (!entry || entry->stopped) return;
    Free(*entry);
    // Its children go with it.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].parent == id && !entries[i].stopped) Stop(entries[i].id);
    if (depth == 0) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (Entry& e : entries)
        if (e.ownerKey == &owner && !e.stopped) {
            Free(e);
            any = true;
        }
    if (any && depth == 0) Compact();
}

bool RoutineScheduler::OwnerAlive(const Entry& entry) const {
    const Component* owner = entry.owner.Get();
    // An inactive object ends its routines rather than pausing them: RunPhase frees the entry, and
    // activating the object again does not bring it back.
    return owner && !owner->IsDestroying() && owner->Owner().ActiveInHierarchy();
}

bool RoutineScheduler::WaitOver(const Routine::promise_type& p, bool endOfFramePhase) const {
    using K = Routine::WaitKind;
    switch (p.wait) {
    case K::NONE: return !endOfFramePhase;
    case K::NEXT_FRAME: return !endOfFramePhase && Time::FrameCount() >= p.frame;
    case K::GAME_TIME: return !endOfFramePhase && Time::time() >= p.deadline;
    case K::REAL_TIME: return !endOfFramePhase && Time::UnscaledTime() >= p.deadline;
    case K::END_OF_FRAME: return endOfFramePhase && Time::FrameCount() >= p.frame;
    case K::CONDITION: return !endOfFramePhase && p.condition();
    case K::OPERATION: return !endOfFramePhase && p.operation->IsDone();
    case K::CHILD: {
        for (const Entry& e : entries)
            if (e.id == p.child) return !endOfFramePhase && (!e.handle || e.stopped);
        // No entry left means the child ended and was compacted away.
        return !endOfFramePhase;
    }
    }
    return false;
}

void RoutineScheduler::Resume(uint64_t id) {
    Entry* entry = FindEntry(id);
    if (!entry || !entry->handle || entry->stopped) return;
    Routine::CoroutineHandle handle = entry->handle;
    entry->running = true;
    // Resumes nest when a routine starts another, so the outer id is put back afterwards; a later
    // child await of the outer routine needs it.
    const uint64_t previous = current;
    current = id;
    ++depth;
    // The old wait is over and must not be read again if the routine sets no new one.
    handle.promise().wait = Routine::WaitKind::NONE;
    handle.resume();
    --depth;
    current = previous;
    // The list may have grown while it ran: find the entry again.
    entry = FindEntry(id);
    // The entry must still exist: Compact did nothing while depth was above zero, and Clear leaves
    // running entries alone.
    assert(entry);
    entry->running = false;
    // Now suspended, the frame can be destroyed, whether it finished or was stopped during its own
    // run.
    if (handle.done() || entry->stopped) {
        handle.destroy();
        entry->handle = {};
        entry->stopped = true;
    }
}

void RoutineScheduler::RunDue() { RunPhase(false); }

void RoutineScheduler::RunEndOfFrame() { RunPhase(true); }

void RoutineScheduler::RunPhase(bool endOfFrame) {
    // Routines started while the phase runs wait for the next one.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (!e.handle || e.stopped || e.running) continue;
        // Other waits are left entirely to RunDue, including the check of their owner.
        if (endOfFrame && e.handle.promise().wait != Routine::WaitKind::END_OF_FRAME) continue;
        if (!OwnerAlive(e)) {
            Free(e);
            continue;
        }
        // The id is passed by value, because a growing list may invalidate e during the resume.
        if (WaitOver(e.handle.promise(), endOfFrame)) Resume(e.id);
    }
    Compact();
}

// Running routines keep their handle and entry, which the Resume further up the stack still needs.
void RoutineScheduler::Clear() {
    for (Entry& e : entries)
        if (e.handle && !e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(entries, [](const Entry& e) { return !e.handle; });
}

void RoutineScheduler::Compact() {
    if (depth > 0) return;
    std::erase_if(entries, [](const Entry& e) { return !e.handle; });
}

} // namespace engine
