#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Skeleton.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {

/// Listeners that keep re-raising events (a key at 0 set again from its own event)
/// are cut off after this many rounds in one delivery; the rest waits for the next.
constexpr int MAX_DELIVERY_ROUNDS = 8;
/// Queue hand-overs in one track update (zero-length entries could chain forever).
constexpr int MAX_HANDOVERS = 256;

float CycleOf(float trackTime, float end) { return end > 0 ? std::floor(trackTime / end) : 0.0f; }

} // namespace

/// Most frames pass nothing: a skeleton walks between its keys. When this holds,
/// CollectEvents' full test would fail for every key and completion, and only the
/// mark would move.
inline bool AnimationState::PassesNothing(const TrackEntry& entry) {
    const float from = entry.eventMark, to = entry.trackTime, end = entry.animationEnd;
    return entry.aheadKnown && !entry.markInclusive && to >= from && to < entry.aheadAt &&
           entry.aheadLoop == entry.loop && entry.aheadEnd == end &&
           (!(entry.loop && end > 0) || entry.aheadInCycle || CycleOf(to, end) == entry.aheadCycle);
}

// TrackEntry ------------------------------------------------------------------------

void TrackEntry::SetTrackTime(float time) {
    trackTime = std::isfinite(time) ? std::max(0.0f, time) : 0.0f;
    eventMark = trackTime;
    markInclusive = true;
    attachmentsDirty = true;
}

float TrackEntry::AnimationTime() const {
    if (loop) return animationEnd > 0 ? std::fmod(trackTime, animationEnd) : 0.0f;
    return std::min(trackTime, animationEnd);
}

// AnimationState --------------------------------------------------------------------

AnimationState::AnimationState(Skeleton& skeleton) : skeleton(skeleton) {
    auto empty = std::make_shared<Animation>();
    empty->name = "<empty>";
    emptyAnimation = std::move(empty);
    // Entries made up front, with their room, so a skeleton's first moves in a busy
    // frame take nothing from the heap either.
    retired.reserve(RETIRED_ROOM);
    pending.reserve(EVENT_ROOM);
    delivering.reserve(EVENT_ROOM);
    spare.reserve(MAX_SPARE);
    for (size_t i = 0; i < PREPARED_ENTRIES; ++i) {
        auto entry = std::make_shared<TrackEntry>();
        entry->fromKeyedByThis.reserve(KEYED_ROOM);
        spare.push_back(std::move(entry));
    }
}

AnimationState::~AnimationState() = default;

std::shared_ptr<TrackEntry>* AnimationState::Track(int track) {
    if (track < 0 || track >= MAX_TRACKS) {
        Log::Warning("Animation track ", track, " is out of range (0..", MAX_TRACKS - 1, ") for ",
                     skeleton.Data().name);
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks.size()) tracks.resize(static_cast<size_t>(track) + 1);
    return &tracks[static_cast<size_t>(track)];
}

std::shared_ptr<const Animation> AnimationState::Lookup(std::string_view animation) const {
    auto found = skeleton.FindAnimationShared(animation);
    if (!found) Log::Warning("Animation not found: ", animation, " (in ", skeleton.Data().name, ")");
    return found;
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, std::shared_ptr<const Animation> animation, bool loop) {
    std::shared_ptr<TrackEntry> entry;
    if (!spare.empty()) {
        entry = std::move(spare.back());
        spare.pop_back();
    } else {
        entry = std::make_shared<TrackEntry>();
    }
    entry->animationEnd = animation->duration;
    entry->animation = std::move(animation);
    entry->trackIndex = track;
    entry->loop = loop;
    return entry;
}

void AnimationState::Retire(std::shared_ptr<TrackEntry> entry) {
    // Kept alive until the next Update, so pointers handed out this frame stay good.
    if (entry) retired.push_back(std::move(entry));
}

