/*
 * Builds the fixed table of attack scripts. Each named attack is a sequence of AttackAction steps:
 * play or wait for an animation, show a hit, apply damage, move the camera, and so on. The steps
 * are assembled from small constructor helpers and vector concatenation. Rows lists the attacks
 * with UTF-8 names. Build converts each name to CP932 and prefixes each script with a Face step,
 * dark steps for special rows and an opening glide. AttackScripts caches the result.
 * FindAttackScript maps a CP932 name to its index in that vector, or -1.
 */
#include "creature/AttackTable.h"

#include "common/Text.h"
#include "creature/Cues.h"

#include <map>

namespace quolis {

namespace {

using K = EffectKind;

// --- building blocks of the table -------------------------------------------

HitLook Look(K kind, float size = 160, float red = 255, float green = 255, float blue = 255) {
    // size sets both width and height; each colour channel defaults to 255.
    HitLook h;
    h.kind = kind;
    h.width = size;
    h.height = size;
    h.red = red;
    h.green = green;
    h.blue = blue;
    return h;
}
// Returns a copy with the offsets set; the multi-missile rows use it to place their explosions
// apart.
HitLook At(HitLook h, float x, float y) {
    h.offsetX = x;
    h.offsetY = y;
    return h;
}
// Reaction::None strips the target's reaction from the hit, so a separate React step can supply
// it, as Sonic does.
HitLook Quiet(HitLook h) {
    h.reaction = Reaction::None;
    return h;
}
HitLook Later(HitLook h) {
    h.reaction = Reaction::Later;
    return h;
}

// The common base of every step builder; only op is set, the other fields keep their defaults.
AttackAction Op(AttackOp op) {
    AttackAction a;
    a.op = op;
    return a;
}
AttackAction P(std::string anim) {
    AttackAction a = Op(AttackOp::Play);
    a.name = std::move(anim);
    return a;
}
AttackAction W() {
    return Op(AttackOp::WaitAnim);
}
AttackAction H(const HitLook& look) {
    AttackAction a = Op(AttackOp::Hit);
    a.hit = look;
    return a;
}
AttackAction Self(const HitLook& look) {
    AttackAction a = Op(AttackOp::SelfHit);
    a.hit = look;
    return a;
}
AttackAction React(const char* anim) {
    AttackAction a = Op(AttackOp::React);
    a.name = anim;
    return a;
}
AttackAction D() {
    return Op(AttackOp::Damage);
}
AttackAction Cue(int cue) {
    AttackAction a = Op(AttackOp::Cue);
    a.cue = cue;
    return a;
}
AttackAction ToTarget() {
    return Op(AttackOp::GlideTarget);
}
AttackAction ToAttacker() {
    return Op(AttackOp::GlideAttacker);
}
AttackAction Rise(float factor, bool closeUp = false) {
    AttackAction a = Op(AttackOp::Rise);
    a.value = factor;
    a.closeUp = closeUp;
    return a;
}
// A Rapid step always carries a Later hit, whatever reaction the passed look had.
AttackAction Rapid(const HitLook& look) {
    AttackAction a = Op(AttackOp::Rapid);
    a.hit = Later(look);
    return a;
}
AttackAction Scatter(const HitLook& look, std::vector<ScreenOffset> offsets) {
    AttackAction a = Op(AttackOp::Scatter);
    a.hit = look;
    a.offsets = std::move(offsets);
    return a;
}
// The frame count is stored as a float in value; the final gravity row explains how the count is
// read.
AttackAction Frames(float n) {
    AttackAction a = Op(AttackOp::Frames);
    a.value = n;
    return a;
}
// The int alpha is stored in the same float value field; the stealth row goes from 80 back to 255.
AttackAction Alpha(int alpha) {
    AttackAction a = Op(AttackOp::Alpha);
    a.value = float(alpha);
    return a;
}

using Actions = std::vector<AttackAction>;

// The left side is taken by value, so each + yields a new vector; the loops use a = a + ... to
// append.
Actions operator+(Actions a, const Actions& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// stem + from .. stem + to, each starting when the previous ends; with
// `hit`, one hit as each starts. The first starts when the one before it ends.
Actions Run(const char* stem, int from, int to, const HitLook* hit = nullptr) {
    // For example, Run("SSlush", 3, 4, &slush) gives W, P("SSlush3"), H, W, P("SSlush4"), H. With
    // from > to the result is empty.
    Actions out;
    for (int i = from; i <= to; ++i) {
        out.push_back(W());
        out.push_back(P(std::string(stem) + std::to_string(i)));
        if (hit)
            out.push_back(H(*hit));
    }
    return out;
}

// The usual two-animation attack: the hit and the damage moment as the
// second starts, then the camera goes to the target.
Actions Simple(const char* first, const char* second, const HitLook& hit) {
    // H and D come right after P(second), with no wait, so they fire as the second animation
    // starts.
    return {P(first), W(), P(second), H(hit), D(), ToTarget()};
}

// A press or needle: the camera rises while the first animation plays.
Actions Rising(const char* first, const char* second, float factor, const HitLook& hit) {
    // Here the hit lands after the wait and before the second animation starts, unlike in Simple.
    return {P(first), Rise(factor), W(), H(hit), P(second), D(), ToTarget()};
}

// A cannon: fire (cue) as the second animation starts, rest, camera to the
// target, then the hit.
Actions Cannon(const HitLook& hit) {
    return {P("Cannon1"), W(),        Cue(kCueCannon), P("Cannon2"), W(),
            P("wait"),    ToTarget(), H(hit),          D()};
}

// A sonic: the effect alone on arrival, the target reacts after it.
Actions Sonic(const HitLook& hit) {
    // WaitEffects sits between the quiet hit and Sonic3, and React then plays the reaction the
    // quiet hit left out.
    return {P("Sonic1"),
            W(),
            P("Sonic2"),
            ToTarget(),
            H(Quiet(hit)),
            Op(AttackOp::WaitEffects),
            P("Sonic3"),
            React("Damage1"),
            D()};
}

// special adds the DarkOn and DarkDown steps in Build. openingRaise becomes the GlideOpening
// step's value; only one row sets it, to 2.0.
struct Row {
    const char* name; // UTF-8
    bool special;
    float openingRaise;
    Actions actions;
};

std::vector<Row> Rows() {
    std::vector<Row> r;
    const HitLook crush = Look(K::Crush);
    const HitLook slush = Look(K::Slush);
    const HitLook burn = Look(K::Burn, 220);
    // The same look as the last needle row below.
    const HitLook pierce = Look(K::Condensation, 200, 200, 0, 0);

    r.push_back({"体当たり", false, 0, Simple("dash1", "dash2", crush)});
    r.push_back({"必殺体当たり",
                 false,
                 0,
                 {P("HDash1"), W(), H(crush), P("HDash2"), W(), H(crush), P("HDash3"), W(),
                  H(crush), D(), P("HDash4")}});
    r.push_back({"真撃体当たり",
                 false,
                 0,
                 {P("SDash1"), W(), H(crush), P("SDash2"), Rapid(crush), P("SDash3"), W(),
                  P("wait"), ToTarget(), D()}});
    // BRun3 plays ten times with a hit each: once before the loop and nine times inside it.
    r.push_back({"バーストラン", true, 0,
                 Actions{P("BRun1"), W(), Self(Quiet(burn)), Op(AttackOp::WaitSelfEffects),
                         P("BRun2"), W(), P("BRun3"), H(burn)} +
                     [&] {
                         // An immediately invoked lambda builds the nine repeats inside the row's
                         // expression.
                         Actions a;
                         for (int i = 0; i < 9; ++i)
                             a = a + Actions{W(), P("BRun3"), H(burn)};
                         return a;
                     }() +
                     Actions{W(), P("BRun4"), D(), ToTarget()}});
    r.push_back({"パワープレス", false, 0, Rising("PPress1", "PPress2", 1.2f, crush)});
    r.push_back({"ギガプレス", false, 0, Rising("GPress1", "GPress2", 1.4f, crush)});
    r.push_back({"オメガプレス", false, 0, Rising("OPress1", "OPress2", 1.8f, crush)});
    r.push_back({"２０ｍｍキャノン", false, 0, Cannon(Look(K::Explosion1))});
    r.push_back({"４０ｍｍキャノン", false, 0, Cannon(Look(K::Explosion2, 260))});
    r.push_back({"グラビティキャノン", false, 0, Cannon(Look(K::Gravity, 240))});
    r.push_back({"アトミックキャノン", false, 0, Cannon(Look(K::Flare, 250))});
    {
        const HitLook gravity = Look(K::Gravity, 250);
        Actions a{P("FGravity1")};
        // FGravity2 plays five times, each preceded by a wait and a cannon cue.
        for (int i = 0; i < 5; ++i)
            a = a + Actions{W(), Cue(kCueCannon), P("FGravity2")};
        // One hit at offset (10, -10) is followed by four scattered later hits. Five framed
        // crushes come after that: two before OPress2 and three after it.
        a = a + Actions{ToTarget(), W(), H(At(gravity, 10, -10)),
                        Scatter(Later(gravity), {{-70, -60}, {-60, 90}, {50, 80}, {70, -60}}),
                        Op(AttackOp::WaitScatter), ToAttacker(), P("OPress1"), Rise(1.8f), W(),
                        // "One hit every N frames" is read the same way here
                        // as for the rapid and the scattered hits (ソニックウェーブ's
                        // waves too): the frame counter starts when the series
                        // starts and each hit lands when it reaches N, so the
                        // first Crush comes 5 frames after OPress1 has ended,
                        // not on that very call.
                        Frames(5), H(crush), Frames(5), H(crush), P("OPress2"), Frames(5), H(crush),
                        Frames(5), H(crush), Frames(5), H(crush), W(), D()};
        r.push_back({"ファイナルグラビティ", true, 0, a});
    }
    // The three needle rows share Needle1, Needle2 and the 1.5 rise and differ only in their look.
    r.push_back(
        {"ニードル", false, 0, Rising("Needle1", "Needle2", 1.5f, Look(K::Condensation, 120))});
    r.push_back({"バルカン砲", false, 0, {P("Balkan"), W(), H(Look(K::Beating)), D(), ToTarget()}});
    r.push_back({"キラーニードル", false, 0,
                 Rising("Needle1", "Needle2", 1.5f, Look(K::Condensation, 160, 250, 250, 125))});
    r.push_back({"デスニードル", false, 0,
                 Rising("Needle1", "Needle2", 1.5f, Look(K::Condensation, 200, 200, 0, 0))});
    // TPierce1 plays twice: first while the camera rises, then with the first hit. The later hits
    // start with TPierce2, 3, 4 and 6.
    r.push_back({"サウザンドピアース",
                 true,
                 0,
                 {P("TPierce1"), Rise(1.5f), W(), P("TPierce1"), H(pierce), W(), P("TPierce2"),
                  H(pierce), W(), P("TPierce3"), H(pierce), W(), P("TPierce4"), H(pierce), W(),
                  P("TPierce6"), H(pierce), D(), ToTarget()}});
    // The attacker rests ("wait") once PSlush2 has ended, before the camera
    // leaves for the target.
    r.push_back({"パワースラッシュ",
                 false,
                 0,
                 {P("PSlush1"), W(), P("PSlush2"), H(slush), D(), W(), P("wait"), ToTarget()}});
    // Three hits in total. Damage waits until GSlush6 and the rest pose are done.
    r.push_back(
        {"ギガスラッシュ",
         false,
         0,
         {P("GSlush1"), W(), H(slush), P("GSlush2"), W(), P("GSlush3"), W(), H(slush), P("GSlush4"),
          W(), P("GSlush5"), W(), H(slush), P("GSlush6"), W(), P("wait"), D(), ToTarget()}});
    // While OSlush8 plays, a Rapid series starts and a plain hit is added at once, with no wait
    // between them.
    r.push_back({"オメガスラッシュ", false, 0, {P("OSlush1"), W(),      H(slush),     P("OSlush2"),
                                                W(),          H(slush), P("OSlush3"), W(),
                                                P("OSlush4"), W(),      H(slush),     P("OSlush5"),
                                                W(),          H(slush), P("OSlush6"), W(),
                                                P("OSlush7"), W(),      H(slush),     P("OSlush8"),
                                                Rapid(slush), H(slush), P("OSlush9"), W(),
                                                P("wait"),    D(),      ToTarget()}});
    // The camera rises close-up. A Yield follows the first hit, and the camera glides back to the
    // attacker before SSlush5. Hits go with SSlush1 through 4 and 6 through 9.
    r.push_back(
        {"ストリームスラッシュ", true, 0,
         Actions{Cue(kCueMecha), P("SSlush1"), Rise(2.0f, true), W(), H(slush), Op(AttackOp::Yield),
                 P("SSlush2"), H(slush)} +
             Run("SSlush", 3, 4, &slush) +
             Actions{W(), ToAttacker(), Cue(kCueVoice), P("SSlush5"), W(), P("SSlush6"), H(slush)} +
             Run("SSlush", 7, 9, &slush) + Actions{W(), D(), ToTarget()}});
    r.push_back({"ブレード", false, 0, Simple("Blade1", "Blade2", slush)});
    r.push_back({"ダブルブレード",
                 false,
                 0,
                 {P("DblBlade1"), W(), H(slush), P("DblBlade2"), W(), P("DblBlade3"), W(), H(slush),
                  D(), P("DblBlade4"), ToTarget()}});
    r.push_back({"超振動クロー", false, 0, Simple("CSClaw1", "CSClaw2", Look(K::CS))});
    r.push_back(
        {"トリプルブレード",
         false,
         0,
         {P("TriBlade1"), W(), H(slush), P("TriBlade2"), W(), P("TriBlade3"), W(), H(slush),
          P("TriBlade4"), W(), P("TriBlade5"), W(), H(slush), D(), P("TriBlade6"), ToTarget()}});
    r.push_back({"バーティカルブレード",
                 false,
                 0,
                 {P("VBlade1"), W(), H(slush), P("VBlade2"), W(), H(slush), D(), P("VBlade3"),
                  ToTarget()}});
    // The attacker turns translucent and the camera moves to the target before any animation
    // plays. Full alpha is restored just before damage.
    r.push_back({"ステルスブレード", true, 0,
                 Actions{Alpha(80), ToTarget(), P("SBlade1"), W(), P("SBlade2"), H(slush)} +
                     Run("SBlade", 3, 9, &slush) + Actions{W(), Alpha(255), D()}});
    r.push_back({"アシッドミスト", false, 0,
                 Simple("AMist1", "AMist2", Look(K::Mist, 220, 134, 143, 230))});
    r.push_back(
        {"ポイズンミスト", false, 0, Simple("PMist1", "PMist2", Look(K::Mist, 260, 255, 20, 255))});
    r.push_back(
        {"ブラッドミスト", false, 0, Simple("BMist1", "BMist2", Look(K::Mist, 300, 230, 0, 0))});
    r.push_back({"テール", false, 0, Simple("Tail1", "Tail2", crush)});
    r.push_back({"スパイラルテール", false, 0,
                 Simple("STail1", "STail2", Look(K::Condensation, 220, 230, 10, 10))});
    // Only the last hit, with MTail10, is quiet.
    r.push_back({"マッドテール", true, 0,
                 Actions{Cue(kCueVoice), P("MTail1"), W(), P("MTail2"), H(crush)} +
                     Run("MTail", 3, 9, &crush) +
                     Actions{W(), P("MTail10"), H(Quiet(Look(K::Condensation, 260, 230, 10, 10))),
                             D(), ToTarget()}});
    // The three breath rows share Breath1 and Breath2 and differ in look; only the last is
    // special.
    r.push_back(
        {"ダークブレス", false, 0, Simple("Breath1", "Breath2", Look(K::Mist, 220, 10, 10, 10))});
    r.push_back(
        {"マッドブレス", false, 0, Simple("Breath1", "Breath2", Look(K::Mist, 280, 235, 237, 67))});
    r.push_back(
        {"デスブレス", true, 0, Simple("Breath1", "Breath2", Look(K::Mist, 350, 186, 48, 71))});
    // Unlike Cannon, there is no wait or rest pose between Cannon2 and the camera move.
    r.push_back({"ミサイル",
                 false,
                 0,
                 {P("Cannon1"), W(), Cue(kCueCannon), P("Cannon2"), ToTarget(),
                  H(Look(K::Explosion1)), D()}});
    {
        const HitLook e = Look(K::Explosion2, 200);
        // Cannon1 plays twice, each followed by a cue. The two explosions are placed apart, with
        // WaitTargetAnim between them.
        r.push_back({"ダブルミサイル",
                     false,
                     0,
                     {P("Cannon1"), W(), Cue(kCueCannon), P("Cannon1"), W(), Cue(kCueCannon),
                      P("Cannon2"), ToTarget(), H(At(e, -30, 30)), Op(AttackOp::WaitTargetAnim),
                      H(At(e, 30, -40)), D()}});
    }
    {
        const HitLook e = Look(K::Explosion2, 250);
        r.push_back({"トリプルミサイル",
                     false,
                     0,
                     {P("Cannon1"), W(), Cue(kCueCannon), P("Cannon1"), W(), Cue(kCueCannon),
                      P("Cannon1"), W(), Cue(kCueCannon), P("Cannon2"), ToTarget(),
                      H(At(e, -30, 30)), Op(AttackOp::WaitTargetAnim), H(At(e, 30, -40)),
                      Op(AttackOp::WaitTargetAnim), H(At(e, 20, 10)), D()}});
    }
    r.push_back({"アタック", false, 0, Simple("Attack1", "Attack2", crush)});
    // After the rest pose, React plays Damage2 before the damage step.
    r.push_back({"パワーアタック",
                 false,
                 0,
                 {P("PAttack1"), W(), H(crush), P("PAttack2"), W(), H(crush), P("PAttack3"), W(),
                  P("wait"), React("Damage2"), D(), ToTarget()}});
    r.push_back({"シャークアタック",
                 false,
                 0,
                 {P("SAttack1"), W(), H(crush), P("SAttack2"), W(), H(crush), P("SAttack3"), W(),
                  H(crush), P("SAttack4"), W(), H(crush), P("SAttack5"), W(), P("wait"),
                  React("Damage2"), D(), ToTarget()}});
    r.push_back({"レーザー", false, 0, Simple("Laser1", "Laser2", Look(K::Laser, 220))});
    r.push_back({"パワーレーザー", false, 0,
                 Simple("PLaser1", "PLaser2", Look(K::Laser, 260, 255, 128, 128))});
    // The one row with an opening raise, 2.0.
    r.push_back({"シャークアサルト", true, 2.0f,
                 Actions{P("SAssault1"), W(), P("SAssault2"), H(crush)} +
                     Run("SAssault", 3, 10, &crush) + Actions{W(), D(), ToTarget()}});
    r.push_back({"ソニック", false, 0, Sonic(Look(K::Sonic))});
    // Six value-initialised offsets give six quiet waves.
    r.push_back({"ソニックウェーブ",
                 false,
                 0,
                 // The waves go on beside the script: the target reacts as
                 // SonicW1 ends even when waves are still queued.
                 {P("SonicW1"), Scatter(Quiet(Look(K::Sonic)), std::vector<ScreenOffset>(6)), W(),
                  P("SonicW2"), React("Damage1"), D(), ToTarget()}});
    r.push_back({"イリーガルソニック", false, 0, Sonic(Look(K::ISonic, 260))});
    r.push_back({"プラズマ", false, 0, Simple("Plasma1", "Plasma2", Look(K::Plasma, 300))});
    // The same animations and effect kind as the row above; the difference is the reddish tint and
    // the special flag.
    r.push_back({"レイプラズマ", true, 0,
                 Simple("Plasma1", "Plasma2", Look(K::Plasma, 300, 255, 128, 128))});
    return r;
}

// The prefix order is Face, then DarkOn and DarkDown for special rows, then GlideOpening, then the
// row's own steps. This makes Face the first step of every script.
std::vector<AttackScript> Build() {
    std::vector<AttackScript> scripts;
    for (Row& row : Rows()) {
        AttackScript s;
        // The stored names are CP932, so lookups in FindAttackScript must also use CP932.
        s.name = Utf8ToCp932(row.name);
        s.special = row.special;
        s.actions.push_back(Op(AttackOp::Face));
        if (row.special) {
            s.actions.push_back(Op(AttackOp::DarkOn));
            s.actions.push_back(Op(AttackOp::DarkDown));
        }
        AttackAction opening = Op(AttackOp::GlideOpening);
        opening.value = row.openingRaise;
        s.actions.push_back(opening);
        s.actions.insert(s.actions.end(), row.actions.begin(), row.actions.end());
        scripts.push_back(std::move(s));
    }
    return scripts;
}

} // namespace

const std::vector<AttackScript>& AttackScripts() {
    // Build runs once, on the first call, and every later call returns the same vector.
    static const std::vector<AttackScript> scripts = Build();
    return scripts;
}

int FindAttackScript(const std::string& name) {
    // If two rows ever shared a name, emplace would keep the lower index.
    static const std::map<std::string, int, std::less<>> byName = [] {
        std::map<std::string, int, std::less<>> m;
        const auto& s = AttackScripts();
        for (std::size_t i = 0; i < s.size(); ++i)
            m.emplace(s[i].name, int(i));
        return m;
    }();
    const auto it = byName.find(name);
    // Unknown names, including the empty string, give -1.
    return it == byName.end() ? -1 : it->second;
}

} // namespace quolis
