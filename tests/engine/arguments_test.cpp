// One converter for calls by position (engine operations) and by name (host commands).
#include "engine/model/arguments.h"

#include <functional>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Gives the message of an OperationError the call throws, or "(accepted)" if it returns; any other
// exception propagates out of the test.
std::string refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const OperationError& e) {
        return e.what();
    }
    return "(accepted)";
}

// The same value refused the same way whichever way it was passed; only the framing differs.
TEST(Arguments, ByPositionAndByNameARefusalIsWordedAlike) {
    // Each case gives a spec, a value it refuses, and the part of the message that both call
    // styles share.
    const struct {
        ArgSpec arg;
        Json value;
        std::string mustBe;
    } cases[] = {
        {textArg("t"), 3, "must be a text, not 3."},
        {optTextArg("t"), Json::array(), "must be a text, not a list."},
        {boolArg("b"), "yes", "must be true or false, not the text \"yes\"."},
        {intArg("n", 1, 9), 10, "must be a whole number from 1 to 9, not 10."},
        {intArg("n", 1, 9), 2.5, "must be a whole number from 1 to 9, not 2.5."},
        {numberArg("z"), "1", "must be a number, not the text \"1\"."},
        {keyArg("k"), "x1",
         "must be a whole number from -2147483648 to 2147483647, not the text \"x1\"."},
        {bytesArg("p"), Json::array({1, -1}),
         "must be a list of bytes (whole numbers from 0 to 255), not a list whose entry 2 is -1."},
        {bytesArg("p"), Json::object(),
         "must be a list of bytes (whole numbers from 0 to 255), not a record."},
    };
    // Only the frame differs: by position it is "op: argument N (name) ", by name it is "invalid
    // args `name` for command `cmd`: ".
    for (const auto& c : cases) {
        const std::string& name = c.arg.name;
        EXPECT_EQ(refusalOf([&] { convertPositional("op", {c.arg}, Json::array({c.value})); }),
                  "op: argument 1 (" + name + ") " + c.mustBe);
        Json named = Json::object();
        named[name] = c.value;
        EXPECT_EQ(refusalOf([&] { convertNamed("cmd", {c.arg}, named); }),
                  "invalid args `" + name + "` for command `cmd`: " + c.mustBe);
    }
}

TEST(Arguments, MissingAndNullArgumentsFollowTheirCallsRules) {
    const std::vector<ArgSpec> schema = {textArg("a"), textArg("b")};
    // By position a null is a missing argument; by name it is a value of the wrong type, and
    // only a key left out is missing.
    EXPECT_EQ(refusalOf([&] {
                  convertPositional("op", schema, Json::array({"x", nullptr}));
              }),
              "op: argument 2 (b) must be a text and is missing.");
    EXPECT_EQ(refusalOf([&] {
                  convertNamed("cmd", schema, Json{{"a", "x"}, {"b", nullptr}});
              }),
              "invalid args `b` for command `cmd`: must be a text, not null.");
    EXPECT_EQ(refusalOf([&] {
                  convertNamed("cmd", schema, Json{{"b", 1}});
              }),
              "command cmd missing required key a");
    // A list given to the named converter has no keys, so the first required key is reported
    // missing.
    EXPECT_EQ(refusalOf([&] {
                  convertNamed("cmd", schema, Json::array({"x", "y"}));
              }),
              "command cmd missing required key a");
    // Extra arguments by position are refused with a count, while an extra key by name (see the
    // next test) is ignored.
    EXPECT_EQ(refusalOf([&] {
                  convertPositional("op", schema, Json::array({1, 2, 3}));
              }),
              "op takes 2 arguments, not 3.");
}

TEST(Arguments, WhatFitsIsConvertedOnceAndFoundByPositionOrName) {
    // The schema holds n, an int from 0 to 10; k, a key; t, optional text; v, any value; f, text
    // defaulting to "fallback"; and p, bytes.
    const std::vector<ArgSpec> schema = {intArg("n", 0, 10),       keyArg("k"),
                                         optTextArg("t"),          valueArg("v"),
                                         textArg("f", "fallback"), bytesArg("p")};
    // 3.0 is stored as the integer 3, and the text "12" becomes the key 12.
    const Json given = {{"n", 3.0}, {"k", "12"}, {"v", {{"x", 1}}}, {"p", {0, 255}}, {"extra", 1}};
    const Args named = convertNamed("cmd", schema, given);
    EXPECT_TRUE(named.value("n").is_number_integer());
    EXPECT_EQ(named.value("n"), 3);
    EXPECT_EQ(named.value("k"), 12);
    EXPECT_FALSE(named.optText("t"));
    EXPECT_EQ(named.value("v"), (Json{{"x", 1}}));
    EXPECT_EQ(named.text("f"), "fallback");
    EXPECT_EQ(named.value("p"), Json::array({0, 255}));
    EXPECT_TRUE(named.value("extra").is_null()); // not in the schema

    // A null by position counts as not given: t stays absent, v stays null, and f takes its
    // default.
    const Args positional =
        convertPositional("op", schema, Json::array({3.0, "12", nullptr, nullptr, nullptr, {7}}));
    EXPECT_EQ(positional.integer(0), 3);
    EXPECT_EQ(positional.integer(1), 12);
    EXPECT_FALSE(positional.has(2));
    EXPECT_EQ(positional.text(4), "fallback");
    EXPECT_EQ(positional.value(5), Json::array({7}));
    // With three arguments given, only p is reported missing, so v and f may be left out.
    EXPECT_EQ(refusalOf([&] {
                  convertPositional("op", schema, Json::array({3, 1, "t"}));
              }),
              "op: argument 6 (p) must be a list of bytes (whole numbers from 0 to 255) and is "
              "missing.");
}

} // namespace
} // namespace bondscape
