/*
 * Finds what the player is looking at and acts on it, and handles the trigger volumes the player
 * walks into. Each frame CastInteractionRay sets itemtag and the matching Current reference.
 * Interact and HasHandler later read that pair, so a press acts on what the last cast left.
 * kRayOrder, Current, HandlerOf and InteractLabel are parallel tables keyed by the same enum and
 * must change together. Handlers are reached by registered type and method names, so this code
 * needs none of their headers. Trigger entry takes a separate path that advances the level
 * counters, saves, and may hand over to a cinematic.
 */
#include "game/player/PlayerManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/LevelTriggerHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/episode/UImanager.h"
#include "game/state/AudioClips.h"
#include "game/state/GameManager.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
using Tag = PlayerManager::CurrentTag;

// The object tags the ray compares, in this fixed order, and the kind each selects.
struct RayKind {
    const char* objectTag;
    Tag tag;
};
// Every tag listed here needs a case in Current, because ClearCurrent and the ray loop dereference
// its result without a null test. None is left out for that reason.
constexpr std::array<RayKind, 13> kRayOrder{{
    {"Door", Tag::Door},
    {"Key", Tag::Key},
    {"Ammo", Tag::ammos},
    {"Chest", Tag::chest},
    {"Weapon", Tag::Weapon},
    {"Medi", Tag::MedicBox},
    {"Journal", Tag::Journal},
    {"Fuse", Tag::Fuse},
    {"FuseBox", Tag::FuseBox},
    {"Lever", Tag::Lever},
    {"Shop", Tag::shop},
    {"Diamond", Tag::Diamond},
    {"Cat", Tag::Cat},
}};

// Tests the object against every tag in kRayOrder, so adding a row there also makes that kind's
// trigger volumes stop the ray.
bool Interactable(const engine::SceneObject& o) {
    return std::any_of(kRayOrder.begin(), kRayOrder.end(), [&](const RayKind& k) { return o.CompareTag(k.objectTag); });
}

// The first thing the ray meets: a solid collider, or the reach volume (a trigger) of an
// interactable, which small pickups carry so a person need not aim at a few centimetres. Other
// triggers (checkpoints, scares, waves) are walked through and do not hide what lies beyond.
std::optional<engine::RaycastHit> ReachRay(const engine::Vec3& from, const engine::Vec3& dir, uint32_t mask) {
    // Triggers are requested from the query because the reach volumes are triggers; the unwanted
    // ones are dropped in the loop below.
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(from, dir, PlayerManager::kRayLength, mask, engine::QueryTriggers::Collide);
    // Keeps the smallest distance, so the result does not depend on the order of the hits. With a
    // checkpoint trigger at 0.5, a wall at 1.2 and a key's reach volume at 1.8, the checkpoint is
    // skipped and the wall wins, so a key cannot be reached through a wall. On equal distances the
    // earlier hit stays.
    std::optional<engine::RaycastHit> first;
    for (const engine::RaycastHit& h : hits) {
        if (!h.collider || !h.object) continue;
        if (h.collider->IsTrigger() && !Interactable(*h.object)) continue;
        if (!first || h.distance < first->distance) first = h;
    }
    return first;
}

// The handler component (registered type name) and operation each kind hands its object to; shop
// and cat have none.
struct Handler {
    const char* type;
    const char* method;
};
// A null type means that the kind is handled inside Interact itself. Both strings must match the
// names the handler was registered with; a mismatch makes HasHandler false and Interact return
// early.
Handler HandlerOf(Tag tag) {
    switch (tag) {
        case Tag::Key: return {"KeyHandler", "GrabKey"};
        case Tag::Weapon: return {"WeaponUnlockHandler", "PickWeapon"};
        case Tag::Door: return {"DoorInteraction", "OpenDoor"};
        case Tag::ammos: return {"AmmoHandler", "GetAmmos"};
        case Tag::chest: return {"ChestHandler", "OpenDoor"};
        case Tag::MedicBox: return {"MedicBoxHandler", "GetMedic"};
        case Tag::Journal: return {"JournalHandler", "GetJournal"};
        case Tag::Fuse: return {"GrabFuse", "Grab"};
        case Tag::FuseBox: return {"FuseBoxHandler", "InsertFuse"};
        case Tag::Lever: return {"LeverHandler", "InteractLever"};
        case Tag::Diamond: return {"DiamondHandler", "GetDiamonds"};
        default: return {nullptr, nullptr};
    }
}

