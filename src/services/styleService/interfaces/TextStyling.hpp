#pragma once
// The one call through which a component styles a text field: the style
// service's text styler when the service and its styler are there, nothing
// otherwise.

#include <memory>
#include <optional>

#include "runtime/text/TextFormat.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace services::styleService::interfaces {

// Formats the field as ITextStyler::formatTextField does; leaves it as it
// is without a field, a service or a styler.
inline void styleTextField(const std::shared_ptr<IStyleService>& service, rt::TextField* field,
                           const std::optional<rt::TextFormat>& format = std::nullopt) {
    if (!field || !service) return;
    if (const auto styler = service->textStyler()) styler->formatTextField(field, format);
}

} // namespace services::styleService::interfaces
