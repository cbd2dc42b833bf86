// Jointed models (.mdl): the creature rigs with every animation the Metal
// Arms ask for, the cores, the floor objects; and the scenery meshes and
// the textures that all meshes name.
#include "CreatureRig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quolis::mkcontent {
namespace {

std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    return s == "-0.000" ? "0.000" : s;
}

// Callers vary only r, g, b, the texture name and er, eg, eb, which default to 0; the values
// between them are the same for every material built in this file.
MeshMaterial Mat(float r, float g, float b, const std::string& texture, float er = 0, float eg = 0,
                 float eb = 0) {
    return MeshMaterial{r, g, b, 1, 12, 0.3f, 0.3f, 0.3f, er, eg, eb, texture};
}

} // namespace

namespace rig {

// ---- species ------------------------------------------------------------

const Species kSpecies[] = {
    {"QL1", 1.30f, 0.32f, 0.9f, 0.78f, 4, 0.42f, 0.40f, 3, 0.26f, 0.28f, false, false, false, false,
     false},
    {"QL2", 1.50f, 0.46f, 0.85f, 0.66f, 4, 0.32f, 0.32f, 2, 0.18f, 0.34f, false, false, true, false,
     false},
    {"QL3", 0.90f, 0.22f, 1.0f, 1.15f, 6, 0.26f, 0.26f, 2, 0.30f, 0.22f, true, false, false, true,
     false},
    {"QL4", 1.10f, 0.34f, 0.6f, 0.45f, 6, 0.32f, 0.36f, 4, 0.28f, 0.24f, false, true, false, true,
     false},
    {"QL5", 1.00f, 0.36f, 0.9f, 0.82f, 2, 0.42f, 0.42f, 3, 0.30f, 0.30f, true, false, false, false,
     false},
    {"QL6", 1.70f, 0.36f, 0.8f, 0.95f, 0, 0.0f, 0.0f, 2, 0.34f, 0.30f, false, false, false, false,
     true},
};

// Enemy folders share the species of their ally folder: one trailing 'E' is dropped before
// comparing, so "QL3E" finds QL3. A folder that matches no entry still gets a species, picked by a
// base-31 hash of the full name (the 'E' included) taken modulo the entry count. For example, "A"
// hashes to 65, and 65 % 6 = 5 picks QL6. The result refers into the static table.
const Species& FindSpecies(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() == 'E') {
        base.pop_back();
    }
    for (const auto& s : kSpecies) {
        if (base == s.folder) {
            return s;
        }
    }
    // An unknown folder: a species picked by the folder's name.
    unsigned h = 0;
    for (unsigned char c : folder) {
        h = h * 31 + c;
    }
    // The sizeof ratio is the entry count, so adding a species changes which species every unknown
    // folder maps to.
    return kSpecies[h % (sizeof kSpecies / sizeof kSpecies[0])];
}

// Uses the same trailing-'E' rule that FindSpecies strips; an empty folder is not an enemy.
bool IsEnemy(const std::string& folder) {
    return !folder.empty() && folder.back() == 'E';
}

// ---- the rig ------------------------------------------------------------

