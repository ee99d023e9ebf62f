/*
 * Plays one night as a chain of states: Begin, SpawnWaves, Night, WaitForWin, Sunrise and End.
 * FrameStep advances timeInState and calls the current state, and GoTo moves to the next.
 * LoadBackground prepares the sky, rain and music and keeps handles that later steps test, so a
 * missing piece of art costs its effect but not the night. Start rebuilds the run from
 * EndlessDeadsData, and Win writes it back before ending the match. Defeat is checked apart from
 * the states, and lightning keeps its own clock beside them.
 */
#include "modes/EndlessDeads.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/Rain.h"
#include "interface/StartOfGameScroll.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "units/Lightning.h"

namespace game {

namespace {

const char* const STAGE_LAYER = "Stage";
const char* const PAINTED_MOON = "Moon";
const char* const LIGHTNING_EFFECT = "Lightning";
const char* const THUNDER_SOUND = "Thunder";
const char* const FALLEN_MAGE_HELM = "upgrades/veverorohat1";
// Our skeleton names the mage's first hat this way; used when it lacks the name above.
const char* const FALLEN_MAGE_HOOD = "veveroro_hood_1";
constexpr float MOON_Z = 19.5f;
constexpr float WAIT_FOR_WIN_SECONDS = 2.0f;
constexpr float SUNRISE_SECONDS = 6.0f;
constexpr float SUN_RISING_SECONDS = 4.0f;
constexpr float SPEED_UP_EXTRA = 10.0f;
constexpr int32_t RAIN_POPULATION_LIMIT = 45;
constexpr float ENEMY_WALL_SHIFT = 5.0f;
const engine::Color NIGHT_SKY{0.2f, 0.2f, 0.2f, 1.0f};

// The share is clamped, so a long frame or a late call lands on an end colour and never beyond it.
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

/// 0 → 1 with eased ends over `span`.
float Ease(float s, float span) { return 1.0f - (std::cos(std::numbers::pi_v<float> * s / span) + 1.0f) / 2.0f; }

std::string Translate(std::string_view key) {
    if (engine::Localization* localization = engine::Localization::Current()) return localization->Translate(key);
    return std::string(key);
}

// Days are stored from zero, so day 0 reads as night 1.
std::string NightText(int32_t day) { return Translate("Night") + " " + std::to_string(day + 1); }

engine::GameObject* CameraObject() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->Owner() : nullptr;
}

/// A health kept alive and within the unit's maximum: a damaged record never
/// brings a unit or the statue onto the field dead.
float RestoredHealth(float maxHealth, float loss) {
    if (!std::isfinite(loss)) return maxHealth;
    // With a maximum of 100, a loss of 130 gives 1 and a loss of -20 gives 100. The inner minimum
    // keeps the lower bound from passing the upper one when the maximum is below 1, which
    // std::clamp does not allow.
    return std::clamp(maxHealth - loss, std::min(1.0f, maxHealth), maxHealth);
}

} // namespace

void EndlessDeads::WaveUnit::Describe(engine::FieldTable<WaveUnit>& t) {
    t.Field("unitType", &WaveUnit::unitType)
        .Field("value", &WaveUnit::value)
        .Field("levelBeforeCanBeSeen", &WaveUnit::levelBeforeCanBeSeen)
        .Field("maxNumber", &WaveUnit::maxNumber);
}