void AnimationState::RecycleRetired() {
    // By index: an entry's queued and outgoing entries join the list behind it.
    for (size_t i = 0; i < retired.size(); ++i) {
        std::shared_ptr<TrackEntry> entry = std::move(retired[i]);
        if (!entry || entry.use_count() != 1) continue;
        if (entry->next) retired.push_back(std::move(entry->next));
        if (entry->mixingFrom) retired.push_back(std::move(entry->mixingFrom));
        if (spare.size() >= MAX_SPARE) continue;
        std::vector<bool> keyed = std::move(entry->fromKeyedByThis);
        *entry = TrackEntry();
        keyed.clear();
        entry->fromKeyedByThis = std::move(keyed); // keeps its room
        spare.push_back(std::move(entry));
    }
    retired.clear();
}

void AnimationState::BeginMix(TrackEntry& to, std::shared_ptr<TrackEntry> from, float duration) {
    // One outgoing entry at a time: an older one is dropped.
    Retire(std::move(from->mixingFrom));
    from->fromKeyedByThis.clear();
    to.mixDuration = duration;
    to.mixTime = 0;
    const auto& fromTimelines = from->animation->timelines;
    // Room for any animation's timelines at once, so a reused entry never grows it.
    to.fromKeyedByThis.reserve(std::max<size_t>(fromTimelines.size(), KEYED_ROOM));
    to.fromKeyedByThis.assign(fromTimelines.size(), false);
    for (size_t i = 0; i < fromTimelines.size(); ++i)
        for (const auto& mine : to.animation->timelines)
            if (mine->kind == fromTimelines[i]->kind && mine->target == fromTimelines[i]->target) {
                to.fromKeyedByThis[i] = true;
                break;
            }
    to.mixingFrom = std::move(from);
}

void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt) {
    std::shared_ptr<TrackEntry>& slot = tracks[static_cast<size_t>(track)];
    std::shared_ptr<TrackEntry> old = std::move(slot);
    if (old) {
        Retire(std::move(old->next));
        if (old->empty && old->mixingFrom) {
            // The track was fading out: the new entry takes over that fade.
            const float mixTime = old->mixTime, mixDuration = old->mixDuration;
            BeginMix(*entry, std::move(old->mixingFrom), mixDuration);
            entry->mixTime = mixTime;
            Retire(std::move(old));
        } else if (interrupt && old->applied && !old->empty) {
            // Kept as the outgoing entry even with no mix, so a mix set on the new
            // entry before the next Update still crossfades.
            BeginMix(*entry, std::move(old), skeleton.Data().defaultMix);
        } else {
            Retire(std::move(old));
        }
    }
    slot = std::move(entry);
    ++trackChanges;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
    auto found = Lookup(animation);
    if (!found) return nullptr;
    return SetAnimation(track, std::move(found), loop);
}

TrackEntry* AnimationState::SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop) {
    if (!animation) {
        Log::Warning("SetAnimation without an animation (", skeleton.Data().name, ")");
        return nullptr;
    }
    if (!Track(track)) return nullptr;
    auto entry = NewEntry(track, std::move(animation), loop);
    TrackEntry* raw = entry.get();
    SetCurrent(track, std::move(entry), true);
    return raw;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view animation, bool loop, float delay) {
    auto found = Lookup(animation);
    if (!found) return nullptr;
    return AddAnimation(track, std::move(found), loop, delay);
}

