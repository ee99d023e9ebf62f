#pragma once
// The intro comic (scene "Intro"): the comic plays with a skip control over it; the
// skip control or the comic's own end starts the match of `Game::levelToLoad`.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class Intro : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> skip;
    /// The comic object.
    engine::ObjectRef<engine::GameObject> introAnimation;
    /// The camera shown once the comic is over.
    engine::ObjectRef<engine::GameObject> mainCamera;

    /// Shows the skip control and sends the screen event.
    void Start() override;
    /// Ends the comic and loads "Game"; only the first call loads.
    void Skip();
    bool Skipped() const { return skipped; }

    static void Register(engine::TypeRegistry& registry);

private:
    bool skipped = false;
};

/// On the comic: its last frame raises Skip, which ends the intro as the skip control does.
class SkipIntroAtEnd : public engine::Component {
public:
    engine::ObjectRef<Intro> intro;

    void Skip();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
