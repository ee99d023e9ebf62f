/*
 * Runs the localization through its whole life: loading one JSON table per language, choosing and
 * saving the current language, looking up keys with their fallbacks, and reading the system
 * locale. Most tests write small tables into a temporary folder, index it and restore the language
 * through the preference store set as current. That store must be current before a language is
 * restored or switched, because neither call is handed one. Log captures are opened before the
 * step whose messages they check. The final test loads the shipped tables instead.
 */
#include "engine/text/Localization.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

using engine::Localization;
using engine::LogCapture;
using engine::PreferenceStore;

namespace {

// Resumes one character after each hit, so overlapping matches count as well: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// Two languages, the German one not quite finished, and a store that outlives
// "restarts" of the localization.
class LocalizationTest : public testsupport::EngineTest {
protected:
    // ONLY_EN is absent from the German table, which exercises the fallback to English. EMPTY is
    // present but blank in both, so a blank text can be told apart from a missing key.
    void SetUp() override {
        EngineTest::SetUp();
        folder.Write("content/texts/en.json",
                     R"({"_LANGUAGE_NAME": "English", "PLAY": "Play", "BACK": "Back", "EMPTY": "", "ONLY_EN": "English only"})");
        folder.Write("content/texts/de.json",
                     R"({"_LANGUAGE_NAME": "Deutsch", "PLAY": "Spielen", "BACK": "Zurück", "EMPTY": ""})");
        storeFile = folder.root / "preferences.sqlite";
        OpenStore();
    }
    void TearDown() override {
        // The current pointer is cleared before the store it refers to is destroyed, and the store
        // goes before the engine does.
        PreferenceStore::SetCurrent(nullptr);
        store.reset();
        EngineTest::TearDown();
    }

    // Closes the old store before opening the same file again. Assigning the result of Open
    // directly would keep two stores on one file until the old one was destroyed, and the new one
    // could miss writes still held back.
    void OpenStore() {
        PreferenceStore::SetCurrent(nullptr);
        store.reset();
        store = PreferenceStore::Open(storeFile);
        PreferenceStore::SetCurrent(store.get());
    }

    // Tables must be loaded before Restore, which passes over a language that has no table. The
    // index ends with this call, so later lookups have to work without it.
    std::unique_ptr<Localization> Start(std::string_view systemLanguage = "") {
        auto localization = std::make_unique<Localization>();
        engine::ResourceIndex index = engine::ResourceIndex::Build(folder.root / "content");
        localization->LoadTables(index);
        localization->Restore(systemLanguage);
        return localization;
    }

