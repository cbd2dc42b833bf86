// The creatures' motions: what each animation's name asks for, the pose at
// every moment of it, and the joints' keys in that pose.
#include "CreatureRig.h"

#include <cctype>
#include <cmath>

namespace quolis::mkcontent::rig {

// Splits trailing digits off the name as the step and looks the rest up as a family stem, so
// "SAttack3" gives stem "SAttack", step 3 and 5 steps. A name with no digits gets step 0, and a
// name of only digits leaves an empty stem that matches nothing.
Motion Classify(const std::string& anim) {
    std::size_t digits = anim.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(anim[digits - 1]))) {
        --digits;
    }
    const std::string stem = anim.substr(0, digits);
    const int step = digits < anim.size() ? std::atoi(anim.c_str() + digits) : 0;
    struct Family {
        const char* stem;
        Kind kind;
        int steps;
    };
    // The third field is the family's step count, which StrikeAmount uses to tell the last step
    // from the middle ones. Stems are compared whole, so "SonicW2" matches "SonicW" and not
    // "Sonic".
    static const Family families[] = {
        {"wait", Kind::Wait, 0},       {"Damage", Kind::Damage, 3},   {"Dead", Kind::Dead1, 2},
        {"dash", Kind::Lunge, 2},      {"HDash", Kind::Lunge, 4},     {"SDash", Kind::Lunge, 3},
        {"BRun", Kind::Lunge, 4},      {"Attack", Kind::Lunge, 2},    {"PAttack", Kind::Lunge, 3},
        {"SAttack", Kind::Lunge, 5},   {"SAssault", Kind::Lunge, 10}, {"PPress", Kind::Press, 2},
        {"GPress", Kind::Press, 2},    {"OPress", Kind::Press, 2},    {"Cannon", Kind::Cannon, 2},
        {"FGravity", Kind::Cannon, 2}, {"Balkan", Kind::Balkan, 0},   {"Needle", Kind::Needle, 2},
        {"TPierce", Kind::Needle, 6},  {"PSlush", Kind::Slash, 2},    {"GSlush", Kind::Slash, 6},
        {"OSlush", Kind::Slash, 9},    {"SSlush", Kind::Slash, 9},    {"Blade", Kind::Slash, 2},
        {"DblBlade", Kind::Slash, 4},  {"TriBlade", Kind::Slash, 6},  {"VBlade", Kind::Slash, 3},
        {"SBlade", Kind::Slash, 9},    {"CSClaw", Kind::Slash, 2},    {"AMist", Kind::Breath, 2},
        {"PMist", Kind::Breath, 2},    {"BMist", Kind::Breath, 2},    {"Breath", Kind::Breath, 2},
        {"Tail", Kind::Tail, 2},       {"STail", Kind::Tail, 2},      {"MTail", Kind::Tail, 10},
        {"Laser", Kind::Beam, 2},      {"PLaser", Kind::Beam, 2},     {"Plasma", Kind::Beam, 2},
        {"Sonic", Kind::Beam, 3},      {"SonicW", Kind::Beam, 2},
    };
    for (const auto& f : families) {
        if (stem == f.stem) {
            Motion m{f.kind, step, f.steps};
            // Damage and Dead share one stem each; the step number picks the variant, so "Damage3"
            // becomes Damage3 and "Dead2" becomes Dead2.
            if (f.kind == Kind::Damage && step == 3) {
                m.kind = Kind::Damage3;
            }
            if (f.kind == Kind::Dead1 && step == 2) {
                m.kind = Kind::Dead2;
            }
            return m;
        }
    }
    return {Kind::Lunge, 1, 1}; // an unknown animation: one strike and back
}

// Press, Beam and Cannon give their first step its own length; any other step, including step 0,
// takes the shorter count. Kinds without a case, such as Lunge, Needle, Slash, Breath and Tail,
// take 28 keys.
int KeyCount(const Motion& m) {
    switch (m.kind) {
    case Kind::Wait:
        return 121; // two seconds, the last key equal to the first
    case Kind::Damage:
        return 21;
    case Kind::Damage3:
        return 31;
    case Kind::Dead1:
        return 46;
    case Kind::Dead2:
        return 31;
    case Kind::Press:
        return m.step == 1 ? 46 : 25;
    case Kind::Balkan:
        return 61;
    case Kind::Beam:
        return m.step == 1 ? 40 : 31;
    case Kind::Cannon:
        return m.step == 1 ? 31 : 25;
    default:
        return 28;
    }
}

