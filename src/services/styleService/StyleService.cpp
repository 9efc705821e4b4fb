/*
 * Creates the colour styler and the text styler in init and hands out shared pointers to them;
 * until init has run, both getters return null.
 */
#include "services/styleService/StyleService.hpp"

#include "services/styleService/ColorStyler.hpp"
#include "services/styleService/ServiceUtilityAccessor.hpp"
#include "services/styleService/TextStyler.hpp"

namespace services::styleService {

StyleService::StyleService() : ServiceBase(typeid(StyleService)) { setServiceVersion(kVersion); }

StyleService::~StyleService() = default;

void StyleService::init() {
    colorStyler_ = std::make_shared<ColorStyler>(coreRef(), serviceName(),
                                                 std::dynamic_pointer_cast<interfaces::IStyleService>(handle()));
    textStyler_ = std::make_shared<TextStyler>(coreRef(), serviceName(), &ServiceUtilityAccessor::languageIsLatin);
    // Comes last, so that both stylers already exist when the base class reports the service
    // ready.
    ServiceBase::init();
}

std::shared_ptr<interfaces::IColorStyler> StyleService::colorStyler() const { return colorStyler_; }

std::shared_ptr<interfaces::ITextStyler> StyleService::textStyler() const { return textStyler_; }

} // namespace services::styleService
