// A button bound by name reaches methods with and without a value, and a bad
// binding logs instead of calling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "interface/ButtonCall.h"
#include "support/EngineTest.h"

namespace {

// Records each call as text, the method's name followed by its value, so a test can compare whole
// call lists and see the converted argument as well as the method chosen.
class Receiver : public engine::Component {
public:
    std::vector<std::string> calls;
    void Plain() { calls.push_back("Plain"); }
    void Pick(int32_t value) { calls.push_back("Pick " + std::to_string(value)); }
    void Name(const std::string& text) { calls.push_back("Name " + text); }
};

class ButtonCallTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::TypeRegistry::Current()
            .Add<Receiver>("Receiver")
            .Method("Plain", &Receiver::Plain)
            .Method("Pick", &Receiver::Pick)
            .Method("Name", &Receiver::Name);
        game::ButtonCall::Register(engine::TypeRegistry::Current());
        object = engine::GameObject::Create("Button");
        receiver = object->AddComponent<Receiver>();
        object->AddComponent<engine::Button>();
        call = object->AddComponent<game::ButtonCall>();
    }

    std::vector<std::string> Press(const std::string& method, const std::string& argument) {
        // Clearing first means the returned list holds this press alone, so an empty list proves
        // that no method ran.
        receiver->calls.clear();
        call->call = "Receiver." + method;
        call->argument = argument;
        // Runs the binding directly, so the Button component's own press handling takes no part in
        // these tests.
        call->Run();
        return receiver->calls;
    }

    engine::GameObject* object = nullptr;
    Receiver* receiver = nullptr;
    game::ButtonCall* call = nullptr;
};

TEST_F(ButtonCallTest, PassesItsArgumentAsTheMethodsParameterType) {
    struct Case {
        const char* method;
        const char* argument;
        std::vector<std::string> calls;
        const char* logged;
    };
    // A number must fill the whole argument: "2x" is refused, not read as 2. An empty argument is
    // a valid string for Name but not a number for Pick, and a surplus argument is logged while
    // Plain still runs.
    const Case cases[] = {
        {"Plain", "", {"Plain"}, nullptr},
        {"Pick", "2", {"Pick 2"}, nullptr},
        {"Pick", "-1", {"Pick -1"}, nullptr},
        {"Name", "miner_bag", {"Name miner_bag"}, nullptr},
        {"Name", "", {"Name "}, nullptr},
        {"Pick", "two", {}, "the argument \"two\" is not a whole number"},
        {"Pick", "2x", {}, "the argument \"2x\" is not a whole number"},
        {"Pick", "", {}, "\"Pick\" is not a whole number"},
        {"Plain", "3", {"Plain"}, "takes no argument; \"3\" is ignored"},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh capture, because rows without an expected message require the log
        // to stay completely empty.
        engine::LogCapture log;
        EXPECT_EQ(Press(c.method, c.argument), c.calls) << c.method << " with \"" << c.argument << "\"";
        if (c.logged) EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else EXPECT_EQ(log.Text(), "");
    }
}

TEST_F(ButtonCallTest, AMethodThatNeedsAValueCalledWithoutOneLogsAndDoesNothing) {
    const engine::TypeInfo* type = engine::TypeRegistry::Current().Find("Receiver");
    ASSERT_NE(type, nullptr);
    const engine::MethodInfo* pick = type->FindMethod("Pick");
    ASSERT_NE(pick, nullptr);
    engine::LogCapture log;
    // Goes straight to the registry's entry for calls without a value, bypassing ButtonCall, so
    // this entry has to refuse by itself.
    pick->call(*receiver);
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_TRUE(log.Contains("method \"Pick\" needs an argument")) << log.Text();
    // A method without a parameter leaves callWithArgument null, so callers must test it before
    // use.
    EXPECT_EQ(type->FindMethod("Plain")->callWithArgument, nullptr);
}

} // namespace
