/*
 * Runs the boss stage of a match in two chains. The first is a chain of named delayed calls:
 * UpdateWinCondition sees the enemy statue nearly destroyed and calls BreakOut, whose Invoke calls
 * lead through SwitchGiantWithRigUnit to SpawnGiant. The second is a state machine: once the boss
 * is gone, UpdateWinCondition runs the method held in state every frame, and each step picks its
 * successor until Finish. The flags hasSpawnedSuperGiant, isGiantAlive and hasStartedWinSequence
 * tell the stages apart, timeOfStateChange is the clock of the timed steps, and endSequenceAudio
 * keeps the sounds in order. Actors are held in handles that may be empty, so most steps check
 * them again.
 */
#include "modes/GiantBossLevel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "units/Vuvivazu.h"

namespace game {

namespace {

using Mixer = SoundManager::MIXER_GROUP;

// Seconds that do not share one starting point. The explosion and the switch count from BreakOut,
// the next three from SwitchGiantWithRigUnit, and the renderer delay from SpawnGiant. The boss is
// therefore built about 6.3 + 8.5 = 14.8 seconds after the statue breaks, and moving SWITCH_DELAY
// shifts everything behind it.
constexpr float EXPLOSION_DELAY = 5.3f;
constexpr float SWITCH_DELAY = 6.3f;
constexpr float BACKGROUND_PARTICLES_DELAY = 6.5f;
constexpr float HIT_UNITS_DELAY = 2.2f;
constexpr float SPAWN_GIANT_DELAY = 8.5f;
constexpr float ENABLE_RENDERER_DELAY = 0.1f;
constexpr float GIANT_SPAWN_OFFSET = 10.0f;
constexpr float GIANT_STAND_OFFSET = 2.0f;
/// The camera watches a little left of the statue while it breaks.
constexpr float STATUE_VIEW_OFFSET = 4.5f;
constexpr float FOCUS_ON_GIANT_SECONDS = 2.0f;
constexpr float FIRST_LINE_DELAY = 1.5f;
constexpr float GRAB_DISTANCE = 2.9f;
constexpr float VUVIVAZU_RUN_SPEED = 2.5f;
constexpr float ARRIVED = 0.2f;
// The five times from here to TAPS_START_AT are seconds since the grab began, read in
// WaitForAnimationToPlayOut. Keep them ascending as taps start, taps end, zoom, fade, because that
// method tests the latest first.
constexpr float DEATH_SOUND_AT = 5.0f;
constexpr float FADE_AT = 11.0f;
constexpr float ZOOM_AT = 8.0f;
constexpr float TAPS_END_AT = 4.5f;
constexpr float TAPS_START_AT = 2.5f;
constexpr float ZOOM_SIZE = 1.0f;
constexpr float ZOOM_EASE = 0.005f;
constexpr float TAP_WINDOW = 0.4f;
constexpr float TIME_SCALE_EASE = 0.4f;
// These two count from the moment the fade starts, not from the grab.
constexpr float FADE_IN_AFTER = 3.0f;
constexpr float WIN_AFTER = 5.0f;
constexpr float STUN_SECONDS = 2.0f;
constexpr const char* FADE_TEMPLATE = "FadeOutIn";
constexpr const char* FADE_TAG = "Fade";
constexpr const char* TAP_TO_FIGHT = "finale_tap_to_fight";

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

engine::Vec3 PositionOf(const engine::Component& c) { return c.Owner().GetTransform().Position(); }

void Play(std::string_view sound, engine::Vec3 where, float volume, bool onlyOnScreen) {
    SoundManager::PlayRandomSound(sound, where, volume, onlyOnScreen, 1, Mixer::DEFAULT);
}

engine::Skeleton* SkeletonOf(const Unit* unit) { return unit ? unit->GetSkeleton() : nullptr; }

/// Plays the first of the names the unit's skeleton has, so a skeleton lacking the
/// scripted animation still moves (the kind's own animation stands in).
void PlayAnimation(Unit* unit, std::initializer_list<std::string_view> names, bool loop,
                   const Unit::Names& fallback = {}) {
    engine::SkeletonAnimation* animation = unit ? unit->skeletonAnimation.Get() : nullptr;
    engine::Skeleton* skeleton = animation ? animation->GetSkeleton() : nullptr;
    // An animation can be set only through a state, so a unit without one keeps whatever it shows.
    if (!skeleton || !animation->State()) return;
    for (std::string_view name : names)
        if (skeleton->FindAnimation(name)) {
            animation->State()->SetAnimation(0, name, loop);
            return;
        }
    // Reached only when none of the scripted names exists. If the fallbacks fail as well, the
    // current animation goes on.
    for (const engine::AnimationName& name : fallback)
        if (skeleton->FindAnimation(name)) {
            animation->State()->SetAnimation(0, name, loop);
            return;
        }
}

void SetSkeletonTimeScale(Unit* unit, float scale) {
    // The component takes the scale even while it has no animation state.
    if (engine::SkeletonAnimation* animation = unit ? unit->skeletonAnimation.Get() : nullptr) {
        animation->timeScale = scale;
        if (animation->State()) animation->State()->timeScale = scale;
    }
}

/// Every build order of the side goes, refunded (its gold is emptied anyway).
void ClearBuildQueue(Team& team) {
    while (!team.buildQueue.empty()) {
        // The size is compared because the team may decline to remove the order. Popping it
        // directly then guarantees that each pass shortens the queue and the loop ends.
        const auto before = team.buildQueue.size();
        team.DeQueueUnit(team.buildQueue.back().type);
        if (team.buildQueue.size() == before) team.buildQueue.pop_back();
    }
}

// The queue goes first, so no pending order outlives the units. The statue is itself a Unit and
// can be in the list, hence the cast that spares it.
void KillEveryUnitButTheStatue(Team& team) {
    ClearBuildQueue(team);
    // Collected first and killed afterwards, so a kill that changes team.units cannot upset the
    // loop over it.
    std::vector<Unit*> doomed;
    for (Unit* unit : team.units)
        if (unit && !dynamic_cast<Statue*>(unit) && !unit->IsDead()) doomed.push_back(unit);
    for (Unit* unit : doomed) unit->Kill(false, 1, false);
}

void SetTrigger(const engine::Handle<engine::GameObject>& layer, std::string_view trigger) {
    if (!layer) return;
    if (auto* animator = layer->GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(trigger);
}

void SetTapPrompt(bool shown) {
    engine::GameObject* prompt = Hud::instance ? Hud::instance->tapPrompt.Get() : nullptr;
    if (!prompt) return;
    // The prompt is shown again on every frame of the tapping phase, so the text key is set only
    // on the change from hidden to shown.
    if (shown && !prompt->ActiveSelf())
        if (auto* text = prompt->GetComponent<engine::Text>()) text->SetKey(TAP_TO_FIGHT);
    prompt->SetActive(shown);
}

/// A unit taken from the pool without joining a side has not looked up its
/// skeleton and body yet; the ending only plays its animations.
void FindActingParts(Unit& unit) {
    engine::GameObject& self = unit.Owner();
    // Each part is looked up only when its handle is empty, so parts the unit already found are
    // kept.
    if (!unit.skeletonAnimation) unit.skeletonAnimation = self.GetComponentInChildren<engine::SkeletonAnimation>();
    if (!unit.skeletonRenderer && unit.skeletonAnimation)
        unit.skeletonRenderer = unit.skeletonAnimation->Owner().GetComponentInChildren<engine::Renderer>();
    if (!unit.rigidbody2d) unit.rigidbody2d = self.GetComponent<engine::Rigidbody2D>();
    if (engine::Rigidbody2D* body = unit.rigidbody2d.Get()) {
        body->SetVelocity({0.0f, 0.0f});
        // A kinematic body is not moved by forces or gravity, which leaves the position to the
        // cinematic.
        body->SetBodyType(engine::Rigidbody2D::BodyType::KINEMATIC);
    }
}

bool PressIsDown() { return engine::Input::TouchCount() > 0 || engine::Input::GetMouseButton(0); }

} // namespace

float GiantBossLevel::Now() { return static_cast<float>(engine::Time::time()); }

void GiantBossLevel::ClearSelection() {
    if (UserInterface::instance && UserInterface::instance->UnitSelected())
        UserInterface::instance->SetUnitSelected(nullptr);
}

// Meant to be called every frame: from x = 0 toward 10 the camera goes to 1, then 1.9, slowing as
// it gets closer.
void GiantBossLevel::PanToward(float x) {
    engine::Camera* camera = engine::Camera::Main();
    Game* game = Game::instance;
    if (!camera || !game) return;
    const float from = PositionOf(*camera).x;
    game->SetCameraPosition(Lerp(from, ClampToCameraTravel(x), 0.1f), 1.0f);
}

// The giant kinds are ruled out before the team is looked at, so they do not cheer even on the
// winning side. Without a winning team nobody cheers.
bool GiantBossLevel::ShouldUnitCheer(const Unit& unit) const {
    if (unit.type == UnitType::GIANT || unit.type == UnitType::GIANT_BOSS || unit.type == UnitType::GIANT_LEADER)
        return false;
    const Game* game = Game::instance;
    return game && game->winningTeam && unit.team == game->winningTeam;
}

bool GiantBossLevel::ShouldUnitStandStill(const Unit& unit) const {
    const Game* game = Game::instance;
    if (!game) return false;
    const bool users = unit.team && unit.team == game->friendlyTeam.get();
    // The user's units are held twice: from the break until the boss stands, and again from the
    // start of the end cinematic. Between the two they are free to fight.
    if (users && (hasStartedWinSequence || (hasSpawnedSuperGiant && !isGiantAlive))) return true;
    return game->winningTeam && unit.team == game->winningTeam;
}

void GiantBossLevel::FrameStep() {
    Level::FrameStep();
    Game* game = Game::instance;
    if (!game) return;
    // Emptied on every frame, so income earned after the break cannot buy the enemy new units.
    if (hasSpawnedSuperGiant && game->enemyTeam) game->enemyTeam->gold = 0;
    // A development shortcut to the finale: never in a player's build.
    if (engine::Application::IsEditor() && engine::Input::GetKeyDown(engine::KeyCode::H)) {
        if (game->enemyStatue) game->enemyStatue->health = 0.0f;
        if (giant) giant->health = 0.0f;
    }
}

void GiantBossLevel::UpdateSpawnGroups() {
    // The level's regular enemy waves stop for good once the statue breaks.
    if (!hasSpawnedSuperGiant) Level::UpdateSpawnGroups();
}

// Takes one of three paths per frame, latest stage first: the cinematic, the boss stage, or the
// ordinary match. While the boss lives the middle path does nothing, which leaves camera and
// selection to the player.
void GiantBossLevel::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game) return;
    if (hasStartedWinSequence) {
        if (state) (this->*state)();
        // Until the grab, the camera follows the giant here. Afterwards the flag stops this pan,
        // which would otherwise pull against the closing zoom.
        if (!isCameraLookingAtVuvivazu) {
            if (giant) PanToward(PositionOf(*giant).x);
            ClearSelection();
        }
    } else if (hasSpawnedSuperGiant) {
        // An empty handle counts as a dead boss. SpawnGiant relies on this when no boss can be
        // built.
        if (isGiantAlive && (!giant || giant->IsDead())) {
            // The first step is also run at once, so hasStartedWinSequence is already set when the
            // next frame chooses its path.
            state = &GiantBossLevel::EndSequenceBegin;
            (this->*state)();
        } else if (!isGiantAlive) {
            ClearSelection();
            if (game->enemyStatue) PanToward(PositionOf(*game->enemyStatue).x - STATUE_VIEW_OFFSET);
        }
    } else if (const Statue* statue = game->enemyStatue.Get();
               statue && statue->maxHealth > 0.0f && statue->health / statue->maxHealth < BREAK_HEALTH_SHARE) {
        BreakOut();
    }
    // Checked in every stage, so the match can still be lost during the boss fight.
    if (game->friendlyStatue && game->friendlyStatue->IsDead()) game->Lose();
}

