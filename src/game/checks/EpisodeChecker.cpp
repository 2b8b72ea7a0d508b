/*
 * Finds content mistakes that would leave an episode unplayable or impossible to finish, and
 * returns them as lines of text. CheckAll builds the scene files that mention GamePlayHandler and
 * passes their roots to CheckScene, which makes an EpisodeCheck per episode and calls Run. The
 * steps of Run share state and need their order: the constructor collects the components, Record
 * to Ends check references and settings and settle what play switches on, and Navigation then
 * builds a navmesh and asks what can be walked to. A mistake adds a line and checking goes on
 * where it still makes sense.
 */
#include "game/checks/EpisodeChecker.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/Collider.h"
#include "game/armed/AIHealth.h"
#include "game/checks/EpisodeContent.h"
#include "game/checks/EpisodeNavmesh.h"
#include "game/checks/ProgressFlagTable.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/LevelTriggerHandler.h"
#include "game/episode/ObjSpawner.h"
#include "game/episode/SpecialEventHandler.h"
#include "game/interactables/ChestHandler.h"
#include "game/interactables/DoorInteraction.h"
#include "game/interactables/FuseBoxHandler.h"
#include "game/interactables/GrabFuse.h"
#include "game/interactables/KeyHandler.h"
#include "game/interactables/LeverHandler.h"

namespace game {

namespace {
using engine::SceneObject;
using engine::Vec3;
using Episode = EpisodeContent::Episode;

// The tags the player's interaction ray answers to.
constexpr std::array<std::string_view, 13> kInteractableTags{"Door", "Key",     "Ammo", "Chest",   "Weapon",
                                                             "Medi", "Journal", "Fuse", "FuseBox", "Lever",
                                                             "Shop", "Diamond", "Cat"};

// A component together with the object that carries it, since messages need the object and checks
// the component. Both are borrowed pointers into the scene, good only while its roots live.
template <class T>
struct Found {
    const SceneObject* object;
    const T* component;
};

// Lists every T on the given objects, in their order. An object with two such components appears
// twice, so each component is checked in its own right.
template <class T>
std::vector<Found<T>> Collect(const std::vector<const SceneObject*>& objects) {
    std::vector<Found<T>> out;
    for (const SceneObject* o : objects)
        for (const T* c : o->GetComponents<T>()) out.push_back({o, c});
    return out;
}

// Compares identity, not names. An empty entry in the list reads as null, so o must be a real
// object or an empty slot would count as a match.
bool Lists(const std::vector<engine::Ref<SceneObject>>& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == o; });
}

// Where the player's ray meets an object: its first collider's centre, else its origin.
Vec3 ReachPoint(const SceneObject& o) {
    const engine::Transform& t = o.Transform();
    if (const auto* c = o.GetComponent<engine::Collider>()) return t.TransformPoint(c->Center());
    return t.Position();
}

