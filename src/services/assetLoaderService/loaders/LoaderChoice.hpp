#pragma once
// The loading strategy for a file follows its extension: the text after
// the last "." of the full file name (the whole name when it has none),
// compared in upper case.
//
//   MP3 F4A F4B                        sound
//   SO (module files) SKIN JPG JPEG GIF PNG   display content
//   TXT XML JSON                       text
//   anything else                      none: the file fails at once

#include <string>
#include <string_view>

namespace services::assetLoaderService::loaders {

enum class LoaderKind { Media, Binary, Text, Unknown };
// What display content a Binary file decodes into.
enum class DisplayContentKind { None, Picture, SymbolLibrary, Module };

// Upper-cased text after the last ".".
std::string fileExtension(std::string_view fullFileName);
LoaderKind loaderKindFor(std::string_view extension);
DisplayContentKind displayContentKindFor(std::string_view extension);

} // namespace services::assetLoaderService::loaders
