#include "QuorlCore/Services/DeepLink.hpp"

#include <algorithm>
#include <utility>

#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Practice/PracticeRequest.hpp"

namespace quorl {

namespace {

/// The trimmed value of the first item named `name`; none when there is no
/// such item, it has no value, or the value is only white space.
std::optional<std::string> queryValue(const std::vector<URL::QueryItem>& items, std::string_view name) {
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const URL::QueryItem& each) { return each.name == name; });
    if (item == items.end() || !item->value) return std::nullopt;
    const std::string_view value = text::trimmedWithLineBreaks(*item->value);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::string_view trimmedSlashes(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path;
}

bool contains(const auto& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

std::optional<DeepLink> DeepLink::parse(const URL& url) {
    if (!contains(schemes, text::lowercased(url.scheme.value_or("")))) return std::nullopt;
    static const std::vector<URL::QueryItem> noItems;
    const std::vector<URL::QueryItem>& items = url.queryItems ? *url.queryItems : noItems;
    const std::string path = text::lowercased(trimmedSlashes(url.path));
    if (!url.host) return DeepLink{Dashboard{}};
    const std::string host = text::lowercased(*url.host);
    if (host == "dashboard" || (host.empty() && path.empty())) return DeepLink{Dashboard{}};
    if (host == "practice" || host == "practise") {
        const std::string line = "Practise: " + queryValue(items, "letters").value_or("");
        return DeepLink{Practice{PracticeRequest::letters(line)}};
    }
    if (host == "ask" || host == "ai") return DeepLink{Ask{queryValue(items, "q")}};
    if (host == "settings") {
        std::optional<std::string> page;
        if (!path.empty()) {
            page = path;
        } else if (auto value = queryValue(items, "page")) {
            page = text::lowercased(*value);
        }
        if (page && !contains(settingsPages, *page)) return std::nullopt;
        return DeepLink{Settings{std::move(page)}};
    }
    if (host == "about") return DeepLink{About{}};
    return std::nullopt;
}

std::optional<DeepLink> DeepLink::parse(std::string_view text) {
    const auto url = URL::parse(text);
    if (!url) return std::nullopt;
    return parse(*url);
}

URL DeepLink::url() const {
    URL url;
    url.scheme = std::string(schemes.front());
    if (const auto* practice = std::get_if<Practice>(&place)) {
        url.host = "practice";
        if (!practice->letters.empty()) {
            std::string joined;
            for (const std::string& letter : practice->letters) {
                if (!joined.empty()) joined += ',';
                joined += letter;
            }
            url.queryItems = std::vector<URL::QueryItem>{{"letters", std::move(joined)}};
        }
    } else if (const auto* ask = std::get_if<Ask>(&place)) {
        url.host = "ask";
        if (ask->question) url.queryItems = std::vector<URL::QueryItem>{{"q", *ask->question}};
    } else if (const auto* settings = std::get_if<Settings>(&place)) {
        url.host = "settings";
        if (settings->page) url.path = "/" + *settings->page;
    } else if (std::holds_alternative<Dashboard>(place)) {
        url.host = "dashboard";
    } else {
        url.host = "about";
    }
    return url;
}

}  // namespace quorl
