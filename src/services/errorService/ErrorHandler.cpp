#include "services/errorService/ErrorHandler.hpp"

#include "base/Report.hpp"
#include "base/StartupFailure.hpp"
#include "services/errorService/ErrorService.hpp"
#include "services/errorService/ServiceUtilityAccessor.hpp"
#include "services/errorService/events/ErrorServiceEvent.hpp"

namespace services::errorService {

using systemDialogueService::ISystemDialogueService;

ErrorHandler::ErrorHandler(ErrorService& service, std::optional<std::string> severity, std::string errorMessage,
                           std::optional<base::ErrorObject> errorObject)
    : service_(service),
      severity_(std::move(severity)),
      errorMessage_(std::move(errorMessage)),
      errorObject_(std::move(errorObject)) {}

std::shared_ptr<ErrorHandler> ErrorHandler::create(ErrorService& service, const std::optional<std::string>& severity,
                                                   const std::string& errorMessage,
                                                   const std::optional<base::ErrorObject>& errorObject,
                                                   const std::optional<std::vector<int>>& viewsToCloseIfSevTwo) {
    const std::string text = severity.value_or("");
    if (text == service.SEV_1_ERROR())
        return std::make_shared<Severity1ErrorHandler>(service, severity, errorMessage, errorObject);
    if (text == service.SEV_2_ERROR())
        return std::make_shared<Severity2ErrorHandler>(service, severity, errorMessage, errorObject,
                                                       viewsToCloseIfSevTwo.value_or(std::vector<int>{}));
    if (text == service.SEV_3_ERROR())
        return std::make_shared<Severity3ErrorHandler>(service, severity, errorMessage, errorObject);
    if (text == service.SEV_4_ERROR())
        return std::make_shared<Severity4ErrorHandler>(service, severity, errorMessage, errorObject);
    return std::make_shared<Severity5ErrorHandler>(service, severity, errorMessage, errorObject);
}

const std::vector<int>& ErrorHandler::viewsToCloseIfSevTwo() const {
    static const std::vector<int> none;
    return none;
}

bool ErrorHandler::showsPopup() const {
    const std::string text = severity_.value_or("");
    return text == service_.SEV_1_ERROR() || text == service_.SEV_2_ERROR() || text == service_.SEV_3_ERROR();
}

void ErrorHandler::handle(const base::ReportSource& source) {
    // Keeps this handler alive to the end, whatever the listeners do.
    const auto self = shared_from_this();
    base::Report::TRACE_INFO(source, severity_, errorMessage_);
    if (errorObject_) base::Report::TRACE_INFO(source, *errorObject_);

    // An absent severity travels as the empty text.
    events::ErrorServiceEvent event(service_.coreRef(), service_.serviceName(), severity_.value_or(""), this);
    service_.dispatchEvent(event);

    if (showsPopup()) popupStep();
}

void ErrorHandler::popupStep() {
    const auto dialogues = ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE;
    if (!dialogues || errorMessage_.empty()) {
        if (stopsTheApp()) base::reportStartupFailure(errorMessage_);
        return;
    }
    // Shut: the popup that shut it reports when it is confirmed.
    if (!dialogues->popupAllowedFlag()) return;

    // The dialogue service drops the popups without calling their callbacks.
    if (blocksPopups() && dialogues->isPopupDisplayed()) dialogues->closeAllDisplayedPopups();

    systemDialogueService::interfaces::PopupParameters parameters;
    parameters.okCallback = [self = shared_from_this()] { self->confirm(); };
    const auto window = dialogues->showPopupMessage(errorMessage_, POPUP_TITLE,
                                                    ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                                    ISystemDialogueService::MODAL_SYSTEM, parameters);
    // Not on screen now (kept until the dialogue service starts, which may
    // never happen when start-up stops here, or refused).
    if (!window && stopsTheApp()) base::reportStartupFailure(errorMessage_);

    // From now on the dialogue service refuses every popup, later error
    // popups included, until this one is confirmed.
    if (blocksPopups()) dialogues->setPopupAllowedFlag(false);
}

void BlockingErrorHandler::confirm() {
    if (const auto dialogues = ServiceUtilityAccessor::SYSTEM_DIALOGUE_SERVICE) dialogues->setPopupAllowedFlag(true);
}

void Severity1ErrorHandler::confirm() {
    BlockingErrorHandler::confirm();
    base::reportStartupFailure(errorMessage());
}

} // namespace services::errorService
