// The message catalog reader on what msgfmt writes, in both byte orders,
// and on cut and garbled files.
#include "lang/Catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace quolis {
namespace {

std::string ReadMo(const char* order) {
    std::ifstream in(std::string(QUOLIS_LANG_TEST_DIR) + "/sample-" + order + ".mo",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Catalog : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        bytes_ = ReadMo(GetParam());
        if (bytes_.empty()) {
            GTEST_SKIP() << "msgfmt was not found when the tests were built";
        }
    }
    std::string bytes_;
};

TEST_P(Catalog, MsgfmtOutputReadsWithContextsPluralsAndWithoutUntranslatedOrFuzzy) {
    MessageCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.Load(bytes_, &error)) << error;
    ASSERT_NE(catalog.Find("終了してもよいですか？"), nullptr);
    EXPECT_EQ(*catalog.Find("終了してもよいですか？"), "Do you really want to quit?");
    EXPECT_EQ(catalog.Translate("はい(Y)"), "Yes (Y)");
    EXPECT_EQ(catalog.Translate(std::string("title\x04はじめから")), "New Game");
    EXPECT_EQ(catalog.Find("はじめから"), nullptr); // only with its context
    EXPECT_EQ(catalog.Translate("%d体"), "%d creature");
    // Untranslated and fuzzy entries, and the header, read as missing.
    EXPECT_EQ(catalog.Translate("訳のない文"), "訳のない文");
    EXPECT_EQ(catalog.Find("あいまいな訳"), nullptr);
    EXPECT_EQ(catalog.Find(""), nullptr);
    EXPECT_EQ(catalog.Size(), 4u);
}

TEST_P(Catalog, EveryCutOfTheFileIsRefusedAndLeavesTheCatalogEmpty) {
    MessageCatalog catalog;
    std::string error;
    // Everything up to the last string's end is needed: each shorter file
    // is refused, none read out of bounds (the sanitizers watch).
    for (std::size_t n = 0; n + 1 < bytes_.size(); ++n) {
        std::string cut = bytes_.substr(0, n);
        error.clear();
        EXPECT_FALSE(catalog.Load(cut, &error)) << n;
        EXPECT_EQ(catalog.Size(), 0u) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Catalog, ::testing::Values("little", "big"));

// A minimal little-endian file: header, then `count` table entries that all
// point at `offset` with `length`.
std::string Garbled(std::uint32_t count, std::uint32_t length, std::uint32_t offset) {
    std::string b;
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    word(0x950412de);
    word(0);
    word(count);
    word(28); // originals
    word(36); // translations
    word(0);
    word(0);
    word(length);
    word(offset);
    word(length);
    word(offset);
    b += "abc";
    return b;
}

TEST(CatalogGarbage, TablesOrStringsOutsideTheFileAreRefused) {
    MessageCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.Load(Garbled(1, 3, 44), &error)) << error;
    EXPECT_EQ(catalog.Translate("abc"), "abc"); // key and text the same
    EXPECT_EQ(catalog.Size(), 1u);
    // A count far beyond the file: refused before any table is read.
    EXPECT_FALSE(catalog.Load(Garbled(0xffffffffu, 3, 44), &error));
    EXPECT_EQ(catalog.Size(), 0u);
    EXPECT_FALSE(catalog.Load(Garbled(2, 3, 44), &error));
    // A string running past the end, or starting far beyond it (no wrap).
    EXPECT_FALSE(catalog.Load(Garbled(1, 4, 44), &error));
    EXPECT_FALSE(catalog.Load(Garbled(1, 3, 0xfffffffeu), &error));
    EXPECT_FALSE(catalog.Load(Garbled(1, 0xffffffffu, 44), &error));
    // Not a catalog at all, or an unknown major revision.
    EXPECT_FALSE(catalog.Load("", &error));
    EXPECT_FALSE(catalog.Load("plain text, no magic", &error));
    std::string future = Garbled(1, 3, 44);
    future[6] = 2;
    EXPECT_FALSE(catalog.Load(future, &error));
    EXPECT_NE(error.find("revision"), std::string::npos);
}

} // namespace
} // namespace quolis
