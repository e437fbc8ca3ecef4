#include "QuorlCore/Counting/Modifiers.hpp"

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

const std::array<std::pair<Modifiers, std::string_view>, 5>& Modifiers::named() {
    static constexpr std::array<std::pair<Modifiers, std::string_view>, 5> table{{
        {Modifiers::control, "ctrl"},
        {Modifiers::option, "opt"},
        {Modifiers::shift, "shift"},
        {Modifiers::command, "cmd"},
        {Modifiers::function, "fn"},
    }};
    return table;
}

std::string Modifiers::name() const {
    std::string out;
    for (const auto& [member, memberName] : named()) {
        if (!contains(member)) continue;
        if (!out.empty()) out += '+';
        out += memberName;
    }
    return out;
}

std::optional<Modifiers> Modifiers::parse(std::string_view name) {
    auto pieces = text::splitNonEmpty(name, '+');
    if (pieces.empty()) return std::nullopt;
    Modifiers result;
    for (auto piece : pieces) {
        bool found = false;
        for (const auto& [member, memberName] : named()) {
            if (piece == memberName) {
                result |= member;
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return result;
}

}  // namespace quorl
