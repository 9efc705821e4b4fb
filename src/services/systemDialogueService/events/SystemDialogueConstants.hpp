#pragma once
// Declared for modules that expect them; the modality values in force are
// those of ISystemDialogueService (MODAL_SYSTEM 1, MODAL_APPLICATION 2).

#include <cstdint>

namespace services::systemDialogueService::events {

struct SystemDialogueConstants {
    static constexpr std::uint32_t MODALITY_APPLICATION = 0;
    static constexpr std::uint32_t MODALITY_SYSTEM = 1;
};

} // namespace services::systemDialogueService::events
