/*
 * Runs the render device's backend on an OpenGL 3.3 context made through SDL. A draw turns the
 * device state into a ProgramKey and binds the stage textures. It then looks up or generates a
 * GLSL program for that key and sends only the uniforms and GL switches that differ from the
 * cached ones. Finally it binds vertices from a buffer or the streaming buffer and draws into an
 * off-screen framebuffer. Present blits that framebuffer into the window at the rectangle
 * fitPicture chooses, and swaps. Clears and presents also delete the GL names of resources the
 * tracker retired. With shortcuts on, blending, the alpha test and stencil-bound pixels are
 * trimmed where the pixels written stay the same.
 */
#include "platform/gfx/GlRenderDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/gfx/PictureRect.h"

namespace gfx {

// The GL entry points the device uses, fetched through SDL so that the same
// code runs on GLX and EGL contexts.
#define TT_GL_FUNCTIONS(X)                                         \
    X(decltype(&::glGetString), GetString)                         \
    X(decltype(&::glGetIntegerv), GetIntegerv)                     \
    X(decltype(&::glGetError), GetError)                           \
    X(decltype(&::glEnable), Enable)                               \
    X(decltype(&::glDisable), Disable)                             \
    X(decltype(&::glViewport), Viewport)                           \
    X(decltype(&::glScissor), Scissor)                             \
    X(decltype(&::glClearColor), ClearColor)                       \
    X(decltype(&::glClearDepth), ClearDepth)                       \
    X(decltype(&::glClearStencil), ClearStencil)                   \
    X(decltype(&::glClear), Clear)                                 \
    X(decltype(&::glColorMask), ColorMask)                         \
    X(decltype(&::glDepthMask), DepthMask)                         \
    X(decltype(&::glDepthFunc), DepthFunc)                         \
    X(decltype(&::glDepthRange), DepthRange)                       \
    X(decltype(&::glStencilFunc), StencilFunc)                     \
    X(decltype(&::glStencilOp), StencilOp)                         \
    X(decltype(&::glStencilMask), StencilMask)                     \
    X(decltype(&::glBlendFunc), BlendFunc)                         \
    X(decltype(&::glCullFace), CullFace)                           \
    X(decltype(&::glFrontFace), FrontFace)                         \
    X(decltype(&::glPolygonMode), PolygonMode)                     \
    X(decltype(&::glPixelStorei), PixelStorei)                     \
    X(decltype(&::glReadPixels), ReadPixels)                       \
    X(decltype(&::glFinish), Finish)                               \
    X(decltype(&::glGenTextures), GenTextures)                     \
    X(decltype(&::glDeleteTextures), DeleteTextures)               \
    X(decltype(&::glBindTexture), BindTexture)                     \
    X(decltype(&::glTexImage2D), TexImage2D)                       \
    X(decltype(&::glTexParameteri), TexParameteri)                 \
    X(decltype(&::glDrawArrays), DrawArrays)                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)     \
    X(PFNGLCREATESHADERPROC, CreateShader)                         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                           \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                     \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                           \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)               \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                           \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)

namespace {

// GL calls made through the table below, by every device of the process; the
// frame benchmark divides it by the frames it draws. One relaxed add per call
// costs nothing next to what Mesa does for the call.
std::atomic<uint64_t> glCallsMade{0};
// Draws the callers submitted to the GL devices of the process.
std::atomic<uint64_t> drawsSubmitted{0};

// Only the function-pointer specialisation below has a definition, so any other type argument
// fails to compile.
template <typename Fn>
class CountedGl;

// A GL entry point that counts its calls.
template <typename R, typename... Args>
class CountedGl<R(APIENTRY*)(Args...)> {
public:
    using Pointer = R(APIENTRY*)(Args...);
    // GlFunctions::load assigns the address SDL returned; a null address leaves the entry
    // unloaded, which load() then reports.
    CountedGl& operator=(Pointer loaded) {
        fn = loaded;
        return *this;
    }
    // Lets the load macro test `name == nullptr` as it would test a raw pointer.
    bool operator==(std::nullptr_t) const { return fn == nullptr; }
    // Adds one to glCallsMade with relaxed ordering, since only the total matters, then forwards
    // the arguments unchanged and returns the entry's result.
    R operator()(Args... args) const {
        glCallsMade.fetch_add(1, std::memory_order_relaxed);
        return fn(args...);
    }

private:
    Pointer fn = nullptr;
};

}  // namespace

// Holds one counted entry for each name in TT_GL_FUNCTIONS, named without the gl prefix, so
// `gl.Clear(mask)` calls glClear through the counter.
struct GlFunctions {
#define TT_GL_DECLARE(type, name) CountedGl<type> name;
    TT_GL_FUNCTIONS(TT_GL_DECLARE)
#undef TT_GL_DECLARE

    bool load() {
        // Keeps going after a miss, so that every missing function is logged in one run, and
        // returns false if any was missing. create calls it only after making the new context
        // current.
        bool ok = true;
#define TT_GL_LOAD(type, name)                                                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                      \
    if (name == nullptr) {                                                                 \
        plat::logLine("GlRenderDevice::create--> the GL function gl%s is missing", #name); \
        ok = false;                                                                        \
    }
        TT_GL_FUNCTIONS(TT_GL_LOAD)
#undef TT_GL_LOAD
        return ok;
    }
};

namespace {

// Attribute slots of every program.
enum : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrTexCoord = 3 };

// The parts of the device state that change the generated program.
struct ProgramKey {
    // Vertex positions are window pixels (kXyzRhw). The vertex shader maps them through uScreen
    // and never lights them.
    bool pretransformed = false;
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool lighting = false;
    bool specular = false;
    bool normalizeNormals = false;
    bool colorVertex = false;
    // Shade Flat: the varyings are declared flat and take the first vertex of each primitive, the
    // convention create selects with ProvokingVertex.
    bool flat = false;
    bool pointSprite = false;
    bool pointScale = false;
    bool alphaTest = false;
    // The Compare value masked to 3 bits by programKeyFor.
    uint8_t alphaFunc = 0;
    // One entry per stage. programKeyFor caps ops at 6 and takes args modulo 3, so every value
    // fits the 3 or 2 bits that pack() gives it.
    uint8_t colorOp[kMaxTextureStages] = {};
    uint8_t colorArg1[kMaxTextureStages] = {};
    uint8_t colorArg2[kMaxTextureStages] = {};
    uint8_t alphaOp[kMaxTextureStages] = {};
    uint8_t alphaArg1[kMaxTextureStages] = {};
    uint8_t alphaArg2[kMaxTextureStages] = {};

    // Lays the fields end to end, lowest bit first: 11 one-bit flags, 3 bits of alphaFunc, then 14
    // bits per stage, 42 bits in all. Given programKeyFor's limits, two keys pack equal exactly
    // when all their fields are equal, so the packed value can key the program map.
    uint64_t pack() const {
        uint64_t k = 0;
        int bit = 0;
        auto put = [&k, &bit](uint64_t value, int bits) {
            // Masks the value to its width, then shifts it to the next free bit. Example: with 11
            // bits used, put(5, 3) ORs 5 << 11 into k; a value of 9 would be cut to 1.
            k |= (value & ((1ull << bits) - 1)) << bit;
            bit += bits;
        };
        put(pretransformed, 1);
        put(hasNormal, 1);
        put(hasDiffuse, 1);
        put(lighting, 1);
        put(specular, 1);
        put(normalizeNormals, 1);
        put(colorVertex, 1);
        put(flat, 1);
        put(pointSprite, 1);
        put(pointScale, 1);
        put(alphaTest, 1);
        put(alphaFunc, 3);
        for (int s = 0; s < kMaxTextureStages; ++s) {
            put(colorOp[s], 3);
            put(colorArg1[s], 2);
            put(colorArg2[s], 2);
            put(alphaOp[s], 3);
            put(alphaArg1[s], 2);
            put(alphaArg2[s], 2);
        }
        return k;
    }
};

// The lighting uniforms of one draw, compared as bytes with the last ones sent.
struct LightingBlock {
    // Copied whole from the device state; its bytes take part in sendLighting's memcmp like every
    // other member.
    Material material;
    float ambient[4];
    // Number of enabled lights, packed into the front of the arrays in light-index order.
    int count;
    // pos.w is 2 for a directional light and 0 otherwise; the vertex shader tests for exactly 2.0.
    float pos[kMaxLights][4], dir[kMaxLights][4], diffuse[kMaxLights][4];
    // atten holds attenuation0..2 in x, y and z and the light's range in w; the shader skips a
    // positional light beyond that range.
    float ambientLight[kMaxLights][4], specular[kMaxLights][4], atten[kMaxLights][4];
};

// What a program was last given.
struct UniformMemo {
    // The last values sent to this program; a slot's contents mean something only while its valid
    // flag is set.
    float wvp[4][4], world[4][4], view[4][4];
    float screen[4], shift[4], point[4], pointScale[4], alphaRef[1];
    // One flag per slot, in slotIndex's order; index 8 is shared by any array that is not one of
    // the eight slots.
    bool valid[9] = {};
    LightingBlock lighting;
    bool lightingValid = false;

    // True (and remembered) when `value` differs from the slot's last value.
    template <size_t N>
    bool changed(float (&slot)[N], const float (&value)[N]) {
        return update(slot, value, N * sizeof(float));
    }
    // The square-matrix form compares all N×N floats, 64 bytes for a 4×4.
    template <size_t N>
    bool changed(float (&slot)[N][N], const float (&value)[N][N]) {
        return update(slot, value, N * N * sizeof(float));
    }

private:
    // An unknown slot always reports a change, whatever it holds. A known one reports a change
    // only when the bytes differ, and the new value is stored in either case of change.
    bool update(void* slot, const void* value, size_t bytes) {
        bool& known = valid[slotIndex(slot)];
        if (known && std::memcmp(slot, value, bytes) == 0) {
            return false;
        }
        std::memcpy(slot, value, bytes);
        known = true;
        return true;
    }
    // Finds the flag by comparing the slot's address with each member array. An address that is
    // none of them falls through to the shared flag 8.
    int slotIndex(const void* slot) const {
        const void* slots[] = {wvp, world, view, screen, shift, point, pointScale, alphaRef};
        for (int i = 0; i < 8; ++i) {
            if (slots[i] == slot) {
                return i;
            }
        }
        return 8;
    }
};

// A linked program, or name 0 for a key whose shaders failed, with the uniform locations looked up
// after linking. A location stays -1 when the generated source lacks that uniform or the linker
// dropped it, and GL ignores uniform calls made at -1.
struct Program {
    GLuint name = 0;
    // mutable because the program map hands out const pointers, yet sending uniforms must record
    // what was sent.
    mutable UniformMemo memo;
    GLint wvp = -1, world = -1, normalMatrix = -1, view = -1, screen = -1, pixelShift = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    GLint ambient = -1, lightCount = -1, lightPos = -1, lightDir = -1, lightDiffuse = -1;
    GLint lightAmbient = -1, lightSpecular = -1, lightAtten = -1, eye = -1;
    GLint point = -1, pointScale = -1, alphaRef = -1;
    GLint tex[kMaxTextureStages] = {-1, -1};
};

// GLSL for the alpha test's condition, in terms of `a` (the fragment alpha on 0..255) and `r` (the
// reference). fragmentSource declares both just before it.
const char* compareGlsl(uint32_t c) {
    switch (static_cast<Compare>(c)) {
        case Compare::Never:
            return "false";
        case Compare::Less:
            return "a < r";
        case Compare::Equal:
            return "a == r";
        case Compare::LessEqual:
            return "a <= r";
        case Compare::Greater:
            return "a > r";
        case Compare::NotEqual:
            return "a != r";
        case Compare::GreaterEqual:
            return "a >= r";
        case Compare::Always:
            return "true";
    }
    return "true";
}

// Text is built with join() rather than "literal" + string: GCC 12 warns
// falsely (-Wrestrict) about the latter when optimising.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out.append(p);
    }
    return out;
}

