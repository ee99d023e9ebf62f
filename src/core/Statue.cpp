/*
 * Runs a side's statue from setup to fall. Init gives it an idle AI, raises its health by the
 * campaign upgrade and hangs a health bar above it; after that FrameStep keeps the bar current
 * while PhysicsStep pays gold straight into the side's purse at intervals. Kill takes the statue
 * out of the side's units and hides the bar, and FrameStep keeps it hidden while the statue is
 * dead. The collider's bounds serve as the anchor for both the bar and the income effect.
 */
#include "core/Statue.h"

#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/Animator.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

constexpr const char* HEALTH_BAR_TEMPLATE = "HealthBarCanvas";
constexpr const char* INCOME_EFFECT = "GoldIncome";
constexpr float HEALTH_BAR_ABOVE_PICTURE = 0.65f;
constexpr float INCOME_EFFECT_OFFSET_X = 0.3f;

float Now() { return static_cast<float>(engine::Time::time()); }

/// The bounds of the statue's collider child, or a point at the statue when it has none.
engine::Bounds ColliderBounds(const engine::GameObject& statue) {
    if (const engine::Collider* collider = statue.GetComponentInChildren<engine::Collider>(true))
        return collider->GetBounds();
    // An empty box at the statue's position keeps callers working without a collider: its top and
    // centre are simply that point.
    return engine::Bounds{statue.GetTransform().Position(), {}};
}

} // namespace

Statue::Statue() { type = prefabType = Type::STATUE; }

// Team's constructor calls this while it is still running, so only side fields set before that
// call, such as direction, may be read here.
void Statue::Init(Team* newTeam) {
    ai = std::make_unique<StatueAi>(this);
    team = newTeam;
    SetEnabled(true);

    // The raise is a fraction of the template's health per level: 100 health, a fraction of 1.0
    // and level 2 give 100 + 100 * 1.0 * 2 = 300. It must come before health is filled from
    // maxHealth.
    maxHealth += maxHealth * statueHealthUpgradePercentagePerLevel *
                 static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_HEALTH));
    health = maxHealth;
    type = Type::STATUE;

    if (engine::Renderer* picture = renderer.Get()) {
        picture->SetEnabled(true);
        picture->Owner().SetActive(true);
        Game::SetRenderLayer(picture->Owner(), Owner().GetTransform().Position().y);
    }

    CreateHealthBar();
    // The bar gets its layer from a point one unit below the statue's own, so the two are given
    // different depths.
    if (HealthBar* bar = healthBar.Get()) Game::SetRenderLayer(bar->Owner(), Owner().GetTransform().Position().y - 1.0f);

    // Starting the clock here makes the first payment wait a full period instead of falling due at
    // once.
    lastPassiveIncomeTime = Now();
    hasInited = true;

    const int32_t direction = team ? team->direction : 0;
    engine::Log::Debug("STATUE HEALTH: ", healthBar ? healthBar->Owner().Name() : std::string("none"), " ", direction);
    // A side facing right (positive direction) gets the good colour; a negative direction, or 0
    // for no side, gets the bad one.
    if (HealthBar* bar = healthBar.Get()) bar->SetColor(direction > 0 ? bar->goodColor : bar->badColor);
}

// Overwrites both values, so the statue ends at full health and a call after Init replaces the
// upgraded maximum as well.
void Statue::SetHealth(int32_t newHealth) {
    health = static_cast<float>(newHealth);
    maxHealth = static_cast<float>(newHealth);
}

void Statue::CreateHealthBar() {
    if (healthBar) return; // statues are never reused, but a second Init must not stack bars
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* canvas = templates ? templates->Instantiate(HEALTH_BAR_TEMPLATE, &Owner()) : nullptr;
    if (!canvas) {
        engine::Log::Warning("Statue: no template \"", HEALTH_BAR_TEMPLATE, "\"; the statue has no health bar");
        return;
    }
    const engine::Bounds bounds = ColliderBounds(Owner());
    // Height comes from the picture when there is one, while the horizontal centre further down
    // still comes from the collider.
    const float top = renderer ? renderer->GetBounds().Top() : bounds.Top();
    float y = top + HEALTH_BAR_ABOVE_PICTURE;

    // Keep the bar clear of the heads-up display along the top of the screen.
    const engine::Camera* camera = engine::Camera::Main();
    if (Game* game = Game::instance; game && game->hudBoundary && camera) {
        const engine::RectTransform::Placement placement = game->hudBoundary->Resolve();
        // The boundary's y is carried from canvas to screen to world space, so it can be compared
        // with the bar's height.
        const engine::Vec2 canvasPoint{0.0f, placement.rect.y};
        const engine::Vec2 screen = placement.toScreen.Apply(canvasPoint);
        const float worldY = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}).y;
        engine::Log::Debug("Canvas space: ", canvasPoint.y);
        engine::Log::Debug("World y: ", worldY);
        engine::Log::Debug("Health bar y: ", y);
        // The lower of the two heights wins: a picture top of 3.0 asks for 3.65, but a boundary at
        // 3.2 brings the bar down to 3.2.
        y = std::min(y, worldY);
        engine::Log::Debug("Adjusted bar y: ", y);
    }
    canvas->GetTransform().SetPosition({bounds.center.x, y, 0.0f});
    healthBar = Owner().GetComponentInChildren<HealthBar>(true);
    // The bar starts out hidden.
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
}

