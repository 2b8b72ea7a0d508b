/*
 * Turns timeline JSON into an immutable, shareable TimelineAsset. Load reads a file and hands its
 * text to Parse, which checks that the root is an object, sets the asset's name and origin, and
 * lets TimelineAssetParser fill in the duration, tracks and signals. Failures come in two sizes:
 * an unreadable file, bad JSON or a wrong root gives nullptr, while a bad clip, key, shot or
 * signal is logged and dropped and the rest is kept. Object paths are stored as text here and are
 * resolved by TimelinePlayer when it plays.
 */
#include "engine/timeline/TimelineAsset.h"

#include <fmt/format.h>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Works directly on the private fields of the asset it is given, as its friend. It holds only a
// reference, so the asset must outlive it, and where_ must be set before Run because error lines
// and signal origins are built from it.
class TimelineAssetParser {
public:
    explicit TimelineAssetParser(TimelineAsset& a) : a_(a) {}

    void Run(const json& root) {
        // Number stores a negative value in duration_ before the range test refuses it, so the
        // reset to 0 is needed. With 0 the player falls back to the end of the last track.
        if (root.contains("duration") && (!Number(root["duration"], a_.duration_) || a_.duration_ < 0.0f)) {
            Error("field 'duration'", "expects seconds, 0 or more; the end of the last track is used");
            a_.duration_ = 0.0f;
        }
        ForEach(root, "activationTracks",
                [&](const json& t, const std::string& place) { Activation(t, place); });
        ForEach(root, "transformTracks",
                [&](const json& t, const std::string& place) { TransformT(t, place); });
        ForEach(root, "cameraTracks", [&](const json& t, const std::string& place) { Camera(t, place); });
        ForEach(root, "signals", [&](const json& t, const std::string& place) { Signal(t, place); });
    }

private:
    void Error(const std::string& place, const std::string& what) {
        Log::Error(fmt::format("{}: {}: {}", a_.where_, place, what));
    }
    // Writes out only on success. Infinite results are refused because later time comparisons and
    // interpolation rely on finite values.
    static bool Number(const json& j, float& out) {
        if (!j.is_number()) return false;
        const float f = j.get<float>();
        if (!std::isfinite(f)) return false;
        out = f;
        return true;
    }
    // May leave the first components written when a later one is bad, so callers must drop the
    // whole key on false.
    static bool Vec(const json& j, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return false;
        for (int i = 0; i < 3; ++i)
            if (!Number(j[i], out[i])) return false;
        return true;
    }
    // Hands each object in the array to f with a place such as "signals[2]" for error lines. A
    // missing key is fine and means no such tracks; an element of another type is logged and
    // passed over, and the index in later places still matches the file.
    template <class F>
    void ForEach(const json& root, const char* key, F&& f) {
        if (!root.contains(key)) return;
        const json& list = root[key];
        if (!list.is_array()) return Error(fmt::format("field '{}'", key), "must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string place = fmt::format("{}[{}]", key, i);
            if (!list[i].is_object()) {
                Error(place, "must be an object; skipped");
                continue;
            }
            f(list[i], place);
        }
    }
    // Checks only that the path is a non-empty string; whether such an object exists is not known
    // until playback.
    bool Path(const json& t, const char* key, const std::string& place, std::string& out) {
        if (t.contains(key) && t[key].is_string() && !t[key].get<std::string>().empty()) {
            out = t[key].get<std::string>();
            return true;
        }
        Error(fmt::format("{}, field '{}'", place, key), "expects an object path; skipped");
        return false;
    }
    // Equal start and end are accepted, but the player tests start <= t < end, so such a range
    // never matches. On false, out may be half written and must not be used.
    bool Range(const json& r, const std::string& place, TimeRange& out) {
        if (!r.is_object() || !r.contains("start") || !r.contains("end") || !Number(r["start"], out.start) ||
            !Number(r["end"], out.end) || out.start < 0.0f || out.end < out.start) {
            Error(place, "needs 'start' and 'end' seconds with 0 <= start <= end; skipped");
            return false;
        }
        return true;
    }

    // Without a target the track is dropped, but without usable clips it is kept: no clip then
    // covers any time, so the player holds the object inactive.
    void Activation(const json& t, const std::string& place) {
        ActivationTrack track;
        if (!Path(t, "target", place, track.path)) return;
        if (t.contains("clips") && t["clips"].is_array()) {
            for (size_t i = 0; i < t["clips"].size(); ++i) {
                TimeRange r;
                if (Range(t["clips"][i], fmt::format("{}, clips[{}]", place, i), r)) track.clips.push_back(r);
            }
        } else {
            Error(place + ", field 'clips'",
                  "expects an array of {start, end}; the object stays inactive while playing");
        }
        if (t.contains("postPlayback")) {
            const auto* names = EnumNames<PostPlayback>::Get();
            const std::string v = t["postPlayback"].is_string() ? t["postPlayback"].get<std::string>() : "";
            bool found = false;
            // The index of the matching name is cast to the enum, so the name table must list the
            // values in the enum's order, counting from 0.
            for (size_t i = 0; i < names->size(); ++i)
                if ((*names)[i] == v) {
                    track.postPlayback = static_cast<PostPlayback>(i);
                    found = true;
                }
            if (!found)
                Error(place + ", field 'postPlayback'",
                      "expects LeaveAsIs, Active, Inactive or Revert; LeaveAsIs is used");
        }
        a_.activation_.push_back(std::move(track));
    }