// The object's trigger volume in the world (the box around other shapes), or nothing.
std::optional<WorldBox> TriggerVolume(const SceneObject& o) {
    for (const engine::Collider* c : o.GetComponents<engine::Collider>()) {
        // Solid colliders are passed over and the first trigger decides; later triggers on the
        // same object are not looked at.
        if (!c->IsTrigger()) continue;
        const engine::Transform& t = o.Transform();
        // A mirrored object has a negative scale; without the absolute value its box would get
        // negative half extents.
        const Vec3 s = glm::abs(t.LossyScale());
        const engine::Collider::ShapeParams p = c->Params();
        Vec3 size = p.size;
        if (p.kind == engine::Collider::ShapeKind::Sphere) size = Vec3(2.0f * p.radius);
        if (p.kind == engine::Collider::ShapeKind::Capsule) {
            size = Vec3(2.0f * p.radius);
            // The long axis is never shorter than the caps: radius 0.5, height 2 and direction 1
            // give a box of 1 x 2 x 1, while height 0.4 still gives 1 along the axis. The clamp
            // keeps an odd direction value from indexing outside the vector.
            size[std::clamp(p.direction, 0, 2)] = std::max(p.height, 2.0f * p.radius);
        }
        return WorldBox{t.TransformPoint(c->Center()), t.Rotation(), size * s * 0.5f};
    }
    return std::nullopt;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Checks one episode, for a single Run: the lists filled on the way, such as endKeys_ and starts_,
// are appended to and never cleared. It keeps references to the content, the settings, the kill
// cache and the error list, so these must outlive it.
class EpisodeCheck {
public:
    // `killCounted` remembers, per template name, whether its copies count as wave kills (templates
    // are shared by the episodes' pools).
    EpisodeCheck(const EpisodeContent& content, const Episode& e, int totalLevels,
                 const engine::NavSettings& nav, std::map<std::string, bool>& killCounted,
                 std::vector<std::string>& errors)
        : content_(content),
          e_(e),
          rec_(*e.record),
          totalLevels_(totalLevels),
          nav_(nav),
          killCounted_(killCounted),
          errors_(errors) {
        objects_ = EpisodeContent::ObjectsOf(e);
        keys_ = Collect<KeyHandler>(objects_);
        doors_ = Collect<DoorInteraction>(objects_);
        fuses_ = Collect<GrabFuse>(objects_);
        boxes_ = Collect<FuseBoxHandler>(objects_);
        levers_ = Collect<LeverHandler>(objects_);
        chests_ = Collect<ChestHandler>(objects_);
        // Starts with what set-up switches on; Wave and Ends add their triggers when something in
        // play will switch them on.
        activated_ = EpisodeContent::SetUpActivated(e);
    }

    void Run() {
        // Env is the root the navmesh is built from and the place the episode is played in, so its
        // absence ends the run with one line instead of a string of follow-up errors.
        if (!rec_.Env) {
            Error(content_.Where(e_) + ": Env is not set; the episode has no environment to play in");
            return;
        }
        // The order matters: Wave puts its trigger into activated_ before Ends asks whether the
        // end point is in play, and Navigation reads waveOn_, endOn_, endKeys_ and endDoors_,
        // which the steps before it fill.
        Record();
        Pairs();
        Wave();
        Levels();
        Ends();
        Navigation();
    }

private:
    void Error(std::string line) { errors_.push_back(std::move(line)); }
    std::string At(const SceneObject& o) const { return content_.Where(o); }
    std::string Ep() const { return content_.Where(e_); }
    std::string Other(const SceneObject& o) const { return content_.Locate(o); }
    bool Mine(const SceneObject& o) const { return content_.EpisodeOf(o) == &e_; }

    // ---- The episode's record names its own objects ---------------------------------------------
    void Record() {
        // An empty reference passes here; fields that must be filled, such as SpawnPoints and
        // PlayerPos, are reported by Wave and Levels, with what their absence means for play.
        auto own = [&](const engine::Ref<SceneObject>& ref, const std::string& field) {
            const SceneObject* o = ref.Get();
            if (o && !Mine(*o))
                Error(fmt::format("{}: {} {} is not part of this episode", Ep(), field, Other(*o)));
        };
        // Pairing each list with its field name lets one loop cover them and name the exact slot,
        // for example Keys[2]. A list left out of this table goes unchecked for ownership.
        const std::pair<const char*, const Episodes::Objects*> lists[] = {
            {"Keys", &rec_.Keys},
            {"Ammos", &rec_.Ammos},
            {"LvlTriggers", &rec_.LvlTriggers},
            {"Weapons", &rec_.Weapons},
            {"Chests", &rec_.Chests},
            {"MedicBox", &rec_.MedicBox},
            {"Journals", &rec_.Journals},
            {"Fuse", &rec_.Fuse},
            {"Diamonds", &rec_.Diamonds},
            {"supportingEnemies", &rec_.supportingEnemies},
            {"Waypoints", &rec_.Waypoints},
            {"JumpScarObject", &rec_.JumpScarObject},
            {"SpawnPoints", &rec_.SpawnPoints}};
        for (const auto& [name, list] : lists)
            for (size_t i = 0; i < list->size(); ++i) own((*list)[i], fmt::format("{}[{}]", name, i));
        own(rec_.SpecialsEventTrigger, "SpecialsEventTrigger");
        own(rec_.SpecialEventCinematci, "SpecialEventCinematci");
        own(rec_.EndPoint, "EndPoint");
        own(rec_.Cat, "Cat");
        for (size_t i = 0; i < rec_.GameLevels.size(); ++i) {
            own(rec_.GameLevels[i].PlayerPos, fmt::format("GameLevels[{}].PlayerPos", i));
            own(rec_.GameLevels[i].cinematics, fmt::format("GameLevels[{}].cinematics", i));
        }
        // The kills end only the wave of the episode's SpecialsEventTrigger.
        for (const auto& w : Collect<SpecialEventHandler>(objects_))
            if (w.object != rec_.SpecialsEventTrigger.Get())
                Error(fmt::format(
                    "{}: a SpecialEventHandler that is not the episode's SpecialsEventTrigger: its wave "
                    "would never end",
                    At(*w.object)));
    }

    // ---- Keys and doors, fuses and fuse boxes, levers ------------------------------------------
    void Pairs() {
        // Walks from each key to its doors. The tests form a chain, so a slot yields at most one
        // line: first that the object exists, then that it is a door, then that it belongs here,
        // and only then that both sides carry the same KeyNamePrefs text.
        for (const auto& k : keys_)
            for (size_t i = 0; i < k.component->RespectiveDoors.size(); ++i) {
                const SceneObject* d = k.component->RespectiveDoors[i].Get();
                const std::string field = fmt::format("KeyHandler.RespectiveDoors[{}]", i);
                if (!d) {
                    Error(fmt::format("{}: {} is empty", At(*k.object), field));
                    continue;
                }
                const auto* door = d->GetComponent<DoorInteraction>();
                if (!door)
                    Error(fmt::format("{}: {} {} has no DoorInteraction", At(*k.object), field, Other(*d)));
                else if (!Mine(*d))
                    Error(fmt::format("{}: {} {} is a door of another episode", At(*k.object), field,
                                      Other(*d)));
                else if (door->KeyNamePrefs != k.component->KeyNamePrefs)
                    Error(fmt::format(
                        "{}: KeyHandler.KeyNamePrefs {} differs from DoorInteraction.KeyNamePrefs {} of "
                        "its door {}",
                        At(*k.object), Quoted(k.component->KeyNamePrefs), Quoted(door->KeyNamePrefs),
                        d->Path()));
            }
        // The opposite direction: the keys may be right in themselves while some locked door is in
        // no key's list. Unlocked doors need no key.
        for (const auto& d : doors_) {
            if (!d.component->isLocked) continue;
            const bool opened = std::any_of(keys_.begin(), keys_.end(), [&](const auto& k) {
                return Lists(k.component->RespectiveDoors, d.object);
            });
            if (!opened)
                Error(
                    fmt::format("{}: locked door (DoorInteraction.KeyNamePrefs {}) that no KeyHandler of the "
                                "episode lists in RespectiveDoors: it never opens",
                                At(*d.object), Quoted(d.component->KeyNamePrefs)));
        }
        for (const auto& f : fuses_) {
            const SceneObject* b = f.component->RespectiveFuseBox.Get();
            if (!b) {
                Error(fmt::format("{}: GrabFuse.RespectiveFuseBox is empty", At(*f.object)));
                continue;
            }
            const auto* box = b->GetComponent<FuseBoxHandler>();
            if (!box)
                Error(fmt::format("{}: GrabFuse.RespectiveFuseBox {} has no FuseBoxHandler", At(*f.object),
                                  Other(*b)));
            else if (!Mine(*b))
                Error(fmt::format("{}: GrabFuse.RespectiveFuseBox {} is a fuse box of another episode",
                                  At(*f.object), Other(*b)));
            else if (box->FuseNamePrefs != f.component->FuseNamePrefs)
                Error(fmt::format(
                    "{}: GrabFuse.FuseNamePrefs {} differs from FuseBoxHandler.FuseNamePrefs {} of its "
                    "RespectiveFuseBox {}",
                    At(*f.object), Quoted(f.component->FuseNamePrefs), Quoted(box->FuseNamePrefs),
                    b->Path()));
        }
        // A box is looked at from both sides: some fuse must feed it, and its lever slots must
        // hold levers that share its ElecticPrefs text.
        for (const auto& b : boxes_) {
            const bool fed = std::any_of(fuses_.begin(), fuses_.end(), [&](const auto& f) {
                return f.component->RespectiveFuseBox.Get() == b.object;
            });
            if (!fed)
                Error(fmt::format(
                    "{}: no GrabFuse of the episode has this fuse box as RespectiveFuseBox: it is "
                    "never powered",
                    At(*b.object)));
            for (size_t i = 0; i < b.component->Levers.size(); ++i) {
                const SceneObject* l = b.component->Levers[i].Get();
                const std::string field = fmt::format("FuseBoxHandler.Levers[{}]", i);
                if (!l) {
                    Error(fmt::format("{}: {} is empty", At(*b.object), field));
                    continue;
                }
                const auto* lever = l->GetComponent<LeverHandler>();
                if (!lever)
                    Error(fmt::format("{}: {} {} has no LeverHandler", At(*b.object), field, Other(*l)));
                else if (!Mine(*l))
                    Error(fmt::format("{}: {} {} is a lever of another episode", At(*b.object), field,
                                      Other(*l)));
                else if (lever->ElecticPrefs != b.component->ElecticPrefs)
                    Error(fmt::format(
                        "{}: FuseBoxHandler.ElecticPrefs {} differs from LeverHandler.ElecticPrefs {} of "
                        "its lever {}",
                        At(*b.object), Quoted(b.component->ElecticPrefs), Quoted(lever->ElecticPrefs),
                        l->Path()));
            }
        }
        // The lock pad always enters three digits, compared as text.
        for (const auto& c : chests_) {
            const std::string& code = c.component->LockNumber;
            // Length is tested along with the characters: "042" passes, "42" and "0042" fail. A
            // chest that is not locked may hold any text, since only locked ones are reported.
            const bool threeDigits = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char ch) {
                                         return ch >= '0' && ch <= '9';
                                     });
            if (c.component->isLocked && !threeDigits)
                Error(fmt::format(
                    "{}: ChestHandler.LockNumber {} is not three digits: the lock pad never opens it",
                    At(*c.object), Quoted(code)));
        }
        // Covers a lever that no box mentions, a case the loop over the boxes above cannot see.
        for (const auto& l : levers_) {
            const bool powered = std::any_of(boxes_.begin(), boxes_.end(), [&](const auto& b) {
                return Lists(b.component->Levers, l.object);
            });
            if (!powered)
                Error(fmt::format(
                    "{}: no FuseBoxHandler of the episode lists this lever in Levers: it is never powered",
                    At(*l.object)));
        }
    }

    // ---- The wave --------------------------------------------------------------------------------
    void Wave() {
        // Collected before the trigger is looked up because they serve both outcomes: without a
        // trigger each of these keys is an error, with one any of them can start the wave.
        std::vector<const SceneObject*> waveKeys;
        for (const auto& k : keys_)
            if (k.component->ActiveSpecialEvent) waveKeys.push_back(k.object);
        const SceneObject* trigger = rec_.SpecialsEventTrigger.Get();
        if (!trigger) {
            for (const SceneObject* k : waveKeys)
                Error(
                    fmt::format("{}: KeyHandler.ActiveSpecialEvent is set but the episode has no "
                                "SpecialsEventTrigger",
                                At(*k)));
            return;
        }
        // These two episodes need no key for their wave. For the others waveOn_ depends on
        // waveKeys, and the navmesh checks of the wave are skipped while it is false.
        const bool atSetUp = e_.index == 6 || e_.index == 8;
        waveOn_ = atSetUp || !waveKeys.empty();
        if (waveOn_) activated_.insert(trigger);
        if (!waveOn_)
            Error(fmt::format(
                "{}: the wave trigger is never switched on: only episodes 6 and 8 start theirs at "
                "set-up, and no KeyHandler of the episode has ActiveSpecialEvent",
                At(*trigger)));
        if (!TriggerVolume(*trigger))
            Error(fmt::format("{}: the wave trigger has no trigger collider: the player never sets it off",
                              At(*trigger)));
        const auto* handler = trigger->GetComponent<SpecialEventHandler>();
        if (!handler) {
            Error(fmt::format("{}: the SpecialsEventTrigger has no SpecialEventHandler", At(*trigger)));
        } else {
            const SceneObject* spawner = handler->EnemySpawner.Get();
            if (!spawner)
                Error(fmt::format("{}: SpecialEventHandler.EnemySpawner is empty: the wave releases no enemy",
                                  At(*trigger)));
            else if (!spawner->GetComponent<ObjSpawner>())
                Error(fmt::format("{}: SpecialEventHandler.EnemySpawner {} has no ObjSpawner", At(*trigger),
                                  Other(*spawner)));
        }
        if (rec_.EnemiesPrefabs.empty())
            Error(Ep() + ": the wave's pool is empty: EnemiesPrefabs names no template");
        if (rec_.Enemiesmultiplier < 1)
            Error(fmt::format("{}: Enemiesmultiplier is {}: the wave's pool is empty", Ep(),
                              rec_.Enemiesmultiplier));
        for (size_t i = 0; i < rec_.EnemiesPrefabs.size(); ++i) {
            const engine::TemplateRef& t = rec_.EnemiesPrefabs[i];
            if (!t) {
                Error(fmt::format("{}: EnemiesPrefabs[{}] is empty", Ep(), i));
                continue;
            }
            if (!CountsKills(*t))
                Error(fmt::format(
                    "{}: EnemiesPrefabs[{}] {} has no AIHealth: its deaths are not counted and the wave "
                    "never ends",
                    Ep(), i, Quoted(t->Name())));
        }
        if (rec_.SpawnPoints.empty())
            Error(Ep() + ": SpawnPoints is empty: the wave has nowhere to release enemies");
        for (size_t i = 0; i < rec_.SpawnPoints.size(); ++i)
            if (!rec_.SpawnPoints[i]) Error(fmt::format("{}: SpawnPoints[{}] is empty", Ep(), i));
    }

    // Learns the answer by building a throwaway copy, which is destroyed on return. The result is
    // cached by name, so a template shared by several episodes is built once; two templates with
    // one name would share an answer. A template that fails to build counts as false, and its
    // build message is dropped.
    bool CountsKills(const engine::ObjectTemplate& t) const {
        auto it = killCounted_.find(t.Name());
        if (it != killCounted_.end()) return it->second;
        std::string err;
        std::unique_ptr<SceneObject> built = t.Build(err);
        const bool counts = built && built->GetComponentInChildren<AIHealth>(true) != nullptr;
        killCounted_.emplace(t.Name(), counts);
        return counts;
    }

    // ---- Levels and checkpoints ------------------------------------------------------------------
    void Levels() {
        const size_t n = rec_.GameLevels.size();
        // Returning here also guarantees that n is at least 1 below, which the resumes - 1 in the
        // last message relies on.
        if (n == 0) {
            Error(Ep() + ": GameLevels is empty: the episode has no level to start");
            return;
        }
        for (size_t i = 0; i < n; ++i)
            if (!rec_.GameLevels[i].PlayerPos)
                Error(
                    fmt::format("{}: GameLevels[{}].PlayerPos is empty: level {} has no start", Ep(), i, i));
        // Trigger i leads from level i to level i + 1, so the last level needs none: three levels
        // call for LvlTriggers[0] and LvlTriggers[1].
        for (size_t i = 0; i + 1 < n; ++i) {
            const SceneObject* lt = i < rec_.LvlTriggers.size() ? rec_.LvlTriggers[i].Get() : nullptr;
            if (!lt) {
                Error(fmt::format("{}: LvlTriggers[{}] is missing: level {} has no checkpoint to level {}",
                                  Ep(), i, i, i + 1));
                continue;
            }
            if (lt->Tag() != "LT")
                Error(fmt::format(
                    "{}: level trigger tagged {}: the player passes a checkpoint only in a volume "
                    "tagged \"LT\"",
                    At(*lt), Quoted(lt->Tag())));
            if (!TriggerVolume(*lt))
                Error(fmt::format("{}: level trigger without a trigger collider", At(*lt)));
        }
        // Checkpoints passed in a row from level 0; the last one passed decides where a restart
        // resumes (levelsCompleted, at most totallevels), which must be a level of GameLevels.
        size_t chain = 0;
        while (chain < rec_.LvlTriggers.size() && chain < n && rec_.LvlTriggers[chain]) ++chain;
        // A negative value means the record gave no level count, and then the restart cannot be
        // judged.
        if (totalLevels_ >= 0) {
            // Three levels, two triggers and totallevels 3 give min(2, 3) = 2, a valid index. A
            // third trigger gives 3, which is past GameLevels[2], and the message names
            // LvlTriggers[2]. A totallevels of 2 would cap that at 2 again.
            const size_t resumes = std::min(chain, static_cast<size_t>(totalLevels_));
            if (resumes >= n)
                Error(fmt::format(
                    "{}: passing LvlTriggers[{}] saves level {} as reached (totallevels is {}), but "
                    "GameLevels has only {} levels: a restart there finds no level",
                    Ep(), resumes - 1, resumes, totalLevels_, n));
        }
    }

    // ---- The end ---------------------------------------------------------------------------------
    void Ends() {
        for (const auto& k : keys_)
            if (k.component->ActiveEndPoint) endKeys_.push_back(k.object);
        const SceneObject* end = rec_.EndPoint.Get();
        if (end) {
            // Asked before the end point itself joins activated_; afterwards the answer would no
            // longer show whether it was on without a key.
            endAtSetUp_ = EpisodeContent::InPlay(*end, activated_);
            endOn_ = endAtSetUp_ || !endKeys_.empty();
            if (endOn_) activated_.insert(end);
            if (end->Tag() != "EndPoint")
                Error(fmt::format(
                    "{}: end point tagged {}: the player completes the episode only in a volume tagged "
                    "\"EndPoint\"",
                    At(*end), Quoted(end->Tag())));
            if (!TriggerVolume(*end))
                Error(fmt::format("{}: the end point has no trigger collider: the player never enters it",
                                  At(*end)));
            if (!endOn_)
                Error(fmt::format(
                    "{}: the end point is never switched on: it is inactive and no KeyHandler of the "
                    "episode has ActiveEndPoint",
                    At(*end)));
        } else {
            for (const SceneObject* k : endKeys_)
                Error(fmt::format("{}: KeyHandler.ActiveEndPoint is set but the episode has no EndPoint",
                                  At(*k)));
        }
        for (const auto& d : doors_)
            if (d.component->EpisodeCompleteAfterOpen) {
                // Added before the lock is tested, so that a door reported here still counts as an
                // end below.
                endDoors_.push_back(d.object);
                if (!d.component->isLocked)
                    Error(fmt::format(
                        "{}: DoorInteraction.EpisodeCompleteAfterOpen is set on a door that is not "
                        "locked: only unlocking it completes the episode",
                        At(*d.object)));
            }
        const SceneObject* cat = rec_.Cat.Get();
        if (cat && cat->Tag() != "Cat")
            Error(fmt::format("{}: the episode's Cat is tagged {}: the player's ray answers only to \"Cat\"",
                              At(*cat), Quoted(cat->Tag())));
        // One kind of end is enough. endDoors_ has to be complete by now, which is why this test
        // comes last.
        if (!end && endDoors_.empty() && !cat)
            Error(Ep() +
                  ": no end: no EndPoint, no door with DoorInteraction.EpisodeCompleteAfterOpen and no Cat");
    }

    // ---- The navmesh -----------------------------------------------------------------------------
    void Navigation() {
        // The most generous navmesh: every door, locked or not, and every drainable part is
        // treated as out of the way. What cannot be walked to on it cannot be walked to in any
        // order of play; the question of order is left to Progression.
        EpisodeContent::ObjectSet opened;
        for (const auto& d : doors_) opened.insert(d.object);
        for (const auto& l : levers_)
            for (const SceneObject* part : Drained(*l.component)) opened.insert(part);
        opened_ = opened;
        mesh_ = EpisodeNavmesh::Build(content_.Roots(), {rec_.Env.Get()}, opened, nav_);
        if (!mesh_) {
            Error(Ep() + ": no navmesh could be built from the static colliders of its environment");
            return;
        }
        // Starts comes first because the steps after it read starts_; Progression comes last and
        // builds further navmeshes of its own.
        Starts();
        Reach();
        Checkpoints();
        WaveOnNavmesh();
        EndReachable();
        Progression();
    }

    // The parts of a lever's drain that stop blocking once it has run.
    static std::vector<const SceneObject*> Drained(const LeverHandler& l) {
        // Empty references are left out, so an empty result means the lever has nothing to drain,
        // and the sets built from it hold no null.
        std::vector<const SceneObject*> out;
        for (const auto& g : l.WaterFallDoors)
            if (g) out.push_back(g.Get());
        if (l.WaterObject) out.push_back(l.WaterObject.Get());
        if (l.WaterFall) out.push_back(l.WaterFall.Get());
        return out;
    }

    // The checks above walk with every door open. Here doors stay shut until one of their keys can
    // be walked to, and a lever's gates until the lever, a fuse box powering it and that box's fuse
    // can: from level 0's start, and from the next level's start once a level trigger that plays a
    // cinematic (and so places the player there) is reached. A door or gate that never opens this
    // way, though its key or lever lies on the navmesh, has its key behind itself or behind another
    // door that never opens.
    void Progression() {
        // Only locked doors and levers with something to drain can hold the player up; without
        // them there is no order to work out.
        std::vector<Found<DoorInteraction>> locked;
        for (const auto& d : doors_)
            if (d.component->isLocked) locked.push_back(d);
        std::vector<Found<LeverHandler>> gated;
        for (const auto& l : levers_)
            if (!Drained(*l.component).empty()) gated.push_back(l);
        if (locked.empty() && gated.empty()) return;
        // Without a start on the navmesh there is nowhere to walk from, and that has been reported
        // by Levels or Starts.
        if (rec_.GameLevels.empty() || !starts_.front()) return;
        std::set<const SceneObject*> open, drained;
        std::unique_ptr<EpisodeNavmesh> mesh;
        std::vector<Vec3> from;
        // Captures mesh and from by reference, so each call asks about the current round's navmesh
        // and starting points.
        auto reached = [&](const SceneObject& o) {
            const auto points = mesh->Around(ReachPoint(o));
            return std::any_of(from.begin(), from.end(),
                               [&](const Vec3& s) { return mesh->Reaches(s, points); });
        };
        // A round that does not end the loop has opened at least one door or lever, so this bound
        // is enough: two locked doors and one lever allow four rounds, one more than there are
        // things to open.
        for (size_t round = 0; round <= locked.size() + gated.size(); ++round) {
            EpisodeContent::ObjectSet opened;
            for (const auto& d : doors_)
                if (!d.component->isLocked || open.count(d.object)) opened.insert(d.object);
            for (const auto& l : gated)
                if (drained.count(l.object))
                    for (const SceneObject* part : Drained(*l.component)) opened.insert(part);
            mesh = EpisodeNavmesh::Build(content_.Roots(), {rec_.Env.Get()}, opened, nav_);
            if (!mesh) return;
            // Begun anew in each round, since a later start counts only if its trigger can be
            // reached on this round's navmesh.
            from.assign(1, *starts_.front());
            // Going up in order lets a start added for one level help reach the trigger of the
            // next within the same pass.
            for (size_t i = 0; i + 1 < rec_.GameLevels.size() && i < rec_.LvlTriggers.size(); ++i) {
                const SceneObject* lt = rec_.LvlTriggers[i].Get();
                const auto* cine = lt ? lt->GetComponent<LevelTriggerHandler>() : nullptr;
                const auto box = lt ? TriggerVolume(*lt) : std::nullopt;
                // A trigger without a cinematic moves nobody, so the player walks on from where he
                // is and no start is gained.
                if (!cine || !cine->HasCinematics || !box || !starts_[i + 1]) continue;
                const auto points = mesh->PointsIn(*box);
                if (std::any_of(from.begin(), from.end(),
                                [&](const Vec3& s) { return mesh->Reaches(s, points); }))
                    from.push_back(*starts_[i + 1]);
            }
            // What opens in this round changes the walkable ground only when the next round builds
            // its navmesh. If door A's key lies in the open and door B's key behind A, round 0
            // opens A and round 1 opens B.
            bool changed = false;
            for (const auto& d : locked)
                if (!open.count(d.object) && std::any_of(keys_.begin(), keys_.end(), [&](const auto& k) {
                        return Lists(k.component->RespectiveDoors, d.object) &&
                               EpisodeContent::InPlay(*k.object, activated_) && reached(*k.object);
                    })) {
                    open.insert(d.object);
                    changed = true;
                }
            // Levers follow the doors' rule, but three things must be within reach: the lever, a
            // box that lists it and a fuse for that same box.
            for (const auto& l : gated)
                if (!drained.count(l.object) && reached(*l.object) && Powered(*l.object, reached)) {
                    drained.insert(l.object);
                    changed = true;
                }
            // A round that opened nothing would only repeat itself, and with everything open there
            // is nothing left to find.
            if (!changed || (open.size() == locked.size() && drained.size() == gated.size())) break;
        }
        for (const auto& d : locked) {
            if (open.count(d.object)) continue;
            // Only a key that lies by the fully opened navmesh counts as evidence. A key that is
            // off it has some other trouble, and blaming the shut doors would mislead. One line
            // per door is enough, hence the break.
            for (const auto& k : keys_)
                if (Lists(k.component->RespectiveDoors, d.object) &&
                    EpisodeContent::InPlay(*k.object, activated_) && !PointsNear(*k.object).empty()) {
                    Error(
                        fmt::format("{}: the locked door never opens: its key {} can only be reached through "
                                    "doors or gates that are still shut",
                                    At(*d.object), k.object->Path()));
                    break;
                }
        }
        // Powered answers a second question here: with every door open, are a box and its fuse
        // beside the navmesh? If they are and the lever still was not drained, the shut doors are
        // the cause.
        for (const auto& l : gated)
            if (!drained.count(l.object) && !PointsNear(*l.object).empty() &&
                Powered(*l.object, [&](const SceneObject& o) { return !PointsNear(o).empty(); }))
                Error(fmt::format(
                    "{}: the lever's gates never open: the lever, its fuse box or the fuse can only be "
                    "reached through doors or gates that are still shut",
                    At(*l.object)));
    }

    // Some fuse box listing the lever, and a fuse feeding that box, pass `ok`.
    template <class Ok>
    bool Powered(const SceneObject& lever, const Ok& ok) const {
        // The fuse has to belong to the very box that lists the lever; a fuse in reach for one box
        // and a lever listed by another do not add up.
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const auto& b) {
            return Lists(b.component->Levers, &lever) && ok(*b.object) &&
                   std::any_of(fuses_.begin(), fuses_.end(), [&](const auto& f) {
                       return f.component->RespectiveFuseBox.Get() == b.object &&
                              EpisodeContent::InPlay(*f.object, activated_) && ok(*f.object);
                   });
        });
    }

    // Distance words for a point off the navmesh.
    std::string OffBy(const Vec3& p) const {
        const auto d = mesh_->HorizontalDistance(p);
        if (!d) return "no navmesh within 20 m";
        // The height is signed: a point at 2.5 over navmesh at 1.0 reads 1.5 m up, and one below
        // the navmesh reads negative.
        return fmt::format(
            "{:.1f} m across and {:.1f} m up from the nearest navmesh (reach: {} m across, {} m below "
            "to {} m above)",
            *d, p.y - mesh_->Data().SamplePosition(p, 20.0f)->position.y, EpisodeNavmesh::kReach,
            EpisodeNavmesh::kBelow, EpisodeNavmesh::kAbove);
    }

    // Fills starts_ with one entry per level, empty where the start is missing or off the navmesh,
    // so that an index into starts_ is also an index into GameLevels.
    void Starts() {
        for (size_t i = 0; i < rec_.GameLevels.size(); ++i) {
            const SceneObject* s = rec_.GameLevels[i].PlayerPos.Get();
            if (!s) {
                starts_.push_back(std::nullopt);
                continue;
            }
            const Vec3 p = s->Transform().Position();
            starts_.push_back(mesh_->Near(p));
            if (!starts_.back())
                Error(
                    fmt::format("{}: GameLevels[{}].PlayerPos is off the navmesh: {}", At(*s), i, OffBy(p)));
        }
    }

    void Reach() {
        // Tags decide what is tested here, not components, because the tag is what the player's
        // ray answers to. Objects that are not in play are passed over, since the player cannot
        // meet them.
        for (const SceneObject* o : objects_) {
            const std::string& tag = o->Tag();
            if (std::find(kInteractableTags.begin(), kInteractableTags.end(), tag) == kInteractableTags.end())
                continue;
            if (!EpisodeContent::InPlay(*o, activated_)) continue;
            const Vec3 p = ReachPoint(*o);
            if (!mesh_->Near(p))
                Error(fmt::format("{}: {} beyond the player's reach: {}", At(*o), Quoted(tag), OffBy(p)));
        }
        for (size_t i = 0; i < rec_.SpawnPoints.size(); ++i)
            if (const SceneObject* s = rec_.SpawnPoints[i].Get()) {
                const Vec3 p = s->Transform().Position();
                if (waveOn_ && !mesh_->Near(p))
                    Error(fmt::format("{}: SpawnPoints[{}] is off the navmesh, its enemies cannot walk: {}",
                                      At(*s), i, OffBy(p)));
            }
    }

    // From any level's start: keys needed to open the way or the end, and the wave.
    bool FromSomeStart(const std::vector<Vec3>& targets) const {
        // Levels without a usable start are skipped, so with none at all the answer is false.
        return std::any_of(starts_.begin(), starts_.end(),
                           [&](const auto& s) { return s && mesh_->Reaches(*s, targets); });
    }

    // Works on the fully opened navmesh. An empty result means the object is too far from it, and
    // callers test for that first so that the object is not also reported as unreachable on foot.
    std::vector<Vec3> PointsNear(const SceneObject& o) const { return mesh_->Around(ReachPoint(o)); }

    void Checkpoints() {
        for (size_t i = 0; i + 1 < rec_.GameLevels.size() && i < rec_.LvlTriggers.size(); ++i) {
            const SceneObject* lt = rec_.LvlTriggers[i].Get();
            const auto box = lt ? TriggerVolume(*lt) : std::nullopt;
            if (!box) continue;
            const auto points = mesh_->PointsIn(*box);
            if (points.empty()) {
                Error(
                    fmt::format("{}: the volume of LvlTriggers[{}] does not reach the navmesh", At(*lt), i));
                continue;
            }
            // A trigger is measured from its own level's start, since it is the way from level i
            // to level i + 1; a level without a usable start is left out.
            if (i < starts_.size() && starts_[i] && !mesh_->Reaches(*starts_[i], points))
                Error(fmt::format("{}: LvlTriggers[{}] cannot be walked to from level {}'s start {}", At(*lt),
                                  i, i, rec_.GameLevels[i].PlayerPos->Path()));
        }
        // Door keys may lie in any level, so any start will do. Keys without doors are left to the
        // wave and end checks.
        for (const auto& k : keys_) {
            if (k.component->RespectiveDoors.empty() || !EpisodeContent::InPlay(*k.object, activated_))
                continue;
            const auto points = PointsNear(*k.object);
            if (!points.empty() && !FromSomeStart(points))
                Error(fmt::format("{}: this door key cannot be walked to from any level's start",
                                  At(*k.object)));
        }
    }

    void WaveOnNavmesh() {
        const SceneObject* trigger = rec_.SpecialsEventTrigger.Get();
        const auto box = trigger && waveOn_ ? TriggerVolume(*trigger) : std::nullopt;
        if (!box) return;
        const auto points = mesh_->PointsIn(*box);
        if (points.empty())
            Error(fmt::format("{}: the wave trigger's volume does not reach the navmesh", At(*trigger)));
        else if (!FromSomeStart(points))
            Error(
                fmt::format("{}: the wave trigger cannot be walked to from any level's start", At(*trigger)));
        WaveArena(*trigger, *box, opened_);
        for (const auto& k : keys_)
            if (k.component->ActiveSpecialEvent && EpisodeContent::InPlay(*k.object, activated_)) {
                const auto near = PointsNear(*k.object);
                if (!near.empty() && !FromSomeStart(near))
                    Error(fmt::format("{}: this wave key cannot be walked to from any level's start",
                                      At(*k.object)));
            }
    }

    // While the wave runs its blockers are up: every spawn point must still lead to the trigger the
    // player stands in, or its enemies never reach the player and the wave never ends.
    void WaveArena(const SceneObject& trigger, const WorldBox& box, const EpisodeContent::ObjectSet& opened) {
        const auto* handler = trigger.GetComponent<SpecialEventHandler>();
        if (!handler || handler->WaveBlockers.empty()) return;
        // Unlike the main navmesh this one also takes in the trigger and the blockers. Doors and
        // drains stay open as before, so a shut door cannot be what cuts a path here.
        EpisodeContent::ObjectSet on{rec_.Env.Get(), &trigger};
        for (const auto& b : handler->WaveBlockers)
            if (b) on.insert(b.Get());
        const auto arena = EpisodeNavmesh::Build(content_.Roots(), on, opened, nav_);
        if (!arena) return;
        const auto points = arena->PointsIn(box);
        for (size_t i = 0; i < rec_.SpawnPoints.size(); ++i) {
            const SceneObject* s = rec_.SpawnPoints[i].Get();
            const auto from = s ? arena->Near(s->Transform().Position()) : std::nullopt;
            if (from && !arena->Reaches(*from, points))
                Error(fmt::format(
                    "{}: SpawnPoints[{}] cannot walk to the wave trigger while the wave's blockers are "
                    "up: its enemies never reach the player",
                    At(*s), i));
        }
    }

    void EndReachable() {
        if (starts_.empty()) return;
        // The end is measured from the last level's start alone; a route from an earlier level's
        // start would not satisfy the checks below.
        const size_t last = starts_.size() - 1;
        const std::optional<Vec3>& from = starts_[last];
        if (!from) return;  // already reported
        const std::string lastStart = fmt::format("the last level's start GameLevels[{}].PlayerPos", last);
        if (const SceneObject* end = rec_.EndPoint.Get(); end && endOn_) {
            if (const auto box = TriggerVolume(*end)) {
                const auto points = mesh_->PointsIn(*box);
                if (points.empty())
                    Error(fmt::format("{}: the end point's volume does not reach the navmesh", At(*end)));
                else if (!mesh_->Reaches(*from, points))
                    Error(fmt::format("{}: the end point cannot be walked to from {}", At(*end), lastStart));
            }
            // An end point that is on from set-up needs no key. Otherwise a single key suffices,
            // if it is in play and can be walked to from any level's start, not just the last.
            if (!endKeys_.empty() && !endAtSetUp_) {
                const bool anyKey = std::any_of(endKeys_.begin(), endKeys_.end(), [&](const SceneObject* k) {
                    const auto near = PointsNear(*k);
                    return EpisodeContent::InPlay(*k, activated_) && !near.empty() && FromSomeStart(near);
                });
                if (!anyKey)
                    Error(fmt::format(
                        "{}: no key with ActiveEndPoint can be walked to from a level's start, so the "
                        "end point never switches on",
                        At(*end)));
            }
        }
        // The navmesh counts the door itself as open, so the test is whether the ground around it
        // can be reached.
        for (const SceneObject* d : endDoors_) {
            const auto near = PointsNear(*d);
            if (!near.empty() && !mesh_->Reaches(*from, near))
                Error(fmt::format("{}: the completing door cannot be walked to from {}", At(*d), lastStart));
        }
        if (const SceneObject* cat = rec_.Cat.Get()) {
            const auto near = PointsNear(*cat);
            if (!near.empty() && !mesh_->Reaches(*from, near))
                Error(fmt::format("{}: the cat cannot be walked to from {}", At(*cat), lastStart));
        }
    }

    const EpisodeContent& content_;
    const Episode& e_;
    const Episodes& rec_;
    int totalLevels_;
    const engine::NavSettings& nav_;
    std::map<std::string, bool>& killCounted_;
    std::vector<std::string>& errors_;

    std::vector<const SceneObject*> objects_;
    std::vector<Found<KeyHandler>> keys_;
    std::vector<Found<DoorInteraction>> doors_;
    std::vector<Found<GrabFuse>> fuses_;
    std::vector<Found<FuseBoxHandler>> boxes_;
    std::vector<Found<LeverHandler>> levers_;
    std::vector<Found<ChestHandler>> chests_;
    // Objects that play switches on, handed to InPlay with each question.
    EpisodeContent::ObjectSet activated_;
    bool waveOn_ = false;
    bool endOn_ = false;
    // On without the help of a key, which spares EndReachable the search for one.
    bool endAtSetUp_ = false;
    std::vector<const SceneObject*> endKeys_;
    std::vector<const SceneObject*> endDoors_;
    // Navmesh with every door and drain open; null until Navigation builds it.
    std::unique_ptr<EpisodeNavmesh> mesh_;
    EpisodeContent::ObjectSet opened_;  // what opens or drains in play
    std::vector<std::optional<Vec3>> starts_;
};

