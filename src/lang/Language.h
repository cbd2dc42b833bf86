#pragma once
// The language the program speaks: chosen from the locale the way gettext
// chooses (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG), or named outright
// (--lang, the settings). Japanese is the game's own language and the
// answer whenever nothing else has a catalog.
#include <functional>
#include <optional>
#include <string>

namespace quolis {

enum class Language {
    Japanese,
    English,
};

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// The language of a locale environment:
// - the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and
//   not empty; unset, "C" or "POSIX" (with or without a codeset) mean
//   Japanese, and LANGUAGE is then not consulted, as gettext does;
// - otherwise each entry of the colon-separated LANGUAGE list in turn, then
//   the locale itself: "en…" is English, "ja…" Japanese, and a language
//   without a catalog is passed over;
// - nothing with a catalog: Japanese.
Language LanguageFromEnvironment(const EnvironmentReader& getenv);

// The language the process environment asks for.
Language LanguageFromProcessEnvironment();

// "ja" and "en" (the option's and the settings' names); nothing for others.
std::optional<Language> LanguageFromName(const std::string& name);
const char* LanguageName(Language language);

} // namespace quolis
