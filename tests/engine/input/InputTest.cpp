// Touches, the mouse and keys as the game reads them through Input, fed by
// injected and by SDL events.
#include "engine/input/Input.h"

#include <cstdio>

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "support/EngineTest.h"

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Each test follows one cycle: put events into `input`, run a frame, then read the result through
// the static Input calls. Input answers from what the last frame sampled, so a check made before
// engine->Frame() still sees the old state.
class InputTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = std::make_unique<InputSystem>();
        // The size turns SDL coordinates into game positions. A finger at 0.25 across lands at
        // 0.25 * 1280 = 320, so the numbers expected in the SDL tests depend on it.
        input->SetScreenSize(1280, 720);
        // The engine gets a plain pointer while the fixture stays the owner, which is why TearDown
        // has to unregister the system itself.
        engine->AddSystem(input.get());
    }
    void TearDown() override {
        // The system leaves the engine while it is still alive. Resetting first would leave the
        // engine with a pointer to a freed object.
        engine->RemoveSystem(input.get());
        input.reset();
        EngineTest::TearDown();
    }
    /// The phases of the touches after one more frame.
    std::vector<TouchPhase> Phases() {
        // Reads the touches of the frame that ran last and steps nothing, so the caller runs
        // engine->Frame() first.
        std::vector<TouchPhase> out;
        for (const Touch& t : Input::Touches()) out.push_back(t.phase);
        return out;
    }
    // Builds an SDL finger event. SDL gives x and y as fractions of the window from 0 to 1,
    // measured from the top left. The touch device id only has to differ from SDL_MOUSE_TOUCHID,
    // which marks touches SDL made from the mouse.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Builds a motion or a button event. Passing SDL_TOUCH_MOUSEID as `which` marks the event as
    // one SDL made from a finger; the default 0 stands for a real mouse.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // The motion and button records share the storage of the SDL_Event union, so only the one
        // that belongs to the type may be filled. `button` is ignored for a motion.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // With `repeat` set, the event is one the keyboard sends by itself while a key stays down, not
    // a new press.
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    std::unique_ptr<InputSystem> input;
};

using Phase = TouchPhase;

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    // The mouse acts as a touch unless switched off, so tests about fingers alone turn it off
    // first.
    input->SetMouseActsAsTouch(false);
    input->InjectFingerDown(5, {100, 200});
    engine->Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, Phase::BEGAN);
    // The game does not see the injected finger number 5. Touches get small ids of their own,
    // starting at 0.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.position, Vec2(100, 200));
    EXPECT_EQ(t.deltaPosition, Vec2());
    EXPECT_EQ(t.deltaTime, 0.0f);

    // With no event for the finger, the touch stays in the list and only its phase changes.
    engine->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::STATIONARY);

    input->InjectFingerMove(5, {110, 190});
    input->InjectFingerMove(5, {130, 180}); // moves between frames add up
    engine->Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, Phase::MOVED);
    EXPECT_EQ(t.position, Vec2(130, 180));
    // The delta covers the whole frame, not the last move: (130, 180) - (100, 200) = (30, -20).
    EXPECT_EQ(t.deltaPosition, Vec2(30, -20));
    EXPECT_NEAR(t.deltaTime, 2.0f / 60, 1e-5f); // since it began, two frames ago

    input->InjectFingerMove(5, {140, 180});
    engine->Frame();
    // deltaTime counts from the touch's last change. The previous move was one frame ago, so this
    // is 1/60 and not the time since the touch began.
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 1.0f / 60, 1e-5f);

    input->InjectFingerUp(5, {150, 180});
    engine->Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, Phase::ENDED);
    EXPECT_EQ(t.position, Vec2(150, 180));
    // The lift has a position of its own and so a delta too: 150 - 140 = 10, although no move came
    // before it in this frame.
    EXPECT_EQ(t.deltaPosition, Vec2(10, 0));

    // An ended touch shows for exactly one frame and then leaves the list.
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// A touch shows one phase per frame, so the lift has to wait until BEGAN was seen. Without that, a
// quick tap would be lost to a game that reads input once a frame.
TEST_F(InputTest, ATapBetweenTwoFramesIsBeganThenEnded) {
    input->SetMouseActsAsTouch(false);
    input->InjectFingerDown(1, {10, 10});
    input->InjectFingerMove(1, {12, 10});
    input->InjectFingerUp(1, {14, 10});
    engine->Frame();
    EXPECT_EQ(Phases(), std::vector<Phase>{Phase::BEGAN});
    // The move is folded into the frame of the down, so BEGAN already shows x = 12, while the lift
    // at 14 is held back to the next frame.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(12, 10));
    engine->Frame();
    EXPECT_EQ(Phases(), std::vector<Phase>{Phase::ENDED});
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(14, 10));
    engine->Frame();
    EXPECT_TRUE(Phases().empty());
}

