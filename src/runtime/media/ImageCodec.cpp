/*
 * Recognises a picture by its first bytes, decodes PNG, JPEG or GIF data from memory into a
 * BitmapData, and encodes a bitmap as PNG. decodeImage() picks the decoder, and loadImageFile()
 * reads a file and passes it there. decodeImageWhenUsed() checks a PNG at once but leaves the
 * decoding to the bitmap's first use; the other formats it decodes right away. The decoders check
 * the size with BitmapData::validSize() before they allocate pixels, fill the bitmap through
 * PixelWriter, and return a message when the data is bad.
 */
#include "runtime/media/ImageCodec.hpp"

#include <cairo.h>
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "runtime/media/Pixels.hpp"

namespace rt {

namespace {

ImageResult failure(std::string why) { return Error{std::move(why)}; }

std::string tooLarge(const char* format, long w, long h) {
    return std::string(format) + " picture of " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels is empty or too large";
}

// Direct access to a new bitmap's pixels while a decoder fills them.
class PixelWriter {
public:
    // The bitmap starts out transparent black, or opaque black when transparent is false.
    // surface() gives nullptr when the bitmap could not be made; data_ then stays null and ok() is
    // false, and neither row() nor set() may be used.
    PixelWriter(int w, int h, bool transparent) : bitmap_(BitmapData::create(w, h, transparent, 0)) {
        if (cairo_surface_t* s = bitmap_->surface()) {
            data_ = cairo_image_surface_get_data(s);
            stride_ = cairo_image_surface_get_stride(s);
        }
    }
    bool ok() const { return data_ != nullptr; }
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(y) * stride_); }
    // Unpremultiplied colour in, stored premultiplied.
    void set(int x, int y, std::uint32_t argb) { row(y)[x] = pixels::premultiply(argb); }
    // Call it once, after the last pixel: it tells cairo that the memory changed and moves the
    // bitmap out, which leaves the writer empty.
    BitmapDataPtr finish() {
        bitmap_->markChanged();
        return std::move(bitmap_);
    }

private:
    BitmapDataPtr bitmap_;
    unsigned char* data_ = nullptr;
    int stride_ = 0;
};

// ---------------------------------------------------------------- PNG

ImageResult decodePng(std::span<const std::uint8_t> bytes) {
    png_image image;
    // libpng's simplified API expects a zeroed struct with the version filled in before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return failure(std::string("PNG data is corrupt: ") + image.message);
    if (!BitmapData::validSize(image.width, image.height)) {
        // png_image_finish_read() releases libpng's state itself; leaving before that call needs
        // an explicit free.
        png_image_free(&image);
        return failure(tooLarge("PNG", image.width, image.height));
    }
    // Asks for 8-bit RGBA whatever the file holds (palette, grey, 16 bits). It has to be set
    // before PNG_IMAGE_SIZE, which computes the buffer from it: 2x3 pixels take 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return failure(std::string("PNG data is corrupt or truncated: ") + image.message);
    }
    const int w = int(image.width), h = int(image.height);
    PixelWriter out(w, h, true);
    if (!out.ok()) return failure(tooLarge("PNG", w, h));
    // libpng delivers R, G, B, A with the colours not premultiplied; pack() takes alpha first, and
    // set() premultiplies.
    const std::uint8_t* p = rgba.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) out.set(x, y, pixels::pack(p[3], p[0], p[1], p[2]));
    return ImageResult(out.finish());
}

// Reads the byte order PNG uses for its numbers: 00 00 01 02 gives 258. Needs four readable bytes
// at p.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A PNG checksum covers a chunk's type and data but not its length field, so p points at the type
// and n is the data length plus 4. The inner call gives zlib's starting value.
std::uint32_t chunkCrc(const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(crc32_z(crc32_z(0, nullptr, 0), p, n));
}

