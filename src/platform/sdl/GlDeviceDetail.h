#pragma once
// Small helpers shared by the files of GlDevice (GlDevice.cpp, GlProgram.cpp,
// GlDraw.cpp, GlWindowDraw.cpp) and PlatformHost's window screenshots.
// Private to src/platform/sdl.
#include "platform/Device.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace quolis::gl_detail {

// A byte offset into the bound buffer, as the pointer OpenGL takes it.
inline const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// The transient geometry slot (GlDevice::up_) of a vertex format.
inline std::size_t FormatSlot(VertexFormat f) {
    return static_cast<std::size_t>(f);
}

// Reads width × height pixels of the bound read framebuffer into `out`, top
// row first (OpenGL's rows run bottom to top). False, and `out` empty, when
// OpenGL reports an error. The caller waits for the drawing (glFinish).
bool ReadPixelsTopDown(int width, int height, std::vector<Argb>& out);

} // namespace quolis::gl_detail
