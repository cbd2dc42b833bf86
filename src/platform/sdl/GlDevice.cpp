// GlDevice's life and state: the back buffer, frames, the render states and
// transforms, and reading the picture back. The shader program is in
// GlProgram.cpp, textures, buffers and the game's draws in GlDraw.cpp,
// presenting and the interface's drawing into the window in GlWindowDraw.cpp.
#include "platform/sdl/GlDevice.h"

#include "platform/sdl/GlDeviceDetail.h"

#include <cstring>

namespace quolis {

GlDevice::GlDevice(int width, int height)
    : width_(width), height_(height), world_(Mat4::Identity()), view_(Mat4::Identity()),
      projection_(Mat4::Identity()) {
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is not available";
        return;
    }
    if (!CreateProgram() || !CreateBackBuffer()) {
        return;
    }
    for (int f = 0; f < 3; ++f) {
        up_[f].format = static_cast<VertexFormat>(f);
        up_[f].dynamic = true;
        CreateVertexArray(up_[f]);
    }
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    ok_ = true;
}

GlDevice::~GlDevice() {
    for (auto& [id, tex] : textures_) {
        glDeleteTextures(1, &tex.name);
    }
    for (auto& [id, b] : buffers_) {
        DestroyBuffers(b);
    }
    for (Buffers& b : up_) {
        DestroyBuffers(b);
    }
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
    }
    if (colorTex_ != 0) {
        glDeleteTextures(1, &colorTex_);
    }
    if (depthRb_ != 0) {
        glDeleteRenderbuffers(1, &depthRb_);
    }
}

bool GlDevice::CreateBackBuffer() {
    // A texture rather than a renderbuffer, so that presenting can draw it.
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The depth buffer comes with the first depth-tested draw (AddDepthBuffer).
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the back buffer framebuffer is incomplete";
        return false;
    }
    return true;
}

void GlDevice::AddDepthBuffer() {
    // A draw without the depth test neither reads nor writes depth, so until
    // the first draw with it the depth buffer would hold only the clear
    // value: it is made then, cleared, and kept. Screens drawn without depth
    // (the title, the menus) never need its memory.
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// --- frame ------------------------------------------------------------------

void GlDevice::BeginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyRasterStates();
}

void GlDevice::EndFrame() {
    glFlush();
    if (present_) {
        present_();
    }
}

void GlDevice::WaitForPresentedFrame() {
    // A picture that takes longer than this is not waited for any more.
    constexpr GLuint64 kWaitNs = 2'000'000'000;
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (fence != nullptr) {
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
        glDeleteSync(fence);
    }
}

// --- states -----------------------------------------------------------------

void GlDevice::ApplyRasterStates() {
    if (alphaBlend_) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    if (depthTest_) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // The screen image keeps its orientation, so windings read as on screen:
    // "counter-clockwise" removes the faces whose corners run
    // counter-clockwise as seen.
    switch (cull_) {
    case CullMode::None:
        glDisable(GL_CULL_FACE);
        break;
    case CullMode::CounterClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        break;
    case CullMode::Clockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
    }
}

void GlDevice::ApplyDefaultStates() {
    alphaBlend_ = true;
    depthTest_ = true;
    lighting_ = true;
    cull_ = CullMode::CounterClockwise;
    ApplyRasterStates();
}

void GlDevice::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyRasterStates();
}

void GlDevice::SetCullMode(CullMode mode) {
    cull_ = mode;
    ApplyRasterStates();
}

void GlDevice::SetDepthTest(bool on) {
    depthTest_ = on;
    ApplyRasterStates();
}

void GlDevice::SetLighting(bool on) {
    lighting_ = on;
}

void GlDevice::SetTransform(TransformKind kind, const Mat4& m) {
    switch (kind) {
    case TransformKind::World:
        world_ = m;
        break;
    case TransformKind::View:
        view_ = m;
        break;
    case TransformKind::Projection:
        projection_ = m;
        break;
    }
}

void GlDevice::SetLight(int index, const Light& light) {
    if (index < 0 || index >= 8) {
        return;
    }
    lights_[index].light = light;
    lights_[index].set = true;
}

void GlDevice::EnableLight(int index, bool on) {
    if (index < 0 || index >= 8) {
        return;
    }
    lights_[index].on = on;
}

void GlDevice::SetMaterial(const Material& m) {
    material_ = m;
}

bool GlDevice::ReadBackBuffer(std::vector<Argb>& out) {
    // Wait for every queued draw: the read must see the finished frame.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const bool ok = gl_detail::ReadPixelsTopDown(width_, height_, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return ok;
}

bool gl_detail::ReadPixelsTopDown(int width, int height, std::vector<Argb>& out) {
    const auto w = static_cast<std::size_t>(width);
    std::vector<Argb> rows(w * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    if (glGetError() != GL_NO_ERROR) {
        out.clear();
        return false;
    }
    out.resize(rows.size());
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::memcpy(&out[y * w], &rows[(static_cast<std::size_t>(height) - 1 - y) * w],
                    w * sizeof(Argb));
    }
    return true;
}

} // namespace quolis
