/*
 * Records the profile of a run: Start opens FILE.part, PassStart and FramePass bracket each frame
 * pass to write one array line, SceneBuilt collects build times and marks the pass, and Finish
 * appends the summary lines and renames the file. ResidentKiB reads the process's resident size
 * from /proc.
 */
#include "main/ProfileMeter.h"

#include "common/Clock.h"

#include <unistd.h>

#include <cstdio>

namespace quolis {

long ResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) {
        return 0;
    }
    long size = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    // The second field of statm counts resident pages; with 4096-byte pages, 1000 pages give 4000
    // KiB.
    return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

ProfileMeter::~ProfileMeter() {
    if (out_ != nullptr) {
        std::fclose(out_);
    }
}

bool ProfileMeter::Start(const std::string& file) {
    file_ = file;
    out_ = std::fopen((file + ".part").c_str(), "wb");
    return out_ != nullptr;
}

void ProfileMeter::PassStart() {
    allocStart_ = allocations_.count.load(std::memory_order_relaxed);
    built_ = false;
}

void ProfileMeter::FramePass(bool stepped, double stepCpu, double drawCpu) {
    if (firstFrame_ < 0) {
        firstFrame_ = WallSeconds() - mainStart_;
    }
    const std::uint64_t allocations =
        allocations_.count.load(std::memory_order_relaxed) - allocStart_;
    const int scene = app_ != nullptr ? app_->GetScene(0) : -1;
    const int code = app_ != nullptr ? app_->GetCycle(scene) : 0;
    long rss = -1;
    // Sampled on passes 0, 30, 60 and so on, and on any scene change; every other pass writes -1.
    if (passes_ % 30 == 0 || scene != lastScene_) {
        rss = ResidentKiB();
    }
    lastScene_ = scene;
    ++passes_;
    if (out_ != nullptr) {
        // The third field is 0 for a pass without a step, 1 for a step, and 2 when SceneBuilt ran
        // since PassStart.
        std::fprintf(out_, "[%d,%d,%d,%.4f,%.4f,%u,%ld]\n", scene, code,
                     stepped ? (built_ ? 2 : 1) : 0, stepCpu * 1000, drawCpu * 1000,
                     static_cast<std::uint32_t>(allocations), rss);
    }
}

void ProfileMeter::SceneBuilt(int scene, double wallSeconds, double cpuSeconds) {
    builds_.push_back({scene, wallSeconds * 1000, cpuSeconds * 1000});
    built_ = true;
}

bool ProfileMeter::Finish() {
    if (out_ == nullptr) {
        return false;
    }
    std::fprintf(out_, "{\"startup_ms\":%.3f,\"wall_s\":%.3f,\"allocations_counted\":%s}\n",
                 firstFrame_ * 1000, WallSeconds() - mainStart_,
                 allocations_.counted ? "true" : "false");
    for (const Build& b : builds_) {
        std::fprintf(out_, "{\"build\":%d,\"ms\":%.3f,\"cpu_ms\":%.3f}\n", b.scene, b.wallMs,
                     b.cpuMs);
    }
    for (const std::string& line : notes_) {
        std::fprintf(out_, "%s\n", line.c_str());
    }
    const bool written = std::ferror(out_) == 0;
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    // The rename runs only when every write and the close succeeded; a Finish that fails, or a
    // meter destroyed without Finish, leaves FILE.part in place.
    return written && closed && std::rename((file_ + ".part").c_str(), file_.c_str()) == 0;
}

} // namespace quolis
