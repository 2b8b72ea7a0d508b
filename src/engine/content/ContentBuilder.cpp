#include "engine/content/ContentBuilder.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentSettings.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Binding.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
const char* JsonTypeName(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

bool ReadFloats(const Json& v, float* out, int n, const char* const* names) {
    if (v.is_array()) {
        if (static_cast<int>(v.size()) != n) return false;
        for (int i = 0; i < n; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) return false;
            out[i] = v[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }
    if (v.is_object()) {
        for (auto& [k, x] : v.items()) {
            int idx = -1;
            for (int i = 0; i < n; ++i)
                if (k == names[i]) idx = i;
            if (idx < 0 || !x.is_number()) return false;
            out[idx] = x.get<float>();
        }
        return true;
    }
    return false;
}

bool ReadColour(const Json& v, Vec4& c) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned x = 0;
        for (size_t k = 1 + i; k < 3 + i; ++k) {
            const char ch = s[k];
            x *= 16;
            if (ch >= '0' && ch <= '9') x += static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') x += static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') x += static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        parts[i / 2] = x;
    }
    c = Vec4(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
    return true;
}

bool AllFinite(const float* f, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(f[i])) return false;
    return true;
}

constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};
}  // namespace

ContentBuilder::ContentBuilder(std::string file) : file_(std::move(file)) {}
ContentBuilder::~ContentBuilder() = default;

void ContentBuilder::AddError(const std::string& where, const std::string& what) {
    errors_.push_back(fmt::format("{}: {}: {}", file_, where, what));
}

