#pragma once
// The creature rigs and their motions, shared by the model writer
// (Models.cpp) and the poses (CreatureMotion.cpp): the species, the joints
// of a rig, what an animation's name asks for and the pose at a moment.
#include "Mkcontent.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quolis::mkcontent::rig {

inline constexpr float kPi = 3.14159265f;

inline float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// 0 -> 1 -> 0 over the phase, with a quick attack.
inline float Pulse(float p, float peak = 0.35f) {
    return p < peak ? Smooth(p / peak) : Smooth((1 - p) / (1 - peak));
}

struct Species {
    const char* folder; // without the enemy mark
    float bodyLen, bodyRad, squash, hipY;
    int legs;
    float upper, lower;
    int tailSegs;
    float tailLen, headSize;
    bool wings, claws, horn, stinger, fins;
};

const Species& FindSpecies(const std::string& folder);
bool IsEnemy(const std::string& folder);

enum class Role { Turn, Mover, Body, Head, LegUpper, LegLower, Tail, Wing, Claw };

struct RigPart {
    std::string mesh;
    int parent;
    Role role;
    float t[3];
    float side = 0;  // -1 left, +1 right
    float order = 0; // leg pair index or tail segment index
};

std::vector<RigPart> BuildRig(const std::string& folder);

enum class Kind {
    Wait,
    Damage,
    Damage3,
    Dead1,
    Dead2,
    Lunge,
    Press,
    Cannon,
    Balkan,
    Needle,
    Slash,
    Breath,
    Tail,
    Beam
};

struct Motion {
    Kind kind;
    int step;  // 1-based number after the stem (0 when none)
    int steps; // highest number of the family
};

struct Pose {
    float moverT[3]{0, 0, 0}, moverR[3]{0, 0, 0}; // rotations Y, X, Z
    float bodyR[3]{0, 0, 0}, bodyDy = 0, bodyScale = 1;
    float headR[3]{0, 0, 0};
    float legSwing = 0, legSplay = 0, kneeBend = 0, stride = 0;
    float tailR[3]{0, 0, 0};
    float wingFlap = 0, clawOpen = 0;
};

// What an animation's name asks for ("Wait", "Damage3", "Slash2"...).
Motion Classify(const std::string& anim);
int KeyCount(const Motion& m);
// The pose of species `s` at moment p (0..1) of the motion.
Pose PoseAt(const Species& s, const Motion& m, float p, std::uint32_t seed);
// A joint's key in that pose.
Key PartKey(const RigPart& part, const Species& s, const Pose& q);

} // namespace quolis::mkcontent::rig