// The base call comes first because the steps below search backgroundObject and foregroundObject.
// The moon, sun and rain are hung under the camera, so their positions are local to it and they
// stay in view as it moves.
void EndlessDeads::LoadBackground() {
    Level::LoadBackground();
    engine::GameObject* camera = CameraObject();
    engine::Templates* templates = engine::Templates::Current();

    if (engine::GameObject* made = templates ? templates->Instantiate(MOON_TEMPLATE, camera) : nullptr) {
        const engine::Vec3 local = made->GetTransform().LocalPosition();
        // The template gives only x and y; the depth is fixed here. NightStep sinks the moon from
        // this point.
        originalSunPosition = {local.x, local.y, MOON_Z};
        moon.Reset(made);
    } else {
        engine::Log::Warning("EndlessDeads: no moon template \"", MOON_TEMPLATE, "\"; the night has no moon");
    }
    // The sinking moon replaces the one painted into the night sky.
    if (engine::GameObject* background = backgroundObject.Get())
        if (engine::GameObject* painted = background->FindChild(PAINTED_MOON)) painted->SetActive(false);

    if (Game* game = Game::instance) {
        auto* source = game->Owner().GetComponent<engine::AudioSource>();
        if (endlessLevelMusic.empty()) {
            engine::Log::Warning("EndlessDeads: the template has no night music; the night keeps the level's");
        } else if (source) {
            const auto count = static_cast<int32_t>(endlessLevelMusic.size());
            // The lower bound of zero keeps a negative saved day from producing a negative index.
            // With three tracks, day 5 plays index 2.
            const int32_t night = std::max(0, EndlessDeadsData::GetCurrentDay());
            source->Stop();
            source->clip = endlessLevelMusic[static_cast<size_t>(night % count)];
            source->Play();
        }
    }

    if (engine::GameObject* made = templates ? templates->Instantiate(SUN_TEMPLATE, camera) : nullptr) {
        // DestroyBackground finds the sun again by this tag.
        made->SetTag(SUN_TAG);
        for (engine::Renderer* renderer : made->GetComponentsInChildren<engine::Renderer>(true))
            renderer->sortingLayer = STAGE_LAYER;
        made->GetTransform().SetLocalPosition(sunPositionBeforeRising);
        sun.Reset(made);
    } else {
        engine::Log::Warning("EndlessDeads: no sun template \"", SUN_TEMPLATE, "\"; the dawn has no sun");
    }

    // A light inside the moon is preferred. Failing that, the loop runs to its end, so the last
    // global light in the list is taken.
    engine::Light2D* found = moon ? moon->GetComponentInChildren<engine::Light2D>(true) : nullptr;
    if (!found)
        for (engine::Light2D* any : engine::Light2D::AllEnabled())
            if (any->global) found = any;
    light.Reset(found);
    if (!found) engine::Log::Warning("EndlessDeads: no scene light; the sunrise has no flare");

    engine::GameObject* background = backgroundObject.Get();
    EndlessDeadsNightBackground* night =
        background ? background->GetComponentInChildren<EndlessDeadsNightBackground>(true) : nullptr;
    deadsBackground.Reset(night);
    // The first renderer found under the background is treated as the sky, so the order of its
    // children decides what the night tints.
    skyRenderer.Reset(background ? background->GetComponentInChildren<engine::Renderer>(true) : nullptr);
    // Emptied first, so loading a second background does not leave the former one's stars in the
    // list.
    starRenderers.clear();
    if (!night) {
        engine::Log::Warning("EndlessDeads: the background has no EndlessDeadsNightBackground; no stars fade");
    } else if (engine::GameObject* stars = night->stars.Get()) {
        for (engine::Renderer* renderer : stars->GetComponentsInChildren<engine::Renderer>(true))
            starRenderers.emplace_back(renderer);
    }
    if (!skyRenderer) engine::Log::Warning("EndlessDeads: no background to colour; the sky stays as painted");

    engine::GameObject* foreground = foregroundObject.Get();
    Rain* marker = foreground ? foreground->GetComponentInChildren<Rain>(true) : nullptr;
    engine::ParticleSystem* drops = marker ? marker->Owner().GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
    rain.Reset(drops);
    if (!drops) {
        engine::Log::Warning("EndlessDeads: the foreground has no Rain with a particle system; the night is dry");
    } else {
        // Under the camera the rain's small emitter covers the whole view wherever it looks.
        marker->Owner().GetTransform().SetParent(camera, false);
        drops->Play();
    }
}