std::vector<RigPart> BuildRig(const std::string& folder) {
    // Parts are pushed parent before child, and each parent is an index into this vector: 0 the
    // turned root (parent -1), 1 the mover, 2 the body, 3 the head, then legs, tail, wings or
    // fins, and claws. CreatureAnimation keeps this order, so inserting a part shifts every later
    // index and its children's parent numbers.
    const Species& s = FindSpecies(folder);
    // Mesh names are the folder, a backslash and the file, which are the same keys CreatureMeshes
    // stores its meshes under.
    const std::string m = folder + "\\";
    std::vector<RigPart> rig;
    // The model faces -z: a turned joint holds everything, a mover carries the lunges.
    rig.push_back({"Nothing", -1, Role::Turn, {0, 0, 0}});
    rig.push_back({"Nothing", 0, Role::Mover, {0, 0, 0}});
    rig.push_back({m + "Body.x", 1, Role::Body, {0, s.hipY, 0}});
    rig.push_back({m + "Head.x", 2, Role::Head, {0, s.bodyRad * 0.3f, s.bodyLen * 0.5f}});
    // Integer division drops an odd leg: 3 legs give one pair, and 0 or 1 legs give no leg parts
    // at all.
    const int pairs = s.legs / 2;
    for (int pair = 0; pair < pairs; ++pair) {
        // A single pair sits just behind the middle at z -0.1. More pairs spread evenly from 0.3
        // to -0.3 of bodyLen; for example, three pairs on a body 1.0 long land at 0.3, 0 and -0.3.
        // The pairs == 1 branch also keeps pairs - 1 from being zero in the division.
        const float z = pairs == 1 ? -0.1f : s.bodyLen * (0.3f - 0.6f * pair / (pairs - 1));
        for (float side : {-1.0f, 1.0f}) {
            // The upper leg's index is taken before it is pushed, because it becomes the lower
            // leg's parent.
            const int upper = static_cast<int>(rig.size());
            rig.push_back({m + "LegU.x",
                           2,
                           Role::LegUpper,
                           {side * s.bodyRad * 0.8f, -s.bodyRad * 0.3f, z},
                           side,
                           static_cast<float>(pair)});
            // The knee sits s.upper below the hip, at the far end of LegU.x, which LimbMesh lays
            // along -y for that same length. Side and pair number go in as the part's last two
            // values.
            rig.push_back({m + "LegL.x",
                           upper,
                           Role::LegLower,
                           {0, -s.upper, 0},
                           side,
                           static_cast<float>(pair)});
        }
    }
    // Each tail segment hangs from the one before it. The first hangs from the body at its rear
    // end (-bodyLen / 2, lifted 0.05); each later one sits tailLen further back, at the far end of
    // Tail.x, which spans z from -tailLen to 0.
    int parent = 2;
    float z = -s.bodyLen * 0.5f;
    for (int i = 0; i < s.tailSegs; ++i) {
        // With a stinger, the last segment carries Stinger.x in place of Tail.x; with tailSegs 0
        // no tail part is added, even when stinger is set.
        const std::string mesh =
            (s.stinger && i == s.tailSegs - 1) ? m + "Stinger.x" : m + "Tail.x";
        rig.push_back(
            {mesh, parent, Role::Tail, {0, i == 0 ? 0.05f : 0, z}, 0, static_cast<float>(i)});
        parent = static_cast<int>(rig.size()) - 1;
        z = -s.tailLen;
    }
    // Wings and fins use the same two parts and the same mesh name; only the size CreatureMeshes
    // gives Wing.x differs.
    if (s.wings || s.fins) {
        for (float side : {-1.0f, 1.0f}) {
            rig.push_back({m + "Wing.x",
                           2,
                           Role::Wing,
                           {side * s.bodyRad * 0.6f, s.bodyRad * 0.7f, 0.05f},
                           side});
        }
    }
    // The claws sit either side of the body, 0.45 of its length forward near the head.
    if (s.claws) {
        for (float side : {-1.0f, 1.0f}) {
            rig.push_back({m + "Claw.x",
                           2,
                           Role::Claw,
                           {side * s.bodyRad * 0.7f, 0, s.bodyLen * 0.45f},
                           side});
        }
    }
    return rig;
}

} // namespace rig

