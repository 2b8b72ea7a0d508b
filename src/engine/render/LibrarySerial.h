#pragma once
// Internal to the render module: a number unique to each mesh or sprite library of the process, so
// a renderer can tell whose GPU copies it holds.
#include <cstdint>

namespace engine::detail {

uint64_t NextLibrarySerial();

}  // namespace engine::detail
