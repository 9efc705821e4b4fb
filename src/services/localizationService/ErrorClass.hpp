#pragma once
// The localization error: a message and an id. Handed back as a value,
// never thrown.

#include <string>

namespace services::localizationService {

struct ErrorClass {
    std::string message;
    int id = 0;

    bool operator==(const ErrorClass&) const = default;
};

} // namespace services::localizationService
