#pragma once
// One animation played on a track of an AnimationState: the track's current entry
// or one queued after it. Entries are handed out as raw pointers that stay valid
// until the state's next Update after the entry left its track (replaced, cleared,
// or followed), so a caller may use one for the rest of a frame; never keep one
// across frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"

namespace engine {

class AnimationState;

class TrackEntry {
public:
    const Animation& GetAnimation() const { return *animation; }
    const std::string& AnimationName() const { return animation->name; }
    /// The same name resolved: compares by a pointer.
    const engine::AnimationName& AnimationId() const { return animation->Id(); }
    /// True for the placeholder that SetEmptyAnimation puts on a fading track.
    bool IsEmptyAnimation() const { return empty; }
    int TrackIndex() const { return trackIndex; }

    bool loop = false;
    /// Multiplies the state's delta for this entry (0 holds it; no events then).
    float timeScale = 1;
    /// Weight of this entry over the tracks below (1 replaces what it keys).
    float alpha = 1;
    /// Crossfade from the entry it replaced, seconds (set by the state from the data's
    /// default mix; may be changed before the next Update).
    float mixDuration = 0;

    /// Seconds this entry has played, scaled by its and the state's time scales.
    float TrackTime() const { return trackTime; }
    /// Jumps the entry to `time`; the events it skips are not raised (one exactly at
    /// `time` is), and the completions it skips are not noticed.
    void SetTrackTime(float time);
    /// Where in the animation it is: the track time wrapped by the animation end when
    /// looping, else clamped to it.
    float AnimationTime() const;
    /// The animation's duration unless changed.
    float animationEnd = 0;
    /// True once a one-shot reached its end (it stays current there until replaced).
    bool IsComplete() const { return !loop && trackTime >= animationEnd; }
    /// The entry queued after this one, or null.
    TrackEntry* Next() const { return next.get(); }
    /// Seconds of the mix done so far (0..mixDuration).
    float MixTime() const { return mixTime; }
    /// The entry this one is fading in over, or null.
    TrackEntry* MixingFrom() const { return mixingFrom.get(); }

private:
    friend class AnimationState;

    std::shared_ptr<const Animation> animation;
    int trackIndex = 0;
    bool empty = false;
    float trackTime = 0;
    float mixTime = 0;
    /// Events and completions were taken up to this track time (inclusive of keys
    /// exactly at it when `markInclusive`).
    float eventMark = 0;
    bool markInclusive = true;
    /// What the last full collection saw ahead of its mark: the first track time at
    /// which a key or the completion of the cycle it stood in could pass, for the same
    /// `loop` and `animationEnd`. A collection ending before it, in that cycle, passes
    /// nothing and only moves the mark.
    bool aheadKnown = false;
    bool aheadLoop = false;
    float aheadEnd = 0;
    float aheadCycle = 0;
    float aheadAt = 0;
    /// Every track time from the mark up to `aheadAt` lies in cycle `aheadCycle`.
    bool aheadInCycle = false;
    bool applied = false;
    /// Attachment keys apply when the key in effect changes (or after a jump), so
    /// attachments that code set stay until the animation reaches its next key.
    bool attachmentsDirty = true;
    float attachmentTime = 0;
    /// Queued entries: after `delay` > 0 s of the previous entry's time, else at its end plus `delay`.
    float delay = 0;
    /// The previous entry's track time at which this one starts; set once it is next in line.
    float startAt = 0;
    bool startKnown = false;
    std::shared_ptr<TrackEntry> next;
    std::shared_ptr<TrackEntry> mixingFrom;
    /// Per timeline of `mixingFrom`: whether this entry keys the same value (then the
    /// outgoing value is crossfaded, otherwise it fades back to what lies below).
    std::vector<bool> fromKeyedByThis;
};

} // namespace engine
