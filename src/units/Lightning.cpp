/*
 * Builds jagged lightning bolts by repeatedly splitting a line at displaced midpoints and growing
 * branches, then draws each resulting chain with a reusable line object. Create stores the two
 * ends, reserves the drawers and makes the first bolt; the physics step makes fresh ones between
 * the same ends until the effect's time is up. A drawer fades by its own clock and then
 * deactivates itself, and inactive means free to the bolt's search. Bolts may therefore overlap
 * while older chains are still fading. Chain lists and scratch buffers are recycled to keep
 * allocations down while the effect runs.
 */
#include "units/Lightning.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/LineRenderer.h"

namespace game {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
constexpr float RADIANS_TO_DEGREES = 180.0f / 3.14159265358979f;
/// A branch is dimmer, thinner and shorter-lived than the segment it grows from.
constexpr float BRANCH_A_DIVISOR = 1.5f;
constexpr float BRANCH_WIDTH_DIVISOR = 2.5f;
constexpr float BRANCH_GLOW_DIVISOR = 1.5f;
/// Segment objects made ahead: half again the expected busiest count (which a strike
/// passes about once in a thousand), within a bound for content with wild numbers.
constexpr float RESERVE_MARGIN = 1.5f;
constexpr size_t MAX_RESERVED_SEGMENTS = 256;
// Bounds only the memory reserved ahead, to 2^8 = 256 segments a chain; a bolt still runs its full
// QuantityIterations.
constexpr int32_t MAX_RESERVED_PASSES = 8;
/// A busy bolt has about three times the average bolt's chains.
constexpr float BUSY_BOLT = 3.0f;

// Positive degrees turn counterclockwise in the xy plane: (1, 0) by 90 becomes (0, 1).
engine::Vec3 RotateZ(engine::Vec3 v, float degrees) {
    const float r = degrees * DEGREES_TO_RADIANS;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

engine::Vec3 RotateX(engine::Vec3 v, float degrees) {
    const float r = degrees * DEGREES_TO_RADIANS;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

engine::Vec3 RotateY(engine::Vec3 v, float degrees) {
    const float r = degrees * DEGREES_TO_RADIANS;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

/// Euler angles applied about z, then x, then y.
engine::Vec3 RotateEuler(engine::Vec3 v, float ex, float ey, float ez) {
    return RotateY(RotateX(RotateZ(v, ez), ex), ey);
}

/// The unit vector, or zero for a zero-length one (never NaN).
engine::Vec3 Unit(engine::Vec3 v) {
    const float length = v.Length();
    return length > 1e-12f ? v / length : engine::Vec3{};
}

/// Degrees from the x axis to the direction, negative when it points downward.
float AngleFromX(engine::Vec3 direction) {
    const engine::Vec3 u = Unit(direction);
    if (u.x == 0.0f && u.y == 0.0f) return 0.0f;
    const float angle = std::acos(std::clamp(u.x, -1.0f, 1.0f)) * RADIANS_TO_DEGREES;
    return u.y < 0.0f ? -angle : angle;
}

// A missing object or line gives null, which the drawing helpers below skip, so a template may
// leave out a cap or glow.
engine::LineRenderer* RendererOf(const engine::ObjectRef<engine::GameObject>& ref) {
    engine::GameObject* object = ref.Get();
    return object ? object->GetComponent<engine::LineRenderer>() : nullptr;
}

void SetLine(engine::LineRenderer* line, const std::string& layer, int32_t order, float width) {
    if (!line) return;
    line->sortingLayer = layer;
    line->sortingOrder = order;
    line->startWidth = width;
    line->endWidth = width;
}

// The object carries position and angle, so from and to are only small offsets around the chain's
// end.
void SetCap(engine::LineRenderer* cap, engine::GameObject* object, engine::Vec3 at, float angle, engine::Vec3 from,
            engine::Vec3 to) {
    if (object) {
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetRotation(angle);
    }
    if (!cap) return;
    // Points 0 and 1 are written next, so the line must hold at least two.
    if (cap->PositionCount() < 2) cap->SetPositionCount(2);
    cap->SetPosition(0, from);
    cap->SetPosition(1, to);
}

void Paint(engine::LineRenderer* line, engine::Color color) {
    if (!line) return;
    line->startColor = color;
    line->endColor = color;
}

} // namespace

// --- One chain ---

void LineSubLightning::LookUpRenderers() {
    startRend = RendererOf(StartPointSp);
    centerRend = RendererOf(CenterPointSp);
    endRend = RendererOf(EndPointSp);
    startRend_glow = RendererOf(StartPointSp_glow);
    centerRend_glow = RendererOf(CenterPointSp_glow);
    endRend_glow = RendererOf(EndPointSp_glow);
}

// Makes room in both middle lines ahead of time, so that a chain of up to this many points is
// later copied in without allocating.
void LineSubLightning::ReservePoints(size_t points) {
    LookUpRenderers();
    for (engine::LineRenderer* middle : {centerRend.Get(), centerRend_glow.Get()})
        if (middle) middle->positions.reserve(points);
}

// Restarts this drawer on a new chain: the whole point list goes to the middle lines, the caps are
// placed at its two ends, and the fade begins at once with the first colour.
void LineSubLightning::CreateSubLightning(const std::vector<engine::Vec3>& l_v2, engine::Color c, float a,
                                          float sizeLine, float sizeLine_glow, float maxTimeLife,
                                          const std::string& nameLayer, int32_t sortLayer) {
    LookUpRenderers();
    isStart = true;
    IsEnd = false;
    t = 0.0f;
    MaxTimeLife = maxTimeLife;

    for (engine::LineRenderer* middle : {centerRend.Get(), centerRend_glow.Get()}) {
        if (!middle) continue;
        middle->positions.assign(l_v2.begin(), l_v2.end());
    }

    const size_t n = l_v2.size();
    if (n > 0) {
        // Caps are placed as objects, so this object's position is added to their points; the
        // middle lines take the points as given.
        const engine::Vec3 origin = Owner().GetTransform().Position();
        const engine::Vec3 first = l_v2.front() + origin;
        const engine::Vec3 last = l_v2.back() + origin;
        // Each cap follows the direction of the segment it touches; a single point has no
        // direction and gets 0 degrees.
        const float startAngle = n > 1 ? AngleFromX(l_v2[1] - l_v2[0]) : 0.0f;
        const float endAngle = n > 1 ? AngleFromX(l_v2[n - 1] - l_v2[n - 2]) : 0.0f;
        // The caps extend the chain by half its width at both ends: at width 0.2 the start cap
        // runs from -0.1 to 0 and the end cap from 0 to 0.1.
        SetCap(startRend.Get(), StartPointSp.Get(), first, startAngle, {-sizeLine * 0.5f, 0, 0}, {0, 0, 0});
        SetCap(startRend_glow.Get(), StartPointSp_glow.Get(), first, startAngle, {-sizeLine_glow * 0.5f, 0, 0},
               {0, 0, 0});
        SetCap(endRend.Get(), EndPointSp.Get(), last, endAngle, {0, 0, 0}, {sizeLine * 0.5f, 0, 0});
        SetCap(endRend_glow.Get(), EndPointSp_glow.Get(), last, endAngle, {0, 0, 0}, {sizeLine_glow * 0.5f, 0, 0});
    }

    SetLine(startRend.Get(), nameLayer, sortLayer, sizeLine);
    SetLine(centerRend.Get(), nameLayer, sortLayer, sizeLine);
    SetLine(endRend.Get(), nameLayer, sortLayer, sizeLine);
    // The glow is sorted one order below the core, so the wide line does not cover the thin one.
    SetLine(startRend_glow.Get(), nameLayer, sortLayer - 1, sizeLine_glow);
    SetLine(centerRend_glow.Get(), nameLayer, sortLayer - 1, sizeLine_glow);
    SetLine(endRend_glow.Get(), nameLayer, sortLayer - 1, sizeLine_glow);

    start_a = a;
    color_glow = c;
    // Dimmer chains also die sooner. With a life of 0.3 s the main line (a = 1) lasts 0.3 s and a
    // first branch (a = 0.67) 0.2 s.
    MaxTimeLife = maxTimeLife * a;
    SetColor();
}

void LineSubLightning::SetColor() {
    // Fades linearly from start_a to 0; a life of zero or less gives 0 instead of a division by
    // zero. The core gets twice the glow's alpha, so on the main line it runs from 2 down to 1 at
    // half its life and reaches 0 together with the glow.
    const float k = MaxTimeLife > 0.0f ? start_a * (MaxTimeLife - t) / MaxTimeLife : 0.0f;
    color_glow.a = k;
    color_center.a = 2.0f * k;
    Paint(startRend_glow.Get(), color_glow);
    Paint(centerRend_glow.Get(), color_glow);
    Paint(endRend_glow.Get(), color_glow);
    Paint(startRend.Get(), color_center);
    Paint(centerRend.Get(), color_center);
    Paint(endRend.Get(), color_center);
}

void LineSubLightning::PhysicsStep() {
    // The end takes two steps: one paints alpha 0 and sets IsEnd, the next deactivates the object.
    if (IsEnd) {
        // Back to its bolt's reserve rather than destroyed.
        isStart = false;
        IsEnd = false;
        Owner().SetActive(false);
        return;
    }
    if (!isStart) return;
    t += engine::Time::FixedDeltaTime();
    if (t >= MaxTimeLife) {
        IsEnd = true;
        // Without this cap the last step would overshoot and give a negative alpha.
        t = MaxTimeLife;
    }
    SetColor();
}

void LineSubLightning::Register(engine::TypeRegistry& registry) {
    registry.Add<LineSubLightning>("LineSubLightning")
        .Field("StartPointSp", &LineSubLightning::StartPointSp, "start cap of the core")
        .Field("CenterPointSp", &LineSubLightning::CenterPointSp, "middle line of the core")
        .Field("EndPointSp", &LineSubLightning::EndPointSp, "end cap of the core")
        .Field("StartPointSp_glow", &LineSubLightning::StartPointSp_glow)
        .Field("CenterPointSp_glow", &LineSubLightning::CenterPointSp_glow)
        .Field("EndPointSp_glow", &LineSubLightning::EndPointSp_glow)
        .Field("color_glow", &LineSubLightning::color_glow)
        .Field("color_center", &LineSubLightning::color_center, "core colour; its alpha follows the fade")
        .Field("MaxTimeLife", &LineSubLightning::MaxTimeLife)
        .Field("t", &LineSubLightning::t)
        .Field("start_a", &LineSubLightning::start_a);
}

// --- The bolt ---

void Lightning::Create(engine::Vec3 _StartPos, engine::Vec3 _EndPos) {
    // A bolt taken again from the pool starts clean.
    SwitchOffSegments();
    // Has to come before CreateM, which takes its drawers and chain lists from what is reserved
    // here.
    ReserveSegments();
    HasStart = true;
    HasEnd = false;
    time = 0.0f;
    deltaTime = 0.0f;
    StartPos = _StartPos;
    EndPos = _EndPos;
    CreateM(StartPos, EndPos);
}

// Adds an empty chain to the bolt, reusing a spare list with its memory when there is one. The
// returned reference holds only until the next call, which may move the chains.
std::vector<ListLineSubLightning>& Lightning::NewChain() {
    if (spareChains.empty()) {
        molniya2.emplace_back();
    } else {
        molniya2.push_back(std::move(spareChains.back()));
        spareChains.pop_back();
        molniya2.back().clear();
    }
    return molniya2.back();
}

// The emptied lists are kept as spares, so the next bolt gets their memory back.
void Lightning::ClearBolt() {
    for (std::vector<ListLineSubLightning>& chain : molniya2) {
        chain.clear();
        spareChains.push_back(std::move(chain));
    }
    molniya2.clear();
}

// Makes one bolt in two stages: the passes split all chains and add branches, then each finished
// chain goes to its own drawer. Drawers still fading from earlier bolts are left alone.
void Lightning::CreateM(engine::Vec3 startPos, engine::Vec3 endPos) {
    const float distance = engine::Vec3::Distance(startPos, endPos);
    // The largest sideways shift grows with the bolt's length and halves after each pass. With
    // OffsetLine 0.1, OffsetPlusDistanseLine 2 and a distance of 8 it is 0.1 x (4 + 2) = 0.6, then
    // 0.3, then 0.15, so early passes shape the bolt and later ones add fine detail.
    float limit = OffsetLine * (distance * 0.5f + OffsetPlusDistanseLine);
    deltaTime = 0.0f;

    ClearBolt();
    NewChain().push_back({startPos, endPos, 1.0f, WidthLightning, WidthLightningGlow});

    const bool is3D = TypeModeLightning == TypeMode::_3D;
    for (int32_t pass = 0; pass < QuantityIterations; ++pass) {
        // The count is taken before the pass, so a branch grown in this pass is first split in the
        // next one.
        const size_t chains = molniya2.size();
        for (size_t c = 0; c < chains; ++c) {
            splitScratch.clear();
            // Indexed: a branch appended below may move the chains.
            const size_t count = molniya2[c].size();
            for (size_t i = 0; i < count; ++i) {
                const ListLineSubLightning segment = molniya2[c][i];
                const engine::Vec3 s = segment.startP;
                const engine::Vec3 e = segment.endP;
                const engine::Vec3 middle = s + (e - s) / 2.0f;
                const engine::Vec3 u = Unit(e - s);
                engine::Vec3 offset;
                if (is3D) {
                    const auto ex = static_cast<float>(engine::Random::Range(0, 360));
                    const auto ey = static_cast<float>(engine::Random::Range(0, 360));
                    const auto ez = static_cast<float>(engine::Random::Range(0, 360));
                    // The perpendicular is turned by random angles about all three axes, so here
                    // the shift may point in any direction, even along the segment.
                    offset = RotateEuler(RotateZ(u, 90.0f), ex, ey, ez) * engine::Random::Range(-limit, limit);
                } else {
                    // The shift is at right angles to the segment, to either side: along (1, 0) it
                    // is a multiple of (0, -1). A zero-length segment has a zero u and stays
                    // unbent.
                    offset = engine::Vec3{u.y, -u.x, 0} * engine::Random::Range(-limit, limit);
                }
                const engine::Vec3 p = middle + offset;
                // Both halves share p and are added in order, which keeps the chain joined end to
                // end; the point list built after the passes relies on that.
                splitScratch.push_back({s, p, segment.a, segment.widthLightning, segment.widthLightning_glow});
                splitScratch.push_back({p, e, segment.a, segment.widthLightning, segment.widthLightning_glow});

                if (engine::Random::Value() <= ProbabilityAdditionalLightning) {
                    // The branch continues the first half's direction, turned by b and scaled.
                    // From s = (0, 0) to p = (2, 0) with b = 30 and a length scale of 0.5, the
                    // turned vector is (1.73, 1) and the tip (2.87, 0.5).
                    const float b = engine::Random::Range(-AngleAdditionalLightning, AngleAdditionalLightning);
                    const engine::Vec3 turned = is3D ? RotateEuler(p - s, b, b, b) : RotateZ(p - s, b);
                    const engine::Vec3 tip = p + turned * LengthScaleAdditionalLightning;
                    // The divisors add up over generations: a goes from 1 to 0.67 on a branch and
                    // 0.44 on a branch of that branch.
                    NewChain().push_back({p, tip, segment.a / BRANCH_A_DIVISOR,
                                          segment.widthLightning / BRANCH_WIDTH_DIVISOR,
                                          segment.widthLightning_glow / BRANCH_GLOW_DIVISOR});
                }
            }
            // The swap hands the chain its doubled list and leaves the old one as the next scratch
            // buffer, so no segments are copied.
            molniya2[c].swap(splitScratch);
        }
        limit *= 0.5f;
    }

    for (const std::vector<ListLineSubLightning>& chain : molniya2) {
        if (chain.empty()) continue;
        pointScratch.clear();
        // Each segment starts where the previous one ended, so the first start and all the ends
        // describe the chain: 4 segments give 5 points.
        pointScratch.push_back(chain.front().startP);
        for (const ListLineSubLightning& segment : chain) pointScratch.push_back(segment.endP);
        LineSubLightning* drawer = FreeSegment();
        // Without a drawer this chain is skipped, and the loop still tries the others.
        if (!drawer) continue;
        drawer->CreateSubLightning(pointScratch, ColorLightning, chain.front().a, chain.front().widthLightning,
                                   chain.front().widthLightning_glow, MaxTimeLifeSubLightning, SortingLayer,
                                   OrderLayer);
    }
}

// Returns the first inactive drawer, reset and switched on, and makes another when all are busy,
// so the reserve is a starting size and not a limit.
LineSubLightning* Lightning::FreeSegment() {
    for (const engine::Handle<LineSubLightning>& handle : segments) {
        LineSubLightning* segment = handle.Get();
        if (!segment || segment->Owner().ActiveSelf()) continue;
        segment->isStart = false;
        segment->IsEnd = false;
        segment->t = 0.0f;
        segment->Owner().SetActive(true);
        return segment;
    }
    return MakeSegment();
}

LineSubLightning* Lightning::MakeSegment() {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object =
        templates && !MolniyaLych.path.empty() ? templates->Instantiate(MolniyaLych.path, &Owner()) : nullptr;
    LineSubLightning* segment = object ? object->GetComponent<LineSubLightning>() : nullptr;
    if (!segment) {
        // An object without the component can't draw and would otherwise stay behind as a child;
        // the flag below limits the warning to one for each Lightning.
        if (object) engine::GameObject::Destroy(object);
        if (!warnedNoSegment)
            engine::Log::Warning("Lightning: segment template \"", MolniyaLych.path,
                                 "\" is missing or has no LineSubLightning; the bolt draws nothing");
        warnedNoSegment = true;
        return nullptr;
    }
    // Every split doubles a chain's segments: the longest chain has 2^passes + 1 points.
    const int32_t passes = std::clamp(QuantityIterations, 0, MAX_RESERVED_PASSES);
    // Three passes give 8 segments and so 9 points.
    segment->ReservePoints((size_t{1} << passes) + 1);
    segments.push_back(segment);
    return segment;
}

void Lightning::ReserveSegments() {
    // Set before the work, so a failed attempt is not repeated on each Create; the reserve also
    // keeps its size if the settings change later.
    if (reserved) return;
    reserved = true;
    // Each split makes a branch with probability p from every segment, and a segment
    // becomes two: after k passes a bolt has 1 + p·Σ(2+p)^i chains (i < k) on average.
    const float p = std::clamp(ProbabilityAdditionalLightning, 0.0f, 1.0f);
    const int32_t passes = std::clamp(QuantityIterations, 0, MAX_RESERVED_PASSES);
    float chains = 1.0f, segmentsInBolt = 1.0f;
    // With p = 0.5 and two passes, chains goes 1, 1.5, 2.75 while segmentsInBolt goes 1, 2.5,
    // 6.25.
    for (int32_t i = 0; i < passes; ++i) {
        chains += p * segmentsInBolt;
        segmentsInBolt *= 2.0f + p;
    }
    // Bolts alive at once: one every DeltaTimeNextSubLightning, each for its chains' life.
    const float every = std::max(DeltaTimeNextSubLightning, engine::Time::FixedDeltaTime());
    // The physics step makes at most one bolt a step, so the interval is never taken as shorter
    // than that, which also avoids dividing by zero. A life of 0.25 s with a bolt every 0.1 s
    // gives 2 + 2 = 4; with 2.75 chains, want is 1.5 x 2.75 x 4 = 16.5, rounded up to 17.
    const float bolts = std::floor(std::max(MaxTimeLifeSubLightning, 0.0f) / every) + 2.0f;
    const size_t want = std::min(static_cast<size_t>(std::ceil(RESERVE_MARGIN * chains * bolts)), MAX_RESERVED_SEGMENTS);
    // A bolt's own chains, each with room for the longest chain, and the scratch lists.
    const size_t longest = size_t{1} << passes;
    // For the same 2.75 chains this is 1.5 x 3 x 2.75 = 12.4, rounded up to 13, and never more
    // than the drawers wanted.
    const size_t chainRoom = std::min(static_cast<size_t>(std::ceil(RESERVE_MARGIN * BUSY_BOLT * chains)), want);
    molniya2.reserve(chainRoom);
    spareChains.reserve(chainRoom);
    while (spareChains.size() + molniya2.size() < chainRoom) {
        spareChains.emplace_back();
        spareChains.back().reserve(longest);
    }
    splitScratch.reserve(longest);
    pointScratch.reserve(longest + 1);
    while (segments.size() < want) {
        LineSubLightning* segment = MakeSegment();
        // Nothing was added to segments, so going on would loop forever.
        if (!segment) return;
        // Only an inactive drawer counts as free, so the reserve has to be switched off.
        segment->Owner().SetActive(false);
    }
}

// Cuts off chains in mid-fade and clears their flags, so none resumes an old fade when its object
// is switched on again.
void Lightning::SwitchOffSegments() {
    for (const engine::Handle<LineSubLightning>& handle : segments)
        if (LineSubLightning* segment = handle.Get()) {
            segment->isStart = false;
            segment->IsEnd = false;
            segment->Owner().SetActive(false);
        }
}

int32_t Lightning::ActiveSegmentCount() const {
    int32_t count = 0;
    for (const engine::Handle<LineSubLightning>& handle : segments)
        if (const LineSubLightning* segment = handle.Get(); segment && segment->Owner().ActiveSelf()) ++count;
    return count;
}

void Lightning::PhysicsStep() {
    if (!HasStart) return;
    const float step = engine::Time::FixedDeltaTime();
    time += step;
    deltaTime += step;
    if (time >= MaxTimeLifeLightning) {
        // Looping restarts only the effect's time; deltaTime runs on, so the rhythm of the bolts
        // is not disturbed.
        if (HasLoop) {
            time = 0.0f;
            HasStart = true;
            HasEnd = false;
        } else {
            HasStart = false;
            // Drawers and chain lists are handed back before the object goes inactive, so the next
            // Create finds them free.
            SwitchOffSegments();
            ClearBolt();
            Owner().SetActive(false);
            return;
        }
    }
    // CreateM sets deltaTime back to 0, so any time past the interval is dropped and at most one
    // bolt is made in a step.
    if (!HasEnd && deltaTime >= DeltaTimeNextSubLightning) CreateM(StartPos, EndPos);
}

void Lightning::Register(engine::TypeRegistry& registry) {
    registry.Add<Lightning>("Lightning")
        .Field("MolniyaLych", &Lightning::MolniyaLych, "template of one segment object")
        .Field("TypeModeLightning", &Lightning::TypeModeLightning, "_2D bends in the drawing plane, _3D in depth too")
        .Field("SortingLayer", &Lightning::SortingLayer)
        .Field("OrderLayer", &Lightning::OrderLayer)
        .Field("MaxTimeLifeLightning", &Lightning::MaxTimeLifeLightning, "seconds the effect lasts")
        .Field("DeltaTimeNextSubLightning", &Lightning::DeltaTimeNextSubLightning, "seconds between fresh bolts")
        .Field("MaxTimeLifeSubLightning", &Lightning::MaxTimeLifeSubLightning, "fade of a main-line segment")
        .Field("HasLoop", &Lightning::HasLoop)
        .Field("ColorLightning", &Lightning::ColorLightning, "glow colour")
        .Field("QuantityIterations", &Lightning::QuantityIterations, "subdivision passes per bolt")
        .Field("OffsetLine", &Lightning::OffsetLine)
        .Field("OffsetPlusDistanseLine", &Lightning::OffsetPlusDistanseLine)
        .Field("AngleAdditionalLightning", &Lightning::AngleAdditionalLightning, "largest turn of a branch, degrees")
        .Field("LengthScaleAdditionalLightning", &Lightning::LengthScaleAdditionalLightning)
        .Field("ProbabilityAdditionalLightning", &Lightning::ProbabilityAdditionalLightning)
        .Field("WidthLightning", &Lightning::WidthLightning)
        .Field("WidthLightningGlow", &Lightning::WidthLightningGlow)
        .Field("HasStart", &Lightning::HasStart)
        .Field("HasEnd", &Lightning::HasEnd)
        .Field("time", &Lightning::time)
        .Field("deltaTime", &Lightning::deltaTime)
        .Field("StartPos", &Lightning::StartPos)
        .Field("EndPos", &Lightning::EndPos);
}

} // namespace game
