/*
 * Hides a hint that was closed before: Close stores 1 under SEEN_KEY, and Start reads it back.
 */
#include "menus/TapToPlayAnyLevelOnlyShowOnce.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/store/PreferenceStore.h"

namespace game {

void TapToPlayAnyLevelOnlyShowOnce::Start() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (store && store->GetInt(SEEN_KEY, 0) == 1) Owner().SetActive(false);
}

void TapToPlayAnyLevelOnlyShowOnce::Close() {
    // Without a current store the hint still closes, but nothing is remembered, so it shows again
    // at the next start.
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) {
        store->SetInt(SEEN_KEY, 1);
        store->Flush();
    }
    Owner().SetActive(false);
}

void TapToPlayAnyLevelOnlyShowOnce::Register(engine::TypeRegistry& registry) {
    registry.Add<TapToPlayAnyLevelOnlyShowOnce>("TapToPlayAnyLevelOnlyShowOnce")
        .Method("Close", &TapToPlayAnyLevelOnlyShowOnce::Close);
}

} // namespace game
