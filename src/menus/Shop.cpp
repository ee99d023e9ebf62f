#include "menus/Shop.h"

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {
constexpr const char* FALLBACK_SCENE = "MainMenu";
constexpr float MINIMUM_LOADING_TIME = 0.25f;
} // namespace

void Shop::OnCreate() { instance = this; }

void Shop::Start() {
    LoadingScreen::HideLoadingScreen();
    AssetCache::Init(true);
}

void Shop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Shop::Back() {
    if (Game::instance) {
        // Over a match: give the match back and go.
        Game::instance->CloseShop();
        engine::GameObject::Destroy(&Owner());
        return;
    }
    const std::string scene = LoadingScreen::previousLevel.empty() ? FALLBACK_SCENE : LoadingScreen::previousLevel;
    StartRoutine(LoadingScreen::LoadLevel(scene, true, MINIMUM_LOADING_TIME));
}

void Shop::Register(engine::TypeRegistry& registry) { registry.Add<Shop>("Shop").Method("Back", &Shop::Back); }

} // namespace game
