/*
 * Checks how settings are built up in layers: declared defaults, then the user's file, then the
 * environment, where a value that does not fit its declaration is logged and dropped so that the
 * layer beneath shows through. Most tests write small JSON files into a temporary folder, call
 * Settings::Load with a lookup over given variables instead of the real environment, and compare
 * the typed reads with the captured log. A LogCapture must be created before the Load whose lines
 * it checks. Two tests load the shipped settings.json, and the last few fill a Settings by hand
 * with Set.
 */
#include "engine/platform/Settings.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/loop/Log.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::Settings;
using Json = nlohmann::ordered_json;

namespace {

using testsupport::LookupIn;
using testsupport::Variables;

// One recognisable text is planted wherever a secret value is needed, so a plain search of the log
// finds any leak.
const char* const SECRET = "hunter2-do-not-log";

// One declaration of each type, and a secret.
const char* const DEFAULTS = R"({
    "game.name": {"default": "Statuefall", "help": "Name."},
    "game.width": {"default": 1280, "help": "Width."},
    "game.speed": {"default": 1.5, "help": "Speed."},
    "game.fast": {"default": false, "help": "Fast."},
    "net.token": {"default": "", "secret": true, "help": "Token."},
    "net.port-number": {"default": 443, "secret": true, "help": "Port."}
})";

// Gives each test its own folder with the declarations already written. The user's file is only
// named here: it does not exist until a test writes it, so a test that loads userFile has to call
// Write or LoadWithUser first.
class SettingsTest : public testing::Test {
protected:
    SettingsTest() : root(temporary.root) {
        defaultsFile = Write("defaults.json", DEFAULTS);
        userFile = root / "user.json";
    }

    // Opening the stream truncates, so writing the same name again replaces the file. The stream
    // is a temporary that closes at the end of its statement, so the text is complete on disk
    // before the path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
        return root / name;
    }

    // Rewrites user.json on each call, so a loop over cases never sees the text of the case
    // before.
    Settings LoadWithUser(const std::string& userText, const Variables& environment = {}) {
        Write("user.json", userText);
        return Settings::Load(defaultsFile, userFile, LookupIn(environment));
    }

    // Members are initialised in the order they are declared, not in the order of the
    // constructor's list. Moving this below root would make root read a folder that is not yet
    // constructed.
    testsupport::TempFolder temporary; // first: root is taken from it
    fs::path root;
    fs::path defaultsFile;
    fs::path userFile;
};

// Builds lists inside lists: Nested(2) is "[[]]". Placed as a value in the root object it reaches
// one level more than depth, which matters for the tests at the limit of 64.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

} // namespace

TEST_F(SettingsTest, GameDefaultsDeclareTheGameSettings) {
    LogCapture log;
    Settings settings =
        Settings::Load(fs::path(STATUEFALL_SOURCE_CONTENT) / "settings.json", root / "none.json", LookupIn({}));
    // The absent none.json is reported with a line of its own, so the log is not expected to be
    // empty. Only a complaint that names the defaults file counts.
    EXPECT_FALSE(log.Contains("settings.json")) << "the shipped defaults load cleanly:\n" << log.Text();

    // A setting whose key, default or secrecy changes in the shipped file must be changed in this
    // table too. The table holds a selection of the keys, not necessarily all of them.
    struct Declared {
        const char* key;
        Json value;
        bool secret;
    };
    const std::vector<Declared> declared = {
        {"app.firstScene", "MainMenu", false},
        {"app.windowWidth", 1280, false},
        {"app.windowHeight", 720, false},
        {"app.title", "Statuefall", false},
        {"log.level", "info", false},
        {"store.fileName", "preferences.sqlite", false},
        {"store.secureKey", "statuefall-local-inventory-key", true},
        {"services.provider", "null", false},
        {"services.ads.appKey", "", true},
        {"services.merchandise.host", "", true},
        {"services.merchandise.token", "", true},
        {"services.store.packageId", "org.statuefall.game", false},
        {"links.privacyPolicy", "", false},
    };
    for (const Declared& d : declared) {
        SCOPED_TRACE(d.key);
        ASSERT_TRUE(settings.Has(d.key));
        EXPECT_EQ(settings.IsSecret(d.key), d.secret);
        if (d.value.is_string()) {
            // The fallbacks "?" and -1 match no value in the table, so a read that finds the wrong
            // type and falls back cannot pass as the declared value.
            EXPECT_EQ(settings.GetString(d.key, "?"), d.value.get<std::string>());
        } else {
            EXPECT_EQ(settings.GetInt(d.key, -1), d.value.get<int64_t>());
        }
    }
    // Goes over the keys that were loaded, not the table, so a new setting without help text fails
    // here even when nobody lists it above.
    for (const std::string& key : settings.Keys()) EXPECT_FALSE(settings.Help(key).empty()) << key;
}

