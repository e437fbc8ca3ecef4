#pragma once
// The one test of a name that is used as a single step of a path: a file or
// folder name that can never climb out of, or reach past, the folder it is
// joined to.

#include <string_view>

namespace quorl {

/// True when `name` is one safe path component: not empty, not "." or "..",
/// and holding no "/" and no NUL.
bool isSafePathComponent(std::string_view name);

}  // namespace quorl
