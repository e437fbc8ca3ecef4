// The renderer's files: PNG bytes and SVG documents.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/Renderer.hpp"

namespace quorl::kit {
namespace {

// The straight RGBA bytes of a PNG's pixels, top row first.
std::vector<unsigned char> decoded(const std::string& bytes, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(RendererOutput, PngChannelsAreThePremultipliedOnesDividedByAlphaRounded) {
    // Every alpha with every channel value, premultiplied ones and the
    // impossible brighter ones (held at 255) alike.
    render::Raster raster;
    raster.width = 256;
    raster.height = 256;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c)
            raster.pixels.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c * a / 255));
    int width = 0, height = 0;
    const auto pixels = decoded(render::png(raster), width, height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 256);
    for (std::size_t i = 0; i < raster.pixels.size(); ++i) {
        const std::uint32_t p = raster.pixels[i];
        const unsigned a = p >> 24;
        auto straight = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        const unsigned expected[] = {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff),
                                     a};
        for (std::size_t k = 0; k < 4; ++k)
            ASSERT_EQ(pixels[i * 4 + k], expected[k]) << "pixel " << i << " channel " << k;
    }
}

TEST(RendererOutput, SvgIsSizedInCssPixelsLikeThePngAtScaleOne) {
    DisplayList list;
    list.size = Size{364, 170};
    list.base = Color{1, 1, 1, 1};
    const std::string svg = render::svg(list);
    EXPECT_NE(svg.find("width=\"364px\" height=\"170px\" viewBox=\"0 0 364 170\""), std::string::npos) << svg;
    const render::Raster raster = render::raster(list, 1);
    EXPECT_EQ(raster.width, 364);
    EXPECT_EQ(raster.height, 170);
}

}  // namespace
}  // namespace quorl::kit