TEST_F(SettingsTest, LayersDefaultsThenFileThenEnvironment) {
    // The width is given in all three layers: 1280 by default, 800 in the file and 1024 in the
    // environment, so reading 1024 shows the whole order at once. The speed skips the file, which
    // shows that the environment also covers a plain default.
    Settings settings = LoadWithUser(R"({"game.name": "FromFile", "game.width": 800, "game.fast": true})",
                                     {{"STATUEFALL_GAME_WIDTH", "1024"}, {"STATUEFALL_GAME_SPEED", "2.25"}});
    EXPECT_EQ(settings.GetString("game.name"), "FromFile");   // file over default
    EXPECT_EQ(settings.GetInt("game.width"), 1024);           // environment over file
    EXPECT_DOUBLE_EQ(settings.GetFloat("game.speed"), 2.25);  // environment over default
    EXPECT_TRUE(settings.GetBool("game.fast"));               // file over default
    EXPECT_EQ(settings.GetString("net.token", "?"), "");      // default

    Settings defaultsOnly = Settings::Load(defaultsFile, root / "none.json", LookupIn({}));
    EXPECT_EQ(defaultsOnly.GetString("game.name"), "Statuefall");
    EXPECT_EQ(defaultsOnly.GetInt("game.width"), 1280);
    EXPECT_DOUBLE_EQ(defaultsOnly.GetFloat("game.speed"), 1.5);
    // The fallback is the opposite of the declared false, so a false answer can only come from the
    // declaration.
    EXPECT_FALSE(defaultsOnly.GetBool("game.fast", true));
}

