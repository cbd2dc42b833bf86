// GlDevice's drawing into the window: presenting the back buffer and the
// interface (the window menu, the modal windows) over it.
#include "platform/sdl/GlDevice.h"
#include "platform/sdl/GlDeviceDetail.h"

namespace quolis {

using gl_detail::FormatSlot;
using gl_detail::Offset;

void GlDevice::ShowBackBuffer(int windowWidth, int windowHeight, int x, int y, int width,
                              int height, bool smooth) {
    // Both bindings on the window: the back buffer is only read as a
    // texture (or by the blit, which binds it for reading itself).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    if (width != width_ || height != height_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        int bottom = windowHeight - (y + height); // GL counts rows from the bottom
        glBlitFramebuffer(0, 0, width_, height_, x, bottom, x + width, bottom + height,
                          GL_COLOR_BUFFER_BIT, smooth ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return;
    }
    // At its own size the picture is one textured quad drawn with the scene's
    // shader: pixel for pixel the same as a blit, but a software rasteriser
    // (llvmpipe) reuses the code it generated for the scene instead of
    // generating a blit shader at the first frame. Screen coordinates have
    // their pixel centres on whole numbers, so the quad's edges lie half a
    // pixel outside the picture; texture rows run from the bottom, as the
    // back buffer's were drawn.
    const float x0 = static_cast<float>(x) - 0.5f, y0 = static_cast<float>(y) - 0.5f;
    const float x1 = x0 + static_cast<float>(width), y1 = y0 + static_cast<float>(height);
    const VertexScreen v[4] = {{x0, y0, 0.5f, 1.f, 0xFFFFFFFFu, 0.f, 1.f},
                               {x1, y0, 0.5f, 1.f, 0xFFFFFFFFu, 1.f, 1.f},
                               {x1, y1, 0.5f, 1.f, 0xFFFFFFFFu, 1.f, 0.f},
                               {x0, y1, 0.5f, 1.f, 0xFFFFFFFFu, 0.f, 0.f}};
    static const std::uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    Buffers& b = up_[FormatSlot(VertexFormat::Screen)];
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    UseWindowProgram(windowWidth, windowHeight, false);
    glUniform1i(u_.texUnit, 0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    // The window takes the colours as they are, whatever the alpha.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(b.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, Offset(0));
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The next draw into the back buffer sets its states again (PrepareDraw).
}

TextureId GlDevice::CreateUiTexture(int width, int height, const Argb* pixels) {
    TextureId id = CreateTexture(width, height, pixels);
    if (id != 0) {
        // Text laid out at fractions of a pixel reads its glyphs between texels.
        // (Making it left unit 0 active and forgot what the game had there.)
        glBindTexture(GL_TEXTURE_2D, textures_[id].name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return id;
}

// The game's program set up for vertices given in window pixels, coloured
// per vertex (smooth) or per triangle, unlit, sampling texture unit 0.
void GlDevice::UseWindowProgram(int windowWidth, int windowHeight, bool smooth) {
    glUseProgram(program_);
    glUniform1i(u_.preTransformed, 1);
    glUniform2f(u_.viewSize, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    glUniform1i(u_.hasNormal, 0);
    glUniform1i(u_.hasColor, 1);
    glUniform1i(u_.lighting, 0);
    glUniform1i(u_.smooth, smooth ? 1 : 0);
    // Window drawing binds its own textures on unit 0.
    glActiveTexture(GL_TEXTURE0);
    unitTexture_[0] = 0;
}

void GlDevice::BeginUi(int windowWidth, int windowHeight) {
    uiWindowHeight_ = windowHeight;
    uiVertexCount_ = uiIndexCount_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    UseWindowProgram(windowWidth, windowHeight, true);
    // The game's own blending: only the window's alpha, which nobody sees,
    // differs from blending the alpha separately.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glBindVertexArray(up_[FormatSlot(VertexFormat::Screen)].vao);
}

void GlDevice::SetUiGeometry(const UiVertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    uiVertexCount_ = uiIndexCount_ = 0;
    if (vertices == nullptr || indices == nullptr || vertexCount == 0 || vertexCount > 65536 ||
        indexCount == 0) {
        return;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            return;
        }
    }
    // Into the scene's screen vertices: the shader puts pixel centres on
    // whole numbers plus its small shift, so taking that off lands every
    // vertex exactly where the interface put it. Colours R, G, B, A in
    // memory become 0xAARRGGBB.
    constexpr float kShift = 0.5f - 1.0f / 64.0f;
    uiVertices_.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const UiVertex& in = vertices[i];
        const std::uint32_t c = in.rgba;
        uiVertices_[i] = {in.x - kShift,
                          in.y - kShift,
                          0.f,
                          1.f,
                          (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu),
                          in.u,
                          in.v};
    }
    Buffers& b = up_[FormatSlot(VertexFormat::Screen)];
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(VertexScreen)),
                 uiVertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), indices,
                 GL_STREAM_DRAW);
    uiVertexCount_ = vertexCount;
    uiIndexCount_ = indexCount;
}

void GlDevice::DrawUi(TextureId texture, int clipX, int clipY, int clipWidth, int clipHeight,
                      std::size_t first, std::size_t count) {
    if (clipWidth <= 0 || clipHeight <= 0 || count < 3 || first > uiIndexCount_ ||
        count > uiIndexCount_ - first) {
        return;
    }
    glScissor(clipX, uiWindowHeight_ - (clipY + clipHeight), clipWidth, clipHeight);
    auto tex = textures_.find(texture);
    if (texture != 0 && tex != textures_.end()) {
        glBindTexture(GL_TEXTURE_2D, tex->second.name);
        glUniform1i(u_.texUnit, 0);
    } else {
        glUniform1i(u_.texUnit, -1);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 3 * 3), GL_UNSIGNED_SHORT,
                   Offset(first * sizeof(std::uint16_t)));
}

void GlDevice::EndUi() {
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    uiVertexCount_ = uiIndexCount_ = 0;
    // The next draw into the back buffer sets its states again (PrepareDraw).
}

} // namespace quolis
