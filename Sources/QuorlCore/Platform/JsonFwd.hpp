#pragma once
// The JSON tree type alone, for headers that only name it in declarations;
// sources that read or write JSON include "QuorlCore/Platform/Json.hpp".

#include <nlohmann/json_fwd.hpp>

namespace quorl::json {

/// A parsed JSON document or one of its values.
using Value = nlohmann::json;

}  // namespace quorl::json