TEST_F(SettingsTest, UserFileEntriesOfTheWrongKindAreLoggedAndIgnored) {
    // The key is the setting that must keep its default, which need not be the key in the user's
    // text: the first case misspells game.name, and the log has to quote the misspelling.
    struct Case {
        const char* user;
        const char* key;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {R"({"game.nmae": "typo"})", "game.name", "unknown key 'game.nmae'"},
        {R"({"game.name": 5})", "game.name", "'game.name' in"},
        {R"({"game.width": "wide"})", "game.width", "should be a number, not a string"},
        {R"({"game.fast": 1})", "game.fast", "should be a boolean, not a number"},
        {R"({"game.speed": null})", "game.speed", "not null"},
        {R"({"game.name": ["a"]})", "game.name", "not a list"},
        {R"({"game.width": {"x": 1}})", "game.width", "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        LogCapture log;
        Settings settings = LoadWithUser(c.user);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(log.Contains(userFile.string())) << "the line names the file";
        // Describe gives text for a value of any type, so one comparison serves strings, numbers
        // and booleans. The other side is a fresh load with neither a user file nor an
        // environment, which leaves just the defaults.
        EXPECT_EQ(settings.Describe(c.key), Settings::Load(defaultsFile, {}, {}).Describe(c.key));
    }
}

// How a number is spelled does not decide whether it fits. 1000.0 is whole, so a setting declared
// as 1280 takes it, and the setting declared as 1.5 takes the plain 3. Either can then be read as
// an integer or as a float.
TEST_F(SettingsTest, IntegersAndFloatsAreOneType) {
    Settings settings = LoadWithUser(R"({"game.width": 1000.0, "game.speed": 3})");
    EXPECT_EQ(settings.GetInt("game.width"), 1000);
    EXPECT_DOUBLE_EQ(settings.GetFloat("game.width"), 1000.0);
    EXPECT_DOUBLE_EQ(settings.GetFloat("game.speed"), 3.0);
    EXPECT_EQ(settings.GetInt("game.speed"), 3);
}

// The shipped declarations, with a value from the user's file or the environment that
// each setting must take or refuse (one line, then the default).
TEST_F(SettingsTest, ShippedSettingsTakeOnlyValuesInTheirRangeOrChoices) {
    // Each case feeds one value through one layer only. A value for the file is JSON, so a string
    // carries its own quotes, while the environment's text is bare.
    struct Case {
        const char* key;
        const char* value;    ///< JSON in the user's file, or the environment's text
        bool environment;
        Json expected;        ///< null: refused, the default stays
        const char* logged;   ///< fragment of the one line a refusal logs
    };
    // The whole-number cases go beyond simple range misses such as 100000 over 8192.
    // 18446744073709551615 is 2^64-1, which a signed 64-bit integer cannot hold and a plain cast
    // would turn into -1; 1e300 fits only a floating-point type. These must be refused before any
    // narrowing. By contrast 1e3 is accepted, since its value is exactly 1000.
    const std::vector<Case> cases = {
        {"app.windowWidth", "1920", false, 1920, ""},
        {"app.windowWidth", "1e3", false, 1000, ""},
        {"app.windowWidth", "2.5", false, nullptr, "should be a whole number from 320 to 8192"},
        {"app.windowWidth", "1e300", false, nullptr, "should be a whole number from 320 to 8192"},
        {"app.windowWidth", "18446744073709551615", false, nullptr, "should be a whole number"},
        {"app.windowWidth", "100000", false, nullptr, "should be a whole number from 320 to 8192"},
        {"app.windowHeight", "100000", false, nullptr, "should be a whole number from 240 to 8192"},
        {"app.windowHeight", "-720", false, nullptr, "should be a whole number from 240 to 8192"},
        {"app.windowWidth", "1600", true, 1600, ""},
        {"app.windowWidth", "2.5", true, nullptr, "should be a whole number from 320 to 8192"},
        {"app.windowWidth", "1e300", true, nullptr, "should be a whole number from 320 to 8192"},
        {"app.windowWidth", "1180591620717411303424", true, nullptr, "should be a whole number"}, // 2^70
        {"app.windowHeight", "100000", true, nullptr, "should be a whole number from 240 to 8192"},
        {"log.level", R"("debug")", false, "debug", ""},
        {"log.level", "off", true, "off", ""},
        {"log.level", R"("verbose")", false, nullptr, R"(should be one of "debug", "info", "warning", "error", "off")"},
        {"log.level", "verbose", true, nullptr, R"(should be one of "debug", "info")"},
        {"services.provider", R"("cloud")", false, nullptr, R"(should be one of "null", "local")"},
        {"services.ads.provider", "", true, "", ""},
        {"services.ads.localOutcome", "never", true, nullptr, R"(should be one of "reward", "close", "fail")"},
        {"services.ads.localShowSeconds", "2.5", false, 2.5, ""},
        {"services.ads.localShowSeconds", "-1", false, nullptr, "should be a number from 0.1 to 3600"},
        {"services.remoteConfig.throttleSeconds", "-0.5", true, nullptr, "should be a number from 0 to 86400"},
        {"services.remoteSettings.checkSeconds", "0", false, nullptr, "should be a number from 0.1 to 86400"},
        {"services.social.overlaySeconds", "1e300", true, nullptr, "should be a number from 0.1 to 3600"},
    };
    const fs::path shipped = fs::path(STATUEFALL_SOURCE_CONTENT) / "settings.json";
    // Loaded once without the user's file or any variables, as the reference for what a refused
    // value must leave behind.
    const Settings defaults = Settings::Load(shipped, {}, LookupIn({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.environment ? " from the environment = " : " from the file = ") + c.value);
        // A case for the environment still writes an empty object, which clears the file left by
        // the previous case. For a file case the value is pasted in unquoted, giving for instance
        // {"app.windowWidth": 2.5}.
        Write("user.json", c.environment ? "{}" : std::string(R"({")") + c.key + R"(": )" + c.value + "}");
        Variables environment;
        if (c.environment) environment[Settings::EnvironmentName(c.key)] = c.value;
        LogCapture log;
        Settings settings = Settings::Load(shipped, userFile, LookupIn(environment));
        const std::string where = c.environment ? Settings::EnvironmentName(c.key) : "'" + std::string(c.key) + "'";
        // The type of the expected JSON value picks the typed read. Null has to be tested first as
        // it marks a refusal, and integers before the last branch, which reads whatever is left as
        // a float.
        if (c.expected.is_null()) {
            // Counting, rather than just searching, also catches a refusal that is logged twice.
            EXPECT_EQ(log.Count(where), 1u) << log.Text();
            EXPECT_TRUE(log.Contains(where + (c.environment ? " " : " in " + userFile.string() + " ") + c.logged))
                << log.Text();
            EXPECT_EQ(settings.Describe(c.key), defaults.Describe(c.key));
        } else if (c.expected.is_string()) {
            EXPECT_EQ(settings.GetString(c.key, "?"), c.expected.get<std::string>());
        } else if (c.expected.is_number_integer()) {
            EXPECT_EQ(settings.GetInt(c.key), c.expected.get<int64_t>());
        } else {
            EXPECT_DOUBLE_EQ(settings.GetFloat(c.key), c.expected.get<double>());
        }
    }
}

// A refusal falls back by one layer, not all the way to the default: 2.5 is not whole, so the
// width stays at the file's 800 and does not return to 1280.
TEST_F(SettingsTest, ARefusedEnvironmentValueKeepsTheFilesValue) {
    LogCapture log;
    Settings settings = LoadWithUser(R"({"game.width": 800})", {{"STATUEFALL_GAME_WIDTH", "2.5"}});
    EXPECT_EQ(settings.GetInt("game.width"), 800);
    EXPECT_EQ(log.Count("STATUEFALL_GAME_WIDTH should be a whole number; ignored"), 1u) << log.Text();
}

TEST_F(SettingsTest, EnvironmentValuesAreParsedByTheDeclaredType) {
    struct Case {
        const char* key;
        const char* text;
        Json expected; ///< null: ignored, the default stays
    };
    // The whole text has to parse: "12px" and " 12" are refused rather than read as 12. Words for
    // infinity and not-a-number are refused too, although the C library's number parsing accepts
    // them. An empty text is no number and no boolean, but it is a valid string, and a string
    // keeps its outer spaces.
    const std::vector<Case> cases = {
        {"game.fast", "1", true},     {"game.fast", "yes", true},   {"game.fast", "TRUE", true},
        {"game.fast", "0", false},    {"game.fast", "no", false},   {"game.fast", "false", false},
        {"game.fast", "maybe", nullptr}, {"game.fast", "", nullptr},
        {"game.width", "-42", -42},   {"game.width", "1e3", 1000},  {"game.width", "12px", nullptr},
        {"game.width", " 12", nullptr}, {"game.width", "", nullptr},
        {"game.speed", "0.25", 0.25}, {"game.speed", "7", 7.0},     {"game.speed", "inf", nullptr},
        {"game.speed", "nan", nullptr},
        {"game.name", "", ""},        {"game.name", " spaced out ", " spaced out "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        const std::string variable = Settings::EnvironmentName(c.key);
        LogCapture log;
        Settings settings = Settings::Load(defaultsFile, {}, LookupIn({{variable, c.text}}));
        if (c.expected.is_null()) {
            EXPECT_TRUE(log.Contains(variable + " should be")) << log.Text();
            EXPECT_EQ(settings.Describe(c.key), Settings::Load(defaultsFile, {}, {}).Describe(c.key));
        } else if (c.expected.is_boolean()) {
            // The fallback is the negation of what is expected, so a read that falls back fails
            // whichever way the case goes.
            EXPECT_EQ(settings.GetBool(c.key, !c.expected.get<bool>()), c.expected.get<bool>());
        } else if (c.expected.is_number_integer()) {
            EXPECT_EQ(settings.GetInt(c.key), c.expected.get<int64_t>());
        } else if (c.expected.is_number()) {
            EXPECT_DOUBLE_EQ(settings.GetFloat(c.key), c.expected.get<double>());
        } else {
            EXPECT_EQ(settings.GetString(c.key, "?"), c.expected.get<std::string>());
        }
    }
}

// Dots and dashes both become underscores, and a capital inside a word adds no separator. Keys
// that differ only in those ways share one variable: net.port-number and net.port.number would
// both be STATUEFALL_NET_PORT_NUMBER.
TEST(SettingsNames, EnvironmentNameUpperCasesAndReplacesSeparators) {
    EXPECT_EQ(Settings::EnvironmentName("store.secureKey"), "STATUEFALL_STORE_SECUREKEY");
    EXPECT_EQ(Settings::EnvironmentName("net.port-number"), "STATUEFALL_NET_PORT_NUMBER");
}

TEST_F(SettingsTest, BrokenFilesAreLoggedAndLeaveTheEarlierLayer) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    // Nested(64) inside the root object makes 65 levels, one too many. The last text never closes
    // its 100000 brackets, yet must be reported for its depth and not as malformed, so the limit
    // has to act before a parser works through the nesting.
    const std::vector<Case> cases = {
        {"syntax error", R"({"game.name": "x",)", "malformed JSON"},
        {"not an object", R"(["game.name", "x"])", "not a JSON object"},
        {"empty file", "", "malformed JSON"},
        {"too deep", R"({"game.name": )" + Nested(64) + "}", "nested deeper than 64 levels"},
        {"too deep and unclosed", std::string(100000, '['), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // First the broken text is the user's file. That layer is lost as a whole, so
            // game.name goes back to its default, while the layers on both sides of it still
            // count.
            LogCapture log;
            Settings settings = LoadWithUser(c.text, {{"STATUEFALL_GAME_WIDTH", "9"}});
            EXPECT_TRUE(log.Contains(userFile.string() + ": " + c.logged)) << log.Text();
            EXPECT_EQ(settings.GetString("game.name"), "Statuefall");
            EXPECT_EQ(settings.GetInt("game.width"), 9) << "the environment still applies";
        }
        {
            LogCapture log;
            // Then the same text serves as the declarations. With nothing declared, the variable
            // has no setting to apply to, so no keys exist at all.
            fs::path broken = Write("broken.json", c.text);
            Settings settings = Settings::Load(broken, {}, LookupIn({{"STATUEFALL_GAME_WIDTH", "9"}}));
            EXPECT_TRUE(log.Contains(broken.string() + ": " + c.logged)) << log.Text();
            EXPECT_TRUE(settings.Keys().empty());
        }
    }
}

// The string starts with an escaped quote followed by 204 opening brackets. A scan that took the
// escaped quote for the end of the string would count them as nesting and refuse the file.
TEST_F(SettingsTest, DepthLimitCountsOnlyBracketsOutsideStrings) {
    LogCapture log;
    // 63 levels inside the root object is the deepest allowed; brackets in strings do not count.
    const std::string text = R"({"game.name": )" + Nested(63) + R"(, "game.nmae": "\"[[[[)" + std::string(200, '[') +
                             R"(", "game.fast": true})";
    Settings settings = LoadWithUser(text);
    EXPECT_FALSE(log.Contains("nested deeper")) << log.Text();
    // The 63 nested lists pass the depth check and are then refused for their type, and the good
    // entry that follows in the same file is still taken.
    EXPECT_TRUE(log.Contains("'game.name' in " + userFile.string() + " should be a string, not a list"));
    EXPECT_TRUE(settings.GetBool("game.fast"));
}