// Accepts a null component and one without type information, returning false for both, so callers
// can pass the result of a lookup straight in.
bool HasMethod(const engine::Component* c, std::string_view method) {
    return c && c->Type() && c->Type()->info->FindMethod(method);
}

// What the interact button says while the ray is on something, so a newcomer knows what E does.
const char* InteractLabel(Tag tag) {
    switch (tag) {
        case Tag::Key: return "Take key";
        case Tag::Weapon: return "Take gun";
        case Tag::ammos: return "Take ammo";
        case Tag::MedicBox: return "Take kit";
        case Tag::Fuse: return "Take fuse";
        case Tag::Diamond: return "Take";
        case Tag::Journal: return "Read";
        case Tag::Door:
        case Tag::chest: return "Open";
        case Tag::FuseBox: return "Fit fuse";
        case Tag::Lever: return "Pull";
        case Tag::shop: return "Shop";
        default: return "Use";
    }
}

// Does nothing when there is no UI or no button. The label is rewritten only when the button is
// shown, which is why hiding it needs no tag.
void SetInteractButton(bool on, Tag tag = Tag::None) {
    UImanager* ui = UImanager::Instance();
    engine::SceneObject* btn = ui ? ui->InteractBtn.Get() : nullptr;
    if (!btn) return;
    btn->SetActive(on);
    if (!on) return;
    for (engine::Transform* c : btn->Transform().Children())
        if (c->Object().Name() == "Label")
            if (auto* text = c->Object().GetComponent<engine::Text>()) text->SetText(InteractLabel(tag));
}

void ActivateBlur() {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    if (!gp) return;
    if (engine::PostProcessVolume* blur = gp->BlurMode.Get()) blur->Object().SetActive(true);
}

// The clip is passed as a pointer to member, so callers can name it before knowing whether
// AudioClips exists. If either singleton is absent, no sound plays.
void PlayEffect(std::string AudioClips::*clip) {
    AudioClips* clips = AudioClips::Instance();
    if (!clips) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(clips->*clip);
}

// The scene object a reflected reference field points to: an object field, or a component's object.
engine::SceneObject* ReferencedObject(engine::Component& c, std::string_view field) {
    // Returns null when the component has no field information, the field is unknown, or its type
    // is not a reference.
    const engine::RecordInfo* info = engine::FieldsOf(c);
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f || !f->type->getRef) return nullptr;
    engine::RefTarget* t = f->type->getRef(f->address(engine::FieldBase(c)));
    // The field kind decides the cast: an object reference is already the scene object, while for
    // other references the target must prove to be a component before its object is taken.
    if (f->type->kind == engine::FieldKind::ObjectRef) return static_cast<engine::SceneObject*>(t);
    auto* comp = dynamic_cast<engine::Component*>(t);
    return comp ? &comp->Object() : nullptr;
}

// Returns false and writes nothing if the field is missing or is not a bool.
bool SetBoolField(engine::Component& c, std::string_view field, bool value) {
    const engine::RecordInfo* info = engine::FieldsOf(c);
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    // The write below goes through an untyped address, so without this kind test it could
    // overwrite part of a field of another type.
    if (!f || f->type->kind != engine::FieldKind::Bool) return false;
    *static_cast<bool*>(f->address(engine::FieldBase(c))) = value;
    return true;
}
}  // namespace

