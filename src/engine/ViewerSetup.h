#pragma once
// What the content viewers (model, mesh, stage floor, attack) share: the
// caches they draw from and the battle light they show things under.
#include "engine/Camera.h"
#include "platform/Device.h"

namespace quolis {

class CDatArchive;
class TextureFiles;

// Sets up the texture, mesh and model caches on the device and the content
// (X files from "GameData\XFile\XFile.Dat", textures through `textures`,
// models advancing `keysPerStep` keys per step).
void OpenViewerCaches(Device* device, CDatArchive* content, TextureFiles* textures,
                      float keysPerStep);
// Releases what OpenViewerCaches set up (before the device goes away).
void CloseViewerCaches();

// The camera's view, then the battle light as light 0: from the eye toward
// the point looked at. Call between BeginFrame and EndFrame.
void ApplyViewerCamera(Device& device, CCamera& camera);

} // namespace quolis
