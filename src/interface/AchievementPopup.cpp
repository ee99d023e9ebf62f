/*
 * Feeds a static queue of achievement names to a single banner object. AddShowAchievement queues a
 * name and calls ShowAchievement, which either creates the banner, leaves a busy one alone or
 * fills in the next entry. A new banner registers in Start and calls ShowAchievement itself, so
 * the name that caused its creation is shown then. After that, the delayed
 * FinishShowingAchievement hides the banner and asks for the next name until the queue is empty.
 */
#include "interface/AchievementPopup.h"

#include <algorithm>
#include <utility>

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/AchievementsData.h"

namespace game {

namespace {

// The component may sit below the top of the template, while hiding, destroying and surviving
// scene loads must apply to the whole tree.
engine::GameObject& RootOf(engine::GameObject& object) {
    engine::GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    return *root;
}

} // namespace

void AchievementPopup::AddShowAchievement(const std::string& achievement) {
    // The name on screen has already left the queue, so it can be queued again while it is
    // showing.
    if (std::find(achievementsToShow.begin(), achievementsToShow.end(), achievement) != achievementsToShow.end())
        return;
    achievementsToShow.push_back(achievement);
    ShowAchievement();
    engine::Log::Debug("Add achievement to queue: ", achievement);
}

void AchievementPopup::ShowAchievement() {
    AchievementPopup* banner = instance.Get();
    if (!banner) {
        engine::Templates* templates = engine::Templates::Current();
        if (!templates || !templates->Instantiate(TEMPLATE)) {
            static bool warned = false;
            // The flag is static, so a missing template is reported once per process. Nothing has
            // been popped yet, so the names stay queued for a later call.
            if (!std::exchange(warned, true))
                engine::Log::Warning("AchievementPopup: no template \"", TEMPLATE, "\"; achievements wait in the queue");
            return;
        }
        engine::Log::Debug("Create achievement popup");
        return;
    }
    // FinishShowingAchievement calls back here, so names queued meanwhile are not lost.
    if (banner->IsShowing()) return;
    while (!achievementsToShow.empty()) {
        const std::string name = achievementsToShow.front();
        // Popped before the lookup, so an unknown name cannot block the ones behind it.
        achievementsToShow.pop_front();
        const AchievementsData::Achievement* entry = AchievementsData::Find(name);
        if (!entry) {
            engine::Log::Warning("AchievementPopup: no achievement \"", name, "\" in the table; not shown");
            continue;
        }
        engine::Log::Debug("Show achievement: ", name);
        if (engine::Text* text = banner->title.Get()) text->SetText(entry->name);
        if (engine::Text* text = banner->description.Get()) text->SetText(entry->description);
        if (engine::Image* image = banner->achievementImage.Get()) {
            // Without its picture the banner shows the texts alone, not a blank box.
            image->sprite.path = PICTURES + name;
            image->SetEnabled(engine::Sprite::Load(image->sprite.path) != nullptr);
        }
        RootOf(banner->Owner()).SetActive(true);
        banner->Invoke("FinishShowingAchievement", DISPLAY_SECONDS);
        return;
    }
}

// The root's own active flag is the only record of being busy; anything else that switches the
// root on would hold up the queue.
bool AchievementPopup::IsShowing() const { return RootOf(Owner()).ActiveSelf(); }

void AchievementPopup::Start() {
    // A duplicate leaves before it registers, and OnDestroy then keeps the first banner's
    // registration because the handle does not point to the duplicate.
    if (instance.Get() && instance.Get() != this) {
        engine::GameObject::Destroy(&RootOf(Owner()));
        return;
    }
    instance = this;
    engine::GameObject& root = RootOf(Owner());
    engine::GameObject::DontDestroyOnLoad(&root);
    // Hidden before ShowAchievement runs, or IsShowing would report a busy banner and the queue
    // would not start. The table is loaded first because names are looked up in it.
    root.SetActive(false);
    AchievementsData::Load();
    engine::Log::Debug("Achievement popup started");
    ShowAchievement();
}

void AchievementPopup::FinishShowingAchievement() {
    if (instance.Get() != this) return;
    RootOf(Owner()).SetActive(false);
    ShowAchievement();
}

void AchievementPopup::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void AchievementPopup::ResetProcessState() {
    achievementsToShow.clear();
    instance = nullptr;
}

void AchievementPopup::Register(engine::TypeRegistry& registry) {
    registry.Add<AchievementPopup>("AchievementPopup")
        .Field("title", &AchievementPopup::title, "the achievement's title, as stored")
        .Field("description", &AchievementPopup::description, "its description, as stored")
        .Field("achievementImage", &AchievementPopup::achievementImage, "its picture, \"Achievements/<name>\"")
        .Method("FinishShowingAchievement", &AchievementPopup::FinishShowingAchievement);
}

} // namespace game
