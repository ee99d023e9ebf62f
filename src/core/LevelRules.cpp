// The level's rules beyond loading: background layers and parallax, reinforcements,
// the message box and tips, the camera after the match and how units behave once
// a side has won.
#include <algorithm>
#include <string_view>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "modes/Personality.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

const char* const BACKGROUND_TAG = "Background";
const char* const MIDDLEGROUND_TAG = "Middleground";
const char* const FOREGROUND_TAG = "Foreground";
const char* const NOT_IN_BOUNDS_TAG = "NotInBounds";
const char* const STAGE_LAYER = "Stage";
/// Renderers narrower than this (the sun, clouds) do not centre the sky layer.
constexpr float WIDE_BACKGROUND_RENDERER = 10.0f;
constexpr float MIDDLEGROUND_OVERHANG = 0.05f;
constexpr float CAMERA_EASE = 0.1f;
constexpr double TIP_SECONDS = 4.0;

/// Gone for the match at once (inactive, so tag lookups skip it); freed at the flush.
void DestroyNow(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    engine::GameObject::Destroy(object);
}

engine::GameObject* MakeLayer(const engine::ResourceRef& prefab, const char* tag, engine::GameObject* parent) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* layer = templates ? templates->Instantiate(prefab.path, parent) : nullptr;
    if (!layer) {
        engine::Log::Warning("Couldn't load prefab for: ", prefab.path);
        return nullptr;
    }
    layer->SetName(tag);
    layer->SetTag(tag);
    return layer;
}

bool IsParticles(const engine::Renderer* renderer) {
    return dynamic_cast<const engine::ParticleSystem*>(renderer) != nullptr;
}

bool HasAnimator(const engine::Renderer* renderer) {
    return renderer->Owner().GetComponent<engine::Animator>() != nullptr;
}

/// Starts at the origin, as the layers' extents are measured.
engine::Bounds OriginBox() { return {}; }

} // namespace

bool Level::ShouldRunHome(const Unit& unit) const {
    const Game* game = Game::instance;
    return game && levelType == LEVEL_TYPE::DEFENCE && unit.team && unit.team == game->enemyTeam.get() &&
           game->winningTeam && game->winningTeam == game->friendlyTeam.get();
}

bool Level::ShouldUnitCheer(const Unit& unit) const {
    const Game* game = Game::instance;
    if (!game || !game->winningTeam) return false;
    if (CampaignData::IsInEndlessDeadsMode() && game->winningTeam != game->friendlyTeam.get()) return false;
    switch (unit.type) {
    case UnitType::GIANT:
    case UnitType::GIANT_BOSS:
    case UnitType::GIANT_LEADER:
    case UnitType::ZOMBIE:
    case UnitType::ZOMBIE_RISER:
    case UnitType::ZOMBIE_TANK:
    case UnitType::ZOMBIE_THROWER:
    case UnitType::ZOMBIE_RUV:
    case UnitType::DIZIV: return false;
    default: return unit.team && unit.team == game->winningTeam;
    }
}

bool Level::ShouldUnitStandStill(const Unit&) const { return false; }

bool Level::ShouldUnitBeDepressedForLosing(const Unit& unit) const {
    const Game* game = Game::instance;
    return game && game->winningTeam && unit.team && unit.team->enemyTeam == game->winningTeam;
}

bool Level::IsPersonalityType(PersonalityType t) const { return personality && personality->type == t; }

