#pragma once
// Delayed calls of a component's method by name. The deadline is game time now plus
// the delay, so a call made at time scale 0 comes only when time runs again. Calls
// keep running while their component is disabled or its object inactive, and end
// when it is destroyed. Due calls run in deadline order (ties in the order made);
// a call made while calls run comes at the earliest in the next frame.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class Component;
struct MethodInfo;

class Invoker {
public:
    /// False (logged) when the component's type has no method of that name.
    bool Schedule(Component& target, std::string_view method, double delay);
    void Cancel(const Component& target);
    void Cancel(const Component& target, std::string_view method);
    void CancelAll();
    bool IsPending(const Component& target) const;
    bool IsPending(const Component& target, std::string_view method) const;
    size_t PendingCount() const { return calls.size(); }

    /// Runs every call due at `now` (the engine calls it once a frame).
    void RunDue(double now);

private:
    struct Call {
        Handle<Component> target;
        const MethodInfo* method;
        double deadline;
        uint64_t order;
        bool cancelled;
    };
    void Compact();
    std::vector<Call> calls;
    std::vector<size_t> due; // scratch, kept to avoid allocating per frame
    uint64_t nextOrder = 0;
    bool running = false;
};

} // namespace engine
