/*
 * Keeps a list of method calls with deadlines in game time and runs those that have come due.
 * Schedule turns the method name into a MethodInfo once, so RunDue only compares times and calls
 * through the stored pointer. Cancelling marks an entry instead of erasing it, because RunDue
 * holds positions into the list while it works. Compact closes the gaps as soon as no run is in
 * progress.
 */
#include "engine/loop/Invoker.h"

#include <algorithm>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

bool Invoker::Schedule(Component& target, std::string_view method, double delay) {
    const TypeInfo* type = target.Type();
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info) {
        Log::Error("Invoke: ", target.TypeName(), " has no method ", method, " callable by name");
        return false;
    }
    // Written as a negated test so that NaN is caught along with negative delays. A delay of -2 at
    // time 10 gives the deadline 10.
    if (!(delay >= 0)) delay = 0;
    calls.push_back(Call{Handle<Component>(&target), info, Time::time() + delay, nextOrder++, false});
    return true;
}

void Invoker::Cancel(const Component& target) {
    for (Call& call : calls)
        if (call.target.Get() == &target) call.cancelled = true;
    // During a run the mark is enough: erasing now would shift the entries that the positions in
    // due refer to.
    if (!running) Compact();
}

void Invoker::Cancel(const Component& target, std::string_view method) {
    for (Call& call : calls)
        if (call.target.Get() == &target && call.method->name == method) call.cancelled = true;
    if (!running) Compact();
}

void Invoker::CancelAll() {
    for (Call& call : calls) call.cancelled = true;
    if (!running) Compact();
}

bool Invoker::IsPending(const Component& target) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.target.Get() == &target; });
}

bool Invoker::IsPending(const Component& target, std::string_view method) const {
    return std::any_of(calls.begin(), calls.end(), [&](const Call& c) {
        return !c.cancelled && c.target.Get() == &target && c.method->name == method;
    });
}

void Invoker::RunDue(double now) {
    due.clear();
    for (size_t i = 0; i < calls.size(); ++i)
        if (!calls[i].cancelled && calls[i].deadline <= now) due.push_back(i);
    if (due.empty()) return;
    // Order numbers break ties, since std::sort keeps no order among equals. Deadline and order
    // pairs (2.0, 5), (1.5, 7), (2.0, 3) run as 7, 3, 5.
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        if (calls[a].deadline != calls[b].deadline) return calls[a].deadline < calls[b].deadline;
        return calls[a].order < calls[b].order;
    });
    running = true;
    for (size_t index : due) {
        // Index, not reference: a called method may schedule more and grow the list.
        if (calls[index].cancelled) continue;
        // Marked before the call, so the method sees itself as no longer pending and may schedule
        // itself again as a new entry.
        calls[index].cancelled = true; // done
        Component* target = calls[index].target.Get();
        const MethodInfo* method = calls[index].method;
        // Destroyed (or being destroyed): the call never runs.
        if (!target || target->IsDestroying()) continue;
        method->call(*target);
    }
    running = false;
    Compact();
}

void Invoker::Compact() {
    // Also drops calls whose component is gone, even when their deadline is still ahead.
    std::erase_if(calls, [](const Call& c) { return c.cancelled || !c.target; });
}

} // namespace engine