// Expects the caller to have checked that the game and the enemy statue exist. It runs once,
// because the flag it sets closes the path that leads here.
void GiantBossLevel::BreakOut() {
    Game* game = Game::instance;
    Statue* statue = game->enemyStatue.Get();
    engine::GameObject& owner = statue->Owner();
    if (auto* animator = owner.GetComponentInChildren<engine::Animator>(true)) {
        // The object is switched on before the trigger is set, so that the animation has an active
        // object to play on.
        animator->Owner().SetActive(true);
        animator->SetTrigger("BreakApart");
    }
    Play("GiantStatueBreak", PositionOf(*statue), 0.7f, false);
    // Only the intact picture and the health bar are hidden. The statue object stays, since later
    // steps read its position and search its children.
    if (statue->renderer) statue->renderer->Owner().SetActive(false);
    if (statue->healthBar) statue->healthBar->Owner().SetActive(false);
    hasSpawnedSuperGiant = true;
    if (game->enemyTeam) KillEveryUnitButTheStatue(*game->enemyTeam);
    // Invoke finds methods by name, so these strings must match the names given in Register.
    Invoke("ExplosionParticleEffect", EXPLOSION_DELAY);
    Invoke("SwitchGiantWithRigUnit", SWITCH_DELAY);
}

void GiantBossLevel::ExplosionParticleEffect() {
    Game* game = Game::instance;
    Statue* statue = game ? game->enemyStatue.Get() : nullptr;
    // Seconds have passed since the break, so the statue is looked up again.
    if (!statue) return;
    if (auto* particles = statue->Owner().GetComponentInChildren<engine::ParticleSystem>(true)) {
        particles->Owner().SetActive(true);
        particles->Play();
    }
    Play("GiantStatueBreak2", PositionOf(*statue), 0.7f, false);
}