// An index beyond the name table gives "None". A negative value is covered too, as the conversion
// to size_t turns it into a very large one.
const char* PlayerManager::TagName(CurrentTag tag) {
    const auto* names = engine::EnumNames<CurrentTag>::Get();
    const auto i = static_cast<size_t>(tag);
    return i < names->size() ? (*names)[i].c_str() : "None";
}

// The strings are lookup keys: the reflection helpers above find members of other components by
// names registered in this way, so they are separate from the C++ identifiers and a rename must
// consider both.
void PlayerManager::Describe(engine::Describer<PlayerManager>& d) {
    d.Field("mainCam", &PlayerManager::mainCam);
    d.Field("ignoreLayer", &PlayerManager::ignoreLayer);
    d.Field("fps", &PlayerManager::fps);
    d.Field("PlayerAudio", &PlayerManager::PlayerAudio);
    d.Field("PlayerHit", &PlayerManager::PlayerHit);
    d.Field("WM", &PlayerManager::WM);
    d.Field("IsWalking", &PlayerManager::IsWalking);
    d.Field("IsIdle", &PlayerManager::IsIdle);
    d.Field("IsRunning", &PlayerManager::IsRunning);
    d.Field("IsAim", &PlayerManager::IsAim);
    d.Field("IsJumping", &PlayerManager::IsJumping);
    d.Field("IsDead", &PlayerManager::IsDead);
    d.Field("itemtag", &PlayerManager::itemtag);
    d.Field("CurrentDoor", &PlayerManager::CurrentDoor);
    d.Field("CurrentKey", &PlayerManager::CurrentKey);
    d.Field("CurrentAmmoPack", &PlayerManager::CurrentAmmoPack);
    d.Field("CurrentChest", &PlayerManager::CurrentChest);
    d.Field("CurrentWeapon", &PlayerManager::CurrentWeapon);
    d.Field("CurrentMedicBox", &PlayerManager::CurrentMedicBox);
    d.Field("CurrentJournal", &PlayerManager::CurrentJournal);
    d.Field("CurrentFuse", &PlayerManager::CurrentFuse);
    d.Field("CurrentFuseBox", &PlayerManager::CurrentFuseBox);
    d.Field("CurrentLever", &PlayerManager::CurrentLever);
    d.Field("CurrentShop", &PlayerManager::CurrentShop);
    d.Field("CurrentDiamondBox", &PlayerManager::CurrentDiamondBox);
    d.Field("CurrentCat", &PlayerManager::CurrentCat);
    d.Method("Interact", &PlayerManager::Interact);
    d.Method("DisactiveUI", &PlayerManager::DisactiveUI);
}

// Returns the address of the member, not a copy, so callers can assign or reset the reference
// through it. Callers passing itemtag must test for null, since it can be None.
engine::Ref<engine::SceneObject>* PlayerManager::Current(CurrentTag tag) {
    switch (tag) {
        case Tag::Key: return &CurrentKey;
        case Tag::Weapon: return &CurrentWeapon;
        case Tag::Door: return &CurrentDoor;
        case Tag::ammos: return &CurrentAmmoPack;
        case Tag::chest: return &CurrentChest;
        case Tag::MedicBox: return &CurrentMedicBox;
        case Tag::Journal: return &CurrentJournal;
        case Tag::Fuse: return &CurrentFuse;
        case Tag::FuseBox: return &CurrentFuseBox;
        case Tag::Lever: return &CurrentLever;
        case Tag::shop: return &CurrentShop;
        case Tag::Diamond: return &CurrentDiamondBox;
        case Tag::Cat: return &CurrentCat;
        default: return nullptr;  // None has no object
    }
}

void PlayerManager::ClearCurrent() {
    for (const RayKind& k : kRayOrder) Current(k.tag)->Reset();
}

