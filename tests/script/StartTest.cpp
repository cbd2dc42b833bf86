// What a new start keeps of the last script's pictures: a script file starts
// on an empty background, a token list run by a scene keeps the background;
// both clear the portrait and the standing pictures.
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace quolis::test {
namespace {

class Start : public ::testing::Test, public ScriptFixture {
protected:
    void ShowPictures() {
        Play("Texture 甲 a.bmp BG 甲 Left 甲 Right 甲 Center 甲 WideCenter 甲 甲： 行");
        for (MsgPart p : {MsgPart::BG, MsgPart::Left, MsgPart::Right, MsgPart::Center,
                          MsgPart::WideCenter, MsgPart::CharaPic}) {
            ASSERT_EQ(Texture(p), "a.bmp") << static_cast<int>(p);
        }
    }
    std::string Texture(MsgPart p) { return U8(script.Box().Part(p).texture); }
};

TEST_F(Start, TokenListKeepsTheBackgroundOnly) {
    ShowPictures();
    Play("次");
    EXPECT_EQ(Texture(MsgPart::BG), "a.bmp");
    for (MsgPart p :
         {MsgPart::Left, MsgPart::Right, MsgPart::Center, MsgPart::WideCenter, MsgPart::CharaPic}) {
        EXPECT_EQ(Texture(p), "") << static_cast<int>(p);
    }
}

TEST_F(Start, ScriptFileClearsTheBackgroundToo) {
    storage.scripts["S.Dat"] = Toks("次");
    ShowPictures();
    ASSERT_EQ(script.RunFile("S.Dat"), S_OK);
    EXPECT_TRUE(script.Running());
    for (MsgPart p : {MsgPart::BG, MsgPart::Left, MsgPart::Right, MsgPart::Center,
                      MsgPart::WideCenter, MsgPart::CharaPic}) {
        EXPECT_EQ(Texture(p), "") << static_cast<int>(p);
    }
}

} // namespace
} // namespace quolis::test
