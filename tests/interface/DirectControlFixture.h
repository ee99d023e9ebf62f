#pragma once
// A running match (the plain level Skirmish, briefing closed) with helpers for the tests of selection
// and direct control: units placed where the test wants them and kept still, taps,
// clicks and drags in screen pixels through the real input and pointer path, and
// the world ↔ screen mapping of the main camera.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "support/MatchFixture.h"

namespace directcontrol {

class DirectControlFixture : public matchtest::MatchFixture {
protected:
    /// The match runs; the camera looks at the middle of the user's half and stays
    /// there (the field's scroll range is emptied, so drags do not move it).
    game::Game& Start() {
        game::Game& game = StartMatch("Skirmish");
        RunFrames(2);
        game.SetCameraPosition(CenterX(), 1.0f);
        game.cameraBounds.center.x = Camera().Owner().GetTransform().Position().x;
        game.cameraBounds.size = {0, 0, 0};
        RunFrames(1);
        return game;
    }

    static engine::Camera& Camera() { return *engine::Camera::Main(); }
    static float CenterX() { return game::Game::instance->friendlyStatue->Owner().GetTransform().Position().x + 12.0f; }
    static engine::Vec3 Spot(float dx, float fraction = 0.5f) {
        return {Camera().Owner().GetTransform().Position().x + dx, game::Game::FieldY(fraction), 0};
    }
    static engine::Vec2 ScreenOf(engine::Vec3 world) { return Camera().WorldToScreenPoint(world).XY(); }
    static engine::Vec2 ScreenOf(const game::Unit& unit) { return ScreenOf(unit.Owner().GetTransform().Position()); }
    static engine::Vec3 WorldOf(engine::Vec2 screen) { return Camera().ScreenToWorldPoint({screen, 0}); }
    static engine::Vec2 CenterOf(const engine::GameObject& object) {
        return object.GetComponent<engine::RectTransform>()->ScreenCenter();
    }

    /// Keeps a unit where it is put: no running, no drift (its own collider, on in
    /// its first frame, would push apart two units put on one spot).
    static void Hold(game::Unit& unit, engine::Vec3 at) {
        unit.runPower = 0;
        if (engine::Collider* collider = unit.collider2d.Get()) collider->SetEnabled(false);
        unit.SetPosition(at);
        if (engine::Rigidbody2D* body = unit.rigidbody2d.Get()) body->SetVelocity({0, 0});
    }
    /// A unit of the user's side at `at`, held still (unless `free`).
    game::Unit& Friendly(game::UnitType kind, engine::Vec3 at, bool free = false) {
        game::Unit* unit = game::Game::instance->friendlyTeam->BuildUnit(kind, true);
        EXPECT_NE(unit, nullptr) << engine::EnumName(kind);
        if (free) unit->SetPosition(at);
        else Hold(*unit, at);
        return *unit;
    }
    /// Moves every other unit of the user's side far behind, held still.
    void ClearFriendlyUnitsExcept(std::initializer_list<const game::Unit*> keep) {
        for (game::Unit* unit : game::Game::instance->friendlyTeam->units) {
            if (unit->type == game::UnitType::STATUE) continue;
            bool kept = false;
            for (const game::Unit* k : keep) kept = kept || k == unit;
            if (!kept) Hold(*unit, Spot(-30.0f));
        }
    }

    /// Selects as a scripted level does and runs the physics step that shows the panel.
    void Select(game::Unit& unit) {
        game::UserInterface::instance->SetUnitSelected(&unit);
        RunFrames(2);
    }

    void FingerTap(engine::Vec2 at, int finger = 0) {
        input->InjectFingerDown(finger, at);
        RunFrames(1);
        input->InjectFingerUp(finger, at);
        RunFrames(1);
    }
    void MouseClick(engine::Vec2 at) {
        input->InjectMouseMove(at);
        input->InjectMouseDown(0, at);
        RunFrames(1);
        input->InjectMouseUp(0, at);
        RunFrames(1);
    }
    /// A finger from `from` to `to` in `frames` equal moves (one per frame), then lifted.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames, int finger = 0) {
        input->InjectFingerDown(finger, from);
        RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            input->InjectFingerMove(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            RunFrames(1);
        }
        input->InjectFingerUp(finger, to);
        RunFrames(1);
    }

    static game::Unit* Selected() { return game::UserInterface::Selected(); }
    static game::Hud& TheHud() { return *game::Hud::instance; }
};

} // namespace directcontrol
