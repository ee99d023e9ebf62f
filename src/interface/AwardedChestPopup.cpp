#include "interface/AwardedChestPopup.h"

#include "engine/anim/Animator.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "menus/OpenLootBoxScreen.h"

namespace game {

namespace {

// The popup on screen; the scene holds one at a time.
engine::Handle<AwardedChestPopup> shown;
// A load asked for in this frame of this engine: it makes its popup at the start of
// the next frame (a load whose engine went away made none).
struct Loading {
    const engine::Engine* engine = nullptr;
    uint64_t frame = 0;
    bool active = false;
    bool Pending() const {
        return active && engine == engine::Engine::Current() && frame == engine::Time::FrameCount();
    }
} loading;

} // namespace

bool AwardedChestPopup::IsShowingOrLoading() {
    AwardedChestPopup* popup = shown.Get();
    return loading.Pending() || (popup && popup->Owner().ActiveInHierarchy());
}

void AwardedChestPopup::AwardedChest(bool wasQueued) {
    engine::Log::Debug("Award chest");
    // While the template loads no popup exists yet: counting the load as shown
    // keeps a second award from opening a second popup.
    if (!wasQueued && IsShowingOrLoading()) {
        ++chestsInQueue;
        return;
    }
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        LoadPopup();
        return;
    }
    loading = {running, engine::Time::FrameCount(), true};
    running->MainThread().Post([] {
        loading.active = false;
        LoadPopup();
    });
}

void AwardedChestPopup::LoadPopup() {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(TEMPLATE) : nullptr;
    if (!object) engine::Log::Warning("AwardedChestPopup: no template \"", TEMPLATE, "\"; the chest is not shown");
}

void AwardedChestPopup::OnCreate() {
    shown = this;
    shownAt = engine::Time::UnscaledTime();
}

void AwardedChestPopup::FrameStep() {
    if (finished) return;
    const engine::Animator* animator = Owner().GetComponentInChildren<engine::Animator>();
    if (animator && !animator->CurrentStateName().empty()) {
        if (animator->NormalisedTime() >= 1.0f) Finish();
        return;
    }
    if (!warnedNoState) {
        warnedNoState = true;
        engine::Log::Warning("AwardedChestPopup: \"", TEMPLATE, "\" has no animator state to play; it closes after ",
                             FIXED_DISPLAY_SECONDS, " s");
    }
    if (engine::Time::UnscaledTime() - shownAt >= FIXED_DISPLAY_SECONDS) Finish();
}

void AwardedChestPopup::Finish() {
    finished = true;
    if (chestsInQueue > 0) {
        --chestsInQueue;
        AwardedChest(true);
    }
    engine::GameObject* root = &Owner();
    while (root->Parent()) root = root->Parent();
    engine::GameObject::Destroy(root);
}

void AwardedChestPopup::OpenChests() { OpenLootBoxScreen::Show(false); }

void AwardedChestPopup::OnDestroy() {
    if (shown.Get() == this) shown = nullptr;
}

void AwardedChestPopup::ResetProcessState() {
    chestsInQueue = 0;
    loading = {};
    shown = nullptr;
}

void AwardedChestPopup::Register(engine::TypeRegistry& registry) {
    registry.Add<AwardedChestPopup>("AwardedChestPopup").Method("OpenChests", &AwardedChestPopup::OpenChests);
}

} // namespace game
