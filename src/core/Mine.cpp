#include "core/Mine.h"

#include "core/Game.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void Mine::Start() {
    engine::GameObject& self = Owner();
    Game::SetRenderLayer(self, static_cast<const engine::GameObject*>(nullptr));
    startingGold = gold;
    if (engine::GameObject* part = goldToScale.Get()) startingScale = part->GetTransform().LocalScale().x;
    engine::Transform& transform = self.GetTransform();
    const float depthScale = Game::BattlefieldScale(transform.Position().y);
    const engine::Vec3 scale = transform.LocalScale();
    transform.SetLocalScale({scale.x * depthScale, scale.y * depthScale, scale.z});
}

void Mine::Register(engine::TypeRegistry& registry) {
    registry.Add<Mine>("Mine")
        .Field("gold", &Mine::gold, "gold the mine holds at the start")
        .Field("goldToScale", &Mine::goldToScale, "the part that shrinks as the gold runs out");
}

} // namespace game
