/*
 * Drives the link from a released pointer to a method given as text, such as "Hud.ShowPauseMenu".
 * A ScrollRect and the component share one object; PointerUp on the first makes the second call
 * the named method. The first two tests need StartMatch before they touch the Hud or Game
 * instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Game.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "interface/Hud.h"
#include "interface/PointerUpCall.h"
#include "support/MatchFixture.h"

namespace {

using PointerUpCallTest = matchtest::MatchFixture;

TEST_F(PointerUpCallTest, APointerUpOnTheViewCallsTheMethodByName) {
    StartMatch("Skirmish");
    RunFrames(1);
    engine::GameObject* view = engine::GameObject::Create("View", &game::Hud::instance->Owner());
    view->AddComponent<engine::RectTransform>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    auto* call = view->AddComponent<game::PointerUpCall>();
    call->call = "Hud.ShowPauseMenu";
    // Were the menu already open, the last check would pass without any call.
    ASSERT_FALSE(game::Hud::instance->pauseMenu->ActiveSelf());
    // No frame has run since the component was added, so it must already be listening by now.
    scroll->PointerUp(0);
    EXPECT_TRUE(game::Hud::instance->pauseMenu->ActiveSelf());
}

TEST_F(PointerUpCallTest, TheBattlefieldsPointerUpIsBoundToTheSelectionInput) {
    StartMatch("Skirmish");
    game::Game& game = *game::Game::instance;
    ASSERT_TRUE(game.backgroundScrollRect);
    auto* call = game.backgroundScrollRect->Owner().GetComponent<game::PointerUpCall>();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->call, "UserInterface.PointerUpOnScrollView");
}

TEST_F(PointerUpCallTest, AnObjectWithoutAWidgetIsLogged) {
    StartMatch("Skirmish");
    engine::LogCapture log;
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    plain->AddComponent<game::PointerUpCall>()->call = "Hud.ShowPauseMenu";
    EXPECT_TRUE(log.Contains("PointerUpCall (Plain): no scroll view or widget")) << log.Text();
}

} // namespace
