#include "QuorlWidgets/HeatBoard.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorl::widgets {

using namespace kit;

namespace {

std::int64_t heldStep(std::int64_t step) {
    return std::clamp<std::int64_t>(step, 0, 5);
}

bool finiteRect(double x, double y, double w, double h) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
}

// A key's rectangles and the frame that holds them, in board units.
struct KeyFrame {
    std::vector<Board::Rect> rects;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    explicit KeyFrame(const WidgetSnapshot::HeatKey& k) : rects{{k.x, k.y, k.w, k.h}} {
        if (k.second) rects.push_back(*k.second);
        minX = rects[0].x;
        minY = rects[0].y;
        maxX = rects[0].x + rects[0].w;
        maxY = rects[0].y + rects[0].h;
        for (const auto& r : rects) {
            minX = std::min(minX, r.x);
            minY = std::min(minY, r.y);
            maxX = std::max(maxX, r.x + r.w);
            maxY = std::max(maxY, r.y + r.h);
        }
    }
};

// True when the outline of key `k`, turned about its centre, reaches past
// `bounds` (by more than rounding).
bool reachesPast(const WidgetSnapshot::HeatKey& k, const Board::Rect& bounds) {
    const KeyFrame frame(k);
    const double cx = k.rx.value_or(frame.minX), cy = k.ry.value_or(frame.minY);
    const double angle = k.r * 0.017453292519943295, cosine = std::cos(angle), sine = std::sin(angle);
    const double slack = 1e-6 * std::max({1.0, bounds.w, bounds.h});
    for (const auto& r : frame.rects) {
        for (const auto& [x, y] : {std::pair{r.x, r.y}, std::pair{r.x + r.w, r.y}, std::pair{r.x, r.y + r.h},
                                   std::pair{r.x + r.w, r.y + r.h}}) {
            const double px = cx + (x - cx) * cosine - (y - cy) * sine;
            const double py = cy + (x - cx) * sine + (y - cy) * cosine;
            if (px < bounds.x - slack || px > bounds.x + bounds.w + slack || py < bounds.y - slack ||
                py > bounds.y + bounds.h + slack)
                return true;
        }
    }
    return false;
}

}  // namespace

bool HeatBoard::drawable(const WidgetSnapshot::HeatKey& k) const {
    if (!finiteRect(k.x, k.y, k.w, k.h) || !(k.w > 0) || !(k.h > 0) || !std::isfinite(k.r)) return false;
    if ((k.rx && !std::isfinite(*k.rx)) || (k.ry && !std::isfinite(*k.ry))) return false;
    if (k.second && (!finiteRect(k.second->x, k.second->y, k.second->w, k.second->h) || k.second->w < 0 ||
                     k.second->h < 0))
        return false;
    // A size lost beside a huge position leaves a frame of no width, whose
    // rotation anchor would be 0/0.
    const KeyFrame frame(k);
    if (!(frame.maxX - frame.minX > 0) || !(frame.maxY - frame.minY > 0)) return false;
    const double reach = std::max(bounds.w, bounds.h);
    auto within = [&](double lower, double upper, double from, double length) {
        return lower >= from - reach && upper <= from + length + reach;
    };
    return within(frame.minX, frame.maxX, bounds.x, bounds.w) &&
           within(frame.minY, frame.maxY, bounds.y, bounds.h) &&
           within(k.rx.value_or(frame.minX), k.rx.value_or(frame.minX), bounds.x, bounds.w) &&
           within(k.ry.value_or(frame.minY), k.ry.value_or(frame.minY), bounds.y, bounds.h);
}

double HeatBoard::tintedOpacity(std::int64_t step) {
    const std::int64_t s = heldStep(step);
    const double opacity = s == 0 ? 0.08 : 0.16 * static_cast<double>(s) + 0.2;
    return static_cast<double>(static_cast<float>(opacity));
}

Style HeatBoard::fill(std::int64_t step, ColorScheme scheme) const {
    const auto appearance =
        scheme == ColorScheme::dark ? HeatRamp::Appearance::dark : HeatRamp::Appearance::light;
    if (auto hsb =
            HeatRamp::hsb(static_cast<int>(heldStep(step)), appearance, HeatRamp::Contrast::standard, color))
        return Style::plain(Color::hsb(hsb->hue, hsb->saturation, hsb->brightness, 1));
    return Style::quaternary;
}

View HeatBoard::key(const WidgetSnapshot::HeatKey& k, double u, ColorScheme scheme,
                    RenderingMode mode) const {
    if (!drawable(k)) return View();
    const KeyFrame box(k);
    const auto& rects = box.rects;
    const double minX = box.minX, minY = box.minY, maxX = box.maxX, maxY = box.maxY;
    // The outline is made when the key is drawn, so the view holds only its rectangles.
    auto shape = [rects, minX, minY, u](Rect frame) {
        Path outline;
        for (const auto& r : rects) {
            const Rect placed =
                Rect{frame.x + u * (r.x - minX), frame.y + u * (r.y - minY), u * r.w, u * r.h}.insetBy(
                    u * 0.06, u * 0.06);
            const Path rounded = Path::roundedRect(placed, u * 0.12, CornerStyle::continuous);
            outline = outline.isEmpty() ? rounded : outline.united(rounded);
        }
        return outline;
    };
    const View filled =
        mode == RenderingMode::fullColor
            ? Shape(shape, fill(k.step, scheme))
            : Shape(shape, Style::primary.withOpacity(tintedOpacity(k.step))).widgetAccentable(true);
    const UnitPoint anchor{(k.rx.value_or(minX) - minX) / (maxX - minX),
                           (k.ry.value_or(minY) - minY) / (maxY - minY)};
    return Group(filled)
        .frame(u * (maxX - minX), u * (maxY - minY), Alignment::topLeading)
        .rotationEffect(Angle::degrees(k.r), anchor)
        .offset(u * (minX - bounds.x), u * (minY - bounds.y));
}

View HeatBoard::body() const {
    // One shared copy of the drawable keys, read by the closures below.
    auto board = std::make_shared<HeatBoard>(HeatBoard{{}, bounds, label, color});
    bool past = false;
    for (const auto& k : keys) {
        if (!drawable(k)) continue;
        board->keys.push_back(k);
        past = past || reachesPast(k, bounds);
    }
    // The environment is read outside the geometry reader, so that the keys'
    // views are built once for each drawing, not again to measure them.
    View keysView = EnvironmentReader(
        [board = std::shared_ptr<const HeatBoard>(board)](const EnvironmentValues& environment) {
            const ColorScheme scheme = environment.colorScheme;
            const RenderingMode mode = environment.renderingMode;
            return GeometryReader([board, scheme, mode](Size size) {
                const double byHeight = size.height / board->bounds.h, byWidth = size.width / board->bounds.w;
                const double unit = byWidth <= byHeight ? byWidth : byHeight;
                std::vector<View> views;
                views.reserve(board->keys.size());
                for (const auto& k : board->keys) views.push_back(board->key(k, unit, scheme, mode));
                return ZStack(Alignment::topLeading, std::move(views));
            });
        });
    // Only the bounds are drawn: keys that reach past them (bounds that do
    // not hold the board) are cut at the board's edge.
    if (past) keysView = keysView.clipped();
    return keysView.aspectRatio(bounds.w / bounds.h, ContentMode::fit).accessibilityLabel(label);
}

}  // namespace quorl::widgets