// Fetches the references that the other methods use and applies saved settings. Each lookup may
// come back empty; without GameData the mouse sensitivity and the medic box text keep their
// present values.
void PlayerManager::OnFirstFrame() {
    WM = PeerComponents::On(&Object(), "WeaponManager");
    fps = GetComponent<FirstPersonController>();
    GameManager* gm = GameManager::instance();
    GameData* data = gm ? gm->GData.get() : nullptr;
    // One saved sensitivity drives both axes.
    if (FirstPersonController* f = fps.Get(); f && data) {
        f->m_MouseLook.XSensitivity = data->MouseSensitivity;
        f->m_MouseLook.YSensitivity = data->MouseSensitivity;
    }
    PlayerAudio = GetComponent<engine::AudioSource>();
    itemtag = CurrentTag::None;
    mainCam = engine::Camera::Main();
    if (UImanager* ui = UImanager::Instance(); ui && data)
        if (engine::Text* t = ui->MedicBox.Get()) t->SetText(std::to_string(data->NoOfMedicBox));
}

void PlayerManager::OnFrame() { CastInteractionRay(); }

// Refreshes the remembered object, its kind and the button from a single ray. A missing camera is
// treated like a ray that hits nothing.
void PlayerManager::CastInteractionRay() {
    engine::Camera* cam = mainCam.Get();
    std::optional<engine::RaycastHit> hit;
    if (cam) {
        const engine::Transform& t = cam->Transform();
        // The ignore mask is inverted into a mask of layers to hit: 0 becomes all bits set, so
        // every layer counts, while 4 clears only bit 2.
        hit = ReachRay(t.Position(), glm::normalize(t.Forward()), ~static_cast<uint32_t>(ignoreLayer));
    }
    // With nothing in reach the references, the kind and the button are all reset, so a later
    // Interact finds no target.
    if (!hit || !hit->object) {
        ClearCurrent();
        itemtag = CurrentTag::None;
        SetInteractButton(false);
        return;
    }
    engine::SceneObject& target = *hit->object;
    // Visits every kind even after a match, because the resets are what drop the object remembered
    // from an earlier frame. Moving from a key to a chest sets CurrentChest and clears CurrentKey
    // in the same pass.
    for (const RayKind& k : kRayOrder) {
        if (target.CompareTag(k.objectTag)) {
            itemtag = k.tag;
            SetInteractButton(true, k.tag);
            *Current(k.tag) = &target;
        } else {
            Current(k.tag)->Reset();
        }
    }
}

// Applies the same conditions as Interact without side effects, so a caller can learn beforehand
// whether a press would do something. Shop and cat pass as soon as an object is remembered.
bool PlayerManager::HasHandler() {
    const engine::Ref<engine::SceneObject>* current = Current(itemtag);
    engine::SceneObject* target = current ? current->Get() : nullptr;
    if (!target) return false;
    const Handler h = HandlerOf(itemtag);
    return !h.type || HasMethod(PeerComponents::On(target, h.type), h.method);
}

// Checks the target and its handler before touching anything, so a press that cannot be served
// leaves the button showing.
void PlayerManager::Interact() {
    engine::Log::Info(TagName(itemtag));
    engine::Ref<engine::SceneObject>* current = Current(itemtag);
    engine::SceneObject* target = current ? current->Get() : nullptr;
    if (!target) return;
    const Handler h = HandlerOf(itemtag);
    engine::Component* handler = h.type ? PeerComponents::On(target, h.type) : nullptr;
    if (h.type && !HasMethod(handler, h.method)) return;  // no handler: the branch does nothing
    // These three kinds return early and so skip the blur and sound at the end. For the diamond
    // the button is hidden before its handler runs; the default path hides it afterwards.
    switch (itemtag) {
        case Tag::shop:
            SetInteractButton(false);
            if (UImanager* ui = UImanager::Instance()) ui->OpenWeaponUpgradePanel();
            return;
        case Tag::Cat:
            SetInteractButton(false);
            UImanager::EpisodeCompleteEvent().Invoke();
            return;
        case Tag::Diamond:
            SetInteractButton(false);
            PeerComponents::Call(handler, h.method);
            return;
        default: break;
    }
    PeerComponents::Call(handler, h.method);
    SetInteractButton(false);
    // The blur and the sound depend on the kind alone; whatever the handler did with the object is
    // not consulted.
    if (itemtag == Tag::Weapon || itemtag == Tag::Fuse) ActivateBlur();
    if (itemtag == Tag::Door) PlayEffect(&AudioClips::PickUp);
}