// How far the strike pose is held at phase p: rest -> strike for the first
// step, strike -> rest -> strike for middle steps, strike -> rest for the last.
namespace {

// A name without digits, or a family of one step, plays the whole strike in one Pulse.
float StrikeAmount(const Motion& m, float p) {
    if (m.steps <= 1 || m.step == 0) {
        return Pulse(p);
    }
    // The first step winds up first: the amount goes negative, to -0.35 times Smooth(p/0.45)
    // before p = 0.45, then climbs by 1.35 times Smooth over the remaining 0.55.
    if (m.step == 1) {
        return p < 0.45f ? -0.35f * Smooth(p / 0.45f)
                         : -0.35f + 1.35f * Smooth((p - 0.45f) / 0.55f);
    }
    // The last step, or any step past the count, only returns from the strike.
    if (m.step >= m.steps) {
        return 1 - Smooth(p);
    }
    // A middle step starts at 1, dips toward -0.3 by p = 0.4, then climbs back over the remaining
    // 0.6.
    return p < 0.4f ? 1 - 1.3f * Smooth(p / 0.4f) : -0.3f + 1.3f * Smooth((p - 0.4f) / 0.6f);
}

} // namespace

// Collapsed pose amount for the dead animations.

Pose PoseAt(const Species& s, const Motion& m, float p, std::uint32_t seed) {
    Pose q;
    // Legless or winged species add a faster bob on top of the idle breathing.
    const float hover = (s.legs == 0 || s.wings) ? 1.0f : 0.0f;
    switch (m.kind) {
    // Every term is a whole number of sine cycles over p (the head's adds a fixed offset), so the
    // pose at p = 1 equals the pose at p = 0 and the loop closes.
    case Kind::Wait: {
        const float b = std::sin(2 * kPi * p);
        q.bodyDy = 0.03f * b + hover * 0.05f * std::sin(4 * kPi * p);
        q.bodyScale = 1 + 0.02f * b;
        q.headR[1] = 4 * std::sin(2 * kPi * p + 0.6f);
        q.tailR[0] = 12 * std::sin(2 * kPi * p);
        q.wingFlap = s.wings ? 25 * std::sin(8 * kPi * p) : 8 * b;
        q.kneeBend = 4 * b;
        q.clawOpen = 8 + 8 * b;
        break;
    }
    case Kind::Damage:
    case Kind::Damage3: {
        // Damage3 is a weaker hit with a sideways shake that fades as (1 - p) reaches zero.
        const float a = Pulse(p, 0.2f) * (m.kind == Kind::Damage3 ? 0.7f : 1.0f);
        const float shake = m.kind == Kind::Damage3 ? std::sin(p * 6 * kPi) * (1 - p) : 0;
        q.moverT[2] = -0.35f * a;
        q.bodyR[1] = -18 * a;
        q.bodyR[2] = 10 * shake;
        q.headR[1] = -25 * a;
        q.legSwing = 12 * a;
        q.tailR[0] = -15 * a;
        q.wingFlap = 30 * a;
        break;
    }
    case Kind::Dead1:
    case Kind::Dead2: {
        // Dead1 falls with p divided by 0.8, so Smooth's argument reaches 1 at p = 0.8. Dead2
        // holds the full collapse and only twitches.
        const float a = m.kind == Kind::Dead1 ? Smooth(p / 0.8f) : 1.0f;
        const float twitch = m.kind == Kind::Dead2 ? 3 * std::sin(p * 5 * kPi) * (1 - p) : 0;
        // Lowers the body by hipY less the squashed radius: hipY 1, bodyRad 0.5 and squash 0.8
        // drop it by 0.6.
        q.bodyDy = -(s.hipY - s.bodyRad * s.squash) * a;
        q.bodyR[2] = 25 * a + twitch;
        q.bodyR[1] = 8 * a;
        q.headR[1] = 35 * a;
        q.headR[2] = 15 * a;
        q.legSplay = 80 * a; // the legs give way sideways
        q.kneeBend = -40 * a;
        q.tailR[0] = 10 * a;
        q.wingFlap = -40 * a;
        q.moverR[0] = 10 * a; // the fall turns the body a little
        break;
    }
    case Kind::Lunge: {
        const float a = StrikeAmount(m, p);
        // Three leg cycles per strike; stride uses |a|, so the legs run during the wind-up as well
        // as the lunge.
        const float run = std::sin(p * 6 * kPi);
        q.moverT[2] = 1.1f * a;
        q.bodyR[1] = 12 * a;
        q.headR[1] = 15 * a;
        q.stride = 30 * run * std::fabs(a);
        q.tailR[1] = -20 * a;
        q.wingFlap = 35 * a;
        q.clawOpen = 30 * a;
        break;
    }
    case Kind::Press: {
        if (m.step == 1) { // crouch, then spring high
            // The crouch builds until p = 0.4 and is released by p = 0.65, while the rise starts
            // at p = 0.45.
            const float crouch = p < 0.4f ? Smooth(p / 0.4f) : 1 - Smooth((p - 0.4f) / 0.25f);
            const float rise = Smooth((p - 0.45f) / 0.55f);
            q.bodyDy = -0.25f * crouch + 2.4f * rise;
            q.moverT[2] = 0.6f * rise;
            q.kneeBend = 40 * crouch - 20 * rise;
            q.bodyR[1] = -15 * rise;
            q.wingFlap = 50 * rise;
        } else { // slam down and settle
            const float fall = Smooth(p / 0.3f);
            const float squash = Pulse(std::clamp((p - 0.25f) / 0.75f, 0.0f, 1.0f), 0.2f);
            // The 2.4 height and the 0.6 forward offset match step 1's rise, so the slam drops
            // from where the leap left the body.
            q.bodyDy = 2.4f * (1 - fall) - 0.2f * squash;
            q.moverT[2] = 0.6f * (1 - Smooth(p));
            q.bodyScale = 1 - 0.12f * squash;
            q.kneeBend = 45 * squash;
            q.bodyR[1] = 20 * (1 - fall);
        }
        break;
    }
    case Kind::Cannon: {
        if (m.step == 1) { // rise and aim
            const float a = Smooth(p);
            q.bodyR[1] = -22 * a;
            q.headR[1] = -10 * a;
            q.kneeBend = 25 * a;
            q.tailR[0] = -25 * a;
        } else { // fire: the recoil throws the body back, then it settles
            const float kick = Pulse(p, 0.12f);
            // The settle terms start from step 1's aim angles (-22, -10, 25, -25) and fade them
            // out.
            const float settle = 1 - Smooth(p);
            q.moverT[2] = -0.45f * kick;
            q.bodyR[1] = -22 * settle - 10 * kick;
            q.headR[1] = -10 * settle - 15 * kick;
            q.kneeBend = 25 * settle;
            q.tailR[0] = -25 * settle;
        }
        break;
    }
    case Kind::Balkan: {
        const float on = Pulse(p, 0.15f);
        // Twenty rattle cycles, scaled by the pulse so they only show while firing.
        const float rattle = std::sin(p * 40 * kPi);
        q.bodyR[1] = -12 * on;
        q.moverT[2] = -0.05f * rattle * on;
        q.headR[1] = -8 * on + 3 * rattle * on;
        break;
    }
    case Kind::Needle: {
        const float a = StrikeAmount(m, p);
        q.tailR[1] = 35 * a;
        q.moverT[2] = 0.5f * a;
        q.bodyR[1] = 8 * a;
        q.headR[1] = -15 * a;
        // Only winged species lift while striking with the tail.
        q.moverT[1] = s.wings ? 0.4f * a : 0;
        break;
    }
    case Kind::Slash: {
        const float a = StrikeAmount(m, p);
        // Odd steps swing one way and even steps, including step 0, the other, so a chain of
        // slashes alternates sides.
        const float dir = (m.step % 2 == 0) ? -1.0f : 1.0f;
        q.moverR[0] = 35 * dir * a;
        q.moverT[2] = 0.6f * std::fabs(a);
        q.headR[2] = 20 * dir * a;
        q.clawOpen = 40 * std::fabs(a);
        q.tailR[0] = -30 * dir * a;
        q.wingFlap = 20 * a;
        break;
    }
    case Kind::Breath: {
        // Step 0 also takes the inhale branch.
        if (m.step <= 1) { // draw the breath in: rear up, head high
            const float a = Smooth(p);
            q.bodyR[1] = -15 * a;
            q.headR[1] = -30 * a;
            q.bodyScale = 1 + 0.08f * a;
        } else { // blow it out: head thrust low and forward, then back to rest
            const float out = Pulse(p, 0.2f);
            // The exhale starts from the inhale's end pose: back is 1 at first, undoing step 1's
            // -15 and -30 as Smooth rises.
            const float back = 1 - Smooth(p / 0.3f);
            q.bodyR[1] = -15 * back + 10 * out;
            q.headR[1] = -30 * back + 25 * out;
            q.moverT[2] = 0.3f * out;
            q.bodyScale = 1 + 0.08f * back;
        }
        break;
    }
    case Kind::Tail: {
        const float a = StrikeAmount(m, p);
        // The whole mover turns with the tail strike, 160 degrees at full strike amount.
        q.moverR[0] = 160 * a;
        q.tailR[0] = -40 * a;
        q.bodyR[2] = 10 * a;
        break;
    }
    case Kind::Beam: {
        if (m.step == 1) { // charge: rear up, wings open, a pulsing swell
            const float a = Smooth(p);
            q.bodyR[1] = -18 * a;
            q.bodyScale = 1 + 0.06f * a * (0.5f + 0.5f * std::sin(p * 10 * kPi));
            q.wingFlap = 45 * a;
            q.headR[1] = -8 * a;
        } else { // release: a kick back, then rest
            const float kick = Pulse(p, 0.15f);
            const float back = 1 - Smooth(p);
            // The release fades from the charge pose's -18 lean and 45 wing spread.
            q.bodyR[1] = -18 * back;
            q.moverT[2] = -0.25f * kick;
            q.wingFlap = 45 * back;
            q.headR[1] = -8 * back + 10 * kick;
        }
        break;
    }
    }
    (void)seed;
    return q;
}

