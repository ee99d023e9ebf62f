/*
 * Holds one text table per language and answers lookups from the current one, then from
 * DEFAULT_LANGUAGE. Tables stay sorted by code, and the language list is rebuilt from them after
 * each addition. Tables have to be added before Restore or SetLanguage can choose them; both go
 * through Switch, which tells the listeners. Lookups that miss the current language are logged
 * once per language and key, through a shared set of notes.
 */
#include "engine/text/Localization.h"

#include <algorithm>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"

namespace engine {

namespace {
// Cuts at the first '_', '.' or '@' and lowers ASCII letters: "de_DE.UTF-8" gives "de", while
// "C.UTF-8" gives "" because it names no language. A hyphen does not cut, so "pt-BR" becomes
// "pt-br".
std::string LanguageOfLocale(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@");
    std::string code(locale.substr(0, end));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (code == "c" || code == "posix") return "";
    return code;
}
} // namespace

Localization::~Localization() {
    // Another instance may have become the current one since; it must stay registered.
    if (currentInstance == this) currentInstance = nullptr;
}

void Localization::LoadTables(ResourceIndex& index) {
    const std::string prefix = TEXTS_FOLDER + "/";
    for (const std::string& path : index.LoadAll(TEXTS_FOLDER, {"json"})) {
        // Whatever follows the folder prefix becomes the language code unchanged, so the paths
        // from LoadAll must begin with that prefix.
        const std::string code = path.substr(prefix.size());
        // Only tables directly in the folder are languages.
        if (code.find('/') != std::string::npos) continue;
        const Json* table = index.LoadJson(path);
        if (!table) continue; // the index has logged why
        AddTable(code, *table, path);
    }
    if (tables.empty()) Log::Warning("Localization: no text tables under ", TEXTS_FOLDER, "/");
}

// A bad entry costs only itself, a bad table only that table. Adding a table does not switch the
// language or call the listeners, even when it replaces the current one.
void Localization::AddTable(std::string_view code, const Json& table, std::string_view source) {
    const std::string where = source.empty() ? std::string(code) : std::string(source);
    if (code.empty()) {
        Log::Warning("Localization: a table without a language code (", where, ") is skipped");
        return;
    }
    if (!table.is_object()) {
        Log::Warning("Localization: ", where, " is not a JSON object; skipped");
        return;
    }
    Table entry{std::string(code), {}};
    for (const auto& [key, value] : table.items()) {
        if (!value.is_string()) {
            Log::Warning("Localization: ", where, ": \"", key, "\" is not a text; skipped");
            continue;
        }
        entry.texts.emplace(key, value.get<std::string>());
    }
    // The binary search keeps codes sorted and unique: "de" added to "en", "fr" goes in front. A
    // known code has its table replaced whole, not merged. Either way, pointers obtained earlier
    // from FindTable or Lookup must not be used afterwards.
    auto at = std::lower_bound(tables.begin(), tables.end(), entry.code,
                               [](const Table& t, const std::string& c) { return t.code < c; });
    if (at != tables.end() && at->code == entry.code) *at = std::move(entry);
    else tables.insert(at, std::move(entry));
    RebuildLanguages();
}

void Localization::RebuildLanguages() {
    languages.clear();
    for (const Table& table : tables) {
        auto name = table.texts.find(NAME_KEY);
        const bool named = name != table.texts.end() && !name->second.empty();
        languages.push_back(Language{table.code, named ? name->second : table.code});
    }
}

// Tries the saved language, the system's, the default, then the first table by code. Codes must
// match exactly, so systemLanguage should have the form SystemLanguage returns. The choice is not
// written to the store; only SetLanguage saves.
void Localization::Restore(std::string_view systemLanguage) {
    std::string chosen;
    if (const PreferenceStore* store = PreferenceStore::Current(); store && store->HasKey(STORE_KEY)) {
        const std::string saved = store->GetString(STORE_KEY);
        if (HasLanguage(saved)) chosen = saved;
        else if (!saved.empty()) Log::Warning("Localization: the saved language \"", saved, "\" has no table");
    }
    if (chosen.empty() && HasLanguage(systemLanguage)) chosen = std::string(systemLanguage);
    if (chosen.empty() && HasLanguage(DEFAULT_LANGUAGE)) chosen = DEFAULT_LANGUAGE;
    if (chosen.empty() && !tables.empty()) chosen = tables.front().code;
    if (chosen != current) Switch(chosen);
}

bool Localization::SetLanguage(std::string_view code) {
    if (!HasLanguage(code)) {
        Log::Warning("Localization: there is no language \"", code, "\"; the language stays \"", current, "\"");
        return false;
    }
    if (code == current) return true;
    Switch(std::string(code));
    if (PreferenceStore* store = PreferenceStore::Current()) {
        // Saves `current` as it stands after the listeners ran, so a switch made by a listener is
        // what gets stored. The result true means the language changed, not that the flush
        // succeeded.
        store->SetString(STORE_KEY, current);
        store->Flush();
    }
    return true;
}

void Localization::Switch(const std::string& code) {
    // Set before the listeners run, so texts they translate already come out in the new language.
    current = code;
    Log::Info("Localization: language \"", current, "\"");
    languageChanged.Invoke();
}

bool Localization::HasLanguage(std::string_view code) const { return FindTable(code) != nullptr; }

const Localization::Table* Localization::FindTable(std::string_view code) const {
    // `current` may be empty when no language is chosen; lookups then go straight to the default
    // table.
    if (code.empty()) return nullptr;
    for (const Table& table : tables)
        if (table.code == code) return &table;
    return nullptr;
}

// Answers a pointer into a table, or null when neither language has the key. An empty text counts
// as found, so it does not fall back to English.
const std::string* Localization::Lookup(std::string_view key) {
    if (const Table* table = FindTable(current)) {
        auto found = table->texts.find(key);
        if (found != table->texts.end()) return &found->second;
    }
    if (current == DEFAULT_LANGUAGE) return nullptr;
    const Table* english = FindTable(DEFAULT_LANGUAGE);
    if (!english) return nullptr;
    auto found = english->texts.find(key);
    if (found == english->texts.end()) return nullptr;
    // The newline separates the two parts, as in "de\nmenu.start". NoteMissing builds the same
    // note, so a pair is logged once, whichever of the two warnings comes first.
    std::string note = current + "\n" + std::string(key);
    if (reported.insert(std::move(note)).second)
        Log::Warning("Localization: \"", key, "\" has no \"", current, "\" text; the English one is shown");
    return &found->second;
}

void Localization::NoteMissing(std::string_view key) {
    std::string note = current + "\n" + std::string(key);
    if (reported.insert(std::move(note)).second)
        Log::Warning("Localization: no text for \"", key, "\" in \"", current, "\"; the key is shown");
}

std::string Localization::Translate(std::string_view key) {
    if (const std::string* text = Lookup(key)) return *text;
    NoteMissing(key);
    return std::string(key);
}

std::string Localization::TranslateOr(std::string_view key, std::string_view fallback) {
    const std::string* text = Lookup(key);
    if (!text) NoteMissing(key);
    // An empty text yields the fallback without a warning, since the key does exist; an absent key
    // yields it after NoteMissing.
    return text && !text->empty() ? *text : std::string(fallback);
}

// Searches the tables directly instead of calling Lookup, so asking logs nothing and uses up no
// warning. A key with an empty text counts as present.
bool Localization::HasKey(std::string_view key) const {
    for (const std::string& code : {current, DEFAULT_LANGUAGE})
        if (const Table* table = FindTable(code); table && table->texts.count(key)) return true;
    return false;
}

std::string Localization::SystemLanguage(const EnvironmentLookup& environment) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment ? environment(name) : nullptr;
        // The first variable that is set and not empty decides, even when it names no language:
        // LC_ALL=C with LANG=de_DE gives "", not "de".
        if (value && *value) return LanguageOfLocale(value);
    }
    return "";
}

} // namespace engine
