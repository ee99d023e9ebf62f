/*
 * Turns a rise in gems into a number of icons and a share for each, then counts icons made and
 * landed until all are in. Init fixes these numbers and the screen points; FrameStep makes the
 * icons through CreateGem, and each one reports back through GemArrived. When arrivals equal the
 * goal, FrameStep calls End, which writes the final balance and destroys the object. Init has to
 * run before the first FrameStep: with all counts still 0 the effect would end at once.
 */
#include "interface/GemRewardEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/SoundManager.h"
#include "engine/content/Json.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "interface/GemRewardEffectGem.h"
#include "menus/Shop.h"
#include "progress/ShopData.h"

namespace game {

namespace {

/// Below this rise every gem gets an icon of its own.
constexpr int32_t ONE_ICON_PER_GEM_BELOW = 100;
/// The goal time: a base second plus this many seconds per GEMS_FOR_EXTRA_TIME gems.
constexpr float BASE_SECONDS = 1.0f;
constexpr float EXTRA_SECONDS = 14.0f;
constexpr float GEMS_FOR_EXTRA_TIME = 24000.0f;
constexpr int32_t SOUND_PRIORITY = 1;

/// The node of `descendant` inside the template tree of `root`'s template, by the
/// names on the way down; null when the tree has no such node.
const engine::Json* NodeOf(const engine::Json& tree, const engine::GameObject& root, const engine::GameObject& descendant) {
    // Names are gathered upwards from the descendant and read back in reverse to walk down the
    // tree. The root's own name is not compared, and among siblings of the same name the first one
    // is taken.
    std::vector<const std::string*> names;
    for (const engine::GameObject* at = &descendant; at != &root; at = at->Parent()) {
        if (!at) return nullptr;
        names.push_back(&at->Name());
    }
    const engine::Json* node = &tree;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const engine::Json* found = nullptr;
        if (auto children = node->find("children"); children != node->end() && children->is_array())
            for (const engine::Json& child : *children)
                if (child.is_object() && child.value("name", std::string()) == **name) {
                    found = &child;
                    break;
                }
        if (!found) return nullptr;
        node = found;
    }
    return node;
}

void PlayEffectSound(const char* sound) {
    SoundManager::PlayRandomSound(sound, SoundManager::CameraPosition(), 1.0f, false, SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::UI);
}

} // namespace

float GemRewardEffect::GoalSeconds(int32_t rise) {
    // For 100 gems this is 100 / 24000 * 14 + 1, about 1.058 s; at 30 icons a second that is
    // 31.75, which IconCount rounds up to 32.
    return static_cast<float>(rise) / GEMS_FOR_EXTRA_TIME * EXTRA_SECONDS + BASE_SECONDS;
}

int32_t GemRewardEffect::IconCount(int32_t rise, float perSecond) {
    // A rise of 0 or less also returns here unchanged, so callers must expect a count that is not
    // positive. At 30 a second, 99 gems make 99 icons but 100 make only 32.
    if (rise < ONE_ICON_PER_GEM_BELOW) return rise;
    // In floats, as the goal time was tuned: 100 gems make 32 icons, 10000 make 205.
    return static_cast<int32_t>(std::ceil(GoalSeconds(rise) * perSecond));
}

void GemRewardEffect::Init(int32_t start, int32_t end, engine::GameObject* originObject) {
    startGems = start;
    endGems = end;
    origin.Reset(originObject);
    if (originObject) gemsOrigin = RewardIcon::ScreenPointOf(*originObject);
    gemsAvatarsArrived = 0;

    engine::GameObject* text = engine::GameObject::FindWithTag(GEMS_TEXT_TAG);
    gemsText.Reset(text ? text->GetComponent<engine::Text>() : nullptr);
    if (engine::GameObject* pad = engine::GameObject::FindWithTag(LANDING_PAD_TAG))
        gemsLandingPad = RewardIcon::ScreenPointOf(*pad);

    // Wide, then clamped: balances from damaged data must not overflow the difference.
    const auto rise = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(endGems) - startGems, INT32_MIN, INT32_MAX));
    const int32_t icons = IconCount(rise, gemsPerSecond);
    gemsAvatarsToCreate = icons;
    if (icons <= 0) {
        // FrameStep ends when arrivals equal this goal. Arrivals start at 0, so a goal of 0 is met
        // on the first frame, while a negative count kept here would never be reached.
        gemsAvatarsToCollect = 0;
    } else {
        // A rise of 100 with 32 icons gives 100 / 32 = 3.125 gems per landing.
        gemIncrementPerGem = static_cast<float>(rise) / static_cast<float>(icons);
        engine::Log::Debug("Goal animation time: ", GoalSeconds(rise), " to give ", rise, " gems");
        engine::Log::Debug("Create ", icons, " gems");
        engine::Log::Debug("Gems per increment: ", gemIncrementPerGem);
        gemsAvatarsToCollect = icons;
    }
    PlayEffectSound("GemsCreate");
    if (GemRewardEffectGem* prefab = gemPrefab.Get()) {
        prefab->gemRewardEffect.target.Reset(this);
        // The template icon is part of the live effect, so it is hidden and only its copies show;
        // CreateGem switches each copy on.
        prefab->Owner().SetActive(false);
    }
}