// Levels per episode from the game record asset; empty when it cannot be read (other checks
// report a broken asset).
std::vector<int> RecordLevels() {
    std::vector<int> out;
    auto text = engine::ContentRoot::ReadFile("assets/gamedata.json");
    if (!text) return out;
    // Parsed with exceptions off: malformed text gives a discarded value, which is not an object
    // and so ends in the empty list.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("ES") || !j["ES"].is_array()) return out;
    // An episode without a whole-number count still gets an entry, -1, because the position in the
    // list is the episode's index: dropping the second of three would shift the third.
    for (const auto& es : j["ES"])
        out.push_back(es.is_object() && es.contains("totallevels") && es["totallevels"].is_number_integer()
                          ? es["totallevels"].get<int>()
                          : -1);
    return out;
}
}  // namespace

// Takes roots that are already built, so it serves any caller that has a scene at hand. A scene
// without a GamePlayHandler has no episodes to check and gives an empty list.
std::vector<std::string> EpisodeChecker::CheckScene(const std::string& file,
                                                    const std::vector<SceneObject*>& roots,
                                                    const std::vector<int>& totalLevels) {
    std::vector<std::string> errors;
    const GamePlayHandler* handler = nullptr;
    for (const SceneObject* r : roots)
        if (!handler) handler = r->GetComponentInChildren<GamePlayHandler>(true);
    if (!handler) return errors;
    const EpisodeContent content(file, roots, *handler);
    ProgressFlagTable::Check(content, errors);
    const engine::NavSettings nav = engine::NavSettings::FromContent();
    std::map<std::string, bool> killCounted;
    for (const Episode& e : content.AllEpisodes()) {
        const size_t i = static_cast<size_t>(e.index);
        const Episode* owner = e.root ? content.EpisodeOf(*e.root) : nullptr;
        // If the environment lies inside another episode, its objects count as that one's, and the
        // ownership checks would report them one by one; a single line about the nesting replaces
        // them.
        if (owner && owner != &e) {
            errors.push_back(fmt::format("{}: its Env {} lies in episode {}'s objects", content.Where(e),
                                         e.record->Env->Path(), owner->index));
            continue;
        }
        // An episode past the end of the list gets -1, which turns the restart check off.
        EpisodeCheck(content, e, i < totalLevels.size() ? totalLevels[i] : -1, nav, killCounted, errors)
            .Run();
    }
    return errors;
}

