// mkpreview ROOT STAGING CONTENT OUT
// Headless screenshots of the generated 3-D content, drawn by the OpenGL
// device from the packed archives under ROOT/GameData: every creature model
// in three poses (standing, striking, fallen), every floor object, core and
// scenery mesh, and every stage floor with its scenery. STAGING is the folder
// mkcontent wrote (it lists the names), CONTENT the campaign sources (the
// stage files). The PNG files go to OUT/models, OUT/meshes and OUT/stages.
#include "battle/FloorView.h"
#include "common/Path.h"
#include "common/Text.h"
#include "data/DatArchive.h"
#include "data/FloorTables.h"
#include "data/StageData.h"
#include "engine/Mesh.h"
#include "engine/ModelViewer.h"
#include "engine/Polygon.h"
#include "engine/QuadList.h"
#include "engine/TextureFiles.h"
#include "platform/sdl/PlatformHost.h"
#include "platform/sdl/PngFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using namespace quolis;

namespace {

// Reads only the first two whitespace-separated integers of the .mdl text, parts then keys, and
// returns keys. If the file is missing or does not start with two numbers, keys stays 0, so
// callers that pass KeyCount(...) - 1 get -1.
int KeyCount(const fs::path& mdl) {
    std::ifstream in(mdl);
    int parts = 0, keys = 0;
    in >> parts >> keys;
    return keys;
}

// Renders one frame by running draw between BeginFrame and EndFrame, and reads the back buffer
// while the frame is still open. Returns false, which the caller counts as a failure, when either
// the read-back or the PNG write fails. When only the read-back fails, why stays empty and the
// message ends after the colon.
bool Shoot(GlDevice& gl, const std::function<void()>& draw, const fs::path& file) {
    std::vector<Argb> pixels;
    gl.BeginFrame();
    draw();
    const bool ok = gl.ReadBackBuffer(pixels);
    gl.EndFrame();
    // The overload without an error_code throws if the folders cannot be made. For folders that
    // already exist it does nothing, so every shot may call it.
    fs::create_directories(file.parent_path());
    std::string why;
    if (!ok || !WritePng(file.string(), gl.Width(), gl.Height(), pixels, &why)) {
        std::cerr << "mkpreview: " << file.string() << ": " << why << "\n";
        return false;
    }
    return true;
}

// The model at a key: the viewer advances a quarter key per step and starts
// the animation over at its end, so the last step stops just before that.
bool ShootModel(GlDevice& gl, CDatArchive& archive, TextureFiles& textures, const std::string& name,
                int key, const fs::path& file) {
    // Each shot gets a fresh viewer, so the animation always starts from its first key.
    CModelViewer viewer;
    const HRESULT hr = viewer.Open(&gl, &archive, &textures, CModelViewer::Kind::Model, name);
    // Key 0 (the standing pose) always takes a fixed 60 steps. Otherwise, with the quarter-key
    // step, key 7 gives 7 / 0.25 - 1 = 27 steps and ends at 6.75. A key of -1 gives a negative
    // count, so the loop runs no steps.
    const int steps = key == 0 ? 60 : static_cast<int>(key / CModelViewer::kFrameStep) - 1;
    for (int i = 0; i < steps; ++i) {
        viewer.Step();
    }
    // If Open failed, the && skips Shoot, so no frame is drawn and the shot counts as a failure.
    const bool ok = Succeeded(hr) && Shoot(
                                         gl, [&viewer] { viewer.Draw(); }, file);
    // Close runs whatever Open returned.
    viewer.Close();
    return ok;
}

// One stage: the floor quads of every cell at its height, holes black, and
// the scenery mesh placed as the stage file says.
bool ShootStage(GlDevice& gl, CDatArchive& archive, TextureFiles& textures,
                const std::string& stageFile, const fs::path& file) {
    FloorTex tex;
    FloorObj obj;
    StageData stage;
    // The floor texture and object tables are loaded before ReadFloor because it takes them as
    // inputs. Any of the four reads failing skips the stage.
    if (!tex.Load(archive) || !obj.Load(archive) || !stage.ReadInformation(archive, stageFile) ||
        !stage.ReadFloor(archive, stageFile, tex, obj)) {
        std::cerr << "mkpreview: " << stageFile << " cannot be read\n";
        return false;
    }
    // The texture and mesh caches are set up for each stage and released after its shot, so no
    // stage reuses another's loaded resources.
    CPolygon::InitTextures("GameData\\Texture\\", &gl, &textures);
    CMesh::Init("GameData\\XFile\\", &gl, &archive);
    CQuadList floor(0);
    // Each cell is s = 2 world units on a side.
    const float s = 2.0f;
    const int X = stage.floorWidth, Y = stage.floorDepth;
    for (int y = 0; y < Y; ++y) {
        for (int x = 0; x < X; ++x) {
            const int h = stage.Height(x, y);
            QuadRecord q;
            // The grid is turned 45 degrees. With X = Y = 10, cell (0,0) lands at (-20, 0) and
            // cell (9,0) at (-2, -18) in x and z. The height is h * 2 * 0.5, so each height step
            // raises a cell by one unit.
            q.position = {(x + y - X) * s, h * s * 0.5f, (y - x) * s};
            q.extent = {s, 0, s};
            // Height 0 is drawn black. Other cells index textureGrid with a fixed row stride of
            // 100, not floorWidth.
            q.texture = h == 0 ? "Floor\\Black.bmp"
                               : stage.textureGrid[static_cast<std::size_t>(x + 100 * y)];
            q.cellX = x;
            q.cellY = y;
            floor.AddQuad(q);
        }
    }
    floor.BuildQuads();
    CMesh scenery;
    scenery.SetMesh(stage.sceneryMesh);
    PlaceScenery(stage, scenery);
    // Default render states are applied before the light is set and enabled.
    gl.ApplyDefaultStates();
    Light light;
    light.direction = Normalize(Vec3{0.4f, -1, 0.6f});
    light.diffuse = {1, 1, 1, 1};
    light.ambient = {0.35f, 0.35f, 0.35f, 1};
    gl.SetLight(0, light);
    gl.EnableLight(0, true);
    CCamera camera;
    camera.Create(&gl, static_cast<float>(gl.Width()) / gl.Height());
    // This is the grid centre in world space. Cell (X/2, Y/2) maps to x = (X/2 + Y/2 - X) * 2 = Y
    // - X and z = (Y/2 - X/2) * 2 = Y - X.
    const float centreX = static_cast<float>(Y - X), centreZ = static_cast<float>(Y - X);
    // A 10 by 10 stage gives reach = 10 * 2.6 + 6 = 32. The eye then sits 24 units back on both x
    // and z and 28.8 units up, looking down diagonally at the centre.
    const float reach = static_cast<float>(std::max(X, Y)) * 2.6f + 6;
    camera.SetEye(centreX - reach * 0.75f, reach * 0.9f, centreZ - reach * 0.75f);
    camera.SetLookAt(centreX, 1, centreZ);
    camera.SetUp(0, 1, 0);
    const bool ok = Shoot(
        gl,
        [&] {
            // The camera is applied inside the frame, before either draw call.
            camera.Apply();
            scenery.Draw();
            floor.Draw();
        },
        file);
    // The mesh cache is released before the polygon textures, the reverse of their Init order.
    CMesh::ReleaseAll();
    CPolygon::ReleaseTextures();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Returns 2 for a usage error, 1 if any shot failed, and 0 otherwise, including when no OpenGL
    // is available.
    if (argc != 5) {
        std::cerr << "usage: mkpreview ROOT STAGING CONTENT OUT\n";
        return 2;
    }
    const fs::path staging = argv[2], content = argv[3], out = argv[4];
    // The game root is set before the archive and texture source below are constructed.
    SetGameRoot(argv[1]);
    HostConfig config;
    config.headless = true;
    config.imgui = false;
    config.joystick = false;
    std::string error;
    auto host = PlatformHost::Create(config, &error);
    // Having no headless context exits with success, so a run without OpenGL is not counted as an
    // error.
    if (!host) {
        std::cerr << "mkpreview: no headless OpenGL here (" << error << "); nothing drawn\n";
        return 0;
    }
    GlDevice& gl = host->Device();
    CDatArchive archive(false, true);
    ArchiveTextureFiles textures(archive);
    int shots = 0, failures = 0;
    // Every ShootModel, Shoot and ShootStage result goes through this counter, and any failure
    // makes the exit code 1.
    auto count = [&](bool ok) { ok ? ++shots : ++failures; };

    // Creatures: standing, at the end of their first strike, fallen.
    static const char* strikes[] = {"dash1", "Cannon1", "Needle1", "PSlush1", "Blade1", "Attack1",
                                    "Tail1", "Breath1", "Laser1",  "Plasma1", "Sonic1", "AMist1"};
    // The folder order is whatever directory_iterator yields, so the shots come out in no fixed
    // order.
    for (const auto& dir : fs::directory_iterator(staging / "mdl")) {
        const std::string folder = dir.path().filename().string();
        // Folders without wait.mdl are not creatures. Core has wait.mdl but is shot as a model in
        // the loop below.
        if (!fs::exists(dir.path() / "wait.mdl") || folder == "Core") {
            continue;
        }
        // Archive names use CP932 and backslashes, while the PNG names keep the UTF-8 folder name.
        const std::string game = Utf8ToCp932(folder) + "\\";
        count(ShootModel(gl, archive, textures, game + "wait.mdl", 0,
                         out / "models" / (folder + "-wait.png")));
        // Only the first strike in the table's order that has a file is shot. Creatures with none
        // of them get no strike picture.
        for (const char* strike : strikes) {
            const fs::path mdl = dir.path() / (std::string(strike) + ".mdl");
            if (fs::exists(mdl)) {
                // KeyCount - 1 selects the last key of the strike animation.
                count(ShootModel(gl, archive, textures, game + strike + ".mdl", KeyCount(mdl) - 1,
                                 out / "models" / (folder + "-" + strike + ".png")));
                break;
            }
        }
        const fs::path dead = dir.path() / "Dead1.mdl";
        // Unlike the strike files, Dead1.mdl is not checked for existence.
        count(ShootModel(gl, archive, textures, game + "Dead1.mdl", KeyCount(dead) - 1,
                         out / "models" / (folder + "-Dead1.png")));
    }
    // Floor objects and cores as models, the other meshes on their own.
    for (const char* folder : {"Object", "Core"}) {
        if (!fs::exists(staging / "mdl" / folder)) {
            continue;
        }
        for (const auto& f : fs::directory_iterator(staging / "mdl" / folder)) {
            const std::string stem = f.path().stem().string();
            // Objects and cores use key 0, so they also take the fixed 60 steps.
            count(ShootModel(gl, archive, textures,
                             std::string(folder) + "\\" + f.path().filename().string(), 0,
                             out / "models" / (std::string(folder) + "-" + stem + ".png")));
        }
    }
    for (const char* folder : {"Stage", "Menu"}) {
        if (!fs::exists(staging / "XFile" / folder)) {
            continue;
        }
        for (const auto& f : fs::directory_iterator(staging / "XFile" / folder)) {
            CModelViewer viewer;
            const std::string name = std::string(folder) + "\\" + f.path().filename().string();
            const HRESULT hr =
                viewer.Open(&gl, &archive, &textures, CModelViewer::Kind::Mesh, name);
            // Meshes are stepped once before drawing.
            viewer.Step();
            count(Succeeded(hr) &&
                  Shoot(
                      gl, [&viewer] { viewer.Draw(); },
                      out / "meshes" /
                          (std::string(folder) + "-" + f.path().stem().string() + ".png")));
            viewer.Close();
        }
    }
    // Every file in CONTENT/Stage is passed by its bare name. ShootStage reads it from the
    // archive, not from CONTENT.
    for (const auto& f : fs::directory_iterator(content / "Stage")) {
        const std::string name = f.path().filename().string();
        count(ShootStage(gl, archive, textures, name,
                         out / "stages" / (f.path().stem().string() + ".png")));
    }
    std::cout << "mkpreview: " << shots << " screenshots in " << out.string() << "\n";
    // Reaching this line returns 0 only if no shot failed.
    return failures == 0 ? 0 : 1;
}
