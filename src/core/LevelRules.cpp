// The level's rules beyond loading: background layers and parallax, reinforcements,
// the message box and tips, the camera after the match and how units behave once
// a side has won.
#include <algorithm>
#include <cstdint>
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
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "modes/Personality.h"
#include "modes/TutorialArrow.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

// These tags are given to new layers by MakeLayer and used to find the old ones, so both uses must
// share the same constants.
const char* const BACKGROUND_TAG = "Background";
const char* const MIDDLEGROUND_TAG = "Middleground";
const char* const FOREGROUND_TAG = "Foreground";
const char* const NOT_IN_BOUNDS_TAG = "NotInBounds";
const char* const STAGE_LAYER = "Stage";
/// Renderers narrower than this (the sun, clouds) do not centre the sky layer.
constexpr float WIDE_BACKGROUND_RENDERER = 10.0f;
// How far the middleground reaches past the foreground at either end of its travel, so that no gap
// shows at the border.
constexpr float MIDDLEGROUND_OVERHANG = 0.05f;
// Share of the remaining distance covered per call. About a tenth of the way is left after 22
// frames.
constexpr float CAMERA_EASE = 0.1f;
constexpr double TIP_SECONDS = 4.0;
// Localization keys, not texts: ShowTutorialMessage translates them.
const char* const TIP_ATTACK = "tip_attack";
const char* const TIP_DEFEND = "tip_defend";
const char* const TIP_REINFORCEMENTS = "tip_reinforcements";
const char* const TIP_POISON = "tip_poison";
/// A user's army above this many fighters is worth telling to attack.
constexpr int32_t ATTACK_TIP_MILITARY_POPULATION = 10;
/// ... when it is not much smaller than the computer's.
constexpr float ATTACK_TIP_STRENGTH_RATIO = 1.5f;
// Both waits count from the last change of stance, so switching stance restarts them.
constexpr double ATTACK_TIP_SECONDS_IN_DEFEND = 60.0;
constexpr double DEFEND_TIP_SECONDS_IN_GARRISON = 30.0;
constexpr float ARROW_DISTANCE = 1.5f;
constexpr float ARROW_SECONDS = 1.0f;
constexpr float RETINA_PIXELS = 2048.0f;

/// Gone for the match at once (inactive, so tag lookups skip it); freed at the flush.
void DestroyNow(engine::GameObject* object) {
    // Null is allowed because callers pass the result of a tag lookup straight in.
    if (!object) return;
    object->SetActive(false);
    engine::GameObject::Destroy(object);
}

// Callers check that the template is named before calling. On failure it returns null, and
// LoadBackground then keeps the layer already in place.
engine::GameObject* MakeLayer(const engine::ResourceRef& prefab, const char* tag, engine::GameObject* parent) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* layer = templates ? templates->Instantiate(prefab.path, parent) : nullptr;
    if (!layer) {
        engine::Log::Warning("Couldn't load prefab for: ", prefab.path);
        return nullptr;
    }
    layer->SetName(tag);
    // The tag lets the next LoadBackground, or DestroyBackground, find this layer again.
    layer->SetTag(tag);
    return layer;
}

// Particle systems are renderers here, so they turn up in the same searches and have to be told
// apart by type.
bool IsParticles(const engine::Renderer* renderer) {
    return dynamic_cast<const engine::ParticleSystem*>(renderer) != nullptr;
}

// Looks at the renderer's own object, so an animator on a parent does not count.
bool HasAnimator(const engine::Renderer* renderer) {
    return renderer->Owner().GetComponent<engine::Animator>() != nullptr;
}

/// Starts at the origin, as the layers' extents are measured.
engine::Bounds OriginBox() { return {}; }

/// Briefly points the match's arrow at a display control; nothing without either.
void PointArrowAt(const engine::Component* control) {
    TutorialArrow* arrow = TutorialArrow::instance;
    // Either one missing gives a warning and no arrow, but the calling tip still shows its
    // message.
    if (!arrow || !control) {
        engine::Log::Warning("Tip without ", arrow ? "a control to point at" : "the pointer arrow");
        return;
    }
    const auto* rect = control->Owner().GetComponent<engine::RectTransform>();
    // A control without a RectTransform is pointed at as if it lay at (0, 0).
    const engine::Vec2 at = rect ? rect->ScreenCenter() : engine::Vec2{};
    arrow->PointAt({at.x, at.y, 0.0f}, ARROW_DISTANCE, ARROW_SECONDS);
}

