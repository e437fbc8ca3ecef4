#pragma once
// The cairo renderer: draws a display list into pixels (PNG, at any scale)
// or into SVG. Nothing else in the kit touches cairo.

#include <cstdint>
#include <string>
#include <vector>

#include "QuorlWidgets/Kit/DisplayList.hpp"

namespace quorl::kit::render {

/// Pixels of a rendered list, top row first.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  ///< cairo's premultiplied ARGB, one word a pixel

    /// The colour at pixel (x, y), alpha undone; transparent outside.
    Color pixel(int x, int y) const;
};

/// Draws `list` at `scale` pixels per point.
Raster raster(const DisplayList& list, double scale);
/// The PNG bytes of `list` at `scale` pixels per point.
std::string png(const DisplayList& list, double scale);
/// The PNG bytes of a raster.
std::string png(const Raster& raster);
/// An SVG document of `list`, one unit a point, sized in CSS pixels (one a
/// point): a browser shows it at the size of the PNG at scale 1.
std::string svg(const DisplayList& list);

}  // namespace quorl::kit::render
