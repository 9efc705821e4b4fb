/*
 * Reads a local row's column as text, tells the player about a failed server save, and supplies
 * the wall-clock time and the warning trace line. The functions keep no state between calls; the
 * popup's OK callback is the one piece that runs later, after showServerSaveFailed has returned.
 */
#include "subApplications/quarklab/player/PlayerStorage.hpp"

#include <chrono>
#include <cstdint>
#include <variant>

#include "SDK2/SDK.hpp"
#include "base/DebugOutput.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab::playerStorage {

using services::systemDialogueService::interfaces::ISystemDialogueService;
using services::systemDialogueService::interfaces::PopupParameters;

std::string columnText(const rt::sql::Row& row, const char* column) {
    const auto it = row.find(column);
    // A missing column and a value of another type both come back as "", so the caller cannot tell
    // either from an empty text.
    if (it == row.end()) return {};
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (const auto* b = std::get_if<rt::sql::Blob>(&it->second)) return std::string(b->begin(), b->end());
    if (const auto* i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
    return {};
}

void showServerSaveFailed(ISystemDialogueService* dialogs, sdk::SDK* sdk, bool isDevice, rt::LifeToken::Watch life) {
    if (!dialogs) return;
    PopupParameters params;
    params.okText = "OK";
    if (!isDevice) {
        // The press may come long after this call, so `life` is tested first and `sdk` is touched
        // only while it holds.
        params.okCallback = [sdk, life] {
            if (life && sdk && sdk->getSyncManager()) sdk->getSyncManager()->refreshPage();
        };
    }
    dialogs->showPopupMessage(Config::text(isDevice ? "MobileDisconnected" : "FBDisconnected"), "Error",
                              ISystemDialogueService::POPUP_TYPE_INFORMATIONAL, ISystemDialogueService::MODAL_APPLICATION,
                              params);
}

std::int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void warn(const std::string& text) { base::warningOutput("[Quarklab] WARNING: " + text); }

}  // namespace quarklab::playerStorage
