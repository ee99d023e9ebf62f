#pragma once
// The trigger pairs that touch, as a flat open-addressing set (linear probing, room
// doubled past half full, erase by shifting the run back so no tombstones pile up).
// Pairs meet and part every step in a crowded battle: a node-based set would take a
// heap node for each meeting, this one takes nothing once it has held its busiest
// moment's pairs. Nothing iterates it, so its slot order never shows in any result.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// A pair of colliders by identity (slot and generation), lower side first.
struct PairKey {
    uint32_t slotA = 0, genA = 0, slotB = 0, genB = 0;
    bool operator==(const PairKey&) const = default;
};

class PairSet {
public:
    /// Room for `pairs` touching pairs before the first growth.
    explicit PairSet(size_t pairs = INITIAL_PAIRS) { Rehash(RoomFor(pairs)); }

    size_t size() const { return count; }
    /// Slots held (twice the pairs at least); for tests.
    size_t Capacity() const { return slots.size(); }

    bool contains(const PairKey& key) const { return slots[Find(key)].used; }

    /// False when the pair was already in.
    bool insert(const PairKey& key) {
        size_t i = Find(key);
        if (slots[i].used) return false;
        if ((count + 1) * 2 > slots.size()) {
            Rehash(slots.size() * 2);
            i = Find(key);
        }
        slots[i] = {key, true};
        ++count;
        return true;
    }

    /// False when the pair was not in.
    bool erase(const PairKey& key) {
        size_t hole = Find(key);
        if (!slots[hole].used) return false;
        // Every later entry of the run that may sit in the hole moves back into it.
        const size_t mask = slots.size() - 1;
        for (size_t next = (hole + 1) & mask; slots[next].used; next = (next + 1) & mask) {
            const size_t home = Hash(slots[next].key) & mask;
            // The entry stays unless its home lies cyclically outside (hole, next].
            const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (stays) continue;
            slots[hole] = slots[next];
            hole = next;
        }
        slots[hole].used = false;
        --count;
        return true;
    }

    static size_t Hash(const PairKey& k) {
        uint64_t h = (uint64_t(k.slotA) << 32 | k.genA) * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t(k.slotB) << 32 | k.genB) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        // Linear probing reads the low bits: fold the well-mixed high ones down.
        return static_cast<size_t>(h ^ (h >> 29));
    }

private:
    static constexpr size_t INITIAL_PAIRS = 512;

    struct Slot {
        PairKey key;
        bool used = false;
    };

    static size_t RoomFor(size_t pairs) {
        size_t room = 16;
        while (room < pairs * 2) room *= 2;
        return room;
    }

    /// The key's slot, or the empty slot where it would go.
    size_t Find(const PairKey& key) const {
        const size_t mask = slots.size() - 1;
        size_t i = Hash(key) & mask;
        while (slots[i].used && !(slots[i].key == key)) i = (i + 1) & mask;
        return i;
    }

    void Rehash(size_t room) {
        std::vector<Slot> old(room);
        old.swap(slots);
        count = 0;
        for (const Slot& slot : old)
            if (slot.used) {
                slots[Find(slot.key)] = slot;
                ++count;
            }
    }

    std::vector<Slot> slots;
    size_t count = 0;
};

} // namespace engine
