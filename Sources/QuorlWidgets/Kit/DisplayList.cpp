#include "QuorlWidgets/Kit/DisplayList.hpp"

namespace quorl::kit {

namespace {

json::Value colorJSON(const Color& color, int decimals) {
    return json::Value{{"rgb", color.hex()}, {"alpha", rounded(color.opacity, decimals + 1)}};
}

json::Value rectJSON(const Rect& r, int decimals) {
    return json::Value::array({rounded(r.x, decimals), rounded(r.y, decimals), rounded(r.width, decimals),
                               rounded(r.height, decimals)});
}

json::Value elementJSON(const AccessibilityElement& element, int decimals) {
    json::Value out{{"label", element.label}, {"frame", rectJSON(element.frame, decimals)}};
    if (!element.value.empty()) out["value"] = element.value;
    if (!element.children.empty()) {
        json::Value children = json::Value::array();
        for (const auto& child : element.children) children.push_back(elementJSON(child, decimals));
        out["children"] = children;
    }
    return out;
}

void spokenLines(const AccessibilityElement& element, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += element.spoken();
    out += '\n';
    for (const auto& child : element.children) spokenLines(child, depth + 1, out);
}

}  // namespace

std::string AccessibilityElement::spoken() const {
    return value.empty() ? label : label + ", " + value;
}

json::Value DisplayList::toJSON(int decimals) const {
    json::Value list = json::Value::array();
    for (const auto& item : items) {
        json::Value out;
        switch (item.kind) {
            case DisplayItem::Kind::fill:
                out["fill"] = item.path.toJSON(decimals);
                break;
            case DisplayItem::Kind::stroke:
                out["stroke"] = item.path.toJSON(decimals);
                out["lineWidth"] = rounded(item.lineWidth, decimals);
                break;
            case DisplayItem::Kind::text: {
                json::Value lines = json::Value::array();
                for (const auto& line : item.text.lines) {
                    json::Value entry{{"text", line.text},
                                      {"x", rounded(item.origin.x + line.x, decimals)},
                                      {"baseline", rounded(item.origin.y + line.baseline, decimals)},
                                      {"width", rounded(line.width, decimals)}};
                    if (line.inset != 0) entry["inset"] = rounded(line.inset, decimals);
                    lines.push_back(entry);
                }
                out["text"] = item.text.text;
                out["font"] = {{"family", item.text.font.family},
                               {"weight", item.text.font.weight},
                               {"size", rounded(item.text.font.size, decimals)}};
                if (item.text.font.tabular) out["font"]["tabular"] = true;
                out["frame"] = rectJSON(
                    {item.origin.x, item.origin.y, item.text.size.width, item.text.size.height}, decimals);
                out["lines"] = lines;
                if (item.text.ellipsized) out["ellipsized"] = true;
                break;
            }
        }
        out["color"] = colorJSON(item.color, decimals);
        out["style"] = item.style;
        if (item.opacity != 1) out["opacity"] = rounded(item.opacity, decimals + 1);
        if (item.accent) out["accent"] = true;
        if (item.clip) out["clip"] = item.clip->toJSON(decimals);
        if (!(item.transform == Transform{})) {
            const auto& t = item.transform;
            out["transform"] =
                json::Value::array({rounded(t.a, 4), rounded(t.b, 4), rounded(t.c, 4), rounded(t.d, 4),
                                    rounded(t.tx, decimals), rounded(t.ty, decimals)});
        }
        list.push_back(out);
    }
    json::Value elements = json::Value::array();
    for (const auto& element : accessibility) elements.push_back(elementJSON(element, decimals));
    return json::Value{
        {"size", json::Value::array({rounded(size.width, decimals), rounded(size.height, decimals)})},
        {"base", colorJSON(base, decimals)},
        {"items", list},
        {"accessibility", elements}};
}

std::string DisplayList::accessibilityText() const {
    std::string out;
    for (const auto& element : accessibility) spokenLines(element, 0, out);
    return out;
}

}  // namespace quorl::kit
