/*
 * Shows one attack over and over between an attacker and a target on a small checkered floor. Open
 * builds the floor grid, a scrolling backdrop and a Darkening adapter, hands them to CChara::Init
 * as class-wide state, places the two creatures two cells apart and frames the camera between
 * them. Step advances PlayAttack on each call; when it returns 0, kRestSteps calls of rest follow,
 * then Reset and FrameCamera start the loop again. Step also flags a moment a few calls after the
 * attack begins, after damage lands, or after a new effect appears on the target. Close
 * re-initialises CChara with nulls.
 */
#include "creature/AttackViewer.h"

#include "data/DatArchive.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/TextureFiles.h"
#include "engine/ViewerSetup.h"

namespace quolis {

namespace {

// The battle's standard eye offset (the 45-degree preset, nearest level).
const Vec3 kEyeOffset{-12, 12, -12};
constexpr float kEffectFrameTime = 0.04f;
constexpr float kCameraSpeed = 0.12f;
constexpr float kFadeSpeed = 8.0f;
constexpr float kKeysPerStep = 1.0f;

} // namespace

// The battle's darkening as the viewer shows it: the floor dims and the
// scrolling backdrop shows behind the creatures.
class CAttackViewer::Darkening final : public FieldDarkening {
public:
    Darkening(CQuadList* floor, CScrollPolygon* backdrop) : floor_(floor), backdrop_(backdrop) {}
    void SwitchDarkening(int on) override {
        on_ = on;
        backdrop_->SetEnabled(on);
    }
    int FadeDarkening(int level, int up, int step) override {
        // Arrival: fading up ends once level_ has reached level, fading down once it is at or
        // below it; the level is then set exactly and 0 reports done, while 1 means still fading.
        if (up ? level_ >= level : level_ <= level) {
            Set(level);
            return 0;
        }
        watch_.Sample();
        // One step per 0.03 s of stopwatch time, so fading from 255 down with step 8 takes 32
        // steps, the last clamped to 0, however often it is called.
        if (watch_.SinceMark() >= 0.03f) {
            Set(level_ + (up ? step : -step));
            watch_.SetMark();
        }
        return 1;
    }
    void Scroll() {
        if (on_)
            backdrop_->UpdateScroll();
    }

private:
    void Set(int v) {
        // The level is clamped to 0..255 and passed as the three colour components after the
        // leading 255.
        level_ = v < 0 ? 0 : v > 255 ? 255 : v;
        floor_->SetColour(255, level_, level_, level_);
    }
    CQuadList* floor_;
    CScrollPolygon* backdrop_;
    CStopwatch watch_;
    int on_ = 0;
    int level_ = 255;
};

CAttackViewer::CAttackViewer() = default;

CAttackViewer::~CAttackViewer() {
    Close();
}

HRESULT CAttackViewer::Open(Device* device, CDatArchive* content, TextureFiles* textures,
                            const AttackViewRequest& request) {
    // Closing first lets a second Open release the previous creatures and caches.
    Close();
    device_ = device;
    request_ = request;
    open_ = true;
    OpenViewerCaches(device, content, textures, kKeysPerStep);
    camera_.Create(device, float(device->Width()) / float(device->Height()));

    for (int y = 0; y < kFloorCells; ++y)
        for (int x = 0; x < kFloorCells; ++x) {
            QuadRecord q;
            // Cells are laid diagonally, e.g. cell (0,0) sits at x = -2 kFloorCells, z = 0;
            // textures alternate by (x + y) parity, giving a checkerboard.
            q.position = {float(x + y - kFloorCells) * 2, 0, float(y - x) * 2};
            q.extent = {2, 0, 2};
            q.texture = (x + y) % 2 ? "Floor\\Grass.bmp" : "Floor\\Soil.bmp";
            q.cellX = x;
            q.cellY = y;
            floor_.AddQuad(q);
        }
    floor_.BuildQuads();
    backdrop_.Setup(0, 0, 1.0f, 800, 600, 0, 255, 0);
    backdrop_.SetTextureName("Battle\\ScrBoard.bmp");
    backdrop_.SetScroll(-0.007f, -0.0035f);
    backdrop_.SetEnabled(0);
    darkening_ = std::make_unique<Darkening>(&floor_, &backdrop_);

    CharaStage stage;
    stage.darkening = darkening_.get();
    CCamera::ResetGlides();
    CChara::ResetGlide();
    // CChara's stage is class-wide, so every creature uses this camera, floor and darkening until
    // Close replaces them.
    CChara::Init(stage, &camera_, nullptr, 0, &floor_, kEyeOffset, kEffectFrameTime, kCameraSpeed,
                 kFadeSpeed);

    attacker_.SetModelFolder(request.attackerFolder);
    attacker_.SetAP(request.attackerAP);
    attacker_.Create();
    attacker_.SetCell(2, 1);
    attacker_.SetDirection("up");
    // hr keeps the attacker's animation result; a target animation failure overrides it with
    // E_FAIL.
    HRESULT hr = attacker_.SetAnimation("wait");
    target_.SetModelFolder(request.targetFolder);
    target_.SetMaxHP(request.targetHP);
    target_.Create();
    target_.SetCell(2, 3);
    if (Failed(target_.SetAnimation("wait")))
        hr = E_FAIL;
    Reset();
    FrameCamera();
    return hr;
}

void CAttackViewer::Reset() {
    target_.SetHP(request_.targetHP);
    target_.ForceAlpha(255);
    target_.ResetColour();
    target_.SetDirection("down");
    target_.SetAnimation("wait");
    attacker_.SetAlpha(255);
}

void CAttackViewer::FrameCamera() {
    const Vec3 a = attacker_.GetPosition();
    const Vec3 t = target_.GetPosition();
    const Vec3 centre = (a + t) * 0.5f;
    const Vec3 eye = centre + kEyeOffset;
    camera_.SetUp(0, 1, 0);
    camera_.SetLookAt(centre.x, centre.y, centre.z);
    camera_.SetEye(eye.x, eye.y, eye.z);
}

void CAttackViewer::Step() {
    if (!open_)
        return;
    moment_ = false;
    // Keeps the earliest pending countdown: a later request can only shorten it.
    auto momentIn = [&](int steps) {
        if (pending_ < 0 || steps < pending_)
            pending_ = steps;
    };
    if (rest_ > 0) {
        if (--rest_ == 0) {
            Reset();
            FrameCamera();
        }
    } else {
        const std::int32_t hp = target_.HP();
        // 0 means the attack has finished, which also happens at once for an attack without a
        // script.
        if (attacker_.PlayAttack(target_, request_.attack, 0) == 0) {
            ++plays_;
            rest_ = kRestSteps;
            begun_ = false;
            // A pending_ of 0 makes this same call flag the moment.
            pending_ = 0;
        } else {
            if (!begun_ && attacker_.GetAnimation() != "wait") {
                begun_ = true;
                momentIn(4);
            }
            if (target_.HP() != hp)
                momentIn(3);
        }
    }
    int effects = 0;
    for (int i = 0; i < CChara::kEffectCount; ++i)
        effects += target_.Effect(i)->IsActive();
    // A rise in the number of active target effects means a new effect has started.
    if (effects > effects_)
        momentIn(4);
    effects_ = effects;
    if (pending_ == 0)
        moment_ = true;
    // Counts down to -1 and then stays there until the next request.
    if (pending_ >= 0)
        --pending_;
    darkening_->Scroll();
    attacker_.Update();
    target_.Update();
}

void CAttackViewer::Draw() {
    if (!open_ || device_ == nullptr)
        return;
    backdrop_.Draw();
    ApplyViewerCamera(*device_, camera_);
    floor_.Draw();
    attacker_.Draw();
    target_.Draw();
    attacker_.DrawNumber();
    target_.DrawNumber();
    attacker_.DrawEffects();
    target_.DrawEffects();
}

void CAttackViewer::Close() {
    if (!open_)
        return;
    open_ = false;
    attacker_.Release();
    target_.Release();
    floor_.ClearQuads();
    darkening_.reset();
    // Clears the class-wide stage, so no creature keeps pointers to this viewer's camera, floor or
    // darkening.
    CChara::Init({}, nullptr, nullptr, 0, nullptr, {0, 0, 0}, kEffectFrameTime, kCameraSpeed,
                 kFadeSpeed);
    CloseViewerCaches();
}

} // namespace quolis
