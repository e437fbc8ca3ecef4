#include "QuorlCore/Counting/EventWatch.hpp"

namespace quorl {

std::string_view rawValue(EventWatch::Kind kind) {
    switch (kind) {
        case EventWatch::Kind::key:
            return "key";
        case EventWatch::Kind::modifier:
            return "modifier";
        case EventWatch::Kind::click:
            return "click";
        case EventWatch::Kind::rightClick:
            return "right click";
        case EventWatch::Kind::otherClick:
            return "middle click";
    }
    return "key";
}

template <>
std::optional<EventWatch::Kind> fromRawValue<EventWatch::Kind>(std::string_view word) {
    return caseWithRawValue(EventWatch::allKinds, word);
}

std::string EventWatch::line(Kind kind, const Verdict& verdict) {
    std::string result(rawValue(kind));
    result += separator;
    switch (verdict.value) {
        case Verdict::Case::counted:
            result += "counted";
            return result;
        case Verdict::Case::repeated:
            result += "held, a repeat";
            break;
        case Verdict::Case::secureInput:
            result += "password field";
            break;
        case Verdict::Case::mouseOff:
            result += "mouse counting is off";
            break;
        case Verdict::Case::postedBy:
            result += "posted by ";
            result += verdict.name;
            break;
    }
    result += separator;
    result += "not counted";
    return result;
}

bool EventWatch::isWatchLine(std::string_view line) {
    for (Kind kind : allKinds) {
        const std::string_view word = rawValue(kind);
        if (line.size() >= word.size() + separator.size() && line.starts_with(word) &&
            line.substr(word.size()).starts_with(separator))
            return true;
    }
    return false;
}

}  // namespace quorl
