#include "engine/platform/DeferredCalls.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {
// Summed frame deltas drift by a few ulps; a call due "now" must not wait a frame.
constexpr double DUE_EPSILON = 1e-9;
} // namespace

struct DeferredCalls::Shared : std::enable_shared_from_this<Shared> {
    struct Call {
        double due;
        uint64_t order;
        std::function<void()> work;
    };

    std::vector<Call> calls;
    uint64_t nextOrder = 0;
    Engine* tickEngine = nullptr; // the engine whose queue holds our tick, if any
    bool cancelled = false;
    bool warnedNoEngine = false;

    void Schedule(double delay, std::function<void()> work) {
        Engine* engine = Engine::Current();
        if (!engine) {
            if (!warnedNoEngine) Log::Error("An outside-service answer needs a running engine; it is dropped");
            warnedNoEngine = true;
            return;
        }
        calls.push_back(Call{Time::UnscaledTime() + std::max(0.0, delay), nextOrder++, std::move(work)});
        PostTick(*engine);
    }

    void PostTick(Engine& engine) {
        if (tickEngine == &engine) return;
        tickEngine = &engine;
        std::weak_ptr<Shared> weak = weak_from_this();
        engine.MainThread().Post([weak] {
            if (std::shared_ptr<Shared> self = weak.lock()) self->Tick();
        });
    }

    void Tick() {
        tickEngine = nullptr;
        const double now = Time::UnscaledTime() + DUE_EPSILON;
        auto split = std::stable_partition(calls.begin(), calls.end(), [now](const Call& call) { return call.due > now; });
        // Local: a call may schedule more (they wait for a later tick) or cancel all.
        std::vector<Call> due(std::make_move_iterator(split), std::make_move_iterator(calls.end()));
        calls.erase(split, calls.end());
        std::stable_sort(due.begin(), due.end(),
                         [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        for (Call& call : due) {
            if (cancelled) break;
            call.work();
        }
        if (!cancelled && !calls.empty())
            if (Engine* engine = Engine::Current()) PostTick(*engine);
    }
};

DeferredCalls::DeferredCalls() : shared(std::make_shared<Shared>()) {}

DeferredCalls::~DeferredCalls() { CancelAll(); }

void DeferredCalls::NextFrame(std::function<void()> work) { shared->Schedule(0, std::move(work)); }

void DeferredCalls::After(double seconds, std::function<void()> work) { shared->Schedule(seconds, std::move(work)); }

void DeferredCalls::CancelAll() {
    shared->calls.clear();
    // A tick in progress holds its own reference; the flag stops it, and a fresh state
    // serves any call made from now on.
    shared->cancelled = true;
    shared = std::make_shared<Shared>();
}

size_t DeferredCalls::Pending() const { return shared->calls.size(); }

} // namespace engine
