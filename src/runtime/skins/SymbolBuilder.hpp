#pragma once
// Builds display trees from symbol descriptions. Every build makes new
// display objects; only decoded pictures (BitmapData) are shared between
// instances, as bitmaps of one symbol share their pixels.
//
// The root of a symbol instance is a SymbolSprite or a SymbolClip, which
// remember the symbol's name (all symbols share these two C++ types, so the
// name cannot come from the type).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/skins/SkinFormat.hpp"

namespace rt::skins {

class SymbolSprite : public Sprite {
public:
    explicit SymbolSprite(std::string symbol) : symbol_(std::move(symbol)) {}
    const std::string& symbolName() const { return symbol_; }
    void describe(Description& d) const override;

private:
    friend class SymbolBuilder;
    std::string symbol_;
};

class SymbolClip : public MovieClip {
public:
    explicit SymbolClip(std::string symbol) : symbol_(std::move(symbol)) {}
    const std::string& symbolName() const { return symbol_; }
    void describe(Description& d) const override;

private:
    friend class SymbolBuilder;
    std::string symbol_;
};

// The symbol an object is an instance of (the root of an instance), if any.
std::optional<std::string> symbolNameOf(const DisplayObject& object);

// Applies a drawing of the format to a Graphics recorder.
void drawItem(Graphics& g, const DrawItem& item);

class SymbolBuilder {
public:
    // The picture of a bitmap node (nullptr: an empty bitmap).
    using PictureLookup = std::function<BitmapDataPtr(const Node&)>;

    SymbolBuilder(const LibraryDesc& library, PictureLookup pictures)
        : library_(library), pictures_(std::move(pictures)) {}

    // A new instance of the symbol (the library has been checked, so every
    // use resolves).
    std::shared_ptr<Sprite> build(const SymbolDesc& symbol) const;

private:
    std::shared_ptr<DisplayObject> buildNode(const Node& node) const;
    std::shared_ptr<Sprite> buildUse(const Node& node) const;
    // Properties, drawing and children (or timeline) of a sprite or clip node.
    void fillContainer(Sprite& s, const Node& node) const;
    void buildClip(MovieClip& clip, const ClipDesc& desc) const;

    const LibraryDesc& library_;
    PictureLookup pictures_;
};

} // namespace rt::skins
