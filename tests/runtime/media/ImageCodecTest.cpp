/*
 * Builds small PNG, JPEG and GIF pictures in memory with the format libraries, decodes them
 * through the codec and compares pixels, sizes and error texts with known values. The make helpers
 * turn raw samples into encoded bytes, the sample helpers feed them fixed pictures, and dump
 * flattens a decoded bitmap into one row-major list so that whole pictures compare in a single
 * expectation. Bad input is derived from the same samples by cutting or patching bytes, so the
 * offsets used there depend on how those samples are laid out. The tests that compare immediate
 * with deferred decoding must ask whether pixels exist before they read any, since reading makes
 * them.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "runtime/media/ImageCodec.hpp"

using rt::BitmapData;
using Bytes = std::vector<std::uint8_t>;

namespace {

// ---- test pictures, written with the format libraries themselves

// RGBA bytes, row-major, to PNG.
Bytes makePng(int w, int h, const Bytes& rgba) {
    png_image img;
    // The simplified libpng interface needs the structure zeroed, with only the version and the
    // picture's form filled in, before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the bytes needed in size. The row stride of 0 lets
    // libpng work it out as w * 4.
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr));
    // The second call set size to the bytes really written, so anything beyond them is dropped.
    out.resize(size);
    return out;
}

// Samples (3 per pixel for RGB, 1 for grey) to a JPEG of the highest quality.
Bytes makeJpeg(int w, int h, const Bytes& samples, bool grey) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which already reports
    // through it. The standard handler ends the process on a fatal error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from null and 0 makes jpeg_mem_dest allocate the buffer itself with malloc, so the
    // caller has to release it with free.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. The quality comes after them
    // because the defaults bring their own quantisation tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    const int comps = grey ? 1 : 3;
    // The library advances next_scanline with each row written. For a 16 pixel wide RGB picture
    // row 2 starts at sample 2 * 16 * 3 = 96.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(&samples[std::size_t(c.next_scanline) * w * comps]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // mem and size hold their final values only after finishing, so the copy into out has to come
    // later.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// Output callback for giflib: UserData is the pointer given to EGifOpen, here the Bytes being
// filled. Returning fewer bytes than len would count as a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// One picture inside a GIF. indices must hold w * h entries from 0 to 3, top row first even when
// interlace is set, because makeGif does the reordering. A transparent value of -1 means that no
// index is transparent.
struct GifFrame {
    int left, top, w, h;
    std::vector<GifPixelType> indices; // row-major
    int transparent = -1;
    bool interlace = false;
};

// A GIF with a 4-colour global table: black, red, green, blue.
Bytes makeGif(int screenW, int screenH, const std::vector<GifFrame>& frames) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &err);
    // Graphics control extensions belong to GIF89a, and the version has to be chosen before the
    // screen descriptor is written, as the file header goes out with it.
    EGifSetGifVersion(gif, true);
    const GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* cmap = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, cmap);
    for (const GifFrame& f : frames) {
        // A graphics control extension applies to the image that follows it, so it is written
        // before that frame's descriptor.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 10;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        // The null colour map leaves the frame without a local table, so its indices refer to the
        // global one.
        EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, f.interlace, nullptr);
        // giflib writes rows in the order it is given and does not interlace by itself. For a
        // height of 9 the four passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7.
        std::vector<int> order;
        if (f.interlace) {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.h; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < f.h; ++y) order.push_back(y);
        }
        for (int y : order) {
            // EGifPutLine takes a pointer to writable pixels, so each row is copied out of the
            // const frame.
            std::vector<GifPixelType> line(f.indices.begin() + y * f.w, f.indices.begin() + (y + 1) * f.w);
            EGifPutLine(gif, line.data(), f.w);
        }
    }
    // Closing writes the GIF trailer through gifWrite, so out is complete only from here on. The
    // colour map made above is still owned here and is freed separately.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(cmap);
    return out;
}

// Pixels come out as 0xAARRGGBB. Reading goes through getPixel32, so a bitmap whose decoding was
// put off gets its pixels made here.
std::vector<std::uint32_t> dump(const BitmapData& b) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

// A 3x2 PNG with opaque, half and fully transparent pixels.
const Bytes kPngRgba = {255, 0, 0, 255,  0, 255, 0, 128,  0, 0, 255, 0,
                        10, 20, 30, 255, 255, 255, 255, 1, 64, 128, 192, 64};

Bytes samplePng() { return makePng(3, 2, kPngRgba); }

Bytes sampleJpeg() {
    // 16x16: left half red, right half blue; 8x8 blocks keep the edges clean.
    Bytes rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            // 220 is 0xDC and 200 is 0xC8, the values that the JPEG test expects in its left and
            // right colours.
            rgb.insert(rgb.end(), {std::uint8_t(left ? 220 : 0), 0, std::uint8_t(left ? 0 : 200)});
        }
    return makeJpeg(16, 16, rgb, false);
}

Bytes sampleGif(bool interlace) {
    // A 4x3 screen; the first frame covers 3x2 at (1,1) with index 0 transparent.
    GifFrame first{1, 1, 3, 2, {1, 0, 2, 3, 3, 1}, 0, interlace};
    // The second frame would paint the whole screen green, so a decoder that went past the first
    // frame would show it in every pixel.
    GifFrame second{0, 0, 4, 3, std::vector<GifPixelType>(12, 2), -1, false};
    return makeGif(4, 3, {first, second});
}

} // namespace

TEST(ImageCodec, DetectsFormatBySignature) {
    EXPECT_EQ(rt::detectImageFormat(samplePng()), rt::ImageFormat::Png);
    EXPECT_EQ(rt::detectImageFormat(sampleJpeg()), rt::ImageFormat::Jpeg);
    EXPECT_EQ(rt::detectImageFormat(sampleGif(false)), rt::ImageFormat::Gif);
    // One character away from GIF89a: matching only the first letters is not enough to be taken
    // for a GIF.
    EXPECT_EQ(rt::detectImageFormat(Bytes{'G', 'I', 'F', '8', '8', 'a'}), rt::ImageFormat::Unknown);
    EXPECT_EQ(rt::detectImageFormat(Bytes{}), rt::ImageFormat::Unknown);
}

TEST(ImageCodec, DecodesPngWithAlpha) {
    auto r = rt::decodeImage(samplePng());
    ASSERT_TRUE(r) << r.error().describe();
    EXPECT_TRUE(r.value()->transparent());
    EXPECT_EQ(r.value()->width(), 3);
    EXPECT_EQ(r.value()->height(), 2);
    // Bytes given as R, G, B, A are expected as 0xAARRGGBB. In the last pixel blue 192 at alpha 64
    // is stored as 192 * 64 / 255 = 48 and read back as 48 * 255 / 64 = 191, or 0xBF. At alpha 0
    // no colour is left, so the blue pixel reads as 0.
    EXPECT_EQ(dump(*r.value()),
              (std::vector<std::uint32_t>{0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0A141E, 0x01FFFFFF, 0x404080BF}))
        << "colours at low alpha keep the precision premultiplied storage leaves";
}

namespace {

// crc32_z with a null pointer gives the starting value of the checksum, which the outer call then
// carries over the n bytes.
std::uint32_t chunkCrc(const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(crc32_z(crc32_z(0, nullptr, 0), p, n));
}

// A PNG's chunk with bytes of its data changed and its checksum made to
// fit again: damage that only decoding finds.
Bytes damageInside(Bytes png, const char* type) {
    // Chunks start after the 8 byte signature, and each adds 12 bytes to its data: 4 of length, 4
    // of type and 4 of checksum. An IHDR chunk with 13 data bytes at 8 is therefore followed by
    // the next chunk at 33.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::size_t length = std::size_t(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
        // A length above 2 makes length / 2 at least 1, so the two bytes changed below are
        // different ones.
        if (std::memcmp(&png[pos + 4], type, 4) == 0 && length > 2) {
            png[pos + 8 + length / 2] ^= 0x5A;
            // The low four bits of this byte are 8 for deflate; inverted they become 7, which zlib
            // refuses.
            png[pos + 8] ^= 0xFF;  // and the zlib header
            // A PNG checksum covers the type and the data but not the length field, hence length +
            // 4 bytes from the type on. It is stored with the highest byte first.
            const std::uint32_t crc = chunkCrc(&png[pos + 4], length + 4);
            for (int i = 0; i < 4; ++i) png[pos + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
            return png;
        }
        pos += length + 12;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return png;
}

} // namespace

TEST(ImageCodec, PngPixelsCanWaitForTheirFirstUse) {
    const Bytes png = samplePng();
    auto eager = rt::decodeImage(png);
    ASSERT_TRUE(eager);
    // Every way in makes the pixels, and they are the ones decoded at once.
    const std::function<void(BitmapData&)> uses[] = {
        [](BitmapData& b) { (void)b.getPixel32(1, 1); },
        [](BitmapData& b) { (void)b.surface(); },
        [](BitmapData& b) { (void)b.clone(); },
        [](BitmapData& b) { b.fillRect(rt::Rect{0, 0, 1, 1}, 0xFFFF0000); },
        [](BitmapData& b) {
            // Here b is only the source, so its pixels have to be made when another bitmap reads
            // from it.
            auto other = BitmapData::create(3, 2);
            other->copyPixels(b, b.rect(), rt::Point{});
        },
        [](BitmapData& b) {
            auto other = BitmapData::create(3, 2);
            other->draw(b);
        },
    };
    for (std::size_t i = 0; i < std::size(uses); ++i) {
        // Each use needs a fresh bitmap, because the first use of one makes its pixels for good.
        auto lazy = rt::decodeImageWhenUsed(png);
        ASSERT_TRUE(lazy) << lazy.error().describe();
        BitmapData& b = *lazy.value();
        // Having no pixels yet is not the same as being disposed: the size and transparency are
        // already known from the header.
        EXPECT_FALSE(b.hasPixels()) << i;
        EXPECT_FALSE(b.disposed()) << i;
        EXPECT_EQ(b.width(), 3);
        EXPECT_EQ(b.height(), 2);
        EXPECT_TRUE(b.transparent());
        const auto revision = b.revision();
        uses[i](b);
        // Asked before dump runs, since dump would make the pixels itself and hide a use that did
        // not.
        EXPECT_TRUE(b.hasPixels()) << i;
        // The first three uses are getPixel32, surface and clone, which only read. fillRect
        // changes the picture, so its revision and pixels may differ.
        if (i < 3) {
            EXPECT_EQ(b.revision(), revision) << "making the pixels is no change, use " << i;
            EXPECT_EQ(dump(b), dump(*eager.value())) << i;
        }
    }

    // Disposed before any use: nothing is decoded.
    auto unused = rt::decodeImageWhenUsed(png);
    ASSERT_TRUE(unused);
    unused.value()->dispose();
    EXPECT_TRUE(unused.value()->disposed());
    EXPECT_EQ(unused.value()->width(), 0);
    EXPECT_EQ(unused.value()->getPixel32(0, 0), 0u);

    // Damage that the checksums do not show: an error when decoded at
    // once; left for later it loads, and its first use shows nothing.
    const Bytes damaged = damageInside(png, "IDAT");
    EXPECT_FALSE(rt::decodeImage(damaged));
    auto late = rt::decodeImageWhenUsed(damaged);
    ASSERT_TRUE(late) << late.error().describe();
    // The failed decoding is not reported here: the pixel reads as 0 while the bitmap keeps the
    // size from its header and does not become disposed.
    EXPECT_EQ(late.value()->getPixel32(0, 0), 0u);
    EXPECT_EQ(late.value()->width(), 3);
    EXPECT_FALSE(late.value()->disposed());
}

TEST(ImageCodec, DecodesJpegOpaque) {
    struct Case {
        const char* name;
        Bytes jpeg;
        std::uint32_t left, right;
    };
    Bytes grey;
    // i % 16 is the column, so the left half is 40 (0x28) and the right half 200 (0xC8).
    for (int i = 0; i < 16 * 16; ++i) grey.push_back((i % 16) < 8 ? 40 : 200);
    const Case cases[] = {
        {"rgb", sampleJpeg(), 0xFFDC0000, 0xFF0000C8},
        {"grey", makeJpeg(16, 16, grey, true), 0xFF282828, 0xFFC8C8C8},
    };
    for (const Case& c : cases) {
        auto r = rt::decodeImage(c.jpeg);
        ASSERT_TRUE(r) << c.name << ": " << r.error().describe();
        EXPECT_FALSE(r.value()->transparent()) << c.name;
        ASSERT_EQ(r.value()->width(), 16) << c.name;
        // Columns 2 and 13 lie well inside their halves, away from the edge at 8 where JPEG may
        // blend the colours.
        for (auto [x, want] : {std::pair{2, c.left}, {13, c.right}}) {
            const std::uint32_t got = r.value()->getPixel32(x, 5);
            // JPEG carries no alpha, so it must be exactly opaque, while each colour may be off by
            // 4 because the compression is lossy.
            EXPECT_EQ(got >> 24, 0xFFu) << c.name;
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 4)
                    << c.name << " x=" << x << " shift " << shift;
        }
    }
}

TEST(ImageCodec, DecodesFirstGifFrameWithTransparency) {
    // Row 0 and column 0 lie outside the frame placed at (1,1) and stay transparent. Inside it,
    // (2,1) holds the transparent index 0, so it is 0 rather than black.
    const std::vector<std::uint32_t> want = {
        0, 0,          0,          0,
        0, 0xFFFF0000, 0,          0xFF00FF00,
        0, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000,
    };
    for (bool interlace : {false, true}) {
        auto r = rt::decodeImage(sampleGif(interlace));
        ASSERT_TRUE(r) << r.error().describe();
        EXPECT_TRUE(r.value()->transparent());
        EXPECT_EQ(dump(*r.value()), want) << "interlace " << interlace;
    }
    // An interlaced frame tall enough to use every pass.
    GifFrame tall{0, 0, 1, 9, {1, 2, 3, 1, 2, 3, 1, 2, 3}, -1, true};
    auto r = rt::decodeImage(makeGif(1, 9, {tall}));
    ASSERT_TRUE(r) << r.error().describe();
    // Row 8 is the second row in the stream. A decoder that ignored interlacing would show its
    // index 3 at y = 1, where index 2 is expected.
    const std::uint32_t colour[4] = {0, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int y = 0; y < 9; ++y) EXPECT_EQ(r.value()->getPixel32(0, y), colour[tall.indices[y]]) << y;
}

TEST(ImageCodec, PngRoundTrip) {
    auto b = BitmapData::create(4, 3, true, 0);
    const std::uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0x00000000, 0xFF123456, 0x80402080};
    // Twelve pixels take each of the six colours twice; i = 7 sets (3, 1) to colours[1].
    for (int i = 0; i < 12; ++i) b->setPixel32(i % 4, i / 4, colours[i % 6]);
    auto png = rt::encodePng(*b);
    ASSERT_TRUE(png) << png.error().describe();
    auto back = rt::decodeImage(png.value());
    ASSERT_TRUE(back) << back.error().describe();
    // Both sides are read back from bitmaps, so rounding that setPixel32 already did to half
    // transparent colours does not count as a difference.
    EXPECT_EQ(dump(*back.value()), dump(*b));

    // Through a file, and an opaque bitmap stays opaque.
    const auto dir = std::filesystem::temp_directory_path() / ("media-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "snap.png").string();
    auto opaque = BitmapData::create(2, 2, false, 0xFF336699);
    EXPECT_TRUE(rt::savePng(*opaque, path));
    auto loaded = rt::loadImageFile(path);
    ASSERT_TRUE(loaded) << loaded.error().describe();
    EXPECT_EQ(dump(*loaded.value()), dump(*opaque));
    std::filesystem::remove_all(dir);

    auto disposed = BitmapData::create(1, 1);
    disposed->dispose();
    EXPECT_FALSE(rt::encodePng(*disposed));
    // The parent folder does not exist and savePng does not create it. The error has to carry the
    // path that was asked for.
    const auto refused = rt::savePng(*b, (dir / "missing-folder" / "x.png").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().path, (dir / "missing-folder" / "x.png").string());
}

TEST(ImageCodec, BadInputGivesErrorsWithReasons) {
    const Bytes png = samplePng(), jpeg = sampleJpeg(), gif = sampleGif(false);
    // keep must not be larger than the input, or the end iterator would lie past the data.
    auto cut = [](const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + keep); };
    Bytes badCrc = png;
    // 8 bytes of signature, 8 of length and type and 13 of data put the first checksum byte at 29.
    badCrc[8 + 8 + 13] ^= 0xFF; // the IHDR chunk's CRC
    Bytes hugePng = png;        // IHDR width 0x7FFFFFFF
    // The width is stored highest byte first at 16 to 19, right behind the signature, the chunk
    // length and the type.
    hugePng[16] = 0x7F, hugePng[17] = hugePng[18] = hugePng[19] = 0xFF;
    Bytes hugeGif = gif; // logical screen 65535 x 65535
    // The logical screen's width and height follow the 6 byte signature, two bytes each.
    hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = 0xFF;

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The cut points matter. Taking 20 bytes off the PNG removes IEND (12), the IDAT checksum (4)
    // and the last 4 data bytes. 20 bytes of JPEG are the start marker and the JFIF segment. 30
    // bytes of GIF end inside the first graphics control extension, which begins at 6 + 7 + 12 =
    // 25.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG, JPEG or GIF"},
        {"png signature only", cut(png, 8), "PNG"},
        {"png cut in the pixels", cut(png, png.size() - 20), "PNG data is corrupt or truncated"},
        {"png bad crc", badCrc, "PNG data is corrupt"},
        {"png too large", hugePng, "PNG"},
        {"jpeg cut", cut(jpeg, jpeg.size() / 2), "JPEG data is truncated"},
        {"jpeg header only", cut(jpeg, 20), "JPEG"},
        {"gif cut", cut(gif, 30), "GIF data is truncated"},
        {"gif header only", cut(gif, 6), "GIF"},
        {"gif too large", hugeGif, "too large"},
    };
    // The deferred decoder has to refuse these too, so cut data and wrong checksums must be found
    // while loading, not at the first use.
    for (const Case& c : cases)
        for (auto decode : {rt::decodeImage, rt::decodeImageWhenUsed}) {
            auto r = decode(c.bytes);
            ASSERT_FALSE(r) << c.name;
            EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << c.name << ": " << r.error().message;
        }

    auto missing = rt::loadImageFile("/nonexistent/dir/picture.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, "/nonexistent/dir/picture.png");
    EXPECT_EQ(missing.error().describe(), "/nonexistent/dir/picture.png: cannot open file");
}

// Truncations and random damage of real pictures, and random bytes behind
// each signature: every call returns either pixels or an error text.
TEST(ImageCodec, SurvivesDamagedAndRandomInput) {
    // The fixed seed makes each run try the same inputs, so a failure can be repeated.
    std::mt19937 rng(1234);
    const Bytes samples[] = {samplePng(), sampleJpeg(), sampleGif(false), sampleGif(true)};
    auto check = [](const Bytes& b) {
        for (auto decode : {rt::decodeImage, rt::decodeImageWhenUsed}) {
            auto r = decode(b);
            if (r) {
                // A damaged picture may still decode, which is fine as long as the bitmap is
                // usable. A failed ASSERT leaves only this lambda, and the loops outside go on.
                ASSERT_NE(r.value(), nullptr);
                EXPECT_FALSE(r.value()->disposed());
                (void)r.value()->getPixel32(0, 0);  // pixels left for their first use are made now
                EXPECT_TRUE(r.value()->hasPixels());
            } else {
                EXPECT_FALSE(r.error().message.empty());
            }
        }
    };
    for (const Bytes& s : samples) {
        // The step gives at most 60 cuts for any size, starting with empty input. A sample of 600
        // bytes is cut every 11 bytes, 55 times.
        for (std::size_t n = 0; n < s.size(); n += 1 + s.size() / 60) check(Bytes(s.begin(), s.begin() + n));
        for (int round = 0; round < 150; ++round) {
            Bytes d = s;
            const int flips = 1 + int(rng() % 8);
            // The first 8 bytes are left alone, so the damaged data still gets past the signature
            // check and reaches the format's own decoder.
            for (int i = 0; i < flips; ++i) d[8 + rng() % (d.size() - 8)] = std::uint8_t(rng());
            check(d);
        }
    }
    const Bytes signatures[] = {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {0xFF, 0xD8, 0xFF}, {'G', 'I', 'F', '8', '9', 'a'}};
    for (const Bytes& sig : signatures)
        for (int round = 0; round < 100; ++round) {
            Bytes d = sig;
            // Up to 599 random bytes follow; with 0 the input is the bare signature.
            const std::size_t extra = rng() % 600;
            for (std::size_t i = 0; i < extra; ++i) d.push_back(std::uint8_t(rng()));
            check(d);
        }
}
