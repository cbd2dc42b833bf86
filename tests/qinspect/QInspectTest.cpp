/*
 * Runs the built qinspect tool as a child process over a scratch GameData tree written for each
 * test. It checks pieces of the JSON the tool prints for character tables, stage layouts, decoded
 * saves, fill reach and a simulated enemy turn. SetUp writes the data files CP932-encoded. Run
 * strips spaces and newlines so the expectations can be compact JSON fragments, while RunRaw keeps
 * the text for parsing. Saves are written through GameState::Save with a fixed calendar under a
 * game root that is set only for the save, then read back by the tool.
 */
#include "common/Clock.h"
#include "common/Json.h"
#include "common/Path.h"
#include "common/Text.h"
#include "data/GameState.h"
#include "data/Tokens.h"

#include "../support/ScratchDir.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quolis {
namespace {
namespace fs = std::filesystem;

class QInspect : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qinspect-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so each test gets its own folder, which TearDown
        // removes with all it holds.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Write("GameData/Data/MAMaster.Dat", "キャノン 3 20 10\nブレス 2 9 10\nバルカン 1 5 2\n");
        Write("GameData/Data/DirectionBonus.Dat", "BySide // 1 2 // ByRear // 1 4 //");
        Write("GameData/Data/HeightBonus.Dat", "ByUpper // 1 2 // ByLower // 1 -2 //");
        Write("GameData/Data/FloorTex.Dat", "a 草.bmp b rock.bmp");
        Write("GameData/Data/FloorObj.Dat", "- none T tree.x");
        // Both types share the name, HP, MP and metal-arms sections; NeedBP, BP and the core rate
        // are given for ＱＬ－１Ｅ only, and MblP for ＱＬ－１ only.
        Write(
            "GameData/Data/CharaMaster.Dat",
            "／／名前 ＱＬ－１ QL1 ＱＬ１－ ＱＬ－１Ｅ QL1 敵 ／／名前終わり\n"
            "／／ＨＰ ＱＬ－１ ＱＬ－１Ｅ ／／ 100 10 0.5 ／／ ／／ＨＰ終わり\n"
            "／／ＭＰ ＱＬ－１ ＱＬ－１Ｅ ／／ 100 50 0.1 ／／ ／／ＭＰ終わり\n"
            "／／ＮｅｅｄＢＰ ＱＬ－１Ｅ ／／ 100 50 0.1 ／／ ／／ＮｅｅｄＢＰ終わり\n"
            "／／ＢＰ ＱＬ－１Ｅ ／／ 0.5 0.2 ／／ ／／ＢＰ終わり\n"
            "／／コア出現率 ＱＬ－１Ｅ ／／ 40 ／／ ／／コア出現率終わり\n"
            "／／ＭｂｌＰ ＱＬ－１ ／／ 0 1 3 1 5 5 ／／ ／／ＭｂｌＰ終わり\n"
            "／／メタルアームズ ＱＬ－１ ＱＬ－１Ｅ ／／ ブレス 0 1 キャノン 0 1 バルカン 1 1 ／／ "
            "／／メタルアームズ終わり\n");
        // The grids are written as text rows; the tool reports them with the last text row as row
        // 0, so the heights 012 345 come back as [[3,4,5],[0,1,2]].
        Write("GameData/Stage/Stage01.txt",
              "／／ステージ情報 ステージ名 ブロックＡ ステージ名２ 森 ステージ番号 1 "
              "／／ステージ情報終わり\n／／敵情報 ／／ 名前 敵1 タイプ ＱＬ－１Ｅ レベル 3 位置 a "
              "／／ "
              "／／敵情報終わり\nフロアサイズ 3 2\n"
              "／／フロアテクスチャ情報 aab bba ／／フロアテクスチャ情報終わり\n"
              "／／フロアオブジェクト情報 --T --- ／／フロアオブジェクト情報終わり\n"
              "／／フロア高低情報 012 345 ／／フロア高低情報終わり\n"
              "／／キャラ位置情報 a.. BA. ／／キャラ位置情報終わり\n"
              "／／初期アングル情報 2xx 012 ／／初期アングル情報終わり\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void Write(const std::string& rel, const std::string& utf8) {
        fs::path p = fs::path(dir_) / rel;
        fs::create_directories(p.parent_path());
        // The UTF-8 literal goes through Utf8ToCp932 before writing, and binary mode writes those
        // bytes as given.
        std::ofstream(p, std::ios::binary) << Utf8ToCp932(utf8);
    }

