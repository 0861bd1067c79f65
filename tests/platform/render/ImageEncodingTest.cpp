/*
 * Checks the picture encoders by rebuilding or decoding what they produce. PPM is compared byte
 * for byte with its header plus the raw pixels, PNG has to return identical pixels, and JPEG,
 * being lossy, only close ones. PNG and JPEG go through a file in a temporary folder, because the
 * loader takes a path.
 */
#include "platform/render/ImageEncoding.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace jf {
namespace {

// Gives the channels different formulas, so that swapped axes or channels change the result. At 31
// x 17, the largest size used, the peaks are 30 * 7 = 210 and 16 * 11 = 176, so no byte wraps.
Image pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    return img;
}

TEST(PpmEncoding, StartsWithTheSeventeenByteHeaderOfA1920x1080Picture) {
    Image img(1920, 1080);
    std::vector<std::uint8_t> ppm = image::encodePpm(img);
    const std::string header = "P6\n1920 1080\n255\n";
    ASSERT_EQ(header.size(), 17u);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 17), header);
    // 1920 * 1080 * 3 = 6220800 bytes of pixels, with no padding between rows.
    EXPECT_EQ(ppm.size(), 17u + 6220800u);
}

TEST(PpmEncoding, RawIsPpmWithoutItsHeader) {
    // A row is 13 * 3 = 39 bytes, not a multiple of four, so padded rows would break the size
    // checks below.
    Image img = pattern(13, 7);
    auto raw = image::encodeRaw(img);
    auto ppm = image::encodePpm(img);
    auto header = image::ppmHeader(13, 7);
    EXPECT_EQ(std::string(header.begin(), header.end()), "P6\n13 7\n255\n");
    ASSERT_EQ(ppm.size(), header.size() + raw.size());
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), ppm.begin() + static_cast<long>(header.size())));
    EXPECT_EQ(raw.size(), 13u * 7u * 3u);
}

TEST(PngEncoding, DecodesBackToTheSamePixels) {
    test::TempDir dir;
    Image img = pattern(31, 17);
    image::savePng(img, dir / "p.png");
    Image back = image::loadRgb(dir / "p.png");
    EXPECT_EQ(back.width, 31);
    EXPECT_EQ(back.height, 17);
    EXPECT_EQ(back.rgb, img.rgb);
}

TEST(JpgEncoding, DecodesBackCloseToTheOriginal) {
    test::TempDir dir;
    Image img(32, 32);
    // One flat colour keeps JPEG's losses small enough for a tolerance of 6.
    for (size_t i = 0; i < img.rgb.size(); i += 3) {
        img.rgb[i] = 200;
        img.rgb[i + 1] = 60;
        img.rgb[i + 2] = 30;
    }
    auto bytes = image::encodeJpg(img);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF); // JPEG start-of-image marker
    EXPECT_EQ(bytes[1], 0xD8);
    test::writeFile(dir / "j.jpg", std::string(bytes.begin(), bytes.end()));
    Image back = image::loadRgb(dir / "j.jpg");
    EXPECT_NEAR(back.pixel(16, 16)[0], 200, 6);
    EXPECT_NEAR(back.pixel(16, 16)[1], 60, 6);
}

TEST(Encoding, RefusesAnImageWhoseBytesDoNotMatchItsSize) {
    Image img(4, 4);
    // A 4 x 4 picture needs 48 bytes, so 10 cannot be its pixels.
    img.rgb.resize(10);
    EXPECT_THROW(image::encodePng(img), std::invalid_argument);
    EXPECT_THROW(image::encodePng(Image{}), std::invalid_argument);
}

TEST(Decoding, ADamagedFileIsAClearError) {
    test::TempDir dir;
    test::writeFile(dir / "bad.png", "not a png at all");
    try {
        image::loadRgb(dir / "bad.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos);
    }
}

} // namespace
} // namespace jf
