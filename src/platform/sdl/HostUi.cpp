// PlatformHost's Dear ImGui: the interface font (only the glyphs the texts
// use), drawing ImGui's triangles with the game's device, the modal windows
// and the message boxes.
#include "platform/sdl/PlatformHost.h"

#include "common/Log.h"
#include "common/Text.h"
#include "platform/sdl/FontFiles.h"
#include "platform/sdl/HostDetail.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quolis {

using host_detail::kUiFontFamily;

namespace {

// The font of the window menu and the modal windows, in pixels.
constexpr float kUiFontPixels = 16.0f;
// The message boxes' own texts: icons and buttons.
constexpr const char* kMessageBoxButtonTexts = "(?)(!)(i)はい(Y)いいえ(N)OK";

} // namespace

bool PlatformHost::InitImGui(std::string* error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written beside the game
    io.LogFilename = nullptr;
    io.UserData = &glyphs_; // NoteUiText finds the glyph set here
    // The texts are Japanese: a Japanese font, with only the glyphs the
    // texts use (printable ASCII, the texts known at start, and whatever a
    // message box or window notes later).
    for (char c = 0x20; c < 0x7F; ++c) {
        glyphs_.Note(std::string_view(&c, 1));
    }
    // The pad's button symbols (○ △ □ ×), which the key configuration
    // window shows for pads of that layout.
    std::string texts = "○△□×" + config_.uiText;
    if (config_.stripText.empty()) {
        glyphs_.Note(texts);
    } else {
        // The first frame shows the strip only; rasterising the other
        // glyphs can wait until it is on screen.
        glyphs_.Note(config_.stripText);
        laterUiText_ = std::move(texts);
    }
    uiFontFile_ = FindFontFile(kUiFontFamily);
    BuildUiFont();
    if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_)) {
        *error = "cannot start the window menu (Dear ImGui)";
        ImGui::DestroyContext();
        return false;
    }
    // ImGui's triangles are drawn by the game's own device and shader (see
    // DrawUi): on a software renderer another shader program would be
    // compiled before the first frame.
    io.BackendRendererName = "quolis";
    imguiStarted_ = true;
    return true;
}

void PlatformHost::UploadUiFont() {
    ImGuiIO& io = ImGui::GetIO();
    if (uiFontTexture_ != 0) {
        device_->ReleaseTexture(uiFontTexture_);
        uiFontTexture_ = 0;
    }
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&alpha, &width, &height);
    if (alpha == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // White glyphs whose coverage is their alpha.
    std::vector<Argb> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (static_cast<Argb>(alpha[i]) << 24) | 0xFFFFFFu;
    }
    uiFontTexture_ = device_->CreateUiTexture(width, height, pixels.data());
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(uiFontTexture_)));
    // The atlas's pixels live on in the texture only.
    io.Fonts->ClearTexData();
}

void PlatformHost::DrawUi(const ImDrawData* data, int drawableWidth, int drawableHeight) {
    if (data == nullptr || data->CmdListsCount == 0) {
        return;
    }
    // Display coordinates to drawable pixels (they differ on screens that
    // scale windows).
    const ImVec2 scale = data->FramebufferScale;
    const ImVec2 origin = data->DisplayPos;
    static_assert(sizeof(GlDevice::UiVertex) == sizeof(ImDrawVert) &&
                      offsetof(ImDrawVert, pos) == offsetof(GlDevice::UiVertex, x) &&
                      offsetof(ImDrawVert, uv) == offsetof(GlDevice::UiVertex, u) &&
                      offsetof(ImDrawVert, col) == offsetof(GlDevice::UiVertex, rgba),
                  "ImGui's vertices are laid out as the device's interface vertices");
    static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t), "16-bit indices");
    GlDevice& device = *device_;
    device.BeginUi(drawableWidth, drawableHeight);
    std::vector<GlDevice::UiVertex> scaled;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const auto* vertices = reinterpret_cast<const GlDevice::UiVertex*>(list->VtxBuffer.Data);
        if (scale.x != 1.0f || scale.y != 1.0f || origin.x != 0.0f || origin.y != 0.0f) {
            scaled.assign(vertices, vertices + list->VtxBuffer.Size);
            for (GlDevice::UiVertex& v : scaled) {
                v.x = (v.x - origin.x) * scale.x;
                v.y = (v.y - origin.y) * scale.y;
            }
            vertices = scaled.data();
        }
        device.SetUiGeometry(vertices, static_cast<std::size_t>(list->VtxBuffer.Size),
                             list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(list, &cmd);
                }
                continue;
            }
            // The clip rectangle in drawable pixels, inside the window.
            float x0 = std::max((cmd.ClipRect.x - origin.x) * scale.x, 0.0f);
            float y0 = std::max((cmd.ClipRect.y - origin.y) * scale.y, 0.0f);
            float x1 =
                std::min((cmd.ClipRect.z - origin.x) * scale.x, static_cast<float>(drawableWidth));
            float y1 =
                std::min((cmd.ClipRect.w - origin.y) * scale.y, static_cast<float>(drawableHeight));
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            const auto texture =
                static_cast<TextureId>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
            device.DrawUi(texture, static_cast<int>(x0), static_cast<int>(y0),
                          static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), cmd.IdxOffset,
                          cmd.ElemCount);
        }
    }
    device.EndUi();
}

