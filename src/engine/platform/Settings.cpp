/*
 * Builds one table of typed settings from three layers: declared defaults, the user's file, then
 * the environment. The defaults must load first, because the later layers only replace values of
 * keys already in the table and judge them by the declared type, bounds and choices. Values from
 * the layers and from Change pass through Accept, which answers the form to store, while Set
 * writes directly. The typed getters look an entry up with Find and answer a fallback rather than
 * turn one type into another. Saving merges values into the file on disk and leaves the table as
 * it is.
 */
#include "engine/platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
const char* const ENVIRONMENT_PREFIX = "STATUEFALL_";
// 2^63: the first double beyond a 64-bit whole number.
constexpr double WHOLE_LIMIT = 9223372036854775808.0;

// The one process-wide table, built empty on first use, so it exists even for a caller that runs
// before SetCurrent. SetCurrent assigns into this object instead of replacing it, so references
// handed out earlier stay valid and see the new contents.
Settings& CurrentSettings() {
    static Settings settings;
    return settings;
}

// Reads a file holding one JSON object. Every failure is one log line naming the file;
// no line quotes the file's text, which may hold secrets.
std::optional<Json> ReadJsonObject(const fs::path& file, Log::Level missingLevel, const char* whenMissing) {
    // The caller picks the level for a missing file: an error for the defaults, which declare
    // everything, but plain information for the user's file, which need not exist.
    if (file.empty()) {
        Log::Write(missingLevel, "settings: no file given; ", whenMissing);
        return std::nullopt;
    }
    std::error_code fileError;
    // The error_code overload keeps a failed lookup from throwing.
    if (!fs::exists(file, fileError)) {
        Log::Write(missingLevel, "settings: no file at ", file.string(), "; ", whenMissing);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // Some platforms let a directory be opened as a stream, so the stream's state alone does not
    // rule one out.
    if (fs::is_directory(file, fileError) || !in) {
        Log::Error("settings: cannot read ", file.string(), "; ignored");
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("settings: cannot read ", file.string(), "; ignored");
        return std::nullopt;
    }
    // The depth limit keeps a hostile file from overflowing the stack in a later dump.
    std::string error;
    std::optional<Json> root = ParseJson(text, JSON_MAX_DEPTH, &error);
    if (!root) {
        Log::Error("settings: ", file.string(), ": ", error, "; ignored");
        return std::nullopt;
    }
    if (!root->is_object()) {
        Log::Error("settings: ", file.string(), ": not a JSON object; ignored");
        return std::nullopt;
    }
    return root;
}

// The wording fits after "should be" in a log line, so a mismatch can be reported by type without
// showing the value.
const char* TypeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::null: return "null";
    default: return "a strange value";
    }
}

// The default's type becomes the setting's type, so null, lists and objects are turned away here;
// the getters have no way to read them.
bool IsSettingType(const Json& value) { return value.is_string() || value.is_boolean() || value.is_number(); }

// All JSON number forms count as one type, so 3 fits a setting declared as 3.0. Whether a fraction
// is allowed is left to Accept, which knows if the setting is whole.
bool SameType(const Json& declared, const Json& value) {
    if (declared.is_number()) return value.is_number();
    return declared.type() == value.type();
}

