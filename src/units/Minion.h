#pragma once
// The mage's summoned minion: a small melee unit driven by the base behaviour. It
// remembers which mage summoned it so that a pooled copy reused elsewhere never counts
// toward an old summoner's cap.
#include "core/Unit.h"
#include "engine/object/Handle.h"

namespace engine { class TypeRegistry; }

namespace game {

class Minion : public Unit {
public:
    /// The mage that summoned this copy in its current life; null otherwise.
    engine::Handle<Unit> summoner;

    Minion();

    /// The base Init; the copy belongs to no mage until one claims it.
    void Init(Team* team) override;
    /// The base drag choice without the division by the animation speed.
    void UpdateDrag() override;
    void Run(float x, float y, bool shouldFaceDirection) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
