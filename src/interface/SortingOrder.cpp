/*
 * Sets the sorting layer and depth a single time from the object's y at start, so an object that
 * moves afterwards keeps the depth of its starting place.
 */
#include "interface/SortingOrder.h"

#include "core/Game.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

void SortingOrder::Start() {
    if (auto* renderer = Owner().GetComponentInChildren<engine::Renderer>()) renderer->sortingLayer = LAYER;
    Game::SetRenderLayer(Owner(), GetTransform().Position().y);
}

void SortingOrder::Register(engine::TypeRegistry& registry) { registry.Add<SortingOrder>("SortingOrder"); }

} // namespace game
