// GlDevice's textures, vertex buffers and the game's draws: which texture
// goes on which unit, and the per-draw uniforms.
#include "platform/sdl/GlDevice.h"
#include "platform/sdl/GlDeviceDetail.h"

#include <cstddef>

namespace quolis {

using gl_detail::FormatSlot;
using gl_detail::Offset;

namespace {

void SetColor(GLint loc, const ColorF& c) {
    glUniform4f(loc, c.r, c.g, c.b, c.a);
}

// What the renderer tells textures apart by when it compiles fragment code:
// one byte a texel or four, and whether width and height are powers of two.
int TextureKind(int width, int height, bool alpha) {
    auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    return (alpha ? 4 : 0) | (pot(width) ? 2 : 0) | (pot(height) ? 1 : 0);
}

} // namespace

// --- vertex arrays ----------------------------------------------------------

void GlDevice::CreateVertexArray(Buffers& b) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    GLsizei stride = static_cast<GLsizei>(VertexStride(b.format));
    switch (b.format) {
    case VertexFormat::Screen:
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexScreen, x)));
        glEnableVertexAttribArray(2);
        // 0xAARRGGBB in memory is B, G, R, A.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(offsetof(VertexScreen, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexScreen, u)));
        break;
    case VertexFormat::Lit:
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexLit, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexLit, nx)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexLit, u)));
        break;
    case VertexFormat::Colored:
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexColored, x)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(offsetof(VertexColored, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(VertexColored, u)));
        break;
    }
    glBindVertexArray(0);
}

void GlDevice::DestroyBuffers(Buffers& b) {
    if (b.vao != 0) {
        glDeleteVertexArrays(1, &b.vao);
    }
    if (b.vbo != 0) {
        glDeleteBuffers(1, &b.vbo);
    }
    if (b.ebo != 0) {
        glDeleteBuffers(1, &b.ebo);
    }
    b.vao = b.vbo = b.ebo = 0;
}

// --- textures ---------------------------------------------------------------

// A texture of the game's: one level, point sampling, repeating. It is left
// bound on unit 0.
TextureId GlDevice::MakeTexture(int width, int height, const TexelLayout& layout,
                                const void* pixels) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || pixels == nullptr || width > maxSize || height > maxSize) {
        return 0;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    unitTexture_[0] = 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, layout.rowAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows top to bottom; texture coordinate v = 0 is the first row.
    glTexImage2D(GL_TEXTURE_2D, 0, layout.internalFormat, width, height, 0, layout.format,
                 layout.type, pixels);
    if (layout.swizzle != nullptr) {
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, layout.swizzle);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &tex);
        return 0;
    }
    TextureId id = nextTexture_++;
    textures_[id] = Texture{tex, TextureKind(width, height, layout.internalFormat == GL_R8)};
    return id;
}

TextureId GlDevice::CreateTexture(int width, int height, const Argb* pixels) {
    // The unsized internal format lets the driver keep the pixels as they
    // come (8-bit B, G, R, A in memory), so the upload is a copy rather than
    // a conversion; the sampled colours are the same.
    static const TexelLayout kArgb{GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, nullptr};
    return MakeTexture(width, height, kArgb, pixels);
}

TextureId GlDevice::CreateAlphaTexture(int width, int height, const std::uint8_t* alpha) {
    // One byte a texel, sampled as white with that alpha: exactly what the
    // same pixels would give from a texture of 0xAAFFFFFF.
    static const GLint kWhiteWithAlpha[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    static const TexelLayout kAlpha{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, kWhiteWithAlpha};
    return MakeTexture(width, height, kAlpha, alpha);
}

void GlDevice::ReleaseTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) {
        return;
    }
    // Deleting unbinds it, and its name may come back for another texture.
    for (GLuint& bound : unitTexture_) {
        if (bound == it->second.name) {
            bound = 0;
        }
    }
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
    if (texture_ == id) {
        texture_ = 0;
    }
}

void GlDevice::SetTexture(TextureId id) {
    texture_ = textures_.count(id) ? id : 0;
}

// --- buffers ----------------------------------------------------------------

BufferId GlDevice::CreateBuffers(VertexFormat format, std::size_t maxVertices,
                                 std::size_t maxIndices, bool dynamic) {
    if (maxVertices == 0 || maxIndices == 0 || maxVertices > 65536 || maxIndices > (1u << 24)) {
        return 0;
    }
    Buffers b;
    b.format = format;
    b.maxVertices = maxVertices;
    b.maxIndices = maxIndices;
    b.dynamic = dynamic;
    CreateVertexArray(b);
    GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxVertices * VertexStride(format)),
                 nullptr, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(b.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(maxIndices * sizeof(std::uint16_t)), nullptr, usage);
    glBindVertexArray(0);
    BufferId id = nextBuffer_++;
    buffers_[id] = b;
    return id;
}

void GlDevice::ReleaseBuffers(BufferId id) {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) {
        return;
    }
    DestroyBuffers(it->second);
    buffers_.erase(it);
}

bool GlDevice::UpdateBuffers(BufferId id, const void* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) {
        return false;
    }
    Buffers& b = it->second;
    if (vertexCount > b.maxVertices || indexCount > b.maxIndices ||
        (vertexCount > 0 && vertices == nullptr) || (indexCount > 0 && indices == nullptr)) {
        return false;
    }
    // An index past the vertices would read outside the buffer on the GPU.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            return false;
        }
    }
    std::size_t bytes = vertexCount * VertexStride(b.format);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    if (b.dynamic) {
        // Orphan the old storage so a draw still in flight keeps its data.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(b.maxVertices * VertexStride(b.format)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(b.vao);
    if (b.dynamic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(b.maxIndices * sizeof(std::uint16_t)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (indexCount > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), indices);
    }
    glBindVertexArray(0);
    b.vertexCount = vertexCount;
    b.indexCount = indexCount;
    return true;
}

