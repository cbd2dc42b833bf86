/*
 * The tests check that WriteJson prints a value exactly in three layouts: indented, one line with
 * a space after each separator, and compact with no spaces. They also check number formatting,
 * escaping of control characters, and U+FFFD in place of bytes that are not text. Values are built
 * from initializer lists, with JsonText turning CP932 bytes into UTF-8 when the value is made.
 */
#include "common/Json.h"

#include <gtest/gtest.h>

namespace quolis {
namespace {

Json Sample() {
    // The sample combines a converted name, a scalar array, nested objects, an empty array, an
    // empty object and a string that needs escapes. This way every layout shows how it treats each
    // of them.
    return {
        {"name", JsonText("\x83\x4e")}, // CP932 "ク"
        {"list", {1, -2}},
        {"objects", Json::array({{{"a", true}}, Json::object()})},
        {"empty", Json::array()},
        {"quote", "a\"b\\c\n"},
    };
}

TEST(Json, IndentedAndOneLineLayoutsHoldTheSameValues) {
    // Indented puts each object member on its own line, two spaces deeper per level, and ends with
    // a newline. A scalar array such as [1, -2] stays inline, while an array of objects opens one
    // line per object.
    EXPECT_EQ(WriteJson(Sample(), JsonLayout::Indented), "{\n"
                                                         "  \"name\": \"\xe3\x82\xaf\",\n"
                                                         "  \"list\": [1, -2],\n"
                                                         "  \"objects\": [\n"
                                                         "    {\n"
                                                         "      \"a\": true\n"
                                                         "    },\n"
                                                         "    {}\n"
                                                         "  ],\n"
                                                         "  \"empty\": [],\n"
                                                         "  \"quote\": \"a\\\"b\\\\c\\n\"\n"
                                                         "}\n");
    EXPECT_EQ(WriteJson(Sample(), JsonLayout::OneLine),
              "{\"name\": \"\xe3\x82\xaf\", \"list\": [1, -2], "
              "\"objects\": [{\"a\": true}, {}], \"empty\": [], "
              "\"quote\": \"a\\\"b\\\\c\\n\"}");
    EXPECT_EQ(WriteJson(Sample(), JsonLayout::Compact),
              "{\"name\":\"\xe3\x82\xaf\",\"list\":[1,-2],\"objects\":[{\"a\":true},{}],"
              "\"empty\":[],\"quote\":\"a\\\"b\\\\c\\n\"}");
}

TEST(Json, ArraysOfArraysPutEachInnerArrayOnALineOfItsOwn) {
    // An array holding only arrays gives each inner array its own line. An array mixing objects
    // and scalars keeps its items together on one indented line.
    const Json grid = {{"grid", Json::array({{1, 2}, {3}, Json::array()})},
                       {"mixed", Json::array({Json::object(), 5, "x"})}};
    EXPECT_EQ(WriteJson(grid, JsonLayout::Indented), "{\n"
                                                     "  \"grid\": [\n"
                                                     "    [1, 2],\n"
                                                     "    [3],\n"
                                                     "    []\n"
                                                     "  ],\n"
                                                     "  \"mixed\": [\n"
                                                     "    {}, 5, \"x\"\n"
                                                     "  ]\n"
                                                     "}\n");
    EXPECT_EQ(WriteJson(grid, JsonLayout::OneLine),
              "{\"grid\": [[1, 2], [3], []], \"mixed\": [{}, 5, \"x\"]}");
    // A plain value alone has no line break after it.
    EXPECT_EQ(WriteJson(Json(7), JsonLayout::Indented), "7");
    EXPECT_EQ(WriteJson(Json::object(), JsonLayout::Indented), "{}\n");
}

TEST(Json, FloatsHaveNineSignificantDigitsAndIntegersAllTheirs) {
    // Doubles print with nine significant digits, so the float 0.1 widened to double shows as
    // 0.100000001 and 1.0 prints as 1. 64-bit integers print every digit, including
    // -9007199254740993, which a double cannot hold exactly, and 2^63 as unsigned.
    const Json numbers = {{"f", {0.5, 1.0, static_cast<double>(0.1f), -2.5e20}},
                          {"i", {std::int64_t{-9007199254740993}, std::uint64_t{1} << 63}}};
    EXPECT_EQ(WriteJson(numbers, JsonLayout::OneLine),
              "{\"f\": [0.5, 1, 0.100000001, -2.5e+20], "
              "\"i\": [-9007199254740993, 9223372036854775808]}");
}

TEST(Json, ControlCharactersAreEscapedAndBadTextBecomesReplacementCharacters) {
    EXPECT_EQ(WriteJson(Json::array({"\x01\t\r\x1f"}), JsonLayout::OneLine),
              "[\"\\u0001\\t\\r\\u001f\"]");
    // A lead byte without its trail byte is not CP932: U+FFFD.
    EXPECT_EQ(WriteJson(Json::array({JsonText("a\x83")}), JsonLayout::OneLine),
              "[\"a\xef\xbf\xbd\"]");
    // Text that is not UTF-8 (never made by JsonText) is written with U+FFFD
    // in place of its bad bytes, not thrown at the caller.
    EXPECT_EQ(WriteJson({{"k", "b\xff"}}, JsonLayout::Indented),
              "{\n  \"k\": \"b\xef\xbf\xbd\"\n}\n");
    // The compact layout replaces bad bytes in the same way.
    EXPECT_EQ(WriteJson({{"k", "b\xff"}}, JsonLayout::Compact), "{\"k\":\"b\xef\xbf\xbd\"}");
}

} // namespace
} // namespace quolis