void GemRewardEffect::FrameStep() {
    if (ended) return;
    const double now = engine::Time::UnscaledTime();
    // A rate of 0 or less in the template makes one a frame rather than none, so the effect still ends.
    const double interval = gemsPerSecond > 0 ? 1.0 / gemsPerSecond : 0.0;
    // lastGemCreated starts at 0, so the first icon is due as soon as the unscaled time exceeds
    // one interval. A slow frame still makes one icon, and the stream then takes longer instead of
    // catching up.
    if (gemsAvatarsToCreate > 0 && now - lastGemCreated > interval) {
        if (GemRewardEffectGem* gem = CreateGem()) gem->Init(nullptr);
        else GemArrived(); // nothing to fly: its share lands at once
        // Counted down whether or not an icon could be made, so a broken template cannot stall the
        // effect.
        --gemsAvatarsToCreate;
        lastGemCreated = now;
    }
    if (gemsAvatarsArrived > 0 && !soundPlayed) {
        PlayEffectSound("GemsDestroy");
        soundPlayed = true;
    }
    // Tested after the creation step, so when the last icon could not be made the effect can still
    // end in this same frame.
    if (gemsAvatarsArrived == gemsAvatarsToCollect) End();
}

void GemRewardEffect::GemArrived() {
    // Counted before the flag is checked: an effect that leaves the shown balance alone needs its
    // arrivals too, or it would never end.
    ++gemsAvatarsArrived;
    if (!movesShownBalance) return;
    ShopData::gemsToDisplay += gemIncrementPerGem;
    if (Shop::instance) Shop::instance->gems += gemIncrementPerGem;
}

void GemRewardEffect::End() {
    // End is also registered as a method, so it can be called from outside FrameStep; only the
    // first call acts.
    if (ended) return;
    ended = true;
    if (engine::Text* text = gemsText.Get()) text->SetText(std::to_string(endGems));
    engine::GameObject::Destroy(&Owner());
}

GemRewardEffectGem* GemRewardEffect::CreateGem() {
    GemRewardEffectGem* prefab = gemPrefab.Get();
    engine::Templates* templates = engine::Templates::Current();
    const engine::Json* tree = templates ? templates->Resolve(TEMPLATE_PATH) : nullptr;
    const engine::Json* node = prefab && tree ? NodeOf(*tree, Owner(), prefab->Owner()) : nullptr;
    // A node is found only when `templates` is set, so it is used here without a check. The copy
    // is built from the template's data, not from the live icon that Init has hidden.
    engine::GameObject* copy = node ? templates->InstantiateTree(*node, prefab->Owner().Parent(), TEMPLATE_PATH) : nullptr;
    GemRewardEffectGem* gem = copy ? copy->GetComponent<GemRewardEffectGem>() : nullptr;
    if (!gem) {
        if (copy) engine::GameObject::Destroy(copy);
        // Without a prefab there is no warning here, as for the bare effect, whose missing
        // template FlyingRewardEffects has already logged.
        if (prefab && !reportedNoIcon) engine::Log::Warning(TEMPLATE_PATH, ": no gem icon to copy; its gems count as landed");
        reportedNoIcon = true;
        return nullptr;
    }
    copy->GetTransform().SetLocalScale({1, 1, 1});
    copy->SetActive(true);
    // Has to be set before the caller runs the icon's Init, which reads the effect's origin from
    // it.
    gem->gemRewardEffect.target.Reset(this);
    return gem;
}

void GemRewardEffect::Register(engine::TypeRegistry& registry) {
    registry.Add<GemRewardEffect>("GemRewardEffect")
        .Field("gemPrefab", &GemRewardEffect::gemPrefab, "the gem icon template, a child under the icon container")
        .Field("gemsPerSecond", &GemRewardEffect::gemsPerSecond, "icon creation rate")
        .Method("GemArrived", &GemRewardEffect::GemArrived)
        .Method("End", &GemRewardEffect::End);
}

} // namespace game