// Swaps the break-apart animation for the GIANT units kept among the statue's children, then
// schedules the shock wave, the background change and the boss.
void GiantBossLevel::SwitchGiantWithRigUnit() {
    Game* game = Game::instance;
    Statue* statue = game ? game->enemyStatue.Get() : nullptr;
    if (statue) {
        // The rig takes over the depth of the animation it replaces, or the statue's own when
        // there is no animator, so it is layered the same way.
        float depth = PositionOf(*statue).z;
        if (auto* animator = statue->Owner().GetComponentInChildren<engine::Animator>(true)) {
            depth = PositionOf(*animator).z;
            animator->Owner().SetActive(false);
        }
        for (Unit* rig : statue->Owner().GetComponentsInChildren<Unit>(true)) {
            // The statue is a Unit too and can turn up in this search, so it is skipped.
            if (rig == statue || rig->type != UnitType::GIANT) continue;
            rig->Owner().SetActive(true);
            engine::Vec3 at = PositionOf(*rig);
            at.z = depth;
            rig->Owner().GetTransform().SetPosition(at);
        }
    }
    // With no boss music set, the current track simply plays on.
    if (game && game->backgroundMusic && !giantBossMusic.Empty()) {
        engine::AudioSource& music = *game->backgroundMusic;
        music.Stop();
        music.SetClip(engine::AudioClip::Load(giantBossMusic.path));
        if (music.IsActiveAndEnabled() && music.Clip()) music.Play();
    }
    Invoke("backgroundParticleChange", BACKGROUND_PARTICLES_DELAY);
    Invoke("HitUnits", HIT_UNITS_DELAY);
    Invoke("SpawnGiant", SPAWN_GIANT_DELAY);
}

