#include "QuorlWidgets/Kit/Path.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace quorl::kit {

double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    return r == 0 ? 0.0 : r;
}

void Path::moveTo(Point p) {
    elements_.push_back({Element::Kind::move, {p}});
    custom_ = true;
}
void Path::lineTo(Point p) {
    elements_.push_back({Element::Kind::line, {p}});
    custom_ = true;
}
void Path::cubicTo(Point c1, Point c2, Point end) {
    elements_.push_back({Element::Kind::cubic, {c1, c2, end}});
    custom_ = true;
}
void Path::close() {
    elements_.push_back({Element::Kind::close, {}});
    custom_ = true;
}

Path Path::rect(Rect r) {
    Path path;
    path.moveTo({r.minX(), r.minY()});
    path.lineTo({r.maxX(), r.minY()});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.close();
    path.parts_.push_back({Part::Kind::rect, r});
    path.custom_ = false;
    return path;
}

Path Path::ellipse(Rect r) {
    constexpr double k = 0.5522847498307936;  // a quarter circle as one cubic
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2, rx = r.width / 2, ry = r.height / 2;
    Path path;
    path.moveTo({cx + rx, cy});
    path.cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path.cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path.cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path.cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path.close();
    path.parts_.push_back({Part::Kind::ellipse, r});
    path.custom_ = false;
    return path;
}