Key PartKey(const RigPart& part, const Species& s, const Pose& q) {
    // Each key starts from the part's rest translation; the role then adds or sets the pose's
    // values for that part.
    Key k;
    k.t[0] = part.t[0];
    k.t[1] = part.t[1];
    k.t[2] = part.t[2];
    switch (part.role) {
    case Role::Turn:
        k.r[0] = 180; // the model faces -z
        break;
    case Role::Mover:
        for (int i = 0; i < 3; ++i) {
            k.t[i] += q.moverT[i];
            k.r[i] = q.moverR[i];
        }
        break;
    case Role::Body:
        k.t[1] += q.bodyDy;
        for (int i = 0; i < 3; ++i) {
            k.r[i] = q.bodyR[i];
            k.s[i] = q.bodyScale;
        }
        break;
    case Role::Head:
        for (int i = 0; i < 3; ++i) {
            k.r[i] = q.headR[i];
        }
        break;
    case Role::LegUpper: {
        // Order plus one for the right side, taken mod 2, gives opposite stride signs for
        // neighbours along a side and across the body: order 0 left gives -1, order 0 right and
        // order 1 left give +1.
        const float phase =
            (static_cast<int>(part.order) + (part.side > 0 ? 1 : 0)) % 2 ? 1.0f : -1.0f;
        k.r[1] = -q.legSwing + q.stride * phase;
        // Six-legged species splay their upper legs 35 degrees further outward, mirrored by side.
        k.r[2] = part.side * (q.legSplay + (s.legs == 6 ? 35 : 0));
        break;
    }
    case Role::LegLower:
        // Six-legged species drop the 10-degree base bend and roll the lower leg 55 degrees
        // instead.
        k.r[1] = q.kneeBend + (s.legs == 6 ? 0 : 10);
        k.r[2] = -part.side * (s.legs == 6 ? 55 : 0);
        break;
    case Role::Tail: {
        const float curl = s.stinger && !s.wings ? 32.0f : 8.0f; // the scorpion's tail arches over
        for (int i = 0; i < 3; ++i) {
            // Each tail segment takes less of the motion: order 0 gets all of it, order 2 half.
            k.r[i] = q.tailR[i] / (1 + part.order * 0.5f);
        }
        // The curl is added after the division, so every segment arches by the same amount.
        k.r[1] += -curl;
        break;
    }
    case Role::Wing:
        // Fins rest at -30 and take 30% of the flap; wings rest at 20 and take all of it.
        k.r[2] = part.side * (s.fins ? -30 + q.wingFlap * 0.3f : 20 + q.wingFlap);
        k.s[0] = part.side; // the left wing is the right one mirrored
        break;
    case Role::Claw:
        // Claws open symmetrically: 15 degrees at rest plus the pose's opening, signed by side.
        k.r[0] = -part.side * (15 + q.clawOpen);
        break;
    }
    return k;
}

} // namespace quolis::mkcontent::rig
