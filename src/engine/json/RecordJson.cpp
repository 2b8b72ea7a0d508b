/*
 * Writes a record to compact JSON and reads it back, driven by the field descriptions in
 * RecordInfo and TypeDesc instead of code per record. Writing is one recursive walk by Writer.
 * Reading takes three passes: TreeBuilder parses the text into a tree, Checker compares the tree
 * with the fields, and ApplyRecord stores the values. The record is touched in the last pass
 * alone, so a refused document leaves it as it was. Writer, Checker and ApplyRecord share
 * InDocuments to decide which fields take part, and PathNode chains name the place a message is
 * about.
 */
#include "engine/json/RecordJson.h"

#include <fmt/format.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Member paths for messages: "ES[2].Score". Built only when a message needs one.

struct PathNode {
    // Nodes live on the stack of the recursive walk and point to the caller's node, so a path
    // allocates nothing until it is printed and must not be kept after the call returns. A null
    // pointer stands for the root.
    const PathNode* parent = nullptr;
    std::string_view name;  // a member, or empty for an array index
    size_t index = 0;
};

// Recursing to the parent first puts the outer names in front. For ES[2].Score, ES gets no dot
// because out is still empty, then [2] is added, then a dot and Score.
void AppendPath(const PathNode* node, std::string& out) {
    if (!node) return;
    AppendPath(node->parent, out);
    if (node->name.empty()) {
        fmt::format_to(std::back_inserter(out), "[{}]", node->index);
    } else {
        if (!out.empty()) out += '.';
        out += node->name;
    }
}

std::string PathText(const PathNode* node) {
    std::string out;
    AppendPath(node, out);
    return out.empty() ? "the document" : out;
}

// Fields that belong to scene content rather than to documents.
bool InDocuments(const TypeDesc& t) {
    switch (t.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Template:
        case FieldKind::Asset:
            return false;
        case FieldKind::Array:
            // An array follows its element type, so an array of assets, or an array of such
            // arrays, is left out whole.
            return t.element && InDocuments(*t.element);
        // A Record counts as in; its own fields are filtered when the walk reaches them.
        default:
            return true;
    }
}

// Callers must pass one of the vector kinds, since any other kind falls into the default and gets
// 4.
int ComponentCount(FieldKind k) {
    switch (k) {
        case FieldKind::Vec2:
            return 2;
        case FieldKind::Vec3:
            return 3;
        default:
            return 4;  // Vec4, Quat
    }
}

// Index i must name the same part that Component returns for i; writing and applying pair the two.
constexpr const char* kComponentNames[4] = {"x", "y", "z", "w"};

