// GlDevice's shader program: the vertex and fragment stages that stand for
// the fixed-function pipeline, and their uniforms.
#include "platform/sdl/GlDevice.h"

namespace quolis {

namespace {

// The vertex stage has two paths. Pre-transformed vertices give window pixels with z from 0 to 1,
// and positive w is turned into 1/w. They are mapped straight to clip space: at x = 0 in a view
// 640 wide, NDC x is (0 + 0.484375) / 640 * 2 - 1, about -0.9985. Other vertices go through uWVP
// and then get the same shift and depth remap. With lighting on, the colour is emissive + ambient
// * material ambient + max(n·-L, 0) * light diffuse * diffuse, clamped to 0..1, and alpha comes
// from diffuse.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uWVP;
uniform mat4 uNormalMat;
uniform vec2 uViewSize;
uniform int uPreTransformed;
uniform int uLighting;
uniform int uLightOn;
uniform int uHasNormal;
uniform int uHasColor;
uniform vec3 uLightDir;
uniform vec4 uLightDiffuse;
uniform vec4 uLightAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uTexUnit;
uniform int uSmooth;
flat out vec4 vColor;
flat out int vTexUnit;
flat out int vSmooth;
// The interface's colours, blended across each triangle (the game's own
// draws are flat shaded).
out vec4 vShade;
out vec2 vUV;
// The game's pixel centres lie on whole coordinates, OpenGL's on halves.
// Shifting by a little less than half a pixel also keeps edges off the
// centres, so a pixel whose centre is on a top or left edge is drawn and one
// on a bottom or right edge is not, whatever the rasteriser's own rule.
const float kCentreShift = 0.5 - 1.0 / 64.0;
void main() {
    vec4 vertexColor = uHasColor != 0 ? aColor : vec4(1.0);
    if (uPreTransformed != 0) {
        // Screen pixels with pixel centres on whole numbers, y down, z 0..1.
        float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
        vec2 ndc = vec2((aPos.x + kCentreShift) / uViewSize.x * 2.0 - 1.0,
                        1.0 - (aPos.y + kCentreShift) / uViewSize.y * 2.0);
        gl_Position = vec4(ndc * w, (aPos.z * 2.0 - 1.0) * w, w);
        vColor = vertexColor;
    } else {
        vec4 c = uWVP * vec4(aPos.xyz, 1.0);
        // Whole-number pixel centres, and depth 0..w onto -w..w.
        c.xy += vec2(kCentreShift * 2.0 / uViewSize.x, -kCentreShift * 2.0 / uViewSize.y) * c.w;
        c.z = 2.0 * c.z - c.w;
        gl_Position = c;
        if (uLighting != 0) {
            vec4 diffuse = uHasColor != 0 ? aColor : uMatDiffuse;
            vec3 rgb = uMatEmissive.rgb;
            if (uLightOn != 0) {
                vec3 n = vec3(0.0);
                // As the fixed-function default: the normal is not
                // renormalised after the world transform, so a scaled
                // part lights more dimly (scale 2: half the diffuse).
                if (uHasNormal != 0) {
                    n = (uNormalMat * vec4(aNormal, 0.0)).xyz;
                }
                float ndl = max(dot(n, -uLightDir), 0.0);
                rgb += uLightAmbient.rgb * uMatAmbient.rgb + ndl * uLightDiffuse.rgb * diffuse.rgb;
            }
            vColor = vec4(clamp(rgb, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
        } else {
            vColor = vertexColor;
        }
    }
    vShade = vColor;
    vUV = aUV;
    vTexUnit = uTexUnit;
    vSmooth = uSmooth;
}
)";

// The fragment stage samples uTex0 when vTexUnit is 0 and uTex1 when it is 1. Any other value,
// such as the -1 that DrawUi sends for an untextured draw, leaves t white, so only the colour
// shows. vSmooth picks the interpolated colour over the flat one.
const char* kFragmentShader = R"(#version 330 core
flat in vec4 vColor;
flat in int vTexUnit;
flat in int vSmooth;
in vec4 vShade;
in vec2 vUV;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
out vec4 oColor;
// What changes from draw to draw comes in from the vertex stage, so the
// fragment stage's own state (its two samplers) stays the same while the
// textures stay bound.
void main() {
    vec4 t = vec4(1.0);
    if (vTexUnit == 0) {
        t = texture(uTex0, vUV);
    } else if (vTexUnit == 1) {
        t = texture(uTex1, vUV);
    }
    oColor = t * (vSmooth != 0 ? vShade : vColor);
}
)";

// Returns the compiled shader's name. On failure it returns 0 and writes the driver's log, cut to
// the 1023 characters that fit the buffer, into *error.
GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the string stays terminated even when the driver writes no log.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader compile failed: ") + log;
        // Nothing is left for the caller to free when 0 comes back.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Compiles both stages, links them into program_, and caches every uniform location in u_. It
// returns false with error_ set when a compile or the link fails, and true when the program is
// ready to use.
bool GlDevice::CreateProgram() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, &error_);
    if (vs == 0) {
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, &error_);
    if (fs == 0) {
        // The fragment stage failed, so the vertex shader compiled just before is released here.
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // After linking, the shaders only need to be flagged for deletion: attached shaders live on
    // until the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error_ = std::string("shader link failed: ") + log;
        return false;
    }
    // A name the linker dropped or that does not exist gives -1, and glUniform calls on -1 are
    // silently ignored.
    auto loc = [this](const char* name) { return glGetUniformLocation(program_, name); };
    u_.wvp = loc("uWVP");
    u_.normalMat = loc("uNormalMat");
    u_.viewSize = loc("uViewSize");
    u_.preTransformed = loc("uPreTransformed");
    u_.lighting = loc("uLighting");
    u_.lightOn = loc("uLightOn");
    u_.hasNormal = loc("uHasNormal");
    u_.hasColor = loc("uHasColor");
    u_.lightDir = loc("uLightDir");
    u_.lightDiffuse = loc("uLightDiffuse");
    u_.lightAmbient = loc("uLightAmbient");
    u_.matDiffuse = loc("uMatDiffuse");
    u_.matAmbient = loc("uMatAmbient");
    u_.matEmissive = loc("uMatEmissive");
    u_.texUnit = loc("uTexUnit");
    u_.smooth = loc("uSmooth");
    // Sampler uniforms are set once, and only while the program is current. uTex0 reads unit 0 and
    // uTex1 reads unit 1, which matches the vTexUnit values 0 and 1.
    glUseProgram(program_);
    glUniform1i(loc("uTex0"), 0);
    glUniform1i(loc("uTex1"), 1);
    glUseProgram(0);
    return true;
}

} // namespace quolis
