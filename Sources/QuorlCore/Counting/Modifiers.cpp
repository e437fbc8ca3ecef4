#include "QuorlCore/Counting/Modifiers.hpp"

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

namespace {

// The member whose name `piece` is; none for any other text.
std::optional<Modifiers> memberNamed(std::string_view piece) {
    // Each name by its length and bytes, without a table walk: files hold
    // one or two of them in every chord row.
    switch (piece.size()) {
        case 2:
            if (piece == "fn") return Modifiers::function;
            break;
        case 3:
            if (piece == "cmd") return Modifiers::command;
            if (piece == "opt") return Modifiers::option;
            break;
        case 4:
            if (piece == "ctrl") return Modifiers::control;
            break;
        case 5:
            if (piece == "shift") return Modifiers::shift;
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Modifiers> Modifiers::parse(std::string_view name) {
    Modifiers result;
    bool any = false;
    std::size_t begin = 0;
    while (begin < name.size()) {
        std::size_t end = begin;
        while (end < name.size() && name[end] != '+') ++end;
        if (end > begin) {
            auto member = memberNamed(name.substr(begin, end - begin));
            if (!member) return std::nullopt;
            result |= *member;
            any = true;
        }
        begin = end + 1;
    }
    if (!any) return std::nullopt;
    return result;
}

}  // namespace quorl