// The sun is looked up by tag and the moon by handle. Both handles are emptied afterwards, so
// NightStep and SunriseStep skip them.
void EndlessDeads::DestroyBackground() {
    Level::DestroyBackground();
    if (engine::GameObject* made = engine::GameObject::FindWithTag(SUN_TAG)) {
        made->SetActive(false);
        engine::GameObject::Destroy(made);
    }
    if (engine::GameObject* made = moon.Get()) engine::GameObject::Destroy(made);
    sun.Reset();
    moon.Reset();
}

// Covers defeat only; victory comes from the clock through WaitForWin. The barricade is cleared
// only while the match has not ended, since after a won night DawnSave has already settled it.
void EndlessDeads::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game || !game->friendlyStatue || !game->friendlyStatue->IsDead()) return;
    // The barricade stood in this night, lost: it is spent with it (made durable by
    // the end of the run's commit that follows).
    if (!game->hasEnded && hasBarricades) EndlessDeadsData::SetHasBarricade(false);
    game->Lose();
}

void EndlessDeads::Start() {
    // GoTo only selects Begin. It first runs in a later FrameStep, when RestoreRun has already
    // filled the user's side.
    HookRiserSpawner();
    GoTo(&EndlessDeads::Begin);
    RestoreRun();
}

void EndlessDeads::RestoreRun() {
    currentDay = EndlessDeadsData::GetCurrentDay();
    Game* game = Game::instance;
    if (game && game->endlessDeadsDay) {
        game->endlessDeadsDay->Owner().SetActive(true);
        game->endlessDeadsDay->SetText(NightText(currentDay));
    }
    Team* user = game ? game->friendlyTeam.get() : nullptr;
    Statue* statue = game ? game->friendlyStatue.Get() : nullptr;

    // Day 0 means a new run, which gets the starting squad below instead of saved units, gold and
    // statue damage.
    if (user && currentDay != 0) {
        const EndlessDeadsData::Units saved = EndlessDeadsData::GetUnits();
        for (size_t i = 0; i < saved.units.size(); ++i) {
            // The statue is saved with the others but stands already; its damage comes below.
            if (saved.units[i] == UnitType::STATUE) continue;
            Unit* unit = user->BuildUnit(saved.units[i], true);
            // The two saved lists run in parallel. If the losses are the shorter list, the
            // remaining units keep the health they were built with.
            if (unit && i < saved.healthLoss.size()) unit->health = RestoredHealth(unit->maxHealth, saved.healthLoss[i]);
        }
        user->gold = EndlessDeadsData::GetGold();
        if (statue) {
            const float lost = EndlessDeadsData::GetStatueHealthLost();
            engine::Log::Info("Health: ", lost);
            statue->health = RestoredHealth(statue->health, lost);
        }
    } else if (user && statue) {
        const engine::Vec3 at = statue->Owner().GetTransform().Position();
        // Offsets from the statue: with the statue at x 10 and y 0, the archer stands at x 13 and
        // y 1.
        struct Placement {
            UnitType kind;
            float dx, dy;
        };
        for (const Placement& p : {Placement{UnitType::MINER, 2, 0}, Placement{UnitType::VUVIVAZU_VAROZID, 4, 0},
                                   Placement{UnitType::ARCHER, 3, 1}, Placement{UnitType::RIVOREZURA_ENDLESS_DEADS, 3, -1}})
            if (Unit* unit = user->BuildUnit(p.kind, true)) unit->SetPosition({at.x + p.dx, at.y + p.dy, at.z});
        LayFallenMage(at);
    }

    if (Hud* display = Hud::instance; display && display->startOfGameScroll) {
        StartOfGameScroll& scroll = *display->startOfGameScroll.Get();
        if (scroll.title) scroll.title->SetText(NightText(currentDay) + " " + Translate("Survivors"));
        if (engine::GameObject* survivors = scroll.endlessDeadSurvivorsDisplay.Get()) {
            // Switching off and on makes the display's OnEnable run now that the units exist; if
            // it was already active, its counts would date from before they were built.
            survivors->SetActive(false);
            survivors->SetActive(true);
        }
        if (scroll.endlessDeadGold && user) scroll.endlessDeadGold->SetText(std::to_string(user->gold));
    }

    // Static, so the figure outlives this level object; ResetProcessState clears it.
    zombiesKilledBefore = EndlessDeadsData::GetZombiesKilled();
    if (engine::GameObject* made = sun.Get()) made->GetTransform().SetLocalPosition(sunPositionBeforeRising);
}

