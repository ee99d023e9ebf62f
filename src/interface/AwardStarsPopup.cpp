/*
 * Plays the star award as a timed sequence on unscaled time. Init builds the popup from its
 * template and fills a sorted list of launch delays; FrameStep takes the due ones off and has
 * LaunchStar copy the star pattern for them. A landing comes back through StarArrived, which
 * restarts the bar step and raises the count, and Present turns both into fill and text. The
 * static handle names the popup on show, so the paths that end a popup clear it.
 */
#include "interface/AwardStarsPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/AwardedChestPopup.h"
#include "interface/PopupSound.h"
#include "interface/StarEffect.h"
#include "progress/LootBoxData.h"

namespace game {

namespace {

constexpr int32_t STARS_PER_CHEST = LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT;
constexpr const char* MATCH_SCENE = "Game";

// Eases in and out: the clamp holds the end value once t passes 1, and t = 0.25 gives a weight of
// 0.0625 * 2.5, about 0.156.
float SmoothStep(float from, float to, float t) {
    t = engine::math::Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

/// The node of a template tree at a name path below its root ("." is the root).
const engine::Json* FindNode(const engine::Json* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    const engine::Json* node = root;
    size_t start = 0;
    while (start <= path.size()) {
        // The last segment has no slash, so the minimum turns npos into the path length; start
        // then lands one past it and the loop ends. For "Stars/Star" the ends are 5 and 10, and
        // start goes 0, 6, 11.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        const engine::Json* next = nullptr;
        if (auto children = node->find("children"); children != node->end() && children->is_array())
            for (const engine::Json& child : *children)
                if (child.is_object() && child.value("name", "") == name) {
                    // Among children of the same name the first one wins.
                    next = &child;
                    break;
                }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

} // namespace

void AwardStarsPopup::Init(int32_t before, int32_t awarded) {
    if (AwardStarsPopup* shown = instance.Get()) {
        instance = nullptr;
        engine::GameObject::Destroy(&shown->Owner());
        return;
    }
    engine::Log::Debug("Stars popup animation init");
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(TEMPLATE) : nullptr;
    // The popup component may sit below the template's root, which is why Remove climbs to the
    // topmost parent before destroying.
    AwardStarsPopup* popup = object ? object->GetComponentInChildren<AwardStarsPopup>(true) : nullptr;
    if (!popup) {
        engine::Log::Warning("AwardStarsPopup: no template \"", TEMPLATE, "\" with a stars popup; the stars are saved");
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    instance = popup;
    if (auto* canvas = object->GetComponent<engine::Canvas>()) canvas->camera.target.Reset(engine::Camera::Main());

    // A step of size 0 has equal ends, so the bar rests at the held stars until the first landing.
    popup->StartBarAnimation(before, 0);
    popup->currentStars = before;
    popup->launchDelays.clear();
    // With no stars awarded the list stays empty and the bar just rests. Otherwise the first star
    // is due at 1.5 to 1.7 s and the second at 2.04 to 2.24 s, so neighbours are at least 0.34 s
    // apart, longer than one 0.3 s bar step.
    for (int32_t i = 0; i < awarded; ++i)
        popup->launchDelays.push_back(FIRST_STAR_DELAY + i * STAR_SPACING + STAR_JITTER * engine::Random::Value());
    // FrameStep stops at the first delay not yet due, so it relies on ascending order.
    std::sort(popup->launchDelays.begin(), popup->launchDelays.end());
    popup->Present();
    engine::GameObject::DontDestroyOnLoad(object);
}

void AwardStarsPopup::OnCreate() {
    // The flying-star template only serves as a pattern.
    if (engine::GameObject* star = starPrefab.Get()) star->SetActive(false);
}

void AwardStarsPopup::Remove() {
    if (instance.Get() == this) instance = nullptr;
    engine::GameObject* root = &Owner();
    while (root->Parent()) root = root->Parent();
    engine::GameObject::Destroy(root);
}

void AwardStarsPopup::StartBarAnimation(int32_t before, int32_t size) {
    starsBefore = before;
    amount = size;
    animationStartTime = engine::Time::UnscaledTime();
}

void AwardStarsPopup::FrameStep() {
    elapsed += engine::Time::UnscaledDeltaTime();
    // Counts the leading delays that have passed; after a long frame several stars can leave
    // together.
    size_t due = 0;
    while (due < launchDelays.size() && !(elapsed < launchDelays[due])) ++due;
    if (due > 0) {
        // Due delays come off before launching, so a star whose launch fails is not tried again
        // and never raises the count.
        launchDelays.erase(launchDelays.begin(), launchDelays.begin() + static_cast<std::ptrdiff_t>(due));
        for (size_t i = 0; i < due; ++i) LaunchStar();
    }
    Present();
}

void AwardStarsPopup::Present() {
    const auto t = static_cast<float>((engine::Time::UnscaledTime() - animationStartTime) / ANIMATION_LENGTH);
    float fill = SmoothStep(static_cast<float>(starsBefore) / STARS_PER_CHEST,
                            static_cast<float>(starsBefore + amount) / STARS_PER_CHEST, t);
    // Keeps only the part toward the current chest. With 20 stars per chest, going from 19 to 20
    // eases from 0.95 up to 1, which becomes 0, an empty bar matching the text "0/20".
    fill -= std::floor(fill);
    if (engine::Image* bar = progressBar.Get()) bar->fillAmount = fill;
    if (engine::Text* text = progressText.Get())
        text->SetText(std::to_string(currentStars % STARS_PER_CHEST) + "/" + std::to_string(STARS_PER_CHEST));

    engine::Engine* running = engine::Engine::Current();
    if (running && running->Scenes().ActiveScene().Name() != MATCH_SCENE) Remove();
}

void AwardStarsPopup::LaunchStar() {
    engine::GameObject* pattern = starPrefab.Get();
    engine::Templates* templates = engine::Templates::Current();
    // The copy is made from the template's data, not from the live pattern object, which OnCreate
    // has switched off.
    const engine::Json* node = templates ? FindNode(templates->Resolve(TEMPLATE), starPrefab.path) : nullptr;
    if (!pattern || !node) {
        engine::Log::Warning("AwardStarsPopup: no star template \"", starPrefab.path, "\" in \"", TEMPLATE, "\"");
        return;
    }
    // A copy of the star as the template places it, under the same parent.
    engine::Json copy = *node;
    // Set on the copy, so the star appears even if the template stores its pattern inactive, and
    // the template's own data stays unchanged.
    copy["active"] = true;
    engine::GameObject* star = templates->InstantiateTree(copy, pattern->Parent(), TEMPLATE);
    if (!star) return;
    auto* effect = star->GetComponent<StarEffect>();
    if (!effect) effect = star->AddComponent<StarEffect>();
    effect->Init(starLandingPoint.Get(), this);
}

void AwardStarsPopup::StarArrived() {
    // Must run before the count goes up, because the step starts from the old total: at 17 of 20
    // the bar moves from 0.85 to 0.9 while the text already reads 18.
    StartBarAnimation(currentStars, 1);
    ++currentStars;
    if (engine::Animator* animator = starAwardedAnimator.Get()) animator->SetTrigger("awardStar");
    if (currentStars == STARS_PER_CHEST) {
        // Passing false marks a new award, so it waits in the queue if a chest popup is already
        // shown or loading.
        AwardedChestPopup::AwardedChest(false);
        PlayPopupSound("Star_Chest_Full");
    }
}

void AwardStarsPopup::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void AwardStarsPopup::InstallPresentation() {
    LootBoxData::Presentation hooks = LootBoxData::GetPresentation();
    hooks.awardStarsPopup = [](int32_t before, int32_t awarded) { Init(before, awarded); };
    // The flag is handed on unchanged, since true skips the queue check in AwardedChest.
    hooks.awardedChestPopup = [](bool wasQueued) { AwardedChestPopup::AwardedChest(wasQueued); };
    LootBoxData::SetPresentation(std::move(hooks));
}

void AwardStarsPopup::Register(engine::TypeRegistry& registry) {
    registry.Add<AwardStarsPopup>("AwardStarsPopup")
        .Field("progressBar", &AwardStarsPopup::progressBar, "image filled toward the next chest")
        .Field("progressText", &AwardStarsPopup::progressText, "\"n/20\"")
        .Field("starAwardedAnimator", &AwardStarsPopup::starAwardedAnimator, "gets \"awardStar\" per landed star")
        .Field("starLandingPoint", &AwardStarsPopup::starLandingPoint, "where the stars fly to")
        .Field("starPrefab", &AwardStarsPopup::starPrefab, "the flying star, copied per star")
        .Method("Remove", &AwardStarsPopup::Remove)
        .Method("LaunchStar", &AwardStarsPopup::LaunchStar)
        .Method("StarArrived", &AwardStarsPopup::StarArrived);
}

} // namespace game
