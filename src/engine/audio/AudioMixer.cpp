/*
 * Computes the gain of named volume groups that form a tree under Master. FromJson builds the tree
 * and its snapshots; TransitionTo and SetVolumeDb set the two dB ends each group fades between,
 * and UpdateDucking moves each ducked group's level between 0 and 1. Gain combines both on the way
 * up the tree. Fades are worked out from the unscaled clock whenever a level is read, while
 * ducking advances only when UpdateDucking is called.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {

// Ducking never takes a group louder, and a time of 0 means "at once".
constexpr float MAX_DUCK_DB = 0.0f;
constexpr float MIN_DUCK_SECONDS = 0.0f;

// Returns true only if `out` was written. A missing or unusable value leaves it alone, so callers
// pass a field that already holds its default.
bool ReadNumber(const Json& object, const char* key, float& out, std::string_view where, std::string_view group) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        Log::Warning(where, ": groups.", group, ".", key, " must be a number; it is ignored");
        return false;
    }
    out = it->get<float>();
    return true;
}

} // namespace

// Master must stay at index 0: FromJson uses 0 as the default parent and Gain falls back to it.
AudioMixer::AudioMixer() {
    Group master;
    master.name = std::string(MASTER);
    groups.push_back(std::move(master));
    byName.emplace(std::string(MASTER), 0);
}

float AudioMixer::DbToGain(float db) {
    // Written as a negated comparison so that NaN also counts as silent. Above the threshold, 0 dB
    // gives 1 and -20 dB gives 0.1.
    if (!(db > SILENT_DB)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

AudioMixer AudioMixer::FromJson(const Json& json, std::string_view where) {
    AudioMixer mixer;
    if (!json.is_object()) {
        Log::Warning(where, ": a mixer must be a JSON object; using a plain mixer");
        return mixer;
    }
    // Names first, so parents and ducking may name groups listed later.
    std::vector<std::pair<const Json*, int>> entries;
    if (auto list = json.find("groups"); list != json.end()) {
        if (!list->is_array()) {
            Log::Warning(where, ": groups must be a list; no groups are read");
        } else {
            for (const Json& entry : *list) {
                auto name = entry.is_object() ? entry.find("name") : entry.end();
                if (!entry.is_object() || name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
                    Log::Warning(where, ": every entry of groups needs a name; one is skipped");
                    continue;
                }
                const std::string text = name->get<std::string>();
                int index = mixer.FindGroup(text);
                // Master exists before the list is read, so an entry of that name finds index 0
                // and is let through to set its volume and ducking.
                if (index > 0 || (index == 0 && text != MASTER)) {
                    Log::Warning(where, ": groups.", text, " is listed twice; the first stays");
                    continue;
                }
                if (index < 0) {
                    index = static_cast<int>(mixer.groups.size());
                    Group added;
                    added.name = text;
                    mixer.groups.push_back(std::move(added));
                    mixer.byName.emplace(text, index);
                }
                entries.emplace_back(&entry, index);
            }
        }
    }
    for (auto& [entry, index] : entries) {
        Group& group = mixer.groups[static_cast<size_t>(index)];
        // Master stays the root; a "parent" given for it is ignored.
        if (index != 0) {
            group.parent = 0;
            if (auto parent = entry->find("parent"); parent != entry->end()) {
                const int found = parent->is_string() ? mixer.FindGroup(parent->get<std::string>()) : -1;
                if (found < 0 || found == index)
                    Log::Warning(where, ": groups.", group.name, ".parent names no other group; it hangs under Master");
                else
                    group.parent = found;
            }
        }
        float volume = 0;
        // With both ends equal the group rests at this level whatever the transition progress is.
        if (ReadNumber(*entry, "volume", volume, where, group.name)) group.fromDb = group.toDb = volume;
        if (auto by = entry->find("duckedBy"); by != entry->end()) {
            if (!by->is_array()) Log::Warning(where, ": groups.", group.name, ".duckedBy must be a list of group names");
            else
                for (const Json& other : *by) {
                    const int found = other.is_string() ? mixer.FindGroup(other.get<std::string>()) : -1;
                    if (found < 0) Log::Warning(where, ": groups.", group.name, ".duckedBy names an unknown group; skipped");
                    else group.duckedBy.push_back(found);
                }
        }
        ReadNumber(*entry, "duckVolume", group.duckDb, where, group.name);
        group.duckDb = std::min(group.duckDb, MAX_DUCK_DB);
        ReadNumber(*entry, "duckAttack", group.duckAttack, where, group.name);
        ReadNumber(*entry, "duckRelease", group.duckRelease, where, group.name);
        group.duckAttack = std::max(group.duckAttack, MIN_DUCK_SECONDS);
        group.duckRelease = std::max(group.duckRelease, MIN_DUCK_SECONDS);
    }
    // A parent loop would make gains recurse forever: cut it at Master.
    for (size_t i = 1; i < mixer.groups.size(); ++i) {
        // A chain without a loop has fewer steps than there are groups, so exceeding that number
        // proves a loop. With Master, A under B and B under A, the fourth step exceeds 3 and A
        // moves to Master; B under A is then valid. A group that merely leads into a loop is cut
        // too if it is checked before the loop is broken.
        size_t steps = 0;
        for (int at = mixer.groups[i].parent; at > 0; at = mixer.groups[static_cast<size_t>(at)].parent)
            if (++steps > mixer.groups.size()) {
                Log::Warning(where, ": groups.", mixer.groups[i].name, ".parent makes a loop; it hangs under Master");
                mixer.groups[i].parent = 0;
                break;
            }
    }

    if (auto list = json.find("snapshots"); list != json.end()) {
        if (!list->is_object()) Log::Warning(where, ": snapshots must be an object of named snapshots");
        else
            for (auto& [name, values] : list->items()) {
                // The entry is created before its values are checked, so a malformed snapshot
                // still exists, but empty: switching to it holds each group at its current level.
                auto& snapshot = mixer.snapshots[name];
                if (!values.is_object()) {
                    Log::Warning(where, ": snapshots.", name, " must be an object of group volumes");
                    continue;
                }
                for (auto& [group, value] : values.items()) {
                    if (!mixer.HasGroup(group)) Log::Warning(where, ": snapshots.", name, ".", group, " is not a group; skipped");
                    else if (!value.is_number() || !std::isfinite(value.get<double>()))
                        Log::Warning(where, ": snapshots.", name, ".", group, " must be a number (dB); skipped");
                    else snapshot[group] = value.get<float>();
                }
            }
    }
    if (auto start = json.find("snapshot"); start != json.end()) {
        // Applied last and with 0 seconds, so it takes effect at once over the listed volumes;
        // groups the snapshot leaves out keep theirs.
        if (start->is_string() && mixer.HasSnapshot(start->get<std::string>())) mixer.TransitionTo(start->get<std::string>(), 0);
        else Log::Warning(where, ": snapshot names no snapshot; the group volumes stay as listed");
    }
    return mixer;
}

AudioMixer AudioMixer::Load(ResourceIndex& index, std::string_view path) {
    const Json* json = index.LoadJson(path);
    if (!json) {
        Log::Warning("audio: there is no mixer \"", path, "\"; using a plain mixer");
        return AudioMixer();
    }
    return FromJson(*json, path);
}

std::vector<std::string> AudioMixer::GroupNames() const {
    std::vector<std::string> out;
    for (const Group& g : groups) out.push_back(g.name);
    return out;
}

int AudioMixer::FindGroup(std::string_view group) const {
    auto it = byName.find(group);
    return it == byName.end() ? -1 : it->second;
}

float AudioMixer::Progress() const {
    // Covers instant changes and the state before any transition, and keeps the division below
    // from dividing by zero.
    if (transitionSeconds <= 0) return 1.0f;
    const double t = (Time::UnscaledTime() - transitionStart) / transitionSeconds;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

bool AudioMixer::InTransition() const { return Progress() < 1.0f; }

// The fade is linear in decibels: halfway from 0 to -20 dB is -10 dB, a gain of about 0.32. At the
// end the target is returned exactly, without rounding.
float AudioMixer::CurrentDb(const Group& group) const {
    const float t = Progress();
    return t >= 1.0f ? group.toDb : group.fromDb + (group.toDb - group.fromDb) * t;
}

// The group's own level, without its parents or ducking. An unknown name gives 0 dB, which is
// unchanged volume and not silence.
float AudioMixer::VolumeDb(std::string_view group) const {
    const int index = FindGroup(group);
    return index < 0 ? 0.0f : CurrentDb(groups[static_cast<size_t>(index)]);
}

void AudioMixer::SetVolumeDb(std::string_view group, float db) {
    const int index = FindGroup(group);
    if (index < 0) {
        Log::Warning("audio: the mixer has no group \"", group, "\"");
        return;
    }
    // Setting both ends takes this group out of a running transition at once; the other groups go
    // on fading.
    groups[static_cast<size_t>(index)].fromDb = groups[static_cast<size_t>(index)].toDb = db;
}

float AudioMixer::Gain(std::string_view group) const {
    int index = FindGroup(group.empty() ? MASTER : group);
    if (index < 0) {
        // The set of names already warned about keeps a sound that asks for its gain repeatedly
        // from flooding the log.
        if (warnedGroups.emplace(group).second)
            Log::Warning("audio: the mixer has no group \"", group, "\"; it plays under Master");
        index = 0;
    }
    float gain = 1.0f;
    // Gains multiply from the group up to the root, whose negative parent ends the walk: -6 dB
    // under a Master at -6 dB gives about 0.25. The loop check in FromJson is what guarantees that
    // the walk ends.
    for (int at = index; at >= 0; at = groups[static_cast<size_t>(at)].parent) {
        const Group& g = groups[static_cast<size_t>(at)];
        const float db = CurrentDb(g);
        // One silent group on the path silences everything beneath it, whatever the levels above.
        if (!(db > SILENT_DB)) return 0.0f;
        // Ducking scales in decibels: a level of 0.5 with a duck volume of -12 lowers the group by
        // 6 dB.
        gain *= DbToGain(db + g.duck * g.duckDb);
    }
    return gain;
}

bool AudioMixer::TransitionTo(std::string_view snapshot, float seconds) {
    auto it = snapshots.find(snapshot);
    if (it == snapshots.end()) {
        Log::Warning("audio: the mixer has no snapshot \"", snapshot, "\"");
        return false;
    }
    for (Group& g : groups) {
        // CurrentDb still reads the old start time and duration, so these may change only after
        // the loop. A fade interrupted halfway then continues from the level it had reached,
        // without a jump.
        const float now = CurrentDb(g);
        auto value = it->second.find(g.name);
        g.fromDb = now;
        // A group the snapshot does not list stops where it is, even in the middle of an earlier
        // fade.
        g.toDb = value == it->second.end() ? now : value->second;
    }
    transitionStart = Time::UnscaledTime();
    transitionSeconds = std::max(seconds, 0.0f);
    currentSnapshot = it->first;
    return true;
}

// A group counts as below itself, so a sound playing directly in a trigger group sets off ducking
// just as one in a subgroup does.
bool AudioMixer::Below(int group, int ancestor) const {
    for (int at = group; at >= 0; at = groups[static_cast<size_t>(at)].parent)
        if (at == ancestor) return true;
    return false;
}

// `sounding` holds group indices. One sound in or below any trigger is enough to duck a group;
// several do not duck it further.
void AudioMixer::UpdateDucking(float realDelta, const std::vector<int>& sounding) {
    for (Group& g : groups) {
        if (g.duckedBy.empty()) continue;
        bool active = false;
        for (int trigger : g.duckedBy)
            for (int s : sounding)
                if (Below(s, trigger)) active = true;
        const float span = active ? g.duckAttack : g.duckRelease;
        // The level moves in equal steps: an attack of 0.5 s with a delta of 0.1 s adds 0.2 per
        // call and is complete after five. A time of 0 covers the whole range in one call.
        const float step = span > 0 ? realDelta / span : 1.0f;
        // The level moves on from its current value, so a trigger that stops during the attack
        // releases from the level reached, and the limits hold it within 0 to 1.
        g.duck = active ? std::min(1.0f, g.duck + step) : std::max(0.0f, g.duck - step);
    }
}

float AudioMixer::DuckLevel(std::string_view group) const {
    const int index = FindGroup(group);
    return index < 0 ? 0.0f : groups[static_cast<size_t>(index)].duck;
}

} // namespace engine