void Level::LoadBackground() {
    engine::Camera* camera = engine::Camera::Main();

    if (!backgroundPrefab.Empty()) {
        engine::GameObject* old = engine::GameObject::FindWithTag(BACKGROUND_TAG);
        // Under the camera, keeping the template's position as its place relative to it.
        if (engine::GameObject* layer = MakeLayer(backgroundPrefab, BACKGROUND_TAG, camera ? &camera->Owner() : nullptr)) {
            engine::Bounds box = OriginBox();
            for (engine::Renderer* renderer : layer->GetComponentsInChildren<engine::Renderer>(true)) {
                if (IsParticles(renderer)) continue;
                renderer->sortingLayer = STAGE_LAYER;
                const engine::Bounds bounds = renderer->GetBounds();
                if (bounds.size.x > WIDE_BACKGROUND_RENDERER) box.Encapsulate(bounds);
            }
            engine::Vec3 position = layer->GetTransform().Position();
            position.x -= 0.5f * box.center.x;
            layer->GetTransform().SetPosition(position);
            if (old != layer) DestroyNow(old);
            backgroundObject.Reset(layer);
        }
    }

    if (!foregroundPrefab.Empty()) {
        engine::GameObject* old = engine::GameObject::FindWithTag(FOREGROUND_TAG);
        if (engine::GameObject* layer = MakeLayer(foregroundPrefab, FOREGROUND_TAG, nullptr)) {
            foregroundObject.Reset(layer);
            foregroundBounds = OriginBox();
            for (engine::Renderer* renderer : layer->GetComponentsInChildren<engine::Renderer>(true)) {
                renderer->sortingLayer = STAGE_LAYER;
                if (IsParticles(renderer) || HasAnimator(renderer) || renderer->Owner().Tag() == NOT_IN_BOUNDS_TAG)
                    continue;
                foregroundBounds.Encapsulate(renderer->GetBounds());
            }
            if (Game* game = Game::instance) {
                // The ends' colliders then stop exactly at the foreground's edges.
                if (engine::GameObject* edge = game->screenEdgeLeft.Get()) {
                    const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
                    engine::Vec3 p = edge->GetTransform().Position();
                    p.x = foregroundBounds.Left() - (collider ? collider->GetBounds().Extents().x : 0.0f);
                    edge->GetTransform().SetPosition(p);
                }
                if (engine::GameObject* edge = game->screenEdgeRight.Get()) {
                    const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
                    engine::Vec3 p = edge->GetTransform().Position();
                    p.x = foregroundBounds.Right() + (collider ? collider->GetBounds().Extents().x : 0.0f);
                    edge->GetTransform().SetPosition(p);
                }
            }
            if (old != layer) DestroyNow(old);
        }
    }

    if (!middlegroundPrefab.Empty()) {
        engine::GameObject* old = engine::GameObject::FindWithTag(MIDDLEGROUND_TAG);
        if (engine::GameObject* layer = MakeLayer(middlegroundPrefab, MIDDLEGROUND_TAG, nullptr)) {
            middlegroundObject.Reset(layer);
            middlegroundBounds = OriginBox();
            for (engine::Renderer* renderer : layer->GetComponentsInChildren<engine::Renderer>(true)) {
                renderer->sortingLayer = STAGE_LAYER;
                if (HasAnimator(renderer)) continue;
                middlegroundBounds.Encapsulate(renderer->GetBounds());
            }
            if (old != layer) DestroyNow(old);
        }
    }

    if (middlegroundObject && foregroundObject) {
        const float shift = foregroundBounds.Left() - middlegroundBounds.Left();
        middlegroundBounds.center.x += shift;
        engine::Transform& transform = middlegroundObject->GetTransform();
        engine::Vec3 p = transform.Position();
        p.x += shift;
        transform.SetPosition(p);
        middlegroundMovingArea = engine::Rect{p.x - MIDDLEGROUND_OVERHANG, 0.0f,
                                              foregroundBounds.size.x - middlegroundBounds.size.x +
                                                  2.0f * MIDDLEGROUND_OVERHANG,
                                              0.0f};
    }

    if (Game* game = Game::instance) {
        // A new clip stops the old one; the match's frame step starts it again.
        auto* source = game->Owner().GetComponent<engine::AudioSource>();
        if (source && source->clip != backgroundMusic) {
            source->Stop();
            source->clip = backgroundMusic;
        }
    }
}

void Level::DestroyBackground() {
    for (const char* tag : {BACKGROUND_TAG, MIDDLEGROUND_TAG, FOREGROUND_TAG})
        DestroyNow(engine::GameObject::FindWithTag(tag));
}

void Level::UpdateBackgroundParallax() {
    if (!foregroundObject || !middlegroundObject) return;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const float width = Game::ScreenWidth();
    const float travel = foregroundBounds.size.x - width;
    const float cameraX = camera->Owner().GetTransform().Position().x;
    const float t = travel > 0.0f
                        ? std::clamp((cameraX - (foregroundBounds.Left() + width / 2.0f)) / travel, 0.0f, 1.0f)
                        : 0.0f;
    engine::Transform& transform = middlegroundObject->GetTransform();
    engine::Vec3 p = transform.Position();
    p.x = middlegroundMovingArea.x + t * middlegroundMovingArea.width;
    transform.SetPosition(p);
}

