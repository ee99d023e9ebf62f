#pragma once
// The branching lightning bolt of the night storm: a jagged line between two points
// made by halving every segment a few times with a random sideways offset, branches
// growing at random from the new points. Each chain of the bolt is drawn by one
// segment object (a bright core inside a wider glow, with caps) that fades on its
// own; a fresh random bolt is built every `DeltaTimeNextSubLightning` seconds while
// the older ones fade, for `MaxTimeLifeLightning` seconds (or for ever with `HasLoop`).
//
// The effect is pooled, and so are its segment objects: they are children of the
// effect, made from `MolniyaLych` at its first strike (as many as a strike is expected
// to hold at its busiest, with a margin; more only when a strike needs them), and a
// faded one is switched off and reused. At its end the effect switches
// itself and every segment off (back to its pool); it never destroys itself.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class LineRenderer; class TypeRegistry; }

namespace game {

/// One segment of a chain of the bolt.
struct ListLineSubLightning {
    engine::Vec3 startP{0, 0, 0};
    engine::Vec3 endP{0, 0, 0};
    float a = 1.0f; ///< brightness and life factor: 1 on the main line, less on branches
    float widthLightning = 0.0f;
    float widthLightning_glow = 0.0f;
};

/// Draws one chain of a bolt and fades it out.
class LineSubLightning : public engine::Component {
public:
    // Child objects of the segment template: start cap, middle line, end cap, core then glow.
    engine::ObjectRef<engine::GameObject> StartPointSp, CenterPointSp, EndPointSp;
    engine::ObjectRef<engine::GameObject> StartPointSp_glow, CenterPointSp_glow, EndPointSp_glow;
    engine::Handle<engine::LineRenderer> startRend, centerRend, endRend;
    engine::Handle<engine::LineRenderer> startRend_glow, centerRend_glow, endRend_glow;
    engine::Color color_glow{1, 1, 1, 1};
    engine::Color color_center{1, 1, 1, 1};
    bool isStart = false; ///< set up and fading
    bool IsEnd = false;   ///< the fade is over
    float MaxTimeLife = 0.6f;
    float t = 0.0f;
    float start_a = 0.0f;

    /// Sets up the chain through `l_v2` (relative to the segment object) and starts its fade.
    void CreateSubLightning(const std::vector<engine::Vec3>& l_v2, engine::Color c, float a, float sizeLine,
                            float sizeLine_glow, float maxTimeLife, const std::string& nameLayer, int32_t sortLayer);
    /// Room for a chain of `points` in both middle lines, so a first long chain takes no heap.
    void ReservePoints(size_t points);
    /// Applies the fade to the six lines: glow alpha k, core alpha 2k.
    void SetColor();
    /// Advances the fade; one step after it ends the segment switches itself off.
    void PhysicsStep() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void LookUpRenderers();
};

class Lightning : public engine::Component {
public:
    enum class TypeMode : int32_t { _2D = 0, _3D = 1 };

    engine::ResourceRef MolniyaLych; ///< template of one segment object (with a LineSubLightning)
    TypeMode TypeModeLightning = TypeMode::_2D;
    std::string SortingLayer;
    int32_t OrderLayer = 0;
    float MaxTimeLifeLightning = 1.0f;
    float DeltaTimeNextSubLightning = 0.11f;
    float MaxTimeLifeSubLightning = 0.6f;
    bool HasLoop = false;
    engine::Color ColorLightning{0, 0, 1, 1};
    int32_t QuantityIterations = 5;
    float OffsetLine = 0.8f;
    float OffsetPlusDistanseLine = 0.0f;
    float AngleAdditionalLightning = 10.0f;
    float LengthScaleAdditionalLightning = 0.7f;
    float ProbabilityAdditionalLightning = 0.25f;
    float WidthLightning = 0.148f;
    float WidthLightningGlow = 0.148f;
    bool HasStart = false;
    bool HasEnd = false;
    float time = 0.0f;
    float deltaTime = 0.0f;
    engine::Vec3 StartPos{0, 0, 0};
    engine::Vec3 EndPos{0, 0, 0};
    /// The newest bolt: the main line first, then each branch, each an ordered chain.
    std::vector<std::vector<ListLineSubLightning>> molniya2;

    /// Starts the effect between two points (relative to the effect object) and builds the first bolt.
    void Create(engine::Vec3 _StartPos, engine::Vec3 _EndPos);
    void SetStartPos(engine::Vec3 _StartPos) { StartPos = _StartPos; }
    void SetEndPos(engine::Vec3 _EndPos) { EndPos = _EndPos; }
    /// Builds one bolt between the two points and hands each chain to a segment object.
    void CreateM(engine::Vec3 startPos, engine::Vec3 endPos);
    void PhysicsStep() override;

    /// The segment objects this effect holds, switched on or off (tests, diagnostics).
    const std::vector<engine::Handle<LineSubLightning>>& Segments() const { return segments; }
    /// How many of them are switched on.
    int32_t ActiveSegmentCount() const;

    static void Register(engine::TypeRegistry& registry);

private:
    /// A switched-off segment object of this effect, or a new one from the template; null without one.
    LineSubLightning* FreeSegment();
    /// A new switched-on segment object from the template, held by this effect; null without one.
    LineSubLightning* MakeSegment();
    /// Switched-off segment objects up to what a strike is expected to hold at its busiest,
    /// made at the effect's first strike rather than one by one in the strikes after it.
    void ReserveSegments();
    void SwitchOffSegments();
    /// An empty chain appended to molniya2, reusing a spare one's storage.
    std::vector<ListLineSubLightning>& NewChain();
    void ClearBolt();

    std::vector<engine::Handle<LineSubLightning>> segments;
    std::vector<std::vector<ListLineSubLightning>> spareChains;
    std::vector<ListLineSubLightning> splitScratch;
    std::vector<engine::Vec3> pointScratch;
    bool warnedNoSegment = false;
    bool reserved = false;
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Lightning::TypeMode> {
    using E = game::Lightning::TypeMode;
    static constexpr std::pair<E, const char*> VALUES[] = {{E::_2D, "_2D"}, {E::_3D, "_3D"}};
};
} // namespace engine
