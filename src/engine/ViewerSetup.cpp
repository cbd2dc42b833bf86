/*
 * Opens and closes the texture, mesh and model caches that the viewers draw from, each under a
 * fixed GameData folder. ApplyViewerCamera sets the camera together with a single directional
 * light.
 */
#include "engine/ViewerSetup.h"

#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/Polygon.h"

namespace quolis {

void OpenViewerCaches(Device* device, CDatArchive* content, TextureFiles* textures,
                      float keysPerStep) {
    CPolygon::InitTextures("GameData\\Texture\\", device, textures);
    CMesh::Init("GameData\\XFile\\", device, content);
    CMdl::Init("GameData\\mdl\\", content, keysPerStep);
}

void CloseViewerCaches() {
    CMesh::ReleaseAll();
    CPolygon::ReleaseTextures();
    // After release, the mesh and model caches are pointed at no device and no archive, so they
    // keep no handle to the old ones.
    CMesh::Init("GameData\\XFile\\", nullptr, nullptr);
    CMdl::Init("GameData\\mdl\\", nullptr, 0);
}

void ApplyViewerCamera(Device& device, CCamera& camera) {
    camera.Apply();
    Light light;
    // The light shines along the view direction, so the faces turned toward the camera are the
    // ones lit.
    light.direction = Normalize(camera.LookAt() - camera.Eye());
    light.diffuse = {1.6f, 1.6f, 1.6f, 0};
    light.specular = {1.0f, 1.0f, 1.0f, 0};
    light.ambient = {0.2f, 0.2f, 0.2f, 0};
    device.SetLight(0, light);
    device.EnableLight(0, true);
    device.SetLighting(true);
}

} // namespace quolis
