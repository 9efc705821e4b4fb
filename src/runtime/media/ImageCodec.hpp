#pragma once
// Picture files to pixel data and back. The format is found from the
// file's first bytes, never from its name. Every failure (unknown format,
// truncated or corrupt data, a picture too large) is an error value whose
// text gives the reason; no input makes these functions crash or throw.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/media/BitmapData.hpp"

namespace rt {

enum class ImageFormat { Unknown, Png, Jpeg, Gif };

// PNG, JPEG or GIF by signature.
ImageFormat detectImageFormat(std::span<const std::uint8_t> bytes);
const char* imageFormatName(ImageFormat format);

// A decoded picture (never null), or why the data is not one.
using ImageResult = Result<BitmapDataPtr, Error>;

// PNG (with alpha), JPEG (opaque) or the first frame of a GIF (with its
// transparent colour) into a new BitmapData.
ImageResult decodeImage(std::span<const std::uint8_t> bytes);
// The same, except that a PNG's pixels are decoded on the bitmap's first
// use (drawing, reading or writing it), for pictures loaded long before
// they are shown, or never shown. The data is checked now as far as that
// needs no decoding: the header, the size and every chunk's checksum.
// Damage those checks cannot see leaves the picture transparent at its
// first use, with one line on stderr. Other formats decode at once.
ImageResult decodeImageWhenUsed(std::span<const std::uint8_t> bytes);
// Reads and decodes a file; the error names the path. The path is used as
// given: callers resolve it inside the application folder first.
Result<BitmapDataPtr, FileError> loadImageFile(const std::string& path);

// The encoded bytes, or why the bitmap cannot be encoded.
using EncodeResult = Result<std::vector<std::uint8_t>, Error>;

// The pixels as an 8-bit RGBA PNG (RGB when the bitmap is opaque).
EncodeResult encodePng(const BitmapData& bitmap);
// Writes encodePng's bytes to path.
Result<void, FileError> savePng(const BitmapData& bitmap, const std::string& path);

} // namespace rt
