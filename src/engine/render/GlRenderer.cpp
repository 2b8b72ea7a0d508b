/*
 * Draws a RenderFrame with OpenGL 3.3. Render uploads new meshes, draws the shadow maps, then
 * draws the views in order into an offscreen target of linear light, resolves it and composes it
 * with the screen effects into the window; the canvas and the overlay go on top through Dear
 * ImGui. The passes share scratch lists in Impl, such as picks and spriteVertices, which one pass
 * fills and uses up before the next starts. They also share OpenGL state: a pass that changes
 * blending, culling or depth writes puts it back. Calls that touch OpenGL need the renderer's
 * context to be current.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/UiDrawList.h"

namespace engine {

namespace {

// ---------------------------------------------------------------------------------------------
// Shader programs

class Program {
public:
    // Compiles, links and reports one program; on failure id_ stays 0, which Ok() tells the passes
    // so that they can skip the program or fall back. It expects an empty or released object,
    // since it doesn't free an earlier program.
    bool Build(const char* name, const char* vertex, const char* fragment) {
        std::string log;
        // The fragment shader is compiled only after the vertex shader succeeded, so the log holds
        // the message of the first stage that failed.
        const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
        const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, log) : 0;
        if (vs && fs) {
            id_ = glCreateProgram();
            glAttachShader(id_, vs);
            glAttachShader(id_, fs);
            glLinkProgram(id_);
            GLint ok = 0;
            glGetProgramiv(id_, GL_LINK_STATUS, &ok);
            if (!ok) {
                log = InfoLog(id_, true);
                glDeleteProgram(id_);
                id_ = 0;
            }
        }
        // A shader attached to a program is only marked for deletion here and goes away with the
        // program, so this is right after success as well as after failure.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        if (!id_) Log::Error(fmt::format("shader \"{}\" failed to build: {}", name, FirstLine(log)));
        return id_ != 0;
    }
    // The cached locations belong to the deleted program; kept, they could point at the wrong
    // uniforms after another Build.
    void Release() {
        if (id_) glDeleteProgram(id_);
        id_ = 0;
        locations_.clear();
    }
    bool Ok() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    // Locations cached by the address of the (literal) name.
    GLint Loc(const char* name) {
        // The key is the pointer, so names must be string literals or live as long as the program.
        // The same text at two addresses costs a second lookup and no more. A uniform the program
        // doesn't have is cached as -1, which the glUniform calls ignore.
        auto it = locations_.find(name);
        if (it != locations_.end()) return it->second;
        const GLint loc = glGetUniformLocation(id_, name);
        locations_.emplace(name, loc);
        return loc;
    }

private:
    static std::string FirstLine(const std::string& s) {
        std::string line = s.substr(0, s.find('\n'));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        return line.empty() ? "no message from the driver" : line;
    }
    static std::string InfoLog(GLuint object, bool program) {
        GLint length = 0;
        program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
                : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
        // At least one byte is reserved, so an empty log still leaves a terminator for strlen to
        // find; the resize then drops the terminator and any padding.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        program ? glGetProgramInfoLog(object, length, nullptr, log.data())
                : glGetShaderInfoLog(object, length, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        return log;
    }
    // Returns 0 on failure and leaves the driver's message in `log`; on success `log` is untouched
    // and the caller owns the shader.
    static GLuint Compile(GLenum type, const char* source, std::string& log) {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        log = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }

    GLuint id_ = 0;
    std::unordered_map<const char*, GLint> locations_;
};

// Like the setters below, this writes to the program in use, not to `p` as such, so p.Use() must
// come first; otherwise the location of one program is applied to another.
void SetMat4(Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.Loc(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(Program& p, const char* name, const Vec3& v) {
    glUniform3fv(p.Loc(name), 1, glm::value_ptr(v));
}
void SetFloat(Program& p, const char* name, float v) {
    glUniform1f(p.Loc(name), v);
}
void SetInt(Program& p, const char* name, int v) {
    glUniform1i(p.Loc(name), v);
}

// Content gives colours as they look on screen; light adds up in linear light. Values above one
// (colour x intensity) keep their strength and convert their hue.
Vec3 Linear(const Vec3& c) {
    // For (2, 1, 0) the divisor is 2: (1, 0.5, 0) to the power 2.2 is about (1, 0.22, 0), and
    // times 2 that gives (2, 0.44, 0). Colours within 0 to 1 have a divisor of 1 and are simply
    // converted. Negative parts become 0, since a power of a negative base has no usable result.
    const float m = std::max({c.x, c.y, c.z, 1.0f});
    return glm::pow(glm::max(c / m, Vec3(0.0f)), Vec3(2.2f)) * m;
}

// The lit, sprite and sky programs take the same fog uniforms, so the world, particles and sky
// fade alike. The program must already be in use.
void SetFog(Program& p, const RenderEnvironment& env, const Vec3& camera) {
    SetVec3(p, "uCameraPosition", camera);
    SetInt(p, "uFog", env.fog ? 1 : 0);
    SetVec3(p, "uFogColor", Linear(Vec3(env.fogColor)));
    SetFloat(p, "uFogDensity", env.fogDensity);
    SetFloat(p, "uFogFalloff", env.fogHeightFalloff);
    SetFloat(p, "uFogBase", env.fogBaseHeight);
}

// ---------------------------------------------------------------------------------------------
// Frustum culling

struct Frustum {
    std::array<Vec4, 6> planes;
    explicit Frustum(const Mat4& m) {
        // GLM stores columns first, so a row is gathered across the four columns. Adding or
        // subtracting a row from the last one gives a plane that faces inwards, two for each axis
        // of clip space.
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                  row(3) - row(1), row(3) + row(2), row(3) - row(2)};
        // With normals of length one, a plane's dot product is a distance in world units that Sees
        // can compare with a radius. The lower bound avoids a division by zero.
        for (Vec4& p : planes) p /= std::max(1e-12f, glm::length(Vec3(p)));
    }
    // The sphere has its centre in xyz and its radius in w. At distance -3 from a plane a radius
    // of 2 is out, while at -1 it still reaches in. A sphere near a corner may pass though nothing
    // of it shows; that costs a draw but never loses a visible object.
    bool Sees(const Vec4& sphere) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), Vec3(sphere)) + p.w < -sphere.w) return false;
        return true;
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t version = 0;  // of the library entry uploaded
};

// What a mesh draw needs per instance; the layout the mesh shaders read (GlShaders.h).
struct Instance {
    Mat4 model;
    Color color;
    Vec3 emission;
    glm::mat3 normal;
    float material;
};
// The parts are 16 floats of model matrix, 4 of colour, 3 of emission, 9 of normal matrix and 1 of
// material, 33 in all or 132 bytes. Adding a field means changing this sum and the attribute setup
// in DrawBatches together.
static_assert(sizeof(Instance) == 33 * sizeof(float), "instance attributes are tightly packed floats");

// Shared by DrawSprites and DrawDecals, which give the colour and uv different meanings for their
// own shaders.
struct SpriteVertex {
    Vec3 position;
    Vec4 color;
    Vec2 uv;
};

// A texture-backed framebuffer.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled drawing buffers when msaa > 0
    int width = 0, height = 0, samples = 0;
};

// Leaves the new texture bound to the active unit. Callers rely on that to set further parameters
// or to fill in the pixels, so keep the bind as the last one.
GLuint MakeTexture(GLint internal, int w, int h, GLenum format, GLenum type, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void ReleaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    // Zeroed names count as absent elsewhere: scene.msFbo at 0 means no multisampling, and
    // small.fbo at 0 means the composite goes straight to the window.
    t = {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct GlRenderer::Impl {
    Options options;
    std::string driver;
    Program lit, depth, flat, sprite, sky, decal;
    Program litCheap;  // the low level's painter (CHEAP_SURFACES); not built with a test's override
    // The composite by the effects it has (bits: blur, motion blur, occlusion, bloom), built when
    // first wanted; variant 0 is built at once so a broken composite is known from the start.
    static constexpr int kPostVariants = 16;
    // Indexed by the effect bits themselves, so four bits give the 16 slots.
    std::array<Program, kPostVariants> posts;
    std::array<bool, kPostVariants> postTried{};
    bool keepImage = true;  // copy each finished frame into `final` for ReadImage after the swap
    std::vector<GpuMesh> meshes;                // by MeshLibrary id
    std::vector<GLuint> sprites;                // by SpriteLibrary id
    uint64_t meshSerial = 0, spriteSerial = 0;  // the libraries those belong to
    Target scene;                               // colour + depth textures (resolved when multisampled)
    Target savedDepth;                          // depth of the views before the first depth-only clear
    Target final;                               // a copy of the window's image when keepImage is on
    Target small;                               // the composite at the scene's size when it is scaled
    // The moon's shadow: up to three cascades side by side in one depth image (cascade i in the i-th
    // square), each an orthographic box around a slice of the main view, nearest slice first.
    static constexpr int kMaxCascades = 3;
    // How far from the player a caster may stand to go into the moon's map at the cheapest level.
    static constexpr float kCheapCasterReach = 9.0f;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0, shadowAtlasWidth = 0;  // of one cascade; of the image
    int cascades = 0;                          // drawn this frame
    std::array<Mat4, kMaxCascades> cascadeVp{};
    std::array<float, kMaxCascades> cascadeEnd{};  // view depth where each slice ends
    int shadowAge = -1;                            // frames since the map was drawn; -1: none valid
    Mat4 mainView{1.0f};                           // the view the slices follow
    Vec3 mainPosition{0.0f};
    // The nearest shadowed spot light's map (the flashlight's): a perspective depth image.
    GLuint spotFbo = 0, spotMap = 0;
    int spotSize = 0, spotAtlasWidth = 0;
    // Points into the current frame's light list, so it must not be used past the Render call that
    // set it; SpotShadowPass resets it first thing.
    const RenderLight* spotShadowLight = nullptr;  // this frame's, or null
    Mat4 spotVp{1.0f};
    GLuint spriteVao = 0, spriteVbo = 0, emptyVao = 0;
    std::vector<SpriteVertex> spriteVertices;
    GLuint instanceVbo = 0;
    // Scratch indices into the frame's meshes, filled by DrawCasters or DrawView and sorted in
    // place by DrawBatches.
    std::vector<uint32_t> picks;
    std::vector<float> pickNear;  // by mesh index: how near the eye its bounds come
    // A run of picks with one mesh, from `first` up to but not including `last`. The same range
    // holds in `instances`, which is filled in the order of picks.
    struct Batch {
        float nearest;
        size_t first, last;
    };
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    std::vector<std::pair<float, const RenderLight*>> lightCandidates;
    // Parallel arrays, uploaded as they are: entry i of each describes the same light, and
    // spotShadowIndex refers to that i.
    std::vector<Vec4> lightPosRange, lightColour, lightDir;
    int spotShadowIndex = -1;  // in the view's light list
    // The main view of the last composed frame, which motion blur compares with the present one;
    // it means something only while hasHistory is set.
    Mat4 previousViewProjection{1.0f};
    bool hasHistory = false;
    uint32_t frameCounter = 0;
    int drawCalls = 0, lastDrawCalls = 0;
    int64_t triangles = 0, lastTriangles = 0;
    bool composed = false;  // a frame is in `final`
    bool warnedUi = false;

    void Release();
    void ReleaseMeshes();
    void ReleaseSprites();
    // The composed image is w x h; the 3D scene is drawn at sw x sh (the quality's render scale).
    void EnsureTargets(int w, int h, int sw, int sh);
    GpuMesh& Mesh(const MeshLibrary& library, uint32_t id);
    GLuint SpriteTexture(const SpriteLibrary& library, uint32_t id);
    void ShadowPass(const RenderFrame& f, const RenderView* main, MeshLibrary& library);
    // Picks the shadowed spot light nearest the main view and draws its depth map.
    void SpotShadowPass(const RenderFrame& f, const RenderView* main, MeshLibrary& library);
    // A depth-only map of `width` x `size` in (fbo, map), remade when the size changes.
    static void EnsureDepthMap(GLuint& fbo, GLuint& map, int& currentWidth, int& current, int width, int size);
    // Draws the shadow casters into the square of side `size` at x = `left` of the bound map.
    void DrawCasters(const RenderFrame& f, const RenderView* main, MeshLibrary& library, const Mat4& vp,
                     GLuint fbo, int left, int size, bool coarse, float reach = 0.0f);
    // Draws the meshes in `picks` (indices into f.meshes) instanced, one draw per mesh.
    // With an eye, the batches go nearest first and so do the instances in each, so the depth test
    // spares the pixels behind them the lit shader.
    // `coarse`: composite models draw their coarse version (shadow casters, whose outline is all
    // that shows).
    void DrawBatches(const RenderFrame& f, MeshLibrary& library, bool flatColours, const Vec3* eye = nullptr,
                     bool coarse = false);
    void DrawView(const RenderFrame& f, const RenderView& v, MeshLibrary& library, bool shadows, bool withSky);
    Program& LitFor(const RenderEnvironment& env) {
        return env.surfaceDetail <= 1 && litCheap.Ok() ? litCheap : lit;
    }
    // The composite with these effects, or null when it cannot be built.
    Program* Post(int bits);
    void DrawSprites(const RenderFrame& f, const RenderView& v);
    void DrawDecals(const RenderFrame& f, const RenderView& v);
    void UploadSpriteVertices();
    void DrawSky(const RenderFrame& f, const RenderView& v);
    void Resolve(bool colour, bool depthToo);
    void SaveDepth();
    void Compose(const RenderFrame& f, const RenderView* main, bool depthSaved);
    void DrawCanvas(const UiDrawList& canvas, const SpriteLibrary& sprites);
};

// Names are set to 0 after deletion, and the shadow sizes too, because EnsureDepthMap takes
// matching sizes as proof that a map exists. The cleared postTried lets Post build its variants
// again.
void GlRenderer::Impl::Release() {
    for (Program* p : {&lit, &litCheap, &depth, &flat, &sprite, &sky, &decal}) p->Release();
    for (Program& p : posts) p.Release();
    postTried = {};
    ReleaseMeshes();
    ReleaseSprites();
    ReleaseTarget(scene);
    ReleaseTarget(savedDepth);
    ReleaseTarget(final);
    ReleaseTarget(small);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    shadowFbo = shadowMap = 0;
    shadowSize = shadowAtlasWidth = 0;
    shadowAge = -1;
    if (spotFbo) glDeleteFramebuffers(1, &spotFbo);
    if (spotMap) glDeleteTextures(1, &spotMap);
    spotFbo = spotMap = 0;
    spotSize = spotAtlasWidth = 0;
    if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
    if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    instanceVbo = 0;
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    spriteVao = spriteVbo = emptyVao = 0;
    composed = false;
}

// Clearing the list also forgets the versions, so Mesh uploads afresh whatever is asked for next.
void GlRenderer::Impl::ReleaseMeshes() {
    for (GpuMesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
}

void GlRenderer::Impl::ReleaseSprites() {
    for (GLuint t : sprites)
        if (t) glDeleteTextures(1, &t);
    sprites.clear();
}

// Here `fw` and `fh` are the window image's size and `w` and `h` the scene's. Nothing happens
// while both sizes and the sample count are unchanged; otherwise the whole set is released and
// remade, so the targets never differ in size from what they are copied to or from.
void GlRenderer::Impl::EnsureTargets(int fw, int fh, int w, int h) {
    const int samples = options.msaa;
    if (scene.width == w && scene.height == h && final.width == fw && final.height == fh &&
        scene.samples == samples)
        return;
    ReleaseTarget(scene);
    ReleaseTarget(savedDepth);
    ReleaseTarget(final);
    ReleaseTarget(small);
    scene.width = savedDepth.width = w;
    scene.height = savedDepth.height = h;
    final.width = fw;
    final.height = fh;
    scene.samples = samples;

    // Linear light with room above white for the bloom; mip levels are made when bloom is on.
    scene.color = MakeTexture(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR);
    // A filter with mip levels needs those levels to exist. The top level of 0 makes the texture
    // complete with its base image alone, until Compose builds the chain for bloom.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    scene.depth = MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    glGenFramebuffers(1, &scene.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, scene.depth, 0);
    if (samples > 0) {
        glGenRenderbuffers(1, &scene.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, scene.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
        glGenRenderbuffers(1, &scene.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &scene.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene.msDepth);
        // The fallback also clears options.msaa. If it kept the old count, the comparison at the
        // top would differ from scene.samples on the next frame, and the targets would be remade
        // and the warning logged again every time.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning(fmt::format("{}x multisampling is not available here; drawing without it", samples));
            glDeleteFramebuffers(1, &scene.msFbo);
            glDeleteRenderbuffers(1, &scene.msColor);
            glDeleteRenderbuffers(1, &scene.msDepth);
            scene.msFbo = scene.msColor = scene.msDepth = 0;
            options.msaa = 0;
            scene.samples = 0;
        }
    }
    // Uses the scene's depth format and size, because OpenGL copies depth between framebuffers
    // only when the formats match.
    savedDepth.depth =
        MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    glGenFramebuffers(1, &savedDepth.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, savedDepth.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, savedDepth.depth, 0);
    // This framebuffer has no colour image. With a colour buffer still selected for drawing or
    // reading, OpenGL 3.3 would treat it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    final.color = MakeTexture(GL_RGBA8, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    glGenFramebuffers(1, &final.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, final.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, final.color, 0);
    // A scaled scene is composed at its own size and stretched once: the effects then cost per scene
    // pixel, not per window pixel (software rendering is bound by pixels).
    if (w != fw || h != fh) {
        small.width = w;
        small.height = h;
        small.color = MakeTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glGenFramebuffers(1, &small.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, small.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, small.color, 0);
    }
    // The new image holds nothing to read yet. Motion blur waits until one frame has been composed
    // at the new size.
    composed = false;
    hasHistory = false;
}

// Returns the uploaded mesh for a library id, uploading it on first use or when the library's
// version moved on. An id out of range draws the placeholder. The reference points into a vector
// that may grow here, so don't hold it across another call.
GpuMesh& GlRenderer::Impl::Mesh(const MeshLibrary& library, uint32_t id) {
    if (id >= library.Count()) id = MeshLibrary::kPlaceholder;
    if (meshes.size() < library.Count()) meshes.resize(library.Count());
    GpuMesh& g = meshes[id];
    if (g.vao && g.version == library.Version(id)) return g;
    const MeshData& m = library.Get(id);
    if (g.vao) {  // a posed skin: the same layout, new positions and normals
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g = {};
    }
    g.version = library.Version(id);
    // One vertex is 12 floats: position 3, normal 3, uv 2 and tint 4. A mesh may lack the last
    // three: its normals then point up, its uvs are zero and its tint is white with a fourth part
    // of 0.
    std::vector<float> interleaved;
    interleaved.reserve(m.VertexCount() * 12);
    for (size_t i = 0; i < m.VertexCount(); ++i) {
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
        const Vec4 tint = i < m.colors.size() ? m.colors[i] : Vec4(1, 1, 1, 0);
        interleaved.insert(interleaved.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z,
                                               uv.x, uv.y, tint.x, tint.y, tint.z, tint.w});
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The index buffer's binding is recorded in the vertex array, so it must be bound while that
    // array is, and stay bound until the array is let go.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // The offsets follow the 12-float layout: normal at 3, uv at 6, tint at 8. The tint sits at
    // location 12 because 3 to 11 belong to the instance data that DrawBatches sets, as does 13.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(12);
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

// A sprite is uploaded once and then reused by id. There is no version check as for meshes, so new
// pixels under an old id would not show until ReleaseSprites has run.
GLuint GlRenderer::Impl::SpriteTexture(const SpriteLibrary& library, uint32_t id) {
    if (id >= library.Count()) id = SpriteLibrary::kPlaceholder;
    if (sprites.size() < library.Count()) sprites.resize(library.Count(), 0);
    if (sprites[id]) return sprites[id];
    const ImageData& img = library.Get(id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint t = MakeTexture(GL_RGBA8, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    // MakeTexture has just reserved the storage and left the texture bound, so only the pixels
    // remain to be filled in.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    img.rgba.data());
    sprites[id] = t;
    return t;
}

// The caller passes in the fields that remember the current size; they are updated last and decide
// next time whether the map can stay. A remade map has undefined contents, so it must be drawn
// before it is sampled.
void GlRenderer::Impl::EnsureDepthMap(GLuint& fbo, GLuint& map, int& currentWidth, int& current, int width,
                                      int size) {
    if (size == current && width == currentWidth) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (map) glDeleteTextures(1, &map);
    map = MakeTexture(GL_DEPTH_COMPONENT24, width, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
    // With comparison on, a lookup returns how far the sample is lit instead of a depth, and the
    // linear filter blends neighbouring comparisons into softer edges. The shader has to read the
    // map through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    current = size;
    currentWidth = width;
}

void GlRenderer::Impl::DrawCasters(const RenderFrame& f, const RenderView* main, MeshLibrary& library,
                                   const Mat4& vp, GLuint fbo, int left, int size, bool coarse, float reach) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(left, 0, size, size);
    // A viewport doesn't limit glClear; only the scissor does. Without it, clearing the second
    // cascade would wipe the first one beside it.
    glEnable(GL_SCISSOR_TEST);  // the clear stays inside this square
    glScissor(left, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Both sides of a surface cast, so thin or open meshes leave no holes in the shadow. The
    // offset pushes the stored depths slightly away from the light, which keeps lit surfaces from
    // shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth.Use();
    SetMat4(depth, "uViewProjection", vp);
    const Frustum frustum(vp);
    picks.clear();
    // Selects by the casting flag, the main view's layers and the light's own frustum, not the
    // camera's, since a caster behind the camera can throw a shadow into view. `reach` measures to
    // the near side of the bounds: a centre 10.5 away with radius 2 counts as 8.5 and passes a
    // reach of 9. A reach of 0 switches that test off.
    for (uint32_t i = 0; i < f.meshes.size(); ++i) {
        const RenderMesh& m = f.meshes[i];
        if ((m.flags & static_cast<uint32_t>(MeshDrawFlags::CastsShadow)) &&
            (m.layerBit & main->cullingMask) && frustum.Sees(m.bounds) &&
            (reach <= 0.0f || glm::distance(Vec3(m.bounds), main->position) - m.bounds.w < reach))
            picks.push_back(i);
    }
    DrawBatches(f, library, false, nullptr, coarse);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

// Needs a main view and a directional first light, which Render checks before calling. The slices
// follow one another: each begins where the last one ended.
void GlRenderer::Impl::ShadowPass(const RenderFrame& f, const RenderView* main, MeshLibrary& library) {
    const RenderEnvironment& env = f.environment;
    const RenderLight& sun = f.lights.front();
    // Render applies the same limits to both settings when it decides whether the map can be kept.
    // If the two places differ, a setting out of range looks like a new layout on each frame.
    const int size = std::clamp(env.shadowResolution, 256, 4096);
    cascades = std::clamp(env.shadowCascades, 1, kMaxCascades);
    EnsureDepthMap(shadowFbo, shadowMap, shadowAtlasWidth, shadowSize, size * cascades, size);
    // Where the slices end, as parts of the shadowed distance: the near slice small and sharp.
    static constexpr std::array<std::array<float, kMaxCascades>, kMaxCascades> kSplits{
        {{1.0f, 0, 0}, {0.3f, 1.0f, 0}, {0.12f, 0.36f, 1.0f}}};
    const float distance = std::max(1.0f, env.shadowDistance);
    const float nearClip = std::max(0.01f, main->nearClip);
    const float farClip = std::max(nearClip + 0.01f, main->farClip);
    const Vec3 forward = glm::normalize(Vec3(glm::inverse(main->view) * Vec4(0, 0, -1, 0)));
    const Vec3 dir = glm::normalize(sun.direction);
    // lookAt fails when the up vector lies along the view direction, so a nearly vertical light
    // takes another axis.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    float sliceStart = nearClip;
    for (int c = 0; c < cascades; ++c) {
        // With three cascades and a shadow distance of 60 the slices end at 7.2, 21.6 and 60; with
        // one, the whole distance is a single slice. The view's far plane cuts them shorter.
        const float sliceEnd = std::min(farClip, distance * kSplits[static_cast<size_t>(cascades - 1)][static_cast<size_t>(c)]);
        cascadeEnd[static_cast<size_t>(c)] = sliceEnd;
        // A box about the middle of the slice, as wide as the view's centre needs (its far corners
        // at a wide field of view would cost a box twice the size). Its size does not change as the
        // view turns, so, moved in whole texels, its shadow edges hold still.
        const Vec3 centre = main->position + forward * ((sliceStart + sliceEnd) * 0.5f);
        // A slice ending at 20 gets a radius of 12, so its box is 24 wide; on a map of 1024 that
        // is about 0.023 units per texel.
        const float radius = std::max((sliceEnd - sliceStart) * 0.6f, sliceEnd * 0.6f);
        // Casters up to 40 units towards the moon (roofs, trees) still reach the slice.
        const float back = std::max(radius * 3.0f, 40.0f);
        Mat4 lightView = glm::lookAt(centre - dir * back, centre, up);
        // The world origin, seen from the light, is rounded to whole texels and the difference is
        // added to the view. With texels of 0.5, an origin at 3.3 goes to 3.5, a shift of 0.2.
        // Without this a small camera move would land casters between texels and the shadow edges
        // would crawl.
        const float texel = 2.0f * radius / static_cast<float>(size);
        const Vec4 origin = lightView * Vec4(0, 0, 0, 1);
        const Vec4 snapped(std::round(origin.x / texel) * texel, std::round(origin.y / texel) * texel, origin.z, 1);
        lightView = glm::translate(Mat4(1.0f), Vec3(snapped - origin)) * lightView;
        // Depth runs from just in front of the light's eye to one and a half radii past the
        // slice's centre, so receivers on the far side of the slice are covered too.
        const Mat4 vp = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius * 1.5f) * lightView;
        cascadeVp[static_cast<size_t>(c)] = vp;
        // Past the nearest slice (and at the cheapest level) models cast their coarse version: a
        // software renderer pays per triangle, and an outline this far does not show the difference.
        // At the cheapest level only casters near the player go in: the map's reach towards the moon
        // took in every roof and tree behind them, half a low frame's triangles on a software renderer.
        const bool cheapest = env.surfaceDetail <= 1;
        DrawCasters(f, main, library, vp, shadowFbo, c * size, size, c > 0 || cheapest,
                    cheapest ? kCheapCasterReach : 0.0f);
        sliceStart = sliceEnd;
    }
}

void GlRenderer::Impl::SpotShadowPass(const RenderFrame& f, const RenderView* main, MeshLibrary& library) {
    // Cleared before any early return, so DrawView never compares against a light from an earlier
    // frame.
    spotShadowLight = nullptr;
    const int size = f.environment.spotShadowResolution;
    if (size <= 0 || !main || !depth.Ok() || !lit.Ok()) return;
    float best = FLT_MAX;
    for (const RenderLight& l : f.lights) {
        if (!l.spot || !l.shadows) continue;
        // The distance to the edge of the light's reach: 5 away with a range of 12 scores -7. The
        // lowest score wins, and a positive one means that the camera stands outside.
        const float d = glm::distance(l.position, main->position) - l.range;
        if (d < best) {
            best = d;
            spotShadowLight = &l;
        }
    }
    if (!spotShadowLight || best > 0.0f) {  // the camera must stand in its reach
        spotShadowLight = nullptr;
        return;
    }
    const RenderLight& l = *spotShadowLight;
    const Vec3 dir = glm::normalize(l.direction);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // A cosine of 0.9 is a half angle of about 25.8 degrees, so the map spans about 54.3 degrees
    // with the 5% margin. The margin keeps the rim of the cone off the map's border. The limits
    // keep the projection valid for very narrow and very wide cones.
    const float halfAngle = std::acos(std::clamp(l.spotCosOuter, -1.0f, 1.0f));
    const float fov = std::clamp(2.0f * halfAngle * 1.05f, glm::radians(5.0f), glm::radians(170.0f));
    // The far plane is never nearer than 0.6, so it stays beyond the near plane at 0.3 even for a
    // light of tiny range.
    spotVp = glm::perspective(fov, 1.0f, 0.3f, std::max(l.range, 0.6f)) * glm::lookAt(l.position, l.position + dir, up);
    const int side = std::clamp(size, 128, 4096);
    EnsureDepthMap(spotFbo, spotMap, spotAtlasWidth, spotSize, side, side);
    // The map is one square with no cascades, and casters are drawn in full detail without a reach
    // limit.
    DrawCasters(f, main, library, spotVp, spotFbo, 0, spotSize, false);
}

void GlRenderer::Impl::DrawView(const RenderFrame& f, const RenderView& v, MeshLibrary& library, bool shadows,
                                bool withSky) {
    const Mat4 vp = v.projection * v.view;
    const Frustum frustum(vp);
    const RenderEnvironment& env = f.environment;
    // The sun is recognised only as the first light in the list; ShadowPass reads the same entry.
    const bool hasSun = !f.lights.empty() && f.lights.front().directional;

    // The nearest point and spot lights that can reach the view, all in one list for one pass.
    lightPosRange.clear();
    lightColour.clear();
    lightDir.clear();
    {
        // The shader's light arrays have a fixed length, so the setting is capped by it. A limit
        // of 0 leaves the list empty.
        const int limit = std::clamp(env.maxPointLights, 0, gl::kMaxPointLights);
        lightCandidates.clear();
        for (const RenderLight& l : f.lights)
            if (!l.directional && frustum.Sees(Vec4(l.position, l.range)))
                lightCandidates.push_back({glm::distance(l.position, v.position) - l.range, &l});
        const size_t n = std::min(lightCandidates.size(), static_cast<size_t>(limit));
        // Only the nearest `limit` lights need to be in order. Their distance is taken to the edge
        // of their range, so a large light far off can come before a small one close by.
        std::partial_sort(lightCandidates.begin(), lightCandidates.begin() + static_cast<long>(n),
                          lightCandidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Stays -1 when the shadowed spot light is out of view or not among the nearest, and the
        // view is then drawn without its shadow.
        spotShadowIndex = -1;
        for (size_t i = 0; i < n; ++i) {
            const RenderLight& l = *lightCandidates[i].second;
            if (&l == spotShadowLight) spotShadowIndex = static_cast<int>(i);
            lightPosRange.push_back(Vec4(l.position, l.range));
            // A point light has no cone; its -2 lies below any cosine, so no direction falls
            // outside it.
            lightColour.push_back(Vec4(Linear(l.color), l.spot ? l.spotCosOuter : -2.0f));
            // The inner cosine is kept at least 0.001 above the outer one, so the fade between
            // them never has zero width.
            lightDir.push_back(Vec4(glm::normalize(l.direction), std::max(l.spotCosInner, l.spotCosOuter + 1e-3f)));
        }
    }
    const GLsizei lightCount = static_cast<GLsizei>(lightPosRange.size());

    // Meshes of the lit kind first, then the flat ones (placeholders, unlit, or everything when the
    // lit shader could not be built).
    for (int pass = 0; pass < 2; ++pass) {
        // A program that failed to build skips its pass. If the full lit shader is the one that
        // failed, the test further down sends its meshes to the flat pass, so they still appear.
        Program& p = pass == 0 ? LitFor(env) : flat;
        if (!p.Ok()) continue;
        p.Use();
        SetMat4(p, "uViewProjection", vp);
        if (pass == 0) {
            SetVec3(p, "uAmbient", Linear(env.ambient));
            SetInt(p, "uHasSun", hasSun ? 1 : 0);
            if (hasSun) {
                SetVec3(p, "uSunDirection", f.lights.front().direction);
                SetVec3(p, "uSunColor", Linear(f.lights.front().color));
            }
            SetInt(p, "uShadows", shadows ? 1 : 0);
            if (shadows) {
                SetInt(p, "uCascades", cascades);
                // The matrices lie one after another in the array, so one call uploads as many as
                // there are cascades.
                glUniformMatrix4fv(p.Loc("uCascadeViewProjection"), cascades, GL_FALSE,
                                   glm::value_ptr(cascadeVp.front()));
                // The view direction and origin below date from the frame that drew the map, like
                // the cascade matrices. When the map is kept for another frame the camera may have
                // moved on, and slices picked by the new view would not match the old boxes.
                glUniform3f(p.Loc("uCascadeEnd"), cascadeEnd[0], cascadeEnd[1], cascadeEnd[2]);
                // Slices by depth along the main view, which the weapon view shares.
                const Vec3 forward = glm::normalize(Vec3(glm::inverse(mainView) * Vec4(0, 0, -1, 0)));
                SetVec3(p, "uViewForward", forward);
                SetVec3(p, "uViewOrigin", mainPosition);
            }
            glActiveTexture(GL_TEXTURE0);
            // With no shadows this frame the unit is left empty, so a stale map can't stay
            // attached.
            glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap : 0);
            SetInt(p, "uShadowMap", 0);
            if (shadowSize > 0)
                glUniform2f(p.Loc("uShadowTexel"), 1.0f / static_cast<float>(shadowSize),
                            1.0f / static_cast<float>(shadowSize));
            SetInt(p, "uSpotShadowIndex", spotShadowIndex);
            SetMat4(p, "uSpotShadowViewProjection", spotVp);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, spotShadowIndex >= 0 ? spotMap : 0);
            SetInt(p, "uSpotShadowMap", 1);
            // Back to unit 0, the one that later binds in this renderer take for granted.
            glActiveTexture(GL_TEXTURE0);
            if (spotSize > 0)
                glUniform2f(p.Loc("uSpotShadowTexel"), 1.0f / static_cast<float>(spotSize),
                            1.0f / static_cast<float>(spotSize));
            SetInt(p, "uLightCount", lightCount);
            if (lightCount > 0) {
                glUniform4fv(p.Loc("uLightPosRange"), lightCount, glm::value_ptr(lightPosRange.front()));
                glUniform4fv(p.Loc("uLightColor"), lightCount, glm::value_ptr(lightColour.front()));
                glUniform4fv(p.Loc("uLightDir"), lightCount, glm::value_ptr(lightDir.front()));
            }
            SetInt(p, "uDetail", std::clamp(env.surfaceDetail, 1, 3));
            SetFog(p, env, v.position);
        }
        // Either flag makes a mesh flat. Each visible mesh belongs to just one of the two passes,
        // so none is drawn twice.
        const uint32_t flatBits =
            static_cast<uint32_t>(MeshDrawFlags::Placeholder) | static_cast<uint32_t>(MeshDrawFlags::Unlit);
        picks.clear();
        for (uint32_t i = 0; i < f.meshes.size(); ++i) {
            const RenderMesh& m = f.meshes[i];
            if (!(m.layerBit & v.cullingMask)) continue;
            const bool wantsFlat = (m.flags & flatBits) != 0 || !lit.Ok();
            if (wantsFlat != (pass == 1)) continue;
            if (frustum.Sees(m.bounds)) picks.push_back(i);
        }
        DrawBatches(f, library, pass == 1, &v.position);
    }
    // The sky after the world, behind it by the depth test: only the pixels the world left empty
    // pay for it.
    if (withSky) DrawSky(f, v);
    // Decals and sprites blend over what is there and write no depth, so they must come after the
    // opaque meshes and the sky. Drawn earlier, a sprite in front of open sky would be painted
    // over, because the depth test would still find that pixel empty.
    DrawDecals(f, v);
    DrawSprites(f, v);
}

void GlRenderer::Impl::DrawBatches(const RenderFrame& f, MeshLibrary& library, bool flatColours,
                                   const Vec3* eye, bool coarse) {
    // With no picks there is no first instance to upload or draw, so the state stays as it is.
    if (picks.empty()) return;
    auto meshOf = [&](uint32_t i) { return coarse ? library.Coarse(f.meshes[i].mesh) : f.meshes[i].mesh; };
    if (eye) {
        // Indexed by mesh, not by pick, and never shrunk; only the entries of the present picks
        // are fresh.
        if (pickNear.size() < f.meshes.size()) pickNear.resize(f.meshes.size());
        for (uint32_t i : picks)
            pickNear[i] = glm::distance(Vec3(f.meshes[i].bounds), *eye) - f.meshes[i].bounds.w;
        // Equal meshes must end up next to each other, because the grouping below only compares
        // neighbours. Within a mesh the nearest comes first, so the first pick's distance stands
        // for the whole batch.
        std::sort(picks.begin(), picks.end(), [&](uint32_t a, uint32_t b) {
            if (meshOf(a) != meshOf(b)) return meshOf(a) < meshOf(b);
            return pickNear[a] < pickNear[b];
        });
    } else {
        std::sort(picks.begin(), picks.end(), [&](uint32_t a, uint32_t b) { return meshOf(a) < meshOf(b); });
    }
    batches.clear();
    // Cuts the sorted picks into runs: meshes 4, 4, 7 become the ranges 0 to 2 and 2 to 3, with
    // the end not included.
    for (size_t first = 0; first < picks.size();) {
        size_t last = first;
        while (last < picks.size() && meshOf(picks[last]) == meshOf(picks[first])) ++last;
        batches.push_back({eye ? pickNear[picks[first]] : 0.0f, first, last});
        first = last;
    }
    // Only the batches change places here. The picks stay put, so the ranges still fit the
    // instance array that is built from them next.
    if (eye)
        std::stable_sort(batches.begin(), batches.end(),
                         [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    instances.clear();
    instances.reserve(picks.size());
    const bool magentaAll = !lit.Ok();
    for (uint32_t i : picks) {
        const RenderMesh& m = f.meshes[i];
        Instance in;
        in.model = m.model;
        // The inverse transpose keeps normals at right angles to their surface when a model is
        // scaled unevenly; the model matrix itself would tilt them.
        in.normal = glm::transpose(glm::inverse(glm::mat3(m.model)));
        in.emission = Linear(m.emission);
        in.material = static_cast<float>(std::clamp(m.material, 0, 63));
        // Lit meshes keep colour and emission apart. In the flat pass, placeholders are magenta,
        // as is everything when the lit shader is missing, and unlit meshes get their emission
        // added to the colour.
        if (!flatColours) {
            in.color = m.color;
        } else if (magentaAll || (m.flags & static_cast<uint32_t>(MeshDrawFlags::Placeholder))) {
            in.color = Color(1, 0, 1, 1);
        } else {
            in.color = Color(Vec3(m.color) + m.emission, m.color.w);
        }
        instances.push_back(in);
    }
    if (!instanceVbo) glGenBuffers(1, &instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The buffer gets new storage on each upload, so the driver need not wait for earlier draws
    // that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
    constexpr GLsizei stride = sizeof(Instance);
    for (const Batch& batch : batches) {
        const size_t first = batch.first, last = batch.last;
        // Mesh may have to upload and then binds buffers of its own, so the instance buffer is
        // bound again after this. The attribute pointers take whichever array buffer is bound when
        // they are set.
        const GpuMesh& g = Mesh(library, meshOf(picks[first]));
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // OpenGL 3.3 has no base instance for this draw, so the attribute pointers start at the
        // batch instead: for first = 10 that is 10 x 132 = 1320 bytes in.
        const size_t base = first * sizeof(Instance);
        auto attribute = [&](GLuint loc, GLint size, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offset));
            // Moves the attribute on once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        };
        // An attribute holds at most four floats, so a matrix takes one location per column: 3 to
        // 6 for the model and 9 to 11 for the normals. Location 12 is left out because the mesh's
        // own tint uses it.
        for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, offsetof(Instance, model) + c * sizeof(Vec4));
        attribute(7, 4, offsetof(Instance, color));
        attribute(8, 3, offsetof(Instance, emission));
        for (GLuint c = 0; c < 3; ++c) attribute(9 + c, 3, offsetof(Instance, normal) + c * sizeof(Vec3));
        attribute(13, 1, offsetof(Instance, material));
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(last - first));
        ++drawCalls;
        triangles += static_cast<int64_t>(g.count / 3) * static_cast<int64_t>(last - first);
    }
    glBindVertexArray(0);
}

// Builds billboards and trails as plain triangles in world space, so one upload and one draw cover
// both. Returns before touching any state when there is nothing to show in this view.
void GlRenderer::Impl::DrawSprites(const RenderFrame& f, const RenderView& v) {
    if (!sprite.Ok() || (f.billboards.empty() && f.trails.empty())) return;
    spriteVertices.clear();
    // The first two columns of the camera's world matrix are its right and up axes; quads spanned
    // by them face the camera squarely.
    const Mat4 cameraToWorld = glm::inverse(v.view);
    const Vec3 right = Vec3(cameraToWorld[0]), up = Vec3(cameraToWorld[1]);
    for (const RenderBillboard& b : f.billboards) {
        if (!(b.layerBit & v.cullingMask)) continue;
        const Vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
        const SpriteVertex a{b.position - r - u, b.color, {0, 0}}, c{b.position + r - u, b.color, {1, 0}},
            d{b.position + r + u, b.color, {1, 1}}, e{b.position - r + u, b.color, {0, 1}};
        spriteVertices.insert(spriteVertices.end(), {a, c, d, a, d, e});
    }
    for (const RenderTrail& t : f.trails) {
        if (!(t.layerBit & v.cullingMask)) continue;
        const RenderTrailPoint* pts = f.trailPoints.data() + t.first;
        // Written as i + 1 < count because the count is unsigned: with no points, count - 1 would
        // wrap to a huge number. A trail of one point draws nothing.
        for (uint32_t i = 0; i + 1 < t.count; ++i) {
            const Vec3 p0 = pts[i].position, p1 = pts[i + 1].position;
            const Vec3 along = p1 - p0;
            // Two points in the same place have no direction, and a segment seen end-on has no
            // side. Both are skipped, as the width below is divided by that length.
            if (glm::dot(along, along) < 1e-10f) continue;
            const Vec3 toCamera = v.position - (p0 + p1) * 0.5f;
            // At right angles to the segment and to the line of sight, so the strip turns its full
            // width towards the camera. It is then scaled to half the trail's width.
            Vec3 side = glm::cross(along, toCamera);
            const float len = glm::length(side);
            if (len < 1e-8f) continue;
            side *= t.width * 0.5f / len;
            const Color c0(Vec3(t.color), t.color.w * pts[i].fade),
                c1(Vec3(t.color), t.color.w * pts[i + 1].fade);
            // Along a trail v is -1, which billboards never have, so the shader can tell the two
            // apart. u still runs across the width.
            const SpriteVertex a{p0 - side, c0, {0, -1}}, b{p0 + side, c0, {1, -1}},
                c{p1 + side, c1, {1, -1}}, d{p1 - side, c1, {0, -1}};
            spriteVertices.insert(spriteVertices.end(), {a, b, c, a, c, d});
        }
    }
    if (spriteVertices.empty()) return;
    UploadSpriteVertices();
    sprite.Use();
    SetMat4(sprite, "uViewProjection", v.projection * v.view);
    SetFog(sprite, f.environment, v.position);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are tested against the world's depth but leave none of their own, so one can't cut a
    // hole into another behind it. The calls after the draw restore the state that the next opaque
    // pass needs, including depth writes, without which glClear would not clear depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices.size()));
    ++drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The vertex array is set up once; later uploads give the same buffer new contents, so its layout
// stays valid. It is left bound, and the callers draw from it straight away.
void GlRenderer::Impl::UploadSpriteVertices() {
    if (!spriteVao) {
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    }
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices.size() * sizeof(SpriteVertex)),
                 spriteVertices.data(), GL_STREAM_DRAW);
}

// Only views that include the lowest layer bit show decals. The vertex list is the one DrawSprites
// uses, so it must be uploaded and drawn before that pass clears it.
void GlRenderer::Impl::DrawDecals(const RenderFrame& f, const RenderView& v) {
    if (!decal.Ok() || f.decals.empty() || !(v.cullingMask & 1u)) return;
    spriteVertices.clear();
    const Frustum frustum(v.projection * v.view);
    for (const RenderDecal& d : f.decals) {
        // The quad's corners lie about 0.71 of its size from the centre, so a sphere with the full
        // size as radius surely covers it.
        if (d.alpha <= 0 || !frustum.Sees(Vec4(d.position, d.size))) continue;
        const Vec3 n = d.normal;
        // Any axis not nearly parallel to the normal will do to build the surface's own two axes;
        // for floors and ceilings the y axis would give a cross product close to zero.
        const Vec3 helper = std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        Vec3 t = glm::normalize(glm::cross(helper, n));
        Vec3 b = glm::cross(n, t);
        // Turns the two surface axes by the spin and scales them to half the size. The order n x t
        // keeps the three axes at right angles.
        const float c = std::cos(d.spin), s = std::sin(d.spin);
        const Vec3 r = (t * c + b * s) * (d.size * 0.5f), u = (b * c - t * s) * (d.size * 0.5f);
        const Vec3 centre = d.position + n * 0.004f;  // off the surface, with the polygon offset below
        // The spin also seeds the decal's own ragged edge (in the colour's red).
        const Vec4 colour(d.spin / 6.2832f, 0, 0, d.alpha);
        const SpriteVertex a{centre - r - u, colour, {0, 0}}, e{centre + r - u, colour, {1, 0}},
            g{centre + r + u, colour, {1, 1}}, h{centre - r + u, colour, {0, 1}};
        spriteVertices.insert(spriteVertices.end(), {a, e, g, a, g, h});
    }
    if (spriteVertices.empty()) return;
    UploadSpriteVertices();
    decal.Use();
    SetMat4(decal, "uViewProjection", v.projection * v.view);
    glEnable(GL_BLEND);
    // Multiplies the picture by the decal's colour instead of covering it: white leaves a pixel
    // alone, black removes it, and the light already on the surface stays visible.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset pulls the decal towards the camera in the depth test, so it doesn't
    // flicker against the surface it lies on.
    glPolygonOffset(-1.0f, -2.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices.size()));
    ++drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawSky(const RenderFrame& f, const RenderView& v) {
    if (!sky.Ok()) return;
    const RenderEnvironment& env = f.environment;
    sky.Use();
    // The inverse matrix turns a point on the screen back into a world direction, so no sky
    // geometry is needed.
    SetMat4(sky, "uInverseViewProjection", glm::inverse(v.projection * v.view));
    SetVec3(sky, "uSkyTop", Linear(env.skyTop));
    SetVec3(sky, "uSkyHorizon", Linear(env.skyHorizon));
    SetVec3(sky, "uMoonDirection", env.moonDirection);
    SetInt(sky, "uSkyDetail", env.surfaceDetail);
    SetFog(sky, env, v.position);
    glDepthMask(GL_FALSE);
    // No vertex data is read, but the core profile still wants a vertex array bound for any draw.
    // Three vertices are enough, because one large triangle can cover the screen.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::Resolve(bool colour, bool depthToo) {
    // Without multisampling the views were drawn into scene.fbo directly, and there is nothing to
    // copy.
    if (!scene.msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
    if (colour)
        glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (depthToo)
        glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void GlRenderer::Impl::SaveDepth() {
    // The views are still being drawn, so the depth is taken from the framebuffer in use,
    // multisampled or not, and that framebuffer is bound again at the end for the draws that
    // follow.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.msFbo ? scene.msFbo : scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, savedDepth.fbo);
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.msFbo ? scene.msFbo : scene.fbo);
}

// Returns the composite for a set of effects and builds it on first use. Bits 9, for example, mean
// blur and bloom.
Program* GlRenderer::Impl::Post(int bits) {
    bits &= kPostVariants - 1;
    Program& p = posts[static_cast<size_t>(bits)];
    if (!postTried[static_cast<size_t>(bits)]) {
        // Marked before the build, so a variant that fails is logged once and not compiled again
        // on each frame.
        postTried[static_cast<size_t>(bits)] = true;
        // The version directive must come before anything else in a shader, so it is written here
        // with the defines after it; the shared source must not bring its own.
        std::string source = "#version 330 core\n";
        if (bits & 1) source += "#define BLUR\n";
        if (bits & 2) source += "#define MOTION_BLUR\n";
        if (bits & 4) source += "#define OCCLUSION\n";
        if (bits & 8) source += "#define BLOOM\n";
        source += gl::kPostFragment;
        p.Build("post-processing", gl::kPostVertex, source.c_str());
    }
    return p.Ok() ? &p : nullptr;
}

// The composite goes straight into the window (framebuffer 0), or into `small` first when the
// scene is drawn scaled, then stretched into the window once.
void GlRenderer::Impl::Compose(const RenderFrame& f, const RenderView* main, bool depthSaved) {
    const int windowW = final.width, windowH = final.height;
    // When the scene isn't scaled, small.fbo is 0, and that name is the window itself.
    glBindFramebuffer(GL_FRAMEBUFFER, small.fbo);
    glViewport(0, 0, small.fbo ? small.width : windowW, small.fbo ? small.height : windowH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const RenderPost& fx = f.post;
    const float bloom = main ? std::clamp(f.environment.bloom, 0.0f, 1.0f) : 0.0f;
    // An effect is compiled in only when it has strength to show. With motion blur and occlusion
    // on, a history and no blur or bloom, the bits are 2 + 4 = 6. Effects that need depth or a
    // camera drop out without a main view.
    const int bits = (fx.blur > 0 ? 1 : 0) | (main && fx.motionBlur > 0 && hasHistory ? 2 : 0) |
                     (main && fx.ambientOcclusion > 0 ? 4 : 0) | (bloom > 0 ? 8 : 0);
    Program* postProgram = Post(bits);
    if (!postProgram) {  // no effects: show the scene as it is
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    Program& post = *postProgram;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    // Bloom reads shrunken copies of the scene, so the levels up to 6 are opened and generated
    // from the resolved image. With bloom off the limit returns to 0, and no time goes into
    // building them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, bloom > 0 ? 6 : 0);
    if (bloom > 0) glGenerateMipmap(GL_TEXTURE_2D);
    post.Use();
    SetInt(post, "uScene", 0);
    SetFloat(post, "uBloom", bloom);
    SetFloat(post, "uExposure", std::clamp(f.environment.exposure, 0.05f, 20.0f));
    // The remainder keeps the number small, so it stays exact as a float however long the run
    // lasts.
    SetFloat(post, "uTime", static_cast<float>(frameCounter++ % 997));
    glActiveTexture(GL_TEXTURE1);
    // After a depth-only clear scene.depth no longer describes the world, so the copy made by
    // SaveDepth is used.
    glBindTexture(GL_TEXTURE_2D, depthSaved ? savedDepth.depth : scene.depth);
    SetInt(post, "uDepth", 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform2f(post.Loc("uTexel"), 1.0f / static_cast<float>(scene.width),
                1.0f / static_cast<float>(scene.height));
    SetFloat(post, "uAspect", static_cast<float>(windowW) / static_cast<float>(windowH));
    SetInt(post, "uSamples", std::clamp(f.environment.effectSamples, 4, 32));
    SetFloat(post, "uVignette", fx.vignette);
    SetFloat(post, "uBlur", fx.blur);
    SetFloat(post, "uMotionBlur", main ? fx.motionBlur : 0.0f);
    SetFloat(post, "uOcclusion", main ? fx.ambientOcclusion : 0.0f);
    Mat4 vp(1.0f);
    if (main) {
        vp = main->projection * main->view;
        glUniform2f(post.Loc("uNearFar"), main->nearClip, main->farClip);
        SetMat4(post, "uInverseViewProjection", glm::inverse(vp));
        SetMat4(post, "uPreviousViewProjection", previousViewProjection);
    }
    SetInt(post, "uHasHistory", main && hasHistory ? 1 : 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Stored only after the draw has used the old matrix. A frame without a main view ends the
    // history, so the next one doesn't blur against a stale camera.
    previousViewProjection = vp;
    hasHistory = main != nullptr;
    if (small.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, small.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Half size or less doubles pixels (the software renderer's cheap path); between, filtered.
        const bool doubling = small.width * 2 <= windowW + 1;
        // The extra pixel in the test allows for rounding: a window 1281 wide at half scale has a
        // scene 641 wide, and 1282 still counts as doubling.
        glBlitFramebuffer(0, 0, small.width, small.height, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT,
                          doubling ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Turns the canvas commands into Dear ImGui draw calls, so it must run inside an ImGui frame. The
// background list lies behind ImGui's windows, which keeps the developer overlay on top of the
// game's canvas.
void GlRenderer::Impl::DrawCanvas(const UiDrawList& canvas, const SpriteLibrary& spriteLibrary) {
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // The canvas was painted for the pointer's screen; Dear ImGui draws in the window's points.
    const ImVec2 scale(
        canvas.screenSize.x > 0 && io.DisplaySize.x > 0 ? canvas.screenSize.x / io.DisplaySize.x : 1.0f,
        canvas.screenSize.y > 0 && io.DisplaySize.y > 0 ? canvas.screenSize.y / io.DisplaySize.y : 1.0f);
    ImFont* font =
        io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts.back();  // the host loads the canvas font last
    // Commands are drawn in list order, so later ones cover earlier ones. Positions are divided by
    // the scale: a canvas 1920 wide on a display of 960 points has scale 2, and x = 300 lands at
    // 150.
    for (const UiDrawCommand& cmd : canvas.commands) {
        if (cmd.kind == UiDrawCommand::Kind::Triangles) {
            const GLuint tex = SpriteTexture(spriteLibrary, cmd.texture);
            dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
            constexpr uint32_t kChunk = 6000;  // stays far below the 16-bit index limit per reserve
            // 6000 is a multiple of 3, so no triangle is split between chunks: 15000 vertices go
            // out as 6000, 6000 and 3000.
            for (uint32_t done = 0; done < cmd.count; done += kChunk) {
                const uint32_t n = std::min(kChunk, cmd.count - done);
                // PrimVtx writes one vertex and one index for it, so both reservations have the
                // same count and must be used up exactly.
                dl->PrimReserve(static_cast<int>(n), static_cast<int>(n));
                for (uint32_t i = 0; i < n; ++i) {
                    const UiVertex& v = canvas.vertices[cmd.first + done + i];
                    dl->PrimVtx(ImVec2(v.position.x / scale.x, v.position.y / scale.y),
                                ImVec2(v.uv.x, v.uv.y), v.color);
                }
            }
            dl->PopTextureID();
            continue;
        }
        // For a text command `first` is an index into the texts; one past their end is skipped, as
        // is all text when no font is loaded.
        if (!font || cmd.first >= canvas.texts.size()) continue;
        const UiText& t = canvas.texts[cmd.first];
        const float size = std::max(1.0f, t.fontSize / scale.y);
        const ImVec2 min(t.min.x / scale.x, t.min.y / scale.y), max(t.max.x / scale.x, t.max.y / scale.y);
        const float boxWidth = std::max(1.0f, max.x - min.x);
        const float wrap = t.wrap ? boxWidth : 0.0f;
        // Lay the text out line by line so each line can be aligned on its own.
        struct Line {
            // The lines point into the command's own string and copy nothing, so that string must
            // stay unchanged until the text has been added.
            const char* begin;
            const char* end;
            float width;
        };
        std::vector<Line> lines;
        const char* s = t.text.c_str();
        const char* end = s + t.text.size();
        const float fontScale = size / font->FontSize;
        // Takes one line per turn, up to a newline or the wrap position, whichever comes first. A
        // wrap position at the start of the line is ignored, so the loop always moves on. An empty
        // line is kept with width 0: "a", two newlines and "b" give three lines, while a single
        // newline at the very end adds none.
        while (s < end) {
            const char* lineEnd =
                static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
            if (!lineEnd) lineEnd = end;
            if (wrap > 0) {
                const char* wrapAt = font->CalcWordWrapPositionA(fontScale, s, lineEnd, wrap);
                if (wrapAt > s && wrapAt < lineEnd) lineEnd = wrapAt;
            }
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, lineEnd).x;
            lines.push_back({s, lineEnd, w});
            s = lineEnd;
            if (s < end && *s == '\n') ++s;
            while (s < end && *s == ' ' && wrap > 0) ++s;  // a wrapped line does not start with a blank
        }
        const float height = static_cast<float>(lines.size()) * size;
        // The alignment counts through a grid of three by three, row by row: 5 gives column 2 and
        // row 1, which is right-aligned at middle height.
        const int column = static_cast<int>(t.align) % 3, row = static_cast<int>(t.align) / 3;
        // The block is placed as a whole from its total height; text taller than its box overflows
        // at the bottom, on both sides or at the top, according to the row.
        float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - height) * 0.5f : max.y - height;
        for (const Line& line : lines) {
            const float x = column == 0   ? min.x
                            : column == 1 ? (min.x + max.x - line.width) * 0.5f
                                          : max.x - line.width;
            dl->AddText(font, size, ImVec2(x, y), t.color, line.begin, line.end);
            y += size;
        }
    }
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::Create(Options options, std::string* error) {
    // The version reads as major times ten plus minor, so 33 stands for 3.3. The context must be
    // current here, and OpenGL ES is refused whatever its version.
    const int version = epoxy_gl_version();
    if (version < 33 || !epoxy_is_desktop_gl()) {
        if (error)
            *error =
                fmt::format("OpenGL 3.3 is needed; this context offers {}.{}", version / 10, version % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Rounds the request up to 2, 4 or 8 samples, with 8 as the most: 3 becomes 4 and 16 becomes
    // 8. EnsureTargets may still fall back to none.
    options.msaa = options.msaa <= 0 ? 0 : options.msaa <= 2 ? 2 : options.msaa <= 4 ? 4 : 8;
    impl->options = std::move(options);
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    impl->driver = fmt::format("{}, {}, {}", str(GL_VENDOR), str(GL_RENDERER), str(GL_VERSION));
    const std::string& litFs = impl->options.litFragmentOverride;
    // An override replaces the whole fragment source, the common part included, so it has to be
    // complete in itself.
    const std::string litSource = litFs.empty() ? std::string(gl::kCommon) + gl::kLitFragment : litFs;
    // The results of the builds are not checked here: a failed program is logged, and its pass
    // tests Ok() when it draws. Creation therefore succeeds even with broken shaders.
    impl->lit.Build("lit", gl::kLitVertex, litSource.c_str());
    impl->depth.Build("shadow depth", gl::kDepthVertex, gl::kDepthFragment);
    impl->flat.Build("flat", gl::kFlatVertex, gl::kFlatFragment);
    impl->sprite.Build("particles", gl::kSpriteVertex, (std::string(gl::kCommon) + gl::kSpriteFragment).c_str());
    // With an override in place the cheap variant stays unbuilt, so LitFor falls back to the
    // override at the low level too.
    if (litFs.empty())
        impl->litCheap.Build("lit (low)", gl::kLitVertex,
                             (std::string(gl::kCommon) + "#define CHEAP_SURFACES\n" + gl::kLitFragment).c_str());
    impl->sky.Build("sky", gl::kSkyVertex, (std::string(gl::kCommon) + gl::kSkyFragment).c_str());
    impl->decal.Build("decals", gl::kSpriteVertex, (std::string(gl::kCommon) + gl::kDecalFragment).c_str());
    impl->Post(0);
    if (!impl->lit.Ok() && impl->flat.Ok())
        Log::Error("meshes are drawn in flat magenta until the lit shader builds");
    glGenVertexArrays(1, &impl->emptyVao);
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() = default;  // GPU objects go with the context; ReleaseGpu frees them earlier

// Must run while the context is still current. It works once; afterwards Render returns at once
// and ReadImage reports failure.
void GlRenderer::ReleaseGpu() {
    if (released_) return;
    impl_->Release();
    released_ = true;
}

void GlRenderer::KeepImage(bool keep) {
    impl_->keepImage = keep;
}

bool GlRenderer::KeepsImage() const {
    return impl_->keepImage;
}

// Reports the last finished frame, not the one being counted.
int GlRenderer::DrawCalls() const {
    return impl_->lastDrawCalls;
}

int64_t GlRenderer::Triangles() const {
    return impl_->lastTriangles;
}

const std::string& GlRenderer::DriverDescription() const {
    return impl_->driver;
}

bool GlRenderer::DrawsOverlay() const {
    return static_cast<bool>(impl_->options.beginUiFrame);
}

// A minimised window can report a size of 0. At least one pixel each way keeps the textures valid
// and the aspect ratio free of a division by zero.
PixelSize GlRenderer::ImageSize() const {
    PixelSize s = impl_->options.drawableSize ? impl_->options.drawableSize() : PixelSize{};
    s.width = std::max(1, s.width);
    s.height = std::max(1, s.height);
    return s;
}

void GlRenderer::Render(const RenderInputs& in) {
    if (released_) return;
    Impl& r = *impl_;
    const RenderFrame& f = in.frame;
    const PixelSize size = ImageSize();
    // At scale 0.5 a window of 1280 x 720 gets a scene of 640 x 360. The canvas isn't affected,
    // because it is drawn into the window later.
    const float scale = std::clamp(f.environment.renderScale, 0.25f, 1.0f);
    const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.width) * scale)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.height) * scale)));
    r.EnsureTargets(size.width, size.height, sceneW, sceneH);
    // A new render system (a new runtime on the same window) brings its own libraries.
    if (r.meshSerial != in.meshes.Serial()) {
        r.ReleaseMeshes();
        r.meshSerial = in.meshes.Serial();
    }
    if (r.spriteSerial != in.sprites.Serial()) {
        r.ReleaseSprites();
        r.spriteSerial = in.sprites.Serial();
    }

    // Upload what this frame needs before any pass binds its own state.
    for (const RenderMesh& m : f.meshes) {
        r.Mesh(in.meshes, m.mesh);
        r.Mesh(in.meshes, in.meshes.Coarse(m.mesh));  // shadow casters may draw it
    }

    // The last view marked as main wins; with none marked, the first one stands in. It stays null
    // only when there are no views, and the passes that take it allow for that or are not called.
    const RenderView* main = nullptr;
    for (const RenderView& v : f.views)
        if (v.isMain) main = &v;
    if (!main && !f.views.empty()) main = &f.views.front();

    // Dear ImGui and the host may have left other settings behind. glClear obeys the scissor and
    // the write masks, so these must be reset before the first clear of the frame.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const bool shadows = f.environment.shadows && main && !f.lights.empty() && f.lights.front().directional &&
                         f.lights.front().shadows && r.depth.Ok() && r.lit.Ok();
    // The map is kept for a frame at the cheapest level unless its layout changed.
    const bool sameLayout = r.shadowSize == std::clamp(f.environment.shadowResolution, 256, 4096) &&
                            r.cascades == std::clamp(f.environment.shadowCascades, 1, Impl::kMaxCascades);
    // With an interval of 2, a map drawn at age 0 is kept for one frame, reaches age 1 and is
    // drawn again on the next. An interval of 0 or 1 redraws it each frame.
    const bool redrawShadow = r.shadowAge < 0 || !sameLayout || r.shadowAge + 1 >= std::max(1, f.environment.shadowInterval);
    if (!shadows) {
        // Marks the map as out of date, so it is redrawn at once when shadows come back.
        r.shadowAge = -1;
    } else if (!redrawShadow) {
        ++r.shadowAge;
    } else {
        r.shadowAge = 0;
        r.ShadowPass(f, main, in.meshes);
        // Recorded only when the map is drawn, so the slices DrawView computes keep matching it
        // while it is reused.
        r.mainView = main->view;
        r.mainPosition = main->position;
    }
    r.SpotShadowPass(f, main, in.meshes);

    const GLuint drawFbo = r.scene.msFbo ? r.scene.msFbo : r.scene.fbo;
    // The shadow passes left their own framebuffer and viewport bound, so both are set again here.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool needDepth = f.post.ambientOcclusion > 0 || f.post.motionBlur > 0;
    bool depthSaved = false, drewAny = false;
    // Views are drawn in list order into one target, later ones over earlier ones. A view that
    // clears neither colour nor depth simply adds to the picture.
    for (const RenderView& v : f.views) {
        if (v.clear == ClearFlags::Color) {
            // The target holds linear light, so the background is converted like the other
            // colours; unconverted, it would come out too bright after the composite.
            const Vec3 background = Linear(Vec3(v.background));
            glClearColor(background.x, background.y, background.z, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear == ClearFlags::DepthOnly) {
            // Depth effects see the world, not the weapon drawn over it: keep the world's depth.
            if (needDepth && drewAny && !depthSaved) {
                r.SaveDepth();
                depthSaved = true;
            }
            // With the depth gone, the next view's meshes can't be hidden by walls of the world
            // they would otherwise poke into.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        r.DrawView(f, v, in.meshes, shadows,
                   v.isMain && v.clear == ClearFlags::Color && f.environment.sky && r.sky.Ok());
        drewAny = true;
    }
    // Depth is resolved only if no copy was saved, since Compose reads the copy in that case.
    r.Resolve(true, !depthSaved);
    r.Compose(f, main, depthSaved);
    // The counters are handed over and reset here, before the interface is drawn, so the figures
    // leave out Dear ImGui's own draws.
    r.lastDrawCalls = r.drawCalls + 1;  // and the composite
    r.drawCalls = 0;
    r.lastTriangles = r.triangles;
    r.triangles = 0;

    // The canvas and the overlay, drawn by Dear ImGui over it in the window.
    if (r.options.beginUiFrame) {
        // The frame has to be open before DrawCanvas adds to it, and ImGui::Render closes it, so
        // canvas and overlay must stay between the two. Drawn after the composite, the interface
        // stays sharp at a reduced render scale and free of blur and vignette.
        r.options.beginUiFrame();
        r.DrawCanvas(in.canvas, in.sprites);
        if (in.overlay) in.overlay();
        ImGui::Render();
        // The interface callbacks may have bound another framebuffer, and the draw data belongs in
        // the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    } else if (!in.canvas.commands.empty() && !r.warnedUi) {
        Log::Warning("the canvas is not drawn: this renderer was created without an interface frame");
        r.warnedUi = true;
    }

    // Kept for reading after the swap (screenshots and tests); the game's own window skips the copy.
    glDisable(GL_SCISSOR_TEST);
    // The copy is taken before the swap, after which the window's back buffer has no defined
    // contents. It includes the canvas and the overlay.
    if (r.keepImage) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.final.fbo);
        glBlitFramebuffer(0, 0, size.width, size.height, 0, 0, size.width, size.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    r.composed = true;
}

// Returns false, with `out` untouched, before the first frame, after ReleaseGpu and after a resize
// until a new frame has been rendered.
bool GlRenderer::ReadImage(ImageData& out) const {
    const Impl& r = *impl_;
    if (released_ || !r.composed) return false;
    const int w = r.final.width, h = r.final.height;
    std::vector<uint8_t> flipped(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.keepImage ? r.final.fbo : 0);
    // Without the kept copy the pixels come from the window's back buffer, so the call has to be
    // made before the buffers are swapped.
    if (!r.keepImage) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.width = w;
    out.height = h;
    out.rgba.resize(flipped.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // In an image three rows high, output row 0 is copied from row 2, row 1 from itself and row 2
    // from row 0.
    for (int y = 0; y < h; ++y)  // OpenGL's rows run bottom-up
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                    flipped.data() + static_cast<size_t>(h - 1 - y) * row, row);
    return true;
}

}  // namespace engine
