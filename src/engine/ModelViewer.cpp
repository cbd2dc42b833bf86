/*
 * Shows one model or one bare mesh turning in place for inspection. Open releases any earlier
 * session, opens the shared viewer caches and loads the object. Frame then fits a box around the
 * loaded bounding spheres and aims the camera at its centre. Each Step turns the object a fixed
 * angle about that centre and keeps a model's animation looping. Draw applies the camera and light
 * and draws the object, and Close releases both the object and the caches. Step, Draw and Close do
 * nothing until Open has set open_.
 */
#include "engine/ModelViewer.h"

#include "engine/ViewerSetup.h"

#include <algorithm>
#include <string_view>

namespace quolis {

HRESULT CModelViewer::Open(Device* device, CDatArchive* archive, TextureFiles* textures, Kind kind,
                           const std::string& name) {
    // Closing first makes a second Open release the previous object and caches before opening them
    // again.
    Close();
    device_ = device;
    kind_ = kind;
    OpenViewerCaches(device, archive, textures, kFrameStep);
    open_ = true;
    HRESULT hr;
    if (kind == Kind::Model) {
        hr = object_.Load(ModelMember(name));
        object_.Play();
    } else {
        hr = object_.SetMesh(name);
        // A mesh that was set without error still counts as a failure if no loaded record stands
        // behind it.
        if (Succeeded(hr) && !(object_.Record() && object_.Record()->loaded))
            hr = E_FAIL;
    }
    // The camera is created and framed even when loading failed. Frame then falls back to radius 1
    // about the origin.
    camera_.Create(device, float(device->Width()) / float(device->Height()));
    Frame();
    return hr;
}

std::string CModelViewer::ModelMember(std::string name) {
    // '/' is never a CP932 trail byte, so it can be replaced byte by byte.
    std::replace(name.begin(), name.end(), '/', '\\');
    static constexpr std::string_view kExt = ".mdl";
    // Case-insensitive suffix test, lowering only for the comparison: "BODY.MDL" is kept as it is,
    // while "body" becomes "body.mdl".
    bool hasExt = name.size() >= kExt.size();
    for (std::size_t i = 0; hasExt && i < kExt.size(); ++i) {
        char c = name[name.size() - kExt.size() + i];
        hasExt = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kExt[i];
    }
    if (!hasExt) {
        name += kExt;
    }
    return name;
}

void CModelViewer::Frame() {
    // The union of the parts' spheres at the first pose.
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    bool any = false;
    auto add = [&](const Vec3& c, float r) {
        const Vec3 a = c - Vec3{r, r, r}, b = c + Vec3{r, r, r};
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            return;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    };
    if (kind_ == Kind::Model && object_.Model()) {
        const MdlData& m = *object_.Model();
        for (std::size_t i = 0; i < m.parts.size(); ++i) {
            const MeshRecord* r = CMesh::FindRecord(m.parts[i].name);
            // Parts without a loaded mesh record add nothing to the box.
            if (r && r->loaded)
                add(TransformCoord(r->sphereCentre, m.PartWorld(i)), r->sphereRadius);
        }
    } else if (const MeshRecord* r = object_.Record(); r && r->loaded) {
        add(r->sphereCentre, r->sphereRadius);
    }
    centre_ = (lo + hi) * 0.5f;
    // The radius is half the box diagonal, floored at 0.01 so that a point-sized box still gets a
    // camera distance. With nothing loaded it is 1.
    radius_ = any ? std::max(Length(hi - lo) * 0.5f, 0.01f) : 1.0f;
    // From the front, a little above, far enough for the field of view.
    const float distance = radius_ * 2.8f;
    // With radius 1 the distance is 2.8, so the eye sits 0.98 above the centre and 2.8 in front of
    // it.
    camera_.SetEye(centre_.x, centre_.y + distance * 0.35f, centre_.z - distance);
    camera_.SetLookAt(centre_.x, centre_.y, centre_.z);
    camera_.SetUp(0, 1, 0);
}

void CModelViewer::Step() {
    if (!open_)
        return;
    yaw_ += kTurnPerStep;
    // This keeps yaw_ in [0, 360) so that it never grows without bound.
    if (yaw_ >= 360)
        yaw_ -= 360;
    // Turn about the framed centre: rotate, then move the centre back.
    object_.SetRotation(0, yaw_, 0);
    // Rotation alone would swing the object about its own origin. Subtracting the rotated centre
    // puts the framed centre back where it was.
    const Vec3 turned = TransformNormal(centre_, object_.Placement());
    object_.SetPosition(centre_.x - turned.x, centre_.y - turned.y, centre_.z - turned.z);
    if (kind_ == Kind::Model) {
        object_.Update();
        // Restarting the animation whenever it stops makes it loop.
        if (!object_.IsPlaying())
            object_.Play();
    }
}

void CModelViewer::Draw() {
    if (!open_ || !device_)
        return;
    ApplyViewerCamera(*device_, camera_);
    // A mesh is drawn through the CMesh base's Draw. The qualified call uses that class's version
    // even if object_'s class overrides it.
    if (kind_ == Kind::Model)
        object_.Draw();
    else
        object_.CMesh::Draw();
}

void CModelViewer::Close() {
    if (!open_)
        return;
    object_.Release();
    CloseViewerCaches();
    open_ = false;
}

} // namespace quolis
