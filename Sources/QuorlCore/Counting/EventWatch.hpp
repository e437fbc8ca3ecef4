#pragma once
// The words of the input path's decision on each event: what kind of event it
// was, whether it counted and why not, written as one watch line per event.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

struct EventWatch {
    /// The kind of an input event.
    enum class Kind { key, modifier, click, rightClick, otherClick };
    static constexpr std::array<Kind, 5> allKinds{Kind::key, Kind::modifier, Kind::click, Kind::rightClick,
                                                  Kind::otherClick};

    /// Whether an event counted, and why not.
    struct Verdict {
        enum class Case { postedBy, counted, repeated, secureInput, mouseOff };
        Case value = Case::counted;
        /// What posted the event; used only by `Case::postedBy`.
        std::string name;

        /// Posted by another process, named `name`; not counted.
        static Verdict postedBy(std::string name) { return Verdict{Case::postedBy, std::move(name)}; }
        static Verdict counted() { return Verdict{Case::counted, {}}; }
        /// A key held down (auto-repeat); not counted.
        static Verdict repeated() { return Verdict{Case::repeated, {}}; }
        /// Typed into a password field; not counted.
        static Verdict secureInput() { return Verdict{Case::secureInput, {}}; }
        /// Mouse counting is switched off; not counted.
        static Verdict mouseOff() { return Verdict{Case::mouseOff, {}}; }

        /// Equal cases, and for `postedBy` equal names.
        bool operator==(const Verdict& other) const {
            return value == other.value && (value != Case::postedBy || name == other.name);
        }
    };

    /// The separator between the parts of a watch line: " — " (an em dash between spaces).
    static constexpr std::string_view separator = " \xE2\x80\x94 ";

    /// The kind's words followed by the verdict's: "right click — posted by x —
    /// not counted", "key — counted".
    static std::string line(Kind kind, const Verdict& verdict);

    /// True when `line` begins with one of the five kind words immediately
    /// followed by the separator.
    static bool isWatchLine(std::string_view line);
};

/// "key", "modifier", "click", "right click" or "middle click".
std::string_view rawValue(EventWatch::Kind kind);

/// Exact matches of the five kind words.
template <>
std::optional<EventWatch::Kind> fromRawValue<EventWatch::Kind>(std::string_view word);

}  // namespace quorl
