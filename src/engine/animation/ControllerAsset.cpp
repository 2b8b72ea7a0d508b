/*
 * Turns controller JSON into a shared, read-only ControllerAsset and answers lookups on it by hash
 * or name. Load reads a file and hands the text to Parse, which checks that the root is an object
 * and lets ControllerAssetParser fill the asset through a reference. Names in the JSON become
 * indices into the asset's lists, found through tables that the earlier parsing stages filled,
 * with -1 for not found. A faulty piece normally costs only itself, while invalid JSON, or a JSON
 * exception during the build, gives null.
 */
#include "engine/animation/ControllerAsset.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/animation/ReflectedJson.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Builds an asset from its JSON document. Every problem is one error line naming the file and the
// place (clip, layer, state, field); the faulty piece is skipped and the rest still loads.
class ControllerAssetParser {
public:
    explicit ControllerAssetParser(ControllerAsset& a) : a_(a) {}

    // The order of the stages matters. BoneIndex reads the paths that ParseBoneMap stored,
    // ResolveRoot and the layer masks look up bones that ParseClips registered, and states and
    // conditions need the clips and parameters in place. A stage moved ahead of one it depends on
    // would find its references unknown and drop them, in some cases without a message.
    void Run(const json& root) {
        ParseParameters(root);
        ParseBoneMap(root);
        ParseClips(root);
        ResolveRoot(root);
        if (root.contains("layers")) {
            const json& layers = root["layers"];
            if (!layers.is_array()) {
                Error("field 'layers'", "must be an array");
            } else {
                // The index passed on is the position in the JSON and serves names and messages
                // only. If layers[0] is skipped, the layer from layers[1] is stored at index 0
                // but, when it has no name, is still called "Layer 1".
                for (size_t i = 0; i < layers.size(); ++i) ParseLayer(layers[i], static_cast<int>(i));
            }
        } else if (root.contains("states")) {
            // The root itself acts as the layer object, so a top-level 'name', 'weight', 'mask',
            // 'default' or 'transitions' belongs to that layer. When 'layers' is present too, the
            // top-level states are not read.
            ParseLayer(root, 0);  // a single layer written at the top level
        }
        if (a_.layers_.empty()) Error("field 'layers'", "the controller has no states; it poses nothing");
    }

private:
    // Returns void so that a caller can report and leave in one statement with return Error(...).
    // The asset's where_ must be set before the parser runs, because each message starts with it.
    void Error(const std::string& place, const std::string& what) {
        Log::Error(fmt::format("{}: {}: {}", a_.where_, place, what));
    }