void PlayerManager::DisactiveUI() {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->SetControls(false);
}

// Colliders with other tags are ignored here. The end point raises the same event as interacting
// with the cat, so both ways of finishing share its listeners.
void PlayerManager::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    if (o.CompareTag("LT")) {
        OnLevelTrigger(o);
    } else if (o.CompareTag("EndPoint")) {
        UImanager::EpisodeCompleteEvent().Invoke();
    }
}

// Moves LevelSelected first, then the episode's completed count, then saves. The marker, sound and
// advert steps run even if the completed count could not advance.
void PlayerManager::OnLevelTrigger(engine::SceneObject& trigger) {
    engine::Log::Info("Auto saving");
    GameManager* gm = GameManager::instance();
    GameData* data = gm ? gm->GData.get() : nullptr;
    if (!gm || !data) {
        engine::Log::Error("PlayerManager: level trigger passed without a GameManager and its GameData; nothing advanced");
        return;
    }
    // Past the episode's last level there is no start to restart from: stay on the last one.
    GamePlayHandler* hub = GamePlayHandler::Instance();
    // A value of -1 stands for an unknown last level and removes the cap. With a last level of 4,
    // LevelSelected goes from 3 to 4 and then stays at 4.
    const int lastLevel = hub ? hub->LastLevel() : -1;
    if (lastLevel < 0 || gm->LevelSelected < lastLevel) gm->LevelSelected += 1;
    // The index is checked at both ends before it is used on ES, since a bad one would read
    // outside the vector.
    if (gm->EpisodeSelected < 0 || gm->EpisodeSelected >= static_cast<int>(data->ES.size())) {
        engine::Log::Error(fmt::format("PlayerManager: EpisodeSelected {} is outside GameData.ES (size {}); the "
                                       "checkpoint is not advanced",
                                       gm->EpisodeSelected, data->ES.size()));
    } else if (Episodesstats& s = data->ES[static_cast<size_t>(gm->EpisodeSelected)]; s.levelsCompleted < s.totallevels) {
        // The count is raised before triggers are refreshed and stats saved, so both calls see the
        // new value. With totallevels at 5 the last raise is from 4 to 5; after that this whole
        // block, cinematic included, is skipped.
        s.levelsCompleted += 1;
        GamePlayHandler* gp = GamePlayHandler::Instance();
        if (gp) gp->ActivelvlTriggers();
        if (UImanager* ui = UImanager::Instance()) ui->SaveCurrentGameStats();
        const auto* lt = trigger.GetComponent<LevelTriggerHandler>();
        if (lt && lt->HasCinematics) {
            if (gp) gp->ShowCinematic();
            DisactiveUI();
            // Switches off the player's own object while this method is still running; the
            // statements below are still carried out.
            Object().SetActive(false);
        }
    }
    // The marker is optional. It is changed through reflection by field name, and a missing field
    // or empty reference just skips that change.
    if (engine::Component* marker = PeerComponents::On(&trigger, "EnemyDirection")) {
        SetBoolField(*marker, "ObjectClose", true);
        if (engine::SceneObject* wp = ReferencedObject(*marker, "WayPoint")) wp->SetActive(false);
    }
    PlayEffect(&AudioClips::CheckPoint);
    // Tests the level after the advance above: going from 1 to 2 passes, going from 2 to 3 does
    // not. The time scale is set back to 1 once the call returns.
    if (gm->LevelSelected % 2 == 0 && data->GamePlayAd) {
        engine::Log::Info("Attemting to show ad");
        PeerComponents::Call(PeerComponents::Find("MonetizationManager"), "ShowTrevixInterstitialMediation");
        engine::Time::SetTimeScale(1.0f);
    }
}

}  // namespace game