namespace {

using namespace rig;

// ---- meshes -------------------------------------------------------------

void BodyMesh(MeshData& m, const Species& s) {
    // Every body ring and joint uses eight sides.
    const int sides = 8;
    const float L = s.bodyLen, r = s.bodyRad;
    // Three armoured rings, a thinner joint between them.
    const float z0 = -L / 2, step = L / 3;
    // Each third of the body is an armoured ring of material 0 over 86% of its length, then a
    // narrow joint of material 1 over the rest. For example, L 0.9 gives step 0.3, ring 0 from
    // -0.45 to -0.192, and its joint up to -0.15. The middle ring is full radius; the outer two
    // taper to 0.82.
    for (int i = 0; i < 3; ++i) {
        const float a = z0 + step * i, b = a + step * 0.86f;
        const float taper = i == 1 ? 1.0f : 0.82f;
        m.Segment(r * taper * 0.85f, r * taper, a, b, sides, 0, s.squash);
        m.Segment(r * 0.55f, r * 0.55f, b, a + step, sides, 1, s.squash);
    }
    // Dorsal plates.
    for (int i = 0; i < 4; ++i) {
        // Plates sit at 12%, 36%, 60% and 84% of the length from the rear. They span 0.85 to 1.15
        // of r * squash in y, so they stand along the top.
        const float z = z0 + L * (0.12f + 0.24f * i);
        m.Box(-r * 0.25f, r * s.squash * 0.85f, z - 0.06f, r * 0.25f, r * s.squash * 1.15f,
              z + 0.08f, 1);
    }
}

void HeadMesh(MeshData& m, const Species& s) {
    const float h = s.headSize;
    // Sizes come from headSize: material 0 for the skull, 1 for the jaw and horn, and 2 for the
    // two small forward ellipsoids, whose colour CreatureMaterials sets by side.
    m.Ellipsoid(0, 0, h * 0.6f, h * 0.8f, h * 0.7f * s.squash, h, 8, 5, 0);
    m.Box(-h * 0.45f, -h * 0.65f, h * 0.6f, h * 0.45f, -h * 0.3f, h * 1.55f, 1); // jaw
    for (float side : {-1.0f, 1.0f}) {
        m.Ellipsoid(side * h * 0.45f, h * 0.25f, h * 1.3f, h * 0.16f, h * 0.12f, h * 0.12f, 6, 3,
                    2);
    }
    if (s.horn) {
        m.Segment(h * 0.22f, 0.01f, h * 1.2f, h * 2.3f, 6, 1);
    }
}

// A limb along -y from its joint.
void LimbMesh(MeshData& m, float length, float r0, float r1) {
    // Only vertices added after this point are turned, so the call works on a mesh that already
    // holds other geometry.
    const std::size_t first = m.vertices.size();
    m.Segment(r0, r1, 0, length, 6, 0);
    m.Ellipsoid(0, 0, 0, r0 * 1.2f, r0 * 1.2f, r0 * 1.2f, 6, 3, 1);
    // (y, z) becomes (-z, y), a quarter turn about x. The segment laid from z 0 to length ends up
    // running from y 0 to -length, the same -y direction BuildRig uses for the knee offset.
    // Normals turn the same way.
    for (std::size_t i = first; i < m.vertices.size(); ++i) { // z -> -y
        auto& v = m.vertices[i];
        const float y = v.y, ny = v.ny;
        v.y = -v.z;
        v.z = y;
        v.ny = -v.nz;
        v.nz = ny;
    }
}

std::string SkinTexture(const std::string& folder) {
    // There is no separator, so "QL3E" gives "QL3ESkin.bmp": enemy and ally folders get separate
    // skin textures.
    return folder + "Skin.bmp";
}

std::vector<MeshMaterial> CreatureMaterials(const std::string& folder) {
    // Index 0 is the skin, 1 the joint, and 2 an accent whose colour and er, eg, eb differ for
    // enemy folders. The creature mesh builders choose among these by index.
    const bool enemy = IsEnemy(folder);
    return {Mat(1, 1, 1, SkinTexture(folder)), Mat(0.8f, 0.8f, 0.85f, "Joint.bmp"),
            enemy ? Mat(1, 0.3f, 0.2f, "", 0.9f, 0.15f, 0.1f)
                  : Mat(0.3f, 0.9f, 1, "", 0.2f, 0.8f, 0.95f)};
}

// ---- props --------------------------------------------------------------

MeshData PropMesh(const std::string& stem) {
    // Every branch sets its own material list first; the trailing material numbers passed to Box,
    // Segment and Ellipsoid index into that list.
    MeshData m;
    if (stem == "Rock") {
        m.materials = {Mat(1, 1, 1, "Rock.bmp")};
        m.Ellipsoid(0, 0.35f, 0, 0.75f, 0.5f, 0.65f, 7, 4, 0);
        m.Ellipsoid(0.35f, 0.2f, 0.3f, 0.35f, 0.3f, 0.3f, 6, 3, 0);
    } else if (stem == "Tree") {
        m.materials = {Mat(1, 1, 1, "Bark.bmp"), Mat(1, 1, 1, "Leaf.bmp")};
        const std::size_t first = m.vertices.size();
        m.Segment(0.14f, 0.08f, 0, 1.2f, 6, 0);
        // Swapping y and z alone would mirror the mesh. Negating x as well makes the change a
        // rotation, so triangles keep their winding while the trunk laid along +z stands up along
        // +y.
        for (std::size_t i = first; i < m.vertices.size(); ++i) { // z -> +y
            auto& v = m.vertices[i];
            std::swap(v.y, v.z);
            std::swap(v.ny, v.nz);
            v.x = -v.x;
            v.nx = -v.nx;
        }
        m.Ellipsoid(0, 1.5f, 0, 0.7f, 0.65f, 0.7f, 8, 5, 1);
        m.Ellipsoid(0.25f, 1.15f, 0.2f, 0.45f, 0.35f, 0.45f, 6, 4, 1);
    } else if (stem == "Crate") {
        m.materials = {Mat(1, 1, 1, "Crate.bmp")};
        m.Box(-0.6f, 0, -0.6f, 0.6f, 1.0f, 0.6f, 0, 0.8f);
        m.Box(-0.3f, 1.0f, -0.35f, 0.35f, 1.5f, 0.3f, 0, 0.8f);
    } else if (stem == "Pillar") {
        m.materials = {Mat(1, 1, 1, "Concrete.bmp"), Mat(1, 1, 1, "Metal.bmp")};
        m.Box(-0.5f, 0, -0.5f, 0.5f, 0.3f, 0.5f, 1);
        m.Box(-0.35f, 0.3f, -0.35f, 0.35f, 2.4f, 0.35f, 0, 0.5f);
        m.Box(-0.5f, 2.4f, -0.5f, 0.5f, 2.6f, 0.5f, 1);
    } else if (stem == "Pipe") {
        m.materials = {Mat(1, 1, 1, "Metal.bmp"), Mat(1, 1, 1, "Rust.bmp")};
        const std::size_t first = m.vertices.size();
        m.Segment(0.32f, 0.32f, -0.9f, 0.9f, 10, 0);
        // Only the tube's vertices are raised 0.45, lifting its axis above the two 0.3-high feet
        // boxes added next.
        for (std::size_t i = first; i < m.vertices.size(); ++i) {
            m.vertices[i].y += 0.45f;
        }
        m.Box(-0.7f, 0, -0.2f, -0.5f, 0.3f, 0.2f, 1);
        m.Box(0.5f, 0, -0.2f, 0.7f, 0.3f, 0.2f, 1);
    } else if (stem == "Wreck") {
        m.materials = {Mat(1, 1, 1, "Rust.bmp"), Mat(1, 1, 1, "Metal.bmp")};
        m.Box(-0.8f, 0, -0.5f, 0.7f, 0.45f, 0.5f, 0);
        m.Box(-0.4f, 0.45f, -0.4f, 0.3f, 0.8f, 0.35f, 0);
        m.Box(0.3f, 0.1f, -0.7f, 0.9f, 0.25f, -0.45f, 1);
    } else if (stem == "Tank") {
        m.materials = {Mat(1, 1, 1, "Tank.bmp"), Mat(1, 1, 1, "Metal.bmp")};
        const std::size_t first = m.vertices.size();
        m.Segment(0.6f, 0.6f, 0, 1.3f, 12, 0);
        // This is the same rotation as the tree trunk: it stands the 1.3-long drum upright, so the
        // cap ellipsoid at y 1.3 lands on its top.
        for (std::size_t i = first; i < m.vertices.size(); ++i) {
            auto& v = m.vertices[i];
            std::swap(v.y, v.z);
            std::swap(v.ny, v.nz);
            v.x = -v.x;
            v.nx = -v.nx;
        }
        m.Ellipsoid(0, 1.3f, 0, 0.6f, 0.3f, 0.6f, 12, 3, 1);
    } else if (stem == "Crystal") {
        m.materials = {Mat(0.6f, 0.9f, 1, "Core.bmp", 0.2f, 0.5f, 0.6f)};
        m.Ellipsoid(0, 0, 0, 0.3f, 0.5f, 0.3f, 4, 2, 0);
    } else if (stem == "Ring") {
        m.materials = {Mat(1, 1, 1, "Metal.bmp")};
        // Twelve small boxes, one every 30 degrees on a circle of radius 0.55, make up the ring.
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * kPi * i / 12;
            const float x = std::cos(a) * 0.55f, z = std::sin(a) * 0.55f;
            m.Box(x - 0.08f, -0.04f, z - 0.08f, x + 0.08f, 0.04f, z + 0.08f, 0);
        }
    } else { // any other prop: a marker post
        // Unknown stems still yield a mesh, so every prop model has something to draw.
        m.materials = {Mat(1, 1, 1, "Metal.bmp")};
        m.Box(-0.3f, 0, -0.3f, 0.3f, 1.2f, 0.3f, 0);
    }
    return m;
}