// Turns an ordinary unit into scenery. It is taken from the asset cache instead of being built by
// a team, posed at the end of its death animation, and then stripped of its script, colliders and
// free physics, so it neither acts nor gets in the way. Without a unit object nothing is laid.
void EndlessDeads::LayFallenMage(engine::Vec3 statuePosition) {
    engine::GameObject* object = AssetCache::GetUnit(UnitType::VEVERORO);
    Unit* mage = object ? object->GetComponent<Unit>() : nullptr;
    if (!mage) return;
    engine::SkeletonAnimation* skeleton = mage->skeletonAnimation.Get();
    if (!skeleton) skeleton = object->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton) {
        const engine::Skeleton* bones = skeleton->GetSkeleton();
        // The helmet name is tried against the skeleton first, since skeletons may name the same
        // hat differently.
        const bool named = bones && bones->GetAttachment(Unit::SLOT_HELMET, FALLEN_MAGE_HELM);
        mage->SetSlot(skeleton, Unit::SLOT_HELMET, named ? FALLEN_MAGE_HELM : FALLEN_MAGE_HOOD);
        engine::AnimationState* animation = skeleton->State();
        if (animation && !mage->deathAnimations.empty()) {
            if (engine::TrackEntry* entry = animation->SetAnimation(0, mage->deathAnimations.front().str(), false)) {
                // These settings skip the fall: there is no blend from another pose and the track
                // starts at the animation's end, so the mage is seen already lying down.
                entry->mixDuration = 0.0f;
                entry->alpha = 1.0f;
                entry->timeScale = 10000.0f;
                entry->SetTrackTime(entry->animationEnd);
            }
        }
    }
    mage->SetPosition({statuePosition.x - 2.0f, statuePosition.y - 0.9f, statuePosition.z});
    // Uses the same y as the position above; change both together, or the body is layered for a
    // place where it does not lie.
    Game::SetRenderLayer(*object, statuePosition.y - 0.9f);
    mage->SetEnabled(false);
    if (engine::Collider* collider = mage->collider2d.Get()) collider->SetEnabled(false);
    if (engine::Collider* box = mage->hitbox.Get()) box->SetEnabled(false);
    if (engine::Rigidbody2D* body = mage->rigidbody2d.Get()) body->SetBodyType(engine::Rigidbody2D::BodyType::KINEMATIC);
}

void EndlessDeads::FrameStep() {
    // Time is added before the state runs, so a state sees the current frame included. A state
    // chosen by GoTo waits for the next frame and begins with that frame's delta.
    timeInState += engine::Time::DeltaTime();
    if (state) (this->*state)();
    Level::FrameStep();
    LightningStep();
}

void EndlessDeads::OnDestroy() {
    // Pairs with the hook made in Start, and is undone before the base class tears the level down.
    UnhookRiserSpawner();
    Level::OnDestroy();
}

void EndlessDeads::Win() {
    Game* game = Game::instance;
    if (!game) return;
    // A night whose statue fell is lost, whatever its clock says afterwards.
    if (game->winningTeam) {
        engine::Log::Info("Finish skipped: the night has already ended");
        return;
    }
    // Saved before the match is told of the win, so the record holds the units, orders and statue
    // as they stand at dawn.
    DawnSave(*game);
    game->Win();
}

