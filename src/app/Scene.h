#pragma once
// The scene side of the application object: the scene numbers, the AppCycle
// codes of the shared services, a scene's five handlers and the pools that
// own a scene's objects.
#include "common/Status.h"

#include <array>
#include <memory>

namespace quolis {

enum SceneId : int {
    kSceneLogo = 0,
    kSceneTitle = 1,
    kScenePrologue = 2,
    kSceneMenu = 3,
    kSceneBattle = 4,
    kSceneStageEvent = 5,
    kSceneStatus = 6,
    kSceneLevelUp = 7,
    kSceneFusion = 8,
    kSceneRegeneration = 9,
    kSceneDiscard = 10,
    kSceneEnding = 11,
    kSceneCount = 12
};

// The shared services' AppCycle codes.
enum ServiceCycle : int {
    kCycleFadeIn = -100,
    kCycleFadeOut = -200,
    kCycleHalfUp = -300,
    kCycleHalfDown = -400,
    kCycleHalfUpQuiet = -500,
    kCycleHalfDownPicture = -600,
    kCycleScript = -1000,
    kCycleScriptStep = -1010,
    kCycleScript2 = -1100,
    kCycleScript2Step = -1110,
    kCycleSlotList = -3000,
    kCycleSlotListStep = -3010,
    kCycleButtonRow = -4000,
    kCycleButtonRowStep = -4010,
    kCycleWriteSave = -20000,
    kCycleLoadSave = -21000,
    kCycleLeave = 10000, // every scene's leave step, by convention
};

class CGameApp;

// A scene's five handlers. A scene without one of them keeps the default,
// which does nothing.
class CScene {
public:
    virtual ~CScene() = default;
    virtual HRESULT Build(CGameApp& /*app*/) { return S_OK; }
    virtual HRESULT SetUp(CGameApp& /*app*/) { return S_OK; }
    virtual HRESULT Frame(CGameApp& /*app*/) { return S_OK; }
    virtual HRESULT Draw(CGameApp& /*app*/) { return S_OK; }
    virtual HRESULT Teardown(CGameApp& /*app*/) { return S_OK; }
};

// A pool of 15 owned scene-object slots.
template <class T> class ObjectPool {
public:
    static constexpr int kSlots = 15;
    // Puts the object into the first free slot; null (object deleted) when
    // the pool is full.
    template <class U = T> U* Add(std::unique_ptr<U> object) {
        for (auto& slot : slots_) {
            if (!slot) {
                U* raw = object.get();
                slot = std::move(object);
                return raw;
            }
        }
        return nullptr;
    }
    T* Get(int i) const { return i >= 0 && i < kSlots ? slots_[i].get() : nullptr; }
    void Clear() {
        for (auto& slot : slots_) {
            slot.reset();
        }
    }
    int Used() const {
        int n = 0;
        for (const auto& slot : slots_) {
            n += slot ? 1 : 0;
        }
        return n;
    }

private:
    std::array<std::unique_ptr<T>, kSlots> slots_;
};

} // namespace quolis
