/*
 * Turns the store's reward calls into effect objects: each call instantiates a template, checks
 * that it carries the expected component and starts it with Init. Gem calls get an effect even
 * without the template, through CreateGemEffect; item calls then show nothing. The two flags keep
 * each missing template to one warning.
 */
#include "interface/FlyingRewardEffects.h"

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "interface/GemRewardEffect.h"
#include "interface/ItemRewardEffect.h"

namespace game {

namespace {

/// The template's root carrying `T`; a made object without it is removed again.
template <typename T> T* Create(const char* path) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(path) : nullptr;
    T* effect = object ? object->GetComponent<T>() : nullptr;
    if (object && !effect) engine::GameObject::Destroy(object);
    return effect;
}

} // namespace

// The result needs no null check, because CreateGemEffect builds a bare effect when the template
// fails.
void FlyingRewardEffects::GemReward(int32_t before, int32_t after, engine::GameObject* origin) {
    CreateGemEffect()->Init(before, after, origin);
}

void FlyingRewardEffects::MatchGemReward(int32_t amount) {
    GemRewardEffect* effect = CreateGemEffect();
    // Cleared before the effect's first frame, since GemArrived reads it at each landing. End
    // still writes `amount` into the tagged text.
    effect->movesShownBalance = false;
    effect->Init(0, amount, nullptr);
}

void FlyingRewardEffects::ItemReward(ShopData::Item item, float delay, bool isPurchase) {
    if (ItemRewardEffect* effect = Create<ItemRewardEffect>(ItemRewardEffect::TEMPLATE_PATH)) {
        effect->Init(item, delay, isPurchase);
        return;
    }
    if (!reportedItemTemplate)
        engine::Log::Warning("Couldn't make \"", ItemRewardEffect::TEMPLATE_PATH, "\": items are given without their icon");
    reportedItemTemplate = true;
}

GemRewardEffect* FlyingRewardEffects::CreateGemEffect() {
    if (GemRewardEffect* effect = Create<GemRewardEffect>(GemRewardEffect::TEMPLATE_PATH)) return effect;
    if (!reportedGemTemplate)
        engine::Log::Warning("Couldn't make \"", GemRewardEffect::TEMPLATE_PATH, "\": gems are counted without icons");
    reportedGemTemplate = true;
    // This effect has no gemPrefab, so CreateGem returns null each time and FrameStep counts the
    // gem as landed at once: the counters climb at the usual rate.
    return engine::GameObject::Create("GemRewardEffect")->AddComponent<GemRewardEffect>();
}

} // namespace game
