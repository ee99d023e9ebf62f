/*
 * Applies the saved upgrade levels and skins to a statue and pays out the sash bonus during the
 * match. Init runs the base setup first, because the sash depends on the team, then sets crown and
 * size, and starts the bonus timers. SetupSkinSash decides isAllSameSkin, and PhysicsStep reads
 * that flag on each step to grant gold and healing before it hands over to the base class.
 */
#include "core/MainStatue.h"

#include <algorithm>
#include <array>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"

namespace game {

namespace {

constexpr const char* SASH_INCOME_EFFECT = "GoldIncomeSash";
constexpr engine::Vec2 SASH_EFFECT_OFFSET{0.3f, 0.2f};
constexpr float CROWN_DEPTH_OFFSET = 0.1f;
// Game times of the first sash heal and payment: both fall due once the match has run a while.
constexpr float FIRST_SASH_HEAL_TIME = 1.5f;
constexpr float FIRST_SASH_INCOME_TIME = 3.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

} // namespace

void MainStatue::SashSkin::Describe(engine::FieldTable<SashSkin>& t) {
    t.Field("name", &SashSkin::name, "skin style name").Field("sprite", &SashSkin::sprite, "the sash picture");
}

void MainStatue::Init(Team* newTeam) {
    Statue::Init(newTeam);
    SetUpgrades(this);
    if (team && team->direction == 1) SetupSkinSash();
    // Game time runs over the whole process, so the first bonuses count from this
    // match's start; from the process's start they would be due at once in every match
    // after the first, paid while the briefing holds the field.
    const float now = Now();
    // These stamps lie in the future, and the full period still has to pass after them. With the
    // default periods the first heal is due just over 6.5 s after Init (1.5 + 5) and the first
    // payment just over 13 s after it (3 + 10).
    lastSashHealTime = now + FIRST_SASH_HEAL_TIME;
    lastSashIncomeUpdate = now + FIRST_SASH_INCOME_TIME;
}

float MainStatue::UpgradeScale() const {
    return 1.0f + scaleIncreasePerLevel * static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_HEALTH));
}

void MainStatue::SetUpgrades(MainStatue* statue) {
    if (!statue) {
        engine::Log::Warning("MainStatue.SetUpgrades: no statue");
        return;
    }
    const int32_t incomeLevel = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_INCOME);
    engine::GameObject& self = statue->Owner();
    const float y = self.GetTransform().Position().y;
    for (size_t k = 0; k < statue->crowns.size(); ++k) {
        engine::GameObject* crown = statue->crowns[k].Get();
        if (!crown) continue;
        // Level 2 shows crowns[1] and hides the rest; level 0, or a level beyond the list, shows
        // none.
        crown->SetActive(static_cast<int32_t>(k) == incomeLevel - 1);
        Game::SetRenderLayer(*crown, y - CROWN_DEPTH_OFFSET);
    }

    // The computer's statue is mirrored to face the user; growing it must not turn it round.
    engine::Transform& transform = self.GetTransform();
    // The scale is set outright, not multiplied in, so repeated calls do not add up. At 0.1 per
    // level, level 3 gives 1.3, or -1.3 on x for a mirrored statue.
    const float s = statue->UpgradeScale();
    const float sign = transform.LocalScale().x < 0.0f ? -1.0f : 1.0f;
    transform.SetLocalScale({sign * s, s, 1.0f});
}

void MainStatue::SetScaleForUpgradeMenu() {
    const float s = UpgradeScale();
    // Unlike SetUpgrades, this drops a mirrored x sign.
    Owner().GetTransform().SetLocalScale({s, s, s});
}

void MainStatue::SetupSkinSash() {
    static constexpr std::array<UnitType, 5> KINDS{UnitType::MINER, UnitType::ARCHER, UnitType::RIVOREZURA,
                                                   UnitType::VUVIVAZU, UnitType::VEVERORO};
    std::array<std::string, KINDS.size()> styles;
    for (size_t i = 0; i < KINDS.size(); ++i) styles[i] = SkinData::GetCurrentSkin(KINDS[i]).GetType();

    const std::string& style = styles.front();
    // The first kind's style is the reference. Having no skin or the default one everywhere is
    // also a match, so both are ruled out first.
    isAllSameSkin = style != SkinData::None().name && style != "default" &&
                    std::all_of(styles.begin(), styles.end(), [&](const std::string& s) { return s == style; });
    // Visits every sash, so one left on from an earlier style is switched off. The bonus holds
    // even if no entry has the style's name.
    for (SashSkin& sash : sashSkins)
        if (engine::SpriteRenderer* sprite = sash.sprite.Get()) sprite->SetEnabled(isAllSameSkin && sash.name == style);
}

void MainStatue::PhysicsStep() {
    if (isAllSameSkin && team) {
        const float now = Now();
        if (now - lastSashIncomeUpdate > static_cast<float>(passiveSashIncomeAwardPeriod)) {
            team->gold += SASH_INCOME;
            // Restarting from now means a late step pays once and does not catch up on missed
            // periods.
            lastSashIncomeUpdate = now;
            ShowIncomeEffect(SASH_INCOME_EFFECT, "+" + std::to_string(SASH_INCOME), SASH_EFFECT_OFFSET);
        }
        // The timer is not restarted at full health, so a statue damaged after a long quiet spell
        // is healed on the next step, then once per period.
        if (health < maxHealth && now - lastSashHealTime > static_cast<float>(sashHealPeriod)) {
            Heal(SASH_HEAL, false, false);
            lastSashHealTime = now;
        }
    }
    Statue::PhysicsStep();
}

// Init overwrites both time stamps, so values set through these fields before it do not last.
void MainStatue::Register(engine::TypeRegistry& registry) {
    registry.Add<MainStatue>("MainStatue")
        .Base<Statue>()
        .Field("crowns", &MainStatue::crowns, "one crown per statue-income level, the first for level 1")
        .Field("scaleIncreasePerLevel", &MainStatue::scaleIncreasePerLevel, "growth per statue-health level")
        .Field("sashSkins", &MainStatue::sashSkins, "the sash picture of each skin style")
        .Field("isAllSameSkin", &MainStatue::isAllSameSkin)
        .Field("lastSashIncomeUpdate", &MainStatue::lastSashIncomeUpdate)
        .Field("passiveSashIncomeAwardPeriod", &MainStatue::passiveSashIncomeAwardPeriod, "seconds between sash payments")
        .Field("lastSashHealTime", &MainStatue::lastSashHealTime)
        .Field("sashHealPeriod", &MainStatue::sashHealPeriod, "seconds between sash heals");
}

} // namespace game