// Writes all that the next night's RestoreRun reads. The commit scope opens before the first write
// so that units, gold, damage and day belong together. Without a user's team nothing is recorded
// and the day does not advance.
void EndlessDeads::DawnSave(Game& game) {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    engine::PreferenceStore::CommitScope commit(store);
    engine::Log::Info("Finish");
    Team* user = game.friendlyTeam.get();
    if (!user) return;
    const int32_t day = EndlessDeadsData::GetCurrentDay();
    EndlessDeadsData::Units survivors;
    for (const Unit* unit : user->units) {
        // Minions are left out, so they do not follow the army into the next night.
        if (!unit || unit->type == UnitType::MINION) continue;
        survivors.units.push_back(unit->prefabType);
        // The loss is stored, not the health, so it still applies if the maximum changes: a unit
        // at 70 of 100 saves 30, and returns at 90 if its maximum has become 120. It is pushed
        // together with the kind to keep the two lists in step.
        survivors.healthLoss.push_back(unit->maxHealth - unit->health);
        // Day 9 is the tenth night, as days count from zero.
        if (unit->type == UnitType::VUVIVAZU_VAROZID && day == 9)
            AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_VAROZID_LIVES);
    }
    // What was paid for an order is its refund; the price may have changed since.
    int64_t queued = 0;
    for (const Team::UnitBuildQueue& order : user->buildQueue) queued += order.paid;
    engine::Log::Info("Cost of units in queue: ", queued);

    EndlessDeadsData::SetUnits(survivors);
    // Added in 64 bits and then clamped, so a huge sum stops at the 32-bit limit instead of
    // wrapping. With 120 gold and orders paid at 50 and 30, 200 is saved.
    EndlessDeadsData::SetGold(static_cast<int32_t>(std::clamp<int64_t>(user->gold + queued, 0, INT32_MAX)));
    const Statue* statue = game.friendlyStatue.Get();
    const float lost = statue ? statue->maxHealth - statue->health : 0.0f;
    EndlessDeadsData::SetStatueHealthLost(lost);
    engine::Log::Info("Save health: ", statue ? statue->health : 0.0f, " ", lost);
    // The barricade stood in this night: it is spent with the night it defended.
    if (hasBarricades) EndlessDeadsData::SetHasBarricade(false);
    // From here the stored day is no longer zero after a first night, which makes RestoreRun load
    // the saved units in place of the starting squad.
    EndlessDeadsData::SetCurrentDay(day + 1);
    engine::Log::Info("Win: ", day + 1);
    if (store) store->Flush();
}

void EndlessDeads::LightningStrike() {
    SoundManager::PlayRandomSound(THUNDER_SOUND, SoundManager::CameraPosition(), 1.0f, false, 50,
                                  SoundManager::MIXER_GROUP::DUCK2);
    if (engine::GameObject* effect = AssetCache::GetEffect(LIGHTNING_EFFECT)) {
        effect->GetTransform().SetParent(CameraObject(), false);
        effect->GetTransform().SetLocalPosition({0, 0, 0});
        if (Lightning* bolt = effect->GetComponent<Lightning>()) bolt->Create(lightningTop, lightningBottom);
    }
    // The flash is a single write of white. During the night NightStep draws the colour back to
    // its tint over the following frames; in the later states nothing tints the sky again.
    if (engine::Renderer* sky = skyRenderer.Get()) sky->color = engine::Color::White();
}

void EndlessDeads::Begin() {
    if (engine::Renderer* sky = skyRenderer.Get()) sky->color = NIGHT_SKY;
    if (Game* game = Game::instance)
        if (engine::GameObject* wall = game->enemyWall.Get()) {
            // The wall is hidden but its object remains, and its position still matters: the alert
            // manager compares the dead with it. Moving it 5 towards the user, from x 40 to 35 for
            // example, makes a dead count as arrived later.
            wall->SetActive(false);
            engine::Vec3 p = wall->GetTransform().Position();
            p.x -= ENEMY_WALL_SHIFT;
            wall->GetTransform().SetPosition(p);
        }
    GoTo(&EndlessDeads::SpawnWaves);
}

void EndlessDeads::SpawnWaves() {
    // Cleared before the wave is started, because NightStep compares it with numUnitsToSpawn to
    // tell whether all the dead are out.
    numUnitsSpawned = 0;
    // Spreads the wave over about half the night: with 180 seconds, 90 plus a random part of up to
    // 0.35.
    SpawnWave(nightTime * 0.5f + engine::Random::Value() * 0.35f, 0.0f, false);
    GoTo(&EndlessDeads::Night);
}