TrackEntry* AnimationState::AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop, float delay) {
    if (!animation) {
        Log::Warning("AddAnimation without an animation (", skeleton.Data().name, ")");
        return nullptr;
    }
    std::shared_ptr<TrackEntry>* slot = Track(track);
    if (!slot) return nullptr;
    auto entry = NewEntry(track, std::move(animation), loop);
    entry->delay = std::isfinite(delay) ? delay : 0.0f;
    TrackEntry* raw = entry.get();
    if (!*slot) {
        SetCurrent(track, std::move(entry), false);
        return raw;
    }
    TrackEntry* last = slot->get();
    while (last->next) last = last->next.get();
    if (last == slot->get()) ComputeStart(*last, *entry);
    last->next = std::move(entry);
    return raw;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (!(mixDuration > 0)) {
        ClearTrack(track);
        return nullptr;
    }
    std::shared_ptr<TrackEntry>* slot = Track(track);
    if (!slot || !*slot) return nullptr;
    std::shared_ptr<TrackEntry>& current = *slot;
    Retire(std::move(current->next));
    if (current->empty) return current.get(); // already fading out
    auto entry = NewEntry(track, emptyAnimation, false);
    entry->empty = true;
    BeginMix(*entry, std::move(current), mixDuration);
    current = std::move(entry);
    ++trackChanges;
    return current.get();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return;
    std::shared_ptr<TrackEntry>& slot = tracks[static_cast<size_t>(track)];
    if (!slot) return;
    Retire(std::move(slot));
    ++trackChanges;
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::ComputeStart(const TrackEntry& previous, TrackEntry& queued) const {
    if (queued.delay > 0) {
        queued.startAt = queued.delay;
    } else {
        const float end = previous.animationEnd;
        // A loop ends at the end of the cycle it is in, a one-shot at its end.
        const float at = previous.loop && end > 0 ? (CycleOf(previous.trackTime, end) + 1) * end : end;
        queued.startAt = std::max(0.0f, at + queued.delay);
    }
    queued.startKnown = true;
}

void AnimationState::Update(float delta) {
    if (!(delta > 0)) delta = 0; // negative or NaN
    if (deliveryDepth == 0 && !retired.empty()) RecycleRetired();
    const float d = delta * timeScale;
    for (size_t i = 0; i < tracks.size(); ++i) UpdateTrack(i, d);
}

void AnimationState::UpdateTrack(size_t i, float d) {
    std::shared_ptr<TrackEntry>& slot = tracks[i];
    if (!slot) return;

    if (TrackEntry* current = slot.get(); current->mixingFrom) {
        TrackEntry& from = *current->mixingFrom;
        from.trackTime += d * from.timeScale;
        from.eventMark = from.trackTime; // a fading entry raises nothing
        current->mixTime += d;
        if (current->mixTime >= current->mixDuration) {
            Retire(std::move(current->mixingFrom));
            current->fromKeyedByThis.clear();
        }
    }

    float remaining = d;
    for (int handovers = 0;; ++handovers) {
        TrackEntry& entry = *slot;
        TrackEntry* next = entry.next.get(); // owned only once it takes over
        if (!next || handovers >= MAX_HANDOVERS) {
            entry.trackTime += remaining * entry.timeScale;
            break;
        }
        if (!next->startKnown) ComputeStart(entry, *next);
        const float rate = entry.timeScale;
        const bool due = entry.trackTime >= next->startAt ||
                         (rate > 0 && entry.trackTime + remaining * rate >= next->startAt);
        if (!due) {
            entry.trackTime += remaining * rate;
            break;
        }
        if (entry.trackTime < next->startAt) {
            remaining = std::max(0.0f, remaining - (next->startAt - entry.trackTime) / rate);
            entry.trackTime = next->startAt;
        }
        // The outgoing entry's last events and completion go out with the next apply.
        CollectEvents(slot);
        std::shared_ptr<TrackEntry> incoming = std::move(entry.next);
        std::shared_ptr<TrackEntry> outgoing = std::move(slot);
        slot = std::move(incoming);
        if (outgoing->empty && outgoing->mixingFrom) {
            const float mixTime = outgoing->mixTime, mixDuration = outgoing->mixDuration;
            BeginMix(*slot, std::move(outgoing->mixingFrom), mixDuration);
            slot->mixTime = mixTime;
            Retire(std::move(outgoing));
        } else if (skeleton.Data().defaultMix > 0 && outgoing->applied && !outgoing->empty) {
            BeginMix(*slot, std::move(outgoing), skeleton.Data().defaultMix);
        } else {
            Retire(std::move(outgoing));
        }
        if (slot->next) ComputeStart(*slot, *slot->next);
    }

    // A faded-out track is truly empty.
    if (slot->empty && !slot->mixingFrom && !slot->next) Retire(std::move(slot));
}

void AnimationState::Advance(float delta) {
    if (!(delta > 0)) delta = 0; // negative or NaN
    if (deliveryDepth == 0 && !retired.empty()) RecycleRetired();
    const float d = delta * timeScale;
    // The common frame: entries move on between their keys. A track whose collection
    // would queue nothing is settled as soon as it is updated (so what is queued keeps
    // the order of Update then CollectFrameEvents); the others are collected after.
    bool unsettled = false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* entry = tracks[i].get();
        if (!entry) continue;
        if (!entry->next && !entry->mixingFrom && !entry->empty) {
            entry->trackTime += d * entry->timeScale;
        } else {
            UpdateTrack(i, d);
            if (!(entry = tracks[i].get())) continue;
        }
        if (entry->empty) {
            entry->applied = true;
        } else if (PassesNothing(*entry)) {
            entry->eventMark = entry->trackTime;
            entry->applied = true;
        } else {
            unsettled = true;
        }
    }
    // A settled entry passes nothing again here: the pass only collects the rest.
    if (unsettled) CollectFrameEvents();
}

