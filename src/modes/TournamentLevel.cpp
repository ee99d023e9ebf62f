/*
 * Chooses the opponent of a tournament match and puts a copy of it under the level. OnCreate takes
 * the path in Game::personalityToLoad or else the level's own template, and hands the level to the
 * copy through Init. Start then empties the static path, so a later level does not pick up the
 * same choice.
 */
#include "modes/TournamentLevel.h"

#include "core/Game.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "modes/Personality.h"

namespace game {

namespace {

Personality* CopyOf(const std::string& path, engine::GameObject& parent) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(path, &parent) : nullptr;
    Personality* opponent = object ? object->GetComponentInChildren<Personality>(true) : nullptr;
    if (!opponent) {
        engine::Log::Warning("Couldn't load prefab for: ", path);
        // An instantiated object without a Personality is destroyed here, since the caller gets
        // null and could not clean it up.
        if (object) engine::GameObject::Destroy(object);
    }
    return opponent;
}

} // namespace

void TournamentLevel::OnCreate() {
    Level::OnCreate();
    personality = nullptr;
    if (!Game::personalityToLoad.empty()) {
        personality = CopyOf(Game::personalityToLoad, Owner());
        if (personality)
            engine::Log::Info("Load personality: ", TournamentData::PersonalityTypeName(personality->type));
    } else if (!personalityTemplate.Empty()) {
        // Reached when no path was chosen; a chosen path that fails to load leaves personality
        // null.
        personality = CopyOf(personalityTemplate.path, Owner());
    }
    if (personality) personality->Init(*this);
}

void TournamentLevel::Start() {
    Level::Start();
    Game::personalityToLoad.clear();
}

void TournamentLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentLevel>("TournamentLevel")
        .Base<Level>()
        .Field("personality", &TournamentLevel::personalityTemplate,
               "the level's own opponent template, used when the round names none");
}

} // namespace game
