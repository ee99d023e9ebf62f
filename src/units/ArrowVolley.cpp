/*
 * Rains arrows on the field for as long as the spell lasts. Each physics step past the quiet
 * opening rolls for one arrow, and SpawnArrow takes it from the effect pool, fills in its fields,
 * places it high up and launches it. From there the Arrow component does the flying and striking
 * by itself. AiShouldCast stands apart from this and only judges whether a side should cast.
 */
#include "units/ArrowVolley.h"

#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "units/Arrow.h"

namespace game {

namespace {

// A side without a wall is measured from x 0.
float WallX(const Team& side) { return side.wall ? side.wall->GetTransform().Position().x : 0.0f; }

} // namespace

void ArrowVolley::Start() {
    Spell::Start();
    SoundManager::PlayRandomSound("ArrowVolley", SoundManager::CameraPosition(), 2.0f, false, 1, SoundManager::MIXER_GROUP::UI);
}

void ArrowVolley::FrameStep() { Spell::FrameStep(); }

void ArrowVolley::PhysicsStep() {
    // The first 12 percent of the time stays quiet; after that a chance of 0.1 means one arrow in
    // ten steps on average.
    if (GetCooldownRatioRemaining() < QUIET_UNTIL_RATIO && engine::Random::Value() < arrowSpawnChancePerFixedUpdate)
        SpawnArrow();
}

void ArrowVolley::SpawnArrow() {
    if (!team) return;
    engine::GameObject* object = AssetCache::GetEffect("VolleyArrow");
    Arrow* arrow = object ? object->GetComponent<Arrow>() : nullptr;
    if (!arrow) {
        // An object that cannot serve as an arrow is switched off again, not left lying active.
        if (object) object->SetActive(false);
        return;
    }
    const bool computerSide = Game::instance && Game::instance->enemyTeam.get() == team;
    arrow->damage = computerSide ? damage * COMPUTER_DAMAGE_FACTOR : damage;
    arrow->team = team;
    if (engine::Random::Value() < arrowEffectChance) arrow->AttachFlame();
    // Picks a depth between 5 and 95 percent of the field: from -4 to 4, that would be -3.6 to
    // 3.6. Init reads this value, so it must be set first.
    arrow->launchY = Game::BATTLEFIELD_BOTTOM +
                     (Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM) * (0.05f + 0.9f * engine::Random::Value());

    const float d = static_cast<float>(team->direction);
    const float from = WallX(*team) - LAUNCH_BEHIND_WALL * d;
    // Both ends are shifted back by the same distance, since the arrows travel forward as they
    // fall. With walls at -30 and 30 and direction 1, they start between -70 and -10.
    const float to = (team->enemyTeam ? WallX(*team->enemyTeam) : WallX(*team)) - LAUNCH_BEHIND_WALL * d;
    object->GetTransform().SetPosition({from + (to - from) * engine::Random::Value(), LAUNCH_HEIGHT, 0.0f});
    // Leaves at 45 degrees toward the enemy. Without an inflictor there is no chosen target, so
    // the narrow depth tolerance applies to every unit but a barricade.
    arrow->Init({d, 1.0f}, 1.0f, nullptr);

    if (engine::Random::Value() < SHOOT_SOUND_CHANCE)
        SoundManager::PlayRandomSound("ShootBow", SoundManager::CameraPosition(), 1.0f, false, 128,
                                      SoundManager::MIXER_GROUP::DEFAULT);
    team->lastProjectileLaunchTime = static_cast<float>(engine::Time::time());
}

bool ArrowVolley::AiShouldCast(Team* side) {
    if (!side || !side->enemyTeam || !side->statue) return false;
    if (side->enemyTeam->stance != Team::Stance::ATTACK) return false;
    const float statueX = side->statue->Owner().GetTransform().Position().x;
    // The distance is absolute, so it works for either side: with the statue at 50, an army
    // averaging 25 triggers the cast and one averaging 15 does not.
    return std::abs(side->enemyTeam->AverageMilitaryPositionX() - statueX) < AI_CAST_DISTANCE;
}

void ArrowVolley::Register(engine::TypeRegistry& registry) {
    registry.Add<ArrowVolley>("ArrowVolley")
        .Base<Spell>()
        .Field("arrowSpawnChancePerFixedUpdate", &ArrowVolley::arrowSpawnChancePerFixedUpdate,
               "chance of one arrow per physics step")
        .Field("arrowEffectChance", &ArrowVolley::arrowEffectChance, "chance that an arrow burns")
        .Field("damage", &ArrowVolley::damage, "damage of one arrow (the computer's rain deals 0.6 of it)");
}

} // namespace game
