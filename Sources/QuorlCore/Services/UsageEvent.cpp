#include "QuorlCore/Services/UsageEvent.hpp"

#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

// The first 48 user-perceived characters.
std::string cut(std::string_view text) {
    if (text.size() <= UsageEvent::cutLength) return std::string(text);
    std::string result;
    std::size_t count = 0;
    for (const std::string& character : text::characters(text)) {
        if (count++ == UsageEvent::cutLength) break;
        result += character;
    }
    return result;
}

}  // namespace

std::string_view UsageEvent::Screen::rawValue() const {
    switch (value) {
        case panel:
            return "panel";
        case dashboard:
            return "dashboard";
        case practice:
            return "practice";
        case askAI:
            return "ask_ai";
        case settings:
            return "settings";
    }
    return "panel";
}

std::optional<UsageEvent::Screen> UsageEvent::Screen::fromRawValue(std::string_view raw) {
    for (Value screen : allCases) {
        if (Screen(screen).rawValue() == raw) return Screen(screen);
    }
    return std::nullopt;
}

const std::set<std::string>& UsageEvent::fields() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all{"version", "macos", "language", "board", "layout"};
        for (Screen::Value screen : Screen::allCases)
            all.insert("screen_" + std::string(Screen(screen).rawValue()));
        return all;
    }();
    return names;
}

json::Value UsageEvent::body(const Day& day, std::string_view website, std::string_view name) {
    json::Value data = json::Value::object();
    data["version"] = cut(day.version);
    data["macos"] = cut(day.macos);
    data["language"] = cut(day.language);
    data["board"] = cut(day.board);
    data["layout"] = cut(day.layout);
    for (const Screen& screen : day.screens) data["screen_" + std::string(screen.rawValue())] = true;
    json::Value payload = json::Value::object();
    payload["website"] = std::string(website);
    payload["hostname"] = "app";
    payload["url"] = "/app";
    payload["title"] = "Dorvane";
    payload["language"] = cut(day.language);
    payload["name"] = name == "test" ? "test" : "day";
    payload["data"] = std::move(data);
    return json::Value{{"type", "event"}, {"payload", std::move(payload)}};
}

}  // namespace quorl
