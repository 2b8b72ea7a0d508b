#pragma once
// Builds detached object trees from content JSON: objects, template instances with overrides,
// component fields through reflection, and references resolved once the whole tree exists.
// Every error names the file, the object path and the field.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

class ContentBuilder {
public:
    using Json = nlohmann::ordered_json;

    explicit ContentBuilder(std::string file);
    ~ContentBuilder();
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    // One object description (or template instance) as a detached tree; null after an error that
    // leaves nothing to build. References are resolved later by Resolve.
    std::unique_ptr<SceneObject> BuildObject(const Json& j, const std::string& parentPath = "");
    // Resolves pending references: relative paths against their template instance, absolute ones
    // ("/A/B", or any path in a scene file) against `sceneRoots`, then the running world if allowed.
    void Resolve(const std::vector<SceneObject*>& sceneRoots, bool allowLiveWorld);

    // Reads one field value into `addr` (also used by scripts and assets). `where` prefixes errors.
    bool ReadField(const TypeDesc& type, void* addr, const Json& value, const std::string& where,
                   SceneObject* base);
    // Fields of a record from a JSON object (unknown members are errors).
    bool ReadRecord(const RecordInfo& info, void* record, const Json& j, const std::string& where,
                    SceneObject* base);

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    std::string JoinedErrors() const;
    void AddError(const std::string& where, const std::string& what);
    // Template names being expanded, for cycle detection across nested builders.
    std::vector<std::string> templateStack;

private:
    struct PendingRef {
        const TypeDesc* type;
        void* addr;
        std::string path;
        SceneObject* base;  // instance root for relative paths; null: scene path
        std::string where;
    };
    struct PendingBinding {
        void* addr;
        std::string path;
        SceneObject* base;
        std::string where;
    };
    std::unique_ptr<SceneObject> BuildPlain(const Json& j, const std::string& path, SceneObject* base);
    std::unique_ptr<SceneObject> BuildInstance(const Json& j, const std::string& parentPath, SceneObject* base);
    void ApplyObjectKeys(SceneObject& o, const Json& j, const std::string& path, SceneObject* base,
                         bool mergeComponents);
    void ApplyComponent(SceneObject& o, const Json& c, const std::string& path, SceneObject* base, bool merge);
    SceneObject* FindTarget(const std::string& path, SceneObject* base, const std::vector<SceneObject*>& roots,
                            bool live) const;

    std::string file_;
    std::vector<std::string> errors_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    std::vector<SceneObject*> currentBase_;
};

}  // namespace engine