// The four changes queue up and come out one per frame, in order. The fifth frame shows that
// nothing is left over.
TEST_F(InputTest, TwoTapsOfOneFingerInOneFrameTakeFourFrames) {
    input->SetMouseActsAsTouch(false);
    for (int i = 0; i < 2; ++i) {
        input->InjectFingerDown(1, {10, 10});
        input->InjectFingerUp(1, {10, 10});
    }
    std::vector<std::vector<Phase>> seen;
    for (int i = 0; i < 5; ++i) {
        engine->Frame();
        seen.push_back(Phases());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<Phase>>{{Phase::BEGAN}, {Phase::ENDED}, {Phase::BEGAN}, {Phase::ENDED}, {}}));
}

TEST_F(InputTest, FiveFingersAtOnceGetTheirOwnIds) {
    input->SetMouseActsAsTouch(false);
    for (int f = 0; f < 5; ++f) input->InjectFingerDown(100 + f, {100.0f * f, 50});
    engine->Frame();
    ASSERT_EQ(Input::TouchCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Input::GetTouch(i).fingerId, i);
        // The list keeps the order in which the fingers came down, so finger 100 + i is found at
        // index i.
        EXPECT_EQ(Input::GetTouch(i).position.x, 100.0f * i);
        EXPECT_EQ(Input::GetTouch(i).phase, Phase::BEGAN);
    }
    // A finger that comes down while another's end shows cannot take its id yet.
    input->InjectFingerUp(102, {200, 50});
    input->InjectFingerMove(104, {400, 60});
    input->InjectFingerDown(200, {0, 0});
    engine->Frame();
    // Finger 102 still shows its end at index 2, and the new finger is appended behind the others.
    // Id 2 counts as taken in this frame, so the newcomer gets 5.
    EXPECT_EQ(Phases(), (std::vector<Phase>{Phase::STATIONARY, Phase::STATIONARY, Phase::ENDED, Phase::STATIONARY,
                                            Phase::MOVED, Phase::BEGAN}));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 5);
    input->InjectFingerDown(201, {0, 0});
    engine->Frame();
    // Ids 0, 1, 3, 4 and 5 are still down and finger 201 joins them. Index and id part ways here:
    // the last entry of the list has id 2.
    ASSERT_EQ(Input::TouchCount(), 6);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 2); // the lowest free id, in the order they began
}

TEST_F(InputTest, TapsSoonAfterAndNearCountOn) {
    input->SetMouseActsAsTouch(false);
    // Taps at `at` and returns the count shown with BEGAN. The count has to be read after the
    // first frame, since the touch is gone two frames later.
    const auto tap = [&](Vec2 at, int framesAfter) {
        input->InjectFingerDown(1, at);
        input->InjectFingerUp(1, at);
        engine->Frame();
        const int count = Input::GetTouch(0).tapCount;
        // The extra frame shows ENDED; the rest are the pause before the next tap. With a pause of
        // 30, the next down shows 31 frames, about 0.52 s, after the end, which is too long to
        // count on.
        engine->RunFrames(1 + framesAfter);
        return count;
    };
    EXPECT_EQ(tap({100, 100}, 5), 1);
    EXPECT_EQ(tap({110, 100}, 5), 2);
    EXPECT_EQ(tap({300, 100}, 5), 1);  // too far
    EXPECT_EQ(tap({300, 100}, 30), 2);
    EXPECT_EQ(tap({300, 100}, 0), 1);  // too late: half a second after
}