std::string ContentBuilder::JoinedErrors() const {
    std::string out;
    for (const auto& e : errors_) {
        if (!out.empty()) out += "\n";
        out += e;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Field values

bool ContentBuilder::ReadField(const TypeDesc& type, void* addr, const Json& v, const std::string& where,
                               SceneObject* base) {
    auto wrong = [&](const char* expected) {
        AddError(where, fmt::format("expected {}, got {}", expected, JsonTypeName(v)));
        return false;
    };
    switch (type.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return wrong("a boolean");
            *static_cast<bool*>(addr) = v.get<bool>();
            return true;
        case FieldKind::Int: {
            if (v.is_number_integer()) {
                const auto x = v.get<long long>();
                if (x < INT32_MIN || x > INT32_MAX) return wrong("a 32-bit integer");
                *static_cast<int*>(addr) = static_cast<int>(x);
                return true;
            }
            if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() &&
                std::abs(v.get<double>()) < 2e9) {
                *static_cast<int*>(addr) = static_cast<int>(v.get<double>());
                return true;
            }
            return wrong("an integer");
        }
        case FieldKind::Float:
            if (!v.is_number()) return wrong("a number");
            if (!std::isfinite(v.get<double>())) return wrong("a finite number");
            *static_cast<float*>(addr) = v.get<float>();
            return true;
        case FieldKind::String:
            if (v.is_null()) {
                static_cast<std::string*>(addr)->clear();
                return true;
            }
            if (!v.is_string()) return wrong("a string");
            *static_cast<std::string*>(addr) = v.get<std::string>();
            return true;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4: {
            const int n = type.kind == FieldKind::Vec2 ? 2 : type.kind == FieldKind::Vec3 ? 3 : 4;
            float f[4] = {0, 0, 0, 1};
            if (n == 4) {
                Vec4 c;
                if (ReadColour(v, c)) {
                    *static_cast<Vec4*>(addr) = c;
                    return true;
                }
                if (v.is_array() && v.size() == 3) {  // a colour without alpha
                    if (!ReadFloats(v, f, 3, kXyzw)) return wrong("[x, y, z, w], [r, g, b] or \"#rrggbb\"");
                    *static_cast<Vec4*>(addr) = Vec4(f[0], f[1], f[2], 1.0f);
                    return true;
                }
            }
            if (!ReadFloats(v, f, n, kXyzw) && !(n == 4 && ReadFloats(v, f, n, kRgba)))
                return wrong(n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w] or \"#rrggbb\"");
            if (!AllFinite(f, n)) return wrong("finite numbers");
            std::memcpy(addr, f, sizeof(float) * static_cast<size_t>(n));
            return true;
        }
        case FieldKind::Quat: {
            float e[3];
            if (!ReadFloats(v, e, 3, kXyzw) || !AllFinite(e, 3)) return wrong("Euler angles [x, y, z] in degrees");
            *static_cast<Quat*>(addr) = EulerDegrees({e[0], e[1], e[2]});
            return true;
        }
        case FieldKind::Enum: {
            if (v.is_number_integer()) {
                type.setEnum(addr, v.get<long long>());
                return true;
            }
            if (v.is_string() && type.enumNames) {
                const auto& names = *type.enumNames;
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == v.get<std::string>()) {
                        type.setEnum(addr, static_cast<long long>(i));
                        return true;
                    }
                AddError(where, fmt::format("unknown value '{}'", v.get<std::string>()));
                return false;
            }
            return wrong(type.enumNames ? "an enumeration name or integer" : "an integer");
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (v.is_null()) {
                type.setRef(addr, nullptr);
                return true;
            }
            if (!v.is_string()) return wrong("a path string");
            refs_.push_back({&type, addr, v.get<std::string>(), base, where});
            return true;
        case FieldKind::Binding: {
            if (!v.is_object()) return wrong("a binding {\"target\", \"method\", \"arg\"}");
            auto& b = *static_cast<Binding*>(addr);
            b = Binding{};
            b.where = file_ + ": " + where;
            auto t = v.find("target");
            auto m = v.find("method");
            if (t == v.end() || !t->is_string() || m == v.end() || !m->is_string() || m->get<std::string>().empty()) {
                AddError(where, "a binding needs a \"target\" path and a \"method\" name");
                return false;
            }
            b.method = m->get<std::string>();
            if (auto c = v.find("component"); c != v.end()) {
                if (!c->is_string()) return wrong("a component type name");
                b.component = c->get<std::string>();
            }
            if (auto a = v.find("arg"); a != v.end() && !a->is_null()) {
                if (a->is_boolean()) b.arg = a->get<bool>();
                else if (a->is_number_integer()) b.arg = a->get<int>();
                else if (a->is_number()) b.arg = a->get<float>();
                else if (a->is_string()) b.arg = a->get<std::string>();
                else {
                    AddError(where + ".arg", "an argument is a boolean, number or string");
                    return false;
                }
            }
            for (auto& [k, x] : v.items())
                if (k != "target" && k != "method" && k != "arg" && k != "component") {
                    AddError(where, fmt::format("unknown binding member '{}'", k));
                    return false;
                }
            bindings_.push_back({addr, t->get<std::string>(), base, where});
            return true;
        }
        case FieldKind::Template: {
            auto& slot = *static_cast<TemplateRef*>(addr);
            if (v.is_null()) {
                slot.reset();
                return true;
            }
            if (!v.is_string()) return wrong("a template name");
            std::string err;
            slot = TemplateLibrary::Get(v.get<std::string>(), &err);
            if (!slot) {
                AddError(where, err);
                return false;
            }
            return true;
        }
        case FieldKind::Asset: {
            if (v.is_null()) {
                type.setAsset(addr, nullptr);
                return true;
            }
            if (!v.is_string()) return wrong("an asset name");
            std::string err;
            auto asset = AssetLibrary::Get(v.get<std::string>(), type, &err);
            if (!asset) {
                AddError(where, err);
                return false;
            }
            type.setAsset(addr, std::move(asset));
            return true;
        }
        case FieldKind::Record:
            if (!v.is_object()) return wrong("an object");
            return ReadRecord(*type.record(), addr, v, where, base);
        case FieldKind::Array: {
            if (!v.is_array()) return wrong("an array");
            if (v.size() > 100000) return wrong("an array of at most 100000 elements");
            type.resize(addr, 0);
            type.resize(addr, v.size());
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i)
                ok &= ReadField(*type.element, type.at(addr, i), v[i], fmt::format("{}[{}]", where, i), base);
            return ok;
        }
    }
    return false;
}

