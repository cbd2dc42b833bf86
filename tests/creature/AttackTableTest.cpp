// The look of every hit, written down from the game's attack and effect
// tables by hand: for each of the fifteen effect kinds its sheet, texture and
// cue, and for each of the fifty attacks every effect it starts, with its
// size, colour and screen offset, on whom, in order.
#include "AttackTestUtil.h"

#include <map>

using namespace quolis;
using namespace quolis::creaturetest;

namespace {

struct Kind {
    const char* texture;
    const char* cue; // UTF-8
    int columns, rows;
};

// The fifteen kinds, in the order of the effect table.
const std::vector<std::pair<EffectKind, Kind>>& Kinds() {
    static const std::vector<std::pair<EffectKind, Kind>> kinds{
        {EffectKind::Explosion1, {"Effect\\Explosion.bmp", "爆発音１", 10, 3}},
        {EffectKind::Explosion2, {"Effect\\Explosion.bmp", "爆発音２", 10, 3}},
        {EffectKind::Gravity, {"Effect\\Gravity.bmp", "グラビティ", 10, 2}},
        {EffectKind::Flare, {"Effect\\Flare.bmp", "アトミック", 10, 3}},
        {EffectKind::Crush, {"Effect\\Crush.bmp", "衝突音１", 10, 2}},
        {EffectKind::Slush, {"Effect\\Slush.bmp", "スラッシュ", 10, 2}},
        {EffectKind::CS, {"Effect\\CS.bmp", "超振動", 10, 3}},
        {EffectKind::Sonic, {"Effect\\Sonic.bmp", "ソニック", 5, 3}},
        {EffectKind::Beating, {"Effect\\Beating.bmp", "バルカン発射", 10, 2}},
        {EffectKind::Condensation, {"Effect\\Condensation.bmp", "ニードル", 10, 2}},
        {EffectKind::Mist, {"Effect\\Mist.bmp", "ブレス", 10, 3}},
        {EffectKind::ISonic, {"Effect\\ISonic.bmp", "イリーガルソニック", 10, 2}},
        {EffectKind::Plasma, {"Effect\\Plasma.bmp", "プラズマ", 10, 4}},
        {EffectKind::Burn, {"Effect\\Burn.bmp", "バーン", 10, 3}},
        {EffectKind::Laser, {"Effect\\Laser.bmp", "レーザー", 10, 2}},
    };
    return kinds;
}

const Kind& KindOf(EffectKind k) {
    for (const auto& [kind, info] : Kinds())
        if (kind == k)
            return info;
    static const Kind none{"", "", 0, 0};
    return none;
}

// One effect as a player sees it: who shows it, the sheet and its sound, the
// size, the colour and the offset from the creature's anchor.
std::string Describe(char who, const std::string& texture, std::size_t cells,
                     const std::string& cue, float w, float h, int r, int g, int b, int a, float x,
                     float y) {
    std::ostringstream s;
    s << who << " " << texture << " " << cells << " " << cue << " " << w << "x" << h << " (" << r
      << "," << g << "," << b << "," << a << ") @" << x << "," << y;
    return s.str();
}

// Expected hits.
struct Hits {
    std::vector<std::string> list;
};
Hits operator+(Hits a, const Hits& b) {
    a.list.insert(a.list.end(), b.list.begin(), b.list.end());
    return a;
}
Hits E(EffectKind k, int n = 1, float size = 160, int r = 255, int g = 255, int b = 255,
       char who = 'T') {
    const Kind& info = KindOf(k);
    Hits h;
    for (int i = 0; i < n; ++i)
        h.list.push_back(Describe(who, info.texture, std::size_t(info.columns * info.rows),
                                  info.cue, size, size, r, g, b, 255, 0, 0));
    return h;
}
Hits At(EffectKind k, float size, std::initializer_list<std::pair<float, float>> offsets) {
    const Kind& info = KindOf(k);
    Hits h;
    for (const auto& [x, y] : offsets)
        h.list.push_back(Describe('T', info.texture, std::size_t(info.columns * info.rows),
                                  info.cue, size, size, 255, 255, 255, 255, x, y));
    return h;
}

using K = EffectKind;

// The fifty attacks in table order. Rapid hits depend on how long the
// attacker's animation plays: the fixture's animations play ten updates, so
// one rapid hit lands during each (five frames after it starts).
const std::vector<std::pair<const char*, Hits>>& Table() {
    static const std::vector<std::pair<const char*, Hits>> table{
        {"体当たり", E(K::Crush)},
        {"必殺体当たり", E(K::Crush, 3)},
        {"真撃体当たり", E(K::Crush, 1 + 1)},
        {"バーストラン", E(K::Burn, 1, 220, 255, 255, 255, 'A') + E(K::Burn, 10, 220)},
        {"パワープレス", E(K::Crush)},
        {"ギガプレス", E(K::Crush)},
        {"オメガプレス", E(K::Crush)},
        {"２０ｍｍキャノン", E(K::Explosion1)},
        {"４０ｍｍキャノン", E(K::Explosion2, 1, 260)},
        {"グラビティキャノン", E(K::Gravity, 1, 240)},
        {"アトミックキャノン", E(K::Flare, 1, 250)},
        {"ファイナルグラビティ",
         At(K::Gravity, 250, {{10, -10}, {-70, -60}, {-60, 90}, {50, 80}, {70, -60}}) +
             E(K::Crush, 5)},
        {"ニードル", E(K::Condensation, 1, 120)},
        {"バルカン砲", E(K::Beating)},
        {"キラーニードル", E(K::Condensation, 1, 160, 250, 250, 125)},
        {"デスニードル", E(K::Condensation, 1, 200, 200, 0, 0)},
        {"サウザンドピアース", E(K::Condensation, 5, 200, 200, 0, 0)},
        {"パワースラッシュ", E(K::Slush)},
        {"ギガスラッシュ", E(K::Slush, 3)},
        {"オメガスラッシュ", E(K::Slush, 5 + 1 + 1)},
        {"ストリームスラッシュ", E(K::Slush, 1 + 3 + 4)},
        {"ブレード", E(K::Slush)},
        {"ダブルブレード", E(K::Slush, 2)},
        {"超振動クロー", E(K::CS)},
        {"トリプルブレード", E(K::Slush, 3)},
        {"バーティカルブレード", E(K::Slush, 2)},
        {"ステルスブレード", E(K::Slush, 8)},
        {"アシッドミスト", E(K::Mist, 1, 220, 134, 143, 230)},
        {"ポイズンミスト", E(K::Mist, 1, 260, 255, 20, 255)},
        {"ブラッドミスト", E(K::Mist, 1, 300, 230, 0, 0)},
        {"テール", E(K::Crush)},
        {"スパイラルテール", E(K::Condensation, 1, 220, 230, 10, 10)},
        {"マッドテール", E(K::Crush, 8) + E(K::Condensation, 1, 260, 230, 10, 10)},
        {"ダークブレス", E(K::Mist, 1, 220, 10, 10, 10)},
        {"マッドブレス", E(K::Mist, 1, 280, 235, 237, 67)},
        {"デスブレス", E(K::Mist, 1, 350, 186, 48, 71)},
        {"ミサイル", E(K::Explosion1)},
        {"ダブルミサイル", At(K::Explosion2, 200, {{-30, 30}, {30, -40}})},
        {"トリプルミサイル", At(K::Explosion2, 250, {{-30, 30}, {30, -40}, {20, 10}})},
        {"アタック", E(K::Crush)},
        {"パワーアタック", E(K::Crush, 2)},
        {"シャークアタック", E(K::Crush, 4)},
        {"レーザー", E(K::Laser, 1, 220)},
        {"パワーレーザー", E(K::Laser, 1, 260, 255, 128, 128)},
        {"シャークアサルト", E(K::Crush, 9)},
        {"ソニック", E(K::Sonic)},
        {"ソニックウェーブ", E(K::Sonic, 6)},
        {"イリーガルソニック", E(K::ISonic, 1, 260)},
        {"プラズマ", E(K::Plasma, 1, 300)},
        {"レイプラズマ", E(K::Plasma, 1, 300, 255, 128, 128)},
    };
    return table;
}

using AttackTableTest = AttackTest;

TEST_F(AttackTableTest, EveryKindHasItsSheetTextureAndCue) {
    ASSERT_EQ(Kinds().size(), std::size_t(kEffectKindCount));
    for (const auto& [kind, info] : Kinds()) {
        CChara c;
        Place(c, 1, 1, "up");
        TakeCues();
        ASSERT_EQ(c.StartEffect(kind, 0, 0, 0, 160, 160, 0, 255, 255, 255, 255, 0.05f), 1);
        const CEffect& e = *c.Effect(0);
        EXPECT_EQ(e.TextureName(), info.texture) << info.cue;
        EXPECT_NE(e.Texture(), 0u) << info.cue;
        EXPECT_EQ(e.CellCount(), std::size_t(info.columns * info.rows)) << info.cue;
        // The sheet's first cell is one column wide and one row high.
        EXPECT_FLOAT_EQ(e.Cell(0).u1, 1.0f / float(info.columns)) << info.cue;
        EXPECT_FLOAT_EQ(e.Cell(0).v1, 1.0f / float(info.rows)) << info.cue;
        EXPECT_EQ(TakeCues(), std::vector<std::string>{info.cue});
        c.Release();
    }
}

TEST_F(AttackTableTest, EveryAttackShowsItsHitsWithTheirSizeColourAndOffset) {
    // One cell per frame: no attack needs more than nine sprites at once.
    CChara::SetSpeeds(0.01f, 0.5f, 64.0f);
    ASSERT_EQ(Table().size(), 50u);
    ASSERT_EQ(AttackScripts().size(), 50u);
    std::set<std::string> effectCues;
    for (const auto& [kind, info] : Kinds())
        effectCues.insert(info.cue);
    for (std::size_t row = 0; row < Table().size(); ++row) {
        const auto& [name, expected] = Table()[row];
        // The table's order is the scripts' order.
        EXPECT_EQ(Cp932ToUtf8(AttackScripts()[row].name), name);
        target_.SetHP(99999);
        target_.SetAnimation("wait");
        TakeCues();
        std::vector<std::string> seen;
        bool ended = false;
        for (int call = 0; call < 3000 && !ended; ++call) {
            std::array<int, CChara::kEffectCount> wasA{}, wasT{};
            for (int i = 0; i < CChara::kEffectCount; ++i) {
                wasA[std::size_t(i)] = attacker_.Effect(i)->IsActive();
                wasT[std::size_t(i)] = target_.Effect(i)->IsActive();
            }
            ended = attacker_.PlayAttack(target_, Utf8ToCp932(name), 0) == 0;
            // The effect cues of this call go, in order, with the sprites
            // that started in it (a free sprite is taken in creation order).
            std::vector<std::string> cues;
            for (const std::string& cue : TakeCues())
                if (effectCues.count(cue) != 0)
                    cues.push_back(cue);
            std::size_t next = 0;
            for (char who : {'A', 'T'}) {
                const CChara& c = who == 'A' ? attacker_ : target_;
                for (int i = 0; i < CChara::kEffectCount; ++i) {
                    const bool was = (who == 'A' ? wasA : wasT)[std::size_t(i)] != 0;
                    const CEffect& e = *c.Effect(i);
                    if (was || e.IsActive() == 0)
                        continue;
                    seen.push_back(Describe(who, e.TextureName(), e.CellCount(),
                                            next < cues.size() ? cues[next] : "(silent)",
                                            e.GetSize().x, e.GetSize().y, e.GetRed(), e.GetGreen(),
                                            e.GetBlue(), e.GetAlpha(), e.Offset().x, e.Offset().y));
                    ++next;
                }
            }
            EXPECT_EQ(next, cues.size()) << name << ": a cue without an effect";
            if (!ended)
                Frame(attacker_, target_);
        }
        EXPECT_TRUE(ended) << name;
        EXPECT_EQ(Join(seen), Join(expected.list)) << name;
    }
}

} // namespace
