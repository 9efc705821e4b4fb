#pragma once
// Loads one file of the framework and calls back once, on success or on
// failure: a text (the module lists) or a module file, which is loaded as
// code into the code space that all modules share; the result of a code
// load is the module file's main object. Loads complete on a later loop
// round, never inside the constructor.

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "runtime/loop/LifeToken.hpp"
#include "contracts/ICore.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/events/Object.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/net/URLLoader.hpp"

namespace core {

class SingleFileLoader : public rt::Object {
public:
    using Callback = std::function<void(SingleFileLoader&)>;

    // Starts the load at once. A code load uses the loader context's module
    // loader (the application folder's when there is no context).
    SingleFileLoader(std::string fileLocation, bool isCode, Callback loaded, const LoaderContext* context = nullptr,
                     Callback failed = {});
    ~SingleFileLoader() override;
    SingleFileLoader(const SingleFileLoader&) = delete;
    SingleFileLoader& operator=(const SingleFileLoader&) = delete;

    // The requested path, relative to the application folder ("./services/X.so").
    const std::string& fileLocation() const { return fileLocation_; }

    // After success: the text of a text load ...
    const std::string* loadedText() const { return std::get_if<std::string>(&loadedContent_); }
    // ... or the main object of a code load. Nothing before or after a failure.
    const std::shared_ptr<rt::Object>* loadedObject() const {
        return std::get_if<std::shared_ptr<rt::Object>>(&loadedContent_);
    }
    // The platform's description of a failure ("" until one happened).
    const std::string& failureText() const { return failureText_; }

private:
    void loadFile(const LoaderContext* context);
    void onTextComplete(rt::Event& event);
    void onTextFailed(rt::Event& event);
    void detachTextHandlers();
    void fileLoadedHandler(std::variant<std::monostate, std::string, std::shared_ptr<rt::Object>> content);
    void fileLoadErrorHandler(const std::string& description);

    std::string fileLocation_;
    bool isCode_;
    Callback loaded_;
    Callback failed_;
    std::variant<std::monostate, std::string, std::shared_ptr<rt::Object>> loadedContent_;
    std::string failureText_;
    std::unique_ptr<rt::URLLoader> textLoader_;
    // Lets a code load that completes after this loader is gone do nothing.
    rt::LifeToken life_;
};

} // namespace core