bool ContentBuilder::ReadRecord(const RecordInfo& info, void* record, const Json& j, const std::string& where,
                                SceneObject* base) {
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = info.FindField(key);
        if (!f) {
            AddError(where, fmt::format("unknown field '{}'", key));
            ok = false;
            continue;
        }
        ok &= ReadField(*f->type, f->address(record), value, where + "." + key, base);
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Objects

std::unique_ptr<SceneObject> ContentBuilder::BuildObject(const Json& j, const std::string& parentPath) {
    SceneObject* base = currentBase_.empty() ? nullptr : currentBase_.back();
    if (!j.is_object()) {
        AddError(parentPath.empty() ? "(root)" : parentPath, "an object description must be a JSON object");
        return nullptr;
    }
    if (j.contains("template")) return BuildInstance(j, parentPath, base);
    std::string name = "Object";
    if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
    return BuildPlain(j, parentPath.empty() ? name : parentPath + "/" + name, base);
}

std::unique_ptr<SceneObject> ContentBuilder::BuildPlain(const Json& j, const std::string& path, SceneObject* base) {
    auto o = std::make_unique<SceneObject>("Object");
    ApplyObjectKeys(*o, j, path, base, false);
    return o;
}

void ContentBuilder::ApplyObjectKeys(SceneObject& o, const Json& j, const std::string& path, SceneObject* base,
                                     bool merge) {
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "override", "survives"};
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok |= key == k;
        if (!ok) AddError(path, fmt::format("unknown object member '{}'", key));
    }
    if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string() && !n->get<std::string>().empty() && n->get<std::string>().find('/') == std::string::npos)
            o.SetName(n->get<std::string>());
        else
            AddError(path, "name: expected a non-empty string without '/'");
    }
    if (auto t = j.find("tag"); t != j.end()) {
        if (t->is_string()) o.SetTag(t->get<std::string>());
        else AddError(path, "tag: expected a string");
    }
    if (auto l = j.find("layer"); l != j.end()) {
        if (l->is_number_integer() && l->get<int>() >= 0 && l->get<int>() <= 31) {
            o.SetLayer(l->get<int>());
        } else if (l->is_string()) {
            if (auto idx = ContentSettings::LayerIndex(l->get<std::string>())) o.SetLayer(*idx);
            else AddError(path, fmt::format("layer: unknown layer name '{}'", l->get<std::string>()));
        } else {
            AddError(path, "layer: expected 0..31 or a layer name");
        }
    }
    if (auto a = j.find("active"); a != j.end()) {
        if (a->is_boolean()) o.SetActive(a->get<bool>());
        else AddError(path, "active: expected a boolean");
    }
    Transform& t = o.Transform();
    if (auto p = j.find("position"); p != j.end()) {
        Vec3 v;
        if (ReadField(*TypeOf<Vec3>(), &v, *p, path + ".position", base)) t.SetLocalPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
        Quat q;
        if (ReadField(*TypeOf<Quat>(), &q, *r, path + ".rotation", base)) t.SetLocalRotation(q);
    }
    if (auto s = j.find("scale"); s != j.end()) {
        if (s->is_number() && std::isfinite(s->get<double>())) {
            t.SetLocalScale(Vec3(s->get<float>()));
        } else {
            Vec3 v;
            if (ReadField(*TypeOf<Vec3>(), &v, *s, path + ".scale", base)) t.SetLocalScale(v);
        }
    }
    if (auto c = j.find("components"); c != j.end()) {
        if (!c->is_array()) {
            AddError(path, "components: expected an array");
        } else {
            for (const auto& comp : *c) ApplyComponent(o, comp, path, base, merge);
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array()) {
            AddError(path, "children: expected an array");
        } else {
            currentBase_.push_back(base);
            for (const auto& child : *ch)
                if (auto built = BuildObject(child, path)) o.AdoptChild(std::move(built));
            currentBase_.pop_back();
        }
    }
}

void ContentBuilder::ApplyComponent(SceneObject& o, const Json& c, const std::string& path, SceneObject* base,
                                    bool merge) {
    if (!c.is_object()) {
        AddError(path, "a component must be a JSON object with a \"type\"");
        return;
    }
    auto ty = c.find("type");
    if (ty == c.end() || !ty->is_string()) {
        AddError(path, "a component needs a \"type\" name");
        return;
    }
    const std::string typeName = ty->get<std::string>();
    const ComponentType* type = TypeRegistry::Instance().Find(typeName);
    if (!type) {
        AddError(path, fmt::format("unknown component type '{}'", typeName));
        return;
    }
    Component* target = merge ? o.GetComponentByTypeName(typeName) : nullptr;
    if (!target) target = o.AddComponent(type->create());
    void* self = type->self(target);
    for (auto& [key, value] : c.items()) {
        if (key == "type") continue;
        const std::string where = path + ": " + typeName + "." + key;
        if (key == "enabled") {
            if (value.is_boolean()) target->SetEnabled(value.get<bool>());
            else AddError(path + ": " + typeName + ".enabled", "expected a boolean");
            continue;
        }
        const FieldInfo* f = type->info->FindField(key);
        if (!f) {
            AddError(path + ": " + typeName, fmt::format("unknown field '{}'", key));
            continue;
        }
        ReadField(*f->type, f->address(self), value, where, base);
    }
}

