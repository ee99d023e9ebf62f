/*
 * Turns keyed timelines into a skeleton's pose at a given time. Animation::Apply wraps or clamps
 * the time and passes it to each timeline in order; a timeline finds its key, eases toward the
 * next one through that key's Curve, and blends the result into a bone or slot by alpha. Blending
 * starts from the skeleton's current values, so the order of calls matters when several animations
 * are layered. Timelines are only read here, which lets FromBoneTimelines share them between
 * animations.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"

namespace engine {

namespace {

constexpr int BEZIER_ITERATIONS = 12;
constexpr float BEZIER_EPSILON = 1e-6f;

float CubicAt(float p1, float p2, float u) {
    // Bezier from 0 to 1 with control values p1 and p2.
    const float v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

// The derivative of CubicAt in u, which gives Solve its Newton step.
float CubicSlope(float p1, float p2, float u) {
    const float v = 1 - u;
    return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

/// The shortest turn from `from` to `to`, in -180..180.
float AngleDelta(float from, float to) {
    // From 170 to -170 the difference is -340, which becomes a turn of 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    else if (d < -180) d += 360;
    return d;
}

} // namespace

Curve Curve::Bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve c;
    c.type = Type::BEZIER;
    // Time must rise through the span, so the time controls stay in 0..1.
    c.cx1 = math::Clamp01(cx1);
    // The value controls are not clamped, so a curve may overshoot the next key's value and come
    // back.
    c.cy1 = cy1;
    c.cx2 = math::Clamp01(cx2);
    c.cy2 = cy2;
    for (int i = 0; i <= GUESSES; ++i) {
        const float t = static_cast<float>(i) / GUESSES;
        c.guesses[static_cast<size_t>(i)] = c.Solve(t, t);
    }
    // Set only once the table is full, since Evaluate reads the table whenever this is true.
    c.guessed = true;
    return c;
}

float Curve::Solve(float t, float start) const {
    // Find u with x(u) = t: Newton steps, kept inside a shrinking bracket (x rises
    // monotonically in u because the time controls lie in 0..1).
    float lo = 0, hi = 1, u = start;
    for (int i = 0; i < BEZIER_ITERATIONS; ++i) {
        const float x = CubicAt(cx1, cx2, u) - t;
        if (std::fabs(x) < BEZIER_EPSILON) break;
        // Too late in time means the answer lies below u, so u becomes the upper end of the
        // bracket.
        if (x > 0) hi = u;
        else lo = u;
        const float slope = CubicSlope(cx1, cx2, u);
        // Where the curve is nearly flat the Newton step would blow up, so the bracket is halved
        // instead. The same happens to a step that leaves the bracket.
        float next = slope > 1e-6f ? u - x / slope : (lo + hi) * 0.5f;
        if (next <= lo || next >= hi) next = (lo + hi) * 0.5f;
        u = next;
    }
    return u;
}

float Curve::Evaluate(float t) const {
    switch (type) {
    case Type::LINEAR:
        return t;
    case Type::STEPPED:
        // Holds the old value for the whole span and jumps at the next key.
        return t >= 1 ? 1.0f : 0.0f;
    case Type::BEZIER:
        break;
    }
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float start = t;
    if (guessed) {
        const float at = t * GUESSES;
        // The cap keeps entry i + 1 inside the table. For t = 0.3, 4.8 gives i = 4, and the start
        // lies 80 percent of the way from guess 4 to guess 5.
        const int i = std::min(static_cast<int>(at), GUESSES - 1);
        const float f = at - static_cast<float>(i);
        start = guesses[static_cast<size_t>(i)] + f * (guesses[static_cast<size_t>(i) + 1] - guesses[static_cast<size_t>(i)]);
    }
    // Two stages: the time controls give the parameter for t, then the value controls give the
    // eased fraction there.
    return CubicAt(cy1, cy2, Solve(t, start));
}

int Timeline::ValueCount() const {
    switch (kind) {
    case Kind::ROTATE: return 1;
    case Kind::TRANSLATE:
    case Kind::SCALE:
    case Kind::SHEAR: return 2;
    case Kind::ATTACHMENT: return 0;
    case Kind::COLOR: return 4;
    }
    return 0;
}

int Timeline::KeyAt(float time) const {
    // The last key at or before `time`.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    // With keys at 0, 1 and 2, time 1 gives index 1; a time before the first key gives 0.
    if (it == times.begin()) return 0;
    return static_cast<int>(it - times.begin()) - 1;
}

void Timeline::Evaluate(float time, float* out) const {
    const int count = ValueCount();
    const int keys = static_cast<int>(times.size());
    if (keys == 0 || count == 0) return;
    const int k = KeyAt(time);
    const float* a = &values[static_cast<size_t>(k * count)];
    // Past the last key, or up to the first, the key's value is held. This also keeps the read of
    // key k + 1 in range.
    if (k + 1 >= keys || time <= times[static_cast<size_t>(k)]) {
        for (int i = 0; i < count; ++i) out[i] = a[i];
        return;
    }
    const float t0 = times[static_cast<size_t>(k)], t1 = times[static_cast<size_t>(k + 1)];
    const float span = t1 - t0;
    // Two keys at the same time have no span to divide by, so the fraction is taken as 1.
    const float f = curves[static_cast<size_t>(k)].Evaluate(span > 0 ? (time - t0) / span : 1.0f);
    const float* b = a + count;
    // Plain interpolation, also for angles: rotate keys of 0 and 350 turn through the full 350
    // degrees.
    for (int i = 0; i < count; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
}

void Timeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha <= 0 || times.empty() || target < 0) return;
    // An animation of other data keys indices this skeleton may not have.
    const size_t limit = IsBoneTimeline() ? skeleton.Bones().size() : skeleton.Slots().size();
    if (static_cast<size_t>(target) >= limit) return;
    if (kind == Kind::ATTACHMENT) {
        Slot& slot = skeleton.Slots()[static_cast<size_t>(target)];
        const std::string& name = names[static_cast<size_t>(KeyAt(time))];
        slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(target, name));
        return;
    }
    // Four floats hold the largest result, that of a COLOR timeline.
    float v[4];
    Evaluate(time, v);
    if (kind == Kind::COLOR) {
        Color& c = skeleton.Slots()[static_cast<size_t>(target)].color;
        if (alpha >= 1) {
            c = Color(v[0], v[1], v[2], v[3]);
        } else {
            c.r += (v[0] - c.r) * alpha;
            c.g += (v[1] - c.g) * alpha;
            c.b += (v[2] - c.b) * alpha;
            c.a += (v[3] - c.a) * alpha;
        }
        return;
    }
    Bone& bone = skeleton.Bones()[static_cast<size_t>(target)];
    const BoneData& setup = bone.Data();
    switch (kind) {
    case Kind::ROTATE: {
        const float r = setup.rotation + v[0];
        // Blending takes the shorter way round: from 170 toward -170 at alpha 0.5 gives 180, not
        // 0.
        bone.rotation = alpha >= 1 ? r : bone.rotation + AngleDelta(bone.rotation, r) * alpha;
        break;
    }
    case Kind::TRANSLATE:
        bone.x += (setup.x + v[0] - bone.x) * alpha;
        bone.y += (setup.y + v[1] - bone.y) * alpha;
        break;
    case Kind::SCALE:
        // With a setup scale of 2 and a key of 1.5 the goal is 3; a bone at 2 with alpha 0.5 moves
        // to 2.5.
        bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
        bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
        break;
    case Kind::SHEAR:
        bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
        bone.shearY += (setup.shearY + v[1] - bone.shearY) * alpha;
        break;
    default:
        break;
    }
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // A duration of zero takes the other branch, since fmod by zero gives no number.
    if (loop && duration > 0) time = std::fmod(time, duration);
    else time = std::min(time, duration);
    for (const auto& timeline : timelines) timeline->Apply(skeleton, time, alpha);
}

std::shared_ptr<Animation> Animation::FromBoneTimelines(const Animation& source, std::string name,
                                                        const SkeletonData& data,
                                                        const std::function<bool(const BoneData&)>& keep) {
    auto built = std::make_shared<Animation>();
    built->name = std::move(name);
    // The full duration is kept, so the partial animation loops in step with its source.
    built->duration = source.duration;
    for (const auto& timeline : source.timelines) {
        if (!timeline->IsBoneTimeline()) continue;
        // The target is checked against the given data before it is used as an index for the
        // filter.
        if (timeline->target < 0 || timeline->target >= static_cast<int>(data.bones.size())) continue;
        if (keep(data.bones[static_cast<size_t>(timeline->target)])) built->timelines.push_back(timeline);
    }
    return built;
}

} // namespace engine