// Goes through the scenes folder and joins the results in name order. Scenes that cannot be read
// or built are passed over without a line.
std::vector<std::string> EpisodeChecker::CheckAll() {
    namespace fs = std::filesystem;
    std::vector<std::string> errors;
    const fs::path dir = fs::path(engine::ContentRoot::Get()) / "scenes";
    std::error_code ec;
    std::vector<std::string> names;
    // The error code form keeps a missing folder from throwing: the loop ends and the name list
    // stays empty.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            names.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting makes the report the same from run to run.
    std::sort(names.begin(), names.end());
    const std::vector<int> levels = RecordLevels();
    for (const std::string& name : names) {
        const std::string file = "scenes/" + name + ".json";
        auto text = engine::ContentRoot::ReadFile(file);
        // A plain text search is a cheap filter that spares building scenes without the component;
        // CheckScene still makes the real test on the built objects.
        if (!text || text->find("\"GamePlayHandler\"") == std::string::npos) continue;
        engine::ContentScenes source;
        auto roots = source.Build(name);
        if (!roots) continue;  // the content checks have reported why
        std::vector<SceneObject*> raw;
        // Borrowed pointers: roots keeps ownership and outlives the call, and the results are
        // strings, so nothing points into the scene once it is destroyed.
        for (auto& r : *roots) raw.push_back(r.get());
        auto found = CheckScene(file, raw, levels);
        errors.insert(errors.end(), found.begin(), found.end());
    }
    return errors;
}

}  // namespace game