TEST_F(SettingsTest, MissingFilesAreOneLineEach) {
    LogCapture log;
    Settings settings = Settings::Load(root / "no-defaults.json", root / "no-user.json", LookupIn({}));
    EXPECT_TRUE(settings.Keys().empty());
    EXPECT_TRUE(log.Contains("no file at " + (root / "no-defaults.json").string())) << log.Text();
    EXPECT_TRUE(log.Contains("no file at " + (root / "no-user.json").string())) << log.Text();

    // A folder where a file should be is reported, not thrown.
    fs::create_directories(root / "folder.json");
    // Opening a folder as a stream can succeed on Linux, with only the read failing, so checking
    // the open alone would not be enough to notice this.
    LogCapture folderLog;
    Settings fromFolder = Settings::Load(defaultsFile, root / "folder.json", LookupIn({}));
    EXPECT_TRUE(folderLog.Contains("cannot read " + (root / "folder.json").string())) << folderLog.Text();
    EXPECT_EQ(fromFolder.GetInt("game.width"), 1280);
}

// Faulty declarations end in one of two ways. Without a usable default, or with a default that
// breaks its own range or choices, the setting does not exist. With a fault in some other member,
// the setting stays and keeps its default.
TEST_F(SettingsTest, BadDeclarationsAreSkipped) {
    LogCapture log;
    fs::path file = Write("declarations.json", R"({
        "no.default": {"help": "h"},
        "list.default": {"default": [1], "help": "h"},
        "not.object": 3,
        "odd.secret": {"default": "x", "secret": "yes", "help": "h"},
        "odd.member": {"default": "x", "defualt": 1, "help": "h"},
        "no.help": {"default": 2},
        "text.min": {"default": "x", "min": 1, "help": "h"},
        "odd.max": {"default": 2, "max": "ten", "help": "h"},
        "odd.choices": {"default": "a", "choices": "a", "help": "h"},
        "mixed.choices": {"default": "a", "choices": ["a", 1], "help": "h"},
        "crossed.range": {"default": 5, "min": 10, "max": 1, "help": "h"},
        "outside.range": {"default": 50, "min": 1, "max": 10, "help": "h"},
        "outside.choices": {"default": "c", "choices": ["a", "b"], "help": "h"},
        "fraction.min": {"default": 2, "min": 1.5, "help": "h"}
    })");
    Settings settings = Settings::Load(file, {}, LookupIn({}));
    EXPECT_FALSE(settings.Has("no.default"));
    EXPECT_FALSE(settings.Has("list.default"));
    EXPECT_FALSE(settings.Has("not.object"));
    EXPECT_TRUE(settings.IsSecret("odd.secret")) << "a doubtful flag keeps the value out of logs";
    EXPECT_EQ(settings.GetString("odd.member"), "x");
    EXPECT_EQ(settings.GetInt("no.help"), 2);
    // A bound or a list of choices that cannot apply is dropped; the setting stays.
    EXPECT_EQ(settings.GetString("text.min"), "x");
    EXPECT_EQ(settings.GetInt("odd.max"), 2);
    EXPECT_EQ(settings.GetString("odd.choices"), "a");
    EXPECT_EQ(settings.GetString("mixed.choices"), "a");
    // The default 2 makes this a whole-number setting, so a min of 1.5 does not suit it. The
    // setting survives with its value.
    EXPECT_EQ(settings.GetInt("fraction.min"), 2);
    // A declaration that contradicts itself is skipped.
    EXPECT_FALSE(settings.Has("crossed.range"));
    EXPECT_FALSE(settings.Has("outside.range"));
    EXPECT_FALSE(settings.Has("outside.choices"));
    // All the declarations share one log, so the fragments carry a key or wording particular to
    // one fault. A missing complaint is then printed by its fragment.
    for (const char* fragment : {"'no.default'", "'list.default'", "'not.object'", "'secret' of 'odd.secret'",
                                 "unknown member 'defualt'", "'no.help'", "'min' of 'text.min'", "'max' of 'odd.max'",
                                 "'choices' of 'odd.choices'", "'choices' of 'mixed.choices'",
                                 "'crossed.range' in", "has a min above its max",
                                 "default of 'outside.range' in", "is not a whole number from 1 to 10",
                                 "default of 'outside.choices' in", R"(is not one of "a", "b")"}) {
        EXPECT_TRUE(log.Contains(fragment)) << fragment << "\n" << log.Text();
    }
}

