#pragma once
// The data an Animator plays: parameters, layers of named states with keyframed
// property tracks, and transitions between states. Read from a JSON resource
// (Load, by resource path through the resource index, parsed once and cached) or
// built from a JSON value (FromJson). Immutable once built; animators share it.
//
// Format (every key but "name"/"to"/"property"/"keys" is optional):
//
//   {
//     "parameters": [
//       {"name": "NotEnough", "type": "trigger"},
//       {"name": "IsVisible", "type": "bool", "default": false},
//       {"name": "Stars", "type": "int", "default": 0},
//       {"name": "Power", "type": "float", "default": 0.5}
//     ],
//     "layers": [{
//       "name": "Base",
//       "default": "Idle",                        // the first state when absent
//       "states": [
//         {"name": "Idle", "loop": true, "length": 1},
//         {"name": "Flash", "length": 0.4, "speed": 1, "tracks": [
//           {"target": "Icon", "property": "colour", "keys": [
//             {"time": 0, "value": "#FFFFFF"},
//             {"time": 0.2, "value": [1, 0.2, 0.2, 1], "curve": "ease"},
//             {"time": 0.4, "value": "#FFFFFF"}]},
//           {"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.2, "value": [1.2, 1.2]}]},
//           {"target": "Icon/Glow", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.4, "value": false}]},
//           {"property": "method", "keys": [{"time": 0.4, "method": "PlaySound", "text": "Error"}]}
//         ]}
//       ],
//       "transitions": [
//         {"from": "any", "to": "Flash", "conditions": [{"parameter": "NotEnough"}]},
//         {"from": "Flash", "to": "Idle", "exitTime": 1, "duration": 0.1},
//         {"from": "Idle", "to": "Flash", "conditions": [{"parameter": "Stars", "op": "greater", "value": 3}]}
//       ]
//     }]
//   }
//
// A controller with one layer may put "default", "states" and "transitions" at the
// top instead of under "layers".
//
// Parameters: "trigger" (set until a transition that tests it fires, which consumes
// it, or until reset), "bool", "int", "float"; "default" is false or 0 when absent.
//
// States: "length" in seconds (default: the time of the state's last key, else 0),
// "loop" (false), "speed" (1; a negative speed counts as 0). A state of length 0
// is at its end (normalised time 1) as soon as it is entered.
//
// Tracks: "target" is a name path below the animator's object ("" or absent: the
// object itself); "property" is one of
//   "active"    bool, SetActive on the target (always stepped);
//   "position"  [x, y] or [x, y, z], local position (z kept when not given);
//   "scale"     a number (x and y), [x, y] or [x, y, z], local scale;
//   "colour"    (or "color") "#RRGGBB(AA)" or [r, g, b(, a)], the colour of the
//               target's first colourable component (AnimatorTargets);
//   "alpha"     a number, the alpha alone of that colour;
//   "fill"      a number, the fill amount of the target's first fillable component;
//   "method"    keys {"time", "method", "text"}: calls the method by name on every
//               component of the target that has it (registered in the type
//               registry, or with AnimatorTargets::AddTextMethod when "text" is given).
// Keys are sorted by "time" (seconds of state time). "curve" says how a key
// runs to the next: "linear" (default), "stepped", "ease" (bezier in-out), or
// [x1, y1, x2, y2] for a custom bezier. Before the first key and after the last
// the value holds.
//
// Transitions: "from" a state name or "any" (checked first, from every state; to
// the state it starts from only with "toSelf": true); "to" a state name;
// "conditions" all of which must hold: {"parameter": P} for a trigger (set),
// {"parameter": P, "value": true|false} for a bool, and for an int or float
// {"parameter": P, "op": "greater"|"less"|"equals"|"notEquals", "value": n}
// (a float "equals" is exact). "exitTime" (normalised time of the state being
// left) makes it also wait for that point: a one-shot state offers the transition
// every frame once its normalised time reaches min(exitTime, 1); a looping one each
// time it passes exitTime, exitTime + 1, exitTime + 2 ... "duration" (seconds,
// default 0) blends the two states; "offset" (normalised, default 0) is where the
// new state starts. A transition with neither conditions nor exit time waits for
// exit time 1. When several could fire, the one whose moment comes first wins;
// ties go to "any" transitions, then to the order of the list.
//
// Bad data (unknown property, parameter or state, wrong-typed value) logs one line
// naming the controller and the place, and that item is skipped or takes its default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace engine {

class AnimatorController {
public:
    enum class ParameterType { TRIGGER, BOOL, INT, FLOAT };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::BOOL;
        double defaultValue = 0; ///< 0 or 1 for bools and triggers
    };

    /// What a track animates. Bindings are applied in this order (so a target is
    /// activated before it is coloured, and an alpha track refines a colour track).
    enum class Property { ACTIVE, POSITION, SCALE, COLOUR, ALPHA, FILL, METHOD };
    enum class Curve { LINEAR, STEPPED, BEZIER };

    struct Key {
        float time = 0;
        float value[4] = {0, 0, 0, 0};
        Curve curve = Curve::LINEAR;
        float bezier[4] = {0.42f, 0, 0.58f, 1};
        std::string method;   ///< method keys
        std::string text;     ///< method keys: the argument, when hasText
        bool hasText = false;
    };
    struct Track {
        int binding = -1;      ///< index into Bindings()
        bool hasZ = false;     ///< position and scale keys give z
        std::vector<Key> keys; ///< sorted by time
        /// Every key holds the same value, so the track reads it at any time.
        bool constant = false;
        /// An earlier track of the same state whose keys fall at the same times with
        /// the same curves (the eased step between two keys is the same), or -1.
        int sameTiming = -1;
    };
    /// One animated (target, property) pair, shared by every state that keys it.
    struct Binding {
        std::string target;
        Property property = Property::ACTIVE;
    };
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
        float speed = 1;
        std::vector<Track> tracks;
    };

    enum class Op { SET, EQUALS, NOT_EQUALS, GREATER, LESS };
    struct Condition {
        int parameter = -1;
        Op op = Op::SET;
        double value = 0;
    };
    static constexpr int ANY_STATE = -1;
    struct Transition {
        int from = ANY_STATE;
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0; ///< seconds
        float offset = 0;   ///< normalised start of the new state
        bool toSelf = false;
    };
    struct Layer {
        std::string name;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions; ///< "any" transitions first, then in list order
    };

    /// Builds from a parsed document; `source` names it in log lines. Never null;
    /// a document that is not an object gives a controller without layers (logged).
    static std::shared_ptr<const AnimatorController> FromJson(const Json& document, std::string_view source);
    /// The controller at a resource path, through ResourceIndex::Current(); built
    /// once per file and then shared. Null (the caller logs) when the index has no
    /// such JSON or it is malformed.
    static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);
    /// Forgets every built controller (tests that rewrite files).
    static void ClearCache();

    const std::string& Source() const { return source; }
    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<Layer>& Layers() const { return layers; }
    const std::vector<Binding>& Bindings() const { return bindings; }

    /// -1 when absent.
    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    std::string source;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<Binding> bindings;

    friend class AnimatorControllerReader;
};

} // namespace engine