void PlatformHost::BuildUiFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    glyphs_.TakeChanged();
    static_assert(sizeof(ImWchar) == sizeof(std::uint16_t), "the atlas takes 16-bit characters");
    uiGlyphRanges_ = glyphs_.Ranges();
    // The font file is mapped, not read: the atlas touches only the tables
    // and outlines of the glyphs it rasterises, and the mapping goes once the
    // atlas is built (a rebuild maps the file again).
    ImFont* font = nullptr;
    void* mapped = MAP_FAILED;
    std::size_t mappedSize = 0;
    if (int fd = uiFontFile_.empty() ? -1 : open(uiFontFile_.c_str(), O_RDONLY | O_CLOEXEC);
        fd >= 0) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 100 && st.st_size < (1L << 30)) {
            mappedSize = static_cast<std::size_t>(st.st_size);
            mapped = mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE, fd, 0);
        }
        close(fd);
    }
    if (mapped != MAP_FAILED) {
        ImFontConfig config;
        // Marked as the atlas's own so that it is not copied; it is taken
        // back below before the atlas could free it.
        config.FontDataOwnedByAtlas = true;
        font = io.Fonts->AddFontFromMemoryTTF(
            mapped, static_cast<int>(mappedSize), kUiFontPixels, &config,
            reinterpret_cast<const ImWchar*>(uiGlyphRanges_.data()));
    }
    if (font != nullptr && !io.Fonts->Build()) {
        font = nullptr; // not a font stb_truetype can read
    }
    for (ImFontConfig& config : io.Fonts->ConfigData) {
        if (config.FontData == mapped) {
            config.FontData = nullptr;
        }
    }
    if (mapped != MAP_FAILED) {
        munmap(mapped, mappedSize);
    }
    if (font == nullptr) {
        if (!uiFontWarned_) {
            LogLine("window menu: no Japanese font found, menu texts may not show");
            uiFontWarned_ = true;
        }
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }
    io.Fonts->ClearInputData();
}

void PlatformHost::RefreshUiFont() {
    if (!imguiStarted_ || !glyphs_.Changed()) {
        return;
    }
    BuildUiFont();
    // Once the atlas has been uploaded, the new one is uploaded in its place.
    if (uiFontTexture_ != 0) {
        UploadUiFont();
    }
}

void NoteUiText(std::string_view utf8) {
    if (ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    if (auto* glyphs = static_cast<UiGlyphs*>(ImGui::GetIO().UserData); glyphs != nullptr) {
        glyphs->Note(utf8);
    }
}

void PlatformHost::RunModal(const std::function<bool()>& draw) {
    if (!imguiStarted_) {
        return;
    }
    bool open = true;
    lastModalFrames_ = 0;
    for (int frame = 1; open; ++frame) {
        if (EndSignal() != 0) {
            break; // the program is ending: no more waiting for an answer
        }
        PumpEvents();
        if (modalIdle_) {
            modalIdle_();
        }
        Present(&draw, &open);
        lastModalFrames_ = frame;
        if (config_.modalFrameLimit > 0 && frame >= config_.modalFrameLimit) {
            break;
        }
        if (config_.headless) {
            SDL_Delay(1);
        }
    }
}

void PlatformHost::SetMessageBoxResponder(MessageBoxResponder responder) {
    boxes_.responder = std::move(responder);
}

MessageBoxAnswer PlatformHost::ImGuiBoxes::Show(const MessageBoxRequest& request) {
    if (responder) {
        return responder(request);
    }
    if (!host_.imguiStarted_) {
        return FirstButton(request);
    }
    std::string text = Cp932ToUtf8(request.text);
    std::string id = Cp932ToUtf8(request.caption) + "###quolis-message-box";
    host_.glyphs_.Note(text + id + kMessageBoxButtonTexts);
    bool yesNo = request.buttons == MessageBoxButtons::YesNo;
    MessageBoxAnswer answer = FirstButton(request);
    bool answered = false;
    bool opened = false;
    // A key tapped down and up within one frame (ImGui sees only keys held
    // at a frame). Each modal frame pumps first: the presses are its own.
    auto tapped = [&](SDL_Scancode key) { return host_.PressedInLastPump(key); };
    host_.RunModal([&]() -> bool {
        if (!opened) {
            ImGui::OpenPopup(id.c_str());
            opened = true;
        }
        ImGuiViewport* vp = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        bool open = true;
        if (ImGui::BeginPopupModal(id.c_str(), nullptr,
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings)) {
            const char* icon = request.icon == MessageBoxIcon::Question      ? "(?)  "
                               : request.icon == MessageBoxIcon::Warning     ? "(!)  "
                               : request.icon == MessageBoxIcon::Information ? "(i)  "
                                                                             : "";
            ImGui::TextUnformatted((std::string(icon) + text).c_str());
            ImGui::Spacing();
            if (yesNo) {
                bool yes = ImGui::Button("はい(Y)", ImVec2(96, 0)) ||
                           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                           ImGui::IsKeyPressed(SDL_SCANCODE_Y) || tapped(SDL_SCANCODE_RETURN) ||
                           tapped(SDL_SCANCODE_KP_ENTER) || tapped(SDL_SCANCODE_Y);
                ImGui::SameLine();
                bool no = ImGui::Button("いいえ(N)", ImVec2(96, 0)) ||
                          ImGui::IsKeyPressed(SDL_SCANCODE_N) || tapped(SDL_SCANCODE_N);
                if (yes || no) {
                    answer = yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
                    answered = true;
                    open = false;
                }
            } else {
                if (ImGui::Button("OK", ImVec2(96, 0)) ||
                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) ||
                    tapped(SDL_SCANCODE_RETURN) || tapped(SDL_SCANCODE_KP_ENTER) ||
                    tapped(SDL_SCANCODE_ESCAPE)) {
                    answer = MessageBoxAnswer::Ok;
                    answered = true;
                    open = false;
                }
            }
            if (!open) {
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        return open;
    });
    if (!answered && EndSignal() != 0) {
        // Left unanswered because the program is ending: the cautious answer.
        answer = yesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
    }
    return answer;
}

} // namespace quolis
