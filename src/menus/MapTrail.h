#pragma once
// The campaign map's trail (scene "Map"): the dotted path between the map points
// (child 0 of `mapPoints` is the start, child k the point of level k), revealed up
// to the current level, and the flag with the play button on the current level's
// point. A segment not yet seen in this process is walked dot by dot (one dot every
// `rate` seconds of game time) with the marching sound, and the flag arrives (its
// animator's "FlagArrived", its own sound) one pass after the last dot; segments
// seen before show at once. Once the campaign is finished every segment shows and
// the flag glides to the level picked for replay, by a fixed fraction per frame (its
// speed follows the frame rate).
//
// The saved level is clamped to 1..12 wherever it indexes the trail or the points,
// and a SPACING of 0 or less draws no dots. With --dev: Space shows everything, R
// restarts the slot, N and P step the level (P never below 1).
// It loads the campaign store first when nothing has (the map opened directly).
// Limits: main thread only; the point positions are read once, when it starts.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class AudioSource; class TypeRegistry; }

namespace game {

class MapTrail : public engine::Component {
public:
    /// The template dot; copies go under its parent and it stays hidden.
    engine::ObjectRef<engine::GameObject> firstDot;
    float SPACING = 0.4f;     ///< wanted world distance between two dots
    float RANDOMNESS = 0.03f; ///< radius of each dot's random offset, world units
    float rate = 0.35f;       ///< seconds of game time between two dots of the walked segment
    /// The flag with the play button: an Animator (trigger "FlagArrived") and its own AudioSource.
    engine::ObjectRef<engine::GameObject> playButton;
    engine::ObjectRef<engine::AudioSource> marchingSound;
    engine::ObjectRef<engine::GameObject> mapPoints;

    std::vector<engine::Vec3> campaignPoints;                        ///< world positions, child order
    std::vector<std::vector<engine::Handle<engine::GameObject>>> trail; ///< segment i: point i → i + 1
    bool shouldSkip = false;
    double lastDotTime = 0;
    bool hasMarched = false;
    bool isPlayButtonMovingInCampaignFinishedMode = false;

    /// The last segment found fully shown in this process (-1: none yet).
    static inline int32_t levelDisplayedTo = -1;
    static inline MapTrail* instance = nullptr;

    /// Back to "nothing seen": the next visit walks its newest segment (a slot change).
    static void Reset();
    /// How many dots a segment of `length` gets: length ÷ spacing rounded half to even;
    /// 0 for a spacing of 0 or less (or anything not finite).
    static int DotCount(float length, float spacing);

    /// Builds the trail and places the flag (see the class comment).
    void Start() override;
    /// The glide, the development keys, a reveal pass when one is due, the flag.
    void FrameStep() override;
    void OnDestroy() override;
    /// The flag's button: plays the current level (or the picked one of a finished campaign).
    void PlayButton();

    static void Register(engine::TypeRegistry& registry);
    /// Process-start state (tests).
    static void ResetProcessState();

private:
    void BuildTrail();
    void ShowCrowns() const;
    void RevealPass();
    void PlaceFlag();
    void Glide(float fraction);
    void FlagArrived();
    void DevelopmentKeys(bool& stepped);
    /// CampaignData.level within 1..12 and within the points authored.
    int32_t Level() const;
};

} // namespace game