    // Runs qinspect; returns its output as it is. `cwd`: the folder to run it
    // in (default: the test's own).
    std::string RunRaw(const std::string& args, int* rc = nullptr, const std::string& cwd = "") {
        // A non-empty cwd adds a cd prefix so relative paths given to qinspect resolve from there;
        // stderr is dropped so only the printed result is captured.
        const std::string cmd = (cwd.empty() ? std::string() : "cd '" + cwd + "' && ") +
                                std::string(QUOLIS_BINARY_DIR) + "/qinspect " + args +
                                " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        const int status = ::pclose(p);
        if (rc) {
            *rc = WEXITSTATUS(status);
        }
        return out;
    }
    // The output with the layout whitespace removed.
    std::string Run(const std::string& args, int* rc = nullptr, const std::string& cwd = "") {
        std::string compact;
        for (char c : RunRaw(args, rc, cwd)) {
            // Every space and newline goes, including any inside JSON strings, so the expected
            // fragments are written without them.
            if (c != ' ' && c != '\n') {
                compact += c;
            }
        }
        return compact;
    }

    std::string dir_;
};

TEST_F(QInspect, CharaTables) {
    const std::string out = Run("chara " + dir_ + "/GameData ＱＬ－１Ｅ");
    EXPECT_NE(out.find("\"name\":\"ＱＬ－１Ｅ\""), std::string::npos) << out;
    // The HP table starts at the type's base 100; its third entry, 135, is the maxHP a level-3
    // enemy of this type gets in the stage test.
    EXPECT_NE(out.find("\"HP\":[100,115,135,160,190,"), std::string::npos);
    EXPECT_NE(out.find(",25335]"), std::string::npos);
    EXPECT_NE(out.find(",875,979,"), std::string::npos);
    // BP is a per-level table too: its third entry, 22, is the BP of the level-3 enemy in the
    // stage test.
    EXPECT_NE(out.find("\"BP\":[16,30,22,30,"), std::string::npos);
    EXPECT_NE(out.find("\"coreRate\":40"), std::string::npos);
    // MAMaster.Dat's columns come back as range, power and mpCost (キャノン 3 20 10 below), so バルカン,
    // with cost 2, comes first.
    EXPECT_NE(out.find("\"metalArmsByCost\":[\"バルカン\",\"ブレス\",\"キャノン\"]"),
              std::string::npos);
    EXPECT_NE(
        out.find("{\"name\":\"キャノン\",\"fusionCount\":0,\"level\":1,\"range\":3,\"power\":20,"
                 "\"mpCost\":10}"),
        std::string::npos);
    int rc = 0;
    // An unknown type name makes the tool exit with a nonzero code.
    Run("chara " + dir_ + " 無い型", &rc);
    EXPECT_NE(rc, 0);
}

TEST_F(QInspect, StageWithEnemiesGridsAndStartCells) {
    // The folder holding GameData works as well as GameData itself.
    const std::string out = Run("stage " + dir_ + " Stage01.txt");
    EXPECT_NE(out.find("\"stageName\":\"ブロックＡ\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"name\":\"敵1\""), std::string::npos);
    EXPECT_NE(out.find("\"maxHP\":135"), std::string::npos);
    EXPECT_NE(out.find("\"BP\":22"), std::string::npos);
    // The enemy's a sits at column 0 of the first text row, which is row 1; the angle digit 2 in
    // that cell is reported as up.
    EXPECT_NE(out.find("\"cell\":[0,1],\"direction\":\"up\""), std::string::npos);
    EXPECT_NE(out.find("\"height\":[[3,4,5],[0,1,2]]"), std::string::npos);
    EXPECT_NE(out.find("\"texture\":[[\"rock.bmp\",\"rock.bmp\",\"草.bmp\"]"), std::string::npos);
    // Both come from the text row BA., now row 0: A at column 1 is listed before B at column 0.
    EXPECT_NE(out.find("\"allyStarts\":[[1,0],[0,0]]"), std::string::npos);
    EXPECT_NE(out.find("\"enemyStarts\":{\"a\":[0,1]}"), std::string::npos);
}

