/*
 * Turns the live render components into one RenderFrame per Draw and hands it, with the painted
 * canvas, to the renderer. Components enter and leave the tracked lists through Track and Untrack,
 * and a single world scan catches those enabled earlier. Gather clears the frame and fills the
 * views first, because the mesh step needs the main view's position to choose coarse meshes;
 * lights and effects follow. Frame and canvas stay in members, so Redraw can submit them again.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {
// The mask keeps the shift below 32, beyond which it would be undefined. Layer 33 therefore shares
// bit 1 with layer 1.
uint32_t LayerBit(const SceneObject& o) {
    return 1u << (static_cast<uint32_t>(o.Layer()) & 31u);
}

// Length of the longest basis column, so a bounding radius multiplied by it allows for uneven
// scaling: scales of 1, 3 and 2 give 3.
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Depth-first with the root included, so the first of several equal names wins. The name is
// compared before the depth limit: an object at depth 65 is still tested, its children are not.
SceneObject* FindDescendant(SceneObject& root, const std::string& name, int depth = 0) {
    if (root.Name() == name) return &root;
    if (depth > 64) return nullptr;
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (SceneObject* o = FindDescendant(root.Child(i), name, depth + 1)) return o;
    return nullptr;
}

// Hierarchy order of two objects: true when a comes first in a depth-first walk of the world.
bool ComesFirst(const SceneObject& a, const SceneObject& b) {
    // Whichever of the two is met first decides, so the walk need go no further. If neither is met
    // the answer is false.
    bool aFirst = false, found = false;
    World::Current().ForEachObject([&](SceneObject& o) {
        if (&o == &a || &o == &b) {
            aFirst = &o == &a;
            found = true;
            return false;
        }
        return true;
    });
    return found && aFirst;
}
}  // namespace

RenderSystem::RenderSystem(std::shared_ptr<Renderer> renderer) : painter_(std::make_unique<CanvasPainter>()) {
    SetRenderer(std::move(renderer));
}

RenderSystem::~RenderSystem() {
    cameras_.Clear();
    lights_.Clear();
    meshRenderers_.Clear();
    particles_.Clear();
    trails_.Clear();
    volumes_.Clear();
    settings_.Clear();
}

void RenderSystem::Track(Camera* c) {
    cameras_.Add(c);
}
void RenderSystem::Untrack(Camera* c) {
    cameras_.Remove(c);
}
void RenderSystem::Track(Light* l) {
    lights_.Add(l);
}
void RenderSystem::Untrack(Light* l) {
    lights_.Remove(l);
}
void RenderSystem::Track(MeshRenderer* m) {
    meshRenderers_.Add(m);
}
void RenderSystem::Untrack(MeshRenderer* m) {
    meshRenderers_.Remove(m);
}
void RenderSystem::Track(ParticleSystem* p) {
    particles_.Add(p);
}
void RenderSystem::Untrack(ParticleSystem* p) {
    particles_.Remove(p);
}
void RenderSystem::Track(TrailRenderer* t) {
    trails_.Add(t);
}
void RenderSystem::Untrack(TrailRenderer* t) {
    trails_.Remove(t);
}
void RenderSystem::Track(PostProcessVolume* v) {
    volumes_.Add(v);
}
void RenderSystem::Untrack(PostProcessVolume* v) {
    volumes_.Remove(v);
}
void RenderSystem::Track(RenderSettings* s) {
    settings_.Add(s);
}
void RenderSystem::Untrack(RenderSettings* s) {
    settings_.Remove(s);
}

// Null without a runtime and also in a runtime that has no render system, so callers must test the
// result.
RenderSystem* RenderSystem::Current() {
    return Runtime::Exists() ? Runtime::Current().Find<RenderSystem>() : nullptr;
}

// The fallback comes from PixelSize's member defaults; changing those changes this answer.
PixelSize RenderSystem::ScreenSize() {
    RenderSystem* rs = Current();
    return rs ? rs->renderer_->ImageSize() : PixelSize{};
}

// renderer_ is never null after this, which lets the other methods use it unchecked. The overlay
// is created for the first renderer able to draw it and then kept through later swaps.
void RenderSystem::SetRenderer(std::shared_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_shared<NullRenderer>();
    if (renderer_->DrawsOverlay() && !overlay_) overlay_ = std::make_unique<DevOverlay>();
    // Built here so that Draw can pass a reference to a ready callable each frame. It captures
    // this, so it must not be called after the system is gone.
    overlayCall_ = overlay_ ? std::function<void()>([this] { overlay_->Draw(); }) : std::function<void()>();
}

// The flag is set before the walk and never reset, so later frames rely on OnEnable and OnDisable
// alone.
void RenderSystem::ScanWorldOnce() {
    if (scanned_) return;
    scanned_ = true;
    World::Current().ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        for (const auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            Component* raw = c.get();
            // A component that was enabled between installation and the first frame reaches Track
            // a second time here, so the tracked lists have to tolerate repeats.
            if (auto* x = dynamic_cast<Camera*>(raw))
                Track(x);
            else if (auto* l = dynamic_cast<Light*>(raw))
                Track(l);
            else if (auto* m = dynamic_cast<MeshRenderer*>(raw))
                Track(m);
            else if (auto* p = dynamic_cast<ParticleSystem*>(raw))
                Track(p);
            else if (auto* t = dynamic_cast<TrailRenderer*>(raw))
                Track(t);
            else if (auto* v = dynamic_cast<PostProcessVolume*>(raw))
                Track(v);
            else if (auto* s = dynamic_cast<RenderSettings*>(raw))
                Track(s);
        }
        return true;
    });
}

Camera* RenderSystem::MainCamera() {
    ScanWorldOnce();
    // Usually one camera is tagged; the hierarchy is walked only to choose among several.
    auto firstInHierarchy = [](const std::vector<Camera*>& candidates) -> Camera* {
        // Zero or one candidate needs no walk. Otherwise each further candidate costs one, so
        // three tagged cameras mean two walks of the world.
        if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();
        Camera* best = candidates.front();
        for (Camera* c : candidates)
            if (c != best && ComesFirst(c->Object(), best->Object())) best = c;
        return best;
    };
    // One tagged camera beats any number of untagged ones; only when no live camera has the tag do
    // all of them compete.
    std::vector<Camera*> tagged;
    for (Camera* c : cameras_.Items())
        if (c->Object().CompareTag("MainCamera")) tagged.push_back(c);
    return tagged.empty() ? firstInHierarchy(cameras_.Items()) : firstInHierarchy(tagged);
}

void RenderSystem::Draw() {
    if (!renderer_->WantsFrames()) {
        ScanWorldOnce();  // so the main camera is known headless too
        return;
    }
    Gather(frame_);
    PaintCanvas(canvas_, renderer_->ImageSize());
    // The ad is painted after the canvas into the same draw list, so its entries follow the game's
    // own interface.
    if (AdOverlay::Current()) {
        if (AdsSystem* ads = AdsSystem::Get()) {
            const PixelSize px = renderer_->ImageSize();
            const Vec2 screen = canvas_.screenSize.x > 0 ? canvas_.screenSize
                                                         : Vec2(static_cast<float>(px.width), static_cast<float>(px.height));
            AdOverlay::Paint(canvas_, screen, *ads);
        }
    }
    const bool overlayOn = overlay_ && overlay_->Visible();
    // RenderInputs keeps only a reference to the callback. A named empty function lets the
    // conditional yield an existing object, so nothing is copied and the reference stays valid
    // throughout Render.
    static const std::function<void()> none;
    renderer_->Render({frame_, canvas_, meshes_, sprites_, overlayOn ? overlayCall_ : none});
}

// Only the frame and canvas date from the last Draw; the libraries and the overlay's visibility
// are taken as they are now.
void RenderSystem::Redraw() {
    if (!renderer_->WantsFrames()) return;
    const bool overlayOn = overlay_ && overlay_->Visible();
    static const std::function<void()> none;
    renderer_->Render({frame_, canvas_, meshes_, sprites_, overlayOn ? overlayCall_ : none});
}

void RenderSystem::Gather(RenderFrame& out) {
    ScanWorldOnce();
    out.Clear();
    const PixelSize size = renderer_->ImageSize();
    // At least 1 x 1, because GatherViews divides width by height for the aspect ratio.
    out.width = std::max(1, size.width);
    out.height = std::max(1, size.height);
    const Camera* main = MainCamera();
    GatherViews(out, main);
    GatherMeshes(out);
    GatherLights(out);
    GatherEffects(out);
    effects_.Gather(out, Time::SinceStart());
}

void RenderSystem::PaintCanvas(UiDrawList& out, PixelSize size) {
    painter_->Paint(out, size, sprites_);
}

void RenderSystem::GatherViews(RenderFrame& out, const Camera* main) {
    // A copy is sorted, so the tracked list keeps its own order. Lower depths come first: depth 0
    // goes before depth 1.
    std::vector<const Camera*> order(cameras_.Items().begin(), cameras_.Items().end());
    // Equal depths draw in a fixed order (handle index) so frames do not flicker between orders.
    std::sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetHandle().index < b->GetHandle().index;
    });
    const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
    for (const Camera* c : order) {
        RenderView v;
        v.view = c->ViewMatrix();
        v.projection = c->ProjectionMatrix(aspect);
        v.position = c->Transform().Position();
        v.fieldOfView = c->SafeFieldOfView();
        v.nearClip = c->SafeNear();
        v.farClip = c->SafeFar();
        v.clear = c->clearFlags;
        v.background = c->backgroundColor;
        v.cullingMask = static_cast<uint32_t>(c->cullingMask);
        // With a null main camera no view is marked, and GatherMeshes then keeps every mesh at
        // full detail.
        v.isMain = c == main;
        out.views.push_back(v);
    }
}

void RenderSystem::GatherMeshes(RenderFrame& out) {
    out.meshes.reserve(meshRenderers_.Size());
    // Points into out.views, so no view may be added while it is in use.
    const RenderView* mainView = nullptr;
    for (const RenderView& v : out.views)
        if (v.isMain) mainView = &v;
    const QualitySettings* q = QualitySettings::Current();
    // Counted in bounding radii rather than world units: at 24, a mesh of radius 2 turns coarse
    // beyond 48 units.
    const float coarseBeyond = q ? q->CoarseBeyond() : 24.0f;
    for (MeshRenderer* r : meshRenderers_.Items()) {
        SceneObject& o = r->Object();
        MeshRenderer::Resolved& res = r->ResolvedMesh();
        // The lookup by name is cached per renderer and repeated only when the mesh field changes.
        // The posed copy and the bones belong to the old mesh, so they are dropped with it.
        if (!res.valid || res.name != r->mesh) {
            res.id = meshes_.Resolve(r->mesh, o.Path());
            res.name = r->mesh;
            res.valid = true;
            res.posed = 0;
            res.bonesFound = false;
        }
        RenderMesh m;
        m.mesh = res.id;
        m.layerBit = LayerBit(o);
        m.model = o.Transform().LocalToWorld();
        if (meshes_.Get(res.id).Skinned()) m.mesh = Pose(*r, m.model);
        // Fetched after Pose, which may add a mesh and move the library's storage. For a skinned
        // mesh these are the bounds of the posed copy.
        const MeshData& data = meshes_.Get(m.mesh);
        const Vec3 centre = Vec3(m.model * Vec4(data.boundsCentre, 1.0f));
        m.bounds = Vec4(centre, data.boundsRadius * MaxScale(m.model));
        // Coarse returning the same id means there is nothing coarser to switch to. The choice
        // follows the main camera alone but applies to every view, and m.bounds keeps the full
        // mesh's sphere.
        if (mainView && meshes_.Coarse(m.mesh) != m.mesh &&
            glm::distance(centre, mainView->position) > m.bounds.w * coarseBeyond)
            m.mesh = meshes_.Coarse(m.mesh);
        const float b = std::max(0.0f, r->brightness);
        m.color = Color(Vec3(r->color) * b, r->color.w);
        m.emission = Vec3(r->emission);
        m.material = static_cast<int>(r->material);
        // Tests res.id because m.mesh may by now name a posed or coarse mesh. A placeholder is
        // drawn in unlit magenta whatever the component's colour, and casts no shadow.
        if (res.id == MeshLibrary::kPlaceholder) {
            m.flags |= static_cast<uint32_t>(MeshDrawFlags::Placeholder) |
                       static_cast<uint32_t>(MeshDrawFlags::Unlit);
            m.color = Color(1, 0, 1, 1);
        } else {
            if (r->castShadows) m.flags |= static_cast<uint32_t>(MeshDrawFlags::CastsShadow);
            if (r->unlit) m.flags |= static_cast<uint32_t>(MeshDrawFlags::Unlit);
        }
        out.meshes.push_back(m);
    }
}

// Skins on the CPU: each vertex moves by the weighted sum of four joint matrices. The result goes
// into a dynamic copy belonging to this renderer, made on first use and overwritten later, so the
// shared bind mesh is only read.
uint32_t RenderSystem::Pose(MeshRenderer& r, const Mat4& model) {
    MeshRenderer::Resolved& res = r.ResolvedMesh();
    if (res.posed == 0) res.posed = meshes_.AddDynamic(res.name + " (posed)", meshes_.Get(res.id));
    const MeshData& bind = meshes_.Get(res.id);  // after adding: the library may have moved
    if (!res.bonesFound || res.bones.size() != bind.skinJoints.size()) {
        SceneObject& self = r.Object();
        // Starting one level up also finds joints that are siblings of the mesh object or lie
        // below them.
        SceneObject& root = self.Parent() ? *self.Parent() : self;
        res.bones.clear();
        // A joint that is not found still takes an entry, which keeps bones[j] in step with
        // skinJoints[j]. It is not searched for again until the cache is dropped.
        for (const std::string& joint : bind.skinJoints) res.bones.emplace_back(FindDescendant(root, joint));
        res.bonesFound = true;
    }
    // Bind space to this renderer's space through each bone's current pose.
    const Mat4 toLocal = glm::inverse(model);
    skinMatrices_.resize(bind.skinJoints.size());
    for (size_t j = 0; j < skinMatrices_.size(); ++j) {
        const SceneObject* bone = res.bones[j].Get();
        // Read from right to left: bind space to the joint, the joint to the world, the world to
        // this renderer. A missing bone gives the identity, which leaves its share of the vertex
        // in the bind pose.
        skinMatrices_[j] = bone ? toLocal * bone->Transform().LocalToWorld() * bind.inverseBind[j] : Mat4(1.0f);
    }
    MeshData& posed = meshes_.Edit(res.posed);
    for (size_t i = 0; i < bind.positions.size(); ++i) {
        const glm::u16vec4 jt = bind.joints[i];
        const Vec4 w = bind.weights[i];
        // The weights are used as stored and need to sum to 1. With 0.75 on a bone moved 4 units
        // and 0.25 on one at rest, the vertex moves 3.
        const Mat4 skin = skinMatrices_[jt.x] * w.x + skinMatrices_[jt.y] * w.y + skinMatrices_[jt.z] * w.z +
                          skinMatrices_[jt.w] * w.w;
        posed.positions[i] = Vec3(skin * Vec4(bind.positions[i], 1.0f));
        // The 3 x 3 part drops the translation, which has no meaning for a direction. If blending
        // cancels the normal almost entirely, the bind normal stands in, since normalising it
        // would divide by nearly zero.
        const Vec3 n = glm::mat3(skin) * bind.normals[i];
        posed.normals[i] = glm::length(n) > 1e-8f ? glm::normalize(n) : bind.normals[i];
    }
    // GatherMeshes takes the draw's sphere and the coarse distance from these bounds, so they must
    // follow the pose.
    posed.ComputeBounds();
    return res.posed;
}

void RenderSystem::GatherLights(RenderFrame& out) {
    // Only the most intense directional light is used, and it goes first in the list. The
    // comparison is strict, so on a tie the earlier tracked one stays.
    const Light* sun = nullptr;
    for (const Light* l : lights_.Items())
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    auto convert = [](const Light& l) {
        RenderLight r;
        r.directional = l.type == LightType::Directional;
        r.position = l.Transform().Position();
        r.direction = glm::normalize(l.Transform().Forward());
        r.color = Vec3(l.color) * std::max(0.0f, l.intensity);
        r.range = std::max(0.01f, l.range);
        r.shadows = l.shadows;
        if (l.type == LightType::Spot) {
            // spotAngle is the full cone, so half of it is the outer limit: 60 degrees gives 30
            // outside and 21 inside, with cosines of about 0.866 and 0.934.
            const float outer = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f;
            r.spot = true;
            r.spotCosOuter = std::cos(glm::radians(outer));
            r.spotCosInner = std::cos(glm::radians(outer * 0.7f));
        }
        return r;
    };
    if (sun) out.lights.push_back(convert(*sun));
    for (const Light* l : lights_.Items())
        if (l->type != LightType::Directional) out.lights.push_back(convert(*l));

    const QualitySettings* q = QualitySettings::Current();
    RenderEnvironment& env = out.environment;
    env.shadows = sun && sun->shadows && (!q || q->ShadowsOn());
    env.shadowResolution = q ? q->ShadowResolution() : 2048;
    env.shadowDistance = q ? q->ShadowDistance() : 60.0f;
    env.shadowCascades = q ? q->ShadowCascades() : 3;
    env.shadowInterval = q ? q->ShadowInterval() : 1;
    env.maxPointLights = q ? q->MaxPointLights() : 8;
    env.effectSamples = q ? q->EffectSamples() : 16;
    env.surfaceDetail = q ? q->SurfaceDetail() : 3;
    env.renderScale = q ? q->RenderScale() : 1.0f;
    // Zero when the quality settings turn shadows off; 1024 when there are no quality settings.
    env.spotShadowResolution = !q ? 1024 : q->ShadowsOn() ? q->SpotShadowResolution() : 0;
    if (!settings_.Items().empty()) {
        // The latest one switched on wins: a place's own look (an episode's fog) over the scene's.
        const RenderSettings& s = *settings_.Items().back();
        env.fog = s.fog && s.fogDensity > 0;
        env.fogColor = s.fogColor;
        env.fogDensity = std::max(0.0f, s.fogDensity);
        env.ambient = Vec3(s.ambientColor) * std::max(0.0f, s.ambientIntensity);
        env.fogHeightFalloff = std::max(0.0f, s.fogHeightFalloff);
        env.fogBaseHeight = s.fogBaseHeight;
        env.sky = s.sky;
        env.skyTop = Vec3(s.skyTopColor);
        env.skyHorizon = Vec3(s.skyHorizonColor);
        const Vec3 moon = EulerDegrees(s.moonRotation) * Vec3(0, 0, 1);
        env.moonDirection = glm::length(moon) > 1e-6f ? glm::normalize(moon) : Vec3(0, 1, 0);
        env.exposure = std::clamp(s.exposure, 0.05f, 20.0f);
        // The scene's value is limited before the quality factor applies, so a bloom of 3 counts
        // as 1.
        env.bloom = std::clamp(s.bloom, 0.0f, 1.0f) * (q ? q->BloomScale() : 1.0f);
    }
}

void RenderSystem::GatherEffects(RenderFrame& out) {
    for (const ParticleSystem* p : particles_.Items()) {
        const uint32_t bit = LayerBit(p->Object());
        for (const ParticleSystem::Particle& q : p->Particles()) {
            // Runs from 0 at birth to 1 at the end of life: age 1 of 4 gives 0.25, and fading
            // leaves 0.75 of the alpha. A life of zero counts as over, which avoids the division.
            const float t = q.life > 0 ? std::clamp(q.age / q.life, 0.0f, 1.0f) : 1.0f;
            Color c = p->color;
            if (p->fadeOut) c.w *= 1.0f - t;
            out.billboards.push_back({q.position, p->size, c, bit});
        }
    }
    const double now = Time::SinceStart();
    for (const TrailRenderer* t : trails_.Items()) {
        RenderTrail r;
        // All trails share one point array, and each is a range of it given by first and count.
        r.first = static_cast<uint32_t>(out.trailPoints.size());
        r.width = t->width;
        r.color = t->color;
        r.layerBit = LayerBit(t->Object());
        // The floor keeps the division below finite. With a life of 2 seconds, a point 0.5 seconds
        // old gets 0.75.
        const float life = std::max(1e-3f, t->time);
        for (const TrailRenderer::Point& p : t->Points())
            out.trailPoints.push_back(
                {p.position, std::clamp(1.0f - static_cast<float>(now - p.born) / life, 0.0f, 1.0f)});
        // The object's present position closes the trail at full strength, so it reaches the
        // object between recorded points.
        out.trailPoints.push_back({t->Transform().Position(), 1.0f});
        r.count = static_cast<uint32_t>(out.trailPoints.size()) - r.first;
        // A single point spans no segment, so it is taken out of the shared array again.
        if (r.count >= 2)
            out.trails.push_back(r);
        else
            out.trailPoints.resize(r.first);
    }
    for (const PostProcessVolume* v : volumes_.Items()) {
        // Volumes with the same effect do not add up; the strongest counts, so 0.3 and 0.5 give
        // 0.5 in either order.
        const float s = v->Strength();
        switch (v->effect) {
            case PostEffect::Vignette:
                out.post.vignette = std::max(out.post.vignette, s);
                break;
            case PostEffect::Blur:
                out.post.blur = std::max(out.post.blur, s);
                break;
            case PostEffect::MotionBlur:
                out.post.motionBlur = std::max(out.post.motionBlur, s);
                break;
            case PostEffect::AmbientOcclusion:
                out.post.ambientOcclusion = std::max(out.post.ambientOcclusion, s);
                break;
        }
    }
    // Scaled once, after the volumes have been merged.
    if (const QualitySettings* q = QualitySettings::Current()) out.post.ambientOcclusion *= q->OcclusionScale();
}

RenderSystem* InstallRenderSystem(Runtime& runtime, std::shared_ptr<Renderer> renderer) {
    if (!runtime.Find<QualitySettings>()) runtime.AddSubsystem(std::make_unique<QualitySettings>());
    // An existing system only changes its renderer, so its tracked components and loaded meshes
    // survive and pointers to it stay valid.
    if (RenderSystem* existing = runtime.Find<RenderSystem>()) {
        existing->SetRenderer(std::move(renderer));
        return existing;
    }
    return runtime.AddSubsystem(std::make_unique<RenderSystem>(std::move(renderer)));
}

}  // namespace engine
