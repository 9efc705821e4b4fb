#pragma once
// What the progress record and the inventory share about their two copies:
// reading a stored text out of a local row, and telling the player that a
// save to the game server failed.

#include <cstdint>
#include <string>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/sql/SqlTypes.hpp"

namespace sdk {
class SDK;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}

namespace quarklab::playerStorage {

// The column as text: a text or blob as it is, an integer in digits, else "".
std::string columnText(const rt::sql::Row& row, const char* column);

// The application-modal "Error" popup with "OK": "MobileDisconnected" on a
// device; "FBDisconnected" on the web, whose OK reloads the hosting page
// (while `life` lasts).
void showServerSaveFailed(services::systemDialogueService::interfaces::ISystemDialogueService* dialogs, sdk::SDK* sdk,
                          bool isDevice, rt::LifeToken::Watch life);

// The system date in milliseconds since 1970 (what stored records and the
// lives clock's real-clock date are written in).
std::int64_t systemNowMs();

// A line of the game's trace that every build shows: a fault the player
// meets (a save that did not land), as "[Quarklab] WARNING: text".
void warn(const std::string& text);

}  // namespace quarklab::playerStorage