void AnimationState::ApplyEntry(TrackEntry& entry, float alpha, bool attachments) {
    const float time = entry.AnimationTime();
    const bool checkAttachments = attachments && alpha > 0;
    const float end = entry.animationEnd;
    // After a jump or a loop wrap every attachment key applies; otherwise only those
    // whose key in effect changed since the last apply.
    const bool allAttachments =
        entry.attachmentsDirty || (entry.loop && CycleOf(entry.trackTime, end) != CycleOf(entry.attachmentTime, end));
    const float lastTime = entry.loop && end > 0 ? std::fmod(entry.attachmentTime, end)
                                                 : std::min(entry.attachmentTime, end);
    for (const auto& timeline : entry.animation->timelines) {
        if (timeline->kind != Timeline::Kind::ATTACHMENT) {
            timeline->Apply(skeleton, time, alpha);
            continue;
        }
        if (!checkAttachments) continue;
        if (!allAttachments && timeline->KeyAt(time) == timeline->KeyAt(lastTime)) continue;
        timeline->Apply(skeleton, time, 1);
    }
    if (checkAttachments) {
        entry.attachmentsDirty = false;
        entry.attachmentTime = entry.trackTime;
    }
}

void AnimationState::ApplyMixingFrom(TrackEntry& to, float mix) {
    TrackEntry& from = *to.mixingFrom;
    const float time = from.AnimationTime();
    const auto& timelines = from.animation->timelines;
    for (size_t i = 0; i < timelines.size(); ++i) {
        const Timeline& timeline = *timelines[i];
        // The outgoing entry leaves the slots' attachments to the incoming one.
        if (timeline.kind == Timeline::Kind::ATTACHMENT) continue;
        const bool keyed = i < to.fromKeyedByThis.size() && to.fromKeyedByThis[i];
        timeline.Apply(skeleton, time, (keyed ? 1.0f : 1.0f - mix) * from.alpha);
    }
}

void AnimationState::ApplyPose() {
    skeleton.SetBonesToSetupPose();
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Nothing here calls out or changes the tracks: the slot stays put.
        const std::shared_ptr<TrackEntry>& entry = tracks[i];
        if (!entry) continue;
        float mix = 1;
        if (entry->mixingFrom && entry->mixDuration > 0) {
            mix = std::min(1.0f, entry->mixTime / entry->mixDuration);
            ApplyMixingFrom(*entry, mix);
        }
        if (!entry->empty) {
            ApplyEntry(*entry, mix * entry->alpha, true);
            CollectEvents(entry);
        }
        entry->applied = true;
    }
}

void AnimationState::CollectFrameEvents() {
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::shared_ptr<TrackEntry>& entry = tracks[i];
        if (!entry) continue;
        if (!entry->empty) {
            if (PassesNothing(*entry)) entry->eventMark = entry->trackTime;
            else CollectEvents(entry);
        }
        entry->applied = true;
    }
}

