#pragma once
// Atom Catch's dependencies: every module the arcade framework finds by
// interface, so that the core has loaded the ones loaded on demand (the
// general component library first of all) before the game starts.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"

namespace services::localizationService::interfaces {
class ILocalizationService;
}
namespace services::styleService::interfaces {
class IStyleService;
}
namespace services::soundService::interfaces {
class ISoundService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}
namespace services::viewService::interfaces {
class IViewService;
}
namespace services::transportHTTPService::interfaces {
class ITransportHTTPService;
}
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
}

namespace atomCatch {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary>
        NIMBO_COMPONENT_LIBRARY;
    static inline std::shared_ptr<services::localizationService::interfaces::ILocalizationService>
        LOCALIZATION_SERVICE;
    static inline std::shared_ptr<services::styleService::interfaces::IStyleService> STYLE_SERVICE;
    static inline std::shared_ptr<services::soundService::interfaces::ISoundService> SOUND_SERVICE;
    static inline std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService>
        SYSTEM_DIALOG_SERVICE;
    static inline std::shared_ptr<services::viewService::interfaces::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<services::transportHTTPService::interfaces::ITransportHTTPService>
        TRANSPORT_HTTP_SERVICE;

    static base::AccessorSlots slots();
};

} // namespace atomCatch
