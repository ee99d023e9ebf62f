/*
 * Steps an animator's layers through their states, turns the result into one pose and applies it
 * to the object tree. Advance drives this in a fixed order: StepLayer moves time, takes
 * transitions and queues method keys, SamplePose evaluates tracks into the pose buffer, WritePose
 * sets the properties, and DeliverEvents calls the methods last, when the new pose is in place.
 * The steps share the mutable run data, which EnsureLoaded rebuilds when the controller path
 * changes. WritePose and DeliverEvents may run outside code that replaces that data, so both hold
 * their own reference to the controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

using Controller = AnimatorController;
using Property = AnimatorController::Property;

/// Transitions one layer may take in one step (a loop of instant transitions ends here).
constexpr int MAX_CHAINED_TRANSITIONS = 8;
/// Cycles of a looping state whose method keys one step delivers.
constexpr double MAX_EVENT_CYCLES = 64;
/// Seconds of one step at most (keeps state times far from where doubles lose whole seconds).
constexpr double MAX_STEP = 1e6;

const std::string EMPTY_NAME;

const char* ParameterTypeName(Controller::ParameterType type) {
    switch (type) {
    case Controller::ParameterType::TRIGGER: return "trigger";
    case Controller::ParameterType::BOOL: return "bool";
    case Controller::ParameterType::INT: return "int";
    case Controller::ParameterType::FLOAT: return "float";
    }
    return "?";
}

int ComponentCount(Property p) {
    switch (p) {
    case Property::POSITION:
    case Property::SCALE: return 3;
    case Property::COLOUR: return 4;
    default: return 1;
    }
}

/// The y of a cubic bezier from (0, 0) to (1, 1) at the point whose x is `x`.
float Bezier(const float b[4], float x) {
    // One coordinate of the curve: the end points 0 and 1 are built in, so the first term vanishes
    // and the last is plain t cubed. The handles lie in b as x1, y1, x2, y2, hence indices 0 and 2
    // for x and 1 and 3 for y.
    auto coordinate = [](float p1, float p2, float t) {
        const float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // Bisection: x(t) rises monotonically because both handles' x lie in 0..1.
    float lo = 0, hi = 1, t = x;
    for (int i = 0; i < 24; ++i) {
        const float cx = coordinate(b[0], b[2], t);
        if (std::fabs(cx - x) < 1e-5f) break;
        if (cx < x) lo = t;
        else hi = t;
        t = (lo + hi) / 2;
    }
    return coordinate(b[1], b[3], t);
}

// Maps the growing state time to a time among the keys. With length 2, a time of 5 gives 1 when
// looping and 2 when not; a looping state at exactly 2 is back at 0. The length check keeps a zero
// divisor away from fmod.
double PoseTime(const Controller::State& state, double time) {
    if (state.length <= 0) return 0;
    if (state.loop) return std::fmod(time, static_cast<double>(state.length));
    return std::min(time, static_cast<double>(state.length));
}

} // namespace

// Controller ---------------------------------------------------------------------------

void Animator::SetController(std::string_view resourcePath) {
    controller.path = std::string(resourcePath);
    // Only marks the data stale: the old controller stays in run.data until EnsureLoaded next runs
    // and resets everything. Clearing tried forces a reload even when the path is the same as
    // before.
    run.built = false;
    run.tried = false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> built) {
    controller.path.clear();
    run.built = true;
    run.tried = true;
    run.loadedPath.clear();
    Reset(built);
}

const AnimatorController* Animator::Controller() const { return EnsureLoaded() ? run.data.get() : nullptr; }

bool Animator::EnsureLoaded() const {
    if (run.built) return run.data != nullptr;
    // The path is a public field, so it is compared at each use instead of relying on
    // SetController. A failed load is remembered through tried and loadedPath and is not repeated
    // until the path changes or SetController is called.
    if (!run.tried || run.loadedPath != controller.path) {
        run.tried = true;
        run.loadedPath = controller.path;
        std::shared_ptr<const AnimatorController> data;
        if (controller.path.empty()) LogOnce("has no controller");
        else if (!(data = AnimatorController::Load(controller.path)))
            LogOnce("controller \"" + controller.path + "\" was not found or is not valid JSON");
        Reset(data);
    }
    return run.data != nullptr;
}

void Animator::Reset(const std::shared_ptr<const AnimatorController>& data) const {
    run.data = data;
    run.events.clear();
    const size_t bindings = data ? data->Bindings().size() : 0;
    run.resolved.assign(bindings, Resolved{});
    run.pose.assign(bindings * 4, 0);
    run.written.assign(bindings, 0);
    run.poseZ.assign(bindings, 0);
    size_t tracks = 0;
    if (data)
        for (const auto& layer : data->Layers())
            for (const auto& state : layer.states) tracks = std::max(tracks, state.tracks.size());
    run.segments.assign(tracks, Segment{});
    ResetPlay();
}

// Gives one value per parameter and one LayerRun per layer, matched by index with the controller's
// lists. A layer without states keeps state -1, which stepping, sampling and the queries test for.
// Resolved targets and queued events are left alone.
void Animator::ResetPlay() const {
    run.values.clear();
    run.layers.clear();
    if (!run.data) return;
    for (const auto& p : run.data->Parameters()) run.values.push_back(p.defaultValue);
    for (const auto& layer : run.data->Layers()) {
        LayerRun lr;
        if (!layer.states.empty()) lr.current.state = layer.defaultState;
        run.layers.push_back(lr);
    }
}

void Animator::ResetState() { ResetPlay(); }

void Animator::LogOnce(const std::string& message) const {
    if (run.logged.insert(message).second) Log::Warning("Animator ", Owner().Path(), ": ", message);
}

const Animator::LayerRun* Animator::LayerAt(int layer) const {
    if (!EnsureLoaded()) return nullptr;
    if (layer < 0 || layer >= static_cast<int>(run.layers.size())) {
        LogOnce("has no layer " + std::to_string(layer));
        return nullptr;
    }
    return &run.layers[layer];
}

// Playing ----------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalisedTime, int layer) {
    if (!LayerAt(layer)) return;
    const int index = run.data->FindState(layer, state);
    if (index < 0) {
        LogOnce("has no state \"" + std::string(state) + "\" on layer " + std::to_string(layer));
        return;
    }
    const auto& s = run.data->Layers()[layer].states[index];
    // Non-finite and negative starts count as 0. With length 2, 0.5 starts at 1 second; 2.5 starts
    // a looping state at 5 seconds, in its third cycle, but a one-shot one at its end, 2 seconds.
    double n = std::isfinite(normalisedTime) && normalisedTime > 0 ? normalisedTime : 0;
    if (!s.loop) n = std::min(n, 1.0);
    LayerRun& lr = run.layers[layer];
    // A new LayerRun drops a running blend and has current.fresh set, which makes the next step
    // deliver the keys at the start time itself.
    lr = LayerRun{};
    lr.current.state = index;
    lr.current.time = n * s.length;
}

// Parameters -------------------------------------------------------------------------

int Animator::ParameterOf(std::string_view name, AnimatorController::ParameterType type) const {
    // The setters and getters go through here for an index into run.values; on -1 a setter does
    // nothing and a getter answers false or 0. The type must match exactly: reading a float
    // through GetInteger is refused, not converted.
    if (!EnsureLoaded()) return -1;
    const int index = run.data->FindParameter(name);
    if (index < 0) {
        LogOnce("has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const auto actual = run.data->Parameters()[index].type;
    if (actual != type) {
        LogOnce("parameter \"" + std::string(name) + "\" is a " + ParameterTypeName(actual) + ", not a " + ParameterTypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterOf(name, AnimatorController::ParameterType::TRIGGER); i >= 0) Value(i) = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterOf(name, AnimatorController::ParameterType::TRIGGER); i >= 0) Value(i) = 0;
}

bool Animator::GetTrigger(std::string_view name) const {
    const int i = ParameterOf(name, AnimatorController::ParameterType::TRIGGER);
    return i >= 0 && Value(i) != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterOf(name, AnimatorController::ParameterType::BOOL); i >= 0) Value(i) = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterOf(name, AnimatorController::ParameterType::BOOL);
    return i >= 0 && Value(i) != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParameterOf(name, AnimatorController::ParameterType::INT); i >= 0) Value(i) = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterOf(name, AnimatorController::ParameterType::INT);
    return i >= 0 ? static_cast<int>(Value(i)) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        LogOnce("parameter \"" + std::string(name) + "\" was given a non-finite value; ignored");
        return;
    }
    if (int i = ParameterOf(name, AnimatorController::ParameterType::FLOAT); i >= 0) Value(i) = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterOf(name, AnimatorController::ParameterType::FLOAT);
    return i >= 0 ? static_cast<float>(Value(i)) : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return EnsureLoaded() && run.data->FindParameter(name) >= 0;
}

// Queries ----------------------------------------------------------------------------

int Animator::LayerCount() const { return EnsureLoaded() ? static_cast<int>(run.layers.size()) : 0; }

const std::string& Animator::CurrentStateName(int layer) const {
    const LayerRun* lr = LayerAt(layer);
    if (!lr || lr->current.state < 0) return EMPTY_NAME;
    return run.data->Layers()[layer].states[lr->current.state].name;
}

bool Animator::IsInState(std::string_view state, int layer) const {
    const LayerRun* lr = LayerAt(layer);
    return lr && lr->current.state >= 0 && run.data->Layers()[layer].states[lr->current.state].name == state;
}

float Animator::NormalisedTime(int layer) const {
    const LayerRun* lr = LayerAt(layer);
    if (!lr || lr->current.state < 0) return 0;
    const auto& s = run.data->Layers()[layer].states[lr->current.state];
    if (s.length <= 0) return 1;
    const double n = lr->current.time / s.length;
    return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

float Animator::CurrentStateLength(int layer) const {
    const LayerRun* lr = LayerAt(layer);
    if (!lr || lr->current.state < 0) return 0;
    return run.data->Layers()[layer].states[lr->current.state].length;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* lr = LayerAt(layer);
    return lr && lr->transition >= 0;
}

const std::string& Animator::NextStateName(int layer) const {
    const LayerRun* lr = LayerAt(layer);
    if (!lr || lr->transition < 0) return EMPTY_NAME;
    return run.data->Layers()[layer].states[lr->next.state].name;
}

// Stepping ---------------------------------------------------------------------------

void Animator::LateFrameStep() {
    if (inPlayback) return;
    Advance(updateMode == UpdateMode::UNSCALED ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) ResetState();
}

void Animator::Advance(float seconds) {
    if (!EnsureLoaded()) return;
    float rate = speed;
    // Written as a negated test so that NaN is caught along with negatives. An infinite speed
    // passes and is cut to MAX_STEP below.
    if (!(rate >= 0)) {
        LogOnce("speed is negative or not a number; 0 is used");
        rate = 0;
    }
    // A step of 0 still runs everything below: entry keys and transitions that are due now fire,
    // and the pose is written.
    const double step = std::isfinite(seconds) && seconds > 0 ? std::min(static_cast<double>(seconds) * rate, MAX_STEP) : 0;
    // Listeners below may replace the controller; this one stays alive until we return.
    const auto data = run.data;
    for (int layer = 0; layer < static_cast<int>(run.layers.size()); ++layer) StepLayer(layer, step);
    SamplePose();
    WritePose();
    DeliverEvents();
}

// Spends the step's seconds in pieces: up to the exit point of a due transition, through its
// blend, then on into the next state. For example, 0.5 seconds at state speed 2 with the exit
// point 0.6 ahead uses 0.3, fires the transition and leaves 0.2 for what follows.
void Animator::StepLayer(int layer, double seconds) {
    const auto& l = run.data->Layers()[layer];
    LayerRun& lr = run.layers[layer];
    if (lr.current.state < 0) return;
    double remaining = seconds;
    // Moves both states by the same step seconds, each scaled by its own speed. Returns true once
    // the blend is finished, when the incoming state becomes current and keeps the time it has
    // already played.
    auto blend = [&] {
        const double use = std::min(remaining, lr.duration - lr.elapsed);
        AdvancePlay(layer, lr.current, use);
        AdvancePlay(layer, lr.next, use);
        lr.elapsed += use;
        remaining -= use;
        if (lr.elapsed < lr.duration) return false;
        lr.current = lr.next;
        lr.next = StatePlay{};
        lr.transition = -1;
        return true;
    };
    // A timed transition takes two rounds, one to fire and one to finish its blend; an instant one
    // takes one. The limit ends a ring of instant transitions that would otherwise use up no time
    // and never finish.
    for (int chained = 0; chained < MAX_CHAINED_TRANSITIONS; ++chained) {
        if (lr.transition >= 0) {
            if (!blend()) return;
            continue;
        }
        double stateAdvance = 0;
        const int t = ChooseTransition(layer, lr.current, remaining, stateAdvance);
        if (t < 0) break;
        const float stateSpeed = l.states[lr.current.state].speed;
        const double use = stateSpeed > 0 ? std::min(remaining, stateAdvance / stateSpeed) : 0;
        // Straight to the exit point, so rounding never leaves the state short of it.
        AdvancePlayTo(layer, lr.current, lr.current.time + stateAdvance);
        remaining = std::max(0.0, remaining - use);
        Fire(layer, t);
    }
    // When the rounds run out, the last one may have just started a blend, so what is left of the
    // step goes there.
    if (lr.transition >= 0) blend();
    else AdvancePlay(layer, lr.current, remaining);
}

void Animator::AdvancePlay(int layer, StatePlay& play, double seconds) {
    const float stateSpeed = run.data->Layers()[layer].states[play.state].speed;
    AdvancePlayTo(layer, play, play.time + seconds * stateSpeed);
}

// Moves a state to the time `to` and queues the method keys passed on the way. The range excludes
// `from` and includes `to`, so a key on the border of two steps fires once; a fresh state includes
// `from` as well, as no earlier step has covered it.
void Animator::AdvancePlayTo(int layer, StatePlay& play, double to) {
    const auto& state = run.data->Layers()[layer].states[play.state];
    const double from = play.time;
    const bool inclusive = play.fresh;
    play.time = to;
    play.fresh = false;
    const double length = state.length;
    auto passed = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
    run.layerEvents.clear();
    for (const auto& track : state.tracks) {
        if (run.data->Bindings()[track.binding].property != Property::METHOD) continue;
        for (const auto& key : track.keys) {
            // In a looping state such a key would otherwise land in the following cycle: with
            // length 2, a key at 2.5 would fire half a second into the second one.
            if (key.time > length) continue;
            if (!state.loop || length <= 0) {
                if (passed(key.time)) run.layerEvents.push_back({key.time, &key, track.binding});
                continue;
            }
            // With length 2, a key at 0.5 and a move from 1.8 to 4.6, cycles 0 to 2 are tried,
            // giving times 0.5, 2.5 and 4.5, of which the last two are passed. On a very long step
            // only the last 64 cycles count: one ending in cycle 100 starts at 37.
            const double last = std::floor(to / length);
            const double first = std::max(std::floor(from / length), last - (MAX_EVENT_CYCLES - 1));
            // Counted in integers: at huge times first + 1 == first in doubles.
            const int cycles = static_cast<int>(last - first);
            for (int i = 0; i <= cycles; ++i) {
                const double t = (first + i) * length + key.time;
                if (passed(t)) run.layerEvents.push_back({t, &key, track.binding});
            }
        }
    }
    // Tracks were walked one after another, so their events need merging by time; the stable sort
    // keeps track order for equal times. It covers this one move only, because the times of
    // different states have no common origin.
    std::stable_sort(run.layerEvents.begin(), run.layerEvents.end(),
                     [](const PendingEvent& a, const PendingEvent& b) { return a.time < b.time; });
    run.events.insert(run.events.end(), run.layerEvents.begin(), run.layerEvents.end());
}

// Returns the index of the transition due soonest, or -1, and through stateAdvance how much state
// time must pass first, 0 meaning right away. On a tie the earlier one in the layer's list wins,
// since a later one must be strictly sooner.
int Animator::ChooseTransition(int layer, const StatePlay& play, double seconds, double& stateAdvance) const {
    const auto& l = run.data->Layers()[layer];
    const auto& state = l.states[play.state];
    const double length = state.length;
    const double available = seconds * state.speed;
    int best = -1;
    double bestAdvance = 0;
    for (size_t i = 0; i < l.transitions.size(); ++i) {
        const auto& t = l.transitions[i];
        if (t.from != AnimatorController::ANY_STATE && t.from != play.state) continue;
        if (t.from == AnimatorController::ANY_STATE && t.to == play.state && !t.toSelf) continue;
        if (!ConditionsHold(t)) continue;
        double advance = 0;
        if (t.hasExitTime && length > 0) {
            if (!state.loop) {
                const double target = std::min(t.exitTime, 1.0f) * length;
                advance = std::max(0.0, target - play.time);
            } else {
                // The first of exitTime, exitTime + 1, ... still ahead (or at the entry point).
                const double e = t.exitTime * length;
                // With length 2 and exit time 0.75, e is 1.5; from 4.0 the next exit point is 1.5
                // + 2 * 2 = 5.5, an advance of 1.5.
                double target = e + std::max(0.0, std::ceil((play.time - e) / length)) * length;
                // An exit point where the state already stands counts as used unless the state has
                // just been entered, so it waits a full cycle: from 5.5 the target becomes 7.5.
                if (!play.fresh && target <= play.time) target += length;
                advance = target - play.time;
            }
            if (advance > available) continue;
        }
        if (best < 0 || advance < bestAdvance) {
            best = static_cast<int>(i);
            bestAdvance = advance;
        }
    }
    stateAdvance = bestAdvance;
    return best;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const double v = run.values[c.parameter];
        bool holds = false;
        switch (c.op) {
        case AnimatorController::Op::SET: holds = v != 0; break;
        case AnimatorController::Op::EQUALS: holds = v == c.value; break;
        case AnimatorController::Op::NOT_EQUALS: holds = v != c.value; break;
        case AnimatorController::Op::GREATER: holds = v > c.value; break;
        case AnimatorController::Op::LESS: holds = v < c.value; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Consumes the triggers this transition tests and enters the target state. Values are shared by
// all layers, which step in order, so a trigger used on layer 0 is already clear when layer 1
// chooses in the same step. Triggers this transition does not test stay set.
void Animator::Fire(int layer, int transition) {
    const auto& l = run.data->Layers()[layer];
    const auto& t = l.transitions[transition];
    for (const auto& c : t.conditions)
        if (run.data->Parameters()[c.parameter].type == AnimatorController::ParameterType::TRIGGER)
            run.values[c.parameter] = 0;
    const auto& to = l.states[t.to];
    StatePlay entry;
    entry.state = t.to;
    entry.time = (to.loop ? t.offset : std::min(t.offset, 1.0f)) * static_cast<double>(to.length);
    LayerRun& lr = run.layers[layer];
    // The outgoing state stays current during a blend. Only a positive duration gets here, which
    // SamplePose relies on when it divides by it.
    if (t.duration > 0) {
        lr.next = entry;
        lr.transition = transition;
        lr.elapsed = 0;
        lr.duration = t.duration;
    } else {
        lr.current = entry;
    }
}

// Pose -------------------------------------------------------------------------------

void Animator::SamplePose() {
    // Cleared at each step, so WritePose touches only bindings keyed by a state playing now.
    // run.pose is left as it was, because its values are read only where written is set.
    std::fill(run.written.begin(), run.written.end(), 0);
    std::fill(run.poseZ.begin(), run.poseZ.end(), 0);
    for (int layer = 0; layer < static_cast<int>(run.layers.size()); ++layer) {
        const LayerRun& lr = run.layers[layer];
        if (lr.current.state < 0) continue;
        const auto& states = run.data->Layers()[layer].states;
        SampleState(states[lr.current.state], lr.current, 1);
        if (lr.transition >= 0)
            SampleState(states[lr.next.state], lr.next, static_cast<float>(lr.elapsed / lr.duration));
    }
}

// Finds the last key at or before the time by binary search, so the keys must be sorted and not
// empty. With keys at 0, 1 and 3, time 1.5 gives the key at 1 and f = (1.5 - 1) / (3 - 1) = 0.25.
// Before the first key, and from the last one on, the nearest key's value holds.
Animator::Segment Animator::Locate(const AnimatorController::Track& track, float time) {
    const auto& keys = track.keys;
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimatorController::Key& k) { return t < k.time; });
    Segment at;
    at.key = after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
    const AnimatorController::Key& a = keys[at.key];
    at.hold = after == keys.begin() || after == keys.end() || a.curve == AnimatorController::Curve::STEPPED;
    if (at.hold) return at;
    const AnimatorController::Key& b = *after;
    at.f = (time - a.time) / (b.time - a.time);
    if (a.curve == AnimatorController::Curve::BEZIER) at.f = Bezier(a.bezier, at.f);
    return at;
}

void Animator::Evaluate(const AnimatorController::Track& track, const Segment& at, int count, float out[4]) {
    const AnimatorController::Key& a = track.keys[at.key];
    if (at.hold) {
        std::copy(a.value, a.value + count, out);
        return;
    }
    const AnimatorController::Key& b = track.keys[at.key + 1];
    for (int i = 0; i < count; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * at.f;
}

void Animator::SampleState(const AnimatorController::State& state, const StatePlay& play, float weight) {
    // Tracks keyed in step share one search and one easing; a constant track needs neither.
    bool timed = false;
    float time = 0;
    for (size_t t = 0; t < state.tracks.size(); ++t) {
        const auto& track = state.tracks[t];
        const Property property = run.data->Bindings()[track.binding].property;
        if (property == Property::METHOD) continue;
        const int count = ComponentCount(property);
        float value[4];
        if (track.constant) {
            std::copy(track.keys.front().value, track.keys.front().value + count, value);
        } else {
            Segment& at = run.segments[t];
            // sameTiming has to name an earlier track of this state whose segment was filled in
            // this same call; an entry not yet refreshed could still belong to another state.
            if (track.sameTiming >= 0) {
                at = run.segments[static_cast<size_t>(track.sameTiming)];
            } else {
                if (!timed) time = static_cast<float>(PoseTime(state, play.time));
                timed = true;
                at = Locate(track, time);
            }
            Evaluate(track, at, count, value);
        }
        float* pose = &run.pose[track.binding * 4];
        // Mixing needs a value to start from: a binding that nothing has written yet in this step
        // takes the new value in full, whatever the weight. Otherwise 10 mixed with 20 at weight
        // 0.25 gives 12.5.
        const bool blend = run.written[track.binding] && weight < 1;
        for (int i = 0; i < count; ++i) {
            // A z that only one side gives is taken as it is.
            const bool zOnlyHere = i == 2 && count == 3 && !run.poseZ[track.binding];
            pose[i] = blend && !zOnlyHere ? pose[i] + (value[i] - pose[i]) * weight : value[i];
        }
        run.written[track.binding] = 1;
        if (track.hasZ) run.poseZ[track.binding] = 1;
    }
}

GameObject* Animator::FindTarget(const std::string& path) const {
    if (path.empty()) return &Owner();
    return Owner().FindChild(path);
}

// Returns the cached object while it lives and looks it up by path only when it is gone, so a
// replacement at the same path is picked up. After a failure nothing is cached, and the next step
// that writes this binding looks again.
GameObject* Animator::Target(int binding) {
    Resolved& r = run.resolved[binding];
    if (GameObject* object = r.object.Get(); object && !object->IsDestroying()) return object;
    const std::string& path = run.data->Bindings()[binding].target;
    GameObject* object = FindTarget(path);
    if (!object) {
        LogOnce("has no object \"" + path + "\" below it to animate");
        return nullptr;
    }
    r.object = object;
    r.component.Reset();
    r.color.reset();
    r.fill.reset();
    return object;
}

void Animator::WritePose() {
    const auto data = run.data;
    const auto& bindings = data->Bindings();
    for (size_t b = 0; b < bindings.size(); ++b) {
        // Hooks run by SetActive below may have replaced the controller.
        if (run.data != data) return;
        if (!run.written[b]) continue;
        GameObject* object = Target(static_cast<int>(b));
        if (!object) continue;
        const float* v = &run.pose[b * 4];
        const bool hasZ = run.poseZ[b];
        Resolved& r = run.resolved[b];
        switch (bindings[b].property) {
        case Property::ACTIVE: {
            // A blend between on and off switches half-way. Comparing first avoids a SetActive
            // call, and the hooks it may run, when nothing changes.
            const bool active = v[0] >= 0.5f;
            if (object->ActiveSelf() != active) object->SetActive(active);
            break;
        }
        case Property::POSITION:
        case Property::SCALE: {
            Transform& t = object->GetTransform();
            const bool position = bindings[b].property == Property::POSITION;
            const Vec3 old = position ? t.LocalPosition() : t.LocalScale();
            // Without a keyed z the object keeps its own, so tracks of x and y alone leave it as
            // other code set it.
            const Vec3 now{v[0], v[1], hasZ ? v[2] : old.z};
            if (now == old) break;
            if (position) t.SetLocalPosition(now);
            else t.SetLocalScale(now);
            break;
        }
        case Property::COLOUR:
        case Property::ALPHA: {
            Component* c = r.component.Get();
            // Component and accessor are found together and reused until the component goes away.
            // When none is found, the break leaves only the switch, and the remaining bindings are
            // still written.
            if (!c || !r.color || c->IsDestroying()) {
                auto found = AnimatorTargets::FindColor(*object);
                if (!found.component) {
                    LogOnce("\"" + bindings[b].target + "\" has no component with a colour to animate");
                    break;
                }
                r.component = found.component;
                r.color = found.access;
                c = found.component;
            }
            Color colour = r.color->get(*c);
            // Alpha keys change only a in the colour just read, so they combine with a colour set
            // by other code or by an earlier binding.
            if (bindings[b].property == Property::ALPHA) colour.a = v[0];
            else colour = Color{v[0], v[1], v[2], v[3]};
            r.color->set(*c, colour);
            break;
        }
        case Property::FILL: {
            Component* c = r.component.Get();
            if (!c || !r.fill || c->IsDestroying()) {
                auto found = AnimatorTargets::FindFill(*object);
                if (!found.component) {
                    LogOnce("\"" + bindings[b].target + "\" has no component with a fill to animate");
                    break;
                }
                r.component = found.component;
                r.fill = found.access;
                c = found.component;
            }
            r.fill->set(*c, v[0]);
            break;
        }
        case Property::METHOD: break;
        }
    }
}

void Animator::DeliverEvents() {
    if (run.events.empty()) return;
    const auto data = run.data;
    std::vector<PendingEvent> events;
    // Taken out of run first: a method may call Advance, which queues and delivers events of its
    // own, or SetController, which clears the queue, without disturbing this loop. The remaining
    // events are still delivered then, their keys kept alive by data.
    events.swap(run.events);
    std::vector<Handle<Component>> receivers;
    for (const PendingEvent& event : events) {
        if (IsDestroying()) return;
        const std::string& path = data->Bindings()[event.binding].target;
        GameObject* object = FindTarget(path);
        if (!object) {
            LogOnce("has no object \"" + path + "\" below it to call");
            continue;
        }
        // Handles: a method may add, remove or destroy components.
        receivers.clear();
        for (const auto& c : object->Components()) receivers.emplace_back(c.get());
        const auto& key = *event.key;
        bool called = false;
        for (const auto& handle : receivers) {
            Component* c = handle.Get();
            if (!c || c->IsDestroying()) continue;
            // A key with text prefers a method that takes it and falls back to a plain one of the
            // same name. Each component with a match is called, not just the first.
            if (key.hasText) {
                if (const auto* method = AnimatorTargets::FindTextMethod(*c, key.method)) {
                    method->call(*c, key.text);
                    called = true;
                    continue;
                }
            }
            if (const TypeInfo* type = c->Type())
                if (const MethodInfo* method = type->FindMethod(key.method)) {
                    method->call(*c);
                    called = true;
                }
        }
        if (!called) LogOnce("no component of \"" + object->Name() + "\" has a method \"" + key.method + "\"");
    }
}

// Registration -------------------------------------------------------------------------

void Animator::Register(TypeRegistry& registry) {
    // Only the settings are registered; the contents of run are worked out again from the
    // controller, and playback mode is left out too.
    registry.Add<Animator>("Animator")
        .Field("controller", &Animator::controller, "resource path of the controller JSON")
        .Field("updateMode", &Animator::updateMode, "SCALED (game time) or UNSCALED (real time: plays while paused)")
        .Field("speed", &Animator::speed, "multiplies every state's speed; 0 holds the pose")
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable,
               "keep the states and parameters when disabled instead of starting over");
}

} // namespace engine