// One row of the key table. `seen` needs an entry for each entry of `events`, because the test
// indexes both with the same frame number.
struct KeyCase {
    const char* name;
    std::vector<int> events; // per frame: +1 down, -1 up, +2 down then up in one frame, 0 nothing
    std::vector<const char*> seen; // per frame: "d" down, "h" held, "u" up, combined
};

class KeyFramesTest : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

// Injects the events of each frame, runs it, and spells the state of W as letters. "dh" is normal
// for a press: a key that went down in this frame also counts as held.
TEST_P(KeyFramesTest, DownHeldAndUpShowOncePerChange) {
    const KeyCase& c = GetParam();
    for (size_t frame = 0; frame < c.events.size(); ++frame) {
        // The value 2 passes both conditions, so the down is injected before the up, as in a real
        // quick press.
        if (c.events[frame] == 1 || c.events[frame] == 2) input->InjectKeyDown(KeyCode::W);
        if (c.events[frame] == -1 || c.events[frame] == 2) input->InjectKeyUp(KeyCode::W);
        engine->Frame();
        std::string state;
        if (Input::GetKeyDown(KeyCode::W)) state += "d";
        if (Input::GetKey(KeyCode::W)) state += "h";
        if (Input::GetKeyUp(KeyCode::W)) state += "u";
        EXPECT_EQ(state, c.seen[frame]) << c.name << " frame " << frame;
        // W is the only key touched here, so AnyKey has to agree with it in every frame.
        EXPECT_EQ(Input::AnyKey(), Input::GetKey(KeyCode::W));
        EXPECT_FALSE(Input::GetKey(KeyCode::S));
    }
}

// In "twice", frame 0 shows the first down and frame 1 its up, while the second pair, injected in
// frame 1, waits for frames 2 and 3. In "repeat down", the second down finds the key already held
// and changes nothing; a stray up does not show at all.
INSTANTIATE_TEST_SUITE_P(Cases, KeyFramesTest,
                         ::testing::Values(KeyCase{"press", {1, 0, 0, -1, 0}, {"dh", "h", "h", "u", ""}},
                                           KeyCase{"quick", {2, 0, 0}, {"dh", "u", ""}},
                                           KeyCase{"twice", {2, 2, 0, 0, 0}, {"dh", "u", "dh", "u", ""}},
                                           KeyCase{"repeat down", {1, 1, -1, 0}, {"dh", "h", "u", ""}},
                                           KeyCase{"stray up", {-1, 0}, {"", ""}}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "repeat down" becomes "repeat_down".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(InputTest, SdlKeysMapToKeyCodesAndRepeatsAreIgnored) {
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_w, KeyCode::W}, {SDLK_q, KeyCode::Q}, {SDLK_f, KeyCode::F}, {SDLK_SPACE, KeyCode::SPACE},
        {SDLK_ESCAPE, KeyCode::ESCAPE}, {SDLK_AC_BACK, KeyCode::ESCAPE}, {SDLK_3, KeyCode::DIGIT_3},
        {SDLK_LEFT, KeyCode::LEFT_ARROW}, {SDLK_RETURN, KeyCode::RETURN}, {SDLK_F5, KeyCode::F5}};
    // Each key is pressed and released before the next one. The table needs this, since Escape and
    // the back button of a phone share KeyCode::ESCAPE and the second could not go down while the
    // first is held.
    for (auto [sym, key] : keys) {
        input->HandleEvent(Key(SDL_KEYDOWN, sym));
        engine->Frame();
        EXPECT_TRUE(Input::GetKeyDown(key)) << engine::KeyName(key);
        // The repeat comes before the release in the same frame. If it counted as a press, the
        // release would not show right after it.
        input->HandleEvent(Key(SDL_KEYDOWN, sym, true));
        input->HandleEvent(Key(SDL_KEYUP, sym));
        engine->Frame();
        EXPECT_FALSE(Input::GetKeyDown(key)) << engine::KeyName(key);
        EXPECT_TRUE(Input::GetKeyUp(key)) << engine::KeyName(key);
    }
    input->HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    engine->Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(InputTest, TypedTextShowsForTheOneFrameAfterItCame) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text field is a fixed array, so the copy is bounded by its size. The two escaped bytes
    // are one UTF-8 character, which has to come through whole.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xC3\xB6");
    input->HandleEvent(e);
    input->InjectText("@");
    EXPECT_EQ(Input::InputString(), "") << "nothing before the frame samples it";
    engine->Frame();
    // Text from SDL and injected text land in one buffer, joined in the order they came.
    EXPECT_EQ(Input::InputString(), "a\xC3\xB6@");
    engine->Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    // Any code in this range without a name, or sharing its name with another, fails the round
    // trip. A new key therefore needs its own entry in the names.
    for (int k = 1; k < engine::KEY_CODE_COUNT; ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << k;
    }
    EXPECT_EQ(engine::KeyFromName("Nope"), KeyCode::NONE);
    EXPECT_EQ(engine::KeyFromName(""), KeyCode::NONE);
}