// Drops everything up to the last backslash, then the extension after the last dot of the file
// part. For example, "Object\Tree.mdl" gives "Tree"; a dot in a folder name is never taken for the
// extension.
std::string StemOf(const std::string& name) {
    const auto slash = name.rfind('\\');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

} // namespace

// The header is "parts keyCount". Each part then gets a "mesh parent" line followed by one line
// per key in its own keys: t, r and s, three values each, with two spaces between groups. All
// numbers go through F, and every line ends in CRLF.
std::string WriteMdlText(const ModelData& model) {
    std::string s =
        std::to_string(model.parts.size()) + " " + std::to_string(model.keyCount) + "\r\n";
    for (const auto& part : model.parts) {
        s += part.mesh + " " + std::to_string(part.parent) + "\r\n";
        for (const auto& k : part.keys) {
            s += F(k.t[0]) + " " + F(k.t[1]) + " " + F(k.t[2]) + "  " + F(k.r[0]) + " " +
                 F(k.r[1]) + " " + F(k.r[2]) + "  " + F(k.s[0]) + " " + F(k.s[1]) + " " +
                 F(k.s[2]) + "\r\n";
        }
    }
    return s;
}

std::map<std::string, MeshData> CreatureMeshes(const std::string& folder) {
    const Species& s = FindSpecies(folder);
    const auto mats = CreatureMaterials(folder);
    std::map<std::string, MeshData> out;
    // operator[] creates the entry and gives it the shared material list, so every creature mesh
    // indexes the same three materials.
    auto make = [&](const std::string& name) -> MeshData& {
        MeshData& m = out[folder + "\\" + name];
        m.materials = mats;
        return m;
    };
    BodyMesh(make("Body.x"), s);
    HeadMesh(make("Head.x"), s);
    // Limb meshes are built only for creatures with legs. Their lengths, upper and lower, match
    // the knee offset in BuildRig.
    if (s.legs > 0) {
        LimbMesh(make("LegU.x"), s.upper, s.bodyRad * 0.24f, s.bodyRad * 0.18f);
        LimbMesh(make("LegL.x"), s.lower, s.bodyRad * 0.18f, s.bodyRad * 0.08f);
    }
    if (s.tailSegs > 0) {
        MeshData& t = make("Tail.x");
        // The tail segment spans z from -tailLen to 0, so the next segment, placed tailLen back,
        // starts where this one ends. The ball of material 1 covers the joint.
        t.Segment(s.bodyRad * 0.35f, s.bodyRad * 0.28f, -s.tailLen, 0, 6, 0, s.squash);
        t.Ellipsoid(0, 0, 0, s.bodyRad * 0.3f, s.bodyRad * 0.3f, s.bodyRad * 0.3f, 6, 3, 1);
    }
    if (s.stinger) {
        MeshData& t = make("Stinger.x");
        // A bulb centred 0.4 tailLen back, then a spike of material 2 from 0.8 to 1.5 tailLen
        // back, reaching past the segment's own length.
        t.Ellipsoid(0, 0, -s.tailLen * 0.4f, s.bodyRad * 0.35f, s.bodyRad * 0.35f, s.tailLen * 0.5f,
                    6, 4, 0);
        t.Segment(s.bodyRad * 0.12f, 0.01f, -s.tailLen * 0.8f, -s.tailLen * 1.5f, 5, 2);
    }
    if (s.wings || s.fins) {
        MeshData& w = make("Wing.x");
        // Fins are a small plate (span 0.45, chord 0.35); wings a large one (1.1, 0.6).
        const float span = s.fins ? 0.45f : 1.1f, chord = s.fins ? 0.35f : 0.6f;
        // A thin plate out along +x (mirrored by the joint's roll on the left).
        const float a[3] = {0, 0, chord * 0.5f}, b[3] = {span, 0.05f, chord * 0.1f};
        const float c[3] = {span * 0.8f, 0.05f, -chord * 0.5f}, d[3] = {0, 0, -chord * 0.3f};
        // The same four corners in both orders give faces of opposite winding, so the thin plate
        // shows from either side.
        w.Quad(a, b, c, d, 0, 1, 1);
        w.Quad(d, c, b, a, 0, 1, 1);
        w.Segment(0.04f, 0.02f, 0, span, 5, 1);
    }
    if (s.claws) {
        MeshData& c = make("Claw.x");
        c.Segment(s.bodyRad * 0.18f, s.bodyRad * 0.14f, 0, 0.4f, 6, 0);
        c.Box(-0.1f, -0.06f, 0.4f, 0.1f, 0.06f, 0.62f, 1);
        c.Box(0.02f, -0.05f, 0.62f, 0.09f, 0.05f, 0.78f, 2);
        c.Box(-0.09f, -0.05f, 0.62f, -0.02f, 0.05f, 0.74f, 2);
    }
    return out;
}