TEST_F(QInspect, DecodedSave) {
    // SaveSlotPath builds on the game root, so the root is set for the save and cleared again
    // right after it.
    SetGameRoot(dir_);
    fs::create_directories(fs::path(dir_) / "GameData" / "Save");
    GameState g;
    CharaValues c;
    c.SetName(Utf8ToCp932("ＱＬ１－1"));
    c.SetNumber(1);
    c.SetTypeName(Utf8ToCp932("ＱＬ－１"));
    c.SetLevel(2);
    c.SetLevel2(2);
    g.squad.emplace(c.Name(), c);
    g.bpPool = 321;
    CDatArchive secure(true, false);
    FixedCalendar cal(1070892300);
    // The slot is written scrambled as Save2E.Dat; the fixed calendar's time must come back as the
    // year 2003.
    ASSERT_TRUE(g.Save(secure, SaveSlotPath(2), cal, "Stage01.txt"));
    SetGameRoot("");

    const std::string withTables = Run("save " + dir_ + "/GameData/Save/Save2E.Dat " + dir_);
    EXPECT_NE(withTables.find("\"year\":2003"), std::string::npos) << withTables;
    EXPECT_NE(withTables.find("\"stageFile\":\"Stage01.txt\""), std::string::npos);
    // With the tables in dir_, the level-2 ＱＬ－１ gets maxHP 115, the second HP entry.
    EXPECT_NE(withTables.find("\"maxHP\":115"), std::string::npos);
    EXPECT_NE(withTables.find("\"BPPool\":321"), std::string::npos);
    // The game's own name of the slot works too; without tables the saved
    // values are shown as they are.
    const std::string plain = Run("save " + dir_ + "/GameData/Save/Save2.Dat");
    EXPECT_NE(plain.find("\"maxHP\":0"), std::string::npos) << plain;
    int rc = 0;
    // No slot 9 was written, so the tool fails.
    Run("save " + dir_ + "/GameData/Save/Save9.Dat", &rc);
    EXPECT_NE(rc, 0);

    // Folders whose names hold a dot: the E-name rule applies to the file's
    // own name only.
    const fs::path dotted = fs::path(dir_) / "saves.v2";
    fs::create_directories(dotted);
    fs::copy_file(fs::path(dir_) / "GameData" / "Save" / "Save2E.Dat", dotted / "Save2E.Dat");
    for (const char* name : {"Save2E.Dat", "Save2.Dat"}) {
        const std::string out = Run("save " + dotted.string() + "/" + name + " " + dir_, &rc);
        EXPECT_EQ(rc, 0) << name;
        EXPECT_NE(out.find("\"BPPool\":321"), std::string::npos) << name << out;
    }
    const std::string here = Run("save ./Save2E.Dat", &rc, dotted.string());
    EXPECT_EQ(rc, 0);
    EXPECT_NE(here.find("\"BPPool\":321"), std::string::npos) << here;
    EXPECT_NE(Run("save ../saves.v2/Save2.Dat", &rc, (fs::path(dir_) / "GameData").string())
                  .find("\"maxHP\":0"),
              std::string::npos);
}