/// The display's command controls: the stance toggles, the build buttons and the
/// spell bar's toggle (the first toggle under the bar). A build button unlocked is
/// also enabled, as scripted lessons may have switched it off.
void SetCommandsInteractable(bool on) {
    Hud* hud = Hud::instance;
    if (!hud) return;
    // Each control is checked by itself, so a partly built display is handled as far as it goes.
    for (engine::Toggle* toggle : {hud->attackButton.Get(), hud->defendButton.Get(), hud->garrisonButton.Get()})
        if (toggle) toggle->interactable = on;
    for (const auto& ref : hud->unitBuildButtons) {
        engine::GameObject* object = ref.Get();
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        button->interactable = on;
        // Locking leaves the enabled state alone; only unlocking changes it.
        if (on) button->SetEnabled(true);
    }
    engine::GameObject* bar = hud->inventoryHud.Get();
    if (auto* toggle = bar ? bar->GetComponentInChildren<engine::Toggle>(true) : nullptr) toggle->interactable = on;
}

} // namespace

// True for enemy units in a defence level once the user's side has won. They have no statue to
// fall there, so they retreat instead.
bool Level::ShouldRunHome(const Unit& unit) const {
    const Game* game = Game::instance;
    return game && levelType == LEVEL_TYPE::DEFENCE && unit.team && unit.team == game->enemyTeam.get() &&
           game->winningTeam && game->winningTeam == game->friendlyTeam.get();
}