Path Path::roundedRect(Rect r, double radius, CornerStyle style) {
    if (r.width <= 0 || r.height <= 0) return Path{};
    const double limit = std::min(r.width, r.height) / 2;
    Path path;
    if (style == CornerStyle::circular) {
        const double c = std::clamp(radius, 0.0, limit);
        constexpr double k = 0.5522847498307936;
        path.moveTo({r.minX() + c, r.minY()});
        path.lineTo({r.maxX() - c, r.minY()});
        path.cubicTo({r.maxX() - c + k * c, r.minY()}, {r.maxX(), r.minY() + c - k * c},
                     {r.maxX(), r.minY() + c});
        path.lineTo({r.maxX(), r.maxY() - c});
        path.cubicTo({r.maxX(), r.maxY() - c + k * c}, {r.maxX() - c + k * c, r.maxY()},
                     {r.maxX() - c, r.maxY()});
        path.lineTo({r.minX() + c, r.maxY()});
        path.cubicTo({r.minX() + c - k * c, r.maxY()}, {r.minX(), r.maxY() - c + k * c},
                     {r.minX(), r.maxY() - c});
        path.lineTo({r.minX(), r.minY() + c});
        path.cubicTo({r.minX(), r.minY() + c - k * c}, {r.minX() + c - k * c, r.minY()},
                     {r.minX() + c, r.minY()});
        path.close();
    } else {
        // Each corner runs over 1.52866 radii of its edges in three cubics
        // that keep the curvature continuous where corner and edge meet.
        const double c = std::clamp(radius, 0.0, limit / 1.52866483);
        // Offsets along the two edges of one corner, from the corner point:
        // (along the first edge, along the second edge).
        static constexpr double pts[][2] = {{1.52866483, 0},          {1.08849296, 0},
                                            {0.86840694, 0},          {0.63149379, 0.07491139},
                                            {0.37282383, 0.16905956}, {0.16905956, 0.37282383},
                                            {0.07491139, 0.63149379}, {0, 0.86840694},
                                            {0, 1.08849296},          {0, 1.52866483}};
        // Corners clockwise from the top right: the corner point and the unit
        // directions back along the incoming edge and out along the next.
        const Point corners[4] = {
            {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, {r.minX(), r.minY()}};
        const Point incoming[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        const Point outgoing[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            auto at = [&](int j) {
                return Point{corners[i].x + c * (pts[j][0] * incoming[i].x + pts[j][1] * outgoing[i].x),
                             corners[i].y + c * (pts[j][0] * incoming[i].y + pts[j][1] * outgoing[i].y)};
            };
            if (i == 0)
                path.moveTo(at(0));
            else
                path.lineTo(at(0));
            path.cubicTo(at(1), at(2), at(3));
            path.cubicTo(at(4), at(5), at(6));
            path.cubicTo(at(7), at(8), at(9));
        }
        path.close();
    }
    path.parts_.push_back({Part::Kind::roundedRect, r, radius, style});
    path.custom_ = false;
    return path;
}

Path Path::united(const Path& other) const {
    Path result = *this;
    result.elements_.insert(result.elements_.end(), other.elements_.begin(), other.elements_.end());
    result.parts_.insert(result.parts_.end(), other.parts_.begin(), other.parts_.end());
    result.custom_ = custom_ || other.custom_;
    return result;
}

Path Path::translated(double dx, double dy) const {
    return transformed(Transform::translation(dx, dy));
}

Path Path::transformed(const Transform& t) const {
    Path result = *this;
    for (auto& e : result.elements_)
        for (auto& p : e.points) p = t.apply(p);
    if (t.isTranslation()) {
        result.nameFrame_.x += t.tx;
        result.nameFrame_.y += t.ty;
        for (auto& part : result.parts_) {
            part.rect.x += t.tx;
            part.rect.y += t.ty;
        }
    } else {
        result.parts_.clear();
        result.name_.clear();
        result.custom_ = true;
    }
    return result;
}

Rect Path::bounds() const {
    if (elements_.empty()) return {};
    double minX = infinity, minY = infinity, maxX = -infinity, maxY = -infinity;
    for (const auto& e : elements_) {
        const int n = e.kind == Element::Kind::cubic ? 3 : e.kind == Element::Kind::close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            minX = std::min(minX, e.points[i].x);
            minY = std::min(minY, e.points[i].y);
            maxX = std::max(maxX, e.points[i].x);
            maxY = std::max(maxY, e.points[i].y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::string Path::svgData(int decimals) const {
    std::ostringstream out;
    auto point = [&](Point p) { out << rounded(p.x, decimals) << ' ' << rounded(p.y, decimals); };
    for (const auto& e : elements_) {
        switch (e.kind) {
            case Element::Kind::move:
                out << 'M';
                point(e.points[0]);
                break;
            case Element::Kind::line:
                out << 'L';
                point(e.points[0]);
                break;
            case Element::Kind::cubic:
                out << 'C';
                point(e.points[0]);
                out << ' ';
                point(e.points[1]);
                out << ' ';
                point(e.points[2]);
                break;
            case Element::Kind::close:
                out << 'Z';
                break;
        }
    }
    return out.str();
}

json::Value Path::toJSON(int decimals) const {
    auto rectJSON = [&](const Rect& r) {
        return json::Value::array({rounded(r.x, decimals), rounded(r.y, decimals), rounded(r.width, decimals),
                                   rounded(r.height, decimals)});
    };
    if (!name_.empty()) return json::Value{{"symbol", name_}, {"frame", rectJSON(nameFrame_)}};
    if (custom_ || parts_.empty()) {
        json::Value out{{"d", svgData(decimals)}};
        if (rule_ == FillRule::evenOdd) out["evenOdd"] = true;
        return out;
    }
    json::Value list = json::Value::array();
    for (const auto& part : parts_) {
        switch (part.kind) {
            case Part::Kind::rect:
                list.push_back({{"rect", rectJSON(part.rect)}});
                break;
            case Part::Kind::ellipse:
                list.push_back({{"ellipse", rectJSON(part.rect)}});
                break;
            case Part::Kind::roundedRect:
                list.push_back(
                    {{"roundedRect", rectJSON(part.rect)},
                     {"radius", rounded(part.radius, decimals)},
                     {"style", part.style == CornerStyle::continuous ? "continuous" : "circular"}});
                break;
            case Part::Kind::custom:
                list.push_back({{"d", svgData(decimals)}});
                break;
        }
    }
    json::Value out = list.size() == 1 ? list[0] : json::Value{{"union", list}};
    if (rule_ == FillRule::evenOdd) out["evenOdd"] = true;
    return out;
}

}  // namespace quorl::kit
