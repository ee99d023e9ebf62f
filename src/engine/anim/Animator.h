#pragma once
// Plays an AnimatorController (AnimatorController.h describes its JSON) on the
// object it sits on: per layer, one current state whose keyframed tracks set
// properties of the object and of named objects below it, moved between states
// by transitions on parameters or on state end. Drives interface animations and
// small effects.
//
// It advances in its late-frame hook (after the frame hooks, delayed calls and
// routines of the frame, so a trigger set anywhere in a frame is seen in that
// frame) by the game-time delta (SCALED) or by the real delta (UNSCALED: it keeps
// playing while the game is paused at time scale 0), times `speed`. A disabled
// animator, or one on an inactive object, does not advance; the first pose comes
// with its first late-frame step (call Advance(0) to pose at once). Disabling it
// returns every layer to its default state and every parameter to its default,
// unless `keepStateOnDisable`, so a pooled or re-shown object plays from the start.
//
// Each step: every layer advances (a long step may run through several exit-time
// transitions, the time left over carrying into the next state), then the layers'
// poses are written in layer order (a higher layer replaces what it keys; a
// transition blends the two states over its duration; what no state keys is left
// as it was), then the method keys passed are called, in time order, each exactly
// once per pass (every cycle of a looping state, also across a long step, at most
// 64 cycles in one step). A key at the point where a state is entered fires; keys after
// a state's length never do. Listeners may call anything on this animator,
// including Play and SetController; changes take effect at the next step.
//
// Recorded playback: while StartPlayback's mode lasts the animator shows a recorded
// pose and its states do not advance; StopPlayback returns it to live play where it
// stood. The component stays enabled either way.
//
// Normalised time: the state's time over its length. It grows past 1 for a
// looping state (2.5 = half-way through the third cycle) and stops at 1 for a
// one-shot one, which holds its last pose until a transition or Play moves on.
// A state of length 0 reads 1.
//
// Names that match nothing (states, parameters, layers, a parameter of another
// type, a missing controller or target object) are logged once per animator and
// ignored: queries answer "", false or 0. Limits: a transition is not interrupted
// by another one; layers have no weights or masks.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorTargets.h"
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine {

class GameObject;
class TypeRegistry;

class Animator : public Component {
public:
    enum class UpdateMode {
        SCALED,   ///< game time: stops while the game is paused
        UNSCALED, ///< real time: plays on through a pause (popups, menus)
    };

    /// Resource path of the controller JSON ("Interface/GoldCounter").
    ResourceRef controller;
    UpdateMode updateMode = UpdateMode::SCALED;
    /// Multiplies every state's speed; 0 holds the pose (a negative speed counts as 0).
    float speed = 1;
    bool keepStateOnDisable = false;

    /// Switches to the controller at a resource path (loaded at the next use).
    void SetController(std::string_view resourcePath);
    /// Plays a controller built in code; `controller`'s path is cleared.
    void SetController(std::shared_ptr<const AnimatorController> built);
    /// The controller being played (loaded now if needed); null when there is none.
    const AnimatorController* Controller() const;

    /// Jumps to `state` of `layer` at `normalisedTime` (a one-shot state clamps it to
    /// 0..1), cancelling any transition. Its keys at that time fire at the next step.
    void Play(std::string_view state, float normalisedTime = 0, int layer = 0);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Asks without logging.
    bool HasParameter(std::string_view name) const;

    int LayerCount() const;
    /// The current state of a layer (the one being left while in a transition); "" when none.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const;
    /// See the class comment; 0 when there is no state.
    float NormalisedTime(int layer = 0) const;
    /// Seconds; 0 when there is no state.
    float CurrentStateLength(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    /// The state a transition is going to; "" when not in one.
    const std::string& NextStateName(int layer = 0) const;

    /// Steps by `seconds` (times `speed`), writes the pose and calls the method keys
    /// passed. The late-frame hook calls it with the frame's delta; callers may too
    /// (Advance(0) poses at once). Negative or non-finite steps count as 0.
    void Advance(float seconds);
    /// Every layer to its default state at time 0, every parameter to its default.
    void ResetState();

    /// See the class comment.
    void StartPlayback() { inPlayback = true; }
    void StopPlayback() { inPlayback = false; }
    bool IsInPlayback() const { return inPlayback; }

    void LateFrameStep() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    struct StatePlay {
        int state = -1;
        double time = 0;    ///< seconds of state time, growing past the length
        bool fresh = true;  ///< keys at `time` itself still to fire
    };
    struct LayerRun {
        StatePlay current;
        StatePlay next;
        int transition = -1; ///< index in the layer's transitions while blending
        double elapsed = 0;
        double duration = 0;
    };
    struct Resolved {
        Handle<GameObject> object;
        Handle<Component> component;
        std::shared_ptr<const AnimatorTargets::ColorAccess> color;
        std::shared_ptr<const AnimatorTargets::FillAccess> fill;
    };
    /// Where a time falls among a track's keys: the key in effect and, unless it holds
    /// there, the eased step towards the next one.
    struct Segment {
        size_t key = 0;
        bool hold = true;
        float f = 0;
    };
    struct PendingEvent {
        double time;
        const AnimatorController::Key* key;
        int binding;
    };
    // Everything the animator works out from its controller; lazily (re)built, so
    // queries right after construction or a change of controller see the right thing.
    struct Runtime {
        std::shared_ptr<const AnimatorController> data;
        std::string loadedPath;
        bool built = false;    ///< `data` came from SetController(built)
        bool tried = false;    ///< a load of loadedPath was attempted
        std::vector<double> values;
        std::vector<LayerRun> layers;
        std::vector<Resolved> resolved;
        std::vector<float> pose;   ///< 4 per binding
        std::vector<uint8_t> written;
        std::vector<uint8_t> poseZ;
        std::vector<PendingEvent> events;
        std::vector<PendingEvent> layerEvents;
        std::vector<Segment> segments; ///< per track of the state being sampled
        std::set<std::string> logged;
    };

    bool EnsureLoaded() const;
    void Reset(const std::shared_ptr<const AnimatorController>& data) const;
    /// Layers to their default states, parameters to their defaults; the rest stays.
    void ResetPlay() const;
    void LogOnce(const std::string& message) const;
    const LayerRun* LayerAt(int layer) const;
    int ParameterOf(std::string_view name, AnimatorController::ParameterType type) const;
    double& Value(int index) const { return run.values[index]; }

    void StepLayer(int layer, double seconds);
    void AdvancePlay(int layer, StatePlay& play, double seconds);
    void AdvancePlayTo(int layer, StatePlay& play, double stateTime);
    int ChooseTransition(int layer, const StatePlay& play, double seconds, double& stateAdvance) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void Fire(int layer, int transition);
    void SamplePose();
    void SampleState(const AnimatorController::State& state, const StatePlay& play, float weight);
    static Segment Locate(const AnimatorController::Track& track, float time);
    static void Evaluate(const AnimatorController::Track& track, const Segment& at, int count, float out[4]);
    void WritePose();
    GameObject* Target(int binding);
    GameObject* FindTarget(const std::string& path) const;
    void DeliverEvents();

    mutable Runtime run;
    bool inPlayback = false;
};

template <> struct EnumNames<Animator::UpdateMode> {
    static constexpr std::pair<Animator::UpdateMode, const char*> VALUES[] = {
        {Animator::UpdateMode::SCALED, "SCALED"},
        {Animator::UpdateMode::UNSCALED, "UNSCALED"},
    };
};

} // namespace engine