// p must point to the type that k names, and i must stay below ComponentCount(k). Returning an
// address lets one function serve both writing and applying.
float* Component(FieldKind k, void* p, int i) {
    switch (k) {
        case FieldKind::Vec2:
            return &(*static_cast<Vec2*>(p))[i];
        case FieldKind::Vec3:
            return &(*static_cast<Vec3*>(p))[i];
        case FieldKind::Vec4:
            return &(*static_cast<Vec4*>(p))[i];
        default: {
            Quat& q = *static_cast<Quat*>(p);
            // The parts are picked by member name, so their order in the document does not depend
            // on how Quat lays them out.
            float* parts[4] = {&q.x, &q.y, &q.z, &q.w};
            return parts[i];
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    std::string out;

    // Members come out in the order of info.fields. Record and Value call each other for nested
    // data and hand down the path so far.
    void Record(const RecordInfo& info, const void* record, const PathNode* path) {
        out += '{';
        // The comma depends on what was written, not on the field's index: a skipped first field
        // would otherwise leave a leading comma.
        bool first = true;
        for (const FieldInfo& f : info.fields) {
            if (!InDocuments(*f.type)) continue;
            if (!first) out += ',';
            first = false;
            String(f.name);
            out += ':';
            const PathNode node{path, f.name};
            // The accessor takes a mutable pointer; the walk just reads through it.
            Value(*f.type, f.address(const_cast<void*>(record)), &node);
        }
        out += '}';
    }

    void Value(const TypeDesc& t, const void* p, const PathNode* path) {
        switch (t.kind) {
            case FieldKind::Bool:
                out += *static_cast<const bool*>(p) ? "true" : "false";
                break;
            case FieldKind::Int:
                fmt::format_to(std::back_inserter(out), "{}", *static_cast<const int*>(p));
                break;
            case FieldKind::Enum:
                // Enums are written as their number, so renumbering an enum changes what existing
                // documents mean.
                fmt::format_to(std::back_inserter(out), "{}", t.getEnum(p));
                break;
            case FieldKind::Float:
                Float(*static_cast<const float*>(p), path);
                break;
            case FieldKind::String: {
                const auto& s = *static_cast<const std::string*>(p);
                // An empty string becomes null, and ApplyValue turns null back into an empty
                // string.
                if (s.empty())
                    out += "null";
                else
                    String(s);
                break;
            }
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Vec4:
            case FieldKind::Quat: {
                out += '{';
                for (int i = 0; i < ComponentCount(t.kind); ++i) {
                    if (i > 0) out += ',';
                    fmt::format_to(std::back_inserter(out), "\"{}\":", kComponentNames[i]);
                    const PathNode node{path, kComponentNames[i]};
                    Float(*Component(t.kind, const_cast<void*>(p), i), &node);
                }
                out += '}';
                break;
            }
            case FieldKind::Record:
                // The path is passed on unchanged because the field or element holding this record
                // has already added its node.
                Record(*t.record(), p, path);
                break;
            case FieldKind::Array: {
                out += '[';
                const size_t n = t.size(p);
                for (size_t i = 0; i < n; ++i) {
                    if (i > 0) out += ',';
                    // The empty name marks this node as an array index.
                    const PathNode node{path, {}, i};
                    Value(*t.element, t.at(const_cast<void*>(p), i), &node);
                }
                out += ']';
                break;
            }
            default:
                break;  // not in documents; filtered out by InDocuments
        }
    }

    // Shortest text that reads back as the same float.
    void Float(float f, const PathNode* path) {
        // Negative zero compares equal to 0, hence the extra look at the sign bit.
        if (f == 0 && std::signbit(f)) {
            out += "-0.0";  // "-0" would read back as the integer 0
            return;
        }
        if (std::isfinite(f)) {
            fmt::format_to(std::back_inserter(out), "{}", f);
            return;
        }
        // NaN becomes 0 and an infinity becomes the largest float of its sign, so Read still
        // accepts the document although the value differs.
        const char* written = std::isnan(f) ? "0" : f > 0 ? "3.4028235e+38" : "-3.4028235e+38";
        Log::Warning(fmt::format("Record document: {} is {}, which JSON cannot hold; written as {}",
                                 PathText(path), f, written));
        out += written;
    }

    // Json does the quoting and escaping. With the replace handler, bytes that are not valid UTF-8
    // become the replacement character; the default handler would throw.
    void String(const std::string& s) { out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }
};

// ---------------------------------------------------------------------------------------------------
// Reading, step 1: the document tree. Built through the SAX interface so that each float is taken
// from its own text, correctly rounded to float: rounding the parsed double to float instead is a
// double rounding that misses by one unit for a few values (7.038531e-26 is one).

class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit TreeBuilder(Json& root) : root_(root) {}
    std::string error;

    bool null() override { return Add(Json(nullptr)) != nullptr; }
    bool boolean(bool v) override { return Add(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) override { return Add(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return Add(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t& raw) override {
        // The text is parsed a second time, as float. The 3.4028235e+38 that Writer emits is
        // slightly above FLT_MAX as a double but exactly FLT_MAX as a float, so the swap lets it
        // pass FloatOk. 1e39 is out of range for from_chars, keeps its double value and is refused
        // by Checker.
        float f = 0;
        const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), f);
        if (ec == std::errc() && end == raw.data() + raw.size() &&
            (std::fabs(v) > FLT_MAX || static_cast<float>(v) != f))
            v = f;
        return Add(Json(v)) != nullptr;
    }
    bool string(string_t& v) override { return Add(Json(std::move(v))) != nullptr; }
    bool binary(binary_t&) override { return false; }  // never produced by the text parser
    bool start_object(std::size_t) override {
        // Added to its parent before it is pushed, so the values that follow land inside it.
        Json* j = Add(Json::object());
        stack_.push_back(j);
        return true;
    }
    bool key(string_t& k) override {
        // Held until the value arrives. A nested object may overwrite it, since Add has by then
        // placed that object under the old key.
        key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Json* j = Add(Json::array());
        stack_.push_back(j);
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string_view what = e.what();
        // The tag is cut when both its start and its end are found; otherwise the message stays
        // whole.
        if (const size_t tag = what.find("] "); what.starts_with("[json.exception.") && tag != what.npos)
            what.remove_prefix(tag + 2);
        error = what;
        for (char& c : error)  // the message quotes the input, which may hold any bytes
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        // Returning false ends the parse and makes sax_parse return false to Read.
        return false;
    }

private:
    // Containers on the stack are never moved while open: only the innermost one grows.
    Json* Add(Json&& v) {
        // With no container open, the value is the document itself. It may be a bare number, which
        // Checker then refuses because a record needs an object.
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Json& slot = top[key_];  // a repeated member: the last one wins
        slot = std::move(v);
        return &slot;
    }

    Json& root_;
    // Open containers from the root inwards; the last one receives the next value.
    std::vector<Json*> stack_;
    std::string key_;
};

// ---------------------------------------------------------------------------------------------------
// Reading, step 2: check everything against the record's fields. Step 3 applies, and cannot fail.

std::string Found(const Json& j) {
    // Strings and containers are named by kind to keep messages short; numbers and booleans are
    // shown as they are.
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return j.dump();  // numbers
    }
}

// Accepts whole numbers within int range, however they are spelled: 3.0 gives 3 and 1e3 gives
// 1000, while 3.5 and 2147483648 are refused. On false, out is left alone.
bool IntOf(const Json& j, long long* out) {
    // Unsigned has to come first: is_number_integer is true for it as well, and a value above the
    // int64 range would turn negative in that branch.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
        *out = static_cast<long long>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        *out = v;
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Written as a negated range test so that NaN fails too, and settled before the cast to
        // long long.
        if (!(d >= INT_MIN && d <= INT_MAX) || d != std::floor(d)) return false;
        *out = static_cast<long long>(d);
        return true;
    }
    return false;
}

