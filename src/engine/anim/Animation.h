#pragma once
// An animation of a skeleton: timelines of keys for bones (rotate, translate, scale,
// shear) and slots (attachment, colour), and event keys. Bone values are relative to
// the setup pose: a rotate key adds degrees to the setup rotation, translate and shear
// keys add to the setup values, scale keys multiply the setup scale. Each key says
// how the value goes to the next key (its curve): linear, stepped, or a bezier
// [cx1, cy1, cx2, cy2] in 0..1 of the span's time and value.
//
// Before its first key a timeline holds the first key's value, after its last the
// last's. Timelines are shared between animations (an animation built from another
// keeps the same keys), so they are immutable once loaded.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationName.h"
#include "engine/object/Math.h"

namespace engine {

class Skeleton;
class SkeletonData;
struct BoneData;

/// How a value moves from one key to the next.
struct Curve {
    enum class Type : uint8_t { LINEAR, STEPPED, BEZIER };
    /// Samples of the curve's parameter at evenly spaced times, made by Bezier():
    /// the solver starts next to the answer, so it ends in a step or two.
    static constexpr int GUESSES = 16;

    Type type = Type::LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    bool guessed = false;
    std::array<float, GUESSES + 1> guesses{};

    /// The eased fraction of the value at fraction `t` (0..1) of the span's time.
    float Evaluate(float t) const;
    static Curve Bezier(float cx1, float cy1, float cx2, float cy2);

private:
    float Solve(float t, float start) const;
};

struct Timeline {
    enum class Kind : uint8_t { ROTATE, TRANSLATE, SCALE, SHEAR, ATTACHMENT, COLOR };
    Kind kind = Kind::ROTATE;
    int target = -1;              ///< bone index, or slot index for ATTACHMENT and COLOR
    std::vector<float> times;     ///< rising
    std::vector<float> values;    ///< ValueCount() per key (none for ATTACHMENT)
    std::vector<Curve> curves;    ///< one per key (the last is unused)
    std::vector<std::string> names; ///< ATTACHMENT: one per key, "" empties the slot

    bool IsBoneTimeline() const { return kind <= Kind::SHEAR; }
    int ValueCount() const;
    /// The index of the key in effect at `time` (the last key at or before it; 0 before the first).
    int KeyAt(float time) const;
    /// The interpolated values at `time` into `out` (ValueCount() floats).
    void Evaluate(float time, float* out) const;
    /// Moves the target's current value toward this timeline's value at `time` by
    /// `alpha` (1 replaces). An attachment timeline sets the key's attachment when
    /// alpha > 0 (a name the skin lacks empties the slot).
    void Apply(Skeleton& skeleton, float time, float alpha) const;
};

struct EventKey {
    float time = 0;
    int event = -1; ///< index into SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Animation {
public:
    std::string name;
    /// `name` resolved once, at the first ask (name an animation before it plays).
    const AnimationName& Id() const {
        if (!nameId.known) {
            nameId.id = AnimationName(name);
            nameId.known = true;
        }
        return nameId.id;
    }
    float duration = 0;
    std::vector<std::shared_ptr<const Timeline>> timelines; ///< in the order the data lists them
    std::vector<EventKey> events;                           ///< sorted by time (stable)

    /// Applies the pose at `time` (wrapped by the duration when `loop`, else clamped)
    /// over the skeleton's current local values with weight `alpha` (1 replaces).
    /// Attachment timelines set the slot's attachment when alpha > 0. No events.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha = 1) const;

    /// A new animation named `name` made of the bone timelines of `source` (in their
    /// order) whose bone passes `keep`, sharing their keys and the source's duration;
    /// no slot timelines and no events.
    static std::shared_ptr<Animation> FromBoneTimelines(const Animation& source, std::string name,
                                                        const SkeletonData& data,
                                                        const std::function<bool(const BoneData&)>& keep);

private:
    /// A copy resolves its own name again: it may be renamed.
    struct LazyId {
        LazyId() = default;
        LazyId(const LazyId&) {}
        LazyId& operator=(const LazyId&) {
            known = false;
            return *this;
        }
        AnimationName id;
        bool known = false;
    };
    mutable LazyId nameId;
};

} // namespace engine
