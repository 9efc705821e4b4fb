#pragma once
// The prompt screens of the game: the how-to-play screen and the invite
// prompt, and how the start installs them in the controller.

#include <functional>

#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/screens/InstructionScreen.hpp"
#include "subApplications/quarklab/app/screens/NotificationScreen.hpp"

namespace quarklab {

// Fills the instruction screen and invite prompt makers of the controller
// (kept when set).
void installNoticeScreens(ScreenMakers& makers, std::function<NoticeContext()> context = makeNoticeContext,
                          std::function<InstructionContext()> instructions = makeInstructionContext);

} // namespace quarklab