    // Declared before the store, so it is destroyed after it and the folder outlives the database
    // file's user.
    testsupport::TempFolder folder;
    std::filesystem::path storeFile;
    std::unique_ptr<PreferenceStore> store;
};

TEST_F(LocalizationTest, ListsTheLanguagesWithTheirOwnNamesAndStartsInEnglish) {
    auto texts = Start();
    // German is expected first although en.json is written first. The size is asserted because the
    // indexing below would otherwise run past the end.
    ASSERT_EQ(texts->Languages().size(), 2u);
    EXPECT_EQ(texts->Languages()[0].code, "de");
    EXPECT_EQ(texts->Languages()[0].name, "Deutsch");
    EXPECT_EQ(texts->Languages()[1].code, "en");
    EXPECT_EQ(texts->Languages()[1].name, "English");
    EXPECT_EQ(texts->CurrentLanguage(), "en");
    EXPECT_EQ(texts->Translate("PLAY"), "Play");
}

TEST_F(LocalizationTest, SwitchRaisesTheEventAfterTheTextsChanged) {
    auto texts = Start();
    std::vector<std::string> seen;
    // The listener translates a key itself, so the recorded text shows which language was in force
    // during the event: "Play" here would mean it was raised too early.
    texts->languageChanged.AddListener([&] { seen.push_back(texts->Translate("PLAY")); });

    EXPECT_TRUE(texts->SetLanguage("de"));
    EXPECT_EQ(seen, (std::vector<std::string>{"Spielen"}));
    EXPECT_EQ(texts->CurrentLanguage(), "de");
    EXPECT_EQ(texts->Translate("BACK"), "Zurück");

    // The current language again: no event.
    EXPECT_TRUE(texts->SetLanguage("de"));
    EXPECT_EQ(seen.size(), 1u);
    // Unlike choosing the current language again, this raises the event without any change of
    // language.
    texts->RelocalizeAll();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LocalizationTest, UnknownLanguageIsLoggedAndChangesNothing) {
    auto texts = Start();
    int events = 0;
    texts->languageChanged.AddListener([&] { ++events; });
    LogCapture log;
    EXPECT_FALSE(texts->SetLanguage("xx"));
    EXPECT_FALSE(texts->SetLanguage(""));
    EXPECT_TRUE(log.Contains("no language \"xx\""));
    EXPECT_EQ(texts->CurrentLanguage(), "en");
    EXPECT_EQ(events, 0);
    // A refused code must not reach the store either, or the next start would read it as the saved
    // choice.
    EXPECT_FALSE(store->HasKey(Localization::STORE_KEY));
}

TEST_F(LocalizationTest, ChosenLanguageIsSavedAndRestoredAfterARestart) {
    {
        // The inner scope ends this localization before the store is reopened, so the second one
        // can learn of the choice only from the file.
        auto texts = Start();
        texts->SetLanguage("de");
        EXPECT_FALSE(store->HasPendingWrites()); // flushed at once
    }
    OpenStore(); // as in the next process
    auto texts = Start("en");
    EXPECT_EQ(texts->CurrentLanguage(), "de");
    EXPECT_EQ(texts->Translate("PLAY"), "Spielen");
}

struct StartCase {
    const char* saved;  // null: nothing saved
    const char* system;
    const char* expected;
};

TEST_F(LocalizationTest, StartingLanguageFollowsSavedThenSystemThenEnglish) {
    const StartCase cases[] = {
        {nullptr, "", "en"},
        {nullptr, "de", "de"},
        {nullptr, "fr", "en"},
        {"de", "en", "de"},
        {"xx", "de", "de"}, // a saved language without a table is passed over
        {"xx", "", "en"},
    };
    LogCapture quiet;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "(none)") + " / " + c.system);
        // All rows share one store. Clearing it first makes a null entry really mean "nothing
        // saved", whatever order the rows stand in.
        store->DeleteAll();
        if (c.saved) store->SetString(Localization::STORE_KEY, c.saved);
        auto texts = Start(c.system);
        EXPECT_EQ(texts->CurrentLanguage(), c.expected);
    }
}

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndIsLoggedOncePerLanguage) {
    auto texts = Start();
    LogCapture log;
    EXPECT_EQ(texts->Translate("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(texts->Translate("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(texts->TranslateOr("NO_SUCH_KEY", "stored"), "stored");
    // Three misses of the same key leave a single mention in the log, with TranslateOr adding none
    // of its own.
    EXPECT_EQ(Count(log.Text(), "NO_SUCH_KEY"), 1u);
    EXPECT_FALSE(texts->HasKey("NO_SUCH_KEY"));

    texts->SetLanguage("de");
    // Cleared after the switch, so the next count covers only the lookup made in German.
    log.Clear();
    EXPECT_EQ(texts->Translate("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(Count(log.Text(), "NO_SUCH_KEY"), 1u);
}

TEST_F(LocalizationTest, KeyMissingInOneLanguageFallsBackToEnglish) {
    auto texts = Start();
    texts->SetLanguage("de");
    LogCapture log;
    EXPECT_TRUE(texts->HasKey("ONLY_EN"));
    EXPECT_EQ(texts->Translate("ONLY_EN"), "English only");
    EXPECT_EQ(texts->Translate("ONLY_EN"), "English only");
    // The English text is found, yet the gap in the German table is still reported, once for both
    // lookups.
    EXPECT_EQ(Count(log.Text(), "ONLY_EN"), 1u);
}

TEST_F(LocalizationTest, EmptyTranslationIsKeptButTranslateOrStandsIn) {
    auto texts = Start();
    LogCapture log;
    EXPECT_TRUE(texts->HasKey("EMPTY"));
    EXPECT_EQ(texts->Translate("EMPTY"), "");
    EXPECT_EQ(texts->TranslateOr("EMPTY", "as stored"), "as stored");
    EXPECT_EQ(texts->TranslateOr("PLAY", "as stored"), "Play");
    EXPECT_EQ(log.Text(), ""); // an empty text is not a missing one
}

TEST_F(LocalizationTest, ListenerOwnedByAnObjectEndsWithIt) {
    auto texts = Start();
    int calls = 0;
    engine::GameObject* label = engine::GameObject::Create("Label");
    texts->languageChanged.AddListener(label, [&] { ++calls; });
    texts->SetLanguage("de");
    EXPECT_EQ(calls, 1);
    engine::GameObject::Destroy(label);
    // The frame lets the destruction take effect before the next switch; by then the listener must
    // be neither called nor counted.
    engine->Frame();
    texts->SetLanguage("en");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(texts->languageChanged.ListenerCount(), 0u);
}

TEST_F(LocalizationTest, BadTablesAndEntriesAreLoggedAndSkipped) {
    // Damage is contained at different levels: an array at the top or broken JSON costs the whole
    // table, while a number in place of a text costs only that entry. A table in a subfolder does
    // not become a language under its relative path.
    folder.Write("content/texts/fr.json", R"(["not", "an", "object"])");
    folder.Write("content/texts/it.json", R"({"_LANGUAGE_NAME": "Italiano", "PLAY": 3, "BACK": "Indietro"})");
    folder.Write("content/texts/es.json", "{ broken");
    folder.Write("content/texts/old/pt.json", R"({"PLAY": "Jogar"})");
    LogCapture log;
    auto texts = Start();
    EXPECT_TRUE(log.Contains("texts/fr is not a JSON object"));
    EXPECT_TRUE(log.Contains("texts/it: \"PLAY\" is not a text"));
    EXPECT_TRUE(log.Contains("texts/es"));
    EXPECT_FALSE(texts->HasLanguage("fr"));
    EXPECT_FALSE(texts->HasLanguage("es"));
    EXPECT_FALSE(texts->HasLanguage("old/pt"));
    ASSERT_TRUE(texts->SetLanguage("it"));
    EXPECT_EQ(texts->Translate("BACK"), "Indietro");
    EXPECT_EQ(texts->Translate("PLAY"), "Play"); // the skipped entry reads from English
}

TEST_F(LocalizationTest, WithoutTablesEveryKeyShowsAsItself) {
    Localization texts;
    LogCapture quiet;
    texts.Restore("de");
    EXPECT_EQ(texts.CurrentLanguage(), "");
    EXPECT_TRUE(texts.Languages().empty());
    EXPECT_EQ(texts.Translate("PLAY"), "PLAY");
}

TEST(LocalizationSystemLanguage, ReadsTheLocaleVariablesInOrder) {
    using testsupport::LookupIn;
    // LC_ALL and LC_MESSAGES each win over LANG. The value is cut at "_", "." or "@" and put in
    // lower case, so "PT_br" gives "pt"; the C and POSIX locales name no language and give an
    // empty result.
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "de_DE.UTF-8"}})), "de");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR"}})), "fr");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "en"}, {"LC_MESSAGES", "PT_br"}})), "pt");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "C.UTF-8"}})), "");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "POSIX"}})), "");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({{"LANG", "sr@latin"}})), "sr");
    EXPECT_EQ(Localization::SystemLanguage(LookupIn({})), "");
}