// The whole text has to be consumed: "1.5x", " 1.5" and empty text all give nullopt. from_chars
// does read "inf" and "nan", which is why the result is also tested for being finite.
std::optional<double> ParseFloat(std::string_view text) {
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Uses the declared value for its type alone; bounds and choices are checked by Accept afterwards.
// Text for a string setting is taken as it stands, so a variable set to empty text is a value and
// not an absence.
std::optional<Json> ParseEnvironmentValue(const Json& declared, std::string_view text) {
    if (declared.is_string()) return Json(std::string(text));
    if (declared.is_boolean()) {
        std::string lower;
        // tolower is undefined for a negative char, hence the cast to unsigned char first.
        for (char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (lower == "1" || lower == "true" || lower == "yes") return Json(true);
        if (lower == "0" || lower == "false" || lower == "no") return Json(false);
        return std::nullopt;
    }
    // Integers are parsed as integers first because a double cannot hold every whole number above
    // 2^53. "1e3" stops this parse at the 'e', falls through to ParseFloat as 1000.0, and Accept
    // then stores it as the integer 1000. "2.5" takes the same path and is refused there for a
    // whole-number setting.
    if (declared.is_number_integer()) {
        int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) return Json(value);
    }
    if (declared.is_number()) {
        if (auto value = ParseFloat(text)) return Json(*value);
    }
    return std::nullopt;
}

// Default stream formatting drops trailing zeros and keeps six significant digits, so a bound of
// 320.0 reads as "320".
std::string NumberText(double number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

std::string ListText(const std::vector<Json>& values) {
    std::string text;
    for (const Json& value : values) {
        if (!text.empty()) text += ", ";
        // The replace handler substitutes invalid UTF-8; the library's default handler would throw
        // in the middle of building a log line.
        text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return text;
}

} // namespace

// The order of the three calls is the precedence, since each layer overwrites what it finds. A
// layer writes one entry at a time, so whatever it applied before an exception stays too. The log
// lines leave out the exception's own text, which could quote a value.
Settings Settings::Load(const fs::path& defaultsFile, const fs::path& userFile, const EnvironmentLookup& environment) {
    Settings settings;
    // Each layer is guarded on its own, so a surprise in one keeps the layers before it.
    try {
        settings.LoadDefaults(defaultsFile);
    } catch (const std::exception&) {
        Log::Error("settings: reading the defaults ", defaultsFile.string(), " failed; stopped there");
    }
    try {
        settings.ApplyUserFile(userFile);
    } catch (const std::exception&) {
        Log::Error("settings: reading ", userFile.string(), " failed; stopped there");
    }
    try {
        settings.ApplyEnvironment(environment);
    } catch (const std::exception&) {
        Log::Error("settings: reading the environment failed; stopped there");
    }
    return settings;
}

// Each declaration is built in a local entry and moved into the table only after all its members
// are read. The default can therefore be checked against the bounds and choices whatever order the
// members come in, and a bad declaration is skipped without touching the others.
void Settings::LoadDefaults(const fs::path& file) {
    std::optional<Json> root = ReadJsonObject(file, Log::Level::ERROR, "no setting is declared");
    if (!root) return;
    const std::string where = file.string();
    for (const auto& [key, declaration] : root->items()) {
        if (key.empty()) {
            Log::Warning("settings: an empty key in ", where, "; skipped");
            continue;
        }
        if (!declaration.is_object()) {
            Log::Warning("settings: '", key, "' in ", where, " is not a declaration object; skipped");
            continue;
        }
        auto found = declaration.find("default");
        if (found == declaration.end() || !IsSettingType(*found)) {
            Log::Warning("settings: '", key, "' in ", where,
                         " needs a default that is a string, a number or a boolean; skipped");
            continue;
        }
        Entry entry;
        entry.value = *found;
        // True for signed and unsigned JSON integers alike, false for 3.0. This flag decides
        // whether Accept later refuses fractions.
        entry.whole = found->is_number_integer();
        bool broken = false;
        for (const auto& [member, value] : declaration.items()) {
            if (member == "default") continue;
            // A bad bound is dropped alone: the setting still loads, open on that side.
            if (member == "min" || member == "max") {
                if (!found->is_number() || !value.is_number()) {
                    Log::Warning("settings: '", member, "' of '", key, "' in ", where,
                                 " needs a number and a number setting; ignored");
                    continue;
                }
                (member == "min" ? entry.min : entry.max) = value.get<double>();
            } else if (member == "choices") {
                // An empty list is refused because an empty vector in the entry stands for "no
                // restriction". One choice of the wrong type drops the whole list, and the setting
                // then takes any value of its type.
                const bool fits = value.is_array() && !value.empty() &&
                                  std::all_of(value.begin(), value.end(),
                                              [&](const Json& choice) { return SameType(*found, choice); });
                if (!fits) {
                    Log::Warning("settings: 'choices' of '", key, "' in ", where, " should be a list of ",
                                 TypeName(*found), " values; ignored");
                    continue;
                }
                entry.choices.assign(value.begin(), value.end());
            } else if (member == "secret") {
                // A doubtful flag errs on the side of not logging the value.
                entry.secret = !value.is_boolean() || value.get<bool>();
                if (!value.is_boolean()) {
                    Log::Warning("settings: 'secret' of '", key, "' in ", where, " is not a boolean; taken as secret");
                }
            } else if (member == "help") {
                if (value.is_string()) entry.help = value.get<std::string>();
                else Log::Warning("settings: 'help' of '", key, "' in ", where, " is not a string; ignored");
            } else {
                Log::Warning("settings: unknown member '", member, "' of '", key, "' in ", where, "; ignored");
            }
        }
        // Tested before the default, because with a min of 10 and a max of 5 no value could pass
        // and the message would wrongly blame the default.
        if (entry.min && entry.max && *entry.min > *entry.max) {
            Log::Warning("settings: '", key, "' in ", where, " has a min above its max; skipped");
            broken = true;
        } else if (!Accept(entry, entry.value)) {
            // Said without the value: a secret's default must not reach the log either.
            Log::Warning("settings: the default of '", key, "' in ", where, " is not ", Expected(entry), "; skipped");
            broken = true;
        }
        if (broken) continue;
        if (entry.help.empty()) Log::Warning("settings: '", key, "' in ", where, " has no help line");
        auto existing = entries.find(key);
        // A key already in the table keeps its secret mark when the new declaration lacks one; the
        // old entry has to be read before insert_or_assign overwrites it.
        if (existing != entries.end()) entry.secret = entry.secret || existing->second.secret;
        entries.insert_or_assign(key, std::move(entry));
    }
}

void Settings::ApplyUserFile(const fs::path& file) {
    std::optional<Json> root = ReadJsonObject(file, Log::Level::INFO, "the defaults apply");
    if (!root) return;
    const std::string where = file.string();
    for (const auto& [key, value] : root->items()) {
        auto found = entries.find(key);
        if (found == entries.end()) {
            Log::Warning("settings: unknown key '", key, "' in ", where, "; ignored");
            continue;
        }
        Entry& entry = found->second;
        // Accept would refuse a wrong type as well, but testing it here lets the log name both the
        // wanted and the given type.
        if (!SameType(entry.value, value)) {
            Log::Warning("settings: '", key, "' in ", where, " should be ", TypeName(entry.value), ", not ",
                         TypeName(value), "; ignored");
            continue;
        }
        std::optional<Json> accepted = Accept(entry, value);
        if (!accepted) {
            Log::Warning("settings: '", key, "' in ", where, " should be ", Expected(entry), "; ignored");
            continue;
        }
        // The form Accept answers is stored, not the raw one, so 1e3 in the file becomes the
        // integer 1000 in a whole-number setting.
        entry.value = std::move(*accepted);
        Log::Debug("settings: '", key, "' set by ", where);
    }
}

// Walks the declared keys and asks for one variable each, so a prefixed variable that matches no
// key goes unnoticed. A null lookup skips the layer.
void Settings::ApplyEnvironment(const EnvironmentLookup& environment) {
    if (!environment) return;
    for (auto& [key, entry] : entries) {
        const std::string name = EnvironmentName(key);
        const char* text = environment(name.c_str());
        // Null means the variable is not set. Empty text goes on to be parsed, which fails for
        // numbers and booleans but not for strings.
        if (!text) continue;
        std::optional<Json> value = ParseEnvironmentValue(entry.value, text);
        if (value) value = Accept(entry, *value);
        if (!value) {
            // Expected would say just "a boolean", so the spellings ParseEnvironmentValue takes
            // are listed here instead.
            Log::Warning("settings: ", name, " should be ",
                         entry.value.is_boolean() ? "a boolean (1/0/true/false/yes/no)" : Expected(entry), "; ignored");
            continue;
        }
        entry.value = std::move(*value);
        Log::Debug("settings: '", key, "' set by ", name);
    }
}

// Checks run in a fixed order: type, conversion to an integer for whole settings, bounds, then
// choices. The later checks look at the converted value, so the value tested is the value stored.
// The entry's current value is used only for its type.
std::optional<Json> Settings::Accept(const Entry& entry, const Json& value) {
    if (!SameType(entry.value, value)) return std::nullopt;
    Json stored = value;
    if (entry.whole) {
        if (value.is_number_unsigned()) {
            // 9223372036854775807 is the last value that fits; one more would turn negative in the
            // cast, so it is refused.
            if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            stored = Json(static_cast<int64_t>(value.get<uint64_t>()));
        } else if (value.is_number_float()) {
            // 1e3 is a whole number written another way; 2.5 and 1e300 are not.
            const double number = value.get<double>();
            // The limits are uneven on purpose: 2^63 does not fit a signed 64-bit integer but
            // -2^63 does, so the upper test includes its limit and the lower one does not. They
            // must come before the cast, which is undefined for a double out of range.
            if (!std::isfinite(number) || std::trunc(number) != number || number >= WHOLE_LIMIT ||
                number < -WHOLE_LIMIT)
                return std::nullopt;
            stored = Json(static_cast<int64_t>(number));
        }
    }
    if (stored.is_number()) {
        const double number = stored.get<double>();
        // NaN compares false with everything and would slip past both bounds, so finiteness is
        // tested first. JSON text cannot spell NaN, but a value built in code can hold it.
        if (!std::isfinite(number)) return std::nullopt;
        if (entry.min && number < *entry.min) return std::nullopt;
        if (entry.max && number > *entry.max) return std::nullopt;
    }
    // JSON numbers compare by value across their integer and float forms, so a stored 2 matches a
    // choice written as 2.0.
    if (!entry.choices.empty() && std::find(entry.choices.begin(), entry.choices.end(), stored) == entry.choices.end())
        return std::nullopt;
    return stored;
}

// Built from the type, bounds and choices, never from the current value. Choices win over bounds
// when both are declared. A whole setting with a min of 320 and no max gives "a whole number of
// 320 or more".
std::string Settings::Expected(const Entry& entry) {
    if (!entry.choices.empty()) return "one of " + ListText(entry.choices);
    if (!entry.value.is_number()) return TypeName(entry.value);
    std::string text = entry.whole ? "a whole number" : "a number";
    if (entry.min && entry.max) text += " from " + NumberText(*entry.min) + " to " + NumberText(*entry.max);
    else if (entry.min) text += " of " + NumberText(*entry.min) + " or more";
    else if (entry.max) text += " of at most " + NumberText(*entry.max);
    return text;
}

// The map's transparent comparator allows the lookup without building a std::string. Adding other
// keys does not move an entry, but replacing the whole table ends the pointer's validity.
const Settings::Entry* Settings::Find(std::string_view key) const {
    auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

bool Settings::Has(std::string_view key) const { return Find(key) != nullptr; }

// An unknown key answers false, so false alone does not prove that the setting exists.
bool Settings::IsSecret(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry && entry->secret;
}

// A declared but empty string is answered as empty, not as the fallback. Callers that treat empty
// as unset, such as ServiceProvider::Choose, have to test for it.
std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const Entry* entry = Find(key);
    if (!entry || !entry->value.is_string()) return std::string(fallback);
    return entry->value.get<std::string>();
}

int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
    const Entry* entry = Find(key);
    if (!entry) return fallback;
    const Json& value = entry->value;
    // Defaults are stored as parsed, and the JSON library reads a non-negative integer such as
    // 1280 as unsigned, so this branch serves ordinary defaults. It has to precede the next test,
    // which is true for unsigned values too.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? fallback
                                                                                    : static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        // Integers and floats count as one type; a float is cut toward zero when it fits.
        double number = value.get<double>();
        // Same limits as in Accept, again ahead of the cast. 2.9 gives 2 and -2.9 gives -2, while
        // 1e19 gives the fallback.
        if (!std::isfinite(number) || number >= WHOLE_LIMIT || number < -WHOLE_LIMIT) return fallback;
        return static_cast<int64_t>(number);
    }
    return fallback;
}