// A single capture spans every load below, so one search at the end covers accepted values,
// refused values and files that cannot be parsed.
TEST_F(SettingsTest, SecretsNeverReachTheLog) {
    LogCapture log;
    // The secret arrives by every layer, including broken ones, at debug level.
    fs::path declarations = Write("secret-defaults.json", std::string(R"({
        "net.token": {"default": ")") + SECRET + R"(", "secret": true, "help": "Token."},
        "net.port-number": {"default": 443, "secret": true, "help": "Port."},
        "net.other": {"default": ")" + SECRET + R"(", "secret": 1, "help": "Odd flag."}
    })");
    Settings fromDefaults = Settings::Load(declarations, {}, LookupIn({}));
    EXPECT_EQ(fromDefaults.GetString("net.token"), SECRET);

    // The token is a valid string, but the port is declared as a number, so its text is refused.
    // The line about that refusal must not quote the value.
    Write("user.json", std::string(R"({"net.token": ")") + SECRET + R"(", "net.port-number": ")" + SECRET + R"("})");
    Settings fromFile = Settings::Load(defaultsFile, userFile, LookupIn({}));
    EXPECT_EQ(fromFile.GetString("net.token"), SECRET);

    // The string ends just after the comma, and the word that follows is a syntax error right
    // behind the secret. The JSON library's parse errors quote a piece of the input, so their text
    // must not bring the secret into the log.
    Write("user.json", std::string(R"({"net.token": ")") + SECRET + R"(, "broken)");
    Settings::Load(defaultsFile, userFile, LookupIn({}));
    // Nested(80) breaks the depth limit, so this file is refused on a different path, again with
    // the secret in it.
    Write("user.json", std::string(R"({"net.token": ")") + SECRET + R"(", "x": )" + Nested(80) + "}");
    Settings::Load(defaultsFile, userFile, LookupIn({}));

    Settings fromEnvironment = Settings::Load(
        defaultsFile, {}, LookupIn({{"STATUEFALL_NET_TOKEN", SECRET}, {"STATUEFALL_NET_PORT_NUMBER", SECRET}}));
    EXPECT_EQ(fromEnvironment.GetString("net.token"), SECRET);
    // The text is no number, so the declared port stands.
    EXPECT_EQ(fromEnvironment.GetInt("net.port-number"), 443);

    // Without this check an empty log would let the next two pass while proving nothing.
    EXPECT_FALSE(log.Text().empty()) << "the broken layers were logged";
    EXPECT_FALSE(log.Contains(SECRET)) << log.Text();
    // Searching for the first part alone also catches a value that was cut short before it was
    // logged.
    EXPECT_FALSE(log.Contains("hunter2")) << log.Text();

    for (const Settings* settings : {&fromDefaults, &fromFile, &fromEnvironment}) {
        for (const std::string& key : settings->Keys()) {
            if (settings->IsSecret(key)) {
                EXPECT_EQ(settings->Describe(key), "(secret)") << key;
            }
        }
    }
    // A refused value leaves the default in place, and that default is hidden as well.
    EXPECT_EQ(fromEnvironment.Describe("net.port-number"), "(secret)");
    EXPECT_TRUE(fromDefaults.IsSecret("net.other"));
}

TEST(SettingsValues, TypedReadsAnswerTheFallbackForOtherTypes) {
    Settings settings;
    settings.Set("text", "words");
    settings.Set("count", 7);
    // 2^64-1 is above 9223372036854775807, the largest signed 64-bit integer, so GetInt must
    // answer the fallback instead of a wrapped number.
    settings.Set("huge", Json(18446744073709551615ULL));
    settings.Set("ratio", 0.5);
    settings.Set("flag", true);
    EXPECT_EQ(settings.GetString("count", "fb"), "fb");
    EXPECT_EQ(settings.GetInt("text", -1), -1);
    EXPECT_EQ(settings.GetInt("huge", -1), -1);
    // A true is not read as 1: booleans and numbers stay separate types.
    EXPECT_EQ(settings.GetInt("flag", -1), -1);
    EXPECT_DOUBLE_EQ(settings.GetFloat("flag", -1.0), -1.0);
    EXPECT_TRUE(settings.GetBool("count", true));
    EXPECT_EQ(settings.GetString("missing", "fb"), "fb");
    EXPECT_EQ(settings.Describe("text"), "words");
    EXPECT_EQ(settings.Describe("count"), "7");
    EXPECT_EQ(settings.Describe("flag"), "true");
    EXPECT_EQ(settings.Describe("missing"), "(unset)");
    EXPECT_FALSE(settings.Has("missing"));
}

TEST(SettingsValues, ASecretStaysSecretWhenReplaced) {
    Settings settings;
    settings.Set("key", "first", true, "Key.");
    // This call passes neither the secret flag nor a help text. Both must survive from the first
    // Set, or replacing a value would expose it in Describe.
    settings.Set("key", "second");
    EXPECT_TRUE(settings.IsSecret("key"));
    EXPECT_EQ(settings.Describe("key"), "(secret)");
    EXPECT_EQ(settings.GetString("key"), "second");
    EXPECT_EQ(settings.Help("key"), "Key.");
}

TEST(SettingsValues, CurrentIsProcessWide) {
    // The current settings outlive this test, so a copy is kept and put back at the end. The
    // checks in between are EXPECTs, which do not return early and so cannot skip the restore.
    Settings saved = Settings::Current();
    Settings settings;
    settings.Set("app.title", "Test");
    Settings::SetCurrent(settings);
    EXPECT_EQ(Settings::Current().GetString("app.title"), "Test");
    Settings::SetCurrent(saved);
}
