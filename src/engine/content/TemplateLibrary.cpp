/*
 * Caches parsed template files by name and hands out handles that build new instances. Get and
 * Json both go through Load, which reads a file on first request and stores either the document
 * and its handle or the error text. A handle's Build wraps its name in a small instance
 * description and passes that to ContentBuilder, the same route a scene takes for its objects.
 * Clear empties the cache so files are read afresh.
 */
#include "engine/content/TemplateLibrary.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentRoot.h"

namespace engine {

using JsonDoc = nlohmann::ordered_json;

namespace {
// Keeps just the name, not the parsed JSON, so a handle does not point into the cache.
class FileTemplate final : public ObjectTemplate {
public:
    explicit FileTemplate(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const override { return name_; }
    std::unique_ptr<SceneObject> Build(std::string& error) const override {
        ContentBuilder b("(instance of " + name_ + ")");
        // The nested braces make a JSON object with one member, {"template": name}, not an array.
        JsonDoc j = {{"template", name_}};
        auto root = b.BuildObject(j);
        // There are no scene roots here, so absolute paths can be found only in the running world.
        // Any reference error discards the whole instance.
        if (root) b.Resolve({}, true);
        if (!b.Ok() || !root) {
            error = b.JoinedErrors();
            return nullptr;
        }
        return root;
    }

private:
    std::string name_;
};

// Either `json` and `handle` are both set, or both are null and `error` says why.
struct Entry {
    std::shared_ptr<JsonDoc> json;
    std::string error;
    TemplateRef handle;
};
std::map<std::string, Entry>& Cache() {
    static std::map<std::string, Entry> c;
    return c;
}

// Failures are cached too: a template file added after a failed lookup is not noticed until Clear.
// The returned reference stays valid while other names are loaded, since std::map does not move
// its nodes.
Entry& Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Entry e;
    if (!ContentRoot::IsSafeName(name)) {
        e.error = "template name '" + name + "' is not a valid content name";
    } else {
        std::string err;
        auto text = ContentRoot::ReadFile("templates/" + name + ".json", &err);
        if (!text) {
            e.error = "unknown template '" + name + "' (" + err + ")";
        } else {
            try {
                auto j = std::make_shared<JsonDoc>(JsonDoc::parse(*text));
                if (!j->is_object()) e.error = "templates/" + name + ".json: a template must be a JSON object";
                else e.json = std::move(j);
            } catch (const std::exception& ex) {
                e.error = "templates/" + name + ".json: malformed JSON: " + ex.what();
            }
        }
    }
    if (e.json) e.handle = std::make_shared<FileTemplate>(name);
    return cache.emplace(name, std::move(e)).first->second;
}
}  // namespace

TemplateRef TemplateLibrary::Get(const std::string& name, std::string* error) {
    Entry& e = Load(name);
    if (!e.handle && error) *error = e.error;
    return e.handle;
}

// The cache keeps ownership of the document; the pointer must not be used after Clear.
const JsonDoc* TemplateLibrary::Json(const std::string& name, std::string* error) {
    Entry& e = Load(name);
    if (!e.json && error) *error = e.error;
    return e.json.get();
}

void TemplateLibrary::Clear() { Cache().clear(); }

}  // namespace engine