    // Keys are kept in file order; TimelinePlayer::Build sorts its own copy by time.
    void TransformT(const json& t, const std::string& place) {
        TransformTrack track;
        if (!Path(t, "target", place, track.path)) return;
        // Each flag says whether the track drives that channel at all. A missing or wrongly typed
        // flag leaves the track's default in place.
        for (const char* channel : {"position", "rotation"}) {
            if (!t.contains(channel)) continue;
            if (!t[channel].is_boolean()) {
                Error(fmt::format("{}, field '{}'", place, channel), "expects true or false; true is used");
                continue;
            }
            (std::string_view(channel) == "position" ? track.position : track.rotation) =
                t[channel].get<bool>();
        }
        if (!t.contains("keys") || !t["keys"].is_array()) {
            Error(place + ", field 'keys'", "expects an array of keys; skipped");
            return;
        }
        for (size_t i = 0; i < t["keys"].size(); ++i) {
            const json& k = t["keys"][i];
            const std::string kp = fmt::format("{}, keys[{}]", place, i);
            TransformKey key;
            if (!k.is_object() || !k.contains("time") || !Number(k["time"], key.time) || key.time < 0.0f) {
                Error(kp, "needs a 'time' of 0 or more seconds; skipped");
                continue;
            }
            // A key that leaves out 'position' or 'rotation' gets TransformKey's default for it,
            // not the value of the key before. To leave a channel alone, the track's flag must be
            // false.
            if ((k.contains("position") && !Vec(k["position"], key.position)) ||
                (k.contains("rotation") && !Vec(k["rotation"], key.rotation))) {
                Error(kp, "'position' and 'rotation' expect [x, y, z]; skipped");
                continue;
            }
            track.keys.push_back(key);
        }
        // Also reached when every key was refused above.
        if (track.keys.empty()) {
            Error(place + ", field 'keys'", "the track has no keys; skipped");
            return;
        }
        a_.transform_.push_back(std::move(track));
    }

    // A camera track has no target of its own; each shot names its camera. A track whose shots
    // were all refused is still stored, and the player's Build leaves it out.
    void Camera(const json& t, const std::string& place) {
        CameraTrack track;
        if (!t.contains("shots") || !t["shots"].is_array()) {
            Error(place + ", field 'shots'", "expects an array of {start, end, camera}; skipped");
            return;
        }
        for (size_t i = 0; i < t["shots"].size(); ++i) {
            const json& s = t["shots"][i];
            const std::string sp = fmt::format("{}, shots[{}]", place, i);
            CameraShot shot;
            TimeRange r;
            // Range goes first, and the short circuit gives a bad shot one error line instead of
            // two.
            if (!Range(s, sp, r) || !Path(s, "camera", sp, shot.path)) continue;
            shot.start = r.start;
            shot.end = r.end;
            track.shots.push_back(std::move(shot));
        }
        a_.camera_.push_back(std::move(track));
    }

    // Time, method and target are required, and a signal lacking one is dropped. A bad component
    // is only ignored, but a bad argument drops the signal, so the method is not called with a
    // wrong value.
    void Signal(const json& t, const std::string& place) {
        SignalKey key;
        if (!t.contains("time") || !Number(t["time"], key.time) || key.time < 0.0f) {
            Error(place + ", field 'time'", "expects seconds, 0 or more; skipped");
            return;
        }
        // Stays null when 'call' is missing or not an object, so that both cases share the error
        // below.
        const json* call = t.contains("call") && t["call"].is_object() ? &t["call"] : nullptr;
        if (!call || !call->contains("method") || !(*call)["method"].is_string() ||
            (*call)["method"].get<std::string>().empty()) {
            Error(place + ", field 'call'", "the signal names no method; skipped");
            return;
        }
        key.call.method = (*call)["method"].get<std::string>();
        if (!Path(*call, "target", place + ", call", key.path)) return;
        if (call->contains("component")) {
            if ((*call)["component"].is_string())
                key.call.component = (*call)["component"].get<std::string>();
            else
                Error(place + ", call, field 'component'", "expects a component type name; ignored");
        }
        // The type in the JSON picks the type of the argument: 1 gives an int, 1.5 a float. The
        // integer test must precede is_number, which is true for integers too. A null counts as no
        // argument.
        if (call->contains("arg")) {
            const json& a = (*call)["arg"];
            if (a.is_boolean())
                key.call.arg = a.get<bool>();
            else if (a.is_number_integer())
                key.call.arg = a.get<int>();
            else if (a.is_number())
                key.call.arg = a.get<float>();
            else if (a.is_string())
                key.call.arg = a.get<std::string>();
            else if (!a.is_null()) {
                Error(place + ", call, field 'arg'", "expects a bool, number or string; skipped");
                return;
            }
        }
        // Tells later error lines where the call came from, for example "car.json: signals[0] (at
        // 1 s)". Build keeps this text and fills in its own only when it is empty.
        key.call.where = fmt::format("{}: {} (at {} s)", a_.where_, place, key.time);
        a_.signals_.push_back(std::move(key));
    }

    TimelineAsset& a_;
};

// The where text names the source in error lines; it need not be a file.
std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string_view text, std::string name,
                                                          std::string where) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        Log::Error(fmt::format("{}: not valid JSON ({})", where, e.what()));
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error(fmt::format("{}: a timeline must be a JSON object", where));
        return nullptr;
    }
    // From here on where is moved from, so later messages read asset->where_.
    auto asset = std::make_shared<TimelineAsset>();
    asset->name_ = std::move(name);
    asset->where_ = std::move(where);
    // A JSON exception thrown while filling the asset discards it whole, so callers do not get a
    // partly read one.
    try {
        TimelineAssetParser(*asset).Run(root);
    } catch (const json::exception& e) {
        Log::Error(fmt::format("{}: {}", asset->where_, e.what()));
        return nullptr;
    }
    return asset;
}

// The path doubles as the origin text in the error lines of Parse.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("{}: cannot read the timeline '{}'", path, name));
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), std::move(name), path);
}

}  // namespace engine