TEST_F(InputTest, MouseButtonsAreDownHeldAndUpPerFrame) {
    input->InjectMouseMove({40, 50});
    engine->Frame();
    EXPECT_EQ(Input::MousePosition(), Vec2(40, 50));
    EXPECT_FALSE(Input::GetMouseButton(0));
    input->InjectMouseDown(0, {41, 50});
    input->InjectMouseDown(1, {41, 50}); // the second change of the mouse waits a frame
    engine->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::AnyKey());
    engine->Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The press of button 1 was injected together with that of button 0 but shows only now, while
    // button 0 has already gone from down to held.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    input->InjectMouseUp(0, {60, 70});
    engine->Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A button event moves the pointer too: there was no separate move to (60, 70).
    EXPECT_EQ(Input::MousePosition(), Vec2(60, 70));
    EXPECT_FALSE(Input::GetMouseButton(7)); // no such button: simply not held
}

TEST_F(InputTest, TheLeftMouseButtonActsAsATouch) {
    input->InjectMouseMove({5, 5}); // no button: no touch
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    input->InjectMouseDown(0, {100, 100});
    engine->Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, engine::MOUSE_FINGER_ID);
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::BEGAN);
    input->InjectMouseMove({120, 90});
    engine->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::MOVED);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, -10));
    // The press of button 1 takes this frame's one mouse change, so the release of button 0 waits.
    // The touch is therefore still there after the next frame and shows ENDED only in the one
    // after that.
    input->InjectMouseDown(1, {120, 90}); // other buttons make no touch
    input->InjectMouseUp(0, {125, 90});
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
    engine->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::ENDED);
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    input->SetMouseActsAsTouch(false);
    input->InjectMouseDown(0, {100, 100});
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // The switch concerns only the touch; the button itself is reported either way.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, SwitchingTheMouseTouchOffCancelsIt) {
    input->InjectMouseDown(0, {100, 100});
    engine->Frame();
    input->SetMouseActsAsTouch(false);
    engine->Frame();
    // The finger was not lifted, so the touch ends as CANCELED rather than ENDED, and a game can
    // tell this from a finished tap.
    EXPECT_EQ(Phases(), std::vector<Phase>{Phase::CANCELED});
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // The button was not released and stays held after its touch is gone.
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, SdlCoordinatesAreFlippedToTheBottomLeft) {
    input->SetMouseActsAsTouch(false);
    input->HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 20));
    input->HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.25f, 0.1f));
    engine->Frame();
    // SDL counts y from the top and the game from the bottom: 720 - 20 = 700.
    EXPECT_EQ(Input::MousePosition(), Vec2(100, 700));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 320.0f, 1e-3f);
    // Fractions are flipped before they are scaled: (1 - 0.1) * 720 = 648.
    EXPECT_NEAR(Input::GetTouch(0).position.y, 648.0f, 1e-3f);
    input->HandleEvent(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
    engine->Frame();
    EXPECT_NEAR(Input::GetTouch(0).position.x, 640.0f, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 360.0f, 1e-3f);
    input->HandleEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    engine->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, Phase::ENDED);

    // A window of half the drawing size (a high-density screen).
    input->SetScreenSize(1280, 720, 640, 360);
    input->HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 20));
    engine->Frame();
    // Mouse events come in window units, here half a drawing pixel each way. So x is 100 * 2 = 200
    // and y is (360 - 20) * 2 = 680.
    EXPECT_EQ(Input::MousePosition(), Vec2(200, 680));
}