// Example: TexArg::Texture at stage 1 with ".a" gives "t1.a"; Current gives "cur.a", the running
// result in the fragment shader.
std::string argGlsl(uint32_t arg, int stage, const char* swizzle) {
    std::string base;
    switch (static_cast<TexArg>(arg)) {
        case TexArg::Diffuse:
            base = "vColor";
            break;
        case TexArg::Current:
            base = "cur";
            break;
        case TexArg::Texture:
            base = join({"t", std::to_string(stage)});
            break;
    }
    return join({base, swizzle});
}

// GLSL expression for one op. Modulate2x, Modulate4x and Add clamp to 0..1, while plain Modulate
// stays in range because both factors already lie in 0..1. Disable and any unknown op pass
// `current` on unchanged, which is how a disabled alpha op keeps the previous alpha.
std::string opGlsl(uint32_t op, const std::string& a1, const std::string& a2,
                   const std::string& current) {
    switch (static_cast<TexOp>(op)) {
        case TexOp::Disable:
            return current;
        case TexOp::SelectArg1:
            return a1;
        case TexOp::SelectArg2:
            return a2;
        case TexOp::Modulate:
            return join({"(", a1, " * ", a2, ")"});
        case TexOp::Modulate2x:
            return join({"clamp(", a1, " * ", a2, " * 2.0, 0.0, 1.0)"});
        case TexOp::Modulate4x:
            return join({"clamp(", a1, " * ", a2, " * 4.0, 0.0, 1.0)"});
        case TexOp::Add:
            return join({"clamp(", a1, " + ", a2, ", 0.0, 1.0)"});
    }
    return current;
}

// Generates the vertex shader for a key. All four attributes are always declared, on the slots
// program() binds; a format lacking one gets the constant set by setVertexLayout. Positions go
// through uWvp plus the half-pixel shift, or through uScreen for window-pixel vertices. Lighting
// runs only for untransformed vertices with Lighting on; otherwise the vertex colour, or white,
// passes through.
std::string vertexSource(const ProgramKey& k) {
    std::string s = "#version 330\n";
    const char* qual = k.flat ? "flat out" : "out";
    s += "in vec4 aPosition;\nin vec3 aNormal;\nin vec4 aColor;\nin vec2 aTexCoord;\n";
    s += join({qual, " vec4 vColor;\n", qual, " vec4 vSpecular;\nout vec2 vTexCoord;\n"});
    s += R"(
uniform mat4 uWvp;
uniform mat4 uWorld;
uniform mat4 uNormalMatrix;
uniform mat4 uView;
uniform vec4 uScreen;
uniform vec4 uPixelShift;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform vec4 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightDir[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAtten[8];
uniform vec4 uEye;
uniform vec4 uPoint;
uniform vec4 uPointScale;
void main() {
)";
    // w = 1/rhw. Scaling the mapped NDC by w gives clip coordinates with that w, so interpolation
    // stays perspective-correct and GL's divide returns the NDC. Example for a 640-wide viewport
    // at x 0: pixel 319.5 maps to 319.5 × 2/640 + 1/640 − 1 = 0, the centre.
    if (k.pretransformed) {
        s += R"(
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    gl_Position = vec4((aPosition.x * uScreen.x + uScreen.y) * w,
                       (aPosition.y * uScreen.z + uScreen.w) * w,
                       aPosition.z * w, w);
    gl_PointSize = clamp(uPoint.x, max(uPoint.y, 1.0), uPoint.z);
)";
    } else {
        s += "    vec4 p = vec4(aPosition.xyz, 1.0);\n    gl_Position = uWvp * p;\n";
        s += "    gl_Position.xy += uPixelShift.xy * gl_Position.w;\n";
        // Point size falls off with eye-space distance d as height × PointSize × sqrt(1 / (A + B·d
        // + C·d²)), and a non-positive denominator takes the maximum size. Example: height 480,
        // size 2, A 1, B and C 0 give 960, clamped down to PointSizeMax.
        if (k.pointScale) {
            s += R"(
    vec3 eyePos = (uView * (uWorld * p)).xyz;
    float d = length(eyePos);
    float q = uPointScale.x + uPointScale.y * d + uPointScale.z * d * d;
    float size = q > 0.0 ? uPointScale.w * uPoint.x * sqrt(1.0 / q) : uPoint.z;
    gl_PointSize = clamp(size, max(uPoint.y, 1.0), uPoint.z);
)";
        } else {
            s += "    gl_PointSize = clamp(uPoint.x, max(uPoint.y, 1.0), uPoint.z);\n";
        }
    }
    // `diffuse` is white when the format has no colour, the same constant setVertexLayout feeds to
    // aColor.
    s += k.hasDiffuse ? "    vec4 diffuse = aColor;\n" : "    vec4 diffuse = vec4(1.0);\n";
    // md is the vertex colour only with ColorVertex and a diffuse part; otherwise it is the
    // material's diffuse. Its alpha becomes vColor's alpha, which fragmentAlphaIsOne relies on.
    if (k.lighting && !k.pretransformed) {
        s += k.colorVertex && k.hasDiffuse ? "    vec4 md = aColor;\n"
                                           : "    vec4 md = uMatDiffuse;\n";
        s += "    vec3 wp = (uWorld * vec4(aPosition.xyz, 1.0)).xyz;\n";
        // uNormalMatrix is the world matrix's inverse transpose (sendTransforms). Without a normal
        // part n is zero, so only emissive and ambient terms light the vertex.
        s += k.hasNormal ? "    vec3 n = (uNormalMatrix * vec4(aNormal, 0.0)).xyz;\n"
                         : "    vec3 n = vec3(0.0);\n";
        if (k.normalizeNormals) {
            s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
        }
        // Per light: a directional one shines along −direction, unattenuated. Any other is skipped
        // beyond its range and attenuated by 1/(a0 + a1·d + a2·d²), or by 1 when that sum is not
        // positive. A light exactly at the vertex uses +y as its direction.
        s += R"(
    vec3 ambientSum = vec3(0.0);
    vec3 diffuseSum = vec3(0.0);
    vec3 specularSum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float atten = 1.0;
        if (uLightPos[i].w == 2.0) {
            l = -normalize(uLightDir[i].xyz);
        } else {
            vec3 d = uLightPos[i].xyz - wp;
            float dist = length(d);
            if (dist > uLightAtten[i].w) continue;
            l = dist > 0.0 ? d / dist : vec3(0.0, 1.0, 0.0);
            float q = uLightAtten[i].x + uLightAtten[i].y * dist + uLightAtten[i].z * dist * dist;
            atten = q > 0.0 ? 1.0 / q : 1.0;
        }
        ambientSum += atten * uLightAmbient[i].rgb;
        float ndl = max(dot(n, l), 0.0);
        diffuseSum += atten * ndl * uLightDiffuse[i].rgb;
)";
        // Blinn half vector between the direction to the eye (uEye) and the light direction, added
        // only where the surface faces the light.
        if (k.specular) {
            s += R"(
        if (ndl > 0.0) {
            vec3 h = normalize(normalize(uEye.xyz - wp) + l);
            specularSum += atten * pow(max(dot(n, h), 0.0), uMatPower) * uLightSpecular[i].rgb;
        }
)";
        }
        // Colour = emissive + global ambient × material ambient + summed light ambient × material
        // ambient + summed diffuse × md, clamped. Specular stays apart in vSpecular so the
        // fragment shader can add it after the texture stages.
        s += R"(
    }
    vec3 lit = uMatEmissive.rgb + uAmbient.rgb * uMatAmbient.rgb + ambientSum * uMatAmbient.rgb
             + diffuseSum * md.rgb;
    vColor = clamp(vec4(lit, md.a), 0.0, 1.0);
    vSpecular = clamp(vec4(specularSum * uMatSpecular.rgb, 0.0), 0.0, 1.0);
)";
    } else {
        s += "    vColor = diffuse;\n    vSpecular = vec4(0.0);\n";
    }
    s += "    vTexCoord = aTexCoord;\n}\n";
    return s;
}

// Generates the fragment shader. Stages run in order, each replacing `cur` with its colour and
// alpha results. The first stage whose colour op is Disable ends the chain, so later stages are
// never read even if enabled. Point sprites take texture coordinates from gl_PointCoord instead of
// the vertex.
std::string fragmentSource(const ProgramKey& k) {
    std::string s = "#version 330\n";
    const char* qual = k.flat ? "flat in" : "in";
    s += join({qual, " vec4 vColor;\n", qual, " vec4 vSpecular;\nin vec2 vTexCoord;\n"});
    s += "uniform sampler2D uTex0;\nuniform sampler2D uTex1;\nuniform float uAlphaRef;\n";
    s += "out vec4 fragColor;\nvoid main() {\n";
    s += k.pointSprite ? "    vec2 uv = gl_PointCoord;\n" : "    vec2 uv = vTexCoord;\n";
    s += "    vec4 cur = vColor;\n";
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        if (static_cast<TexOp>(k.colorOp[stage]) == TexOp::Disable) {
            break;
        }
        const std::string n = std::to_string(stage);
        s += join({"    vec4 t", n, " = texture(uTex", n, ", uv);\n"});
        const std::string rgb = opGlsl(k.colorOp[stage], argGlsl(k.colorArg1[stage], stage, ".rgb"),
                                       argGlsl(k.colorArg2[stage], stage, ".rgb"), "cur.rgb");
        const std::string a = opGlsl(k.alphaOp[stage], argGlsl(k.alphaArg1[stage], stage, ".a"),
                                     argGlsl(k.alphaArg2[stage], stage, ".a"), "cur.a");
        s += join({"    cur = vec4(", rgb, ", ", a, ");\n"});
    }
    // Specular is added after the stages, so the textures do not scale it.
    if (k.specular && k.lighting) {
        s += "    cur.rgb = clamp(cur.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    }
    // Alpha is rounded to the 0..255 scale AlphaRef uses: alpha 0.5 gives floor(127.5 + 0.5) =
    // 128, which then meets the reference in the compareGlsl condition.
    if (k.alphaTest) {
        s += "    float a = floor(clamp(cur.a, 0.0, 1.0) * 255.0 + 0.5);\n    float r = "
             "uAlphaRef;\n";
        s += join({"    if (!(", compareGlsl(k.alphaFunc), ")) discard;\n"});
    }
    s += "    fragColor = clamp(cur, 0.0, 1.0);\n}\n";
    return s;
}

