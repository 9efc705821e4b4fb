#pragma once
// An empty base for a game's message plate: its settings are for derived
// managers (times in the derived manager's unit); the framework makes none.

#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"

namespace gameBase {

class PanelManager : public rt::Sprite {
public:
    PanelManager() = default;

    // Does nothing here; a game's derived manager shows the plate.
    virtual void showHidePlate(const std::string& l10nKey = "Next Level", const std::vector<std::string>& params = {}) {
        (void)l10nKey;
        (void)params;
    }

protected:
    // Hides the manager.
    virtual void setPlateInvisible() { setVisible(false); }

    double fadeInTime = 0.33;
    double displayDelay = 1.5;
    double fadeOutTime = 0.33;
    double panelWidth = 400;
    double panelHeight = 500;
    double cornerRadius = 16;
};

} // namespace gameBase