// A software rasteriser keeps a copy of the fragment stage's whole state
// (several kilobytes) for every change of it until the picture is finished,
// and a creature's parts change between its own texture and one they share
// with every creature at each draw. With two units bound, such a pair stays
// bound and each draw only picks one: the texture that is already bound is
// used where it is, otherwise it replaces the one the last draw did not use.
void GlDevice::BindOnUnit(int unit, GLuint texture) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    unitTexture_[unit] = texture;
}

GLuint GlDevice::StandIn(int kind) {
    if (standIn_[kind] == 0) {
        // One texel or three along each side: a power of two or not, as the kind says.
        const int w = (kind & 2) != 0 ? 1 : 3, h = (kind & 1) != 0 ? 1 : 3;
        static const Argb kArgb[9] = {};
        static const std::uint8_t kAlpha[9] = {};
        const TextureId id =
            (kind & 4) != 0 ? CreateAlphaTexture(w, h, kAlpha) : CreateTexture(w, h, kArgb);
        auto it = textures_.find(id);
        standIn_[kind] = it != textures_.end() ? it->second.name : 0;
    }
    return standIn_[kind];
}

// The renderer compiles its fragment code anew for every combination of what
// the two units hold (the texel format and whether each side is a power of
// two), about 300 KB each. So both units always hold textures of one kind: a
// draw's texture of another kind goes on unit 0, with a stand-in of its kind
// on unit 1. Within a kind, a draw uses the unit that already holds its
// texture, or replaces the one the previous textured draw did not use.
int GlDevice::BindToUnit(const Texture& tex) {
    const GLuint texture = tex.name;
    const int k = tex.kind;
    if (unitTexture_[0] == 0 || unitTexture_[1] == 0 || unitKind_ != k) {
        const GLuint standIn = StandIn(k); // made first: making binds on unit 0
        BindOnUnit(0, texture);
        BindOnUnit(1, standIn != 0 ? standIn : texture);
        unitKind_ = k;
        lastUnit_ = 0;
        return 0;
    }
    const int unit = unitTexture_[lastUnit_] == texture ? lastUnit_ : 1 - lastUnit_;
    if (unitTexture_[unit] != texture) {
        BindOnUnit(unit, texture);
    }
    lastUnit_ = unit;
    return unit;
}

void GlDevice::PrepareDraw(VertexFormat format) {
    if (depthTest_ && depthRb_ == 0) {
        AddDepthBuffer();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glUseProgram(program_);
    bool pre = format == VertexFormat::Screen;
    glUniform1i(u_.preTransformed, pre ? 1 : 0);
    glUniform2f(u_.viewSize, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(u_.hasNormal, format == VertexFormat::Lit ? 1 : 0);
    glUniform1i(u_.hasColor, format == VertexFormat::Lit ? 0 : 1);
    glUniform1i(u_.lighting, (!pre && lighting_) ? 1 : 0);
    glUniform1i(u_.smooth, 0);
    if (!pre) {
        Mat4 wvp = world_ * view_ * projection_;
        glUniformMatrix4fv(u_.wvp, 1, GL_FALSE, &wvp.m[0][0]);
        // Normals go through the inverse transpose of the world matrix.
        Mat4 inv;
        if (!MatrixInverse(world_, &inv)) {
            inv = Mat4::Identity();
        }
        Mat4 nm = MatrixTranspose(inv);
        glUniformMatrix4fv(u_.normalMat, 1, GL_FALSE, &nm.m[0][0]);
        const LightSlot& l0 = lights_[0];
        glUniform1i(u_.lightOn, (l0.set && l0.on) ? 1 : 0);
        Vec3 dir = Normalize(l0.light.direction);
        glUniform3f(u_.lightDir, dir.x, dir.y, dir.z);
        SetColor(u_.lightDiffuse, l0.light.diffuse);
        SetColor(u_.lightAmbient, l0.light.ambient);
        SetColor(u_.matDiffuse, material_.diffuse);
        SetColor(u_.matAmbient, material_.ambient);
        SetColor(u_.matEmissive, material_.emissive);
    }
    auto tex = textures_.find(texture_);
    glUniform1i(u_.texUnit, texture_ != 0 && tex != textures_.end() ? BindToUnit(tex->second) : -1);
    ApplyRasterStates();
}

void GlDevice::DrawIndexed(BufferId id, std::size_t startIndex, std::size_t triangleCount) {
    auto it = buffers_.find(id);
    if (it == buffers_.end() || triangleCount == 0) {
        return;
    }
    const Buffers& b = it->second;
    if (startIndex > b.indexCount || triangleCount > (b.indexCount - startIndex) / 3) {
        return;
    }
    PrepareDraw(b.format);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangleCount * 3), GL_UNSIGNED_SHORT,
                   Offset(startIndex * sizeof(std::uint16_t)));
    glBindVertexArray(0);
}

void GlDevice::DrawIndexedUP(VertexFormat format, const void* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    if (vertexCount == 0 || indexCount < 3 || vertices == nullptr || indices == nullptr ||
        vertexCount > 65536) {
        return;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            return;
        }
    }
    Buffers& b = up_[FormatSlot(format)];
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * VertexStride(format)),
                 vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    PrepareDraw(format);
    glBindVertexArray(b.vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount / 3 * 3), GL_UNSIGNED_SHORT,
                   Offset(0));
    glBindVertexArray(0);
}

} // namespace quolis
