/*
 * Projects the owner's position to the screen and moves a marker on the direction canvas to it.
 * OnFirstFrame makes the marker hidden; OnFrame then re-reads player and camera, clamps the
 * projected point, writes position and distance, and tests last for retirement. ObjectClose stops
 * these updates altogether, while IsIndicatorOffTheScreen only keeps the marker hidden as
 * placement and text carry on. The enable, disable and destroy hooks tie the marker to its owner,
 * because it hangs under the canvas and not under the owner.
 */
#include "game/armed/EnemyDirection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "game/episode/GamePlayHandler.h"
#include "game/state/NumberFormat.h"

namespace game {

void EnemyDirection::Describe(engine::Describer<EnemyDirection>& d) {
    d.Field("WayPointPrefab", &EnemyDirection::WayPointPrefab);
    d.Field("WayPoint", &EnemyDirection::WayPoint);
    d.Field("Distance", &EnemyDirection::Distance);
    d.Field("Player", &EnemyDirection::Player);
    d.Field("Cam", &EnemyDirection::Cam);
    d.Field("MaxDist", &EnemyDirection::MaxDist);
    d.Field("offSet", &EnemyDirection::offSet);
    d.Field("IsIndicatorOffTheScreen", &EnemyDirection::IsIndicatorOffTheScreen);
    d.Field("ObjectClose", &EnemyDirection::ObjectClose);
}

void EnemyDirection::OnFirstFrame() {
    IsIndicatorOffTheScreen = false;
    GamePlayHandler* h = GamePlayHandler::Instance();
    if (!h) return;
    Player = h->Player.Get();
    Cam = h->PlayerCam.Get();
    engine::Canvas* canvas = h->DirectionCanvas.Get();
    // Without a template or canvas no marker is made, and OnFrame makes none later: it returns at
    // its null marker check.
    if (!WayPointPrefab || !canvas) return;
    WayPoint = engine::Instantiate(WayPointPrefab, &canvas->Object());
    if (engine::SceneObject* m = WayPoint.Get()) {
        Distance = m->GetComponentInChildren<engine::Text>(true);
        Show(false);  // the first frame decides
    }
}

void EnemyDirection::Show(bool on) {
    if (engine::SceneObject* m = WayPoint.Get(); m && m->ActiveSelf() != on) m->SetActive(on);
}

void EnemyDirection::OnFrame() {
    if (ObjectClose) return;
    if (GamePlayHandler* h = GamePlayHandler::Instance()) {
        Player = h->Player.Get();
        Cam = h->PlayerCam.Get();
    }
    engine::SceneObject* marker = WayPoint.Get();
    engine::SceneObject* cam = Cam.Get();
    engine::SceneObject* player = Player.Get();
    if (!marker || !cam) return;
    engine::Camera* camera = cam->GetComponent<engine::Camera>();
    if (!camera) return;
    const engine::PixelSize screen = engine::RenderSystem::ScreenSize();
    const engine::Vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
    engine::Canvas* canvas = marker->GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor(pixels) : 1.0f;
    // Half the image's size in pixels.
    float w = 0.0f, h = 0.0f;
    if (engine::Image* img = marker->GetComponentInChildren<engine::Image>(true)) {
        if (auto* r = img->Object().GetComponent<engine::RectLayout>()) {
            // Layout units become pixels here: a width of 100 at scale 2 gives a half width of
            // 100.
            w = r->Size().x * scale * 0.5f;
            h = r->Size().y * scale * 0.5f;
        }
    }
    const engine::Vec3 s = camera->WorldToScreenPoint(Transform().Position() + offSet, pixels);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With 1920 pixels and w = 50, an s.x of 2000 lands on 1870.
    const float x = std::clamp(s.x, w, std::max(w, pixels.x - w));
    const float y = std::clamp(s.y, h, std::max(h, pixels.y - h));
    if (!IsIndicatorOffTheScreen) Show(s.z > 0.0f);
    placed_ = engine::Vec3(x, y, s.z);
    // Canvas units run from the top-left corner downward; screen pixels from the bottom-left upward.
    if (auto* r = marker->GetComponent<engine::RectLayout>()) {
        // With y running downward, anchor y = 1 is the bottom edge, so the negated height counts
        // up from it: y = 200 at scale 2 gives -100.
        r->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        r->SetAnchoredPosition({x / scale, -y / scale});
    }
    // A missing player reads as distance 0; the player test below keeps that 0 from retiring the
    // marker.
    const float dist = player ? glm::length(Transform().Position() - player->Transform().Position()) : 0.0f;
    if (engine::Text* t = Distance.Get()) t->SetText(NumberFormat::Whole(static_cast<std::int64_t>(std::lround(dist))) + "m");
    if (player && dist < MaxDist && !IsIndicatorOffTheScreen) {
        IsIndicatorOffTheScreen = true;
        Show(false);
    }
}

// Does nothing when it comes before OnFirstFrame has made the marker.
void EnemyDirection::OnEnable() {
    // Back with its object: the next frame shows it again where it belongs.
    if (!IsIndicatorOffTheScreen && !ObjectClose && WayPoint) OnFrame();
}

void EnemyDirection::OnDisable() { Show(false); }

void EnemyDirection::OnDestroy() {
    if (engine::SceneObject* m = WayPoint.Get()) engine::World::Current().Destroy(m);
}

}  // namespace game
