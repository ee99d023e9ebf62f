#pragma once
// Routines: C++20 coroutines owned by a component, for sequences that span frames
// (scene loading, reward animations, web requests, timed steps).
//
//   engine::Routine Popup::Show() {
//       co_await engine::WaitRealSeconds{0.5};
//       co_await engine::WaitFor{load};
//       co_await FadeIn();             // a child routine, run to its end
//   }
//   component->StartRoutine(Show());
//
// A routine runs synchronously up to its first wait. Waits: the next frame, seconds
// of game time (never over at time scale 0), seconds of real time, the end of the
// frame (after drawing), a condition checked once a frame, an asynchronous
// operation, a child routine. Waits end in the frame's routine phase, after the
// delayed calls; end-of-frame waits in the end-of-frame phase. A routine ends when
// its host object is deactivated or destroyed (its frame is freed, locals' destructors
// run); one that stops itself finishes its current step first.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/AsyncOperation.h"
#include "engine/object/Handle.h"

namespace engine {

class Component;
class RoutineScheduler;

// The waits have constructors on purpose: GCC 12 destroys an aggregate temporary
// with a non-trivial member twice when it is the operand of co_await.
struct WaitNextFrame {};
struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitRealSeconds {
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitEndOfFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};
struct WaitFor {
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type;
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    enum class WaitKind { NONE, NEXT_FRAME, GAME_TIME, REAL_TIME, END_OF_FRAME, CONDITION, OPERATION, CHILD };

    struct promise_type {
        WaitKind wait = WaitKind::NONE;
        uint64_t frame = 0;       // NEXT_FRAME / END_OF_FRAME: not before this frame
        double deadline = 0;      // GAME_TIME / REAL_TIME
        std::function<bool()> condition;
        std::shared_ptr<AsyncOperation> operation;
        uint64_t child = 0;       // CHILD: the routine id waited for
        bool finished = false;

        Routine get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { finished = true; return {}; }
        void return_void() {}
        void unhandled_exception();

        /// Suspends unless the wait is already over (a finished operation or child).
        struct Awaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitNextFrame);
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(WaitRealSeconds w);
        Awaiter await_transform(WaitEndOfFrame);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitFor w);
        /// A child routine: runs at once to its first wait; the parent goes on when it ends.
        Awaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    /// Hands the coroutine over (to the scheduler).
    CoroutineHandle Release() {
        auto h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(CoroutineHandle h) : handle(h) {}
    CoroutineHandle handle;
};

/// Runs the routines of every component; the engine owns one.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Starts `routine` for `owner`, running it to its first wait; 0 when refused.
    uint64_t Start(Component& owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Component& owner);
    bool IsRunning(uint64_t id) const;
    size_t Count() const;

    /// The routine phase: resumes every routine whose wait is over.
    void RunDue();
    /// The end-of-frame phase: resumes routines waiting for the end of the frame.
    void RunEndOfFrame();
    /// Frees every routine (engine shutdown).
    void Clear();

    /// The id of the routine being resumed right now (0 outside routines).
    uint64_t CurrentId() const { return current; }
    /// The scheduler of the running engine.
    static RoutineScheduler* Active();

private:
    friend class Engine;
    friend struct Routine::promise_type;
    struct Entry {
        uint64_t id;
        uint64_t parent;     // the routine waiting for this one, 0 for none
        Handle<Component> owner;
        const Component* ownerKey; // identity for StopAll; never dereferenced
        Routine::CoroutineHandle handle; // null once freed
        bool running;        // inside resume(): freed after it suspends
        bool stopped;
    };
    uint64_t Launch(const Component& owner, Routine::CoroutineHandle handle, uint64_t parent);
    void RunPhase(bool endOfFrame);
    bool WaitOver(const Routine::promise_type& p, bool endOfFramePhase) const;
    bool OwnerAlive(const Entry& entry) const;
    void Resume(uint64_t id);
    void Free(Entry& entry);
    Entry* FindEntry(uint64_t id);
    void Compact();

    std::vector<Entry> entries;
    uint64_t nextId = 0;
    uint64_t current = 0;
    int depth = 0;
    static inline RoutineScheduler* active = nullptr;
};

} // namespace engine
