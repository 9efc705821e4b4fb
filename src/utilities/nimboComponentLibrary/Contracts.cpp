// Compiles the contract headers that no module of this build implements
// (the further component and light-control contracts, the mobile state,
// post and video services), so that they stay buildable, and, beside them,
// the game-screen contracts and events that the arcade game base implements.
#include "services/mobileStateService/events/MobileStateEvent.hpp"
#include "services/quibPostService/events/QuibPostEvents.hpp"
#include "services/videoService/interfaces/IVideoService.hpp"
#include "utilities/nimboComponentLibrary/events/GameEndScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/events/GameInfoBarEvent.hpp"
#include "utilities/nimboComponentLibrary/events/GameWonScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/ComponentContracts.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilities/nimboComponentLibrary/interfaces/MinimalContracts.hpp"
