#pragma once
// The text styler of the style service (see ITextStyler). It keeps no
// reference to the fields it makes or formats and sends no events.

#include <functional>
#include <string>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"

namespace services::styleService {

class TextStyler : public serviceBase::ServiceObjectBase, public interfaces::ITextStyler {
public:
    // The display font named wherever the styler chooses the font.
    static constexpr const char* kDisplayFont = "Impact";

    // Whether the current language is written in a Latin script. Asked at
    // every call, since the answer may come after the styler is made.
    using LatinQuery = std::function<bool()>;

    TextStyler(core::ICore* core, std::string serviceName, LatinQuery isLatin);

    std::shared_ptr<rt::TextField> newTextField(std::uint32_t size = 12, std::uint32_t color = 0x00005B,
                                                const std::string& alignment = "left", std::uint32_t width = 0,
                                                bool autoSize = true, bool wordWrap = false, bool bold = false,
                                                bool italic = false, bool underline = false,
                                                const std::string& text = "") override;
    void formatTextField(rt::TextField* field, const std::optional<rt::TextFormat>& format = std::nullopt) override;
    rt::TextFormat getTextFormat(const rt::TextField* field) const override;
    void setTextAndShadowColors(rt::TextField* field, const interfaces::ColorSchemePtr& scheme,
                                bool enabled = true) override;
    void addTextShadow(rt::TextField* field, std::uint32_t color = 0x000000, double distance = 2, double angle = 45,
                       double blurX = 1, double blurY = 1, double alpha = 0.7) override;

private:
    bool isLatin() const { return isLatin_ && isLatin_(); }
    // The format over the whole text and as the default for text set later.
    static void apply(rt::TextField& field, const rt::TextFormat& format);

    LatinQuery isLatin_;
};

} // namespace services::styleService
