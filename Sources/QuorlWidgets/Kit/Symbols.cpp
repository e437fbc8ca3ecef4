// The kit's own vector glyphs for `Image(systemName:)`, drawn in the frame
// the image is given.

#include <string_view>

#include "QuorlWidgets/Kit/View.hpp"

namespace quorl::kit::symbols {

namespace {

constexpr double keyboardAspect = 1.5;

// A keyboard: a rounded frame with two rows of keys and a space bar inside,
// filled with the even-odd rule so the frame's inside stays open.
Path keyboard(Rect f) {
    const double h = f.height;
    const double stroke = 0.1 * h;
    Path path = Path::roundedRect(f, 0.2 * h, CornerStyle::continuous);
    path = path.united(Path::roundedRect(f.insetBy(stroke, stroke), 0.12 * h, CornerStyle::continuous));
    const Rect inside = f.insetBy(stroke * 2.2, stroke * 2.2);
    const double gap = 0.07 * h;
    const double keyHeight = (inside.height - 2 * gap) / 3;
    auto row = [&](double y, int count, double inset) {
        const double width = inside.width - 2 * inset;
        const double key = (width - gap * (count - 1)) / count;
        for (int i = 0; i < count; ++i) {
            const Rect r{inside.x + inset + i * (key + gap), y, key, keyHeight};
            path = path.united(Path::roundedRect(r, 0.25 * keyHeight, CornerStyle::circular));
        }
    };
    row(inside.y, 7, 0);
    row(inside.y + keyHeight + gap, 6, (inside.width / 7) * 0.4);
    const double bar = inside.width * 0.5;
    path = path.united(Path::roundedRect(
        {inside.x + (inside.width - bar) / 2, inside.y + 2 * (keyHeight + gap), bar, keyHeight},
        0.25 * keyHeight, CornerStyle::circular));
    return path.filled(FillRule::evenOdd).named("keyboard", f);
}

}  // namespace

std::optional<Path> path(std::string_view name, Rect frame) {
    if (name == "keyboard") return keyboard(frame);
    return std::nullopt;
}

double aspectRatio(std::string_view name) {
    return name == "keyboard" ? keyboardAspect : 1;
}

std::string accessibilityName(std::string_view name) {
    if (name.empty()) return {};
    std::string spoken(name);
    for (auto& c : spoken)
        if (c == '.') c = ' ';
    spoken[0] = static_cast<char>(spoken[0] >= 'a' && spoken[0] <= 'z' ? spoken[0] - 'a' + 'A' : spoken[0]);
    return spoken;
}

}  // namespace quorl::kit::symbols
