#pragma once
// What file loaders and asset groups hand out as an asset: nothing, the
// text of a text file, or an object (a sound, the Bitmap of a picture, the
// root display object of a module file, the content of a symbol library,
// or a new instance of a class). Copies share the same text and object, so
// every caller of one asset sees the same thing.

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "runtime/events/Object.hpp"

namespace services::assetLoaderService::interfaces {

class LoadedAsset {
public:
    LoadedAsset() = default;
    explicit LoadedAsset(std::string text) : value_(std::make_shared<const std::string>(std::move(text))) {}
    // A null object gives nothing.
    explicit LoadedAsset(std::shared_ptr<rt::Object> object) {
        if (object) value_ = std::move(object);
    }

    bool empty() const { return value_.index() == 0; }
    explicit operator bool() const { return !empty(); }

    bool isText() const { return value_.index() == 1; }
    // The text; empty text when the asset is not a text.
    const std::string& text() const {
        static const std::string none;
        return isText() ? *std::get<1>(value_) : none;
    }

    // The object; null when the asset is nothing or a text.
    std::shared_ptr<rt::Object> object() const {
        return value_.index() == 2 ? std::get<2>(value_) : nullptr;
    }
    // The object as a T (null when it is not one).
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(object());
    }

    bool operator==(const LoadedAsset& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, std::shared_ptr<const std::string>, std::shared_ptr<rt::Object>> value_;
};

} // namespace services::assetLoaderService::interfaces
