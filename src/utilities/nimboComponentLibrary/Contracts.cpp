// The contracts of components and services that this build does not
// carry; compiled here so that they stay buildable.
#include "services/mobileStateService/events/MobileStateEvent.hpp"
#include "services/quibPostService/events/QuibPostEvents.hpp"
#include "services/videoService/interfaces/IVideoService.hpp"
#include "utilities/nimboComponentLibrary/events/GameEndScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/GameInfoBarEvent.hpp"
#include "utilities/nimboComponentLibrary/events/GameWonScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/ComponentContracts.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilities/nimboComponentLibrary/interfaces/MinimalContracts.hpp"
