#pragma once
// Copies of an object that a scene file authors (a template dot, a template button):
// the object's node is looked up in the active scene's file by the names on its path
// and built again under a parent, so the copy has every component the scene gave the
// original, as it was before any run-time change.
//
// Limits: sibling names along the path must be unique in the scene file; the original
// must be an object of the active scene (not a persistent one or one made in code).
#include "engine/object/FieldCodec.h"
#include "engine/object/GameObject.h"

namespace game {

/// The copy, active, under `parent` (hooks run); null when the active scene's file
/// has no node at the original's path (the caller logs).
engine::GameObject* CopySceneObject(const engine::GameObject& original, engine::GameObject* parent);

} // namespace game