void EndlessDeads::Night() {
    // Runs before the clock is tested because it may push timeInState forward itself.
    NightStep();
    if (timeInState > nightTime) {
        GoTo(&EndlessDeads::WaitForWin);
        return;
    }
    Game* game = Game::instance;
    engine::ParticleSystem* drops = rain.Get();
    // The rain gives way to a crowded field: a combined population of 45 keeps it, 46 stops it.
    // The IsPlaying test keeps the stop from being repeated each frame.
    if (game && drops && drops->IsPlaying() && game->friendlyTeam && game->enemyTeam &&
        game->friendlyTeam->GetPopulation() + game->enemyTeam->GetPopulation() > RAIN_POPULATION_LIMIT)
        drops->Stop();
}

// The statue can still fall during this pause. Win then saves nothing, but the sunrise follows
// either way, and leaving the state at once keeps Win from being called again.
void EndlessDeads::WaitForWin() {
    if (timeInState <= WAIT_FOR_WIN_SECONDS) return;
    Win();
    GoTo(&EndlessDeads::Sunrise);
}

void EndlessDeads::Sunrise() {
    SunriseStep();
    if (timeInState > SUNRISE_SECONDS) GoTo(&EndlessDeads::End);
}

// The resting state: it never moves on, while FrameStep still runs the base level and the
// lightning.
void EndlessDeads::End() {}

// The clock restarts with the state, so the time limits in each state count from its own entry.
void EndlessDeads::GoTo(State next) {
    state = next;
    timeInState = 0.0f;
}

void EndlessDeads::NightStep() {
    const float s = timeInState;
    // Progress is slow at both ends: after 45 of 180 seconds it is about 0.15, after 90 it is 0.5.
    // Time is capped at the night's length because the cosine would turn back beyond it, and a
    // night of no length counts as complete, which avoids a division by zero.
    const float p = nightTime > 0.0f ? Ease(std::min(s, nightTime), nightTime) : 1.0f;
    if (engine::GameObject* made = moon.Get()) {
        const engine::Vec3& o = originalSunPosition;
        made->GetTransform().SetLocalPosition({o.x, o.y + (sunSetPositionY - o.y) * p, o.z});
    }
    // The target goes from night grey to white with progress, but the sky only closes part of the
    // gap each frame, 4 percent at 0.02 seconds. That lag is what lets a lightning flash fade
    // instead of vanishing in one frame.
    if (engine::Renderer* sky = skyRenderer.Get())
        sky->color = Lerp(sky->color, Lerp(NIGHT_SKY, engine::Color::White(), p), 2.0f * engine::Time::DeltaTime());
    // Only the alpha changes, from opaque to clear.
    const engine::Color star = Lerp({1, 1, 1, 1}, {1, 1, 1, 0}, p);
    for (const auto& renderer : starRenderers)
        if (renderer) renderer->color = star;

    Game* game = Game::instance;
    // Both parts are needed: an empty field may just be a gap between spawns, and a full count
    // says nothing of how many dead still stand. It is tested anew each frame, so dead that appear
    // later bring back the normal pace.
    const bool allOut = numUnitsSpawned == numUnitsToSpawn && game && game->enemyTeam &&
                        game->enemyTeam->GetPopulation() == 0;
    if (allOut) {
        if (!loggedSpeedUp) engine::Log::Info("Speed up");
        loggedSpeedUp = true;
        // FrameStep has already added the plain delta, so the clock runs eleven times as fast and
        // 110 remaining seconds pass in 10. The moon and stars hurry along, since they follow the
        // same clock.
        timeInState += SPEED_UP_EXTRA * engine::Time::DeltaTime();
    } else {
        loggedSpeedUp = false;
    }
}

