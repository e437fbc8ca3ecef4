#include "QuorlWidgets/Kit/Renderer.hpp"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace quorl::kit::render {

namespace {

void trace(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case Path::Element::Kind::move:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                break;
            case Path::Element::Kind::line:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                break;
            case Path::Element::Kind::cubic:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::Element::Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

void drawList(cairo_t* cr, const DisplayList& list) {
    if (!list.clip.isEmpty()) {
        trace(cr, list.clip);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, list.base.red, list.base.green, list.base.blue, list.base.opacity);
    cairo_paint(cr);
    for (const auto& item : list.items) {
        cairo_save(cr);
        const auto& t = item.transform;
        if (!(t == Transform{})) {
            cairo_matrix_t matrix;
            cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(cr, &matrix);
        }
        cairo_set_source_rgba(cr, item.color.red, item.color.green, item.color.blue,
                              item.color.opacity * item.opacity);
        switch (item.kind) {
            case DisplayItem::Kind::fill:
                trace(cr, item.path);
                cairo_set_fill_rule(cr, item.path.fillRule() == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                  : CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
                break;
            case DisplayItem::Kind::stroke:
                trace(cr, item.path);
                cairo_set_line_width(cr, item.lineWidth);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
                break;
            case DisplayItem::Kind::text:
                text::draw(cr, item.text, item.origin);
                break;
        }
        cairo_restore(cr);
    }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Color Raster::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const std::uint32_t p =
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    const double a = static_cast<double>((p >> 24) & 0xff) / 255;
    if (a == 0) return Color{0, 0, 0, 0};
    auto channel = [&](int shift) { return static_cast<double>((p >> shift) & 0xff) / 255 / a; };
    return Color{channel(16), channel(8), channel(0), a};
}

Raster raster(const DisplayList& list, double scale) {
    Raster out;
    out.width = static_cast<int>(std::ceil(list.size.width * scale));
    out.height = static_cast<int>(std::ceil(list.size.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawList(cr, list);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row)
        std::memcpy(&out.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width)],
                    data + static_cast<std::ptrdiff_t>(row) * stride,
                    static_cast<std::size_t>(out.width) * 4);
    cairo_surface_destroy(surface);
    return out;
}

std::string png(const Raster& raster) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int row = 0; row < raster.height; ++row)
        std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride,
                    &raster.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(raster.width)],
                    static_cast<std::size_t>(raster.width) * 4);
    cairo_surface_mark_dirty(surface);
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, &bytes);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
    return bytes;
}

std::string png(const DisplayList& list, double scale) {
    return png(raster(list, scale));
}

std::string svg(const DisplayList& list) {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(append, &bytes, list.size.width, list.size.height);
    cairo_t* cr = cairo_create(surface);
    drawList(cr, list);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
    return bytes;
}

}  // namespace quorl::kit::render
