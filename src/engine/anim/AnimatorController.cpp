/*
 * Turns a JSON document into an AnimatorController of parameters, layers, states, tracks and
 * transitions. Reading is tolerant: a bad item is logged with its place in the document, then
 * dropped or given a default, while its neighbours are still read. Names become indexes into lists
 * that are already filled, so parameters are read before layers, and a layer's states before its
 * default and its transitions. Tracks of all layers share one binding list, which is sorted after
 * the last layer, when the tracks are renumbered to match. Load puts a cache keyed by file and
 * time stamp in front of FromJson.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldCodec.h"

namespace engine {

namespace {

// ReadTransition tests for this word before it looks up state names, so a state called "any" can
// be the target of a transition but not its source.
constexpr const char* ANY_STATE_NAME = "any";

struct PropertyName {
    const char* name;
    AnimatorController::Property property;
};
// Matched exactly, including case. Both spellings of colour lead to the same property, so tracks
// using either one can share a binding.
constexpr PropertyName PROPERTY_NAMES[] = {
    {"active", AnimatorController::Property::ACTIVE},   {"position", AnimatorController::Property::POSITION},
    {"scale", AnimatorController::Property::SCALE},     {"colour", AnimatorController::Property::COLOUR},
    {"color", AnimatorController::Property::COLOUR},    {"alpha", AnimatorController::Property::ALPHA},
    {"fill", AnimatorController::Property::FILL},       {"method", AnimatorController::Property::METHOD},
};

// Carries an already built description of a place to a FieldCodec, for example the source name
// followed by ": layers[0].name".
class PlaceContext : public FieldContext {
public:
    explicit PlaceContext(std::string where) : where(std::move(where)) {}
    std::string Where() const override { return where; }
    std::string where;
};

// Leaves out untouched on failure, so a default held there survives.
bool ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // A Json value built in code can hold NaN or infinity although JSON text cannot. A NaN key
    // time would break the ordering that ReadTrack's sort depends on.
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

/// A list of 2 to 3 numbers.
bool ReadVector(const Json& j, float out[3], bool& hasZ) {
    // With two numbers out[2] keeps what it held, and hasZ tells the caller so. A failure part way
    // can leave earlier elements written; ReadKey's callers drop the whole key in that case.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadNumber(j[i], out[i])) return false;
    hasZ = j.size() == 3;
    return true;
}

std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised. Entries stay until ClearCache: a rewritten file adds a second entry and does
    // not replace the first.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

} // namespace

/// Builds a controller from its document, logging each bad item once.
class AnimatorControllerReader {
public:
    // Only a reference is kept, so the controller must outlive the reader. The source is stored
    // before anything is read because every message prints it.
    AnimatorControllerReader(AnimatorController& out, std::string_view source) : out(out) {
        out.source = std::string(source);
    }

    void Read(const Json& document) {
        if (!document.is_object()) {
            Bad("", "is not a JSON object; the controller has no states");
            return;
        }
        // Must come before the layers: ReadCondition looks its parameter up in the finished list,
        // and an unknown name costs the whole transition.
        if (const Json* list = Member(document, "parameters")) {
            if (!list->is_array()) Bad("parameters", "is not a list");
            else
                for (size_t i = 0; i < list->size(); ++i) ReadParameter((*list)[i], "parameters[" + std::to_string(i) + "]");
        }
        if (const Json* list = Member(document, "layers")) {
            // A "layers" entry of the wrong type does not fall back to the single-layer form
            // below; the controller then has no layers.
            if (!list->is_array()) Bad("layers", "is not a list");
            else
                for (size_t i = 0; i < list->size(); ++i) ReadLayer((*list)[i], "layers[" + std::to_string(i) + "]");
        } else {
            // Without "layers" the document itself is read as one layer, so "states", "default"
            // and "transitions" may stand at the top level. The empty place makes messages say
            // "states[0]" with no prefix.
            ReadLayer(document, "");
        }
        // Has to wait for the last layer, since each new track may still add a binding and
        // FindSharedWork reads the list by the unsorted indexes.
        SortBindings();
    }

private:
    // Returns nothing, which lets the void readers log and leave in one statement with "return
    // Bad(...)". An empty place stands for the document as a whole.
    void Bad(const std::string& place, std::string_view what) {
        Log::Error("Animator controller ", out.source, place.empty() ? "" : ": ", place, " ", what);
    }

    // The pointer leads into the document and is good only while that document lives unchanged.
    static const Json* Member(const Json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Join("layers[0]", "states") gives "layers[0].states", and Join("", "states") gives "states".
    static std::string Join(const std::string& place, const char* key) {
        return place.empty() ? std::string(key) : place + "." + key;
    }

    // True only if the key is present and its codec accepted it. An absent key is silent and a
    // wrong type is logged; both return false, so callers can tell a given value from a default.
    template <typename T> bool ReadOptional(const Json& object, const char* key, const std::string& place, T& value) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        PlaceContext ctx(out.source + ": " + Join(place, key));
        if (!FieldCodec<T>::Read(*it, value, ctx)) {
            Bad(Join(place, key), "has the wrong type; the default is kept");
            return false;
        }
        return true;
    }

    void ReadParameter(const Json& j, const std::string& place) {
        if (!j.is_object()) return Bad(place, "is not an object; skipped");
        AnimatorController::Parameter p;
        if (!ReadOptional(j, "name", place, p.name) || p.name.empty()) return Bad(place, "has no name; skipped");
        // The first of two equal names wins. This keeps names unique, so an index from
        // FindParameter is unambiguous.
        if (out.FindParameter(p.name) >= 0) return Bad(place, "repeats the parameter \"" + p.name + "\"; skipped");
        // A parameter without a type is a bool, but an unknown type name drops the parameter.
        std::string type = "bool";
        ReadOptional(j, "type", place, type);
        if (type == "trigger") p.type = AnimatorController::ParameterType::TRIGGER;
        else if (type == "bool") p.type = AnimatorController::ParameterType::BOOL;
        else if (type == "int") p.type = AnimatorController::ParameterType::INT;
        else if (type == "float") p.type = AnimatorController::ParameterType::FLOAT;
        else return Bad(Join(place, "type"), "\"" + type + "\" is not trigger, bool, int or float; skipped");
        // The default is read as the declared type, then stored in the one numeric field all types
        // share; true becomes 1 and false 0.
        switch (p.type) {
        case AnimatorController::ParameterType::TRIGGER:
        case AnimatorController::ParameterType::BOOL: {
            bool value = false;
            ReadOptional(j, "default", place, value);
            p.defaultValue = value ? 1 : 0;
            break;
        }
        case AnimatorController::ParameterType::INT: {
            int value = 0;
            ReadOptional(j, "default", place, value);
            p.defaultValue = value;
            break;
        }
        case AnimatorController::ParameterType::FLOAT: {
            float value = 0;
            ReadOptional(j, "default", place, value);
            p.defaultValue = value;
            break;
        }
        }
        out.parameters.push_back(std::move(p));
    }

    void ReadLayer(const Json& j, const std::string& place) {
        if (!j.is_object()) return Bad(place, "is not an object; skipped");
        AnimatorController::Layer layer;
        ReadOptional(j, "name", place, layer.name);
        // The layer is not in the list yet, so the size is its own index: the first unnamed layer
        // becomes "Layer 0" if it comes first.
        if (layer.name.empty()) layer.name = "Layer " + std::to_string(out.layers.size());
        // Added before its states are read, because ReadState and FindState reach the layer by
        // index.
        out.layers.push_back(std::move(layer));
        const int layerIndex = static_cast<int>(out.layers.size()) - 1;
        if (const Json* list = Member(j, "states")) {
            if (!list->is_array()) Bad(Join(place, "states"), "is not a list");
            else
                for (size_t i = 0; i < list->size(); ++i)
                    ReadState(layerIndex, (*list)[i], Join(place, "states") + "[" + std::to_string(i) + "]");
        }
        // Safe to hold from here on: nothing below adds to out.layers, which could move the
        // elements.
        AnimatorController::Layer& l = out.layers.back();
        std::string defaultName;
        if (ReadOptional(j, "default", place, defaultName)) {
            const int found = out.FindState(layerIndex, defaultName);
            if (found < 0) Bad(Join(place, "default"), "names no state \"" + defaultName + "\"; the first state is used");
            else l.defaultState = found;
        }
        if (const Json* list = Member(j, "transitions")) {
            if (!list->is_array()) Bad(Join(place, "transitions"), "is not a list");
            else {
                // Transitions from any state go to the front, and each group keeps its document
                // order. For example A to B, any to C, B to A is stored as any to C, A to B, B to
                // A.
                std::vector<AnimatorController::Transition> fromAny, fromState;
                for (size_t i = 0; i < list->size(); ++i) {
                    AnimatorController::Transition t;
                    if (ReadTransition(layerIndex, (*list)[i], Join(place, "transitions") + "[" + std::to_string(i) + "]", t))
                        (t.from == AnimatorController::ANY_STATE ? fromAny : fromState).push_back(std::move(t));
                }
                l.transitions = std::move(fromAny);
                for (auto& t : fromState) l.transitions.push_back(std::move(t));
            }
        }
    }

    void ReadState(int layerIndex, const Json& j, const std::string& place) {
        if (!j.is_object()) return Bad(place, "is not an object; skipped");
        AnimatorController::State state;
        if (!ReadOptional(j, "name", place, state.name) || state.name.empty()) return Bad(place, "has no name; skipped");
        // Names need to be unique only within their layer; the first one wins.
        if (out.FindState(layerIndex, state.name) >= 0) return Bad(place, "repeats the state \"" + state.name + "\"; skipped");
        ReadOptional(j, "loop", place, state.loop);
        if (ReadOptional(j, "speed", place, state.speed) && state.speed < 0) {
            Bad(Join(place, "speed"), "is negative; 0 is used");
            state.speed = 0;
        }
        // The end of the latest key over all accepted tracks. ReadTrack returns sorted keys, so
        // back() is a track's last: tracks ending at 0.5 and 1.2 give 1.2.
        float lastKey = 0;
        if (const Json* list = Member(j, "tracks")) {
            if (!list->is_array()) Bad(Join(place, "tracks"), "is not a list");
            else
                for (size_t i = 0; i < list->size(); ++i) {
                    AnimatorController::Track track;
                    if (!ReadTrack((*list)[i], Join(place, "tracks") + "[" + std::to_string(i) + "]", track)) continue;
                    if (!track.keys.empty()) lastKey = std::max(lastKey, track.keys.back().time);
                    state.tracks.push_back(std::move(track));
                }
        }
        // Runs once the track list is complete, since sameTiming is an index into state.tracks.
        // Skipped tracks are not in that list, so the index can differ from the position in the
        // document.
        FindSharedWork(state);
        // Set first so that it stays when "length" is absent. A given length replaces it and may
        // be shorter or longer than the keys.
        state.length = lastKey;
        if (ReadOptional(j, "length", place, state.length) && state.length < 0) {
            Bad(Join(place, "length"), "is negative; 0 is used");
            state.length = 0;
        }
        out.layers[layerIndex].states.push_back(std::move(state));
    }

    /// Marks the tracks that sampling can read without a search or an easing of their own.
    void FindSharedWork(AnimatorController::State& state) const {
        // Method tracks carry names to call instead of values, so they take no part in either
        // shortcut.
        auto sampled = [&](const AnimatorController::Track& t) {
            return out.bindings[t.binding].property != AnimatorController::Property::METHOD;
        };
        for (size_t i = 0; i < state.tracks.size(); ++i) {
            AnimatorController::Track& track = state.tracks[i];
            if (!sampled(track)) continue;
            track.constant = IsConstant(track.keys);
            if (track.constant) continue;
            // Looks for an earlier track with equal timing that does not itself refer to another
            // one. References are therefore one step deep: if tracks 0, 1 and 2 match, both 1 and
            // 2 point to 0.
            for (size_t k = 0; k < i && track.sameTiming < 0; ++k) {
                const AnimatorController::Track& other = state.tracks[k];
                if (sampled(other) && !other.constant && other.sameTiming < 0 && SameTiming(other.keys, track.keys))
                    track.sameTiming = static_cast<int>(k);
            }
        }
    }

    /// Interpolating between equal values gives that value back exactly, except from a
    /// negative zero (-0 + 0 is +0), so those keep being evaluated.
    static bool IsConstant(const std::vector<AnimatorController::Key>& keys) {
        // With a negative zero or a non-finite value present, only a single key counts as
        // constant, because it has no neighbour to be interpolated with.
        for (const auto& key : keys)
            for (float v : key.value)
                if (!std::isfinite(v) || (v == 0 && std::signbit(v))) return keys.size() == 1;
        // Comparing bytes is the same as comparing values here, as the loop above has ruled out
        // negative zero and NaN. All components are compared, including those the property does
        // not use.
        for (const auto& key : keys)
            if (std::memcmp(key.value, keys.front().value, sizeof key.value) != 0) return false;
        return true;
    }

    // Compares when and how keys blend, not their values. Equal results mean the same search and
    // easing serve both tracks.
    static bool SameTiming(const std::vector<AnimatorController::Key>& a, const std::vector<AnimatorController::Key>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].time != b[i].time || a[i].curve != b[i].curve) return false;
            // The handles matter only to a Bezier curve, so differences in them are ignored for
            // the other curves.
            if (a[i].curve == AnimatorController::Curve::BEZIER &&
                std::memcmp(a[i].bezier, b[i].bezier, sizeof a[i].bezier) != 0)
                return false;
        }
        return true;
    }

    bool ReadTrack(const Json& j, const std::string& place, AnimatorController::Track& track) {
        if (!j.is_object()) {
            Bad(place, "is not an object; skipped");
            return false;
        }
        AnimatorController::Binding binding;
        ReadOptional(j, "target", place, binding.target);
        // "." and an empty or missing target mean the same, and must be stored alike for
        // BindingIndex to see one binding.
        if (binding.target == ".") binding.target.clear();
        std::string propertyName;
        if (!ReadOptional(j, "property", place, propertyName)) {
            Bad(place, "has no property; skipped");
            return false;
        }
        bool known = false;
        for (const PropertyName& p : PROPERTY_NAMES)
            if (propertyName == p.name) {
                binding.property = p.property;
                known = true;
            }
        if (!known) {
            Bad(Join(place, "property"), "\"" + propertyName + "\" is not a known property; the track is skipped");
            return false;
        }
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array()) {
            Bad(Join(place, "keys"), "is missing or not a list; the track is skipped");
            return false;
        }
        // One accepted key without a z turns it off for the whole track: [1, 2, 3] followed by [4,
        // 5] gives hasZ false. Dropped keys have no say.
        bool allZ = true;
        for (size_t i = 0; i < keys->size(); ++i) {
            AnimatorController::Key key;
            bool hasZ = false;
            if (ReadKey((*keys)[i], binding.property, Join(place, "keys") + "[" + std::to_string(i) + "]", key, hasZ)) {
                allZ = allZ && hasZ;
                track.keys.push_back(std::move(key));
            }
        }
        if (track.keys.empty()) {
            Bad(place, "has no usable key; skipped");
            return false;
        }
        // The document may list keys in any order. Being stable, the sort leaves keys with equal
        // times in document order, and ReadState depends on the last key being the latest.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimatorController::Key& a, const AnimatorController::Key& b) { return a.time < b.time; });
        track.hasZ = allZ;
        // Registered only now, so a skipped track leaves no binding behind that nothing uses.
        track.binding = BindingIndex(binding);
        return true;
    }

    bool ReadKey(const Json& j, AnimatorController::Property property, const std::string& place, AnimatorController::Key& key,
                 bool& hasZ) {
        using P = AnimatorController::Property;
        if (!j.is_object()) {
            Bad(place, "is not an object; skipped");
            return false;
        }
        auto time = j.find("time");
        if (time == j.end() || !ReadNumber(*time, key.time) || key.time < 0) {
            Bad(Join(place, "time"), "is missing or not a number of seconds of at least 0; the key is skipped");
            return false;
        }
        // Method keys have neither value nor curve, so they leave here.
        if (property == P::METHOD) {
            if (!ReadOptional(j, "method", place, key.method) || key.method.empty()) {
                Bad(Join(place, "method"), "is missing; the key is skipped");
                return false;
            }
            // Tells a key with an empty text apart from one with no text.
            key.hasText = ReadOptional(j, "text", place, key.text);
            return true;
        }
        auto value = j.find("value");
        if (value == j.end()) {
            Bad(Join(place, "value"), "is missing; the key is skipped");
            return false;
        }
        bool ok = false;
        switch (property) {
        case P::ACTIVE:
            ok = value->is_boolean();
            if (ok) key.value[0] = value->get<bool>() ? 1.0f : 0.0f;
            // A flag has nothing between on and off, so the curve is fixed here and any "curve" in
            // the document is not read.
            key.curve = AnimatorController::Curve::STEPPED;
            break;
        case P::POSITION:
            ok = ReadVector(*value, key.value, hasZ);
            break;
        case P::SCALE:
            // A single number scales x and y alike: 2 gives (2, 2). hasZ stays false, so such a
            // key also turns z off for its track.
            if (ReadNumber(*value, key.value[0])) {
                key.value[1] = key.value[0];
                ok = true;
            } else {
                ok = ReadVector(*value, key.value, hasZ);
            }
            break;
        case P::COLOUR: {
            Color c;
            PlaceContext ctx(out.source + ": " + place);
            ok = FieldCodec<Color>::Read(*value, c, ctx);
            if (ok) {
                key.value[0] = c.r;
                key.value[1] = c.g;
                key.value[2] = c.b;
                key.value[3] = c.a;
            }
            break;
        }
        case P::ALPHA:
        case P::FILL:
            ok = ReadNumber(*value, key.value[0]);
            break;
        // Already handled above; listed so that the switch names each property.
        case P::METHOD:
            break;
        }
        if (!ok) {
            Bad(Join(place, "value"), "has the wrong type for this property; the key is skipped");
            return false;
        }
        if (property != P::ACTIVE) ReadCurve(j, place, key);
        return true;
    }

    // Without a "curve" the key keeps the one it was created with. The name "ease" picks a Bezier
    // curve with the handles the key already has; only a list of four numbers replaces them.
    void ReadCurve(const Json& j, const std::string& place, AnimatorController::Key& key) {
        auto curve = j.find("curve");
        if (curve == j.end()) return;
        if (curve->is_string()) {
            const std::string name = curve->get<std::string>();
            if (name == "linear") key.curve = AnimatorController::Curve::LINEAR;
            else if (name == "stepped") key.curve = AnimatorController::Curve::STEPPED;
            else if (name == "ease") key.curve = AnimatorController::Curve::BEZIER;
            else Bad(Join(place, "curve"), "\"" + name + "\" is not linear, stepped or ease; linear is used");
            return;
        }
        // Read into a local array so that a list that fails half way leaves the key's handles
        // alone. Once ok is false, the tests below stop before touching elements that were never
        // filled. Only x is limited; y may leave 0..1, which lets a curve overshoot.
        float b[4];
        bool ok = curve->is_array() && curve->size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = ReadNumber((*curve)[i], b[i]);
        // The handles' x must stay in 0..1, or the curve would run back in time.
        ok = ok && b[0] >= 0 && b[0] <= 1 && b[2] >= 0 && b[2] <= 1;
        if (!ok) {
            Bad(Join(place, "curve"), "is not [x1, y1, x2, y2] with x in 0..1; linear is used");
            return;
        }
        key.curve = AnimatorController::Curve::BEZIER;
        std::copy(b, b + 4, key.bezier);
    }

    // Needs the layer's states to be complete, because both ends are stored as indexes. The caller
    // must discard t when this returns false, as it may be partly filled.
    bool ReadTransition(int layerIndex, const Json& j, const std::string& place, AnimatorController::Transition& t) {
        if (!j.is_object()) {
            Bad(place, "is not an object; skipped");
            return false;
        }
        std::string from, to;
        if (!ReadOptional(j, "from", place, from)) {
            Bad(place, "has no \"from\" (a state name or \"any\"); skipped");
            return false;
        }
        if (from == ANY_STATE_NAME) {
            t.from = AnimatorController::ANY_STATE;
        } else if ((t.from = out.FindState(layerIndex, from)) < 0) {
            Bad(Join(place, "from"), "names no state \"" + from + "\"; skipped");
            return false;
        }
        // If "to" is absent the lookup is not reached and the message shows an empty name.
        if (!ReadOptional(j, "to", place, to) || (t.to = out.FindState(layerIndex, to)) < 0) {
            Bad(Join(place, "to"), "names no state \"" + to + "\"; skipped");
            return false;
        }
        if (j.contains("exitTime")) {
            // An exit time that could not be read counts as not given, so the fallback at the end
            // can still apply.
            t.hasExitTime = ReadOptional(j, "exitTime", place, t.exitTime);
            if (t.exitTime < 0) {
                Bad(Join(place, "exitTime"), "is negative; 0 is used");
                t.exitTime = 0;
            }
        }
        // Negative durations and offsets become 0 without a message, unlike a negative exit time.
        if (ReadOptional(j, "duration", place, t.duration) && t.duration < 0) t.duration = 0;
        if (ReadOptional(j, "offset", place, t.offset) && t.offset < 0) t.offset = 0;
        ReadOptional(j, "toSelf", place, t.toSelf);
        if (auto list = j.find("conditions"); list != j.end()) {
            if (!list->is_array()) {
                Bad(Join(place, "conditions"), "is not a list; the transition is skipped");
                return false;
            }
            for (size_t i = 0; i < list->size(); ++i) {
                AnimatorController::Condition c;
                if (!ReadCondition((*list)[i], Join(place, "conditions") + "[" + std::to_string(i) + "]", c)) {
                    // A transition missing one of its conditions would fire too eagerly.
                    Bad(place, "is skipped");
                    return false;
                }
                t.conditions.push_back(c);
            }
        }
        // With neither a condition nor an exit time there would be nothing to wait for, so an exit
        // time of 1 is supplied.
        if (t.conditions.empty() && !t.hasExitTime) {
            t.hasExitTime = true;
            t.exitTime = 1;
        }
        return true;
    }

    bool ReadCondition(const Json& j, const std::string& place, AnimatorController::Condition& c) {
        using Type = AnimatorController::ParameterType;
        using Op = AnimatorController::Op;
        if (!j.is_object()) {
            Bad(place, "is not an object");
            return false;
        }
        std::string name;
        // A missing name stays empty and finds nothing, since ReadParameter refuses parameters
        // with empty names.
        ReadOptional(j, "parameter", place, name);
        c.parameter = out.FindParameter(name);
        if (c.parameter < 0) {
            Bad(Join(place, "parameter"), "names no parameter \"" + name + "\"");
            return false;
        }
        const Type type = out.parameters[c.parameter].type;
        std::string op;
        const bool hasOp = ReadOptional(j, "op", place, op);
        // A trigger is either set or not, so any "op" or "value" given for it has no effect.
        if (type == Type::TRIGGER) {
            c.op = Op::SET;
            return true;
        }
        // Equality is assumed when no operator was read. Bools accept only the two equality tests,
        // since greater and less say nothing useful about them.
        if (!hasOp || op == "equals") c.op = Op::EQUALS;
        else if (op == "notEquals") c.op = Op::NOT_EQUALS;
        else if (op == "greater" && type != Type::BOOL) c.op = Op::GREATER;
        else if (op == "less" && type != Type::BOOL) c.op = Op::LESS;
        else {
            Bad(Join(place, "op"), "\"" + op + "\" does not apply to this parameter");
            return false;
        }
        auto value = j.find("value");
        if (type == Type::BOOL) {
            // A bool condition with no value tests for true, so naming the parameter alone is
            // enough.
            if (value == j.end()) c.value = 1;
            else if (value->is_boolean()) c.value = value->get<bool>() ? 1 : 0;
            else {
                Bad(Join(place, "value"), "is not true or false");
                return false;
            }
            return true;
        }
        if (value == j.end() || !value->is_number()) {
            Bad(Join(place, "value"), "is missing or not a number");
            return false;
        }
        // Kept as a double, which holds any 32-bit int exactly.
        c.value = value->get<double>();
        return true;
    }

    // Finds or adds. Tracks in different states and layers that drive the same property of the
    // same target get the same index. The index holds only until SortBindings.
    int BindingIndex(const AnimatorController::Binding& b) {
        for (size_t i = 0; i < out.bindings.size(); ++i)
            if (out.bindings[i].target == b.target && out.bindings[i].property == b.property) return static_cast<int>(i);
        out.bindings.push_back(b);
        return static_cast<int>(out.bindings.size()) - 1;
    }

    /// Puts the bindings in property order and renumbers the tracks.
    void SortBindings() {
        // Here order maps new positions to old ones and renumber maps old to new. If three
        // bindings have properties ranking 2, 0, 1, order is {1, 2, 0} and renumber is {2, 0, 1},
        // so a track on binding 0 moves to 2.
        std::vector<int> order(out.bindings.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // The order is that of the enum's values; bindings with the same property stay in the
        // order they were first met.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return out.bindings[a].property < out.bindings[b].property; });
        std::vector<int> renumber(order.size());
        std::vector<AnimatorController::Binding> sorted;
        for (size_t i = 0; i < order.size(); ++i) {
            renumber[order[i]] = static_cast<int>(i);
            sorted.push_back(out.bindings[order[i]]);
        }
        out.bindings = std::move(sorted);
        // Each track must be renumbered along with the list, or it would drive another binding.
        // sameTiming is unaffected, as it counts tracks.
        for (auto& layer : out.layers)
            for (auto& state : layer.states)
                for (auto& track : state.tracks) track.binding = renumber[track.binding];
    }

    // Not owned; FromJson holds the controller while the reader fills it.
    AnimatorController& out;
};

// Never returns null: a document that is not an object gives a controller without layers. Nothing
// is cached here.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& document, std::string_view source) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorControllerReader(*controller, source).Read(document);
    return controller;
}

// Returns null if there is no current index, the path leads to no file or the document cannot be
// loaded.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
    ResourceIndex* index = ResourceIndex::Current();
    if (!index) return nullptr;
    const auto file = index->FilePath(resourcePath, {"json"});
    if (!file) return nullptr;
    // Keyed by the file and its time stamp, so a later index over other files (or a
    // rewritten file) never gets a stale controller.
    std::error_code ec;
    // The error_code form reports failure without throwing. The stamp then counts as 0, and the
    // file is cached by its path alone.
    const auto stamp = std::filesystem::last_write_time(*file, ec);
    const std::string key = file->string() + '\n' + std::to_string(ec ? 0 : stamp.time_since_epoch().count());
    auto& cache = Cache();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const Json* document = index->LoadJson(resourcePath);
    // Failures are not cached, so a later call tries again.
    if (!document) return nullptr;
    auto controller = FromJson(*document, resourcePath);
    cache[key] = controller;
    return controller;
}

// Controllers still held elsewhere stay alive through their shared pointers; only later loads read
// the document again.
void AnimatorController::ClearCache() { Cache().clear(); }

// Returns -1 if there is no such name, which the reader uses both to refuse duplicates and to
// detect unknown names.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index counts within the given layer only, so it means nothing for another layer. A layer out
// of range gives -1, just like an unknown name.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace engine