    // A missing key counts as success and leaves out at its default. False means that the value is
    // present but is not a finite number, and out is unchanged then too. Callers that require the
    // field test contains first. Callers with a range check must restore the default themselves,
    // because a finite value outside the range has already been written.
    static bool ReadNumber(const json& j, const char* key, float& out) {
        if (!j.contains(key)) return true;
        const json& v = j[key];
        if (!v.is_number()) return false;
        const float f = v.get<float>();
        if (!std::isfinite(f)) return false;
        out = f;
        return true;
    }
    // On failure out may be partly overwritten: [1, 2, "x"] writes two components before it
    // returns false. Callers must therefore discard the target, as ParseTrack does by skipping the
    // key.
    static bool ReadVec3(const json& j, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
            if (!std::isfinite(out[i])) return false;
        }
        return true;
    }

    // ---------------------------------------------------------------- parameters
    void ParseParameters(const json& root) {
        if (!root.contains("parameters")) return;
        const json& ps = root["parameters"];
        if (!ps.is_array()) return Error("field 'parameters'", "must be an array");
        for (size_t i = 0; i < ps.size(); ++i) {
            const json& p = ps[i];
            const std::string place = fmt::format("parameters[{}]", i);
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
                p["name"].get<std::string>().empty()) {
                Error(place, "needs a 'name'; skipped");
                continue;
            }
            ParameterDef d;
            d.name = p["name"].get<std::string>();
            d.hash = AnimationHash(d.name);
            // A missing type means float. For a type that is not a string, dump() supplies its
            // JSON text, so a type of 3 appears as '3' in the error line.
            const std::string type =
                p.contains("type") ? (p["type"].is_string() ? p["type"].get<std::string>() : p["type"].dump())
                                   : "float";
            if (type == "float")
                d.type = ParameterType::Float;
            else if (type == "bool")
                d.type = ParameterType::Bool;
            else if (type == "trigger")
                d.type = ParameterType::Trigger;
            else {
                Error(fmt::format("parameter '{}', field 'type'", d.name),
                      fmt::format("'{}' is not float, bool or trigger; skipped", type));
                continue;
            }
            // Defaults are stored as floats for all types: true becomes 1 and false becomes 0. A
            // bool or trigger accepts only true or false, so a default of 1 is refused there, and
            // a float accepts only a finite number. A refused default does not cost the parameter
            // itself.
            if (p.contains("default")) {
                const json& v = p["default"];
                if (v.is_boolean() && d.type != ParameterType::Float)
                    d.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
                else if (v.is_number() && d.type == ParameterType::Float && std::isfinite(v.get<float>()))
                    d.defaultValue = v.get<float>();
                else
                    Error(fmt::format("parameter '{}', field 'default'", d.name),
                          "does not fit the type; 0 used");
            }
            // FindParameter compares hashes alone, so no two stored parameters may share one. The
            // first declaration wins.
            if (a_.FindParameter(d.hash) >= 0) {
                Error(fmt::format("parameter '{}'", d.name),
                      "is declared twice (or its name hash collides); skipped");
                continue;
            }
            a_.parameters_.push_back(std::move(d));
        }
    }

    // ---------------------------------------------------------------- bones
    void ParseBoneMap(const json& root) {
        if (!root.contains("bones")) return;
        const json& bm = root["bones"];
        if (!bm.is_object()) return Error("field 'bones'", "must map humanoid bone names to object paths");
        for (const auto& [key, value] : bm.items()) {
            const auto bone = HumanBoneFromName(key);
            if (!bone) {
                Error(fmt::format("bones, '{}'", key), "is not a humanoid bone name; ignored");
                continue;
            }
            if (!value.is_string() || value.get<std::string>().empty()) {
                Error(fmt::format("bones, '{}'", key), "expects an object path; ignored");
                continue;
            }
            // The slot is the enum value of the bone. The path is picked up when a clip first
            // names the bone; an entry in this map alone adds nothing to bones_.
            a_.humanPaths_[static_cast<size_t>(*bone)] = value.get<std::string>();
        }
    }

    // Gives each distinct name one index, in order of first use, and creates the bone on the first
    // call. A name with a '/' is itself the object path, while a humanoid name takes the path that
    // ParseBoneMap stored for it. Other names leave the path unset. Tracks refer to bones by this
    // index, so bones_ must not be reordered.
    int BoneIndex(const std::string& name) {
        if (auto it = boneByName_.find(name); it != boneByName_.end()) return it->second;
        BoneDef b;
        b.name = name;
        if (name.find('/') != std::string::npos)
            b.path = name;
        else if (const auto h = HumanBoneFromName(name))
            b.path = a_.humanPaths_[static_cast<size_t>(*h)];
        const int index = static_cast<int>(a_.bones_.size());
        a_.bones_.push_back(std::move(b));
        boneByName_.emplace(name, index);
        return index;
    }

    // ---------------------------------------------------------------- clips
    void ParseClips(const json& root) {
        if (!root.contains("clips")) return;
        const json& cs = root["clips"];
        if (!cs.is_object()) return Error("field 'clips'", "must map clip names to clips");
        for (const auto& [name, c] : cs.items()) {
            const std::string place = fmt::format("clip '{}'", name);
            if (!c.is_object()) {
                Error(place, "must be an object; skipped");
                continue;
            }
            AnimationClip clip;
            clip.name = name;
            if (c.contains("loop")) {
                if (c["loop"].is_boolean())
                    clip.loop = c["loop"].get<bool>();
                else
                    Error(place + ", field 'loop'", "expects true or false; not looping");
            }
            // Latest time among the accepted keys of all tracks in this clip; it becomes the
            // length when none is given.
            float lastKey = 0.0f;
            const bool keysGiven = c.contains("keys") && c["keys"].is_object() && !c["keys"].empty();
            if (c.contains("keys") && c["keys"].is_object()) {
                for (const auto& [bone, keys] : c["keys"].items())
                    ParseTrack(clip, place, bone, keys, lastKey);
            } else if (c.contains("keys")) {
                Error(place + ", field 'keys'", "must map bone names to key arrays");
            }
            // The -1 stands for no length read. Without a usable length the clip ends at its last
            // accepted key: keys at 0, 0.4 and 0.8 give 0.8 seconds. A clip with no accepted key,
            // or with keys at time 0 only, gets 1 second. The stored length is therefore greater
            // than 0 on every path.
            float length = -1.0f;
            if (!ReadNumber(c, "length", length)) Error(place + ", field 'length'", "expects a number");
            if (length <= 0.0f) {
                if (c.contains("length") && length != -1.0f)
                    Error(place + ", field 'length'", "must be greater than 0; the last key time is used");
                length = lastKey > 0.0f ? lastKey : 1.0f;
            }
            clip.length = length;
            if (!keysGiven)  // (keys that were given but unreadable have had their own line)
                Error(place + ", field 'keys'", "the clip has no keys; it poses nothing");
            // Must come after clip.length is set, because the length is the upper limit for event
            // times.
            ParseEvents(clip, place, c);
            // The size before push_back is the index the clip is about to get. States and blend
            // motions keep that index, so clips_ must stay in this order.
            clipByName_.emplace(name, static_cast<int>(a_.clips_.size()));
            a_.clips_.push_back(std::move(clip));
        }
    }

    // Adds one bone's track to the clip with its keys sorted by time. A bad key is dropped alone;
    // a track without any good key is dropped whole. The caller passes the same lastKey for each
    // track of the clip, and only accepted keys raise it.
    void ParseTrack(AnimationClip& clip, const std::string& place, const std::string& bone, const json& keys,
                    float& lastKey) {
        const std::string where = fmt::format("{}, bone '{}'", place, bone);
        if (!keys.is_array() || keys.empty()) {
            Error(where, "expects a non-empty array of keys; skipped");
            return;
        }
        BoneTrack t;
        // The first key decides which channels the track has, and the later keys must supply the
        // same ones. If the first key has only 'rotation', a later key without 'rotation' is
        // skipped, and a 'position' in a later key is not read.
        t.hasPosition = keys[0].is_object() && keys[0].contains("position");
        t.hasRotation = keys[0].is_object() && keys[0].contains("rotation");
        if (!t.hasPosition && !t.hasRotation) {
            Error(where, "the first key has neither 'position' nor 'rotation'; skipped");
            return;
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            const std::string kw = fmt::format("{}, key {}", where, i);
            BoneKey key;
            // The contains test is needed because ReadNumber accepts a missing key, which would
            // leave the key at its default time.
            if (!k.is_object() || !k.contains("time") || !ReadNumber(k, "time", key.time) ||
                key.time < 0.0f) {
                Error(kw, "needs a 'time' of 0 or more seconds; skipped");
                continue;
            }
            if (t.hasPosition && (!k.contains("position") || !ReadVec3(k["position"], key.position))) {
                Error(kw + ", field 'position'",
                      "expects [x, y, z] like the other keys of the bone; skipped");
                continue;
            }
            Vec3 euler{0.0f};
            if (t.hasRotation && (!k.contains("rotation") || !ReadVec3(k["rotation"], euler))) {
                Error(kw + ", field 'rotation'",
                      "expects Euler degrees [x, y, z] like the other keys; skipped");
                continue;
            }
            // In a track without rotation, euler is still zero here, so the key stores the
            // rotation for zero angles.
            key.rotation = EulerDegrees(euler);
            lastKey = std::max(lastKey, key.time);
            t.keys.push_back(key);
        }
        // Each refused key has had its own error line, so none is added here. Leaving before
        // BoneIndex also means that this track registers no bone, and a mask or 'rootBone' finds
        // the name only if another track supplies it.
        if (t.keys.empty()) return;
        // Keys may be written in any order. The sort is stable, so keys with the same time stay in
        // file order.
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const BoneKey& a, const BoneKey& b) { return a.time < b.time; });
        t.bone = BoneIndex(bone);
        clip.tracks.push_back(std::move(t));
    }

    void ParseEvents(AnimationClip& clip, const std::string& place, const json& c) {
        if (!c.contains("events")) return;
        const json& es = c["events"];
        if (!es.is_array()) return Error(place + ", field 'events'", "must be an array");
        for (size_t i = 0; i < es.size(); ++i) {
            const json& e = es[i];
            const std::string where = fmt::format("{}, events[{}]", place, i);
            AnimationEvent ev;
            if (!e.is_object() || !e.contains("method") || !e["method"].is_string() ||
                e["method"].get<std::string>().empty()) {
                Error(where + ", field 'method'", "the event names no method; skipped");
                continue;
            }
            ev.method = e["method"].get<std::string>();
            // Both ends are allowed: in a clip of 0.8 seconds, events at 0 and at 0.8 are kept and
            // one at 0.9 is skipped. An event without a time keeps the default of AnimationEvent.
            if (!ReadNumber(e, "time", ev.time) || ev.time < 0.0f || ev.time > clip.length) {
                Error(where + ", field 'time'",
                      fmt::format("must lie within the clip (0 to {} s); skipped", clip.length));
                continue;
            }
            if (e.contains("component")) {
                if (e["component"].is_string())
                    ev.component = e["component"].get<std::string>();
                else
                    Error(where + ", field 'component'", "expects a component type name; ignored");
            }
            if (e.contains("arg")) {
                const json& a = e["arg"];
                // The order of the tests decides the stored type. is_number is true for integers
                // as well, so the integer test must come first: 5 is stored as an int and 5.0 as a
                // float. A null is accepted and leaves arg as it was constructed.
                if (a.is_boolean())
                    ev.arg = a.get<bool>();
                else if (a.is_number_integer())
                    ev.arg = a.get<int>();
                else if (a.is_number())
                    ev.arg = a.get<float>();
                else if (a.is_string())
                    ev.arg = a.get<std::string>();
                else if (!a.is_null()) {
                    Error(where + ", field 'arg'", "expects a bool, number or string; skipped");
                    continue;
                }
            }
            // The counter belongs to the asset, so ids are unique across all its clips. Skipped
            // events use up no id. Ids are given before the sort below and so follow the order in
            // the file, not the order in time.
            ev.id = a_.eventCount_++;
            clip.events.push_back(std::move(ev));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    // Needs the tracks of all clips, so it runs after ParseClips. rootTrack is an index into the
    // clip's own tracks, which must not be reordered afterwards. A clip holds at most one track
    // per bone name, because the names are keys of a JSON object, so there is at most one match.
    void ResolveRoot(const json& root) {
        std::string name = "Hips";
        if (root.contains("rootBone")) {
            if (root["rootBone"].is_string())
                name = root["rootBone"].get<std::string>();
            else
                Error("field 'rootBone'", "expects a bone name; Hips used");
        }
        const auto it = boneByName_.find(name);
        if (it == boneByName_.end()) return;  // no clip moves the root: root motion is zero
        a_.rootBone_ = it->second;
        for (AnimationClip& clip : a_.clips_)
            for (size_t i = 0; i < clip.tracks.size(); ++i)
                if (clip.tracks[i].bone == a_.rootBone_) clip.rootTrack = static_cast<int>(i);
    }

    // ---------------------------------------------------------------- layers and states
    void ParseLayer(const json& l, int index) {
        const std::string defaultName = index == 0 ? "Base" : fmt::format("Layer {}", index);
        if (!l.is_object()) return Error(fmt::format("layers[{}]", index), "must be an object; skipped");
        LayerDef layer;
        layer.name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : defaultName;
        const std::string place = fmt::format("layer '{}'", layer.name);
        if (!ReadNumber(l, "weight", layer.weight))
            Error(place + ", field 'weight'", "expects a number; 1 used");
        // A weight outside 0 to 1 is pulled to the nearest end without a message: 1.5 becomes 1.
        layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
        if (l.contains("mask")) {
            if (!l["mask"].is_array()) {
                Error(place + ", field 'mask'", "expects an array of bone names; every bone used");
            } else {
                // The mask has one entry per bone index, which works because no bones are added
                // after ParseClips. With bones Hips, Spine and Head at 0, 1 and 2, a mask of
                // ["Head"] becomes 0, 0, 1. Names that no track uses are passed over silently.
                // Without a 'mask' field the vector stays as constructed.
                layer.mask.assign(a_.bones_.size(), 0);
                for (const json& m : l["mask"]) {
                    if (!m.is_string()) continue;
                    if (auto it = boneByName_.find(m.get<std::string>()); it != boneByName_.end())
                        layer.mask[it->second] = 1;
                }
            }
        }
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
            Error(place + ", field 'states'", "the layer has no states; skipped");
            return;
        }
        // For each JSON entry, the name of its exit state and the duration of that transition.
        // They are held back until all states are read, since an exit may name a state further
        // down. An empty name means no exit, and 0.1 is the duration when none is given.
        std::vector<std::pair<std::string, float>> exits(l["states"].size(), {"", 0.1f});
        const json& states = l["states"];
        // Maps JSON positions to indices in layer.states, which differ once an entry is skipped: a
        // good, a broken and another good entry give 0, -1, 1. The exit loop below needs this to
        // pair each exit with its state.
        std::vector<int> stateOfEntry(states.size(), -1);
        for (size_t i = 0; i < states.size(); ++i) {
            const int s = ParseState(layer, place, states[i], i, exits[i]);
            stateOfEntry[i] = s;
        }
        if (layer.states.empty()) {
            Error(place + ", field 'states'", "no state could be read; the layer is skipped");
            return;
        }
        if (l.contains("default")) {
            const int d = l["default"].is_string() ? FindState(layer, l["default"].get<std::string>()) : -1;
            if (d < 0)
                Error(place + ", field 'default'", "names no state of the layer; the first state is used");
            else
                layer.defaultState = d;
        }
        // Runs after all states are stored, so a transition may refer to states in any order.
        if (l.contains("transitions")) {
            if (!l["transitions"].is_array())
                Error(place + ", field 'transitions'", "must be an array");
            else
                for (size_t i = 0; i < l["transitions"].size(); ++i)
                    ParseTransition(layer, place, l["transitions"][i], i);
        }
        // A finished clip returns to its exit state: an implicit transition at exit time 1, after the
        // state's own transitions.
        for (size_t i = 0; i < states.size(); ++i) {
            const int s = stateOfEntry[i];
            if (s < 0 || exits[i].first.empty()) continue;
            StateDef& st = layer.states[s];
            const std::string sp = fmt::format("{}, state '{}', field 'exit'", place, st.name);
            const int to = FindState(layer, exits[i].first);
            if (to < 0) {
                Error(sp, fmt::format("no state '{}' in the layer; the state holds its last pose",
                                      exits[i].first));
                continue;
            }
            // A state without motion counts as looping unless its 'loop' field is false. An empty
            // state that should wait for its length and then exit therefore needs "loop": false,
            // or its exit is dropped here.
            if (st.loop) {
                Error(sp, "a looping state never finishes; the exit is ignored");
                continue;
            }
            TransitionDef t;
            t.from = s;
            t.to = to;
            t.exitTime = 1.0f;
            t.duration = exits[i].second;
            // The index is taken before the push below, so it is the place the new transition will
            // get: with three transitions stored, it is 3. Appending it to the state's list puts
            // it behind the transitions that ParseTransition added.
            st.transitions.push_back(static_cast<int>(layer.transitions.size()));
            layer.transitions.push_back(std::move(t));
        }
        a_.layers_.push_back(std::move(layer));
    }

    // The hash filters out most states cheaply, and the name comparison then makes sure that a
    // different name with the same hash is not accepted. Names are case-sensitive, and an unknown
    // or empty name gives -1.
    static int FindState(const LayerDef& layer, const std::string& name) {
        const uint32_t h = AnimationHash(name);
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].hash == h && layer.states[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Returns the index of the new state in layer.states, or -1 when the entry is skipped. The -1
    // paths leave before anything is added to the layer or the asset. The exit argument only
    // receives the wish to leave; ParseLayer turns it into a transition once all states are known.
    int ParseState(LayerDef& layer, const std::string& layerPlace, const json& s, size_t index,
                   std::pair<std::string, float>& exit) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            s["name"].get<std::string>().empty()) {
            Error(fmt::format("{}, states[{}]", layerPlace, index), "needs a 'name'; skipped");
            return -1;
        }
        StateDef st;
        st.name = s["name"].get<std::string>();
        st.hash = AnimationHash(st.name);
        const std::string place = fmt::format("{}, state '{}'", layerPlace, st.name);
        // ControllerAsset::FindState compares hashes alone, so they must be unique within a layer.
        // The first state wins. The same name may appear again in another layer, as each layer is
        // searched separately.
        for (const StateDef& other : layer.states)
            if (other.hash == st.hash) {
                Error(place, other.name == st.name
                                 ? "is declared twice; skipped"
                                 : fmt::format("its name hash collides with '{}'; skipped", other.name));
                return -1;
            }
        bool anyLoop = false;
        bool hasMotion = false;
        // 'clip' takes precedence over 'blend'. A clip that is not found does not fall back to the
        // blend; the state stays, without motion.
        if (s.contains("clip")) {
            const auto it =
                s["clip"].is_string() ? clipByName_.find(s["clip"].get<std::string>()) : clipByName_.end();
            if (it == clipByName_.end()) {
                Error(place + ", field 'clip'",
                      fmt::format("no clip {}; the state has no motion", s["clip"].dump()));
            } else {
                st.clip = it->second;
                anyLoop = a_.clips_[st.clip].loop;
                hasMotion = true;
            }
        } else if (s.contains("blend")) {
            hasMotion = ParseBlend(st, place, s["blend"], anyLoop);
        }
        // A clip state takes over the clip's loop flag, and a blend loops if at least one of its
        // usable motions does. A state without motion loops. A boolean 'loop' field overrides all
        // of these.
        st.loop = hasMotion ? anyLoop : true;
        if (s.contains("loop")) {
            if (s["loop"].is_boolean())
                st.loop = s["loop"].get<bool>();
            else
                Error(place + ", field 'loop'", "expects true or false; ignored");
        }
        // The reset is needed because ReadNumber has already stored a negative value by the time
        // the range is tested. A speed of 0 is allowed, whereas the length below must be greater
        // than 0.
        if (!ReadNumber(s, "speed", st.speed) || st.speed < 0.0f) {
            Error(place + ", field 'speed'", "expects a number of 0 or more; 1 used");
            st.speed = 1.0f;
        }
        if (!ReadNumber(s, "length", st.emptyLength) || st.emptyLength <= 0.0f) {
            Error(place + ", field 'length'", "expects seconds greater than 0; 1 used");
            st.emptyLength = 1.0f;
        }
        if (s.contains("exit")) {
            if (s["exit"].is_string())
                exit.first = s["exit"].get<std::string>();
            else
                Error(place + ", field 'exit'", "expects a state name; ignored");
            // A text value leaves the 0.1 from ParseLayer in place, but a negative number has
            // overwritten it, so both cases set it again. Without an 'exit' field, 'exitDuration'
            // is not read.
            if (!ReadNumber(s, "exitDuration", exit.second) || exit.second < 0.0f) {
                Error(place + ", field 'exitDuration'", "expects a fraction of 0 or more; 0.1 used");
                exit.second = 0.1f;
            }
        }
        // The behaviours of a state form one unbroken range in the asset's list, described by
        // begin and count. With four behaviours stored and two added here, begin is 4 and count is
        // 2. This holds because states are parsed one after another; adding behaviours for another
        // state in between would break it.
        st.behaviourBegin = static_cast<int>(a_.behaviours_.size());
        if (s.contains("behaviours")) ParseBehaviours(place, s["behaviours"]);
        st.behaviourCount = static_cast<int>(a_.behaviours_.size()) - st.behaviourBegin;
        layer.states.push_back(std::move(st));
        return static_cast<int>(layer.states.size()) - 1;
    }

    // Returns true only when at least one motion is usable; st.motions is then sorted and the
    // parameter index is set. On false the caller treats the state as having no motion and ignores
    // anyLoop.
    bool ParseBlend(StateDef& st, const std::string& place, const json& b, bool& anyLoop) {
        const std::string bp = place + ", field 'blend'";
        if (!b.is_object()) {
            Error(bp, "must be an object; the state has no motion");
            return false;
        }
        // A missing name, a name that is not a string and an unknown parameter all end up as -1
        // and share one error line with a parameter of the wrong type.
        const int p = b.contains("parameter") && b["parameter"].is_string()
                          ? a_.FindParameter(AnimationHash(b["parameter"].get<std::string>()))
                          : -1;
        if (p < 0 || a_.parameters_[p].type != ParameterType::Float) {
            Error(bp + ", 'parameter'", "must name a float parameter; the state has no motion");
            return false;
        }
        if (!b.contains("motions") || !b["motions"].is_array()) {
            Error(bp + ", 'motions'", "expects an array of {threshold, clip}; the state has no motion");
            return false;
        }
        for (size_t i = 0; i < b["motions"].size(); ++i) {
            const json& m = b["motions"][i];
            BlendMotion motion;
            const auto it = m.is_object() && m.contains("clip") && m["clip"].is_string()
                                ? clipByName_.find(m["clip"].get<std::string>())
                                : clipByName_.end();
            // The tests rely on their order. An entry that is not an object has already produced
            // end(), so contains is reached for objects only. The contains test is needed since
            // ReadNumber would let a missing threshold pass.
            if (it == clipByName_.end() || !m.contains("threshold") ||
                !ReadNumber(m, "threshold", motion.threshold)) {
                Error(fmt::format("{}, motions[{}]", bp, i),
                      "needs a known 'clip' and a numeric 'threshold'; skipped");
                continue;
            }
            motion.clip = it->second;
            anyLoop = anyLoop || a_.clips_[motion.clip].loop;
            st.motions.push_back(motion);
        }
        if (st.motions.empty()) {
            Error(bp, "has no usable motion; the state has no motion");
            return false;
        }
        // Motions may be listed in any order: thresholds 4, 0, 2 are stored as 0, 2, 4. Motions
        // with equal thresholds keep their file order.
        std::stable_sort(
            st.motions.begin(), st.motions.end(),
            [](const BlendMotion& x, const BlendMotion& y) { return x.threshold < y.threshold; });
        st.blendParameter = p;
        return true;
    }

    // An entry is either a plain type name or an object with 'type' and optional 'fields'. Any
    // other form leaves the type empty and is reported as naming no type.
    void ParseBehaviours(const std::string& place, const json& bs) {
        if (!bs.is_array()) return Error(place + ", field 'behaviours'", "must be an array");
        for (size_t i = 0; i < bs.size(); ++i) {
            const json& b = bs[i];
            const std::string bp = fmt::format("{}, behaviours[{}]", place, i);
            std::string type;
            if (b.is_string())
                type = b.get<std::string>();
            else if (b.is_object() && b.contains("type") && b["type"].is_string())
                type = b["type"].get<std::string>();
            const StateBehaviourType* t = StateBehaviourRegistry::Instance().Find(type);
            if (!t) {
                Error(bp, type.empty()
                              ? "names no behaviour type; skipped"
                              : fmt::format("'{}' is not a registered state behaviour; skipped", type));
                continue;
            }
            // The object made here is a prototype. Its fields are set while it is still writable,
            // and it is then stored as const beside its type entry. The text passed with the
            // fields tells file, state and behaviour type, so that a message about a field can be
            // traced.
            std::unique_ptr<StateBehaviour> proto = t->create();
            if (b.is_object() && b.contains("fields"))
                detail::SetFieldsFromJson(*t->info, t->self(proto.get()), b["fields"],
                                          fmt::format("{}: {} ({})", a_.where_, bp, type));
            a_.behaviours_.push_back({t, std::shared_ptr<const StateBehaviour>(std::move(proto))});
        }
    }

    // ---------------------------------------------------------------- transitions
    void ParseTransition(LayerDef& layer, const std::string& layerPlace, const json& t, size_t index) {
        const std::string place = fmt::format("{}, transitions[{}]", layerPlace, index);
        if (!t.is_object()) return Error(place, "must be an object; skipped");
        TransitionDef d;
        const std::string from =
            t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "";
        // These words are tested before the state names, so a state called "any" cannot be given
        // as the source. The -1 stored here marks a transition that has no fixed source state.
        if (from == "any" || from == "*") {
            d.from = -1;
        } else {
            d.from = FindState(layer, from);
            if (d.from < 0)
                return Error(place + ", field 'from'",
                             fmt::format("no state '{}' in the layer; skipped", from));
        }
        const std::string to = t.contains("to") && t["to"].is_string() ? t["to"].get<std::string>() : "";
        d.to = FindState(layer, to);
        // Unlike a state, which falls back to defaults for a bad number, a transition with a
        // faulty target, duration or exit time is dropped as a whole.
        if (d.to < 0)
            return Error(place + ", field 'to'", fmt::format("no state '{}' in the layer; skipped", to));
        if (!ReadNumber(t, "duration", d.duration) || d.duration < 0.0f)
            return Error(place + ", field 'duration'",
                         "expects a fraction of the source state's length, 0 or more; skipped");
        if (t.contains("exitTime") && (!ReadNumber(t, "exitTime", d.exitTime) || d.exitTime < 0.0f))
            return Error(place + ", field 'exitTime'", "expects a normalised time of 0 or more; skipped");
        if (t.contains("canTransitionToSelf") && t["canTransitionToSelf"].is_boolean())
            d.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array())
                return Error(place + ", field 'conditions'", "must be an array; skipped");
            for (size_t i = 0; i < t["conditions"].size(); ++i) {
                ConditionDef c;
                // One bad condition drops the whole transition, since leaving out just the
                // condition would change when the transition may start. Nothing has to be undone:
                // d is local and has not been added to the layer yet.
                if (!ParseCondition(t["conditions"][i], fmt::format("{}, conditions[{}]", place, i), c))
                    return;
                d.conditions.push_back(c);
            }
        }
        // A negative exitTime means that none was given, which is why a negative value in the JSON
        // is refused above. With no condition either, nothing would say when the transition
        // starts.
        if (d.conditions.empty() && d.exitTime < 0.0f)
            return Error(place, "has neither conditions nor an exit time; skipped");
        // The transition is stored once in layer.transitions, and its index goes into exactly one
        // list, that of the layer or that of its source state. The lists hold indices, so stored
        // transitions must not be moved or erased.
        const int ti = static_cast<int>(layer.transitions.size());
        if (d.from < 0)
            layer.anyTransitions.push_back(ti);
        else
            layer.states[d.from].transitions.push_back(ti);
        layer.transitions.push_back(std::move(d));
    }

    // Fills out and returns true only if the parameter exists, the mode fits its type and a needed
    // value is present. On false, out may be half filled and must not be used.
    bool ParseCondition(const json& c, const std::string& place, ConditionDef& out) {
        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
            Error(place, "needs a 'parameter'; the transition is skipped");
            return false;
        }
        const std::string name = c["parameter"].get<std::string>();
        out.parameter = a_.FindParameter(AnimationHash(name));
        if (out.parameter < 0) {
            Error(place + ", field 'parameter'",
                  fmt::format("no parameter '{}'; the transition is skipped", name));
            return false;
        }
        const ParameterType type = a_.parameters_[out.parameter].type;
        std::string mode = c.contains("mode") && c["mode"].is_string() ? c["mode"].get<std::string>() : "";
        // The mode may be left out for a trigger or a bool, where it becomes "trigger" or "true".
        // A float has no natural default, so its mode stays empty and is refused below. A mode
        // that is not a string is treated as left out.
        if (mode.empty())
            mode = type == ParameterType::Trigger ? "trigger" : type == ParameterType::Bool ? "true" : "";
        static const std::pair<const char*, ConditionMode> kModes[] = {
            {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
            {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals},
            {"true", ConditionMode::True},       {"false", ConditionMode::False},
            {"trigger", ConditionMode::Trigger}};
        bool found = false;
        for (const auto& [n, m] : kModes)
            if (mode == n) {
                out.mode = m;
                found = true;
            }
        if (!found) {
            Error(place + ", field 'mode'",
                  fmt::format(
                      "'{}' is not greater, less, equals, notEquals, true, false or trigger; the transition "
                      "is skipped",
                      mode));
            return false;
        }
        const bool numeric = out.mode == ConditionMode::Greater || out.mode == ConditionMode::Less ||
                             out.mode == ConditionMode::Equals || out.mode == ConditionMode::NotEquals;
        // The four comparisons need a float parameter, and "trigger" needs a trigger. "true" and
        // "false" accept a bool and also a trigger.
        const bool fits = numeric                              ? type == ParameterType::Float
                          : out.mode == ConditionMode::Trigger ? type == ParameterType::Trigger
                                                               : type != ParameterType::Float;
        if (!fits) {
            Error(
                place + ", field 'mode'",
                fmt::format("'{}' does not apply to parameter '{}'; the transition is skipped", mode, name));
            return false;
        }
        // Only the comparisons need a value; for the other modes a 'value' field is not read. The
        // contains test is needed because ReadNumber treats a missing field as success.
        if (numeric && (!c.contains("value") || !ReadNumber(c, "value", out.value))) {
            Error(place + ", field 'value'", "expects a number; the transition is skipped");
            return false;
        }
        return true;
    }

    // The asset being filled. It is held by reference, so it must outlive the parser; Parse keeps
    // it in a shared_ptr for that time.
    ControllerAsset& a_;
    // Clip name to index in a_.clips_. It is needed only during parsing, as the stored states and
    // motions hold indices.
    std::unordered_map<std::string, int> clipByName_;
    // Bone names exactly as the clips write them, mapped to indices in a_.bones_. Masks and
    // 'rootBone' must use the same spelling: a bone keyed by its object path in the clips is not
    // found under its humanoid name.
    std::unordered_map<std::string, int> boneByName_;
};

