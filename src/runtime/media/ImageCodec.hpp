#pragma once
// Picture files to pixel data and back. The format is found from the
// file's first bytes, never from its name. Every failure (unknown format,
// truncated or corrupt data, a picture too large) is an error value whose
// text gives the reason; no input makes these functions crash or throw.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/media/BitmapData.hpp"

namespace rt {

enum class ImageFormat { Unknown, Png, Jpeg, Gif };

// PNG, JPEG or GIF by signature.
ImageFormat detectImageFormat(std::span<const std::uint8_t> bytes);
const char* imageFormatName(ImageFormat format);

struct ImageResult {
    BitmapDataPtr image; // nullptr on failure
    std::string error;   // empty on success
    explicit operator bool() const { return image != nullptr; }
};

// PNG (with alpha), JPEG (opaque) or the first frame of a GIF (with its
// transparent colour) into a new BitmapData.
ImageResult decodeImage(std::span<const std::uint8_t> bytes);
// Reads and decodes a file; the error names the path. The path is used as
// given: callers resolve it inside the application folder first.
ImageResult loadImageFile(const std::string& path);

struct EncodeResult {
    std::vector<std::uint8_t> bytes;
    std::string error; // empty on success
    explicit operator bool() const { return error.empty(); }
};

// The pixels as an 8-bit RGBA PNG (RGB when the bitmap is opaque).
EncodeResult encodePng(const BitmapData& bitmap);
// Writes encodePng's bytes to path; returns the error text, empty on success.
std::string savePng(const BitmapData& bitmap, const std::string& path);

} // namespace rt