// Whole-number settings can be read here as well; beyond 2^53 the result is rounded to the nearest
// double.
double Settings::GetFloat(std::string_view key, double fallback) const {
    const Entry* entry = Find(key);
    if (!entry || !entry->value.is_number()) return fallback;
    return entry->value.get<double>();
}

// Takes neither 1 nor "true" for a boolean; such spellings are understood only when they come from
// the environment.
bool Settings::GetBool(std::string_view key, bool fallback) const {
    const Entry* entry = Find(key);
    if (!entry || !entry->value.is_boolean()) return fallback;
    return entry->value.get<bool>();
}

std::string Settings::Describe(std::string_view key) const {
    const Entry* entry = Find(key);
    if (!entry) return "(unset)";
    // Must stay ahead of the lines below, which put the value into the text.
    if (entry->secret) return "(secret)";
    // Strings are returned directly because dump would add quotes and escapes.
    if (entry->value.is_string()) return entry->value.get<std::string>();
    return entry->value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Settings::Help(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry ? entry->help : std::string();
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& [key, entry] : entries) keys.push_back(key);
    return keys;
}

// The mapping cannot be reversed: "a.b", "a-b" and "A_B" all give STATUEFALL_A_B, so keys that
// differ only in this way share one variable.
std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = ENVIRONMENT_PREFIX;
    for (char c : key) {
        if (c == '.' || c == '-') name.push_back('_');
        else name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

// Skips Accept, so neither type nor bounds are checked. For an existing key the whole flag, bounds
// and choices stay, and later changes are judged by them and by the type of the value put in here.
// Empty help keeps the old line.
void Settings::Set(std::string_view key, Json value, bool secret, std::string_view help) {
    auto found = entries.find(key);
    if (found == entries.end()) {
        Entry entry;
        entry.value = std::move(value);
        entry.secret = secret;
        entry.help = std::string(help);
        entry.whole = entry.value.is_number_integer();
        entries.emplace(std::string(key), std::move(entry));
        return;
    }
    Entry& entry = found->second;
    entry.value = std::move(value);
    entry.secret = entry.secret || secret;
    if (!help.empty()) entry.help = std::string(help);
}

// Changes the table in memory only; keeping the value for the next run takes a separate
// SaveUserValues call. On refusal the old value stays.
bool Settings::Change(std::string_view key, const Json& value) {
    auto found = entries.find(key);
    if (found == entries.end()) {
        Log::Warning("settings: there is no setting '", key, "' to change");
        return false;
    }
    Entry& entry = found->second;
    std::optional<Json> accepted = SameType(entry.value, value) ? Accept(entry, value) : std::nullopt;
    if (!accepted) {
        Log::Warning("settings: '", key, "' should be ", Expected(entry), "; not changed");
        return false;
    }
    entry.value = std::move(*accepted);
    return true;
}

// Works from the file and the given values without consulting the table, so nothing here checks
// keys or types; a wrong one would be ignored at the next Load.
bool Settings::SaveUserValues(const fs::path& file, const Json& values) {
    Json root = Json::object();
    std::error_code error;
    if (fs::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened is handled like one that does not parse, and goes the same
        // way aside.
        std::optional<Json> old = in ? ParseJson(text, JSON_MAX_DEPTH) : std::nullopt;
        if (old && old->is_object()) {
            root = std::move(*old);
        } else {
            // Kept rather than lost: the player may have written it by hand.
            fs::path aside = file;
            aside += ".damaged";
            // A rename replaces an earlier file of the same ".damaged" name. If it fails, the old
            // file is still in place and is overwritten by the write below, which is why the log
            // then says "replaced".
            fs::rename(file, aside, error);
            Log::Warning("settings: ", file.string(), " is no JSON object; ",
                         error ? "replaced" : "kept as " + aside.string(), ", and written anew");
        }
    }
    // Keys already present are overwritten where they stand and new ones go to the end, so the
    // file's order survives a save.
    for (const auto& [key, value] : values.items()) root[key] = value;
    const std::string text = root.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";

    // ReplaceWhole answers the reason for a failure as text, and empty text for success.
    const std::string failure = Paths::ReplaceWhole(file, text);
    if (failure.empty()) return true;
    Log::Error("settings: cannot write ", file.string(), ": ", failure);
    return false;
}

const Settings& Settings::Current() { return CurrentSettings(); }

Settings& Settings::CurrentForChange() { return CurrentSettings(); }

void Settings::SetCurrent(Settings settings) { CurrentSettings() = std::move(settings); }

} // namespace engine
