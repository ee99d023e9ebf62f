#pragma once
// Named mixer groups in a tree under "Master", each with a volume in decibels, and
// snapshots: named sets of group volumes the mixer moves to over a time. A source's
// loudness is its own volume times its group's gain, and a group's gain is the
// product of its own and its parents' (10^(dB/20); SILENT_DB or less is silence).
// Transitions run on real (unscaled) time, so a paused game still fades, and are
// evaluated when read: a value read mid-transition is linear in dB between where
// each group stood when TransitionTo was called and the snapshot's value.
//
// A group may be ducked: while a source of one of its `duckedBy` groups (or of their
// subgroups) plays, the group drops by `duckVolume` dB, easing in over `duckAttack`
// and out over `duckRelease` seconds of real time (the audio system drives this).
//
// Written as JSON (a resource, e.g. "Audio/Mixer"):
//   {"groups": [{"name": "Music"}, {"name": "Effects"},
//               {"name": "UI", "parent": "Effects"},
//               {"name": "DUCK1", "parent": "Effects", "volume": -3,
//                "duckedBy": ["UI"], "duckVolume": -10, "duckAttack": 0.05, "duckRelease": 0.4}],
//    "snapshots": {"MusicWithEffects": {"Music": 0, "Effects": 0},
//                  "NoMusicNoEffects": {"Music": -80, "Effects": -80}},
//    "snapshot": "MusicWithEffects"}
// A group without "parent" hangs under Master; "Master" itself may be listed to set
// its volume. A snapshot sets only the groups it names; the others keep theirs.
// Bad entries are logged (naming the resource and key) and skipped.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace engine {

class ResourceIndex;

class AudioMixer {
public:
    static constexpr std::string_view MASTER = "Master";
    /// At or below this a group is silent.
    static constexpr float SILENT_DB = -80.0f;

    /// A mixer with only the Master group, at 0 dB.
    AudioMixer();

    /// Builds a mixer from its JSON; `where` names it in log lines.
    static AudioMixer FromJson(const Json& json, std::string_view where);
    /// The mixer resource at `path`; the plain mixer (logged) when it is missing or malformed.
    static AudioMixer Load(ResourceIndex& index, std::string_view path);

    static float DbToGain(float db);

    bool HasGroup(std::string_view group) const { return FindGroup(group) >= 0; }
    std::vector<std::string> GroupNames() const;
    /// A group's own volume now, in dB (without parents and ducking); 0 for an unknown group.
    float VolumeDb(std::string_view group) const;
    /// Sets a group's volume at once, ending any transition of that group.
    void SetVolumeDb(std::string_view group, float db);
    /// The linear gain a source of `group` gets: own, parents' and ducking, 0 … (above 1
    /// when volumes are positive). An unknown group (logged once per name) gets Master's.
    float Gain(std::string_view group) const;

    bool HasSnapshot(std::string_view snapshot) const { return snapshots.find(snapshot) != snapshots.end(); }
    /// Moves to the snapshot over `seconds` of real time (at once for 0 or less).
    /// False (logged) for an unknown snapshot, which changes nothing.
    bool TransitionTo(std::string_view snapshot, float seconds);
    /// The snapshot last moved to; "" before any.
    const std::string& CurrentSnapshot() const { return currentSnapshot; }
    bool InTransition() const;

    /// The index of a group, -1 when there is none (for the audio system).
    int FindGroup(std::string_view group) const;
    /// Advances ducking by `realDelta` seconds; `sounding` lists the groups (indices)
    /// that have a playing source. Called once a frame by the audio system.
    void UpdateDucking(float realDelta, const std::vector<int>& sounding);
    /// The current ducking of a group, 0 (none) … 1 (fully ducked).
    float DuckLevel(std::string_view group) const;

private:
    struct Group {
        std::string name;
        int parent = -1; ///< -1 only for Master
        float fromDb = 0;
        float toDb = 0;
        std::vector<int> duckedBy;
        float duckDb = -10.0f;
        float duckAttack = 0.05f;
        float duckRelease = 0.3f;
        float duck = 0; ///< 0 … 1
    };
    float CurrentDb(const Group& group) const;
    /// 0 … 1 along the running transition (1 when none runs).
    float Progress() const;
    bool Below(int group, int ancestor) const;

    std::vector<Group> groups;
    std::map<std::string, int, std::less<>> byName;
    std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> snapshots;
    std::string currentSnapshot;
    double transitionStart = 0;
    float transitionSeconds = 0;
    mutable std::set<std::string, std::less<>> warnedGroups;
};

} // namespace engine
