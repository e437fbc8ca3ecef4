#include "QuorlCore/Counting/Modifiers.hpp"

#include <algorithm>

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
    Modifiers result;
    bool any = false;
    std::size_t begin = 0;
    while (begin < name.size()) {
        std::size_t end = begin;
        while (end < name.size() && name[end] != '+') ++end;
        if (end > begin) {
            const std::string_view piece = name.substr(begin, end - begin);
            const auto& members = named();
            const auto* member = std::find_if(members.begin(), members.end(),
                                              [piece](const auto& entry) { return entry.second == piece; });
            if (member == members.end()) return std::nullopt;
            result |= member->first;
            any = true;
        }
        begin = end + 1;
    }
    if (!any) return std::nullopt;
    return result;
}

}  // namespace quorl