GLenum blendGl(uint32_t b) {
    switch (static_cast<Blend>(b)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum compareGl(uint32_t c) {
    switch (static_cast<Compare>(c)) {
        case Compare::Never:
            return GL_NEVER;
        case Compare::Less:
            return GL_LESS;
        case Compare::Equal:
            return GL_EQUAL;
        case Compare::LessEqual:
            return GL_LEQUAL;
        case Compare::Greater:
            return GL_GREATER;
        case Compare::NotEqual:
            return GL_NOTEQUAL;
        case Compare::GreaterEqual:
            return GL_GEQUAL;
        case Compare::Always:
            return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// The Sat forms map to GL_INCR and GL_DECR, which clamp; Incr and Decr map to the wrapping forms.
// Unknown values keep the stored value.
GLenum stencilOpGl(uint32_t op) {
    switch (static_cast<StencilOp>(op)) {
        case StencilOp::Keep:
            return GL_KEEP;
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrSat:
            return GL_INCR;
        case StencilOp::DecrSat:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::Incr:
            return GL_INCR_WRAP;
        case StencilOp::Decr:
            return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum primitiveGl(Primitive p) {
    switch (p) {
        case Primitive::PointList:
            return GL_POINTS;
        case Primitive::LineList:
            return GL_LINES;
        case Primitive::LineStrip:
            return GL_LINE_STRIP;
        case Primitive::TriangleList:
            return GL_TRIANGLES;
        case Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// None and Point sample the nearest texel; Anisotropic is taken as plain linear filtering.
GLint filterGl(uint32_t f) {
    const auto filter = static_cast<TexFilter>(f);
    return (filter == TexFilter::Linear || filter == TexFilter::Anisotropic) ? GL_LINEAR
                                                                             : GL_NEAREST;
}

// Minification with the stage's mip filter. A minification filter of None
// samples the top level unfiltered whatever the mip filter says: the screen
// quads set it to draw their pictures texel for texel.
GLint minFilterGl(uint32_t minFilter, uint32_t mipFilter) {
    // Examples: min Linear with mip Point gives GL_LINEAR_MIPMAP_NEAREST; min Point with mip
    // Linear gives GL_NEAREST_MIPMAP_LINEAR; mip None gives plain GL_LINEAR or GL_NEAREST, which
    // reads the top level only.
    const auto min = static_cast<TexFilter>(minFilter);
    const auto mip = static_cast<TexFilter>(mipFilter);
    const bool linear = filterGl(minFilter) == GL_LINEAR;
    if (min == TexFilter::None || mip == TexFilter::None) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mip == TexFilter::Point) {
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLint addressGl(uint32_t a) {
    switch (static_cast<TexAddress>(a)) {
        case TexAddress::Wrap:
            return GL_REPEAT;
        case TexAddress::Clamp:
            return GL_CLAMP_TO_EDGE;
        case TexAddress::Mirror:
            return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

// Cached GL switches, so a draw sets only what changed. -1: unknown.
struct GlCache {
    // Indexed by EnableSlot: -1 unknown, otherwise 0 or 1.
    int enables[8];
    // 0 means not yet sent. Each real GL enum differs from it, so the first draw after invalidate
    // sends them all.
    GLenum srcBlend = 0, dstBlend = 0, depthFunc = 0, frontFace = 0, polygonMode = 0;
    int depthMask = -1;
    GLenum stencilFunc = 0;
    GLint stencilRef = -1;
    GLuint stencilMask = 0, stencilWriteMask = 0;
    bool stencilMaskKnown = false, stencilWriteKnown = false;
    GLenum stencilFail = 0, stencilZFail = 0, stencilPass = 0;
    GLuint program = 0;
    GLuint arrayBuffer = 0;
    GLuint textures[kMaxTextureStages] = {};
    int activeUnit = -1;
    // Per stage, the five values bindTextures compares (min, mag, address U, address V, mip). All
    // bits set marks them unknown.
    uint32_t samplerState[kMaxTextureStages][5];
    // All bits set forces the next bindVertices to lay out the attributes afresh. backendForget
    // and the unshortcut streaming path set it so.
    uint32_t layoutFormat = 0xFFFFFFFFu;
    uint32_t layoutStride = 0;
    GLuint layoutBuffer = 0;
    uintptr_t layoutOffset = 0;
    // An x of 0xFFFFFFFF makes the first applyViewport differ from any real viewport.
    Viewport viewport{0xFFFFFFFFu, 0, 0, 0, 0, 0};

    // Resets every field to "unknown". create and makeBackBuffer call it, after which the next
    // draw sends each switch, binding and sampler setting again.
    void invalidate() {
        *this = GlCache{};
        for (int& e : enables) {
            e = -1;
        }
        std::memset(samplerState, 0xFF, sizeof samplerState);
    }
};

// The order must match kEnableCaps below, which setEnable indexes by slot.
enum EnableSlot { kSlotDepth, kSlotBlend, kSlotCull, kSlotStencil, kSlotSprite, kSlotScissor };
const GLenum kEnableCaps[] = {GL_DEPTH_TEST,   GL_BLEND,        GL_CULL_FACE,
                              GL_STENCIL_TEST, GL_POINT_SPRITE, GL_SCISSOR_TEST};

// The program a draw with this state needs.
// Every texel of every level has alpha 255 (what the shader reads as 1.0).
bool hasFullAlpha(const Texture& texture) {
    // X8R8G8B8 is opaque by construction, since uploadTexture swizzles its alpha to one. Formats
    // other than A8R8G8B8 count as possibly transparent. A8R8G8B8 is scanned texel by texel, alpha
    // being the fourth byte of each, and a level without data counts as not opaque. This runs only
    // when uploadTexture uploads.
    if (texture.format() == PixelFormat::X8R8G8B8) {
        return true;
    }
    if (texture.format() != PixelFormat::A8R8G8B8) {
        return false;
    }
    // Every level is checked, since minification can sample any of them.
    for (uint32_t level = 0; level < texture.levelCount(); ++level) {
        const auto* bytes = static_cast<const uint8_t*>(texture.data(level));
        if (bytes == nullptr) {
            return false;
        }
        const size_t texels = size_t{texture.levelWidth(level)} * texture.levelHeight(level);
        for (size_t i = 0; i < texels; ++i) {
            if (bytes[i * 4 + 3] != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

// Whether every fragment of the draw leaves the stages with alpha exactly 1:
// the diffuse alpha is a constant 1 (the material's when lit, white without
// vertex colours when not) and the stages only combine it with textures whose
// every texel is opaque. Interpolating a constant gives the constant.
bool fragmentAlphaIsOne(const DeviceState& s, const ProgramKey& key, const bool* stageOpaque) {
    // Example: unlit, no vertex colour, stage 0 alpha op Modulate of Texture and Current over an
    // X8R8G8B8 texture. Diffuse is 1 and the texture is opaque, so current stays true and
    // backendDraw may drop blending and the alpha test.
    bool diffuseOne = false;
    if (key.lighting) {
        // A material alpha at or above 1 counts, because the vertex shader clamps vColor's alpha
        // to 1.
        diffuseOne = !(key.colorVertex && key.hasDiffuse) && s.material.diffuse.a >= 1.0f;
    } else {
        diffuseOne = !key.hasDiffuse;
    }
    bool current = diffuseOne;
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        // Stops where fragmentSource stops, so the two agree on which stages run.
        if (static_cast<TexOp>(key.colorOp[stage]) == TexOp::Disable) {
            break;
        }
        auto one = [&](uint8_t arg) {
            switch (static_cast<TexArg>(arg)) {
                case TexArg::Diffuse:
                    return diffuseOne;
                case TexArg::Current:
                    return current;
                case TexArg::Texture:
                    return stageOpaque[stage];
            }
            return false;
        };
        const bool a1 = one(key.alphaArg1[stage]), a2 = one(key.alphaArg2[stage]);
        switch (static_cast<TexOp>(key.alphaOp[stage])) {
            case TexOp::Disable:
                break;
            case TexOp::SelectArg1:
                current = a1;
                break;
            case TexOp::SelectArg2:
                current = a2;
                break;
            case TexOp::Modulate:
            case TexOp::Modulate2x:
            case TexOp::Modulate4x:
                current = a1 && a2;
                break;
            case TexOp::Add:
                current = a1 || a2;  // both are never negative: the sum saturates
                break;
        }
    }
    return current;
}

// The alpha test's verdict on alpha 255 is "pass".
bool alphaTestPassesOpaque(const DeviceState& s) {
    // Evaluates "255 func ref" as the shader would for an opaque fragment. Less never passes,
    // since ref is at most 255; Equal and LessEqual need ref 255; Greater and NotEqual need ref
    // below 255. The masks match programKeyFor and sendUniforms.
    const uint32_t ref = s.get(RenderState::AlphaRef) & 0xFF;
    switch (static_cast<Compare>(s.get(RenderState::AlphaFunc) & 7)) {
        case Compare::Never:
        case Compare::Less:
            return false;
        case Compare::Equal:
        case Compare::LessEqual:
            return ref == 255;
        case Compare::Greater:
        case Compare::NotEqual:
            return ref < 255;
        case Compare::GreaterEqual:
        case Compare::Always:
            return true;
    }
    return false;
}

// Blending a source of alpha 1 writes the source unchanged.
bool blendKeepsSource(const DeviceState& s) {
    // With source alpha 1, SrcAlpha/InvSrcAlpha gives src·1 + dst·0, and One/Zero gives src
    // outright. Other pairs can depend on the destination.
    const auto src = static_cast<Blend>(s.get(RenderState::SrcBlend));
    const auto dst = static_cast<Blend>(s.get(RenderState::DestBlend));
    return (src == Blend::SrcAlpha && dst == Blend::InvSrcAlpha) ||
           (src == Blend::One && dst == Blend::Zero);
}

// A rectangle of back-buffer pixels, y down; empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
    // x1 and y1 are exclusive, so the width is x1 − x0.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Grows to the bounding box of both. An empty rectangle neither grows the box nor seeds it.
    void add(const PixelRect& r) {
        if (r.empty()) {
            return;
        }
        if (empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0);
        y0 = std::min(y0, r.y0);
        x1 = std::max(x1, r.x1);
        y1 = std::max(y1, r.y1);
    }
    // An empty result collapses to all zeros, so empties compare equal byte for byte.
    PixelRect intersect(const PixelRect& r) const {
        PixelRect out{std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1),
                      std::min(y1, r.y1)};
        if (out.empty()) {
            out = PixelRect{};
        }
        return out;
    }
};

// The stencil test's verdict on a stored value.
bool stencilPasses(const DeviceState& s, uint32_t stored) {
    // Puts the masked reference on the left, as GL's stencil test does: Less passes when ref <
    // stored. Only the low 8 bits count, the depth of the D24S8 stencil create asks for.
    const uint32_t mask = s.get(RenderState::StencilMask) & 0xFF;
    const uint32_t ref = s.get(RenderState::StencilRef) & 0xFF & mask;
    const uint32_t value = stored & mask;
    switch (static_cast<Compare>(s.get(RenderState::StencilFunc) & 7)) {
        case Compare::Never:
            return false;
        case Compare::Less:
            return ref < value;
        case Compare::Equal:
            return ref == value;
        case Compare::LessEqual:
            return ref <= value;
        case Compare::Greater:
            return ref > value;
        case Compare::NotEqual:
            return ref != value;
        case Compare::GreaterEqual:
            return ref >= value;
        case Compare::Always:
            return true;
    }
    return true;
}

// The draw may change stored stencil values.
bool stencilWrites(const DeviceState& s) {
    // False when the write mask's low 8 bits are all zero or all three ops are Keep. Otherwise the
    // draw may change stored values.
    const auto keep = static_cast<uint32_t>(StencilOp::Keep);
    return (s.get(RenderState::StencilWriteMask) & 0xFF) != 0 &&
           (s.get(RenderState::StencilFail) != keep ||
            s.get(RenderState::StencilDepthFail) != keep ||
            s.get(RenderState::StencilPass) != keep);
}

// The pixels a draw's primitives can reach, from its vertices' positions:
// false when that cannot be told cheaply and safely (points, which grow into
// sprites, as polygons drawn as points do; a vertex behind the eye or before
// the near plane, where clipping makes new ones; vertices the device cannot
// read now).
bool drawBounds(const DeviceState& s, Primitive primitive, const uint8_t* vertices, uint32_t stride,
                uint32_t count, PixelRect& out) {
    // Refuses points and point fill, whose sprites reach past their centres, and absent or empty
    // vertex data.
    if (primitive == Primitive::PointList ||
        s.get(RenderState::FillMode) == static_cast<uint32_t>(Fill::Point) || vertices == nullptr ||
        count == 0) {
        return false;
    }
    const bool screen = (s.vertexFormat & vf::kXyzRhw) != 0;
    // World × view × projection, row vectors as in GfxMath.
    const Matrix m = s.transforms[0] * s.transforms[1] * s.transforms[2];
    const Viewport& vp = s.viewport;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (uint32_t i = 0; i < count; ++i) {
        float p[3];
        // Reads only the first three floats of each record; the position comes first in every
        // layout.
        std::memcpy(p, vertices + size_t{i} * stride, sizeof p);
        float x = p[0], y = p[1];
        if (!screen) {
            const float cx = p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0];
            const float cy = p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1];
            const float cz = p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2];
            const float cw = p[0] * m.m[0][3] + p[1] * m.m[1][3] + p[2] * m.m[2][3] + m.m[3][3];
            // Needs w above zero and clip z at or beyond the near plane (0 in this depth
            // convention); otherwise clipping could add vertices outside the box. NaN fails both
            // tests too.
            if (!(cw > 1e-6f) || !(cz >= 0.0f)) {
                return false;
            }
            // The viewport mapping with y down: NDC (0, 0) in a 640×480 viewport at the origin
            // lands on pixel (320, 240).
            x = static_cast<float>(vp.x) + (cx / cw + 1.0f) * 0.5f * static_cast<float>(vp.width);
            y = static_cast<float>(vp.y) + (1.0f - cy / cw) * 0.5f * static_cast<float>(vp.height);
        }
        // Keeps the float-to-int conversion below within range.
        if (!(std::fabs(x) < 1e7f) || !(std::fabs(y) < 1e7f)) {
            return false;  // also NaN
        }
        // The first vertex seeds the box. Example: if every vertex lies at (320.0, 240.0), the
        // margins give the rectangle 318..323 by 238..243, exclusive ends.
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Two pixels to spare: pixel centres, the edge nudge and rounding here
    // against the rasteriser's.
    out = PixelRect{
        static_cast<int32_t>(std::floor(minX)) - 2, static_cast<int32_t>(std::floor(minY)) - 2,
        static_cast<int32_t>(std::ceil(maxX)) + 3, static_cast<int32_t>(std::ceil(maxY)) + 3};
    return true;
}

// Reads only the state the generated sources depend on. Lighting and point scaling are forced off
// for window-pixel vertices, specular is forced off without lighting, and sprites and scaling are
// forced off for primitives other than point lists. States that would not change the source
// therefore do not split the program cache.
ProgramKey programKeyFor(const DeviceState& s, Primitive primitive) {
    const uint32_t format = s.vertexFormat;
    ProgramKey key;
    key.pretransformed = (format & vf::kXyzRhw) != 0;
    key.hasNormal = (format & vf::kNormal) != 0;
    key.hasDiffuse = (format & vf::kDiffuse) != 0;
    key.lighting = s.get(RenderState::Lighting) != 0 && !key.pretransformed;
    key.specular = key.lighting && s.get(RenderState::SpecularEnable) != 0;
    key.normalizeNormals = s.get(RenderState::NormalizeNormals) != 0;
    key.colorVertex = s.get(RenderState::ColorVertex) != 0;
    key.flat = s.get(RenderState::ShadeMode) == static_cast<uint32_t>(Shade::Flat);
    const bool points = primitive == Primitive::PointList;
    key.pointSprite = points && s.get(RenderState::PointSpriteEnable) != 0;
    key.pointScale = points && s.get(RenderState::PointScaleEnable) != 0 && !key.pretransformed;
    key.alphaTest = s.get(RenderState::AlphaTest) != 0;
    key.alphaFunc = static_cast<uint8_t>(s.get(RenderState::AlphaFunc) & 7);
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        // Clamping to 6 turns any larger op value into Add; args above 2 wrap modulo 3.
        key.colorOp[stage] = static_cast<uint8_t>(std::min(s.get(stage, StageState::ColorOp), 6u));
        key.colorArg1[stage] = static_cast<uint8_t>(s.get(stage, StageState::ColorArg1) % 3);
        key.colorArg2[stage] = static_cast<uint8_t>(s.get(stage, StageState::ColorArg2) % 3);
        key.alphaOp[stage] = static_cast<uint8_t>(std::min(s.get(stage, StageState::AlphaOp), 6u));
        key.alphaArg1[stage] = static_cast<uint8_t>(s.get(stage, StageState::AlphaArg1) % 3);
        key.alphaArg2[stage] = static_cast<uint8_t>(s.get(stage, StageState::AlphaArg2) % 3);
    }
    return key;
}

// The lighting uniforms for the state's material, ambient colour and enabled lights.
LightingBlock lightingBlockFor(const DeviceState& s) {
    // `lb{}` zeroes the block, including the slots of lights that are off, so two blocks built
    // from the same state compare equal byte for byte.
    LightingBlock lb{};
    lb.material = s.material;
    const uint32_t a = s.get(RenderState::Ambient);
    // The 0xAARRGGBB colour becomes r, g, b, a: 0xFF404040 gives (64/255, 64/255, 64/255, 1).
    lb.ambient[0] = ((a >> 16) & 0xFF) / 255.0f;
    lb.ambient[1] = ((a >> 8) & 0xFF) / 255.0f;
    lb.ambient[2] = (a & 0xFF) / 255.0f;
    lb.ambient[3] = ((a >> 24) & 0xFF) / 255.0f;
    for (int i = 0; i < kMaxLights; ++i) {
        if (!s.lightEnabled[i]) {
            continue;
        }
        const Light& l = s.lights[i];
        // Enabled lights are packed in index order: with lights 0 and 3 on, they fill slots 0 and
        // 1 and count is 2.
        const int n = lb.count++;
        const bool directional = l.type == LightType::Directional;
        // Point and spot lights both get w 0 and take the shader's positional path.
        const float pos[4] = {l.position.x, l.position.y, l.position.z, directional ? 2.0f : 0.0f};
        const float dir[4] = {l.direction.x, l.direction.y, l.direction.z, 0.0f};
        const float att[4] = {l.attenuation0, l.attenuation1, l.attenuation2, l.range};
        std::memcpy(lb.pos[n], pos, sizeof pos);
        std::memcpy(lb.dir[n], dir, sizeof dir);
        // ColorValue's four floats r, g, b, a copy straight into a vec4.
        std::memcpy(lb.diffuse[n], &l.diffuse, sizeof lb.diffuse[n]);
        std::memcpy(lb.ambientLight[n], &l.ambient, sizeof lb.ambientLight[n]);
        std::memcpy(lb.specular[n], &l.specular, sizeof lb.specular[n]);
        std::memcpy(lb.atten[n], att, sizeof att);
    }
    return lb;
}

}  // namespace

// Owns the GL context, the off-screen back buffer, the program map and the GL state cache.
// drawingThread records the thread that created the context.
struct GlRenderDevice::Impl {
    GlFunctions gl;
    SDL_Window* window = nullptr;
    // Set only when create made the window itself; the destructor destroys only that one.
    SDL_Window* ownWindow = nullptr;
    SDL_GLContext context = nullptr;
    std::thread::id drawingThread;
    GLuint vao = 0;
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    // Vertices drawn from the caller's memory (streamVertices).
    static constexpr size_t kStreamBytes = size_t{4} << 20;
    GLuint streamBuffer = 0;
    size_t streamCapacity = 0;  // bytes of storage the buffer has; 0: none yet
    size_t streamUsed = 0;      // bytes filled by the draws since it was given storage
    // A 1×1 opaque white texture, bound for enabled stages without a texture and for a texture
    // still locked before its first upload.
    GLuint whiteTexture = 0;
    // One sampler object per unit, bound once in create; bindTextures only changes their
    // parameters.
    GLuint samplers[kMaxTextureStages] = {};
    // What each enabled stage samples has full alpha everywhere (bindTextures).
    bool stageOpaque[kMaxTextureStages] = {};
    // Leave blending and the alpha test off where they provably change no pixel.
    bool shortcuts = true;
    // Keyed by ProgramKey::pack(). Entries with name 0 record keys that failed to build, so they
    // are not compiled again.
    std::unordered_map<uint64_t, Program> programs;
    GlCache cache;
    std::string renderer;
    // While `stencilKnown`, every stencil value outside `stencilDirty` is
    // `stencilClearValue`, as the last clear of the whole buffer left it:
    // a draw whose stencil test fails on that value can only change pixels
    // inside, and is scissored to them (the darkening quads of shadows).
    bool stencilKnown = false;
    uint32_t stencilClearValue = 0;
    PixelRect stencilDirty;
    PixelRect scissor;               // the rectangle last given to glScissor by a draw
    Image* presentedCopy = nullptr;  // copyPresentedFramesInto

    // Makes the context current before deleting names, since GL names belong to it. Programs,
    // samplers, the white texture, the stream buffer, the vertex array and the back buffer go
    // before the context itself.
    ~Impl() {
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            for (auto& [key, program] : programs) {
                gl.DeleteProgram(program.name);
            }
            gl.DeleteSamplers(kMaxTextureStages, samplers);
            gl.DeleteTextures(1, &whiteTexture);
            gl.DeleteBuffers(1, &streamBuffer);
            gl.DeleteVertexArrays(1, &vao);
            deleteBackBuffer();
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (ownWindow) {
            SDL_DestroyWindow(ownWindow);
        }
        // SDL's video stays initialised and its GL library loaded (see create).
    }

    // The bound read framebuffer's w x h pixels, top row first, opaque.
    void readPixels(uint32_t w, uint32_t h, Image& out) {
        // GL returns the rows bottom first, so output row y comes from GL row h − 1 − y: with h
        // 480, output row 0 is GL row 479. Each pixel's alpha is forced to 0xFF whatever the
        // buffer held.
        std::vector<uint32_t> rows(size_t{w} * h);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                      GL_UNSIGNED_BYTE, rows.data());
        out.width = w;
        out.height = h;
        out.hasAlpha = false;
        out.pixels.resize(rows.size());
        for (uint32_t y = 0; y < h; ++y) {
            const uint32_t* src = rows.data() + size_t{h - 1 - y} * w;
            uint32_t* dst = out.pixels.data() + size_t{y} * w;
            for (uint32_t x = 0; x < w; ++x) {
                dst[x] = src[x] | 0xFF000000u;
            }
        }
    }

    // GL ignores the name 0 in its delete calls, so an absent or half-built back buffer is deleted
    // without a special case.
    void deleteBackBuffer() {
        if (framebuffer) {
            gl.DeleteFramebuffers(1, &framebuffer);
        }
        GLuint rbs[] = {colorBuffer, depthBuffer};
        gl.DeleteRenderbuffers(2, rbs);
        framebuffer = colorBuffer = depthBuffer = 0;
    }

    // Windowed, a frame shows as soon as it is drawn. Full screen waits for
    // the vertical blank, as Direct3D 8's default presentation interval does:
    // adaptively where the driver offers it, so a frame that misses the blank
    // tears instead of waiting for the next one.
    static void presentWith(bool windowed) {
        // −1 asks for adaptive sync. When the driver refuses it, 1 asks for plain vertical sync,
        // and only when both fail is it logged.
        if (windowed) {
            SDL_GL_SetSwapInterval(0);
        } else if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
            plat::logLine("GlRenderDevice--> no swap interval in full screen: %s", SDL_GetError());
        }
    }

    // Builds a framebuffer with an RGBA8 colour renderbuffer and, if asked, a 24-bit depth plus
    // 8-bit stencil one, and leaves it bound for drawing. The old buffer is deleted first, so a
    // failure leaves none; backendReset then rebuilds the previous size.
    bool makeBackBuffer(uint32_t width, uint32_t height, bool depthStencil) {
        deleteBackBuffer();
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenRenderbuffers(1, &colorBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height));
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   colorBuffer);
        if (depthStencil) {
            gl.GenRenderbuffers(1, &depthBuffer);
            gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height));
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                       depthBuffer);
        }
        const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            plat::logLine("GlRenderDevice--> back buffer %u x %u incomplete [0x%x]", width, height,
                          status);
            return false;
        }
        // New storage and a new binding: every cached switch is forgotten, so the next draw sends
        // them all.
        cache.invalidate();
        stencilKnown = false;  // new storage holds anything
        // An empty rectangle that no intersect result can equal, since those collapse to zeros.
        // The next scissored draw therefore always calls glScissor.
        scissor = PixelRect{-1, -1, -1, -1};
        return true;
    }

    // Calls glEnable or glDisable only when the cached value differs. −1 matches neither, so the
    // first call after invalidate always goes through.
    void setEnable(EnableSlot slot, bool on) {
        if (cache.enables[slot] == static_cast<int>(on)) {
            return;
        }
        cache.enables[slot] = on;
        if (on) {
            gl.Enable(kEnableCaps[slot]);
        } else {
            gl.Disable(kEnableCaps[slot]);
        }
    }

    // Returns 0 after logging the info log, truncated to 2047 characters; the caller treats 0 as
    // failure.
    GLuint compile(GLenum type, const std::string& source) {
        GLuint shader = gl.CreateShader(type);
        const char* text = source.c_str();
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
            plat::logLine("GlRenderDevice--> shader does not compile: %s", info);
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Builds a key's program on first use. Both shaders come from the generated sources, and the
    // attributes are bound to the fixed slots before linking. The shaders are deleted once the
    // program is linked. A failed key is stored with name 0 and answers nullptr from then on.
    const Program* program(const ProgramKey& key) {
        const uint64_t packed = key.pack();
        auto found = programs.find(packed);
        if (found != programs.end()) {
            return found->second.name ? &found->second : nullptr;
        }
        Program p;
        GLuint vs = compile(GL_VERTEX_SHADER, vertexSource(key));
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource(key));
        if (vs && fs) {
            p.name = gl.CreateProgram();
            gl.AttachShader(p.name, vs);
            gl.AttachShader(p.name, fs);
            gl.BindAttribLocation(p.name, kAttrPosition, "aPosition");
            gl.BindAttribLocation(p.name, kAttrNormal, "aNormal");
            gl.BindAttribLocation(p.name, kAttrColor, "aColor");
            gl.BindAttribLocation(p.name, kAttrTexCoord, "aTexCoord");
            gl.LinkProgram(p.name);
            GLint ok = 0;
            gl.GetProgramiv(p.name, GL_LINK_STATUS, &ok);
            if (!ok) {
                char info[2048] = {};
                gl.GetProgramInfoLog(p.name, sizeof info - 1, nullptr, info);
                plat::logLine("GlRenderDevice--> program does not link: %s", info);
                gl.DeleteProgram(p.name);
                p.name = 0;
            }
        }
        if (vs) {
            gl.DeleteShader(vs);
        }
        if (fs) {
            gl.DeleteShader(fs);
        }
        if (p.name) {
            auto loc = [this, &p](const char* n) { return gl.GetUniformLocation(p.name, n); };
            p.wvp = loc("uWvp");
            p.world = loc("uWorld");
            p.normalMatrix = loc("uNormalMatrix");
            p.view = loc("uView");
            p.screen = loc("uScreen");
            p.pixelShift = loc("uPixelShift");
            p.matDiffuse = loc("uMatDiffuse");
            p.matAmbient = loc("uMatAmbient");
            p.matSpecular = loc("uMatSpecular");
            p.matEmissive = loc("uMatEmissive");
            p.matPower = loc("uMatPower");
            p.ambient = loc("uAmbient");
            p.lightCount = loc("uLightCount");
            p.lightPos = loc("uLightPos");
            p.lightDir = loc("uLightDir");
            p.lightDiffuse = loc("uLightDiffuse");
            p.lightAmbient = loc("uLightAmbient");
            p.lightSpecular = loc("uLightSpecular");
            p.lightAtten = loc("uLightAtten");
            p.eye = loc("uEye");
            p.point = loc("uPoint");
            p.pointScale = loc("uPointScale");
            p.alphaRef = loc("uAlphaRef");
            p.tex[0] = loc("uTex0");
            p.tex[1] = loc("uTex1");
            // Sampler uniforms can only be set on the program in use. Recording it in
            // cache.program keeps useProgram from binding it again; uTex0 reads unit 0 and uTex1
            // unit 1.
            gl.UseProgram(p.name);
            cache.program = p.name;
            gl.Uniform1i(p.tex[0], 0);
            gl.Uniform1i(p.tex[1], 1);
        }
        auto [it, inserted] = programs.emplace(packed, p);
        return it->second.name ? &it->second : nullptr;
    }

    void activeTexture(int unit) {
        if (cache.activeUnit != unit) {
            gl.ActiveTexture(GL_TEXTURE0 + unit);
            cache.activeUnit = unit;
        }
    }

    void bindArrayBuffer(GLuint name) {
        if (cache.arrayBuffer != name) {
            gl.BindBuffer(GL_ARRAY_BUFFER, name);
            cache.arrayBuffer = name;
        }
    }

    // Brings the graphics copy of a buffer up to date; false when it has none.
    bool upload(GpuBuffer& buffer, GLenum target) {
        // Holds the buffer's lock for the whole upload. A locked buffer that has a graphics copy
        // draws from that copy as it stands; one never uploaded has nothing to draw, so the result
        // is false. Otherwise the version number tells whether the contents changed.
        std::lock_guard<std::mutex> hold(buffer.guard());
        const bool locked = buffer.isLockedNoGuard();
        if (buffer.gpuName == 0) {
            if (locked) {
                return false;
            }
            gl.GenBuffers(1, &buffer.gpuName);
        } else if (locked || buffer.gpuVersion == buffer.version()) {
            if (target == GL_ARRAY_BUFFER) {
                bindArrayBuffer(buffer.gpuName);
            } else {
                gl.BindBuffer(target, buffer.gpuName);
            }
            return true;
        }
        if (target == GL_ARRAY_BUFFER) {
            bindArrayBuffer(buffer.gpuName);
        } else {
            gl.BindBuffer(target, buffer.gpuName);
        }
        const GLenum hint = (buffer.usage() & usage::kDynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        // Uploads everything on the first upload, after a discard, or when the dirty range covers
        // the whole buffer. Otherwise only dirtyBegin..dirtyEnd is sent: 64..128 sends 64 bytes at
        // offset 64. An empty range sends nothing but still marks the copy current.
        const bool whole = buffer.gpuVersion == 0 || buffer.discardPending ||
                           (buffer.dirtyBegin == 0 && buffer.dirtyEnd >= buffer.length());
        if (whole) {
            gl.BufferData(target, buffer.length(), buffer.data(), hint);
        } else if (buffer.dirtyBegin < buffer.dirtyEnd) {
            gl.BufferSubData(target, buffer.dirtyBegin, buffer.dirtyEnd - buffer.dirtyBegin,
                             buffer.data() + buffer.dirtyBegin);
        }
        buffer.gpuVersion = buffer.version();
        buffer.dirtyBegin = buffer.dirtyEnd = 0;
        buffer.discardPending = false;
        return true;
    }

    // Brings the texture's graphics copy up to date, binding it to the active
    // unit when it had to upload (`bound`).
    GLuint uploadTexture(Texture& texture, bool& bound, bool& opaque) {
        // Uses the copy as it is when current, or when the texture is locked and a copy exists. A
        // locked texture with no copy yet gets the white texture. Otherwise every level is
        // specified again with TexImage2D, A4R4G4B4 as packed shorts and every other format as
        // BGRA bytes, and the opacity is worked out again.
        bound = false;
        std::lock_guard<std::mutex> hold(texture.guard());
        const bool locked = texture.isLockedNoGuard();
        if (texture.gpuName != 0 && (locked || texture.gpuVersion == texture.version())) {
            opaque = texture.gpuOpaque;
            return texture.gpuName;
        }
        if (texture.gpuName == 0) {
            if (locked) {
                opaque = true;  // samples white
                return whiteTexture;
            }
            gl.GenTextures(1, &texture.gpuName);
        }
        gl.BindTexture(GL_TEXTURE_2D, texture.gpuName);
        bound = true;
        const uint32_t levels = texture.levelCount();
        // Limits sampling to the levels supplied: 3 levels give MAX_LEVEL 2. Without this, a chain
        // shorter than full would leave the texture incomplete for mipmapped filters.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        // Rows of any length are read tightly packed.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum type = texture.format() == PixelFormat::A4R4G4B4
                                ? GL_UNSIGNED_SHORT_4_4_4_4_REV
                                : GL_UNSIGNED_BYTE;
        for (uint32_t level = 0; level < levels; ++level) {
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                          static_cast<GLsizei>(texture.levelWidth(level)),
                          static_cast<GLsizei>(texture.levelHeight(level)), 0, GL_BGRA, type,
                          texture.data(level));
        }
        // X8R8G8B8 carries no alpha: sample it as opaque.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A,
                         texture.format() == PixelFormat::X8R8G8B8 ? GL_ONE : GL_ALPHA);
        texture.gpuVersion = texture.version();
        texture.gpuOpaque = hasFullAlpha(texture);
        opaque = texture.gpuOpaque;
        return texture.gpuName;
    }

    // Returns nullptr when the key's program failed; backendDraw then reports the draw as failed.
    const Program* useProgram(const ProgramKey& key) {
        const Program* p = program(key);
        if (p != nullptr && cache.program != p->name) {
            gl.UseProgram(p->name);
            cache.program = p->name;
        }
        return p;
    }

    // GL's viewport origin is the bottom left, so y = back-buffer height − top − height: the top
    // half of a 480-high buffer (y 0, height 240) gives 240.
    void applyViewport(const Viewport& vp, uint32_t backBufferHeight) {
        if (std::memcmp(&cache.viewport, &vp, sizeof vp) != 0) {
            gl.Viewport(static_cast<GLint>(vp.x),
                        static_cast<GLint>(backBufferHeight - vp.y - vp.height),
                        static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
            gl.DepthRange(vp.minZ, vp.maxZ);
            cache.viewport = vp;
        }
    }

    // Direct3D 8 puts pixel centres on whole coordinates, GL puts them half
    // way: everything moves half a pixel right and down. Its fill rule takes a
    // top edge through a pixel centre and leaves a bottom one; GL's (y up)
    // takes the lower edge, so y also moves up by kEdgeNudge, less than the
    // rasteriser's sub-pixel step can show anywhere but on an edge. Each
    // program remembers what it was last given, so unchanged values are not
    // sent again.
    void sendUniforms(const Program& p, const ProgramKey& key, const DeviceState& s, bool points,
                      float maxPointSize) {
        constexpr float kEdgeNudge = 1.0f / 256.0f;
        const Viewport& vp = s.viewport;
        const float vw = static_cast<float>(vp.width), vh = static_cast<float>(vp.height);
        UniformMemo& memo = p.memo;
        if (key.pretransformed) {
            // ndc x = 2 (x + 0.5 - vx) / vw - 1; ndc y = 2 (vy + vh - y - 0.5 + nudge) / vh - 1.
            const float screen[4] = {2.0f / vw, (1.0f - 2.0f * vp.x) / vw - 1.0f, -2.0f / vh,
                                     (2.0f * (vp.y + vh) - 1.0f + 2.0f * kEdgeNudge) / vh - 1.0f};
            if (memo.changed(memo.screen, screen)) {
                gl.Uniform4fv(p.screen, 1, screen);
            }
        } else {
            // Half a pixel is 1/width in NDC, so x moves right by half a pixel. y moves down by
            // half a pixel less kEdgeNudge; a 640×480 viewport gives 0.0015625 and about −0.00207.
            const float shift[4] = {1.0f / vw, (-1.0f + 2.0f * kEdgeNudge) / vh, 0, 0};
            if (memo.changed(memo.shift, shift)) {
                gl.Uniform4fv(p.pixelShift, 1, shift);
            }
            sendTransforms(p, key, s);
            if (key.lighting) {
                sendLighting(p, key, s);
            }
        }
        // Point sizes are sent only for point lists. The maximum is capped by the device's
        // maxPointSize, which create sets to 64.
        if (points) {
            const float point[4] = {
                s.getFloat(RenderState::PointSize), s.getFloat(RenderState::PointSizeMin),
                std::min(s.getFloat(RenderState::PointSizeMax), maxPointSize), 0};
            if (memo.changed(memo.point, point)) {
                gl.Uniform4fv(p.point, 1, point);
            }
            if (key.pointScale) {
                const float scale[4] = {s.getFloat(RenderState::PointScaleA),
                                        s.getFloat(RenderState::PointScaleB),
                                        s.getFloat(RenderState::PointScaleC), vh};
                if (memo.changed(memo.pointScale, scale)) {
                    gl.Uniform4fv(p.pointScale, 1, scale);
                }
            }
        }
        if (key.alphaTest) {
            // The reference on the same 0..255 scale the fragment shader rounds alpha to.
            const float ref[1] = {static_cast<float>(s.get(RenderState::AlphaRef) & 0xFF)};
            if (memo.changed(memo.alphaRef, ref)) {
                gl.Uniform1f(p.alphaRef, ref[0]);
            }
        }
    }

    // The combined matrix is always sent. World, view and the normal matrix go only when lighting
    // or point scaling reads them.
    void sendTransforms(const Program& p, const ProgramKey& key, const DeviceState& s) {
        UniformMemo& memo = p.memo;
        const Matrix& world = s.transforms[0];
        const Matrix& view = s.transforms[1];
        // Sent untransposed: GL reads the row-major floats as columns, which is the transpose the
        // shader's column-vector `uWvp * p` needs for the row-vector product p × M.
        const Matrix wvp = world * view * s.transforms[2];
        if (memo.changed(memo.wvp, wvp.m)) {
            gl.UniformMatrix4fv(p.wvp, 1, GL_FALSE, &wvp.m[0][0]);
        }
        if (!key.lighting && !key.pointScale) {
            return;
        }
        if (memo.changed(memo.view, view.m)) {
            gl.UniformMatrix4fv(p.view, 1, GL_FALSE, &view.m[0][0]);
        }
        // The normal matrix depends only on world, so it is recomputed only when world changes.
        if (memo.changed(memo.world, world.m)) {
            gl.UniformMatrix4fv(p.world, 1, GL_FALSE, &world.m[0][0]);
            Matrix inv;
            Matrix normalMatrix;
            // A singular world matrix leaves the identity as the normal matrix.
            if (inverse(world, inv)) {
                normalMatrix = transpose(inv);
            }
            gl.UniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix.m[0][0]);
        }
    }

    void sendLighting(const Program& p, const ProgramKey& key, const DeviceState& s) {
        UniformMemo& memo = p.memo;
        // Rebuilds the block on every draw, but sends the lighting uniforms only when its bytes
        // differ from what this program last got.
        const LightingBlock lb = lightingBlockFor(s);
        if (!memo.lightingValid || std::memcmp(&memo.lighting, &lb, sizeof lb) != 0) {
            const Material& m = lb.material;
            gl.Uniform4fv(p.matDiffuse, 1, &m.diffuse.r);
            gl.Uniform4fv(p.matAmbient, 1, &m.ambient.r);
            gl.Uniform4fv(p.matSpecular, 1, &m.specular.r);
            gl.Uniform4fv(p.matEmissive, 1, &m.emissive.r);
            gl.Uniform1f(p.matPower, m.power);
            gl.Uniform4fv(p.ambient, 1, lb.ambient);
            gl.Uniform1i(p.lightCount, lb.count);
            if (lb.count > 0) {
                gl.Uniform4fv(p.lightPos, lb.count, &lb.pos[0][0]);
                gl.Uniform4fv(p.lightDir, lb.count, &lb.dir[0][0]);
                gl.Uniform4fv(p.lightDiffuse, lb.count, &lb.diffuse[0][0]);
                gl.Uniform4fv(p.lightAmbient, lb.count, &lb.ambientLight[0][0]);
                gl.Uniform4fv(p.lightSpecular, lb.count, &lb.specular[0][0]);
                gl.Uniform4fv(p.lightAtten, lb.count, &lb.atten[0][0]);
            }
            memo.lighting = lb;
            memo.lightingValid = true;
        }
        // The eye position is the inverse view matrix's translation row. It is sent on every draw,
        // not remembered; a singular view leaves the origin.
        if (key.specular) {
            Matrix viewInverse;
            inverse(s.transforms[1], viewInverse);
            gl.Uniform4f(p.eye, viewInverse.m[3][0], viewInverse.m[3][1], viewInverse.m[3][2],
                         1.0f);
        }
    }

    // Depth, blending, culling, fill mode, stencil and point sprites.
    void applySwitches(const DeviceState& s, bool hasStencil, bool pointSprite, bool alphaIsOne) {
        setEnable(kSlotDepth, s.get(RenderState::DepthTest) != 0);
        const GLenum depthFunc = compareGl(s.get(RenderState::DepthFunc));
        if (cache.depthFunc != depthFunc) {
            gl.DepthFunc(depthFunc);
            cache.depthFunc = depthFunc;
        }
        const int depthMask = s.get(RenderState::DepthWrite) != 0;
        if (cache.depthMask != depthMask) {
            gl.DepthMask(depthMask ? GL_TRUE : GL_FALSE);
            cache.depthMask = depthMask;
        }
        // Blending stays off when the fragment alpha is always 1 and the blend would return the
        // source anyway. BlendFunc still follows the state, so turning blending on needs nothing
        // more.
        setEnable(kSlotBlend,
                  s.get(RenderState::AlphaBlend) != 0 && !(alphaIsOne && blendKeepsSource(s)));
        const GLenum src = blendGl(s.get(RenderState::SrcBlend));
        const GLenum dst = blendGl(s.get(RenderState::DestBlend));
        if (cache.srcBlend != src || cache.dstBlend != dst) {
            gl.BlendFunc(src, dst);
            cache.srcBlend = src;
            cache.dstBlend = dst;
        }
        const auto cull = static_cast<Cull>(s.get(RenderState::CullMode));
        setEnable(kSlotCull, cull != Cull::None);
        if (cull != Cull::None) {
            // Cull counter-clockwise: the clockwise faces are the front.
            const GLenum front = cull == Cull::CounterClockwise ? GL_CW : GL_CCW;
            if (cache.frontFace != front) {
                gl.FrontFace(front);
                // CullFace is always GL_BACK, so it is sent together with FrontFace, and only
                // FrontFace is tracked in the cache.
                gl.CullFace(GL_BACK);
                cache.frontFace = front;
            }
        }
        const auto fill = static_cast<Fill>(s.get(RenderState::FillMode));
        const GLenum polygonMode =
            fill == Fill::Point ? GL_POINT : (fill == Fill::Wireframe ? GL_LINE : GL_FILL);
        if (cache.polygonMode != polygonMode) {
            gl.PolygonMode(GL_FRONT_AND_BACK, polygonMode);
            cache.polygonMode = polygonMode;
        }
        // A device without depth-stencil storage never enables the stencil test.
        const bool stencil = s.get(RenderState::StencilEnable) != 0 && hasStencil;
        setEnable(kSlotStencil, stencil);
        if (stencil) {
            applyStencil(s);
        }
        setEnable(kSlotSprite, pointSprite);
    }

    // Sends glStencilFunc, glStencilMask and glStencilOp only when they differ from the cache. The
    // "known" flags make the first call send the masks even when they are 0.
    void applyStencil(const DeviceState& s) {
        const GLenum func = compareGl(s.get(RenderState::StencilFunc));
        const auto ref = static_cast<GLint>(s.get(RenderState::StencilRef) & 0xFF);
        const GLuint mask = s.get(RenderState::StencilMask);
        if (cache.stencilFunc != func || cache.stencilRef != ref || !cache.stencilMaskKnown ||
            cache.stencilMask != mask) {
            gl.StencilFunc(func, ref, mask);
            cache.stencilFunc = func;
            cache.stencilRef = ref;
            cache.stencilMask = mask;
            cache.stencilMaskKnown = true;
        }
        const GLuint writeMask = s.get(RenderState::StencilWriteMask);
        if (!cache.stencilWriteKnown || cache.stencilWriteMask != writeMask) {
            gl.StencilMask(writeMask);
            cache.stencilWriteMask = writeMask;
            cache.stencilWriteKnown = true;
        }
        const GLenum fail = stencilOpGl(s.get(RenderState::StencilFail));
        const GLenum zfail = stencilOpGl(s.get(RenderState::StencilDepthFail));
        const GLenum pass = stencilOpGl(s.get(RenderState::StencilPass));
        if (cache.stencilFail != fail || cache.stencilZFail != zfail || cache.stencilPass != pass) {
            gl.StencilOp(fail, zfail, pass);
            cache.stencilFail = fail;
            cache.stencilZFail = zfail;
            cache.stencilPass = pass;
        }
    }

    // The textures of the enabled stages and their sampling.
    void bindTextures(const DeviceState& s, const ProgramKey& key) {
        for (int stage = 0; stage < kMaxTextureStages; ++stage) {
            if (static_cast<TexOp>(key.colorOp[stage]) == TexOp::Disable) {
                break;
            }
            GLuint name = whiteTexture;
            // A stage without a texture samples white, which is opaque.
            stageOpaque[stage] = true;
            if (Texture* t = s.textures[stage]) {
                // uploadTexture binds to the active unit when it uploads, so the unit is chosen
                // first.
                activeTexture(stage);
                bool bound = false;
                name = uploadTexture(*t, bound, stageOpaque[stage]);
                if (bound) {
                    cache.textures[stage] = name;
                }
            }
            if (cache.textures[stage] != name) {
                activeTexture(stage);
                gl.BindTexture(GL_TEXTURE_2D, name);
                cache.textures[stage] = name;
            }
            const uint32_t want[5] = {
                s.get(stage, StageState::MinFilter), s.get(stage, StageState::MagFilter),
                s.get(stage, StageState::AddressU), s.get(stage, StageState::AddressV),
                s.get(stage, StageState::MipFilter)};
            // Sampler parameters change only when a stage's five values differ from the cache.
            if (std::memcmp(want, cache.samplerState[stage], sizeof want) != 0) {
                const GLuint sampler = samplers[stage];
                gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilterGl(want[0], want[4]));
                gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filterGl(want[1]));
                gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressGl(want[2]));
                gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressGl(want[3]));
                std::memcpy(cache.samplerState[stage], want, sizeof want);
            }
        }
    }

    // The vertex source and its attribute layout, and the first vertex of the
    // draw in it; false while the stream source is still locked for its first fill.
    bool bindVertices(const DrawCall& call, const DeviceState& s, const ProgramKey& key,
                      GLint& first) {
        GLuint buffer = 0;
        uint32_t stride = 0;
        // Buffer sources keep the draw's own start vertex. User vertices start wherever
        // streamVertices placed them.
        first = static_cast<GLint>(call.startVertex);
        if (call.userVertices) {
            stride = call.userStride;
            const size_t bytes = size_t{call.vertexCount} * stride;
            buffer = streamBuffer;
            if (shortcuts) {
                first = static_cast<GLint>(streamVertices(call.userVertices, bytes, stride));
            } else {
                // Every draw gets fresh storage of its own size.
                bindArrayBuffer(streamBuffer);
                gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), call.userVertices,
                              GL_STREAM_DRAW);
                streamCapacity = 0;  // the streaming storage is gone
                cache.layoutFormat = 0xFFFFFFFFu;
                first = 0;
            }
        } else {
            if (!upload(*s.streamSource, GL_ARRAY_BUFFER)) {
                return false;
            }
            stride = s.streamStride;
            buffer = s.streamSource->gpuName;
        }
        const uint32_t format = s.vertexFormat;
        // Attributes always start at offset 0 of the buffer; the first vertex is chosen by the
        // draw call instead.
        const uintptr_t offset = 0;
        // Attribute pointers are reissued only when format, stride or buffer changes.
        // glVertexAttribPointer captures the bound array buffer, so it is bound first.
        if (cache.layoutFormat != format || cache.layoutStride != stride ||
            cache.layoutBuffer != buffer || cache.layoutOffset != offset) {
            bindArrayBuffer(buffer);
            setVertexLayout(key, format, stride, offset);
            cache.layoutFormat = format;
            cache.layoutStride = stride;
            cache.layoutBuffer = buffer;
            cache.layoutOffset = offset;
        }
        return true;
    }

    // Copies a draw's vertices from the caller's memory into the streaming
    // buffer, behind what earlier draws put there, at a whole number of
    // strides so the attribute layout stays as it is; returns the index of
    // the first vertex. When the buffer is full it is given new storage (what
    // queued draws read stays theirs) and filling starts again at its start.
    size_t streamVertices(const void* vertices, size_t bytes, uint32_t stride) {
        bindArrayBuffer(streamBuffer);
        // Rounds up to a whole number of strides: with 100 bytes used and stride 24, the copy goes
        // to byte 120, the first vertex is 5, and the layout keeps offset 0.
        size_t at = (streamUsed + stride - 1) / stride * stride;
        // New storage is also needed when this draw alone exceeds the capacity. Capacity doubles
        // from 4 MiB, so 10 MiB of vertices gets 16 MiB.
        if (streamCapacity < bytes || at + bytes > streamCapacity) {
            streamCapacity = std::max(streamCapacity, kStreamBytes);
            while (streamCapacity < bytes) {
                streamCapacity *= 2;
            }
            // BufferData with no data gives fresh storage; draws already queued keep reading the
            // old storage.
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity), nullptr,
                          GL_STREAM_DRAW);
            at = 0;
        }
        gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                         vertices);
        streamUsed = at + bytes;
        return at / stride;
    }

    // Attributes a format lacks read as constants: no normal, white, (0, 0).
    void setVertexLayout(const ProgramKey& key, uint32_t format, uint32_t stride,
                         uintptr_t offset) {
        uintptr_t at = offset;
        const auto st = static_cast<GLsizei>(stride);
        // Window-pixel positions take four floats (x, y, z, rhw), others three, and the parts
        // follow in vf order. Example kXyz | kDiffuse | kTex1: position at 0, colour at 12,
        // texture coordinates at 16, stride 24.
        const int positionSize = key.pretransformed ? 4 : 3;
        gl.EnableVertexAttribArray(kAttrPosition);
        gl.VertexAttribPointer(kAttrPosition, positionSize, GL_FLOAT, GL_FALSE, st,
                               reinterpret_cast<const void*>(at));
        at += positionSize * 4;
        if (key.hasNormal) {
            gl.EnableVertexAttribArray(kAttrNormal);
            gl.VertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, st,
                                   reinterpret_cast<const void*>(at));
            at += 12;
        } else {
            gl.DisableVertexAttribArray(kAttrNormal);
            // A disabled array reads the constant generic value set here.
            gl.VertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
        }
        if (key.hasDiffuse) {
            gl.EnableVertexAttribArray(kAttrColor);
            // Size GL_BGRA reorders the stored ARGB colour's bytes into RGBA and normalises them
            // to 0..1.
            gl.VertexAttribPointer(kAttrColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, st,
                                   reinterpret_cast<const void*>(at));
            at += 4;
        } else {
            gl.DisableVertexAttribArray(kAttrColor);
            gl.VertexAttrib4f(kAttrColor, 1, 1, 1, 1);
        }
        if (format & vf::kTex1) {
            gl.EnableVertexAttribArray(kAttrTexCoord);
            gl.VertexAttribPointer(kAttrTexCoord, 2, GL_FLOAT, GL_FALSE, st,
                                   reinterpret_cast<const void*>(at));
        } else {
            gl.DisableVertexAttribArray(kAttrTexCoord);
            gl.VertexAttrib4f(kAttrTexCoord, 0, 0, 0, 0);
        }
    }

    // The vertices a draw reads, for drawBounds; false when they cannot be
    // read safely now.
    bool boundsOf(const DrawCall& call, const DeviceState& s, PixelRect& out) {
        // User vertices are read straight from the caller's memory. Buffer sources are read under
        // the buffer's lock, and refused while locked or when the range would run past the
        // buffer's end.
        if (call.userVertices) {
            return drawBounds(s, call.primitive, static_cast<const uint8_t*>(call.userVertices),
                              call.userStride, call.vertexCount, out);
        }
        const GpuBuffer* buffer = s.streamSource;
        if (buffer == nullptr || s.streamStride == 0) {
            return false;
        }
        std::lock_guard<std::mutex> hold(buffer->guard());
        if (buffer->isLockedNoGuard()) {
            return false;
        }
        // An indexed draw reads indexedVertexCount vertices from baseVertexIndex + minIndex: base
        // 100, min 4, count 10 reads vertices 104..113.
        const uint64_t first =
            call.indexed ? uint64_t{s.baseVertexIndex} + call.minIndex : uint64_t{call.startVertex};
        const uint64_t count = call.indexed ? call.indexedVertexCount : call.vertexCount;
        // Worked in 64 bits, so a large index cannot wrap past the length check.
        if ((first + count) * s.streamStride > buffer->length()) {
            return false;
        }
        return drawBounds(s, call.primitive, buffer->data() + first * s.streamStride,
                          s.streamStride, static_cast<uint32_t>(count), out);
    }

    // Keeps the stencil's record up to date and scissors a draw that can only
    // pass the stencil test where earlier draws changed the stencil.
    void applyStencilScissor(const DrawCall& call, const DeviceState& s, bool hasStencil,
                             uint32_t width, uint32_t height) {
        const bool stencil = hasStencil && s.get(RenderState::StencilEnable) != 0;
        bool clip = false;
        // A writing draw widens the dirty rectangle, or ends the knowledge when its reach cannot
        // be told. A non-writing draw whose test fails on the clear value can pass only inside the
        // dirty rectangle.
        if (stencil && stencilKnown) {
            if (stencilWrites(s)) {
                PixelRect bounds;
                if (boundsOf(call, s, bounds)) {
                    stencilDirty.add(bounds);
                } else {
                    stencilKnown = false;
                }
            } else {
                clip = !stencilPasses(s, stencilClearValue);
            }
        }
        // Without shortcuts the stencil record is still kept up to date, only not used for
        // scissoring.
        if (!clip || !shortcuts) {
            setEnable(kSlotScissor, false);
            return;
        }
        // Clipped to the back buffer, then flipped to GL's bottom origin: dirty (10, 20)-(110, 70)
        // in a 480-high buffer gives glScissor(10, 410, 100, 50). An empty dirty rectangle
        // scissors everything away, since then no pixel can pass.
        const PixelRect r = stencilDirty.intersect(
            PixelRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
        setEnable(kSlotScissor, true);
        if (std::memcmp(&r, &scissor, sizeof r) != 0) {
            gl.Scissor(r.x0, static_cast<GLint>(height) - r.y1, r.x1 - r.x0, r.y1 - r.y0);
            scissor = r;
        }
    }

    // Deletes the GL names of buffers and textures that the tracker retired since the last call.
    // backendClear, backendPresent and the destructor call it with the context current.
    void dropRetired(ResourceTracker& tracker) {
        std::vector<uint32_t> buffers = tracker.takeRetired(ResourceTracker::Kind::Buffer);
        if (!buffers.empty()) {
            gl.DeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        }
        std::vector<uint32_t> textures = tracker.takeRetired(ResourceTracker::Kind::Texture);
        if (!textures.empty()) {
            gl.DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        }
    }
};