void EndlessDeads::SunriseStep() {
    const float s = timeInState;
    // Repeated each frame of the sunrise, as the camera eases to its place in steps.
    if (Game* game = Game::instance) game->SetCameraPosition(sunriseCameraPosition, 0.1f);
    if (s < SUN_RISING_SECONDS)
        if (engine::GameObject* made = sun.Get())
            made->GetTransform().SetLocalPosition(
                Lerp(sunPositionBeforeRising, sunPositionEnd, Ease(s, SUN_RISING_SECONDS)));
    // The flare begins one second in and eases over two: with intensities of 1 and 2 the light is
    // at 1.5 after two seconds and peaks at 2 after three, then dips again as the cosine turns.
    if (s > 1.0f && s < SUN_RISING_SECONDS)
        if (engine::Light2D* scene = light.Get())
            scene->intensity = lightIntensityNormal + (lightIntensityPeak - lightIntensityNormal) * Ease(s - 1.0f, 2.0f);
}

void EndlessDeads::LightningStep() {
    const auto now = static_cast<float>(engine::Time::time());
    if (now <= nextLightningStrike) return;
    // Zero means that no strike has been planned yet, so the first pass only sets a time and the
    // level does not open with a bolt.
    if (nextLightningStrike != 0.0f) {
        // One end falls anywhere from -10 to 10 across, and the other within 1 of it: a random
        // value of 0.75 gives x 5 and a second end between 4 and 6.
        const float x = -10.0f + 20.0f * engine::Random::Value();
        lightningTop = {x, -5.0f, 19.0f};
        lightningBottom = {x - 1.0f + 2.0f * engine::Random::Value(), 5.0f, 19.0f};
        LightningStrike();
        // About half the strikes get a second bolt, and half of those a third, each within 0.3
        // seconds. They reuse the two points set above, so the flicker stays in one place.
        if (engine::Random::Value() > 0.5f) {
            Invoke("LightningStrike", engine::Random::Value() * 0.3f);
            if (engine::Random::Value() > 0.5f) Invoke("LightningStrike", engine::Random::Value() * 0.3f);
        }
    }
    // The gap is 8 to 28 seconds of game time; a random value of 0.5 gives 18.
    nextLightningStrike = now + (10.0f * engine::Random::Value() + 4.0f) * 2.0f;
}

// The method name given here must match the string LightningStep passes to Invoke, or the repeated
// bolts are not found.
void EndlessDeads::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeads>("EndlessDeads")
        .Base<Level>()
        .Field("nightTime", &EndlessDeads::nightTime, "seconds of game time a night lasts")
        .Field("sunSetPositionY", &EndlessDeads::sunSetPositionY, "the moon's last height under the camera")
        .Field("lightIntensityNormal", &EndlessDeads::lightIntensityNormal, "the scene light outside the flare")
        .Field("lightIntensityPeak", &EndlessDeads::lightIntensityPeak, "the scene light at the sunrise's flare")
        .Field("sunriseCameraPosition", &EndlessDeads::sunriseCameraPosition, "camera x the sunrise eases to")
        .Field("sunPositionBeforeRising", &EndlessDeads::sunPositionBeforeRising, "the sun under the camera while down")
        .Field("sunPositionEnd", &EndlessDeads::sunPositionEnd, "the sun under the camera once risen")
        .Field("endlessLevelMusic", &EndlessDeads::endlessLevelMusic, "the night's music, one a night in turn")
        .Field("scalingFactor", &EndlessDeads::scalingFactor, "the growth of the dead's strength")
        .Field("scalingPeriod", &EndlessDeads::scalingPeriod, "nights between two growths")
        .Field("waveUnits", &EndlessDeads::waveUnits, "the kinds the rating buys and their costs")
        .Method("LightningStrike", &EndlessDeads::LightningStrike);
}

// LoadBackground looks for this component under the background, and its stars object supplies the
// renderers that NightStep fades.
void EndlessDeadsNightBackground::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadsNightBackground>("EndlessDeadsNightBackground")
        .Field("stars", &EndlessDeadsNightBackground::stars, "the star sprites the night fades");
}

} // namespace game