// Builds an asset from text in memory. The name is stored in the asset, and where is the prefix of
// the error lines. A non-null result may still lack pieces that were reported and skipped, and may
// even have no layers.
std::shared_ptr<const ControllerAsset> ControllerAsset::Parse(std::string_view text, std::string name,
                                                              std::string where) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        Log::Error(fmt::format("{}: not valid JSON ({})", where, e.what()));
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error(fmt::format("{}: a controller must be a JSON object", where));
        return nullptr;
    }
    auto asset = std::make_shared<ControllerAsset>();
    asset->name_ = std::move(name);
    // where is moved from here, so messages further down must read asset->where_.
    asset->where_ = std::move(where);
    try {
        // An exception can strike in the middle of a stage, so the half-built asset is given up
        // instead of being returned with some lists incomplete.
        ControllerAssetParser(*asset).Run(root);
    } catch (const json::exception& e) {  // a member of an unexpected type that slipped past the checks
        Log::Error(fmt::format("{}: {}", asset->where_, e.what()));
        return nullptr;
    }
    return asset;
}

std::shared_ptr<const ControllerAsset> ControllerAsset::Load(const std::string& path, std::string name) {
    // Binary mode hands the bytes to the parser as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("{}: cannot read the controller '{}'", path, name));
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path doubles as the prefix for all messages about the content.
    return Parse(text.str(), std::move(name), path);
}

// Returns the index in parameters_, or -1. The parser refuses a second parameter with the same
// hash, so a parsed asset has at most one match.
int ControllerAsset::FindParameter(uint32_t hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Returns true the first time a key is passed and false from then on. The list of keys changes
// although the method is const, and it belongs to the asset, so all holders of the same asset
// share one memory of what has been reported.
bool ControllerAsset::FirstReport(uint32_t key) const {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return false;
    reported_.push_back(key);
    return true;
}

// A layer index out of range gives -1, the same as an unknown state, so a failed FindLayer result
// can be passed straight in.
int ControllerAsset::FindState(int layer, uint32_t hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The parser does not require layer names to differ; when two match, the lower index is returned.
int ControllerAsset::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