TEST_F(InputTest, SdlMouseEventsMadeFromTouchesFollowTheSwitch) {
    input->SetMouseActsAsTouch(false);
    input->HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    engine->Frame();
    // The mouse event made from the finger adds no second touch; it only drives the mouse state.
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // simulated, as on a phone
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    engine->Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Input::SetSimulateMouseWithTouches(false);
    EXPECT_FALSE(Input::SimulateMouseWithTouches());
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input->HandleEvent(Mouse(SDL_MOUSEMOTION, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    engine->Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // With the simulation off, both the press and the move are dropped, so the pointer stays where
    // the earlier click left it.
    EXPECT_EQ(Input::MousePosition(), Vec2(640, 360));
}

TEST_F(InputTest, WhileTheMouseIsATouchSdlsTouchesFromTheMouseAreIgnored) {
    input->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    SDL_Event fromMouse = Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
    // SDL can also make a finger event out of a click and marks it with this device id. The click
    // is already a touch here, so counting both would show two fingers for one press.
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    input->HandleEvent(fromMouse);
    engine->Frame();
    ASSERT_EQ(Input::TouchCount(), 1); // one click, one touch
    EXPECT_EQ(Input::GetTouch(0).fingerId, engine::MOUSE_FINGER_ID);
}

TEST_F(InputTest, LosingTheFocusCancelsTouchesAndReleasesKeys) {
    input->InjectFingerDown(1, {10, 10});
    input->InjectKeyDown(KeyCode::D);
    input->InjectMouseDown(0, {300, 300});
    engine->Frame();
    // One touch is the finger, the other the left mouse button.
    ASSERT_EQ(Input::TouchCount(), 2);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->HandleEvent(focus);
    engine->Frame();
    // Everything held is let go in a single frame: touches as CANCELED, the key and the button as
    // released. Otherwise a key let go while another window has the focus would stay held.
    EXPECT_EQ(Phases(), (std::vector<Phase>{Phase::CANCELED, Phase::CANCELED}));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    engine->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// A cancel follows the same rule as a lift: the touch first shows BEGAN, so the game never meets
// an end without a start.
TEST_F(InputTest, ACancelRightAfterADownShowsTheNextFrame) {
    input->InjectFingerDown(1, {10, 10});
    input->InjectCancel();
    engine->Frame();
    EXPECT_EQ(Phases(), std::vector<Phase>{Phase::BEGAN});
    engine->Frame();
    EXPECT_EQ(Phases(), std::vector<Phase>{Phase::CANCELED});
}

TEST_F(InputTest, HooksSeeTheFramesInput) {
    testsupport::Recorder* r = MakeRecorder("Reader");
    std::vector<int> seen;
    // Packs two readings into one number: tens for the touches, ones for the key's down. 11 then
    // 10 means the touch lasted while the down showed once, and that input is sampled before the
    // components' frame hooks run.
    r->onFrame = [&](testsupport::Recorder&) { seen.push_back(Input::TouchCount() * 10 + Input::GetKeyDown(KeyCode::SPACE)); };
    engine->Frame();
    input->InjectFingerDown(1, {1, 1});
    input->InjectKeyDown(KeyCode::SPACE);
    engine->Frame();
    engine->Frame();
    EXPECT_EQ(seen, (std::vector<int>{0, 11, 10}));
}

TEST_F(InputTest, AMissingTouchIsLoggedAndWithoutASystemNothingIsHeld) {
    engine::LogCapture log;
    // An index out of range gives a touch that reads as over, plus a log line, instead of stopping
    // the game.
    EXPECT_EQ(Input::GetTouch(3).phase, Phase::ENDED);
    EXPECT_TRUE(log.Contains("no touch 3")) << log.Text();

    input->InjectKeyDown(KeyCode::A);
    engine->Frame();
    engine->RemoveSystem(input.get());
    input.reset();
    // The key was held when the system went away. With no system to ask, Input answers empty
    // values.
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::MousePosition(), Vec2());
    input = std::make_unique<InputSystem>(); // for TearDown
    engine->AddSystem(input.get());
}

} // namespace