// Values beyond float range must be caught here, because FloatOf casts without a check.
bool FloatOk(const Json& j) {
    if (j.is_number_integer()) return true;  // every integer rounds to a float
    return j.is_number_float() && std::fabs(j.get<double>()) <= FLT_MAX;
}

// Expects a value that FloatOk accepted. Unsigned is tested first for the same reason as in IntOf.
float FloatOf(const Json& j) {
    if (j.is_number_unsigned()) return static_cast<float>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return static_cast<float>(j.get<std::int64_t>());
    return static_cast<float>(j.get<double>());
}

class Checker {
public:
    // Describes the first mismatch, which ends the check; empty while none was found.
    std::string problem;

    bool Record(const RecordInfo& info, const Json& j, const PathNode* path) {
        if (!j.is_object()) return Fail(path, "an object", j);
        // The loop runs over the fields, not over the document's members, so members that match no
        // field are ignored.
        for (const FieldInfo& f : info.fields) {
            if (!InDocuments(*f.type)) continue;
            const auto it = j.find(f.name);
            // A missing member is no error; ApplyRecord then leaves that field at the value it
            // has.
            if (it == j.end()) continue;
            const PathNode node{path, f.name};
            if (!Value(*f.type, *it, &node)) return false;
        }
        return true;
    }

    bool Value(const TypeDesc& t, const Json& j, const PathNode* path) {
        // IntOf needs a target, but here just its verdict counts.
        long long ignored = 0;
        switch (t.kind) {
            case FieldKind::Bool:
                return j.is_boolean() || Fail(path, "true or false", j);
            case FieldKind::Int:
            case FieldKind::Enum:
                if (IntOf(j, &ignored)) return true;
                return Fail(path, j.is_number() ? "an integer in the 32-bit range" : "an integer", j);
            case FieldKind::Float:
                if (FloatOk(j)) return true;
                return Fail(path, j.is_number() ? "a number within float range" : "a number", j);
            case FieldKind::String:
                return j.is_string() || j.is_null() || Fail(path, "a string or null", j);
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Vec4:
            case FieldKind::Quat: {
                if (!j.is_object()) return Fail(path, "an object with x, y ... members", j);
                for (int i = 0; i < ComponentCount(t.kind); ++i) {
                    const auto it = j.find(kComponentNames[i]);
                    if (it == j.end()) continue;
                    const PathNode node{path, kComponentNames[i]};
                    if (!FloatOk(*it)) return Fail(&node, "a number within float range", *it);
                }
                return true;
            }
            case FieldKind::Record:
                return Record(*t.record(), j, path);
            case FieldKind::Array: {
                if (!j.is_array()) return Fail(path, "an array", j);
                for (size_t i = 0; i < j.size(); ++i) {
                    const PathNode node{path, {}, i};
                    if (!Value(*t.element, j[i], &node)) return false;
                }
                return true;
            }
            // Kinds that stay out of documents; InDocuments filters them before Value is called.
            default:
                return true;
        }
    }

private:
    // Returns false in every case, so a check can be written as a condition followed by "||
    // Fail(...)".
    bool Fail(const PathNode* path, std::string_view expected, const Json& found) {
        problem = fmt::format("{}: expected {}, found {}", PathText(path), expected, Found(found));
        return false;
    }
};

