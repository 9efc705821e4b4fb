#pragma once
// One short-lived handler per error report. The base class holds the whole
// procedure (trace, bus event, popup step); the severity classes decide
// whether the popups on screen are closed, whether the gate is shut until
// the popup is confirmed, and which views a severity-2 report carries.
//
// A handler whose popup is shown lives until the popup is confirmed (the
// popup's OK callback holds it); otherwise it ends with the report.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ReportValue.hpp"
#include "runtime/events/Object.hpp"

namespace services::errorService {

class ErrorService;

class ErrorHandler : public rt::Object, public std::enable_shared_from_this<ErrorHandler> {
public:
    static constexpr const char* POPUP_TITLE = "Oops!";

    ErrorHandler(ErrorService& service, std::optional<std::string> severity, std::string errorMessage,
                 std::optional<base::ErrorObject> errorObject);

    // The handler for a severity text: exact, case-sensitive comparison with
    // the five names; any other text (or none) gets the severity-5 handler.
    // Only the severity-2 handler keeps the list of views.
    static std::shared_ptr<ErrorHandler> create(ErrorService& service, const std::optional<std::string>& severity,
                                                const std::string& errorMessage,
                                                const std::optional<base::ErrorObject>& errorObject,
                                                const std::optional<std::vector<int>>& viewsToCloseIfSevTwo);

    // The severity exactly as reported; none when none was given.
    const std::optional<std::string>& severity() const { return severity_; }
    const std::string& errorMessage() const { return errorMessage_; }
    const std::optional<base::ErrorObject>& errorObject() const { return errorObject_; }
    virtual const std::vector<int>& viewsToCloseIfSevTwo() const;

    // Traces, raises the event and, for severities 1 to 3, runs the popup
    // step. `source` is used during the call only.
    void handle(const base::ReportSource& source);

protected:
    // Severities 1 and 2: close the popups on screen and shut the gate.
    virtual bool blocksPopups() const { return false; }
    // Run when the user presses OK on the error popup.
    virtual void confirm() {}
    // Severity 1: the app cannot go on. Such a report that no popup shows,
    // and such a popup once confirmed, reach the launcher's start-up
    // failure listener (base/StartupFailure.hpp).
    virtual bool stopsTheApp() const { return false; }

    ErrorService& service_;

private:
    bool showsPopup() const;
    void popupStep();

    std::optional<std::string> severity_;
    std::string errorMessage_;
    std::optional<base::ErrorObject> errorObject_;
};

// Severities 1 and 2 open the gate again once their popup is confirmed.
class BlockingErrorHandler : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;

protected:
    bool blocksPopups() const override { return true; }
    void confirm() override;
};

class Severity1ErrorHandler final : public BlockingErrorHandler {
public:
    using BlockingErrorHandler::BlockingErrorHandler;

protected:
    bool stopsTheApp() const override { return true; }
    void confirm() override;
};

class Severity2ErrorHandler final : public BlockingErrorHandler {
public:
    Severity2ErrorHandler(ErrorService& service, std::optional<std::string> severity, std::string errorMessage,
                          std::optional<base::ErrorObject> errorObject, std::vector<int> viewsToClose)
        : BlockingErrorHandler(service, std::move(severity), std::move(errorMessage), std::move(errorObject)),
          viewsToClose_(std::move(viewsToClose)) {}

    const std::vector<int>& viewsToCloseIfSevTwo() const override { return viewsToClose_; }

private:
    std::vector<int> viewsToClose_;
};

class Severity3ErrorHandler final : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
};

class Severity4ErrorHandler final : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
};

class Severity5ErrorHandler final : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
};

} // namespace services::errorService
