// JSON conversion of field values: what each kind accepts, what it refuses (the
// value stays untouched), how it writes, and the reference second pass.
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "engine/content/ContentTestSupport.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldTable.h"

using contenttest::Stance;
using contenttest::Stats;
using engine::Color;
using engine::FieldCodec;
using engine::FieldContext;
using engine::Json;
using engine::Vec2;
using engine::Vec3;

namespace {

// Bad JSON in a test is reported with its text, but the test goes on with a null value instead of
// stopping.
Json Parse(const char* text) {
    auto parsed = engine::ParseJson(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Json());
}

// One read attempt from JSON text. For refused cases the last member is filler, because the check
// compares with the start value instead.
template <typename T> struct Case {
    const char* json;
    bool accepted;
    T expected; ///< after the read; the start value when refused
};

// Reads each case into a copy of `start`; a refused read must leave it as it was.
template <typename T> void CheckReads(T start, const std::vector<Case<T>>& cases) {
    FieldContext ctx;
    for (const Case<T>& c : cases) {
        // Adds the JSON text to a failure message, as the checks below are shared by all cases.
        SCOPED_TRACE(c.json);
        // A fresh copy for each case, so that one result cannot hide a failure in the next.
        T value = start;
        EXPECT_EQ(FieldCodec<T>::Read(Parse(c.json), value, ctx), c.accepted);
        EXPECT_EQ(value, c.accepted ? c.expected : start);
    }
}

// What Write gives reads back as the same value.
template <typename T> void CheckRoundTrip(const T& value, const T& other) {
    FieldContext ctx;
    // Starts from a different value, so a Read that returns true without storing anything is
    // noticed.
    T copy = other;
    Json written = FieldCodec<T>::Write(value);
    ASSERT_TRUE(FieldCodec<T>::Read(written, copy, ctx)) << written.dump();
    EXPECT_EQ(copy, value) << written.dump();
}

TEST(FieldCodecTest, Bool) {
    // Numbers, quoted words and null are not turned into a bool.
    CheckReads<bool>(false, {{"true", true, true}, {"false", true, false}, {"1", false, {}}, {"\"true\"", false, {}}, {"null", false, {}}});
    CheckRoundTrip(true, false);
}

TEST(FieldCodecTest, IntegersAcceptWholeNumbersThatFit) {
    // A fraction is accepted if it is zero, so 3.0 reads as 3 but 3.5 does not. 2147483648 and
    // -2147483649 lie one outside the range of int, and 1e300 must be caught before a conversion,
    // which would be undefined.
    CheckReads<int>(7, {
        {"5", true, 5},
        {"-12", true, -12},
        {"3.0", true, 3},
        {"3.5", false, 0},
        {"\"5\"", false, 0},
        {"true", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"1e300", false, 0},
        {"-1e300", false, 0},
    });
    CheckReads<uint8_t>(7, {{"255", true, 255}, {"256", false, 0}, {"-1", false, 0}, {"-0.0", true, 0}});
    // The largest int64_t has no exact double; it rounds up to 2^63. Comparing a double with "<=
    // max" would therefore accept 2^63 itself, which does not fit.
    CheckReads<int64_t>(7, {
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", false, 0},
        {"9223372036854775808.0", false, 0}, // 2^63 as a double: just out of range
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
    });
    // The same edge one bit higher: 18446744073709551616.0 is 2^64, one more than the largest
    // value.
    CheckReads<uint64_t>(7, {{"18446744073709551615", true, std::numeric_limits<uint64_t>::max()}, {"18446744073709551616.0", false, 0}});
    CheckRoundTrip(-42, 0);
    // Four thousand million is above the signed 32-bit maximum of 2147483647, so a detour through
    // int would spoil it.
    CheckRoundTrip<uint32_t>(4000000000u, 0);
}

TEST(FieldCodecTest, UnsignedFieldAcceptsASignedNumberBuiltInCode) {
    // Parsed text gives non-negative numbers as unsigned; JSON built in code does not.
    FieldContext ctx;
    uint32_t value = 0;
    EXPECT_TRUE(FieldCodec<uint32_t>::Read(Json(int64_t{5}), value, ctx));
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(FieldCodec<uint32_t>::Read(Json(int64_t{-5}), value, ctx));
    // Still 5 from the accepted read: the refused -5 neither wrapped round to a large number nor
    // cleared the value.
    EXPECT_EQ(value, 5u);
}

TEST(FieldCodecTest, Floats) {
    // 1e300 is valid JSON but far above the largest float, about 3.4e38, so it is refused instead
    // of becoming infinity. The double below takes it. Whole numbers are accepted for both.
    CheckReads<float>(0.25f, {{"1.5", true, 1.5f}, {"2", true, 2.0f}, {"-3", true, -3.0f}, {"\"1\"", false, 0}, {"null", false, 0}, {"1e300", false, 0}});
    CheckReads<double>(0.25, {{"1e300", true, 1e300}, {"[1]", false, 0}});
    CheckRoundTrip(0.1f, 0.0f);
    CheckRoundTrip(0.1, 0.0);
}

TEST(FieldCodecTest, Strings) {
    CheckReads<std::string>("old", {{"\"new\"", true, "new"}, {"\"\"", true, ""}, {"5", false, ""}, {"null", false, ""}, {"[\"a\"]", false, ""}});
    // Covers characters outside ASCII and quotes that need escaping in JSON text.
    CheckRoundTrip<std::string>("Ünïcode \"quoted\"", "");
}

TEST(FieldCodecTest, EnumerationsByNameAndByNumber) {
    // Names must match in case. A number must belong to a named value, so 7 is refused, and it
    // must be an integer in the JSON: 1.0 fails here although an int field takes 3.0.
    CheckReads<Stance>(Stance::HOLD, {
        {"\"ADVANCE\"", true, Stance::ADVANCE},
        {"2", true, Stance::RETREAT},
        {"\"advance\"", false, {}},
        {"\"CHARGE\"", false, {}},
        {"7", false, {}},
        {"1.0", false, {}},
        {"true", false, {}},
    });
    EXPECT_EQ(FieldCodec<Stance>::Write(Stance::RETREAT), Json("RETREAT"));
    // A value without a name is written as its number.
    EXPECT_EQ(FieldCodec<Stance>::Write(static_cast<Stance>(9)), Json(9));
    CheckRoundTrip(Stance::ADVANCE, Stance::HOLD);
}

TEST(FieldCodecTest, Vectors) {
    // Starting from 9, 9 shows up a half-done read: for [1, "2"] the first number is good, yet x
    // must stay 9.
    CheckReads<Vec2>({9, 9}, {
        {"[1, 2]", true, {1, 2}},
        {"{\"x\": 1, \"y\": 2}", true, {1, 2}},
        {"[1]", false, {}},
        {"[1, 2, 3]", false, {}},
        {"[1, \"2\"]", false, {}},
        {"{\"x\": 1}", false, {}},
        {"\"1,2\"", false, {}},
        {"[1, 1e300]", false, {}},
    });
    // A missing z becomes 0, not the 9 the value held before. Only z may be left out: without x
    // the read is refused.
    CheckReads<Vec3>({9, 9, 9}, {
        {"[1, 2, 3]", true, {1, 2, 3}},
        {"[1, 2]", true, {1, 2, 0}}, // a 2D position lies at z 0
        {"{\"x\": 1, \"y\": 2, \"z\": 3}", true, {1, 2, 3}},
        {"{\"x\": 1, \"y\": 2}", true, {1, 2, 0}},
        {"[1, 2, 3, 4]", false, {}},
        {"[]", false, {}},
        {"{\"y\": 2, \"z\": 3}", false, {}},
        {"5", false, {}},
    });
    CheckRoundTrip(Vec2{1.5f, -2}, Vec2{});
    CheckRoundTrip(Vec3{1.5f, -2, 3}, Vec3{});
}

TEST(FieldCodecTest, ColoursInAllThreeForms) {
    // Alpha is 1 when left out, in all three forms. In the hex form each pair of digits is divided
    // by 255, so 80 is 128 / 255, about 0.502. Five digits, letters beyond F and colour names are
    // refused.
    CheckReads<Color>({0.5f, 0.5f, 0.5f, 0.5f}, {
        {"\"#FF0000\"", true, {1, 0, 0, 1}},
        {"\"#00ff0080\"", true, {0, 1, 0, 128 / 255.0f}},
        {"[0.1, 0.2, 0.3]", true, {0.1f, 0.2f, 0.3f, 1}},
        {"[0.1, 0.2, 0.3, 0.4]", true, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"{\"r\": 0.1, \"g\": 0.2, \"b\": 0.3}", true, {0.1f, 0.2f, 0.3f, 1}},
        {"{\"r\": 0.1, \"g\": 0.2, \"b\": 0.3, \"a\": 0}", true, {0.1f, 0.2f, 0.3f, 0}},
        {"\"red\"", false, {}},
        {"\"#12345\"", false, {}},
        {"\"#GG0000\"", false, {}},
        {"[0.1, 0.2]", false, {}},
        {"{\"r\": 0.1, \"g\": 0.2}", false, {}},
        {"null", false, {}},
    });
    // Fractions such as 0.125 fall between the steps of 1/255 (0.125 * 255 = 31.875), so an
    // eight-bit hex form could not carry them exactly.
    CheckRoundTrip(Color{0.25f, 0.5f, 0.75f, 0.125f}, Color{});
}

TEST(FieldCodecTest, ListsFailWholeOnOneWrongElement) {
    // A read replaces the list and does not add to it: [] empties the {9}. After the wrong "x" the
    // list must still be {9}, not {1}.
    CheckReads<std::vector<int>>({9}, {{"[1, 2, 3]", true, {1, 2, 3}}, {"[]", true, {}}, {"[1, \"x\", 3]", false, {}}, {"5", false, {}}});
    // std::vector<bool> packs its elements and gives no bool& to them, so it cannot be filled in
    // place like other lists.
    CheckReads<std::vector<bool>>({false}, {{"[true, false, true]", true, {true, false, true}}, {"[true, 1]", false, {}}});
    // Names and numbers may be mixed within one list, as each element is read by itself.
    CheckReads<std::vector<Stance>>({}, {{"[\"HOLD\", 1]", true, {Stance::HOLD, Stance::ADVANCE}}});
    CheckRoundTrip(std::vector<std::string>{"a", "b"}, {});
}

TEST(FieldCodecTest, NestedRecordKeepsAbsentMembers) {
    // The record starts with hp 10 and speed 1.5, and members absent from the JSON keep those
    // values. An unknown member is no reason to refuse, but anything other than an object is.
    CheckReads<Stats>({}, {
        {"{\"hp\": 20}", true, {20, 1.5f}},
        {"{\"speed\": 3}", true, {10, 3.0f}},
        {"{}", true, {10, 1.5f}},
        {"{\"unknown\": 1}", true, {10, 1.5f}},
        {"[20]", false, {}},
        {"20", false, {}},
    });
    // Elements of a list of records start from the record's defaults.
    CheckReads<std::vector<Stats>>({}, {{"[{\"hp\": 3}, {\"speed\": 4}]", true, {{3, 1.5f}, {10, 4.0f}}}});
    CheckRoundTrip(Stats{42, 0.5f}, Stats{});
}

TEST(FieldCodecTest, NestedRecordLogsAWrongMemberAndKeepsIt) {
    engine::LogCapture log;
    FieldContext ctx;
    Stats stats;
    // A wrong member does not fail the record, unlike a wrong element in a list: the read returns
    // true, hp stays 10 and speed still becomes 4.
    EXPECT_TRUE(FieldCodec<Stats>::Read(Parse(R"({"hp": "lots", "speed": 4})"), stats, ctx));
    EXPECT_EQ(stats, (Stats{10, 4.0f}));
    EXPECT_TRUE(log.Contains("\"hp\" has the wrong type")) << log.Text();
}

TEST(FieldCodecTest, ResourceReferences) {
    // null is refused here, whereas an object reference takes it as "no target".
    CheckReads<engine::ResourceRef>({"Old"}, {{"\"Sounds/Hit\"", true, {"Sounds/Hit"}}, {"5", false, {}}, {"null", false, {}}});
    EXPECT_EQ(FieldCodec<engine::ResourceRef>::Write({"Units/Archer"}), Json("Units/Archer"));
}

// A tree context over name paths, as the template loader gives one.
class PathContext : public FieldContext {
public:
    // Filled by the tests with the objects a path should lead to; a path missing from it counts as
    // not found.
    std::map<std::string, engine::GameObject*> objects;
    // Appears at the front of logged messages, which the test of missing references checks.
    std::string Where() const override { return "Test/Tree"; }
    engine::GameObject* FindObject(std::string_view path) const override {
        // The map is searched by std::string, so the view has to be copied into one first.
        auto it = objects.find(std::string(path));
        return it == objects.end() ? nullptr : it->second;
    }
};

// Used by the tests that create game objects and components; the plain value tests above do
// without a fixture.
class FieldCodecReferenceTest : public contenttest::ContentTest {};

TEST_F(FieldCodecReferenceTest, ObjectReferencesResolveAfterTheTreeIsBuilt) {
    using Ref = engine::ObjectRef<>;
    PathContext ctx;
    Ref ref;
    // Reading stores only the path, as the target may not exist yet; here it is created after the
    // read. Resolve is the second pass that turns the path into a pointer.
    ASSERT_TRUE(FieldCodec<Ref>::Read(Json("Bow/Tip"), ref, ctx));
    EXPECT_EQ(ref.path, "Bow/Tip");
    EXPECT_FALSE(ref); // nothing is looked up while reading

    engine::GameObject* tip = engine::GameObject::Create("Tip");
    ctx.objects["Bow/Tip"] = tip;
    FieldCodec<Ref>::Resolve(ref, ctx);
    EXPECT_EQ(ref.Get(), tip);
    EXPECT_EQ(FieldCodec<Ref>::Write(ref), Json("Bow/Tip"));

    // Reading a new path drops the old target until the next resolve.
    ASSERT_TRUE(FieldCodec<Ref>::Read(Json("Other"), ref, ctx));
    EXPECT_FALSE(ref);
    // null clears the reference; it writes back as null.
    ASSERT_TRUE(FieldCodec<Ref>::Read(Json(), ref, ctx));
    EXPECT_TRUE(ref.path.empty());
    EXPECT_EQ(FieldCodec<Ref>::Write(ref), Json());
    // A number is neither a path nor null, so it is refused.
    EXPECT_FALSE(FieldCodec<Ref>::Read(Json(5), ref, ctx));
}

TEST_F(FieldCodecReferenceTest, ComponentReferenceFindsTheFirstComponentOfItsType) {
    PathContext ctx;
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* soldier = other->AddComponent<contenttest::TestSoldier>();
    ctx.objects["Other"] = other;
    // The path names the game object, but the reference ends up at the component of this type on
    // it.
    engine::ObjectRef<contenttest::TestSoldier> ref;
    ASSERT_TRUE(FieldCodec<decltype(ref)>::Read(Json("Other"), ref, ctx));
    FieldCodec<decltype(ref)>::Resolve(ref, ctx);
    EXPECT_EQ(ref.Get(), soldier);
}

TEST_F(FieldCodecReferenceTest, MissingReferenceIsLoggedAndStaysNull) {
    engine::LogCapture log;
    PathContext ctx;
    ctx.objects["Plain"] = engine::GameObject::Create("Plain"); // has no TestSoldier
    // The paths are set by hand, without a Read, to test the second pass alone.
    std::vector<engine::ObjectRef<contenttest::TestSoldier>> refs(2);
    refs[0].path = "Nowhere";
    refs[1].path = "Plain";
    // Resolving a list goes through its elements, and one failure does not stop the next: both
    // messages are expected below.
    engine::ResolveField(refs, ctx);
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_TRUE(log.Contains("Test/Tree: no object at \"Nowhere\"")) << log.Text();
    // The object at "Plain" exists but lacks the component, and that is reported in the same words
    // as a missing object.
    EXPECT_TRUE(log.Contains("Test/Tree: no object at \"Plain\"")) << log.Text();
}

TEST(FieldTableTest, ReadFieldsLogsUnknownAndWrongTypedKeysAndKeepsThem) {
    struct Named : FieldContext {
        std::string Where() const override { return "Units/Archer: Archer"; }
    } ctx;
    const auto& fields = engine::RecordFields<Stats>();
    Stats stats;
    engine::LogCapture log;
    // The true asks for unknown keys to be logged, and "type" names a key exempt from that. Of the
    // four keys only speed is stored: hp has the wrong type and range is not a field.
    engine::ReadFields(fields, &stats, Parse(R"({"hp": [1], "speed": 5, "range": 3, "type": "Archer"})"), ctx, true, "type");
    EXPECT_EQ(stats, (Stats{10, 5.0f}));
    EXPECT_TRUE(log.Contains("Units/Archer: Archer: field \"hp\" has the wrong type")) << log.Text();
    EXPECT_TRUE(log.Contains("Units/Archer: Archer: unknown field \"range\" skipped")) << log.Text();
    EXPECT_FALSE(log.Contains("\"type\"")) << log.Text();

    // Emptied so that the messages of the first read cannot fail the check for silence.
    log.Clear();
    // With false, an unknown key is skipped without a message, which suits JSON that holds keys
    // meant for other readers.
    engine::ReadFields(fields, &stats, Parse(R"({"range": 3})"), ctx, false);
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    Json out = Json::object();
    engine::WriteFields(fields, &stats, out);
    // speed is written as 5.0 and hp as 10: a float field stays a floating-point number in the
    // JSON even when its value is whole.
    EXPECT_EQ(out.dump(), R"({"hp":10,"speed":5.0})");
}

} // namespace
