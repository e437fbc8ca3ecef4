#include "QuorlWidgets/Kit/Renderer.hpp"

#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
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
    // Items under one clip share it: it is set once for the run of them.
    const Path* clipped = nullptr;
    for (const auto& item : list.items) {
        if (item.clip.get() != clipped) {
            if (clipped) cairo_restore(cr);
            clipped = item.clip.get();
            if (clipped) {
                cairo_save(cr);
                trace(cr, *clipped);
                cairo_clip(cr);
            }
        }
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
    if (clipped) cairo_restore(cr);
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
    // libpng at the fastest compression: widget pictures are small and the
    // default level costs several times the drawing itself.
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!writer || !info) {
        png_destroy_write_struct(&writer, nullptr);
        throw std::runtime_error("cannot start a PNG");
    }
    std::string bytes;
    std::vector<unsigned char> row(static_cast<std::size_t>(raster.width) * 4);
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        throw std::runtime_error("cannot write a PNG");
    }
    png_set_write_fn(
        writer, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(raster.width),
                 static_cast<png_uint_32>(raster.height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(writer, 1);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(writer, info);
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const std::uint32_t p =
                raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                              static_cast<std::size_t>(x)];
            const unsigned a = (p >> 24) & 0xff;
            unsigned char* out = &row[static_cast<std::size_t>(x) * 4];
            out[3] = static_cast<unsigned char>(a);
            // Nearly every pixel of a widget is opaque, and an opaque pixel's
            // channels are already straight: only the others are divided.
            if (a == 255) {
                out[0] = static_cast<unsigned char>(p >> 16);
                out[1] = static_cast<unsigned char>(p >> 8);
                out[2] = static_cast<unsigned char>(p);
                continue;
            }
            auto straight = [a](unsigned c) {
                return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            out[0] = straight((p >> 16) & 0xff);
            out[1] = straight((p >> 8) & 0xff);
            out[2] = straight(p & 0xff);
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return bytes;
}

std::string png(const DisplayList& list, double scale) {
    return png(raster(list, scale));
}

std::string svg(const DisplayList& list) {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(append, &bytes, list.size.width, list.size.height);
    // One unit a CSS pixel, so that a browser shows the picture at the size
    // of the PNG at scale 1 (cairo's default unit, the point, is 4/3 of it).
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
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
