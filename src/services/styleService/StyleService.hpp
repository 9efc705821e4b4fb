#pragma once
// The style service (module "StyleService", id 129, load stage 3, loaded
// on demand): one text styler and one colour styler for the whole run,
// both made at init. A view's unloading leaves it untouched.

#include <memory>

#include "serviceBase/ServiceBase.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace services::styleService {

class ColorStyler;
class TextStyler;

class StyleService : public serviceBase::ServiceBase, public interfaces::IStyleService {
public:
    static constexpr const char* kVersion = "1.4.1 - Changed formatTextField() to reuse the textfields textformat";

    StyleService();
    ~StyleService() override;

    // Makes the colour styler (which sends its two default scheme events)
    // and the text styler, then reports ready.
    void init() override;

    std::shared_ptr<interfaces::IColorStyler> colorStyler() const override;
    std::shared_ptr<interfaces::ITextStyler> textStyler() const override;

private:
    std::shared_ptr<ColorStyler> colorStyler_;
    std::shared_ptr<TextStyler> textStyler_;
};

} // namespace services::styleService
