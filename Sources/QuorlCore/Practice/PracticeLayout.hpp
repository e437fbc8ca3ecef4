#pragma once
// Which keyboard layout the practice of a language uses, which layouts can
// type a set of letters, and the learner's choice per language kept in one
// settings text ("de=qwertz;en=qwerty").

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Keyboard/Layout.hpp"

namespace quorl {

struct PracticeLayout {
    /// The legends of a layout id, or none when the catalog has no such layout.
    using LegendsOf = std::function<std::optional<Legends>(std::string_view id)>;

    /// Each language's own layout: en qwerty, uk ukrainian, ru russian, de qwertz, es spanish.
    static const std::map<std::string, std::string, std::less<>>& own();

    /// True when every letter, lower-cased, is a one-character legend of some
    /// key, lower-cased; false for no letters.
    static bool types(const std::vector<std::string>& letters, const Legends& legends);

    /// The ids, in their order, whose legends exist and type all the letters.
    static std::vector<std::string> fitting(const std::vector<std::string>& ids,
                                            const std::vector<std::string>& letters,
                                            const LegendsOf& legends);

    /// The layout to practise on: the learner's `chosen` one when it types the
    /// letters, else the `settings` layout when it types them, else the
    /// language's own layout when the catalog has it, else `settings`.
    static std::string pick(std::string_view language, const std::vector<std::string>& letters,
                            const std::optional<std::string>& chosen, const std::string& settings,
                            const LegendsOf& legends);

    /// The choices of a settings text: pieces between ";", each a name, "="
    /// and a value (leading "=" passed over; the value may hold "="); pieces
    /// without a name or a value are ignored, a later name wins. Any text
    /// reads; nothing is trimmed.
    static std::map<std::string, std::string> choices(std::string_view text);

    /// The settings text after setting `language`'s choice to `layout`, or
    /// removing it when `layout` is absent or empty: the entries sorted by
    /// name in code-point order as name=value joined by ";". A language that
    /// is empty or holds "=" or ";", or a layout that holds ";", could not be
    /// read back as written: the text then only comes back in its canonical form.
    static std::string setting(const std::optional<std::string>& layout, std::string_view language,
                               std::string_view text);
};

}  // namespace quorl