// Falls about 6.3 + 2.2 = 8.5 seconds after the break, well before the boss is built.
void GiantBossLevel::HitUnits() { FindTargetsToHit(SHOCK_WAVE_DAMAGE); }

void GiantBossLevel::backgroundParticleChange() {
    SetTrigger(middlegroundObject, "EndBossParticles");
    SetTrigger(backgroundObject, "EndBossParticles2");
    Play("EndExplosion", SoundManager::CameraPosition(), 6.0f, true);
}

void GiantBossLevel::SpawnGiant() {
    Game* game = Game::instance;
    if (!game || !game->enemyTeam) return;
    Unit* boss = game->enemyTeam->BuildUnit(UnitType::GIANT_BOSS, false);
    if (!boss) {
        engine::Log::Warning("GiantBossLevel: no giant boss could be built; the level is won at once");
        // Claiming a living giant while the handle is empty makes the next UpdateWinCondition
        // start the end cinematic, whose steps cope with a missing giant.
        isGiantAlive = true;
        return;
    }
    giant = boss;
    // The boss faces left, toward the user's side; flipX = true is the left-facing picture.
    boss->FaceDirection(-1);
    boss->directionFacing = -1.0f;
    if (engine::Skeleton* skeleton = SkeletonOf(boss)) skeleton->flipX = true;
    boss->Attack();
    PlayAnimation(boss, {"Giant-Attack2"}, false);
    if (game->enemyWall) {
        engine::Vec3 at = PositionOf(*boss);
        // The boss is first placed well beyond the wall, and EnableGiantRenderer brings it in a
        // moment later. With the wall at x = 30 it starts at 40 and then stands at 32.
        at.x = game->enemyWall->GetTransform().Position().x + GIANT_SPAWN_OFFSET;
        boss->Owner().GetTransform().SetPosition(at);
    }
    // Set only after the handle, since this flag together with an empty handle means the boss is
    // dead.
    isGiantAlive = true;
    Invoke("EnableGiantRenderer", ENABLE_RENDERER_DELAY);
}

