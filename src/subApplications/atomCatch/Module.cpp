// The module file of Atom Catch: its main object and its dependencies.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "subApplications/atomCatch/AtomCatch.hpp"
#include "subApplications/atomCatch/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace atomCatch {

// Gathers the seven static pointers declared in ServiceUtilityAccessor.hpp into one list. A
// dependency added to the struct needs its entry here too, or the list no longer covers it.
base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {DORVEL_ACCESSOR_SLOT(NIMBO_COMPONENT_LIBRARY), DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE),
            DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),           DORVEL_ACCESSOR_SLOT(SOUND_SERVICE),
            DORVEL_ACCESSOR_SLOT(SYSTEM_DIALOG_SERVICE),   DORVEL_ACCESSOR_SLOT(VIEW_SERVICE),
            DORVEL_ACCESSOR_SLOT(TRANSPORT_HTTP_SERVICE)};
}

} // namespace atomCatch

// The three macros stand outside the namespace, so each type is named in full.
DORVEL_REGISTER_ACCESSOR(atomCatch::ServiceUtilityAccessor);
DORVEL_REGISTER_CLASS(atomCatch::AtomCatch);
// Names the same class as the registration above: the module's main object is the registered
// AtomCatch, and renaming it means changing both lines.
DORVEL_MODULE(atomCatch::AtomCatch)
