// The scene entry on the whole application object: the window title, the
// pictures and the music, and what happens when a picture or a piece is
// missing, a pool is full or there is no music device.
#include "app/SceneEntry.h"

#include "../engine/EngineTestUtil.h"
#include "AppTestUtil.h"
#include "common/Path.h"
#include "common/Text.h"

#include <string>

namespace quolis {
namespace {

using State = RecordingMixer::MusicState;

class SceneEntryTest : public testing_util::AppFixture {
protected:
    // Content with one picture ("Here.bmp") and one piece ("Menu.mid").
    void StartWithContent() {
        const ByteBuffer bmp = testutil::Bmp24Row({0x123456, 0x654321});
        std::string bytes;
        ASSERT_TRUE(
            ComposeArchive({BinaryMember("Here.bmp", std::string(bmp.begin(), bmp.end()))}, bytes));
        root.Write("GameData/Texture/Texture.Dat", bytes);
        const std::string midi = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) +
                                 std::string("MTrk\0\0\0\4\0\xff\x2f\0", 12);
        ASSERT_TRUE(ComposeArchive({BinaryMember("Menu.mid", midi)}, bytes));
        root.Write("GameData/MIDI/MIDI.Dat", bytes);
        StartTitle();
    }
    CPolygon* NewPolygon() { return app.Polygons().Add(std::make_unique<CPolygon>()); }
};

TEST_F(SceneEntryTest, ShowsTheTitleEveryPictureAtItsPlaceAndTheMusic) {
    StartWithContent();
    CPolygon* back = NewPolygon();
    CPolygon* logo = NewPolygon();
    ASSERT_NE(logo, nullptr);
    const SceneEntryResult r = ShowSceneEntry(app, SceneEntry()
                                                       .SceneTitle(SJ("エンディング"))
                                                       .Picture(back, "Here.bmp")
                                                       .Picture(logo, "Here.bmp", 250, 420, 256, 64)
                                                       .Music("Menu.mid"));
    EXPECT_EQ(r.missingPictures, 0);
    EXPECT_FALSE(r.musicFailed);
    EXPECT_EQ(host.titles.back(), CGameApp::AppTitle() + std::string(12, ' ') + SJ("エンディング"));
    EXPECT_NE(back->Texture(), 0u);
    EXPECT_EQ(back->GetSize().x, 800);
    EXPECT_EQ(back->GetSize().y, 600);
    EXPECT_EQ(logo->GetPos().x, 250);
    EXPECT_EQ(logo->GetPos().y, 420);
    EXPECT_EQ(logo->GetSize().x, 256);
    EXPECT_EQ(logo->GetSize().y, 64);
    EXPECT_EQ(logo->GetAlpha(), 255);
    EXPECT_EQ(app.Midi()->CurrentName(), "Menu.mid");
    EXPECT_EQ(mixer.Music(), State::Playing);
}

TEST_F(SceneEntryTest, AMissingPictureLeavesItsPolygonBareAndTheEntryGoesOn) {
    StartWithContent();
    CPolygon* missing = NewPolygon();
    CPolygon* here = NewPolygon();
    ASSERT_NE(here, nullptr);
    const SceneEntryResult r = ShowSceneEntry(app, SceneEntry()
                                                       .ApplicationTitle()
                                                       .Picture(missing, "Gone.bmp")
                                                       .Picture(here, "Here.bmp")
                                                       .Music("Menu.mid"));
    EXPECT_EQ(r.missingPictures, 1);
    EXPECT_FALSE(r.musicFailed);
    // The bare polygon still stands where it was asked to.
    EXPECT_EQ(missing->Texture(), 0u);
    EXPECT_EQ(missing->GetSize().x, 800);
    // The pictures and the music after it are still shown.
    EXPECT_NE(here->Texture(), 0u);
    EXPECT_EQ(mixer.Music(), State::Playing);
    EXPECT_EQ(host.titles.back(), CGameApp::AppTitle());
}

TEST_F(SceneEntryTest, AMissingPieceLeavesTheSceneSilentButShown) {
    // Loose content, where a missing piece is known as missing (a piece the
    // archive lacks plays as silence).
    root.Write("gamedata/data/setting.dat", "FLAG_MSG 1\r\nSPEED_FADE 17\r\n");
    for (const char* table : {"mamaster.dat", "directionbonus.dat", "heightbonus.dat",
                              "charamaster.dat", "floortex.dat", "floorobj.dat"}) {
        root.Write(std::string("gamedata/data/") + table, "");
    }
    const ByteBuffer bmp = testutil::Bmp24Row({0x123456});
    root.Write("gamedata/texture/here.bmp", std::string(bmp.begin(), bmp.end()));
    root.Write("gamedata/midi/menu.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) +
                                             std::string("MTrk\0\0\0\4\0\xff\x2f\0", 12));
    struct Folding {
        Folding() { SetHostPathCaseFolding(true); }
        ~Folding() { SetHostPathCaseFolding(was); }
        bool was = HostPathCaseFolding();
    } folding;
    app.SetLooseFiles(true);
    ASSERT_EQ(Start(), S_OK) << app.FailureReason();
    CPolygon* back = NewPolygon();
    const std::size_t titles = host.titles.size();
    const SceneEntryResult r =
        ShowSceneEntry(app, SceneEntry().Picture(back, "Here.bmp").Music("Gone.mid"));
    EXPECT_TRUE(r.musicFailed);
    EXPECT_EQ(r.missingPictures, 0);
    EXPECT_EQ(mixer.MusicStarts(), 0);
    EXPECT_NE(back->Texture(), 0u);
    // Title::Unchanged leaves the window title alone.
    EXPECT_EQ(host.titles.size(), titles);
    // Without a music part the music is not touched.
    EXPECT_FALSE(ShowSceneEntry(app, SceneEntry().Music("Menu.mid")).musicFailed);
    EXPECT_EQ(mixer.MusicStarts(), 1);
    ShowSceneEntry(app, SceneEntry().ApplicationTitle());
    EXPECT_EQ(mixer.MusicStarts(), 1);
    EXPECT_EQ(app.Midi()->CurrentName(), "Menu.mid");
}

TEST_F(SceneEntryTest, NoMusicDeviceAndAFullPoolAreNoFaults) {
    // Before the application is created it has no music.
    ASSERT_EQ(app.Midi(), nullptr);
    EXPECT_FALSE(PlaySceneMusic(app, "Menu.mid"));
    EXPECT_TRUE(ShowSceneEntry(app, SceneEntry().Picture(nullptr, "Here.bmp").Music("Menu.mid"))
                    .musicFailed);
    StartWithContent();
    // A full pool: the widget is not made, and the shared one is none.
    while (app.SlotLists().Add(std::make_unique<CSlotList>()) != nullptr) {
    }
    app.SetSharedSlotList(app.SlotLists().Get(0));
    EXPECT_EQ(AddSharedSlotList(app), nullptr);
    EXPECT_EQ(app.SharedSlotList(), nullptr);
    CButtonRow* row = AddSharedButtonRow(app);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(app.SharedButtonRow(), row);
}

} // namespace
} // namespace quolis