// Touches no renderer: it only moves the boss to its standing place. Without a wall the boss stays
// where it was built.
void GiantBossLevel::EnableGiantRenderer() {
    Game* game = Game::instance;
    if (!giant || !game || !game->enemyWall) return;
    engine::Vec3 at = PositionOf(*giant);
    at.x = game->enemyWall->GetTransform().Position().x + GIANT_STAND_OFFSET;
    giant->Owner().GetTransform().SetPosition(at);
}

void GiantBossLevel::StartAudioEndSequence() {
    if (endSequenceAudio != 0) return;
    // Every later sound asks for exactly the number its predecessor left, so a sound whose
    // predecessor was not reached is left out. The number advances even when there is no Vuvivazu
    // to play the line at.
    endSequenceAudio = 1;
    if (vuvivazu) Play("EndSequence1", PositionOf(*vuvivazu), 1.0f, false);
}

void GiantBossLevel::FindTargetsToHit(float damage) {
    Game* game = Game::instance;
    if (!game || !game->friendlyTeam || !game->enemyStatue) return;
    const engine::Vec3 statue = PositionOf(*game->enemyStatue);
    // Targets are gathered before any is hit, because damage may change the team's unit list.
    std::vector<Unit*> targets;
    for (Unit* unit : game->friendlyTeam->units) {
        if (!unit) continue;
        const engine::Vec3 at = PositionOf(*unit);
        const float dx = at.x - statue.x, dy = at.y - statue.y;
        // A unit 3 left of the statue and 1 above it is sqrt(10) = 3.16 away and is hit. One
        // exactly 5 away is not, nor is one level with the statue or to its right.
        if (std::sqrt(dx * dx + dy * dy) < SHOCK_WAVE_REACH && dx < 0.0f) targets.push_back(unit);
    }
    for (Unit* unit : targets) HitTarget(unit, damage);
}