bool Level::ShouldUnitCheer(const Unit& unit) const {
    const Game* game = Game::instance;
    if (!game || !game->winningTeam) return false;
    // In this mode a defeat is not celebrated by anyone.
    if (CampaignData::IsInEndlessDeadsMode() && game->winningTeam != game->friendlyTeam.get()) return false;
    // The listed kinds do not cheer even when their own side has won; the others do so if they
    // belong to the winning team.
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

// The base rule holds nobody still; variants override it.
bool Level::ShouldUnitStandStill(const Unit&) const { return false; }

bool Level::ShouldUnitBeDepressedForLosing(const Unit& unit) const {
    const Game* game = Game::instance;
    // Judged through the unit's own team: its opponent is the winner. winningTeam is tested first,
    // so a team without an opponent cannot match a match without a winner.
    return game && game->winningTeam && unit.team && unit.team->enemyTeam == game->winningTeam;
}

// False whenever no opponent is set, as outside the tournament.
bool Level::IsPersonalityType(PersonalityType t) const { return personality && personality->type == t; }

// Each layer goes through the same steps: find the old one, make the new one, measure it, then
// destroy the old one. The middleground is aligned last because that needs the extents of both
// lower layers.
void Level::LoadBackground() {
    engine::Camera* camera = engine::Camera::Main();

    if (!backgroundPrefab.Empty()) {
        // Looked up before the new layer exists, since both carry the same tag and a later search
        // could return the new one.
        engine::GameObject* old = engine::GameObject::FindWithTag(BACKGROUND_TAG);
        // Under the camera, keeping the template's position as its place relative to it.
        if (engine::GameObject* layer = MakeLayer(backgroundPrefab, BACKGROUND_TAG, camera ? &camera->Owner() : nullptr)) {
            engine::Bounds box = OriginBox();
            for (engine::Renderer* renderer : layer->GetComponentsInChildren<engine::Renderer>(true)) {
                // Particles are skipped before the sorting layer is set, so they keep their own
                // here, unlike in the foreground.
                if (IsParticles(renderer)) continue;
                renderer->sortingLayer = STAGE_LAYER;
                const engine::Bounds bounds = renderer->GetBounds();
                // The box starts at the origin, so it contains x = 0 even when the wide renderers
                // lie to one side.
                if (bounds.size.x > WIDE_BACKGROUND_RENDERER) box.Encapsulate(bounds);
            }
            engine::Vec3 position = layer->GetTransform().Position();
            // Moves the layer by half the box's offset: wide renderers spanning -10 to 30 have
            // their centre at 10, so the layer goes 5 to the left.
            position.x -= 0.5f * box.center.x;
            layer->GetTransform().SetPosition(position);
            // Reached only when the new layer was made, so a template that fails to load does not
            // leave an empty sky.
            if (old != layer) DestroyNow(old);
            backgroundObject.Reset(layer);
        }
    }

    if (!foregroundPrefab.Empty()) {
        engine::GameObject* old = engine::GameObject::FindWithTag(FOREGROUND_TAG);
        if (engine::GameObject* layer = MakeLayer(foregroundPrefab, FOREGROUND_TAG, nullptr)) {
            foregroundObject.Reset(layer);
            // These bounds outlive the method: the screen edges, the middleground's travel and the
            // parallax all derive from them.
            foregroundBounds = OriginBox();
            for (engine::Renderer* renderer : layer->GetComponentsInChildren<engine::Renderer>(true)) {
                renderer->sortingLayer = STAGE_LAYER;
                // Particles, animated parts and objects with the exempting tag are drawn on the
                // stage but do not widen the field.
                if (IsParticles(renderer) || HasAnimator(renderer) || renderer->Owner().Tag() == NOT_IN_BOUNDS_TAG)
                    continue;
                foregroundBounds.Encapsulate(renderer->GetBounds());
            }
            if (Game* game = Game::instance) {
                // The ends' colliders then stop exactly at the foreground's edges.
                if (engine::GameObject* edge = game->screenEdgeLeft.Get()) {
                    const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
                    engine::Vec3 p = edge->GetTransform().Position();
                    // With the foreground's left border at -20 and a collider 2 wide centred on
                    // the object, the object goes to -21 and its inner face lies on -20.
                    p.x = foregroundBounds.Left() - (collider ? collider->GetBounds().Extents().x : 0.0f);
                    edge->GetTransform().SetPosition(p);
                }
                if (engine::GameObject* edge = game->screenEdgeRight.Get()) {
                    const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
                    engine::Vec3 p = edge->GetTransform().Position();
                    // Mirror of the left end: half the collider's width is added, so its left face
                    // meets the border.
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
                // Only animated parts are left out here; particles count toward the middleground's
                // extents.
                if (HasAnimator(renderer)) continue;
                middlegroundBounds.Encapsulate(renderer->GetBounds());
            }
            if (old != layer) DestroyNow(old);
        }
    }

    // Either layer missing leaves the moving area unset, and UpdateBackgroundParallax then returns
    // early on the same test.
    if (middlegroundObject && foregroundObject) {
        // Lines up the two left borders. The stored box is shifted along with the object so that
        // it still describes where the layer is.
        const float shift = foregroundBounds.Left() - middlegroundBounds.Left();
        middlegroundBounds.center.x += shift;
        engine::Transform& transform = middlegroundObject->GetTransform();
        engine::Vec3 p = transform.Position();
        p.x += shift;
        transform.SetPosition(p);
        // x is the layer's leftmost position and width its signed travel. A foreground of 40 and a
        // middleground of 30 give 10.1, so the layer overhangs by 0.05 at each end. A middleground
        // of 50 gives -9.9 and moves left instead, with the same overhang.
        middlegroundMovingArea = engine::Rect{p.x - MIDDLEGROUND_OVERHANG, 0.0f,
                                              foregroundBounds.size.x - middlegroundBounds.size.x +
                                                  2.0f * MIDDLEGROUND_OVERHANG,
                                              0.0f};
    }

    if (Game* game = Game::instance) {
        // A new clip stops the old one; the match's frame step starts it again.
        auto* source = game->Owner().GetComponent<engine::AudioSource>();
        // The same clip is left playing, so reloading a level with unchanged music does not
        // interrupt it.
        if (source && source->clip != backgroundMusic) {
            source->Stop();
            source->clip = backgroundMusic;
        }
    }
}

// Each tag is looked up once, so one active layer per tag is removed, and a tag with no object is
// passed over.
void Level::DestroyBackground() {
    for (const char* tag : {BACKGROUND_TAG, MIDDLEGROUND_TAG, FOREGROUND_TAG})
        DestroyNow(engine::GameObject::FindWithTag(tag));
}

// Maps the camera's place along its travel to the middleground's place along its own, so both
// reach their ends together.
void Level::UpdateBackgroundParallax() {
    if (!foregroundObject || !middlegroundObject) return;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const float width = Game::ScreenWidth();
    const float travel = foregroundBounds.size.x - width;
    const float cameraX = camera->Owner().GetTransform().Position().x;
    // For a foreground from -20 to 20 and a screen 10 wide, the camera travels from -15 to 15: x =
    // -15 gives 0, 0 gives 0.5, 15 gives 1. A field no wider than the screen has no travel, and
    // the test avoids dividing by zero.
    const float t = travel > 0.0f
                        ? std::clamp((cameraX - (foregroundBounds.Left() + width / 2.0f)) / travel, 0.0f, 1.0f)
                        : 0.0f;
    engine::Transform& transform = middlegroundObject->GetTransform();
    engine::Vec3 p = transform.Position();
    // Computed from the fixed start each frame rather than added to the last position, so no error
    // builds up.
    p.x = middlegroundMovingArea.x + t * middlegroundMovingArea.width;
    transform.SetPosition(p);
}

void Level::ShowTutorialMessage(const std::string& message) {
    Game* game = Game::instance;
    engine::GameObject* box = game ? game->tutorialMessage.Get() : nullptr;
    // Lessons repeat the call every frame: the current key neither restarts the box
    // nor brings it back once it was hidden.
    if (message == currentMessage) return;
    currentMessage = message;
    if (!box) return;
    box->SetActive(false);
    box->SetActive(true); // restarts its appearance
    if (auto* text = box->GetComponentInChildren<engine::Text>(true)) {
        engine::Localization* localization = engine::Localization::Current();
        // Without a localization the key itself is shown.
        text->SetText(localization ? localization->TranslateOr(message, message) : message);
    }
}

void Level::HideTutorialMessage() {
    Game* game = Game::instance;
    if (engine::GameObject* box = game ? game->tutorialMessage.Get() : nullptr) box->SetActive(false);
}

// The name given to Invoke must match the method name in Level::Register. Unlike HideTips, this
// leaves the arrow alone.
void Level::DelayedHideTutorialMessage() { Invoke("HideTutorialMessage", TIP_SECONDS); }

// The arrow leaves after its own second, while the text stays until HideTips runs.
void Level::ShowAttackTip() {
    PointArrowAt(Hud::instance ? Hud::instance->attackButton.Get() : nullptr);
    ShowTutorialMessage(TIP_ATTACK);
    Invoke("HideTips", TIP_SECONDS);
}

void Level::ShowDefendTip() {
    PointArrowAt(Hud::instance ? Hud::instance->defendButton.Get() : nullptr);
    ShowTutorialMessage(TIP_DEFEND);
    Invoke("HideTips", TIP_SECONDS);
}

// This tip and the poison tip concern no single control, so they use the message box without the
// arrow.
void Level::ShowReinforcementsTip() {
    ShowTutorialMessage(TIP_REINFORCEMENTS);
    Invoke("HideTips", TIP_SECONDS);
}

void Level::ShowPoisonTip() {
    ShowTutorialMessage(TIP_POISON);
    Invoke("HideTips", TIP_SECONDS);
}

void Level::HideTips() {
    // Switching the arrow's object off also covers an arrow that is still showing.
    if (TutorialArrow* arrow = TutorialArrow::instance) arrow->Owner().SetActive(false);
    HideTutorialMessage();
}

void Level::CheckForStanceTips() {
    // Scripted tutorials show their own messages in the same box, so the tips stay out of the way.
    if (isInRailsTutorial) return;
    const Game* game = Game::instance;
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    const Team& user = *game->friendlyTeam;
    const Team& enemy = *game->enemyTeam;
    const double now = engine::Time::time();
    // Time spent in the present stance, taken in double like the clock it is subtracted from.
    const double inStance = now - static_cast<double>(user.timeOfStanceChange);

    // All conditions must hold: at least 11 fighters, more than a minute in DEFEND, and an army
    // not far behind. 11 fighters count as 16.5, enough against 16 but not against 17. A defence
    // level never gives this advice.
    if (!CampaignData::hasShownAttackTip && levelType != LEVEL_TYPE::DEFENCE &&
        user.militaryPopulation > ATTACK_TIP_MILITARY_POPULATION &&
        static_cast<float>(user.militaryPopulation) * ATTACK_TIP_STRENGTH_RATIO >
            static_cast<float>(enemy.militaryPopulation) &&
        user.stance == Team::Stance::DEFEND && inStance > ATTACK_TIP_SECONDS_IN_DEFEND) {
        ShowAttackTip();
        // Flagged and saved straight away, so the tip appears once per save and not again on the
        // next frame.
        CampaignData::hasShownAttackTip = true;
        CampaignData::Save();
    }
    // Needs the GARRISON stance where the tip above needs DEFEND, so the two cannot both appear in
    // one frame.
    if (!CampaignData::hasShownDefendTip && user.stance == Team::Stance::GARRISON &&
        inStance > DEFEND_TIP_SECONDS_IN_GARRISON) {
        ShowDefendTip();
        CampaignData::hasShownDefendTip = true;
        CampaignData::Save();
    }
}

void Level::DisableAllInteractions() { SetCommandsInteractable(false); }

void Level::EnableAllInteractions() { SetCommandsInteractable(true); }

bool Level::ShouldLoadRetina() {
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // Taking the larger side makes the answer independent of orientation: 1536 by 2048 passes,
    // 1920 by 1080 does not.
    return std::max(screen.x, screen.y) >= RETINA_PIXELS;
}

// Releases each timed group once, then checks for the last reinforcement. Groups need not be
// sorted by time, since every one is tested each frame.
void Level::UpdateSpawnGroups() {
    Game* game = Game::instance;
    if (!game || !game->enemyTeam) return;
    Team& enemy = *game->enemyTeam;
    for (SpawnGroup& group : enemyTeam.spawnGroups) {
        // Strictly later than the group's time, so a group due at 0 waits until the timer has
        // moved.
        if (group.hasSpawned || !(spawnGroupTimer > group.time)) continue;
        for (UnitType kind : group.units) enemy.BuildUnit(kind, true);
        // Marked after the whole group is ordered; without the mark it would be built again every
        // frame.
        group.hasSpawned = true;
    }
    const Statue* statue = game->enemyStatue.Get();
    // With a maximum of 1000 and the default share of 0.3, the group comes below 300, not at 300
    // exactly. No statue, as in a defence level, means no such group.
    if (statue && !desperationSpawnGroup.hasSpawned &&
        statue->health < castleHealthPercentageToSpawnDesperationSpawnGroup * statue->maxHealth) {
        // Tournament matches get the units without the announcement.
        if (!CampaignData::IsInTournamentMode()) ShowReinforcementsTip();
        for (UnitType kind : desperationSpawnGroup.units) enemy.BuildUnit(kind, true);
        desperationSpawnGroup.hasSpawned = true;
    }
}

void Level::EndOfGameCheeringAndStatueFall() {
    Game* game = Game::instance;
    if (!game || !game->winningTeam) return;
    const bool userWon = game->winningTeam == game->friendlyTeam.get();
    // Looks at the loser's statue. If that is gone, as after winning a defence level, the next
    // line falls back to the winner's.
    const Statue* statue = userWon ? game->enemyStatue.Get() : game->friendlyStatue.Get();
    if (!statue) statue = userWon ? game->friendlyStatue.Get() : game->enemyStatue.Get();
    if (!statue) return;
    // Called each frame while a winner stands, so the small steps add up to a smooth pan. The
    // target is clamped first, because a statue stands close to the end of the field.
    FixCameraToPosition(ClampToCameraTravel(statue->Owner().GetTransform().Position().x));
}

float Level::ClampToCameraTravel(float x) {
    Game* game = Game::instance;
    if (!game) return x;
    const float width = Game::ScreenWidth();
    const float leftEnd = game->screenEdgeLeft ? game->screenEdgeLeft->GetTransform().Position().x : 0.0f;
    const float rightEnd = game->screenEdgeRight ? game->screenEdgeRight->GetTransform().Position().x : 0.0f;
    // Gives the face of an end that looks onto the field: the right side of the left end, the left
    // side of the right one. Without a collider the object's position serves.
    auto inner = [](engine::GameObject* edge, bool rightEdge, float fallback) {
        if (!edge) return fallback;
        const auto* collider = edge->GetComponentInChildren<engine::Collider>(true);
        if (!collider) return fallback;
        return rightEdge ? collider->GetBounds().Right() : collider->GetBounds().Left();
    };
    // The camera's x is the middle of the view, so half a screen is kept free: ends at -20 and 20
    // with a screen 10 wide allow -15 to 15.
    const float minX = inner(game->screenEdgeLeft.Get(), true, leftEnd) + width / 2.0f;
    const float maxX = inner(game->screenEdgeRight.Get(), false, rightEnd) - width / 2.0f;
    // If the field is narrower than the screen, minX exceeds maxX and maxX wins. std::clamp would
    // be undefined for such a range.
    return std::min(maxX, std::max(minX, x));
}

void Level::FixCameraToPosition(float targetX) {
    Game* game = Game::instance;
    const engine::Camera* camera = engine::Camera::Main();
    if (!game || !camera) return;
    const float x = camera->Owner().GetTransform().Position().x;
    // Starting at 0 with a target of 10, the calls give 1, 1.9, 2.71 and so on: quick at first,
    // slower near the target. The step is per call, not scaled by frame time.
    game->SetCameraPosition(x + (targetX - x) * CAMERA_EASE, 1.0f);
}

} // namespace game
