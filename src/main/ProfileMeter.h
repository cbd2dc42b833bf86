#pragma once
// --profile FILE: every frame pass's logic-step and draw processor time, the
// heap allocations inside the pass (when counted), the scene, a resident
// memory sample every 30 passes and each scene's build time, as JSON lines
// (one "frame" array per pass, compact). The passes are written as they
// come, into FILE.part, so that a whole campaign's passes do not pile up in
// the memory the profile measures; the header, the builds and the notes
// follow at exit, and the finished file then takes the name FILE.
#include "app/GameApp.h"
#include "main/AllocationCount.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quolis {

// Resident memory of this process in KiB (0 when /proc is not there).
long ResidentKiB();

class ProfileMeter final : public FrameMeter {
public:
    // `mainStart`: the wall clock (WallSeconds) when the program started.
    ProfileMeter(const AllocationCounter& allocations, double mainStart)
        : allocations_(allocations), mainStart_(mainStart) {}
    ~ProfileMeter() override;
    ProfileMeter(const ProfileMeter&) = delete;
    ProfileMeter& operator=(const ProfileMeter&) = delete;

    void SetApp(CGameApp* app) { app_ = app; }
    bool Start(const std::string& file);
    void PassStart() override;
    void FramePass(bool stepped, double stepCpu, double drawCpu) override;
    void SceneBuilt(int scene, double wallSeconds, double cpuSeconds) override;
    void Note(const std::string& line) { notes_.push_back(line); }
    bool Finish();

private:
    const AllocationCounter& allocations_;
    const double mainStart_;
    CGameApp* app_ = nullptr;
    std::string file_;
    std::FILE* out_ = nullptr;
    std::uint64_t allocStart_ = 0;
    bool built_ = false; // the step of this pass built a scene
    double firstFrame_ = -1;
    int lastScene_ = -1;
    std::size_t passes_ = 0;
    struct Build {
        int scene;
        double wallMs, cpuMs;
    };
    std::vector<Build> builds_;
    std::vector<std::string> notes_;
};

} // namespace quolis
