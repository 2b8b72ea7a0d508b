#include "Registration.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"

namespace ninenights {

void RegisterAllTypes() {}

void RegisterScriptSteps(engine::ScriptRunner&) {}

bool InstallServices(engine::Runtime&, const HostOptions&, const nlohmann::ordered_json&) { return true; }

void ShutdownServices(engine::Runtime&) {}

int RunWindowed(engine::Runtime&, const ProgramOptions&, engine::ScriptRunner&) { return -1; }

}  // namespace ninenights
