// Which words start a statement: every keyword of the language reaches its
// statement, and any other word (also a keyword in a spelling the language
// does not take) is a line of dialogue.
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace quolis::test {
namespace {

// Adds no members of its own: each test drives the Play helper and the script object that
// ScriptFixture provides.
class StatementTable : public ::testing::Test, public ScriptFixture {};

TEST_F(StatementTable, EveryKeywordRunsItsStatementInsteadOfShowingALine) {
    // The language takes both capitalised and lower-case spellings for many words (FadeIn and
    // fadein, BG and bg), but WideCenter, TexUnload, SaveMenu, LoadMenu and the MIDI and SE words
    // appear in one spelling only.
    for (const char* word : {"switch",      "break",
                             "}",           "if",
                             "goto",        "NextScriptFile",
                             "GameEnd",     "Battle",
                             "Map",         "TITLE",
                             "autonewline", "newlinecharnum",
                             "setposition", "on",
                             "off",         "FadeIn",
                             "fadein",      "FadeOut",
                             "fadeout",     "MIDILoad",
                             "MIDIPlay",    "MIDIStop",
                             "volume",      "SELoad",
                             "SEPlay",      "Texture",
                             "texture",     "TexLoad",
                             "texload",     "TexUnload",
                             "BG",          "bg",
                             "Left",        "left",
                             "Center",      "center",
                             "Right",       "right",
                             "WideCenter",  "2dpoly1",
                             "Clear",       "clear",
                             "INT",         "string",
                             ".",           "ButtonMenu",
                             "buttonmenu",  "FontMenu",
                             "fontmenu",    "SaveMenu",
                             "LoadMenu",    "Save",
                             "save",        "Load",
                             "load",        "キーコンフィグ"}) {
        // Each word is followed by the line 後, so a statement has something after it, while a word
        // taken as dialogue would be the message left showing.
        Play(std::string(word) + " 後");
        // Only the negative is checked, because what a statement leaves in the message differs
        // from keyword to keyword.
        EXPECT_NE(U8(script.Message()), word) << word << " was shown as a line";
    }
}

TEST_F(StatementTable, OtherWordsAreLinesAndWait) {
    // Near misses of the keywords above that differ only in case (Goto, TexUnLoad, Title), the
    // undeclared %a and $s, and キー, a prefix of キーコンフィグ.
    for (const char* word :
         {"Foo",        "gameend",    "Goto",   "midiplay",  "Int",       "String",
          "widecenter", "WIDECENTER", "Bg",     "texunload", "TexUnLoad", "savemenu",
          "loadmenu",   "Title",      "battle", "map",       "Volume",    "nextscriptfile",
          "Switch",     "%a",         "$s",     "キー"}) {
        Play(std::string(word) + " 後");
        EXPECT_EQ(U8(script.Message()), word);
        // A dialogue line halts without a stop record: the script is still running and the next
        // Step reaches 後.
        EXPECT_TRUE(script.Running()) << word;
        EXPECT_EQ(script.Stop().kind, ScriptStopKind::None) << word;
        EXPECT_EQ(script.Step(), S_OK) << word;
        EXPECT_EQ(U8(script.Message()), "後") << word;
    }
}

TEST_F(StatementTable, AssignmentsNeedADeclaredVariableAndOtherWordsTakeNoValue) {
    Play("INT %a = 1 %a = 7 string $s $s = x 後");
    EXPECT_EQ(IntVar("%a"), 7);
    EXPECT_EQ(U8(script.StringVariables().at("$s")), "x");
    // %b was never declared with INT, so the assignment ends the run with UndeclaredVariable
    // instead of becoming a line.
    Play("%b = 7 後");
    EXPECT_EQ(script.Stop().error, ScriptError::UndeclaredVariable);
    EXPECT_FALSE(script.Running());
    // A word that is neither a variable nor a keyword is a line, "=" the next.
    Play("b = 7");
    EXPECT_EQ(U8(script.Message()), "b");
    EXPECT_EQ(script.Step(), S_OK);
    EXPECT_EQ(U8(script.Message()), "=");
}

} // namespace
} // namespace quolis::test
