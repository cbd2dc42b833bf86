/*
 * Runs a standalone viewer for a model, mesh, stage or attack from the game archive instead of the
 * game. RunViewer either hands a strip request to RunAttackStrips, which plays each chosen attack
 * and writes image strips, or opens one viewer and wraps its step, draw and close in functions
 * that a shared loop drives. Each pass of that loop pumps events, stops on a close request or end
 * signal, steps, draws and saves the screenshots asked for that pass. StageViewer frames a stage
 * from its initial camera preset; AttackRequest resolves creature types to model folders.
 */
#include "main/Viewer.h"

#include "battle/Field.h"
#include "battle/FloorView.h"
#include "common/Log.h"
#include "common/Text.h"
#include "creature/AttackTable.h"
#include "creature/AttackViewer.h"
#include "data/CharaMaster.h"
#include "data/DatArchive.h"
#include "data/DataFiles.h"
#include "data/FloorTables.h"
#include "data/MAMaster.h"
#include "engine/Camera.h"
#include "engine/ModelViewer.h"
#include "engine/Polygon.h"
#include "engine/TextureFiles.h"
#include "engine/ViewerSetup.h"
#include "platform/sdl/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace quolis {

namespace {

// The base eye offsets of the battle's camera presets, by initial camera
// angle (0, 45, ... 315), at the nearest distance level.
constexpr float kPresetEye[8][3] = {{0, 11, -15}, {-12, 12, -12}, {-15, 11, 0}, {-12, 12, 12},
                                    {0, 11, 15},  {12, 12, 12},   {15, 11, 0},  {12, 12, -12}};

// One stage's floor and walls under the battle light, seen whole from the
// direction and height of the stage's initial camera preset.
class StageViewer {
public:
    bool Open(Device* device, CDatArchive* content, TextureFiles* textures,
              const std::string& stageFile) {
        device_ = device;
        // open_ is set before anything loads, so Close releases the textures even after a failed
        // load.
        open_ = true;
        CPolygon::InitTextures("GameData\\Texture\\", device, textures);
        camera_.Create(device, float(device->Width()) / float(device->Height()));
        FloorTex tex;
        FloorObj obj;
        // An absent member reads as an empty file: a stage or table without
        // a single token counts as missing.
        bool ok = tex.Load(*content) && !tex.Rows().empty();
        // The object table loads even when the texture table failed, because its Load comes before
        // the &&.
        ok = obj.Load(*content) && ok;
        CreateField(stage_, tex);
        TokenList tokens;
        if (Succeeded(ReadStageFile(*content, stageFile, tokens)) && !tokens.empty()) {
            stage_.ParseInformation(tokens);
            stage_.ParseFloor(tokens, tex, obj);
        } else {
            // A stage that cannot be read gets a zero-size floor, so the view is built empty and
            // the viewer still runs.
            ok = false;
            stage_.floorWidth = 0;
            stage_.floorDepth = 0;
        }
        view_.Build(stage_);
        Frame();
        return ok;
    }
    void Draw() {
        if (!open_) {
            return;
        }
        ApplyViewerCamera(*device_, camera_);
        view_.Draw();
    }
    void Close() {
        if (!open_) {
            return;
        }
        open_ = false;
        // The quads are cleared before the polygon textures are released.
        view_.Floor().ClearQuads();
        view_.Walls().ClearQuads();
        CPolygon::ReleaseTextures();
    }

private:
    void Frame() {
        // Only multiples of 45 from 0 to 315 pick a preset: 90 picks preset 2, eye offset (-15,
        // 11, 0); 100 or 360 fall back to preset 0.
        int preset = stage_.cameraAngle / 45;
        if (stage_.cameraAngle % 45 != 0 || preset < 0 || preset > 7) {
            preset = 0;
        }
        const Vec3 offset{kPresetEye[preset][0], kPresetEye[preset][1], kPresetEye[preset][2]};
        const Vec3 centre = (view_.BoundsLow() + view_.BoundsHigh()) * 0.5f;
        const float radius = Length(view_.BoundsHigh() - view_.BoundsLow()) * 0.5f;
        // Far enough along the preset's direction for the whole floor to fit
        // the field of view, never nearer than the preset itself.
        const float fit = radius / std::sin(CCamera::kFieldOfView * 0.5f) * 0.7f;
        // The offset (-15, 11, 0) has a length of about 18.6, so a small stage keeps that distance
        // and a larger one moves out to fit.
        const float distance = std::max(Length(offset), fit);
        const Vec3 eye = centre + Normalize(offset) * distance;
        camera_.SetEye(eye.x, eye.y, eye.z);
        camera_.SetLookAt(centre.x, centre.y, centre.z);
        camera_.SetUp(0, 1, 0);
    }

