#pragma once
// Plays animations on numbered tracks of one skeleton. Each track has a current
// entry and a queue behind it.
//
//   SetAnimation  replaces the track's entry at once and drops its queue (crossfading
//                 over the data's default mix when the old entry has been applied).
//   AddAnimation  queues an entry: it starts when the one before it ends (a one-shot
//                 at its end, a loop at the end of the cycle it is in) plus `delay`
//                 when delay <= 0, or `delay` seconds after the one before it started
//                 when delay > 0. The overshoot of the frame carries into the new
//                 entry. On an empty track it starts at once.
//   ClearTrack    empties the track at once; the skeleton keeps its pose until the
//                 next apply.
//   SetEmptyAnimation  fades the track's influence out over `mixDuration` s, then
//                 empties it (a placeholder entry is current meanwhile).
// A one-shot that reached its end stays current, holding its last pose.
//
// Update(delta) advances every track by delta × the state's time scale × the entry's
// (any delta >= 0, including 0). Apply() poses the skeleton: bones go back to the
// setup pose, then tracks apply in index order; a track replaces exactly the values
// its timelines key and leaves the rest to the tracks below; a fading entry blends.
// Slots are not reset, so attachments and colours that code set stay until a
// timeline changes them (an attachment key applies when the animation reaches it).
//
// Events: a key fires when its entry's animation time passes it (previous < t <= now,
// a key at 0 on the first apply, once per cycle of a loop, in time order), and a
// completion is noticed at the end of each loop cycle and at the end of a one-shot.
// Entries fading out or standing at time scale 0 raise none. They are delivered after
// the pose is applied and the world transforms computed; a listener may set, add or
// clear any track of any state, change time scales, apply again or destroy objects
// (the delivery works on a copy; nested applies queue their events for the outer one).
// Completions and events of an entry that hands over to a queued one in an Update are
// delivered by the next apply. Limits: at most MAX_CYCLES loop cycles per entry per
// apply raise events (a larger jump skips the rest); a crossfade interrupted by
// another set drops the older outgoing entry at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/TrackEntry.h"
#include "engine/object/Event.h"

namespace engine {

class Skeleton;

/// One event as listeners see it (the strings live as long as the animation).
struct AnimationEvent {
    std::string_view name;
    float time = 0; ///< in the animation
    int intValue = 0;
    float floatValue = 0;
    std::string_view stringValue;
};

class AnimationState {
public:
    static constexpr int MAX_CYCLES = 64;
    static constexpr int MAX_TRACKS = 16;

    explicit AnimationState(Skeleton& skeleton);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    Skeleton& GetSkeleton() const { return skeleton; }

    /// Multiplies every track's delta.
    float timeScale = 1;

    /// The new entry; null (logged, naming the animation and skeleton) when the name is
    /// unknown, and the track is left as it was.
    TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
    TrackEntry* SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop);
    TrackEntry* AddAnimation(int track, std::string_view animation, bool loop, float delay = 0);
    TrackEntry* AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop, float delay = 0);
    /// Fades the track out over `mixDuration` s (<= 0: clears it at once); the
    /// placeholder entry, or null for an empty track.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    void ClearTrack(int track);
    void ClearTracks();

    /// The track's current entry, or null when it is empty.
    TrackEntry* GetCurrent(int track) const {
        if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return nullptr;
        return tracks[static_cast<size_t>(track)].get();
    }
    int TrackCount() const { return static_cast<int>(tracks.size()); }
    /// Counts the changes of what tracks hold (set, cleared, fading out): an owner that
    /// poses lazily compares it to know a pose it already made is out of date.
    uint64_t TrackChanges() const { return trackChanges; }

    void Update(float delta);
    /// Update, then CollectFrameEvents, at the cost of one pass on a frame that raises
    /// nothing (an owner that poses lazily advances by this every frame).
    void Advance(float delta);
    /// ApplyPose, then the skeleton's world transforms, then DeliverEvents.
    void Apply();
    /// Poses the skeleton and collects the events, without delivering them.
    void ApplyPose();
    /// ApplyPose in two halves, for an owner that poses only when the pose is needed:
    /// the events (and the entries' applied marks) every update, the pose when asked.
    void CollectFrameEvents();
    void ApplyPoseOnly();
    /// Delivers the collected events and completions to the listeners.
    void DeliverEvents() {
        if (!pending.empty()) DeliverPending();
    }

    /// Listeners, called during DeliverEvents.
    Event<TrackEntry&, const AnimationEvent&> onEvent;
    Event<TrackEntry&> onComplete;

private:
    struct Pending {
        std::shared_ptr<TrackEntry> entry;
        const EventKey* key = nullptr; ///< null for a completion
        float time = 0;
    };

    std::shared_ptr<TrackEntry> NewEntry(int track, std::shared_ptr<const Animation> animation, bool loop);
    std::shared_ptr<TrackEntry>* Track(int track);
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt);
    void BeginMix(TrackEntry& to, std::shared_ptr<TrackEntry> from, float duration);
    void ComputeStart(const TrackEntry& previous, TrackEntry& queued) const;
    void UpdateTrack(size_t track, float delta);
    void DeliverPending();
    void Retire(std::shared_ptr<TrackEntry> entry);
    void ApplyEntry(TrackEntry& entry, float alpha, bool attachments);
    void ApplyMixingFrom(TrackEntry& to, float mix);
    /// Queues the events and completions of `entry` between its mark and its track time.
    void CollectEvents(const std::shared_ptr<TrackEntry>& entry);
    /// True when a collection now would raise nothing and only move the entry's mark.
    static bool PassesNothing(const TrackEntry& entry);
    std::shared_ptr<const Animation> Lookup(std::string_view animation) const;

    Skeleton& skeleton;
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    std::vector<Pending> pending;
    std::vector<Pending> delivering;
    std::vector<std::shared_ptr<TrackEntry>> retired;
    // Retired entries nobody else holds, reset for the next SetAnimation: a unit
    // changes animation many times a second and each entry would be an allocation.
    std::vector<std::shared_ptr<TrackEntry>> spare;
    static constexpr size_t KEYED_ROOM = 256;
    static constexpr size_t RETIRED_ROOM = 16;
    static constexpr size_t MAX_SPARE = 16;
    static constexpr size_t PREPARED_ENTRIES = 8;
    static constexpr size_t EVENT_ROOM = 16;
    void RecycleRetired();
    int deliveryDepth = 0;
    uint64_t trackChanges = 0;
    std::shared_ptr<const Animation> emptyAnimation;
};

} // namespace engine
