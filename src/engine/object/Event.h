#pragma once
// A list of listeners called in the order they were added. A listener may belong to
// an object: once that object is destroyed its listener never runs again. Listeners
// may add or remove listeners (of this event too) while it is being raised; one
// added during a raise is first called by the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener) { return Add(Handle<Object>(), false, std::move(listener)); }
    /// The listener ends with `owner`.
    ListenerId AddListener(Object* owner, Listener listener) { return Add(Handle<Object>(owner), owner != nullptr, std::move(listener)); }
    void RemoveListener(ListenerId id) {
        for (auto& entry : entries)
            if (entry.id == id) entry.removed = true;
        if (raising == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : entries) entry.removed = true;
        if (raising == 0) Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& entry : entries)
            if (!entry.removed && (!entry.owned || entry.owner)) ++n;
        return n;
    }

    void Invoke(Args... args) {
        ++raising;
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries[i].removed) continue;
            if (entries[i].owned && !entries[i].owner) {
                entries[i].removed = true;
                continue;
            }
            // Copy: the listener may add listeners and so move the vector.
            Listener call = entries[i].listener;
            call(args...);
        }
        if (--raising == 0) Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Handle<Object> owner;
        bool owned;
        bool removed;
        Listener listener;
    };
    ListenerId Add(Handle<Object> owner, bool owned, Listener listener) {
        ListenerId id = ++nextId;
        entries.push_back(Entry{id, owner, owned, false, std::move(listener)});
        return id;
    }
    void Compact() {
        std::erase_if(entries, [](const Entry& e) { return e.removed || (e.owned && !e.owner); });
    }
    std::vector<Entry> entries;
    ListenerId nextId = 0;
    int raising = 0;
};

} // namespace engine