// Each key samples one Pose, and every part is keyed from that same pose, so all parts stay in
// step. Parts are copied in rig order, which keeps the parent indices valid.
ModelData CreatureAnimation(const std::string& folder, const std::string& animation) {
    const Species& s = FindSpecies(folder);
    const std::vector<RigPart> rig = BuildRig(folder);
    const Motion motion = Classify(animation);
    ModelData model;
    model.keyCount = KeyCount(motion);
    for (const auto& part : rig) {
        model.parts.push_back({part.mesh, part.parent, {}});
    }
    for (int k = 0; k < model.keyCount; ++k) {
        // The phase runs evenly from 0 to 1 inclusive: five keys give 0, 0.25, 0.5, 0.75 and 1. A
        // single key uses 0, avoiding a division by zero.
        const float p = model.keyCount > 1 ? static_cast<float>(k) / (model.keyCount - 1) : 0;
        const Pose q = PoseAt(s, motion, p, 0);
        for (std::size_t i = 0; i < rig.size(); ++i) {
            model.parts[i].keys.push_back(PartKey(rig[i], s, q));
        }
    }
    return model;
}

std::map<std::string, MeshData> PropMeshes(const std::string& modelName) {
    std::map<std::string, MeshData> out;
    // rfind at position 0 can only match at the start, so this is a prefix test. Any core name
    // gets the same two meshes; any other name gets one mesh, "Object\<stem>.x", matching the part
    // names PropAnimation writes.
    if (modelName.rfind("Core\\", 0) == 0) {
        out["Core\\Crystal.x"] = PropMesh("Crystal");
        out["Core\\Ring.x"] = PropMesh("Ring");
        return out;
    }
    const std::string stem = StemOf(modelName);
    out["Object\\" + stem + ".x"] = PropMesh(stem);
    return out;
}