void Statue::Kill(bool /*isHeadShot*/, int32_t /*dir*/, bool /*isSpearHeadShot*/) {
    // The side forgets its statue, but the statue keeps its health: the win rule
    // reads the fallen statue by it.
    if (team) std::erase(team->units, static_cast<Unit*>(this));
    // Whatever health is left drops to 0, while a value already below zero is kept: 250 becomes 0
    // and -30 stays -30.
    health = std::min(health, 0.0f);
    SetEnabled(false);
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
    SoundManager::PlayRandomSound("StatueDestroy", Owner().GetTransform().Position(), 1.0f, false, 128,
                                  SoundManager::MIXER_GROUP::DEFAULT);
}

void Statue::FrameStep() {
    if (IsDead()) {
        if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
        return;
    }
    UpdateHealthBar();
}

// Pays once more than a full award period has passed since the last payment. The wait restarts
// from the current time, so a long gap yields one payment and not several.
void Statue::PhysicsStep() {
    if (!isPassiveIncomeEnabled || !team) return;
    const float now = Now();
    if (now - lastPassiveIncomeTime <= static_cast<float>(passiveIncomeAwardPeriod)) return;

    // The revision starts at UINT64_MAX, so the first payment reads the upgrade level; later ones
    // reuse it until the campaign record changes.
    if (incomeUpgradeRevision != CampaignData::Revision()) {
        incomeUpgradeLevel = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_INCOME);
        incomeUpgradeRevision = CampaignData::Revision(); // after the read, which may load
    }
    const float level = static_cast<float>(incomeUpgradeLevel);
    // Income per second is multiplied by the period and rounded down: with the defaults and level
    // 2, (1 + 1 * 2) * 5 = 15 gold.
    const auto amount = static_cast<int32_t>(std::floor((passiveIncomePerSecond + passiveIncomeUpgradePerLevel * level) *
                                                        static_cast<float>(passiveIncomeAwardPeriod)));
    team->gold += amount;
    lastPassiveIncomeTime = now;

    // The gold is already paid by now, so an effect that cannot be shown costs the side nothing.
    ShowIncomeEffect(INCOME_EFFECT, "+" + std::to_string(amount), {INCOME_EFFECT_OFFSET_X, 0.0f});
}

void Statue::ShowIncomeEffect(const char* effectName, const std::string& label, engine::Vec2 offset) {
    // An effect with no prefab name is skipped before anything is requested from the cache.
    if (!team || !team->IsUserTeam() || AssetCache::GetEffectPrefab(effectName).empty()) return;
    engine::GameObject* effect = AssetCache::GetEffect(effectName);
    if (!effect) return;
    if (Game* game = Game::instance; game && game->screenSpaceCanvas)
        effect->GetTransform().SetParent(game->screenSpaceCanvas.Get(), false);
    const engine::Bounds bounds = ColliderBounds(Owner());
    // Set after the change of parent, so the position is the last word on where the effect stands.
    effect->GetTransform().SetPosition({bounds.center.x + offset.x, bounds.Top() + offset.y, 0.0f});
    // A world text mesh is preferred; a UI text is tried only when there is none.
    if (engine::TextMesh* mesh = effect->GetComponentInChildren<engine::TextMesh>()) mesh->text = label;
    else if (engine::Text* text = effect->GetComponentInChildren<engine::Text>()) text->text = label;
}

// These four overrides are empty so that the unit versions never run on a statue.
void Statue::Poison(int32_t /*amount*/) {}

void Statue::Burn() {}

void Statue::Slow() {}

void Statue::Freeze() {}

void Statue::Register(engine::TypeRegistry& registry) {
    // The cached upgrade level and its revision are not listed, since PhysicsStep fills them
    // itself.
    registry.Add<Statue>("Statue")
        .Base<Unit>()
        .Field("renderer", &Statue::renderer, "the statue's picture")
        .Field("passiveIncomePerSecond", &Statue::passiveIncomePerSecond)
        .Field("passiveIncomeUpgradePerLevel", &Statue::passiveIncomeUpgradePerLevel)
        .Field("passiveIncomeAwardPeriod", &Statue::passiveIncomeAwardPeriod, "seconds between payments")
        .Field("lastPassiveIncomeTime", &Statue::lastPassiveIncomeTime)
        .Field("statueHealthUpgradePercentagePerLevel", &Statue::statueHealthUpgradePercentagePerLevel)
        .Field("isPassiveIncomeEnabled", &Statue::isPassiveIncomeEnabled)
        .Field("towerPowerAnimator", &Statue::towerPowerAnimator, "the turret the turret power drives");
}

void StatueDeath::Register(engine::TypeRegistry& registry) {
    registry.Add<StatueDeath>("StatueDeath")
        .Field("statueParent", &StatueDeath::statueParent, "the point the fallen statue hangs under");
}

} // namespace game
