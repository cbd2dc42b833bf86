#pragma once
// How a scene comes on screen and how it goes: the window title, its
// pictures and its music as it enters, the fade-in to its first step, and
// the fade-out to the leave step. Shared by the title, the menu hub, the
// squad screens, the stage events and the story scenes.
#include "app/GameApp.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quolis {

// A picture of the entry: a polygon of the scene placed at a screen
// rectangle, opaque, with the texture `file`. A null polygon (its pool was
// full) is passed over.
struct ScenePicture {
    CPolygon* polygon;
    std::string_view file;
    float x, y, width, height;
};

// What the scene shows as it enters; each part is optional. Written as
// SceneEntry().ApplicationTitle().Picture(background, "Menu\\BG.bmp").Music("Menu.mid").
struct SceneEntry {
    enum class Title {
        Unchanged,   // the window keeps the title it has
        Application, // the application's title alone
        Scene,       // the application's title, then the scene's name
    };

    SceneEntry& ApplicationTitle() {
        title = Title::Application;
        return *this;
    }
    // `name` in CP932.
    SceneEntry& SceneTitle(std::string name) {
        title = Title::Scene;
        sceneName = std::move(name);
        return *this;
    }
    // A picture over the whole 800 × 600 view.
    SceneEntry& Picture(CPolygon* polygon, std::string_view file) {
        return Picture(polygon, file, 0, 0, 800, 600);
    }
    SceneEntry& Picture(CPolygon* polygon, std::string_view file, float x, float y, float width,
                        float height) {
        pictures.push_back({polygon, file, x, y, width, height});
        return *this;
    }
    // The piece to start ("" starts the remembered piece again); without one
    // the music is left as it is.
    SceneEntry& Music(std::string_view piece) {
        music = piece;
        return *this;
    }

    Title title = Title::Unchanged;
    std::string sceneName;
    std::vector<ScenePicture> pictures;
    std::optional<std::string_view> music;
};

// What could not be shown. Neither stops the entry: a picture that cannot be
// loaded leaves its polygon without a texture, and a piece that cannot be
// started (a missing file, no music device) leaves the scene silent.
struct SceneEntryResult {
    int missingPictures = 0;
    bool musicFailed = false;
};

// Shows the entry in this order: the window title, the pictures in their
// order, the music.
SceneEntryResult ShowSceneEntry(CGameApp& app, const SceneEntry& entry);

// Starts a piece when the application has music; false when it has none or
// the piece could not be started.
bool PlaySceneMusic(CGameApp& app, std::string_view piece);

// The fade-in from black, then the scene's step `next`.
void FadeInTo(CGameApp& app, int scene, int next);
// The fade-out to black, then the scene's leave step.
void FadeOutToLeave(CGameApp& app, int scene);

// The menu widgets a scene shares with the application's cycle steps: a
// button row, and a slot list in the small proportional font. Each is added
// to its pool, set up and made the shared one; null when its pool is full.
CButtonRow* AddSharedButtonRow(CGameApp& app);
CSlotList* AddSharedSlotList(CGameApp& app);

} // namespace quolis
