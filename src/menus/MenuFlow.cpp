/*
 * Gives the menus one shared way to change scene, with the caller's component hosting the loading
 * routine, so that component must be able to run routines.
 */
#include "menus/MenuFlow.h"

#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"

namespace game::menuflow {

void LoadScene(engine::Component& host, const std::string& scene, bool showImage) {
    host.StartRoutine(LoadingScreen::LoadLevel(scene, showImage, MINIMUM_LOADING_TIME));
}

void DestroyMenuMusic() {
    if (MenuMusic::instance) engine::GameObject::Destroy(&MenuMusic::instance->Owner());
}

void OpenTournamentOrAsk(engine::Component& host, engine::GameObject* confirmation) {
    const engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // With no store, or with the key never written, the player gets the confirmation instead of
    // the tournament.
    if (store && store->GetInt(SEEN_TUTORIAL_KEY, 0) == 1) {
        LoadScene(host, TOURNAMENT_SCENE, false);
        return;
    }
    if (confirmation) confirmation->SetActive(true);
}


} // namespace game::menuflow
