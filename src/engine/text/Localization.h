#pragma once
// The game's texts in every language it ships. Player-facing texts are keys,
// translated when shown; a live text listens to languageChanged and translates
// again, so a language switch re-localizes the whole screen at once.
//
// One table per language under content/texts: texts/en.json, texts/de.json, each a
// flat object of key → text. The language code is the file's name; the table's
// "_LANGUAGE_NAME" entry is the language's name in itself ("Deutsch"), shown by a
// language menu. The chosen language is kept in the preference store under
// "language" (flushed) and restored at start.
//
// Lookup: the current language's table, then the English one (a half-finished
// table still reads), then the key itself, which is logged once per language and
// key. An entry whose text is "" is a translation: Translate answers "", and
// TranslateOr stands in for it.
//
// Limits: no plural forms, no argument formatting, no right-to-left shaping.
// Main thread only.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"
#include "engine/object/Event.h"
#include "engine/platform/Paths.h"

namespace engine {

class ResourceIndex;

class Localization {
public:
    inline static const std::string DEFAULT_LANGUAGE = "en";
    /// The table entry naming the language in itself.
    inline static const std::string NAME_KEY = "_LANGUAGE_NAME";
    /// The preference holding the chosen language's code.
    inline static const std::string STORE_KEY = "language";
    /// The content folder of the tables.
    inline static const std::string TEXTS_FOLDER = "texts";

    struct Language {
        std::string code; ///< "en", "de": the table's file name
        std::string name; ///< "English", "Deutsch"; the code when the table names none
    };

    /// No tables: every key shows as itself, and the current language is "".
    Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;
    /// Clears Current() when it points here.
    ~Localization();

    /// Reads every table directly under texts/ of the index. A table that is not a
    /// JSON object, and an entry that is not a text, is logged and skipped.
    void LoadTables(ResourceIndex& index);
    /// Adds or replaces one language's table (tests, tools); `source` names it in logs.
    void AddTable(std::string_view code, const Json& table, std::string_view source = "");

    /// Picks the starting language: the one saved in PreferenceStore::Current() when
    /// it has a table, else `systemLanguage` when it has one, else English, else the
    /// first table. Raises languageChanged when that changes the language.
    void Restore(std::string_view systemLanguage = "");

    /// The text of `key` in the current language (see the lookup order above).
    std::string Translate(std::string_view key);
    /// The translation, or `fallback` when it is empty or missing (a missing key is
    /// still logged once). For texts shown as stored when they have no translation.
    std::string TranslateOr(std::string_view key, std::string_view fallback);
    /// True when the current language or English has the key.
    bool HasKey(std::string_view key) const;

    /// Switches to the language with this code, saves it (flushed) and raises
    /// languageChanged. The current language answers true without an event; an
    /// unknown code is logged, changes nothing and answers false.
    bool SetLanguage(std::string_view code);
    const std::string& CurrentLanguage() const { return current; }
    /// Every language with a table, by code.
    const std::vector<Language>& Languages() const { return languages; }
    bool HasLanguage(std::string_view code) const;

    /// Raises languageChanged: every live text translates again.
    void RelocalizeAll() { languageChanged.Invoke(); }

    /// Raised after the language changed (and by RelocalizeAll). Texts that belong to
    /// an object listen with it as owner, so their listener ends with them.
    Event<> languageChanged;

    /// The user's language from the environment (LC_ALL, LC_MESSAGES, then LANG):
    /// "de_DE.UTF-8" → "de"; "" when unset, "C" or "POSIX".
    static std::string SystemLanguage(const EnvironmentLookup& environment);

    /// The process's localization, set by the application at start; null before.
    static Localization* Current() { return currentInstance; }
    static void SetCurrent(Localization* localization) { currentInstance = localization; }

private:
    struct Table {
        std::string code;
        std::map<std::string, std::string, std::less<>> texts;
    };
    const Table* FindTable(std::string_view code) const;
    /// The text for `key`, or null; notes (once) a fallback to English.
    const std::string* Lookup(std::string_view key);
    void NoteMissing(std::string_view key);
    void RebuildLanguages();
    void Switch(const std::string& code);

    std::vector<Table> tables; // sorted by code
    std::vector<Language> languages;
    std::string current;
    std::set<std::string, std::less<>> reported; // "<language>\n<key>" already logged

    static inline Localization* currentInstance = nullptr;
};

} // namespace engine
