/*
 * Applies a SceneEntry to the application in a fixed order (window title, pictures, music) and
 * counts what failed instead of stopping. It also holds thin helpers over the application's cycle
 * steps for the fades and for adding the shared menu widgets.
 */
#include "app/SceneEntry.h"

#include "common/Text.h"

namespace quolis {

SceneEntryResult ShowSceneEntry(CGameApp& app, const SceneEntry& entry) {
    switch (entry.title) {
    case SceneEntry::Title::Unchanged:
        break;
    case SceneEntry::Title::Application:
        app.SetWindowTitle(CGameApp::AppTitle());
        break;
    case SceneEntry::Title::Scene:
        app.SetSceneTitle(entry.sceneName);
        break;
    }
    SceneEntryResult result;
    for (const ScenePicture& p : entry.pictures) {
        if (p.polygon == nullptr) {
            continue;
        }
        p.polygon->Setup(p.x, p.y, 1.0f, p.width, p.height, 0, 255, 0);
        // A failed texture is only counted, and the loop goes on, so the pictures after it still
        // get placed and loaded.
        if (Failed(p.polygon->SetTextureName(p.file))) {
            ++result.missingPictures;
        }
    }
    if (entry.music) {
        // musicFailed changes only when the entry names a piece, so an entry without music always
        // reports false.
        result.musicFailed = !PlaySceneMusic(app, *entry.music);
    }
    return result;
}

bool PlaySceneMusic(CGameApp& app, std::string_view piece) {
    // Only S_OK counts as started, and a missing music object yields false without calling Play.
    return app.Midi() != nullptr && app.Midi()->Play(piece) == S_OK;
}

void FadeInTo(CGameApp& app, int scene, int next) {
    app.SetCycle(kCycleFadeIn, scene, next, -1);
}

void FadeOutToLeave(CGameApp& app, int scene) {
    app.SetCycle(kCycleFadeOut, scene, kCycleLeave, -1);
}

CButtonRow* AddSharedButtonRow(CGameApp& app) {
    CButtonRow* row = app.ButtonRows().Add(std::make_unique<CButtonRow>());
    if (row != nullptr) {
        row->SetupWidget();
    }
    // The row is made the shared one even when it is null.
    app.SetSharedButtonRow(row);
    return row;
}

CSlotList* AddSharedSlotList(CGameApp& app) {
    CSlotList* list = app.SlotLists().Add(std::make_unique<CSlotList>());
    if (list != nullptr) {
        list->SetupWidget(SJ("ＭＳ Ｐゴシック"), 14, 1);
    }
    app.SetSharedSlotList(list);
    return list;
}

} // namespace quolis
