/*
 * Checks how a text element gets its string and how it breaks it into lines. The fixture makes a
 * Localization with an English and a German table the current one; texts given a key are filled
 * from it and follow its language changes. No test here runs a frame, so the expected updates have
 * to happen within the calls themselves.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace {

class TextTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        localization.AddTable("en", engine::Json{{"DEMO_TITLE", "Interface Demo"}, {"DEMO_PLAY", "Play"}});
        localization.AddTable("de", engine::Json{{"DEMO_TITLE", "Oberflaechen-Demo"}, {"DEMO_PLAY", "Spielen"}});
        // Comes after the tables and leaves English current, which the tests take as their
        // starting point.
        localization.Restore();
        engine::Localization::SetCurrent(&localization);
    }
    void TearDown() override {
        // The current pointer refers to a fixture member, so it is cleared before that member
        // dies.
        engine::Localization::SetCurrent(nullptr);
        UiTest::TearDown();
    }
    engine::Text* MakeText(const std::string& name, const std::string& key) {
        engine::Canvas* canvas = MakeCanvas();
        engine::RectTransform* rect = MakeRect(name, &canvas->Owner(), {}, {400, 100});
        auto* text = rect->Owner().AddComponent<engine::Text>();
        if (!key.empty()) text->SetKey(key);
        return text;
    }

    engine::Localization localization;
};

TEST_F(TextTest, LiveTextFollowsTheLanguage) {
    engine::Text* title = MakeText("Title", "DEMO_TITLE");
    EXPECT_EQ(title->text, "Interface Demo");
    ASSERT_TRUE(localization.SetLanguage("de"));
    EXPECT_EQ(title->text, "Oberflaechen-Demo");
    // Switched to a new key at run time, it follows that one.
    title->SetKey("DEMO_PLAY");
    EXPECT_EQ(title->text, "Spielen");
    // A disabled text catches up when it is enabled again.
    title->SetEnabled(false);
    localization.SetLanguage("en");
    EXPECT_EQ(title->text, "Spielen");
    title->SetEnabled(true);
    EXPECT_EQ(title->text, "Play");
    // Raw text stays as it is.
    title->SetText("Wave 3");
    // SetText has dropped the key; with it still set, this switch would bring back "Spielen".
    localization.SetLanguage("de");
    EXPECT_EQ(title->text, "Wave 3");
}

TEST_F(TextTest, DestroyedTextStopsListening) {
    engine::Text* title = MakeText("Title", "DEMO_TITLE");
    const size_t before = localization.languageChanged.ListenerCount();
    engine::GameObject::Destroy(&title->Owner());
    // The object must be gone before the listeners are counted.
    engine->Flush();
    EXPECT_EQ(localization.languageChanged.ListenerCount(), before - 1);
    localization.SetLanguage("de"); // must not touch the freed text
}

TEST_F(TextTest, WrapsAtWordsWithinTheWidth) {
    std::shared_ptr<engine::Font> font = engine::Font::Get(28);
    if (!font) GTEST_SKIP() << "no system font";
    engine::Text* body = MakeText("Body", "");
    body->text = "one two three four five six seven\neight";
    const float width = static_cast<float>(font->MeasureWidth("one two three"));
    // The extra 1 gives the first three words a little slack, while adding " four" still goes
    // over.
    const std::vector<std::string> lines = body->BreakLines(*font, width + 1);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "one two three");
    EXPECT_EQ(lines.back(), "eight");
    for (const std::string& line : lines) EXPECT_LE(static_cast<float>(font->MeasureWidth(line)), width + 1) << line;
    body->wrap = false;
    // Only the newline splits now, even though the first line is wider than the given width.
    EXPECT_EQ(body->BreakLines(*font, width).size(), 2u);
}

} // namespace
