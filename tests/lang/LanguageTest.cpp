// The language chosen from a locale environment, in gettext's order.
#include "lang/Language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quolis {
namespace {

// The lambda answers each variable name from the map and returns nullptr for a name not in it,
// which these tests use as an unset variable; the returned pointer points into env, which outlives
// the call because LanguageFromEnvironment finishes inside From.
Language From(const std::map<std::string, std::string>& env) {
    return LanguageFromEnvironment([&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

// With nothing set the game's own language, Japanese, is chosen; English comes only when the
// language part is exactly "en", with or without a territory and codeset after it.
TEST(LocaleLanguage, TheLocaleSpeaksEnglishOnlyWhenItIsEnglish) {
    EXPECT_EQ(From({}), Language::Japanese);
    EXPECT_EQ(From({{"LANG", "en_US.UTF-8"}}), Language::English);
    EXPECT_EQ(From({{"LANG", "en"}}), Language::English);
    EXPECT_EQ(From({{"LANG", "ja_JP.UTF-8"}}), Language::Japanese);
    EXPECT_EQ(From({{"LANG", "C"}}), Language::Japanese);
    EXPECT_EQ(From({{"LANG", "C.UTF-8"}}), Language::Japanese);
    EXPECT_EQ(From({{"LANG", "POSIX"}}), Language::Japanese);
    // A language without a catalog: the game's own.
    EXPECT_EQ(From({{"LANG", "de_DE.UTF-8"}}), Language::Japanese);
    // "eng" or "english" are not the two-letter code.
    EXPECT_EQ(From({{"LANG", "eng"}}), Language::Japanese);
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty value is passed over like an unset
// one, but a set C locale is not, so LC_ALL=C gives Japanese even with an English LANG.
TEST(LocaleLanguage, LcAllThenLcMessagesThenLangAndEmptyMeansUnset) {
    EXPECT_EQ(From({{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ja_JP"}}),
              Language::English);
    EXPECT_EQ(From({{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US"}}), Language::Japanese);
    EXPECT_EQ(From({{"LC_MESSAGES", "en_US"}, {"LANG", "ja_JP"}}), Language::English);
    EXPECT_EQ(From({{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US"}}), Language::English);
    EXPECT_EQ(From({{"LC_ALL", "C"}, {"LANG", "en_US"}}), Language::Japanese);
}

TEST(LocaleLanguage, LanguageListComesFirstButNotUnderTheCLocale) {
    EXPECT_EQ(From({{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}), Language::English);
    // The first listed entry that has a catalog decides, so "ja" ahead of "en" gives Japanese even
    // under an English LANG.
    EXPECT_EQ(From({{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}), Language::Japanese);
    // Entries without a catalog are passed over.
    EXPECT_EQ(From({{"LANGUAGE", "de:fr:en_GB"}, {"LANG", "de_DE.UTF-8"}}), Language::English);
    // Empty entries and entries without a catalog are skipped; with none left, the locale chain
    // decides, here LANG's English.
    EXPECT_EQ(From({{"LANGUAGE", "de::"}, {"LANG", "en_US.UTF-8"}}), Language::English);
    EXPECT_EQ(From({{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}), Language::English);
    // gettext ignores LANGUAGE when the locale is C or unset.
    EXPECT_EQ(From({{"LANGUAGE", "en"}}), Language::Japanese);
    // LANG=C makes LANGUAGE count for nothing, just as an unset locale does above.
    EXPECT_EQ(From({{"LANGUAGE", "en"}, {"LANG", "C"}}), Language::Japanese);
}

TEST(LocaleLanguage, NamesOfTheOptionAndTheSettings) {
    EXPECT_EQ(LanguageFromName("en"), Language::English);
    EXPECT_EQ(LanguageFromName("ja"), Language::Japanese);
    // The lookup is exact and case-sensitive: only the lowercase two-letter codes give a language,
    // and the results round-trip through LanguageName.
    EXPECT_FALSE(LanguageFromName("EN"));
    EXPECT_FALSE(LanguageFromName(""));
    EXPECT_FALSE(LanguageFromName("english"));
    EXPECT_STREQ(LanguageName(*LanguageFromName("en")), "en");
    EXPECT_STREQ(LanguageName(*LanguageFromName("ja")), "ja");
}

} // namespace
} // namespace quolis