void Level::ShowTutorialMessage(const std::string& message) {
    if (message == currentMessage) return;
    currentMessage = message;
    Game* game = Game::instance;
    engine::GameObject* box = game ? game->tutorialMessage.Get() : nullptr;
    if (!box) return;
    box->SetActive(false);
    box->SetActive(true); // restarts its appearance
    if (auto* text = box->GetComponentInChildren<engine::Text>(true)) {
        engine::Localization* localization = engine::Localization::Current();
        text->SetText(localization ? localization->TranslateOr(message, message) : message);
    }
}

void Level::HideTutorialMessage() {
    Game* game = Game::instance;
    if (engine::GameObject* box = game ? game->tutorialMessage.Get() : nullptr) box->SetActive(false);
}

void Level::DelayedHideTutorialMessage() { Invoke("HideTutorialMessage", TIP_SECONDS); }

void Level::ShowReinforcementsTip() {
    ShowTutorialMessage("tip_reinforcements");
    Invoke("HideTips", TIP_SECONDS);
}

// The pointer arrow the stance tips use comes with them; until then only the box hides.
void Level::HideTips() { HideTutorialMessage(); }

// The one-time stance tips come with the in-match pointer arrow and the units' behaviour.
void Level::CheckForStanceTips() {}

void Level::UpdateSpawnGroups() {
    Game* game = Game::instance;
    if (!game || !game->enemyTeam) return;
    Team& enemy = *game->enemyTeam;
    for (SpawnGroup& group : enemyTeam.spawnGroups) {
        if (group.hasSpawned || !(spawnGroupTimer > group.time)) continue;
        for (UnitType kind : group.units) enemy.BuildUnit(kind, true);
        group.hasSpawned = true;
    }
    const Statue* statue = game->enemyStatue.Get();
    if (statue && !desperationSpawnGroup.hasSpawned &&
        statue->health < castleHealthPercentageToSpawnDesperationSpawnGroup * statue->maxHealth) {
        if (!CampaignData::IsInTournamentMode()) ShowReinforcementsTip();
        for (UnitType kind : desperationSpawnGroup.units) enemy.BuildUnit(kind, true);
        desperationSpawnGroup.hasSpawned = true;
    }
}

void Level::EndOfGameCheeringAndStatueFall() {
    Game* game = Game::instance;
    if (!game || !game->winningTeam) return;
    const bool userWon = game->winningTeam == game->friendlyTeam.get();
    const Statue* statue = userWon ? game->enemyStatue.Get() : game->friendlyStatue.Get();
    if (!statue) statue = userWon ? game->friendlyStatue.Get() : game->enemyStatue.Get();
    if (!statue) return;
    const float width = Game::ScreenWidth();
    const float leftEnd = game->screenEdgeLeft ? game->screenEdgeLeft->GetTransform().Position().x : 0.0f;
    const float rightEnd = game->screenEdgeRight ? game->screenEdgeRight->GetTransform().Position().x : 0.0f;
    auto inner = [](engine::GameObject* edge, bool rightEdge, float fallback) {
        if (!edge) return fallback;
        const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
        if (!collider) return fallback;
        return rightEdge ? collider->GetBounds().Right() : collider->GetBounds().Left();
    };
    const float minX = inner(game->screenEdgeLeft.Get(), true, leftEnd) + width / 2.0f;
    const float maxX = inner(game->screenEdgeRight.Get(), false, rightEnd) - width / 2.0f;
    const float target = std::min(maxX, std::max(minX, statue->Owner().GetTransform().Position().x));
    FixCameraToPosition(target);
}

void Level::FixCameraToPosition(float targetX) {
    Game* game = Game::instance;
    const engine::Camera* camera = engine::Camera::Main();
    if (!game || !camera) return;
    const float x = camera->Owner().GetTransform().Position().x;
    game->SetCameraPosition(x + (targetX - x) * CAMERA_EASE, 1.0f);
}

} // namespace game
