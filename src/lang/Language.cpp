/*
 * Turns the locale environment into one of the two catalog languages, and converts between the
 * languages and their short names. LanguageFromEnvironment takes the locale from LC_ALL,
 * LC_MESSAGES or LANG and stops at a plain locale. Otherwise it tries each LANGUAGE entry, then
 * the locale, all through CatalogLanguage. The environment is read only through the reader passed
 * in, and LanguageFromProcessEnvironment hands it std::getenv.
 */
#include "lang/Language.h"

#include <cstdlib>
#include <string_view>

namespace quolis {
namespace {

// The language of one locale or LANGUAGE entry ("en_GB.UTF-8", "ja", "de"),
// when it has a catalog.
std::optional<Language> CatalogLanguage(std::string_view entry) {
    // The language is the text before the first '_', '.' or '@': "en_GB.UTF-8" gives "en". With
    // none of them, npos keeps the whole entry.
    std::string_view lang = entry.substr(0, entry.find_first_of("_.@"));
    if (lang == "en") {
        return Language::English;
    }
    if (lang == "ja") {
        return Language::Japanese;
    }
    return std::nullopt;
}

bool IsPlainLocale(std::string_view locale) {
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

} // namespace

Language LanguageFromEnvironment(const EnvironmentReader& getenv) {
    std::string_view locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(var);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale.empty() || IsPlainLocale(locale)) {
        return Language::Japanese;
    }
    if (const char* list = getenv("LANGUAGE"); list != nullptr) {
        std::string_view rest = list;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            if (auto lang = CatalogLanguage(rest.substr(0, colon))) {
                return *lang;
            }
            // An empty entry, as in "ja::en", gives nothing and is passed over. The last entry has
            // no colon, so rest becomes empty and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return CatalogLanguage(locale).value_or(Language::Japanese);
}

Language LanguageFromProcessEnvironment() {
    return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

std::optional<Language> LanguageFromName(const std::string& name) {
    if (name == "ja") {
        return Language::Japanese;
    }
    if (name == "en") {
        return Language::English;
    }
    return std::nullopt;
}

const char* LanguageName(Language language) {
    return language == Language::English ? "en" : "ja";
}

} // namespace quolis