void AnimationState::ApplyPoseOnly() {
    skeleton.SetBonesToSetupPose();
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* entry = tracks[i].get();
        if (!entry) continue;
        float mix = 1;
        if (entry->mixingFrom && entry->mixDuration > 0) {
            mix = std::min(1.0f, entry->mixTime / entry->mixDuration);
            ApplyMixingFrom(*entry, mix);
        }
        if (!entry->empty) ApplyEntry(*entry, mix * entry->alpha, true);
    }
}

void AnimationState::Apply() {
    ApplyPose();
    skeleton.UpdateWorldTransform();
    DeliverEvents();
}

void AnimationState::CollectEvents(const std::shared_ptr<TrackEntry>& shared) {
    TrackEntry& entry = *shared;
    if (PassesNothing(entry)) {
        entry.eventMark = entry.trackTime;
        return;
    }
    const float from = entry.eventMark, to = entry.trackTime;
    const bool inclusive = entry.markInclusive;
    const float end = entry.animationEnd;
    const bool looping = entry.loop && end > 0;
    entry.aheadKnown = false;
    entry.eventMark = to;
    entry.markInclusive = false;
    if (entry.empty || to < from) return;
    // An entry held at time scale 0 raises nothing (its mark still moves on).
    if (entry.timeScale * timeScale == 0) return;

    auto passes = [&](float t, bool allowInclusive) {
        return (t > from || (allowInclusive && inclusive && t == from)) && t <= to;
    };
    // The first time after `to` that the next collection would test; infinity for none.
    float ahead = std::numeric_limits<float>::infinity();
    auto notice = [&](float t) {
        if (t > to && t < ahead) ahead = t;
    };
    const std::vector<EventKey>& keys = entry.animation->events;
    if (looping) {
        float first = CycleOf(from, end);
        const float last = CycleOf(to, end);
        if (last - first > MAX_CYCLES) first = last - MAX_CYCLES;
        for (float cycle = first; cycle <= last; ++cycle) {
            const float base = cycle * end;
            for (const EventKey& key : keys) {
                if (key.time > end) break;
                if (passes(base + key.time, true)) pending.push_back({shared, &key, key.time});
                if (cycle == last) notice(base + key.time);
            }
            if (passes(base + end, false)) pending.push_back({shared, nullptr, end});
            if (cycle == last) notice(base + end);
        }
        entry.aheadCycle = last;
        // Track times only grow from here until a full collection runs again, so when
        // the last one short of `ahead` is still in this cycle, every one is.
        entry.aheadInCycle = CycleOf(std::nextafter(ahead, -std::numeric_limits<float>::infinity()), end) == last;
    } else {
        entry.aheadInCycle = false;
        for (const EventKey& key : keys) {
            if (key.time > end) break;
            if (passes(key.time, true)) pending.push_back({shared, &key, key.time});
            notice(key.time);
        }
        if (passes(end, true)) pending.push_back({shared, nullptr, end});
        notice(end);
    }
    entry.aheadKnown = true;
    entry.aheadLoop = entry.loop;
    entry.aheadEnd = end;
    entry.aheadAt = ahead;
}

void AnimationState::DeliverPending() {
    // A listener's own apply queues its events; this outer delivery sends them.
    if (deliveryDepth > 0) return;
    ++deliveryDepth;
    for (int round = 0; round < MAX_DELIVERY_ROUNDS && !pending.empty(); ++round) {
        delivering.swap(pending);
        pending.clear();
        for (const Pending& item : delivering) {
            TrackEntry& entry = *item.entry;
            if (!item.key) {
                onComplete.Invoke(entry);
                continue;
            }
            const EventKey& key = *item.key;
            AnimationEvent event;
            const auto& definitions = skeleton.Data().events;
            if (key.event >= 0 && static_cast<size_t>(key.event) < definitions.size())
                event.name = definitions[static_cast<size_t>(key.event)].name;
            event.time = key.time;
            event.intValue = key.intValue;
            event.floatValue = key.floatValue;
            event.stringValue = key.stringValue;
            onEvent.Invoke(entry, event);
        }
        delivering.clear();
    }
    --deliveryDepth;
}

} // namespace engine
