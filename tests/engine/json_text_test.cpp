#include "engine/model/json_text.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

TEST(JsonText, NumbersTakeTheShortestExactForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {-1.73, "-1.73"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456.789, "123456.789"},
        {0.1 + 0.2, "0.30000000000000004"},
        {2.5e-300, "2.5e-300"},
        {-1e300, "-1e+300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(JsonText, IndentedObjectsPutIndexKeysFirstAndKeepTheRestInOrder) {
    Json v = Json::object();
    v["b"] = 1;
    v["12"] = "x";
    v["a"] = Json::array();
    v["2"] = Json::object();
    v["01"] = true; // not an index key: a leading zero
    EXPECT_EQ(toJsonText(v, 2), "{\n  \"2\": {},\n  \"12\": \"x\",\n  \"b\": 1,\n  \"a\": [],\n"
                                "  \"01\": true\n}");
    EXPECT_EQ(toJsonText(v), "{\"2\":{},\"12\":\"x\",\"b\":1,\"a\":[],\"01\":true}");
}

TEST(JsonText, StringsEscapeOnlyQuotesBackslashesAndControls) {
    Json v = std::string("a\"b\\c\n\t\x01 é/<>");
    EXPECT_EQ(toJsonText(v), "\"a\\\"b\\\\c\\n\\t\\u0001 é/<>\"");
}

TEST(JsonText, ParseRejectsNonJson) {
    EXPECT_FALSE(parseJsonText("{").has_value());
    EXPECT_FALSE(parseJsonText("NaN").has_value());
    ASSERT_TRUE(parseJsonText("[1, 2.5]").has_value());
}

TEST(JsonText, HashCountsUtf16CodeUnits) {
    // FNV-1a of the empty text is the offset basis.
    EXPECT_EQ(hex8(fnv1aUtf16("")), "811c9dc5");
    // "a": (2166136261 ^ 97) * 16777619 mod 2^32.
    EXPECT_EQ(hex8(fnv1aUtf16("a")), "e40c292c");
    // A character outside the basic plane is two code units, not four bytes.
    std::uint32_t h = 2166136261u;
    for (std::uint32_t unit : {0xD83Du, 0xDE00u}) {
        h ^= unit;
        h *= 16777619u;
    }
    EXPECT_EQ(fnv1aUtf16("\xF0\x9F\x98\x80"), h);
}

// Bytes from outside that are no UTF-8 become U+FFFD one byte at a time, so the text can
// always be written as JSON; well-formed text is left as it is.
TEST(JsonText, MalformedUtf8IsReplacedByteByByte) {
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"Cl", "Cl"},
        {"\xC3\xA9\xE2\x98\x90\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x98\x90\xF0\x9F\x98\x80"},
        {"\xFF\xFE", r + r},
        {"a\xC3", "a" + r},                  // cut short
        {"\xC0\xAF", r + r},                 // overlong
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(validUtf8(in), out);
        EXPECT_NO_THROW((void)Json(validUtf8(in)).dump());
    }
}

} // namespace
} // namespace bondscape
