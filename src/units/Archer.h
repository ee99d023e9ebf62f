#pragma once
// The bowman (ARCHER), the summoned elite bowman (ARCHER_ELITE) and the archers on
// a side's wall (`isCastleArcher`). It fights only at range. The body runs and
// stands on track 0 like every unit; the bow lives on track 1: an attack animation
// is started and frozen, posed frame by frame from `drawPower` while drawn, released
// into its follow-through from 0.575 s (its "Hit" event looses the arrow), and
// "Vevozava-Hold" loops there whenever no attack plays. The bow's aim is the
// rotation of bone "bone3".
//
// Bow states (told by hasReleased, hasShot and track 1):
//   resting         "Vevozava-Hold"; released and shot.
//   drawing         attack animation at time scale 0; neither released nor shot.
//   released        attack animation playing on from 0.575 s; released, not shot.
//   follow-through  the rest of the attack, "Vevozava-Hold" queued; released and shot.
// Stun, death and the end-of-match animation clear track 1; the late work puts the
// holding pose back while the archer still runs its hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Unit.h"

namespace engine { class TypeRegistry; }

namespace game {

class Archer : public Unit {
public:
    static constexpr float FULL_DRAW_POSE_TIME = 0.46f; ///< seconds into the attack animation
    static constexpr float RELEASE_TIME = 0.575f;
    static constexpr float CANCEL_TIME = 0.98f;
    static constexpr float MIN_RELEASE_POWER = 0.3f;
    static constexpr float AIMED_TOLERANCE = 3.0f; ///< degrees
    static constexpr float TOURNAMENT_AVATAR_DAMAGE = 1.4f;
    inline static const engine::AnimationName HOLD_ANIMATION{"Vevozava-Hold"};
    inline static const engine::AnimationName RUN_ANIMATION{"Vevozava-Run"};
    inline static const engine::AnimationName WALK_ANIMATION{"Vevozava-Walk"};
    inline static const engine::AnimationName WALK_BACK_ANIMATION{"Vevozava-Walk2"};
    inline static const std::string AIM_BONE = "bone3";
    inline static const std::string HAND_BONE = "minerarm4";

    float currentAim = 0.0f; ///< degrees, positive upward, applied to "bone3"
    float targetAim = 0.0f;
    bool hasReleased = true;
    bool hasShot = true;
    float drawPower = 0.0f; ///< 0..1, multiplies the arrow's launch speed
    float timeReleased = 0.0f;
    float walkPower = 64.0f; ///< limit of each run-force component while drawn
    bool isCastleArcher = false;
    bool isCastleArcherActivated = false;
    int32_t castleArcherAttackDamage = 0;
    float castleArcherUpgradePercentagePerLevel = 0.3f;
    float archerDamageUpgradePercentagePerLevel = 0.3f;
    float range = 15.0f;
    float directionToShootArrow = 0.0f;
    float castleArcherRange = 20.0f;
    std::vector<std::string> castleArcherQuiverUpgrades; ///< index = "castle_archer" level
    std::vector<std::string> castleArcherHelmentUpgrades; ///< index = "castle_archer" level

    void Init(Team* team) override;
    void FrameStep() override;
    /// The bow's late work: the holding pose, the draw pose, the aim.
    void LateFrameStep() override;
    void Run(float x, float y, bool shouldFaceDirection) override;
    /// Starts a draw: the attack animation frozen at its first frame.
    void Attack() override;
    /// Lets fly when drawn at least MIN_RELEASE_POWER, else relaxes the bow.
    void ReleaseAttack() override;
    /// The release's "Hit" event: looses the arrow once. No melee blow.
    void Hit() override;
    bool CanReceiveReflectDamage() override;
    /// Track 1 plays one of the attack animations.
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    /// Not stunned: the archer walks while it draws.
    bool CanRun() override;
    bool UpdatePlayerInterface() override;
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) override;

    /// Damage of the next arrow; armory and avatar bonuses on the user's side only.
    int32_t GetAttackDamage();
    /// Launches one "Arrow" from the drawing hand (nothing when the pool has none).
    void SpawnArrow();
    /// Aim in degrees above the horizontal toward the facing; mirrored when facing -1.
    void Aim(float angle);
    bool IsAimed() const;
    void UpdateAim();
    bool IsReloading();
    bool IsDrawingBowBack();
    bool IsBowDrawn() const { return drawPower > 0.99f; }
    /// Cancels a draw without shooting: relaxes from CANCEL_TIME.
    void UnDrawBow();
    /// Draws toward `power`, slowly below half draw (AI and mouse control).
    void DrawBowGradually(float power);
    /// Draws toward `power` at one speed (touch control).
    void DrawBow(float power);
    /// Poses the bow at drawPower of a full draw.
    void UpdateDrawBack();

    /// The attack animation of the current draw (one for the whole draw), empty when none.
    const engine::AnimationName& DrawAnimation() const { return drawAnimation; }

    static void Register(engine::TypeRegistry& registry);

private:
    void Draw(float power, float slowFactor, float fastFactor);
    /// The attack animation on track 1 from `time`, the holding pose queued after it.
    engine::TrackEntry* PlayBowFrom(const engine::AnimationName& animation, float time, float timeScale);
    void ClearBowTrack();
    /// Draw pose and aim over whatever the tracks posed.
    void PoseBow();
    const engine::AnimationName& RandomAttack() const;

    engine::AnimationName drawAnimation;
    bool posingHooked = false;
};

} // namespace game