ModelData PropAnimation(const std::string& modelName) {
    ModelData model;
    if (modelName.rfind("Core\\", 0) == 0) { // a crystal in a ring: spins, bobs, fades
        // The clip kind comes from the model's own stem, so each core .mdl file carries one
        // animation.
        const Motion m = Classify(StemOf(modelName));
        model.keyCount = KeyCount(m);
        model.parts = {{"Nothing", -1, {}}, {"Core\\Crystal.x", 0, {}}, {"Core\\Ring.x", 0, {}}};
        for (int k = 0; k < model.keyCount; ++k) {
            const float p = model.keyCount > 1 ? static_cast<float>(k) / (model.keyCount - 1) : 0;
            Key root, crystal, ring;
            // The root is lifted 0.7. Crystal and ring each make a full turn of 360 over the clip
            // in opposite directions, and the ring is tilted 15 on its second axis.
            root.t[1] = 0.7f;
            crystal.r[0] = 360 * p;
            ring.r[0] = -360 * p;
            ring.r[1] = 15;
            if (m.kind == Kind::Wait) {
                // Waiting adds one full sine bob of ±0.08 on top of the 0.7 lift.
                root.t[1] += 0.08f * std::sin(2 * kPi * p);
            } else if (m.kind == Kind::Damage || m.kind == Kind::Damage3) {
                // sin(8πp) gives four side-to-side shakes; (1 - p) fades them to zero by the last
                // key. The spin slows to a quarter turn.
                root.t[0] = 0.08f * std::sin(p * 8 * kPi) * (1 - p);
                crystal.r[0] = 90 * p;
                ring.r[0] = -90 * p;
            } else if (m.kind == Kind::Dead1 || m.kind == Kind::Dead2) {
                // Dead1 eases into the final state through Smooth, while Dead2 holds that state on
                // every key: root at 0.7 - 0.55 = 0.15, crystal scaled to 0.3, ring rolled 70.
                const float a = m.kind == Kind::Dead1 ? Smooth(p) : 1.0f;
                root.t[1] = 0.7f - 0.55f * a;
                for (float& v : crystal.s) {
                    v = 1 - 0.7f * a;
                }
                ring.r[2] = 70 * a;
            }
            model.parts[0].keys.push_back(root);
            model.parts[1].keys.push_back(crystal);
            model.parts[2].keys.push_back(ring);
        }
        return model;
    }
    const std::string stem = StemOf(modelName);
    const std::string mesh = "Object\\" + stem + ".x";
    if (stem == "Tree") { // sways in the wind
        // There are 121 keys stepped by k / 120, so key 0 and key 120 both give sin 0 and the loop
        // joins without a jump. The sway peaks at ±2.5 on the third rotation axis at keys 30 and
        // 90.
        model.keyCount = 121;
        model.parts = {{mesh, -1, {}}};
        for (int k = 0; k < model.keyCount; ++k) {
            Key key;
            key.r[2] = 2.5f * std::sin(2 * kPi * k / 120.0f);
            model.parts[0].keys.push_back(key);
        }
        return model;
    }
    // Every other prop is static: one part with one default key.
    model.keyCount = 1;
    model.parts = {{mesh, -1, {Key{}}}};
    return model;
}