    Device* device_ = nullptr;
    bool open_ = false;
    CCamera camera_;
    StageData stage_;
    CFloorView view_;
};

// The attack viewer's request from the command line: the types' model
// folders from the creature table (the attacker by default the first type
// that learns the attack, the target the first type).
AttackViewRequest AttackRequest(CDatArchive& content, const ViewerRequest& request,
                                const std::string& attack) {
    AttackViewRequest r;
    r.attack = attack;
    if (request.targetHP >= 0)
        r.targetHP = request.targetHP;
    MAMaster arms;
    CharaMaster master;
    arms.Load(content);
    master.Load(content, arms);
    const CharaType* attacker = master.Find(request.attackerType);
    const CharaType* target = master.Find(request.targetType);
    for (const auto& [name, type] : master.Types()) {
        // Only an empty type name falls back: a named type that is not found stays null and is
        // logged.
        if (!attacker && request.attackerType.empty() && type.arms.count(attack))
            attacker = &type;
        if (!target && request.targetType.empty())
            target = &type;
    }
    // When no type learns the attack, the first type in the table is the attacker.
    if (!attacker && request.attackerType.empty() && !master.Types().empty())
        attacker = &master.Types().begin()->second;
    if (attacker)
        r.attackerFolder = attacker->modelFolder;
    else
        LogLine("viewer: no creature type " + Cp932ToUtf8(request.attackerType));
    if (target)
        r.targetFolder = target->modelFolder;
    else
        LogLine("viewer: no creature type " + Cp932ToUtf8(request.targetType));
    return r;
}

// Plays each attack once and writes its moments side by side, each frame at
// half size, into DIR/attack_NN.png (NN: the attack's place in the table).
int RunAttackStrips(PlatformHost& host, CDatArchive& content, TextureFiles& textures,
                    const ViewerRequest& request) {
    constexpr int kTileW = 400, kTileH = 300, kMaxTiles = 10, kMaxPasses = 4000;
    std::vector<std::string> attacks;
    int first = 0;
    if (request.name == "*") {
        for (const AttackScript& s : AttackScripts())
            attacks.push_back(s.name);
    } else {
        attacks.push_back(request.name);
        // Strip files are numbered by the attack's table place: an attack at index 4 writes
        // attack_05.png, and a negative index counts as 0.
        first = std::max(0, FindAttackScript(request.name));
    }
    Device& device = host.Device();
    std::vector<Argb> frame;
    for (std::size_t a = 0; a < attacks.size(); ++a) {
        CAttackViewer viewer;
        if (Failed(viewer.Open(&device, &content, &textures,
                               AttackRequest(content, request, attacks[a])))) {
            LogLine("viewer: cannot load the creatures of " + Cp932ToUtf8(attacks[a]));
        }
        std::vector<std::vector<Argb>> tiles;
        // The attack plays until Plays turns nonzero, for at most 4000 passes; window input is
        // cleared each pass so it cannot steer the viewer.
        for (int pass = 0; pass < kMaxPasses && viewer.Plays() == 0; ++pass) {
            host.PumpEvents();
            host.Input().Clear();
            viewer.Step();
            device.BeginFrame();
            viewer.Draw();
            device.EndFrame();
            // Only moments are captured, at most 10 of them, and only when the back buffer can be
            // read.
            if (viewer.Moment() && int(tiles.size()) < kMaxTiles && device.ReadBackBuffer(frame)) {
                std::vector<Argb> tile(std::size_t(kTileW) * kTileH);
                const int w = device.Width(), h = device.Height();
                for (int y = 0; y < kTileH; ++y)
                    for (int x = 0; x < kTileW; ++x) {
                        // Nearest-pixel sampling: on an 800 by 600 back buffer, tile pixel (10,
                        // 20) reads frame pixel (20, 40).
                        const int sx = x * w / kTileW, sy = y * h / kTileH;
                        tile[std::size_t(y) * kTileW + std::size_t(x)] =
                            frame[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
                    }
                tiles.push_back(std::move(tile));
            }
            host.FinishFramePass();
        }
        viewer.Close();
        // An attack without a captured moment writes no file, and its number is skipped.
        if (tiles.empty())
            continue;
        // Tiles sit side by side: three tiles make a 1200 by 300 strip.
        const int width = kTileW * int(tiles.size());
        std::vector<Argb> strip(std::size_t(width) * kTileH);
        for (std::size_t t = 0; t < tiles.size(); ++t)
            for (int y = 0; y < kTileH; ++y)
                for (int x = 0; x < kTileW; ++x)
                    strip[std::size_t(y) * std::size_t(width) + t * kTileW + std::size_t(x)] =
                        tiles[t][std::size_t(y) * kTileW + std::size_t(x)];
        char file[64];
        std::snprintf(file, sizeof file, "/attack_%02d.png", first + int(a) + 1);
        std::string error;
        // A failed write returns 1 at once, leaving later attacks unwritten.
        if (!WritePng(request.stripDir + file, width, kTileH, strip, &error)) {
            std::fprintf(stderr, "quolis: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int RunViewer(PlatformHost& host, const LaunchOptions& options, const ViewerRequest& request) {
    CDatArchive content(false, !options.loose);
    ArchiveTextureFiles textures(content);
    if (request.attack && !request.stripDir.empty()) {
        return RunAttackStrips(host, content, textures, request);
    }
    CModelViewer modelViewer;
    StageViewer stageViewer;
    CAttackViewer attackViewer;
    // The one viewer of the run, as the loop below drives it.
    std::function<void()> step = [] {}, draw, close;
    // The viewer still runs and shows what it could load, so that a missing
    // part is visible in the screenshot; the log says what failed.
    Device& device = host.Device();
    // step defaults to a no-op because the stage viewer has nothing to step; draw and close are
    // set in every branch. The lambdas hold the viewers by reference, and the viewers live until
    // the function returns.
    if (request.attack) {
        if (Failed(attackViewer.Open(&device, &content, &textures,
                                     AttackRequest(content, request, request.name)))) {
            LogLine("viewer: cannot load the creatures of " + Cp932ToUtf8(request.name));
        }
        step = [&] { attackViewer.Step(); };
        draw = [&] { attackViewer.Draw(); };
        close = [&] { attackViewer.Close(); };
    } else if (request.stage) {
        if (!stageViewer.Open(&device, &content, &textures, request.name)) {
            LogLine("viewer: cannot load " + Cp932ToUtf8(request.name));
        }
        draw = [&] { stageViewer.Draw(); };
        close = [&] { stageViewer.Close(); };
    } else {
        auto kind = request.model ? CModelViewer::Kind::Model : CModelViewer::Kind::Mesh;
        if (Failed(modelViewer.Open(&device, &content, &textures, kind, request.name))) {
            LogLine("viewer: cannot load " + Cp932ToUtf8(request.name));
        }
        step = [&] { modelViewer.Step(); };
        draw = [&] { modelViewer.Draw(); };
        close = [&] { modelViewer.Close(); };
    }
    int status = 0;
    for (int pass = 0;; ++pass) {
        host.PumpEvents();
        bool closed = false;
        InputEvent e;
        // All window events are drained each pass; any close request among them ends the loop
        // before the pass steps or draws.
        while (host.Input().PopWindow(&e)) {
            closed = closed || e.kind == InputEventKind::CloseRequested;
        }
        host.Input().Clear();
        if (closed || PlatformHost::EndSignal() != 0) {
            break;
        }
        step();
        device.BeginFrame();
        draw();
        device.EndFrame();
        // Several screenshot requests may name the same pass; each is saved, and a failure marks
        // the status while the remaining shots of that pass are still tried.
        for (const ScreenshotRequest& shot : options.screenshots) {
            if (shot.framePass != pass) {
                continue;
            }
            std::string error;
            if (!host.SaveScreenshot(shot.file, &error)) {
                std::fprintf(stderr, "quolis: %s\n", error.c_str());
                status = 1;
            }
        }
        host.FinishFramePass();
        // The check comes after FinishFramePass, so the last pass is finished too; with frames at
        // 3, passes 0 to 2 run, 0 still runs one pass, and a negative count runs until the window
        // is closed.
        if (status != 0 || (options.frames >= 0 && pass + 1 >= options.frames)) {
            break;
        }
    }
    close();
    return status;
}

} // namespace quolis