GlRenderDevice::GlRenderDevice(const PresentParams& p, const DeviceCaps& caps,
                               std::unique_ptr<Impl> i)
    : RenderDevice(p, caps), impl(std::move(i)) {}

GlRenderDevice::~GlRenderDevice() {
    // Resources that outlive the device no longer reach it; their graphics
    // names go with the context.
    tracker->setForgetHook(nullptr);
    // Runs before impl is destroyed, so the context still exists to delete the retired names;
    // ~Impl then deletes the rest.
    if (impl && impl->context) {
        SDL_GL_MakeCurrent(impl->window, impl->context);
        impl->dropRetired(*tracker);
    }
}

// Checks the size and uses the caller's window, or a hidden one of its own. It then makes a
// compatibility-profile context, loads the GL functions and requires GL 3.3. Next it sets the
// fixed GL state every draw relies on and builds the back buffer. Each failure logs and returns
// nullptr.
std::unique_ptr<GlRenderDevice> GlRenderDevice::create(const GlDeviceSettings& settings) {
    if (settings.width == 0 || settings.height == 0 || settings.width > kMaxImageSide ||
        settings.height > kMaxImageSide) {
        plat::logLine("GlRenderDevice::create--> size %u x %u refused", settings.width,
                      settings.height);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = static_cast<SDL_Window*>(settings.window);
    // Without a caller's window, SDL video is started and the device makes a hidden window of its
    // own.
    if (impl->window == nullptr) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            plat::logLine("GlRenderDevice::create--> SDL video failed: %s", SDL_GetError());
            return nullptr;
        }
        impl->ownWindow =
            SDL_CreateWindow("Trellane Tables", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             static_cast<int>(settings.width), static_cast<int>(settings.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (impl->ownWindow == nullptr) {
            plat::logLine("GlRenderDevice::create--> no window: %s", SDL_GetError());
            return nullptr;
        }
        impl->window = impl->ownWindow;
    }
    // Hold one reference to the GL library for the life of the process:
    // otherwise destroying the last GL window unloads Mesa's driver, whose few
    // process-long allocations the leak checker then can no longer attribute
    // (and so cannot be told to ignore), and the next device loads it again.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context == nullptr) {
        plat::logLine("GlRenderDevice::create--> no GL context: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0 || !impl->gl.load()) {
        plat::logLine("GlRenderDevice::create--> the GL context is unusable: %s", SDL_GetError());
        return nullptr;
    }
    GlFunctions& gl = impl->gl;
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Example: 3.2 gives 32 and is refused; 4.0 gives 40.
    if (major * 10 + minor < 33) {
        plat::logLine("GlRenderDevice::create--> GL %d.%d is below 3.3", major, minor);
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    impl->renderer = renderer ? renderer : "";
    // finish() checks against this thread.
    impl->drawingThread = std::this_thread::get_id();
    Impl::presentWith(settings.windowed);

    // Lower-left origin and depth from 0 to 1, the convention of GfxMath's projections.
    gl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // Flat shading takes each primitive's first vertex, which flat-qualified varyings then carry.
    gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Lets the vertex shader's gl_PointSize set point sizes.
    gl.Enable(GL_PROGRAM_POINT_SIZE);
    gl.GenVertexArrays(1, &impl->vao);
    // One vertex array, bound for the device's life, holds all the attribute state setVertexLayout
    // sets.
    gl.BindVertexArray(impl->vao);
    gl.GenBuffers(1, &impl->streamBuffer);
    gl.GenSamplers(kMaxTextureStages, impl->samplers);
    for (int s = 0; s < kMaxTextureStages; ++s) {
        // Each unit keeps its sampler, whose parameters override the textures' own, so filtering
        // and addressing follow bindTextures alone.
        gl.BindSampler(static_cast<GLuint>(s), impl->samplers[s]);
    }
    gl.GenTextures(1, &impl->whiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, impl->whiteTexture);
    const uint32_t white = 0xFFFFFFFFu;
    // One opaque white texel, sampled at any coordinate.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    impl->cache.invalidate();
    if (!impl->makeBackBuffer(settings.width, settings.height, settings.depthStencil)) {
        return nullptr;
    }
    GLint maxTexture = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);

    PresentParams params;
    params.backBufferWidth = settings.width;
    params.backBufferHeight = settings.height;
    params.windowed = settings.windowed;
    params.autoDepthStencil = settings.depthStencil;
    params.depthStencilFormat = settings.depthStencil ? PixelFormat::D24S8 : PixelFormat::Unknown;
    DeviceCaps caps;
    // Texture sides are capped at the smaller of GL's limit and kMaxImageSide.
    caps.maxTextureWidth = caps.maxTextureHeight =
        static_cast<uint32_t>(std::min<GLint>(maxTexture, kMaxImageSide));
    caps.maxPointSize = 64;
    auto device =
        std::unique_ptr<GlRenderDevice>(new GlRenderDevice(params, caps, std::move(impl)));
    return device;
}

const char* GlRenderDevice::rendererName() const {
    return impl->renderer.c_str();
}

void GlRenderDevice::setDrawShortcuts(bool on) {
    impl->shortcuts = on;
}

// Process-wide: counts the draws of every GL device since start.
uint64_t GlRenderDevice::drawCount() {
    return drawsSubmitted.load(std::memory_order_relaxed);
}

uint64_t GlRenderDevice::glCallCount() {
    return glCallsMade.load(std::memory_order_relaxed);
}

void GlRenderDevice::finish() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    // Waits only on the drawing thread, where the context is current; on other threads it returns
    // at once.
    if (onDrawingThread()) {
        impl->gl.Finish();
    }
}