// Deals the damage first, then pushes and stuns. A unit without a body takes only the damage.
void GiantBossLevel::HitTarget(Unit* targetHit, float damage) {
    if (!targetHit) return;
    targetHit->Damage(damage, -1.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    engine::Rigidbody2D* body = targetHit->rigidbody2d.Get();
    if (!body) return;
    // A falling unit gets no push but is still stunned.
    if (!targetHit->IsFalling()) {
        Game* game = Game::instance;
        const float statueX = game && game->enemyStatue ? PositionOf(*game->enemyStatue).x : 0.0f;
        const float dx = PositionOf(*targetHit).x - statueX;
        const float sign = dx > 0.0f ? 1.0f : (dx < 0.0f ? -1.0f : 0.0f);
        const float r = engine::Random::Value();
        // The sign points away from the statue. With r = 0.5, a unit on the left gets (2 + 1.25) *
        // 160 = 520 to the left; one at the very same x gets none.
        body->AddForce({(2.0f + 2.5f * r) * 160.0f * sign, 0.0f});
    }
    targetHit->Stun(STUN_SECONDS, true);
}

// ---------------------------------------------------------------------------------
// The end cinematic

void GiantBossLevel::EndSequenceBegin() {
    hasStartedWinSequence = true;
    timeOfStateChange = Now();
    if (giant) {
        // Back to normal speed, whatever scale the boss had when it died.
        SetSkeletonTimeScale(giant.Get(), 1.0f);
        PlayAnimation(giant.Get(), {"Giant-Stunned"}, true);
    }
    state = &GiantBossLevel::MoveCameraToFocusOnGiant;
    if (Game* game = Game::instance; game && game->enemyTeam) {
        // Clears the enemies that joined or were queued since the break. Units already dead are
        // passed over.
        KillEveryUnitButTheStatue(*game->enemyTeam);
        game->enemyTeam->gold = 0;
    }
}

void GiantBossLevel::MoveCameraToFocusOnGiant() {
    // Only waits: the pan itself is done by UpdateWinCondition after each step.
    if (Now() - timeOfStateChange > FOCUS_ON_GIANT_SECONDS) state = &GiantBossLevel::SpawnVuvivazu;
}

void GiantBossLevel::SpawnVuvivazu() {
    Game* game = Game::instance;
    // The next step is chosen before anything can fail, so this one runs once even when no runner
    // can be made.
    state = &GiantBossLevel::RunVuvivazuTowardsGiant;
    engine::GameObject* object = Unit::CreateUnit(UnitType::VUVIVAZU);
    Unit* runner = object ? object->GetComponent<Unit>() : nullptr;
    if (runner) {
        vuvivazu = runner;
        // Disabled so that the runner's own behaviour does not compete with the scripted movement.
        runner->SetEnabled(false);
        FindActingParts(*runner);
        const engine::Vec3 giantAt = giant ? PositionOf(*giant) : engine::Vec3{};
        // One screen width left of the giant and at its height, so he runs in from the left.
        object->GetTransform().SetPosition({giantAt.x - Game::ScreenWidth(), giantAt.y, 0.0f});
        runner->team = game ? game->friendlyTeam.get() : nullptr;
        if (engine::Skeleton* skeleton = SkeletonOf(runner)) {
            skeleton->flipX = false;
            skeleton->SetSkin("Vuvivazu");
            // A new skin shows its attachments only once the slots return to the setup pose, so
            // this follows SetSkin. The campaign's equipment is put on afterwards, or the reset
            // would undo it.
            skeleton->SetToSetupPose();
        }
        if (runner->skeletonAnimation) runner->SetSlotsFromCampaignData(runner->skeletonAnimation.Get());
        if (auto* spearman = dynamic_cast<Vuvivazu*>(runner); spearman && spearman->madnessEffect)
            spearman->madnessEffect->SetActive(false);
        if (runner->skeletonRenderer) {
            runner->skeletonRenderer->sortingLayer = "Stage";
            Game::SetRenderLayer(runner->skeletonRenderer->Owner(), PositionOf(*runner).y);
        }
        PlayAnimation(runner, {"Vuvivazu-Run"}, true, runner->runAnimations);
    } else {
        engine::Log::Warning("GiantBossLevel: no Vuvivazu for the ending; it goes on without him");
    }
    if (giant) {
        // The giant leaves its team and is disabled, but the handle keeps it as an actor for the
        // remaining steps.
        if (game && game->enemyTeam) game->enemyTeam->RemoveUnit(giant.Get());
        giant->SetEnabled(false);
        if (engine::Rigidbody2D* body = giant->rigidbody2d.Get()) {
            body->SetVelocity({0.0f, 0.0f});
            body->SetBodyType(engine::Rigidbody2D::BodyType::KINEMATIC);
        }
    }
    DisableAllInteractions();
    if (UserInterface::instance) {
        // Locks the player's selection and camera for the cinematic; ClearSelection then drops
        // whatever was still selected.
        UserInterface::instance->isUnitSelectionEnabled = false;
        UserInterface::instance->isCameraMovementEnabled = false;
    }
    ClearSelection();
}

void GiantBossLevel::RunVuvivazuTowardsGiant() {
    // Asked once: a walk shorter than the delay reaches the grab before the first line.
    if (!hasAskedForFirstLine) {
        hasAskedForFirstLine = true;
        Invoke("StartAudioEndSequence", FIRST_LINE_DELAY);
    }
    ClearSelection();
    // With either actor missing there is no run to show, so the cinematic goes straight to the
    // grab.
    if (!vuvivazu || !giant) {
        state = &GiantBossLevel::StopAndStartTheGrab;
        return;
    }
    const engine::Vec3 giantAt = PositionOf(*giant);
    const engine::Vec3 target{giantAt.x - GRAB_DISTANCE, giantAt.y, giantAt.z};
    engine::Vec3 at = PositionOf(*vuvivazu);
    const float dx = target.x - at.x, dy = target.y - at.y, dz = target.z - at.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Only x advances, by the x share of the full distance. With dx = 3, dy = 4 and dz = 0 the
    // length is 5, so he moves at 2.5 * 0.6 = 1.5 per second. The length test avoids dividing by
    // zero.
    if (length > 0.0f) at.x += VUVIVAZU_RUN_SPEED * engine::Time::DeltaTime() * dx / length;
    vuvivazu->Owner().GetTransform().SetPosition(at);
    if (engine::Rigidbody2D* body = vuvivazu->rigidbody2d.Get())
        body->SetBodyType(engine::Rigidbody2D::BodyType::KINEMATIC);
    // Keeps the two face to face: with the runner on the left, he is unflipped and the giant is
    // flipped.
    const bool rightOfGiant = at.x > giantAt.x;
    if (engine::Skeleton* skeleton = SkeletonOf(vuvivazu.Get())) skeleton->flipX = rightOfGiant;
    if (engine::Skeleton* skeleton = SkeletonOf(giant.Get())) skeleton->flipX = !rightOfGiant;
    if (std::abs(at.x - target.x) < ARRIVED) {
        // Snaps him onto the exact spot, which also settles the y and z that the run left alone.
        vuvivazu->Owner().GetTransform().SetPosition(target);
        state = &GiantBossLevel::StopAndStartTheGrab;
    }
}

void GiantBossLevel::StopAndStartTheGrab() {
    ClearSelection();
    PlayAnimation(vuvivazu.Get(), {"Vuvivazu-Lifted"}, false);
    SetSkeletonTimeScale(giant.Get(), 1.0f);
    PlayAnimation(giant.Get(), {"Giant-Grabbng-Vuvivazu"}, false);
    // The laugh follows only if the first line has been started.
    if (endSequenceAudio == 1) {
        endSequenceAudio = 2;
        if (giant) Play("GiantBossLaugh", PositionOf(*giant), 4.0f, true);
    }
    state = &GiantBossLevel::WaitForAnimationToPlayOut;
    // Restarts the clock that all the times in WaitForAnimationToPlayOut count from.
    timeOfStateChange = Now();
    // From here UpdateWinCondition no longer pans or clears the selection, so the remaining steps
    // clear it themselves.
    isCameraLookingAtVuvivazu = true;
}

// Runs on the seconds t since the grab: nothing until 2.5, tapping until 4.5, normal speed until
// 8, zoom until 11, then the fade. The latest time is tested first and each phase returns, so the
// order of the tests matters.
void GiantBossLevel::WaitForAnimationToPlayOut() {
    ClearSelection();
    const float now = Now();
    const float t = now - timeOfStateChange;
    // Does not return, since it falls inside the normal-speed phase. It needs the number 5, which
    // that phase sets when the fourth line is due.
    if (t > DEATH_SOUND_AT && endSequenceAudio == 5) {
        endSequenceAudio = 6;
        if (giant) Play("GiantBossDeath", PositionOf(*giant), 3.0f, true);
    }
    if (t > FADE_AT) {
        engine::Templates* templates = engine::Templates::Current();
        // A missing fade is only reported. The win still follows on time.
        if (!templates || !templates->Instantiate(FADE_TEMPLATE))
            engine::Log::Warning("GiantBossLevel: the template \"", FADE_TEMPLATE, "\" is missing; no fade");
        timeOfStateChange = now;
        state = &GiantBossLevel::FadeOut;
        return;
    }
    if (t > ZOOM_AT) {
        // Must come before the first change to the camera, so that the untouched view is stored.
        RememberCamera();
        engine::Camera* camera = engine::Camera::Main();
        if (camera && vuvivazu) {
            camera->orthographicSize = Lerp(camera->orthographicSize, ZOOM_SIZE, ZOOM_EASE);
            engine::Transform& transform = camera->Owner().GetTransform();
            const engine::Vec3 from = transform.Position();
            const engine::Vec3 to = PositionOf(*vuvivazu);
            // Depth is kept, as the zoom comes from the orthographic size alone.
            transform.SetPosition({Lerp(from.x, to.x, ZOOM_EASE), Lerp(from.y, to.y, ZOOM_EASE), from.z});
        }
        return;
    }
    if (t > TAPS_END_AT) {
        // The tapping phase may have left the game slowed almost to a stop, so normal speed is
        // restored here.
        engine::Time::SetTimeScale(1.0f);
        SetTapPrompt(false);
        if (endSequenceAudio == 4) {
            endSequenceAudio = 5;
            if (vuvivazu) Play("EndSequence4", PositionOf(*vuvivazu), 1.0f, true);
        }
        return;
    }
    if (t > TAPS_START_AT) {
        // The struggle goes on only while the player keeps pressing.
        const float wanted = now - lastScreenTapTime < TAP_WINDOW ? 1.0f : 0.0f;
        // Closes 40 percent of the gap per frame: without a press, the scale falls from 1 to 0.6,
        // then 0.36.
        engine::Time::SetTimeScale(Lerp(engine::Time::TimeScale(), wanted, TIME_SCALE_EASE));
        if (PressIsDown()) {
            if (now - lastScreenTapTime > TAP_WINDOW) {
                // A press that is held renews the window each time it lapses, so holding also
                // keeps the struggle going.
                lastScreenTapTime = now;
                // A tap is counted once per press; the finger or button must be released before
                // the next one counts.
                if (!screenTapped) {
                    screenTapped = true;
                    totalTaps += 1.0f;
                    const engine::Vec3 where = vuvivazu ? PositionOf(*vuvivazu) : SoundManager::CameraPosition();
                    // The second tap starts "EndSequence2" and the fourth "EndSequence3", at most
                    // one line per tap.
                    if (endSequenceAudio == 3 && totalTaps > 3.0f) {
                        endSequenceAudio = 4;
                        Play("EndSequence3", where, 1.0f, true);
                    } else if (endSequenceAudio == 2 && totalTaps > 1.0f) {
                        endSequenceAudio = 3;
                        Play("EndSequence2", where, 1.0f, true);
                    }
                }
            }
        } else {
            screenTapped = false;
        }
        SetTapPrompt(true);
    }
}

void GiantBossLevel::FadeOut() {
    ClearSelection();
    const float t = Now() - timeOfStateChange;
    // The overlay is searched for on each frame from here on, and nothing happens when the
    // template could not be created.
    if (t > FADE_IN_AFTER)
        if (engine::GameObject* fade = engine::GameObject::FindWithTag(FADE_TAG))
            if (auto* overlay = fade->GetComponent<FadeOutIn>()) overlay->FadeIn();
    if (t > WIN_AFTER) {
        // Moving on first ensures that the win is requested only once.
        state = &GiantBossLevel::Finish;
        Game* game = Game::instance;
        if (!game) return;
        // The winner is set as by an ordinary win, so the back key, the pause menu and
        // the win rule leave the match alone behind the win screen.
        if (!game->hasEnded) {
            game->winningTeam = game->friendlyTeam.get();
            game->hasEnded = true;
        }
        game->DelayedWin();
        // The view is put back only when the win screen is already up after DelayedWin; otherwise
        // the zoomed view stays.
        if (Hud::instance && Hud::instance->winScreen && Hud::instance->winScreen->ActiveSelf()) RestoreCamera();
    }
}

// The last state, with no successor: it keeps the selection empty on every frame.
void GiantBossLevel::Finish() { ClearSelection(); }

void GiantBossLevel::RememberCamera() {
    // Called on every frame of the zoom, so only the first call may store. A later one would save
    // a view already partly zoomed.
    if (hasCameraBeforeZoom) return;
    if (engine::Camera* camera = engine::Camera::Main()) {
        cameraSizeBeforeZoom = camera->orthographicSize;
        cameraYBeforeZoom = PositionOf(*camera).y;
        hasCameraBeforeZoom = true;
    }
}

void GiantBossLevel::RestoreCamera() {
    engine::Camera* camera = engine::Camera::Main();
    // Without a stored view the size would be set to its initial 0, so nothing is restored.
    if (!camera || !hasCameraBeforeZoom) return;
    camera->orthographicSize = cameraSizeBeforeZoom;
    engine::Transform& transform = camera->Owner().GetTransform();
    const engine::Vec3 at = transform.Position();
    // Only the height returns to its old value; x stays where the zoom left it and is then handed
    // to the game's own camera placement.
    transform.SetPosition({at.x, cameraYBeforeZoom, at.z});
    if (Game* game = Game::instance) game->SetCameraPosition(PositionOf(*camera).x, 1.0f);
}

// Lists the methods that Invoke calls by name; a new delayed call needs its entry here. The
// cinematic steps are absent because they run through the state pointer.
void GiantBossLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<GiantBossLevel>("GiantBossLevel")
        .Base<Level>()
        .Field("giantBossMusic", &GiantBossLevel::giantBossMusic, "the music from the statue's break-out on")
        .Method("ExplosionParticleEffect", &GiantBossLevel::ExplosionParticleEffect)
        .Method("SwitchGiantWithRigUnit", &GiantBossLevel::SwitchGiantWithRigUnit)
        .Method("HitUnits", &GiantBossLevel::HitUnits)
        .Method("backgroundParticleChange", &GiantBossLevel::backgroundParticleChange)
        .Method("SpawnGiant", &GiantBossLevel::SpawnGiant)
        .Method("EnableGiantRenderer", &GiantBossLevel::EnableGiantRenderer)
        .Method("StartAudioEndSequence", &GiantBossLevel::StartAudioEndSequence);
}

} // namespace game