// The size of a PNG that decoding will take, checked without decoding it:
// its header (read by libpng), its size, and every chunk whole with a good
// checksum, pixel data present and IEND last. Otherwise what is wrong.
struct PngSize {
    int width = 0, height = 0;
};
Result<PngSize, Error> checkPng(std::span<const std::uint8_t> b) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size()))
        return Error{std::string("PNG data is corrupt: ") + image.message};
    // Only the header was wanted; the width and height in the struct remain readable after the
    // free.
    png_image_free(&image);
    if (!BitmapData::validSize(image.width, image.height)) return Error{tooLarge("PNG", image.width, image.height)};
    const PngSize size{int(image.width), int(image.height)};
    bool pixels = false;
    // Starts behind the 8-byte signature. A chunk is 12 bytes (length, type, checksum) plus its
    // data, so after an IHDR with 13 bytes of data pos goes from 8 to 33.
    for (std::size_t pos = 8; pos + 12 <= b.size();) {
        const std::uint32_t length = bigEndian32(&b[pos]);
        // The loop condition guarantees 12 bytes from pos on, so the subtraction cannot wrap,
        // whereas adding a huge length to pos could where size_t has 32 bits.
        if (length > b.size() - pos - 12) break;
        if (chunkCrc(&b[pos + 4], std::size_t(length) + 4) != bigEndian32(&b[pos + 8 + length]))
            return Error{"PNG data is corrupt: a chunk's checksum is wrong"};
        // Notes that pixel data is present without unpacking it, so decodePng() may still fail
        // later on data that passes here.
        if (std::memcmp(&b[pos + 4], "IDAT", 4) == 0) pixels = true;
        if (std::memcmp(&b[pos + 4], "IEND", 4) == 0) {
            if (!pixels) return Error{"PNG data is corrupt: it holds no pixel data"};
            // Bytes after IEND are not looked at.
            return size;
        }
        pos += std::size_t(length) + 12;
    }
    return Error{"PNG data is corrupt or truncated: it ends inside a chunk or before IEND"};
}

ImageResult decodePngWhenUsed(std::span<const std::uint8_t> bytes) {
    const auto checked = checkPng(bytes);
    if (!checked) return checked.error();
    const int w = checked->width, h = checked->height;
    // The span points into the caller's memory, which may be gone by the first use, so the
    // compressed bytes are copied. The shared pointer lets copies of the callback share one
    // buffer, and it is freed once realize() has run.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    return ImageResult(BitmapData::deferred(w, h, true, [kept]() -> cairo_surface_t* {
        // Can still fail after checkPng(), for instance on a broken zlib stream inside chunks
        // whose checksums are right. nullptr then makes realize() put a blank surface in place.
        ImageResult decoded = decodePng(*kept);
        if (!decoded) {
            std::cerr << "image: " << decoded.error().message << "; the picture stays transparent\n";
            return nullptr;
        }
        cairo_surface_t* s = decoded.value()->surface();
        // The decoded bitmap dies at the end of this callback and drops its own reference, so an
        // extra one is handed over for realize() to keep.
        return s ? cairo_surface_reference(s) : nullptr;
    }));
}