std::unique_ptr<SceneObject> ContentBuilder::BuildInstance(const Json& j, const std::string& parentPath,
                                                           SceneObject* base) {
    const auto& t = j["template"];
    const std::string where = parentPath.empty() ? "(root)" : parentPath;
    if (!t.is_string()) {
        AddError(where, "template: expected a template name");
        return nullptr;
    }
    const std::string name = t.get<std::string>();
    for (const auto& s : templateStack)
        if (s == name) {
            std::string chain;
            for (const auto& x : templateStack) chain += x + " -> ";
            AddError(where, fmt::format("template cycle: {}{}", chain, name));
            return nullptr;
        }
    std::string err;
    const Json* tj = TemplateLibrary::Json(name, &err);
    if (!tj) {
        AddError(where, err);
        return nullptr;
    }
    // The template's own content: its errors name the template file, its relative paths its root.
    ContentBuilder inner("templates/" + name + ".json");
    inner.templateStack = templateStack;
    inner.templateStack.push_back(name);
    std::unique_ptr<SceneObject> root;
    if (tj->contains("template")) {
        // A template whose root is an instance of another one: that one is built, with this
        // template's own members over it. Its relative paths still start at the (shared) root.
        root = inner.BuildInstance(*tj, "", nullptr);
        if (root) {
            root->SetTemplateName(name);
            for (auto& r : inner.refs_)
                if (!r.base) r.base = root.get();
            for (auto& b : inner.bindings_)
                if (!b.base) b.base = root.get();
        }
    } else {
        auto o = std::make_unique<SceneObject>("Object");
        const std::string rootName = (*tj).contains("name") && (*tj)["name"].is_string()
                                         ? (*tj)["name"].get<std::string>()
                                         : name;
        o->SetName(rootName);
        o->SetTemplateName(name);
        inner.currentBase_.push_back(o.get());
        inner.ApplyObjectKeys(*o, *tj, rootName, o.get(), false);
        inner.currentBase_.pop_back();
        root = std::move(o);
    }
    for (auto& e : inner.errors_) errors_.push_back(e);
    // A failed template's tree is dropped: its pending references must go with it.
    if (!inner.Ok() || !root) return nullptr;
    for (auto& r : inner.refs_) refs_.push_back(r);
    for (auto& b : inner.bindings_) bindings_.push_back(b);

    // Overrides from the instance: paths here are those of the file that places the instance.
    std::string instanceName = root->Name();
    if (auto n = j.find("name"); n != j.end() && n->is_string()) instanceName = n->get<std::string>();
    const std::string path = parentPath.empty() ? instanceName : parentPath + "/" + instanceName;
    Json own = j;
    own.erase("template");
    Json overrides;
    if (auto ov = own.find("override"); ov != own.end()) {
        overrides = *ov;
        own.erase("override");
    }
    ApplyObjectKeys(*root, own, path, base, true);
    if (!overrides.is_null()) {
        if (!overrides.is_object()) {
            AddError(path, "override: expected an object of child paths");
        } else {
            for (auto& [childPath, body] : overrides.items()) {
                SceneObject* target = root->Find(childPath);
                if (!target) {
                    AddError(path, fmt::format("override: no child '{}' in template '{}'", childPath, name));
                    continue;
                }
                if (!body.is_object()) {
                    AddError(path + "/" + childPath, "override: expected an object");
                    continue;
                }
                ApplyObjectKeys(*target, body, path + "/" + childPath, base, true);
            }
        }
    }
    return root;
}

// ---------------------------------------------------------------------------------------------
// References

SceneObject* ContentBuilder::FindTarget(const std::string& path, SceneObject* base,
                                        const std::vector<SceneObject*>& roots, bool live) const {
    if (base && (path.empty() || path.front() != '/')) return base->Find(path);
    std::string_view p = path;
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    const size_t slash = p.find('/');
    const std::string_view head = p.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (SceneObject* r : roots)
        if (r->Name() == head)
            if (SceneObject* found = r->Find(rest)) return found;
    if (live && World::HasCurrent()) return World::Current().FindPath(p);
    return nullptr;
}

void ContentBuilder::Resolve(const std::vector<SceneObject*>& sceneRoots, bool allowLiveWorld) {
    for (const PendingRef& r : refs_) {
        std::string typeName, objPath = r.path;
        if (const size_t at = r.path.find('@'); at != std::string::npos) {
            typeName = r.path.substr(0, at);
            objPath = r.path.substr(at + 1);
        }
        SceneObject* o = FindTarget(objPath, r.base, sceneRoots, allowLiveWorld);
        if (!o) {
            AddError(r.where, fmt::format("missing reference: no object at '{}'", objPath));
            continue;
        }
        RefTarget* target = o;
        if (r.type->kind == FieldKind::ComponentRef) {
            Component* c = typeName.empty() ? r.type->findOn(*o) : o->GetComponentByTypeName(typeName);
            if (!c) {
                AddError(r.where, fmt::format("missing reference: '{}' has no {} component", objPath,
                                              typeName.empty() ? "matching" : typeName));
                continue;
            }
            target = c;
        } else if (!typeName.empty()) {
            AddError(r.where, "an object reference takes a path without a component type");
            continue;
        }
        if (!r.type->setRef(r.addr, target))
            AddError(r.where, fmt::format("'{}' is of the wrong component type for this field", r.path));
    }
    for (const PendingBinding& b : bindings_) {
        SceneObject* o = FindTarget(b.path, b.base, sceneRoots, allowLiveWorld);
        if (!o) {
            AddError(b.where, fmt::format("missing reference: no binding target at '{}'", b.path));
            continue;
        }
        static_cast<Binding*>(b.addr)->target = Ref<SceneObject>(o);
    }
    refs_.clear();
    bindings_.clear();
}

}  // namespace engine
