#include "core/Mine.h"

#include <algorithm>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {

constexpr const char* STAGE_LAYER = "Stage";

/// A listed miner keeps its spot while it lives, has behaviour and still works this mine.
bool KeepsSpot(const Unit* miner, const Mine& mine) {
    if (!miner || !miner->ai || miner->IsDead()) return false;
    const Mine::Worker* worker = miner->ai->AsMineWorker();
    return !worker || worker->CurrentMine() == &mine;
}

} // namespace

void Mine::Start() {
    // The spots a mine holds, made before the first miner comes.
    miners.reserve(static_cast<size_t>(MAX_MINERS_PER_MINE));
    engine::GameObject& self = Owner();
    for (engine::Renderer* sprite : {rocksSprite.Get(), goldSprite.Get()})
        if (sprite) sprite->sortingLayer = STAGE_LAYER;
    Game::SetRenderLayer(self, static_cast<const engine::GameObject*>(nullptr));
    startingGold = gold;
    checked = false;
    if (engine::GameObject* part = goldToScale.Get()) startingScale = part->GetTransform().LocalScale().x;
    miners.clear();
    engine::Transform& transform = self.GetTransform();
    const float depthScale = Game::BattlefieldScale(transform.Position().y);
    const engine::Vec3 scale = transform.LocalScale();
    transform.SetLocalScale({scale.x * depthScale, scale.y * depthScale, scale.z});
}

bool Mine::ListUnchangedSinceCheck() const {
    if (!checked || checkedClaims != Claim::Changes() || miners.size() > checkedAis.size()) return false;
    for (size_t i = 0; i < miners.size(); ++i) {
        // Same behaviour and no claim changed: it still works this mine. Death and
        // destruction are not counted anywhere, so they are looked at each time.
        const Unit* miner = miners[i].Get();
        if (!miner || miner->IsDead() || !checkedAis[i] || miner->ai.get() != checkedAis[i]) return false;
    }
    return true;
}

void Mine::UpdateMiners() {
    if (!HasStarted()) return;
    if (ListUnchangedSinceCheck()) return;
    std::erase_if(miners, [this](const engine::Handle<Unit>& miner) { return !KeepsSpot(miner.Get(), *this); });
    checked = miners.size() <= checkedAis.size();
    checkedClaims = Claim::Changes();
    for (size_t i = 0; i < checkedAis.size(); ++i) {
        const Ai* ai = checked && i < miners.size() ? miners[i].Get()->ai.get() : nullptr;
        const Worker* worker = ai ? ai->AsMineWorker() : nullptr;
        checkedAis[i] = worker && worker->ClaimsAreCounted() ? ai : nullptr;
    }
}

bool Mine::HasSpaceForMiner(Unit* miner) {
    if (!HasStarted()) return false;
    UpdateMiners();
    return miners.size() < static_cast<size_t>(MAX_MINERS_PER_MINE) || MinerAlreadyHasSpot(miner);
}

bool Mine::MinerAlreadyHasSpot(const Unit* miner) const {
    if (!miner) return false;
    // Compared as handles: a live miner's handle matches only its own entry, and a
    // stale entry never matches, so nothing needs resolving.
    const engine::Handle<Unit> wanted(const_cast<Unit*>(miner));
    return std::any_of(miners.begin(), miners.end(), [&wanted](const engine::Handle<Unit>& m) { return m == wanted; });
}

bool Mine::ReserveSpotForMiner(Unit* miner) {
    if (!miner) {
        engine::Log::Warning("Mine.ReserveSpotForMiner: no miner");
        return false;
    }
    if (!HasSpaceForMiner(miner) || MinerAlreadyHasSpot(miner)) return false;
    miners.emplace_back(miner);
    checked = false;
    return true;
}

engine::Vec3 Mine::GetMiningSpotForMiner(const Unit* miner) const {
    const engine::Vec3 centre = Owner().GetTransform().Position();
    if (!miner) {
        engine::Log::Warning("Mine.GetMiningSpotForMiner: no miner");
        return centre;
    }
    // Found by id, the last listed match counting.
    bool isFirst = false;
    for (size_t i = 0; i < miners.size(); ++i)
        if (const Unit* listed = miners[i].Get(); listed && listed->id == miner->id) isFirst = i == 0;
    const auto d = static_cast<float>(miner->team ? miner->team->direction : 1);
    const float x = isFirst ? centre.x - MINING_OFFSET * d : centre.x + MINING_OFFSET * d;
    return {x, centre.y, centre.z};
}

void Mine::RelinquishSpotForMiner(Unit* miner) {
    UpdateMiners();
    if (std::erase_if(miners, [miner](const engine::Handle<Unit>& m) { return m.Get() == miner; }) > 0) checked = false;
}

int32_t Mine::ExtractGold(int32_t amount) {
    if (amount < 0) {
        engine::Log::Warning("Mine.ExtractGold: negative amount ", amount, " takes nothing");
        return 0;
    }
    const int32_t taken = std::min(amount, std::max(gold, 0));
    gold -= taken;
    // Before the start there is no starting amount to measure against.
    if (engine::GameObject* part = goldToScale.Get(); part && startingGold > 0) {
        const float f = static_cast<float>(gold) / static_cast<float>(startingGold) * startingScale;
        part->GetTransform().SetLocalScale({f, f, 1.0f});
    }
    // An empty mine stays in the match's list; miners skip it by HasGold.
    if (gold <= 0) Owner().SetActive(false);
    return taken;
}

void Mine::Register(engine::TypeRegistry& registry) {
    registry.Add<Mine>("Mine")
        .Field("gold", &Mine::gold, "gold the mine holds at the start")
        .Field("startingGold", &Mine::startingGold)
        .Field("startingScale", &Mine::startingScale)
        .Field("rocksSprite", &Mine::rocksSprite, "the rock picture")
        .Field("goldSprite", &Mine::goldSprite, "the gold picture")
        .Field("goldToScale", &Mine::goldToScale, "the part that shrinks as the gold runs out");
}

} // namespace game
