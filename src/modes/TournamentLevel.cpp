#include "modes/TournamentLevel.h"

#include "core/Game.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "modes/Personality.h"

namespace game {

void TournamentLevel::OnCreate() {
    Level::OnCreate();
    const std::string& path = Game::personalityToLoad;
    if (path.empty()) return;
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(path, &Owner()) : nullptr;
    Personality* opponent = object ? object->GetComponentInChildren<Personality>(true) : nullptr;
    if (!opponent) {
        engine::Log::Warning("Couldn't load prefab for: ", path);
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    personality = opponent;
    if (!opponent->statue.Empty()) enemyTeam.statue = opponent->statue;
    if (opponent->statueHealth > 0) enemyTeam.statueHealth = opponent->statueHealth;
    if (opponent->startingGold > 0) enemyTeam.startingGold = opponent->startingGold;
}

void TournamentLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentLevel>("TournamentLevel").Base<Level>();
}

} // namespace game