// ---------------------------------------------------------------- JPEG

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back into decodeJpegInto. A premature end of data is only a
// warning to libjpeg (it pads the picture); here it is an error.
struct JpegErrors {
    // Must stay the first member: the callbacks below cast libjpeg's pointer to it back to the
    // whole JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void jpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Takes the place of libjpeg's own function, which would print warnings. Levels below 0 are
// warnings; other than the early end of data they are ignored, and decoding goes on.
void jpegEmitMessage(j_common_ptr c, int level) {
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(c->err)->truncated = true;
}

// What the decoder leaves behind: result is set on success, and otherwise error says why. If a
// jump leaves a half-filled bitmap in out, it goes away with the job.
struct JpegJob {
    std::span<const std::uint8_t> bytes;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    std::vector<JSAMPLE> line;
    std::optional<PixelWriter> out;
    BitmapDataPtr result;
    std::string error;
};

// Holds no object with a destructor of its own, so the jump out of
// libjpeg skips nothing; everything lives in the job.
void decodeJpegInto(JpegJob& job) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    // jpeg_std_error() fills the whole table, so the two replacements have to come after it.
    cinfo.err = jpeg_std_error(&job.errors.mgr);
    job.errors.mgr.error_exit = jpegErrorExit;
    job.errors.mgr.emit_message = jpegEmitMessage;
    job.errors.truncated = false;
    job.errors.message[0] = 0;
    jpeg_create_decompress(&cinfo);
    // setjmp() returns 0 when first reached; a fatal error in one of the libjpeg calls below comes
    // back here with 1, and this branch releases the decoder.
    if (setjmp(job.errors.jump)) {
        job.error = std::string(job.errors.truncated ? "JPEG data is truncated: " : "JPEG data is corrupt: ") +
                    job.errors.message;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_mem_src(&cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Data that ends inside the header may set only the flag and not jump, so the flag is checked
    // before the size is believed.
    if (job.errors.truncated || !BitmapData::validSize(cinfo.image_width, cinfo.image_height)) {
        job.error = job.errors.truncated ? "JPEG data is truncated" : tooLarge("JPEG", cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so those pictures arrive as four
    // samples a pixel and are mixed to RGB below; the others arrive as three.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    const int comps = cinfo.output_components;
    job.out.emplace(w, h, false);
    PixelWriter& out = *job.out;
    if (!out.ok() || (comps != 3 && comps != 4)) {
        job.error = tooLarge("JPEG", w, h);
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    job.line.resize(std::size_t(w) * comps);
    // Adobe writes CMYK inverted; that is what readers meet in practice.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines() advances output_scanline.
        const int y = int(cinfo.output_scanline);
        JSAMPROW rows[1] = {job.line.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        const JSAMPLE* p = job.line.data();
        std::uint32_t* d = out.row(y);
        for (int x = 0; x < w; ++x, p += comps) {
            if (comps == 3) {
                // At alpha 255 the premultiplied and the plain colour are the same, so the word is
                // stored directly, without set().
                d[x] = pixels::pack(255, p[0], p[1], p[2]);
            } else {
                // Gives the light an ink lets through, 255 for no ink. In a file that is not
                // inverted, cyan 55 and black 0 give c(0) = 200 and c(3) = 255, so red is 200.
                auto c = [&](int i) { return std::uint32_t(inverted ? p[i] : 255 - p[i]); };
                d[x] = pixels::pack(255, pixels::mul255(c(0), c(3)), pixels::mul255(c(1), c(3)),
                                    pixels::mul255(c(2), c(3)));
            }
        }
    }
    // libjpeg fills the rows missing from a cut-off file and the loop runs to its end, so the flag
    // has to be checked afterwards; the padded picture is dropped.
    if (job.errors.truncated) {
        job.error = "JPEG data is truncated";
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Set as the last step, so every earlier exit leaves result null, which is what decodeJpeg()
    // tests.
    job.result = out.finish();
}

ImageResult decodeJpeg(std::span<const std::uint8_t> bytes) {
    JpegJob job;
    job.bytes = bytes;
    decodeJpegInto(job);
    if (!job.result) return failure(job.error.empty() ? "JPEG data is corrupt" : job.error);
    return ImageResult(std::move(job.result));
}

// ---------------------------------------------------------------- GIF

struct GifSource {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Hands giflib at most what is left: with 10 bytes remaining, a request for 16 gets 10, and the
// next one gets 0. giflib takes a short count as a read error. pos does not pass the end, so the
// subtraction cannot wrap.
int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(len, 0)), src->bytes.size() - src->pos);
    std::memcpy(buf, src->bytes.data() + src->pos, n);
    src->pos += n;
    return int(n);
}

// A source that runs dry shows up as one of two codes, both reported as truncation.
// GifErrorString() may return null for a code it does not know.
std::string gifError(int code) {
    switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: return "GIF data is truncated";
    default: {
        const char* text = GifErrorString(code);
        return std::string("GIF data is corrupt: ") + (text ? text : "unknown error");
    }
    }
}

// Closes the file on every way out of decodeGif(); gif is null when DGifOpen() failed.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int ignored = 0;
        if (gif) DGifCloseFile(gif, &ignored);
    }
};

// The first frame on the logical screen; what the frame does not cover
// stays transparent.
ImageResult decodeGif(std::span<const std::uint8_t> bytes) {
    GifSource src{bytes};
    int err = 0;
    GifCloser file{DGifOpen(&src, gifRead, &err)};
    GifFileType* gif = file.gif;
    if (!gif) return failure(gifError(err));

    // -1 equals no pixel index, so without a graphics control block nothing is treated as
    // transparent.
    int transparentIndex = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return failure(gifError(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) return failure("GIF data holds no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return failure(gifError(gif->Error));
            // ext[0] is the block's length and its data follows; a graphics control block has 4
            // bytes. One that comes later, before the frame, replaces the earlier index.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparentIndex = gcb.TransparentColor;
            }
            // The remaining blocks of the extension have to be read up to the null that ends them,
            // or the next record type would be read from the middle of its data.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return failure(gifError(gif->Error));
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return failure(gifError(gif->Error));
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table goes before the one shared by the file.
    const ColorMapObject* cmap = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!cmap || !cmap->Colors) return failure("GIF data is corrupt: no colour table");
    if (!BitmapData::validSize(desc.Width, desc.Height)) return failure(tooLarge("GIF frame", desc.Width, desc.Height));
    // Some writers leave the screen size 0; the frame then gives it.
    const long screenW = gif->SWidth > 0 ? gif->SWidth : long(desc.Left) + desc.Width;
    // A frame with Top 5 and Height 20 on a screen of height 0 gives 25.
    const long screenH = gif->SHeight > 0 ? gif->SHeight : long(desc.Top) + desc.Height;
    if (!BitmapData::validSize(screenW, screenH)) return failure(tooLarge("GIF", screenW, screenH));

    PixelWriter out(int(screenW), int(screenH), true);
    if (!out.ok()) return failure(tooLarge("GIF", screenW, screenH));
    std::vector<GifPixelType> line(std::size_t(desc.Width));
    auto putRow = [&](int y) {
        const long sy = long(desc.Top) + y;
        if (sy < 0 || sy >= screenH) return;
        for (int x = 0; x < desc.Width; ++x) {
            const long sx = long(desc.Left) + x;
            const int index = line[std::size_t(x)];
            // Skipped pixels keep the transparent black of the new bitmap: those outside the
            // screen, those with the transparent index and those whose index lies beyond the
            // colour table.
            if (sx < 0 || sx >= screenW || index == transparentIndex || index >= cmap->ColorCount) continue;
            const GifColorType& c = cmap->Colors[index];
            out.set(int(sx), int(sy), pixels::pack(255, c.Red, c.Green, c.Blue));
        }
    };
    if (desc.Interlace) {
        // Interlaced rows are stored in four passes. For a height of 10 they come as 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9, and putRow() gets the real row number each time.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < desc.Height; y += step[pass]) {
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return failure(gifError(gif->Error));
                putRow(y);
            }
    } else {
        for (int y = 0; y < desc.Height; ++y) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return failure(gifError(gif->Error));
            putRow(y);
        }
    }
    return ImageResult(out.finish());
}

} // namespace