// The shipped tables: every language names itself and has every English key.
TEST(LocalizationContent, EveryShippedLanguageIsComplete) {
    engine::ResourceIndex index = engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT);
    Localization texts;
    LogCapture log;
    texts.LoadTables(index);
    EXPECT_EQ(log.Text(), "");
    ASSERT_TRUE(texts.HasLanguage("en"));
    ASSERT_GE(texts.Languages().size(), 2u);

    const engine::Json* english = index.LoadJson("texts/en");
    ASSERT_NE(english, nullptr);
    for (const Localization::Language& language : texts.Languages()) {
        SCOPED_TRACE(language.code);
        EXPECT_NE(language.name, language.code);
        const engine::Json* table = index.LoadJson("texts/" + language.code);
        ASSERT_NE(table, nullptr);
        // Compares in one direction only: a key that another table has beyond the English ones
        // goes unnoticed. English is among the languages checked, so a blank English text fails
        // too.
        for (const auto& [key, text] : english->items()) {
            EXPECT_TRUE(table->contains(key)) << key;
            // EXPECT_TRUE does not stop the test, so the read needs its own guard against indexing
            // a key the const table lacks.
            if (table->contains(key)) {
                EXPECT_FALSE((*table)[key].get<std::string>().empty()) << key;
            }
        }
    }
}

} // namespace