bool GlRenderDevice::onDrawingThread() const {
    return std::this_thread::get_id() == impl->drawingThread;
}

void GlRenderDevice::backendForget(const GpuResource* resource) {
    // Names are retired by the resource; the cache only must not mistake a
    // new resource at the same address for the old one.
    (void)resource;
    impl->cache.layoutFormat = 0xFFFFFFFFu;
}

// Clears through the scissor, so only the current viewport's pixels change.
bool GlRenderDevice::backendClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    GlFunctions& gl = impl->gl;
    impl->dropRetired(*tracker);
    const Viewport& vp = current.viewport;
    const uint32_t h = params.backBufferHeight;
    impl->setEnable(kSlotScissor, true);
    gl.Scissor(static_cast<GLint>(vp.x), static_cast<GLint>(h - vp.y - vp.height),
               static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    // The scissor rectangle changed outside the draws, so it is marked unknown and the next
    // scissored draw sets its own.
    impl->scissor = PixelRect{-1, -1, -1, -1};
    if (flags & clear::kStencil) {
        // Only a clear of the whole buffer leaves one known value everywhere.
        impl->stencilKnown =
            vp.x == 0 && vp.y == 0 && vp.width >= params.backBufferWidth && vp.height >= h;
        impl->stencilClearValue = stencil & 0xFF;
        impl->stencilDirty = PixelRect{};
    }
    GLbitfield mask = 0;
    if (flags & clear::kTarget) {
        // Colour writes are turned on before clearing; the cache does not track the colour mask.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // 0xAARRGGBB to r, g, b, a: 0x80FF0000 clears to (1, 0, 0, 128/255).
        gl.ClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                      (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & clear::kDepth) {
        // The depth mask also limits glClear, so it is turned on and the cache is told.
        gl.DepthMask(GL_TRUE);
        impl->cache.depthMask = 1;
        gl.ClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & clear::kStencil) {
        // All 8 stencil bits are writable for the clear, and the cache forgets the draws' write
        // mask so the next stencil draw sends it again.
        gl.StencilMask(0xFFu);
        impl->cache.stencilWriteKnown = false;
        gl.ClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl.Clear(mask);
    impl->setEnable(kSlotScissor, false);
    return true;
}

// Order matters. Textures come before the program, since their opacity can take the alpha test out
// of the key. The program comes before its uniforms, and the switches and scissor come before the
// vertices and the draw. Returns false only when the program could not be built.
bool GlRenderDevice::backendDraw(const DrawCall& call) {
    drawsSubmitted.fetch_add(1, std::memory_order_relaxed);
    Impl& im = *impl;
    const DeviceState& s = current;
    ProgramKey key = programKeyFor(s, call.primitive);
    // The textures first: whether they are opaque decides the program.
    im.bindTextures(s, key);
    const bool alphaIsOne = im.shortcuts && fragmentAlphaIsOne(s, key, im.stageOpaque);
    // Fragments always opaque, and a test that passes alpha 255: dropping the test changes the key
    // and so picks a program without it.
    if (alphaIsOne && key.alphaTest && alphaTestPassesOpaque(s)) {
        key.alphaTest = false;
    }
    const Program* p = im.useProgram(key);
    if (p == nullptr) {
        return false;
    }
    im.applyViewport(s.viewport, params.backBufferHeight);
    im.sendUniforms(*p, key, s, call.primitive == Primitive::PointList, deviceCaps.maxPointSize);
    im.applySwitches(s, params.autoDepthStencil, key.pointSprite, alphaIsOne);
    im.applyStencilScissor(call, s, params.autoDepthStencil, params.backBufferWidth,
                           params.backBufferHeight);
    GLint first = 0;
    if (!im.bindVertices(call, s, key, first)) {
        return true;  // still locked for its first fill: nothing to draw yet
    }
    const GLenum mode = primitiveGl(call.primitive);
    if (call.indexed) {
        // Indices are 16-bit, so the byte offset is twice startIndex. call.vertexCount is passed
        // as the number of indices drawn.
        if (!im.upload(*s.indices, GL_ELEMENT_ARRAY_BUFFER)) {
            return true;
        }
        im.gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(call.vertexCount),
                                     GL_UNSIGNED_SHORT,
                                     reinterpret_cast<const void*>(uintptr_t{call.startIndex} * 2),
                                     static_cast<GLint>(s.baseVertexIndex));
    } else {
        im.gl.DrawArrays(mode, first, static_cast<GLsizei>(call.vertexCount));
    }
    return true;
}

bool GlRenderDevice::backendPresent() {
    Impl& im = *impl;
    GlFunctions& gl = im.gl;
    im.dropRetired(*tracker);
    const auto pictureWidth = static_cast<GLint>(params.backBufferWidth);
    const auto pictureHeight = static_cast<GLint>(params.backBufferHeight);
    int w = 0, h = 0;
    // The drawable can differ from the back buffer in size; a zero size falls back to the
    // picture's own.
    SDL_GL_GetDrawableSize(im.window, &w, &h);
    if (w <= 0 || h <= 0) {
        w = pictureWidth;
        h = pictureHeight;
    }
    PictureRect shown{0, 0, w, h};
    fitPicture(pictureWidth, pictureHeight, w, h, shown);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, im.framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    im.setEnable(kSlotScissor, false);
    if (shown.width != w || shown.height != h) {
        // The bars are black in every frame, whatever the drawable held
        // before. Each clear of the back buffer sets its own colour.
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // GL counts the drawable's rows from the bottom.
    const GLint bottom = h - shown.y - shown.height;
    // Scales the whole back buffer into the shown rectangle with linear filtering.
    gl.BlitFramebuffer(0, 0, pictureWidth, pictureHeight, shown.x, bottom, shown.x + shown.width,
                       bottom + shown.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (im.presentedCopy) {
        // Reads the window's framebuffer after the blit, at drawable size, so the copy holds what
        // is shown, bars included.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        im.readPixels(static_cast<uint32_t>(w), static_cast<uint32_t>(h), *im.presentedCopy);
    }
    SDL_GL_SwapWindow(im.window);
    // Draws go back to the off-screen back buffer for the next frame.
    gl.BindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
    return true;
}

// On failure the old size is rebuilt and false returned. A change between windowed and full screen
// changes the swap interval.
bool GlRenderDevice::backendReset(const PresentParams& p) {
    if (!impl->makeBackBuffer(p.backBufferWidth, p.backBufferHeight, p.autoDepthStencil)) {
        // Keep drawing into a buffer of the old size rather than into nothing.
        impl->makeBackBuffer(params.backBufferWidth, params.backBufferHeight,
                             params.autoDepthStencil);
        return false;
    }
    if (p.windowed != params.windowed) {
        Impl::presentWith(p.windowed);
    }
    return true;
}

bool GlRenderDevice::backendReadBackBuffer(Image& out) {
    impl->gl.BindFramebuffer(GL_READ_FRAMEBUFFER, impl->framebuffer);
    impl->readPixels(params.backBufferWidth, params.backBufferHeight, out);
    // False when GL reports any error flag, which may come from an earlier call.
    return impl->gl.GetError() == GL_NO_ERROR;
}

// The pointer is kept and written at each present until nullptr is passed, so the image must
// outlive that use.
void GlRenderDevice::copyPresentedFramesInto(Image* frame) {
    impl->presentedCopy = frame;
}

}  // namespace gfx