// ---------------------------------------------------------------- API

ImageFormat detectImageFormat(std::span<const std::uint8_t> b) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested before the bytes are touched, so empty or very short data ends up as
    // Unknown.
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageFormat::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

const char* imageFormatName(ImageFormat f) {
    switch (f) {
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Unknown: break;
    }
    return "unknown";
}

ImageResult decodeImage(std::span<const std::uint8_t> bytes) {
    switch (detectImageFormat(bytes)) {
    case ImageFormat::Png: return decodePng(bytes);
    case ImageFormat::Jpeg: return decodeJpeg(bytes);
    case ImageFormat::Gif: return decodeGif(bytes);
    case ImageFormat::Unknown: break;
    }
    return failure(bytes.empty() ? "no picture data (empty)" : "not a PNG, JPEG or GIF picture");
}

ImageResult decodeImageWhenUsed(std::span<const std::uint8_t> bytes) {
    // Only PNG has a check that does without decoding; errors in the other formats have to come
    // out now, so they are decoded in full.
    if (detectImageFormat(bytes) == ImageFormat::Png) return decodePngWhenUsed(bytes);
    return decodeImage(bytes);
}

Result<BitmapDataPtr, FileError> loadImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileError{path, "cannot open file"};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return FileError{path, "read error"};
    // An empty file gets this far and is reported with decodeImage()'s own message for empty data.
    ImageResult r = decodeImage(bytes);
    if (!r) return FileError{path, r.error().message};
    return std::move(r).value();
}

EncodeResult encodePng(const BitmapData& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    // A deferred bitmap does not count as disposed; its pixels are made by the first getPixel32()
    // below.
    if (bitmap.disposed() || w <= 0 || h <= 0) return Error{"cannot encode a disposed or empty bitmap"};
    // An opaque bitmap is written without an alpha channel: 2x2 pixels take 12 bytes instead of
    // 16.
    const int channels = bitmap.transparent() ? 4 : 3;
    std::vector<std::uint8_t> raw(std::size_t(w) * h * channels);
    std::uint8_t* o = raw.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // PNG stores colours that are not premultiplied, which is what getPixel32() returns.
            const std::uint32_t p = bitmap.getPixel32(x, y);
            *o++ = std::uint8_t(p >> 16);
            *o++ = std::uint8_t(p >> 8);
            *o++ = std::uint8_t(p);
            if (channels == 4) *o++ = std::uint8_t(p >> 24);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call, without a buffer, only finds out the size; the second one writes. The stride
    // of 0 says that the rows in raw follow each other without padding. A failure of either call
    // ends at the error below.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr)) {
        std::vector<std::uint8_t> bytes(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, raw.data(), 0, nullptr)) {
            bytes.resize(size);
            return bytes;
        }
    }
    Error error{std::string("PNG encoding failed: ") + image.message};
    png_image_free(&image);
    return error;
}

Result<void, FileError> savePng(const BitmapData& bitmap, const std::string& path) {
    // Encoded before the file is opened, so a bitmap that cannot be encoded leaves an existing
    // file as it was.
    EncodeResult png = encodePng(bitmap);
    if (!png) return FileError{path, png.error().message};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return FileError{path, "cannot open file for writing"};
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    // Closed before the check, because buffered bytes may reach the file only now, and a full disk
    // would show up here.
    out.close();
    if (!out) return FileError{path, "write error"};
    return {};
}

} // namespace rt