MeshData SceneryMesh(const std::string& name) {
    MeshData m;
    const std::string stem = StemOf(name);
    // Dice is seeded from the name, so a given name always rebuilds the same layout. Each next()
    // call advances it, so adding or reordering calls changes every value drawn after them.
    Dice dice{Seed(name)};
    auto next = [&dice]() { return dice.Next(); };
    if (name.rfind("Menu\\MenuMap", 0) == 0) { // a block of the city as a table map
        // The block number is read after the 7 letters "MenuMap" at the start of the stem; a stem
        // with no digits gives atoi 0, which max raises to 1. For example, "MenuMap3" gives block
        // 3: 22 buildings of height 0.3 + 1.9 * next() and a post 1.5 + 2.4 = 3.9 high.
        const int block = std::max(1, std::atoi(stem.c_str() + 7));
        m.materials = {Mat(1, 1, 1, "Map.bmp"), Mat(1, 1, 1, "Building.bmp"),
                       Mat(1, 0.7f, 0.3f, "", 0.8f, 0.5f, 0.1f)};
        m.Box(-5, -0.3f, -5, 5, 0, 5, 0, 0.1f);
        for (int i = 0; i < 10 + block * 4; ++i) {
            const float x = -4.4f + next() * 8.2f, z = -4.4f + next() * 8.2f;
            const float h = 0.3f + next() * (0.4f + block * 0.5f);
            m.Box(x, 0, z, x + 0.5f + next() * 0.4f, h, z + 0.5f + next() * 0.4f, 1, 0.5f);
        }
        m.Box(-0.25f, 0, -0.25f, 0.25f, 1.5f + block * 0.8f, 0.25f, 2); // the way on
        return m;
    }
    // Scenery around a floor: a wide ground and buildings in a ring beyond it.
    float radius = 30;
    int style = 0;
    if (stem == "BlockB") {
        radius = 42;
        style = 1;
    } else if (stem == "BlockC") {
        radius = 54;
        style = 2;
    } else if (stem == "BlockD") {
        radius = 62;
        style = 3;
    } else if (stem == "Final") {
        radius = 70;
        style = 4;
    }
    m.materials = {Mat(1, 1, 1, "Ground.bmp"),
                   Mat(1, 1, 1, style == 1 ? "Container.bmp" : "Building.bmp"),
                   Mat(0.4f, 0.9f, 1, "Glow.bmp", 0.3f, 0.7f, 0.8f)};
    // The ground reaches 40 beyond the building radius on each side; BlockB, for example, spans
    // ±82.
    const float g = radius + 40;
    m.Box(-g, -0.6f, -g, g, -0.2f, g, 0, 0.05f);
    // Style 0 has 28 buildings, rising by 6 per style up to 52 for Final.
    const int count = 28 + style * 6;
    for (int i = 0; i < count; ++i) {
        // Each building gets one angular slot around the circle, pushed on by next() * 0.5 of a
        // slot, and a distance from radius + 4 outward.
        const float a = 2 * kPi * (i + next() * 0.5f) / count;
        const float r = radius + 4 + next() * 18;
        const float w = 3 + next() * 5, d = 3 + next() * 5;
        float h = 3 + next() * 8;
        if (style == 3 || style == 4) {
            h += 10 + next() * 25;
        }
        // Style 1 replaces the height with a multiple of 2.5. The draws already spent on h still
        // count, so every later draw in the sequence is unchanged.
        if (style == 1) {
            h = 2.5f * (1 + static_cast<int>(next() * 3));
        }
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        m.Box(x - w / 2, -0.2f, z - d / 2, x + w / 2, h, z + d / 2, 1, 0.25f);
        // From style 2 on, every fourth building gets a mast of material 2, three units tall, on
        // its roof.
        if (style >= 2 && i % 4 == 0) {
            m.Box(x - 0.4f, h, z - 0.4f, x + 0.4f, h + 3, z + 0.4f,
                  2); // stacks and masts with lights
        }
    }
    if (style == 4) { // the core chamber: glowing pylons close around the floor
        // Eight pylons, 30 high, stand at 45-degree steps just inside the radius, nearer the floor
        // than any building.
        for (int i = 0; i < 8; ++i) {
            const float a = 2 * kPi * i / 8;
            const float x = std::cos(a) * (radius - 2), z = std::sin(a) * (radius - 2);
            m.Box(x - 1, -0.2f, z - 1, x + 1, 30, z + 1, 2, 0.2f);
        }
    }
    // The battle stands a stage's scenery at height 1.6: the mesh is laid
    // 2.1 lower, so that its ground top comes to -0.7, below the floor.
    for (MeshVertex& v : m.vertices) {
        v.y -= 2.1f;
    }
    return m;
}

// Every fixed texture name passed to Mat in this file is listed here, under the "XFile\" folder.
// Per-folder skins from SkinTexture and the empty texture strings are not listed. The set keeps
// the names sorted and unique.
std::set<std::string> MeshTextureNames() {
    std::set<std::string> names = {"Joint.bmp",     "Rock.bmp",     "Bark.bmp",  "Leaf.bmp",
                                   "Crate.bmp",     "Concrete.bmp", "Metal.bmp", "Rust.bmp",
                                   "Tank.bmp",      "Core.bmp",     "Map.bmp",   "Building.bmp",
                                   "Container.bmp", "Ground.bmp",   "Glow.bmp"};
    std::set<std::string> out;
    for (const auto& n : names) {
        out.insert("XFile\\" + n);
    }
    return out;
}

} // namespace quolis::mkcontent
