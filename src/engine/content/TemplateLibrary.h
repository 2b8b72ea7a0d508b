#pragma once
// Object templates from content/templates/NAME.json, parsed once per run and built afresh for every
// instance.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/ObjectTemplate.h"

namespace engine {

class TemplateLibrary {
public:
    // The template, or null with `error` set (unknown name, unreadable or malformed file).
    static TemplateRef Get(const std::string& name, std::string* error = nullptr);
    // The parsed description; null with `error` set.
    static const nlohmann::ordered_json* Json(const std::string& name, std::string* error = nullptr);
    static void Clear();
};

}  // namespace engine