// Declared ahead because ApplyRecord and ApplyValue call each other.
void ApplyValue(const TypeDesc& t, const Json& j, void* p);

// Needs a tree that Checker has passed, and must skip the same fields as Checker does, or an
// unchecked value could be stored.
void ApplyRecord(const RecordInfo& info, const Json& j, void* record) {
    for (const FieldInfo& f : info.fields) {
        if (!InDocuments(*f.type)) continue;
        const auto it = j.find(f.name);
        if (it != j.end()) ApplyValue(*f.type, *it, f.address(record));
    }
}

// Does no type checks of its own: a get on the wrong type would throw halfway and leave the record
// partly changed. Checker's pass rules that out.
void ApplyValue(const TypeDesc& t, const Json& j, void* p) {
    long long i = 0;
    switch (t.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(p) = j.get<bool>();
            break;
        case FieldKind::Int:
            // The result can be ignored, as Checker has already accepted this value through IntOf.
            IntOf(j, &i);
            *static_cast<int*>(p) = static_cast<int>(i);
            break;
        case FieldKind::Enum:
            IntOf(j, &i);
            t.setEnum(p, i);
            break;
        case FieldKind::Float:
            *static_cast<float*>(p) = FloatOf(j);
            break;
        case FieldKind::String:
            if (j.is_null())
                static_cast<std::string*>(p)->clear();
            else
                *static_cast<std::string*>(p) = j.get<std::string>();
            break;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Quat:
            // A part the document leaves out keeps its value: a y of 5 alone, applied to (1, 2,
            // 3), gives (1, 5, 3).
            for (int c = 0; c < ComponentCount(t.kind); ++c)
                if (const auto it = j.find(kComponentNames[c]); it != j.end())
                    *Component(t.kind, p, c) = FloatOf(*it);
            break;
        case FieldKind::Record:
            ApplyRecord(*t.record(), j, p);
            break;
        case FieldKind::Array:
            // Replaced whole: fresh default elements, then filled.
            t.resize(p, 0);
            // Without the resize to 0 before this, old elements would survive, and members missing
            // from the document would show their earlier values.
            t.resize(p, j.size());
            for (size_t e = 0; e < j.size(); ++e) ApplyValue(*t.element, j[e], t.at(p, e));
            break;
        default:
            break;
    }
}

}  // namespace

std::string RecordJson::Write(const RecordInfo& info, const void* record) {
    Writer w;
    w.Record(info, record, nullptr);
    // out is a member of w, so returning it without the move would copy the whole text.
    return std::move(w.out);
}

bool RecordJson::Read(const RecordInfo& info, void* record, std::string_view text, std::string* error) {
    const std::string what = info.name.empty() ? "Record" : info.name;
    // Logs first, since the line is then moved into error. The caller may pass null for error and
    // rely on the log.
    auto fail = [&](std::string line) {
        Log::Error(line);
        if (error) *error = std::move(line);
        return false;
    };
    Json doc;
    TreeBuilder builder(doc);
    // Empty text and text left over after the document fail here as well.
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return fail(
            fmt::format("{} document is not valid JSON ({}); nothing was changed", what, builder.error));
    Checker checker;
    // The last point at which a document can be refused; the record has not been written to yet.
    if (!checker.Record(info, doc, nullptr))
        return fail(fmt::format("{} document: {}; nothing was changed", what, checker.problem));
    ApplyRecord(info, doc, record);
    // Removes a message left by an earlier call, so after success the string is empty.
    if (error) error->clear();
    return true;
}

}  // namespace engine
