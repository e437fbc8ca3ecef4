#include "QuorlCore/Folder/SummaryRemap.hpp"

namespace quorl {

Summary remapped(const Summary& summary, const std::optional<KeyRemap::Remap>& map) {
    if (!map) return summary;
    Summary result = summary;
    result.byKey = KeyRemap::apply(map, summary.byKey);
    result.byChord = KeyRemap::apply(map, summary.byChord);
    return result;
}

}  // namespace quorl