TEST_F(QInspect, ReachOfAFillOnAStage) {
    Write("GameData/Data/FloorObj.Dat", "- Nothing T tree.x");
    Write("GameData/Stage/Stage02.txt",
          "／／ステージ情報 ステージ名 ブロックＡ ステージ番号 2 ／／ステージ情報終わり\n"
          "／／敵情報 ／／ 名前 敵1 タイプ ＱＬ－１Ｅ レベル 3 位置 a ／／ ／／敵情報終わり\n"
          "フロアサイズ 6 1\n／／フロアテクスチャ情報 aaaaaa ／／フロアテクスチャ情報終わり\n"
          "／／フロアオブジェクト情報 ------ ／／フロアオブジェクト情報終わり\n"
          "／／フロア高低情報 111131 ／／フロア高低情報終わり\n"
          "／／キャラ位置情報 a00A00 ／／キャラ位置情報終わり\n"
          "／／初期アングル情報 000000 ／／初期アングル情報終わり\n");
    // Enemies block (mask 2); RiseP 1 stops at the step, RiseP 2 climbs it.
    std::string out = Run("reach " + dir_ + " Stage02.txt 3 0 4 2 1");
    // With 3 0 4 2 1 the fill holds 4 at (3, 0) and loses one per cell: 3 and 2 to the left, where
    // the enemy at column 0 blocks; the rise from height 1 to 3 at column 4 is refused, leaving 0
    // there and beyond.
    EXPECT_NE(out.find("\"grid\":[[0,2,3,4,0,0]]"), std::string::npos) << out;
    out = Run("reach " + dir_ + " Stage02.txt 3 0 4 2 2");
    // RiseP 2 takes the rise, so columns 4 and 5 get 3 and 2.
    EXPECT_NE(out.find("\"grid\":[[0,2,3,4,3,2]]"), std::string::npos) << out;
    out = Run("reach " + dir_ + " Stage02.txt 3 0 4 0");
    // Mask 0 lets the fill onto the enemy's cell, which gets 1.
    EXPECT_NE(out.find("\"grid\":[[1,2,3,4,3,2]]"), std::string::npos) << out;
    int rc = 0;
    Run("reach " + dir_ + " Stage02.txt 3 0 4 x", &rc);
    // A non-numeric argument exits with 2; a missing stage file, below, exits with 1.
    EXPECT_EQ(rc, 2);
    Run("reach " + dir_ + " Stage99.txt 3 0 4 0", &rc);
    EXPECT_EQ(rc, 1);

    // The enemy turn: with the squad of a save the enemy attacks the unit on
    // (3, 0) from its side with its strongest command.
    SetGameRoot(dir_);
    fs::create_directories(fs::path(dir_) / "GameData" / "Save");
    GameState g;
    CharaValues c;
    c.SetName(Utf8ToCp932("ＱＬ１－1"));
    c.SetNumber(1);
    c.SetTypeName(Utf8ToCp932("ＱＬ－１"));
    c.SetLevel(2);
    c.SetLevel2(2);
    g.squad.emplace(c.Name(), c);
    CDatArchive secure(true, false);
    FixedCalendar cal(1070892300);
    ASSERT_TRUE(g.Save(secure, SaveSlotPath(3), cal, "Stage02.txt"));
    SetGameRoot("");
    out = Run("enemy-turn " + dir_ + " Stage02.txt --squad " + dir_ +
              "/GameData/Save/Save3.Dat --time 5");
    EXPECT_NE(out.find("\"enemy\":\"敵1\",\"from\":[0,0],\"reach\":3,\"outcome\":\"attack\","
                       "\"target\":\"ＱＬ１－1\",\"targetCell\":[3,0],\"pass\":8"),
              std::string::npos)
        << out;
    // Only キャノン, with range 3, reaches distance 3; the side bonus 2 is the BySide value written to
    // DirectionBonus.Dat.
    EXPECT_NE(out.find("\"command\":\"キャノン\",\"distance\":3,\"directionBonus\":2,"
                       "\"directionLabel\":\"側方攻撃\""),
              std::string::npos);
    EXPECT_NE(out.find("\"attacked\":true"), std::string::npos);
    EXPECT_NE(out.find("\"result\":\"turn-over\""), std::string::npos);
    // The same time gives the same rolls.
    EXPECT_EQ(Run("enemy-turn " + dir_ + " Stage02.txt --squad " + dir_ +
                  "/GameData/Save/Save3.Dat --time 5"),
              out);
    // A squad from a save in a folder whose name holds a dot.
    fs::create_directories(fs::path(dir_) / "saves.v2");
    fs::copy_file(fs::path(dir_) / "GameData" / "Save" / "Save3E.Dat",
                  fs::path(dir_) / "saves.v2" / "Save3E.Dat");
    // Run from dir_, a squad path relative to it is found as well, and the result matches the run
    // above.
    EXPECT_EQ(
        Run("enemy-turn " + dir_ + " Stage02.txt --squad saves.v2/Save3E.Dat --time 5", &rc, dir_),
        out);
    // Without a squad nobody stands: the battle is lost at once.
    out = Run("enemy-turn " + dir_ + " Stage02.txt");
    EXPECT_NE(out.find("\"actions\":[],\"result\":\"defeat\""), std::string::npos) << out;
    Run("enemy-turn " + dir_ + " Stage02.txt --time", &rc);
    // --time with no value is an argument error, exit code 2.
    EXPECT_EQ(rc, 2);
}

TEST_F(QInspect, OutputReadsBackAsJsonWithItsValues) {
    // RunRaw, not Run: the output must parse as JSON exactly as printed, spaces inside values
    // included.
    const Json stage = Json::parse(RunRaw("stage " + dir_ + " Stage01.txt"));
    EXPECT_EQ(stage["information"]["stageName"], "ブロックＡ");
    EXPECT_EQ(stage["floor"]["height"], Json::parse("[[3, 4, 5], [0, 1, 2]]"));
    EXPECT_EQ(stage["floor"]["texture"][0], Json::parse(R"(["rock.bmp", "rock.bmp", "草.bmp"])"));
    EXPECT_EQ(stage["enemies"].size(), 1u);
    EXPECT_EQ(stage["enemies"][0]["name"], "敵1");
    const Json chara = Json::parse(RunRaw("chara " + dir_ + "/GameData ＱＬ－１"));
    EXPECT_EQ(chara["metalArmsByCost"], Json::parse(R"(["バルカン", "ブレス", "キャノン"])"));
    // The members keep their order.
    ASSERT_GE(chara.size(), 2u);
    // The parsed object keeps members in the order the tool wrote them: name first, then
    // modelFolder.
    EXPECT_EQ(chara.begin().key(), "name");
    EXPECT_EQ(std::next(chara.begin()).key(), "modelFolder");
}

} // namespace
} // namespace quolis
