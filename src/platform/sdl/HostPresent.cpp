// PlatformHost's frames: presenting the back buffer under the menu strip
// with the interface over it, the work that waits for the first frame, and
// the screenshots of the back buffer and of the whole window.
#include "platform/sdl/PlatformHost.h"

#include "platform/sdl/GlDeviceDetail.h"
#include "platform/sdl/PngFile.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace quolis {

bool PlatformHost::SaveScreenshot(const std::string& hostPath, std::string* error) {
    std::vector<Argb> pixels;
    if (!device_->ReadBackBuffer(pixels)) {
        *error = "screenshot: cannot read the back buffer";
        return false;
    }
    return WritePng(hostPath, device_->Width(), device_->Height(), pixels, error);
}

void PlatformHost::Present(const std::function<bool()>* modal, bool* modalOpen) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    int strip = winH > 0 ? kMenuStripHeight * h / winH : kMenuStripHeight;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer in its place below the strip (drawable pixels; GL
    // counts rows from the bottom), the rest stays black.
    ViewLayout pixels{w, h, strip, device_->Width(), device_->Height(), stretch_};
    ViewRect area = PictureArea(pixels);
    if (area.width > 0 && area.height > 0) {
        device_->ShowBackBuffer(w, h, area.x, area.y, area.width, area.height, smooth_);
    }
    if (imguiStarted_) {
        RefreshUiFont();
        if (uiFontTexture_ == 0) {
            UploadUiFont();
        }
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        if (ImGui::BeginMainMenuBar()) {
            if (menuDrawer_ && modal == nullptr) {
                menuDrawer_();
            }
            ImGui::EndMainMenuBar();
        }
        if (modal != nullptr) {
            bool open = (*modal)();
            if (modalOpen != nullptr) {
                *modalOpen = open;
            }
        }
        ImGui::Render();
        DrawUi(ImGui::GetDrawData(), w, h);
    } else if (modalOpen != nullptr) {
        *modalOpen = false;
    }
    if (!windowShot_.empty()) {
        SaveWindowPixels(w, h);
    }
    SDL_GL_SwapWindow(window_);
    startupReport_.FramePresented();
    framePresented_ = true;
    if (!laterUiText_.empty()) {
        glyphs_.Note(laterUiText_); // in the font from the next frame on
        laterUiText_.clear();
        laterUiText_.shrink_to_fit();
    }
    if (afterFirstFrame_) {
        std::function<void()> work;
        work.swap(afterFirstFrame_);
        work();
    }
    device_->WaitForPresentedFrame();
}

void PlatformHost::AfterFirstFrame(std::function<void()> work) {
    if (framePresented_ && work) {
        work();
        return;
    }
    afterFirstFrame_ = std::move(work);
}

void PlatformHost::RequestWindowScreenshot(const std::string& hostPath) {
    windowShot_ = hostPath;
    windowShotError_.clear();
}

void PlatformHost::SaveWindowPixels(int w, int h) {
    std::string path;
    path.swap(windowShot_);
    if (w <= 0 || h <= 0) {
        windowShotError_ = "screenshot: the window has no pixels";
        return;
    }
    std::vector<Argb> out;
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!gl_detail::ReadPixelsTopDown(w, h, out)) {
        windowShotError_ = "screenshot: cannot read the window";
        return;
    }
    for (Argb& p : out) {
        p |= 0xFF000000u; // the window is opaque
    }
    WritePng(path, w, h, out, &windowShotError_);
}

} // namespace quolis
