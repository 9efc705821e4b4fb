#pragma once
// The effect player: short frame animations cut from sprite sheets, drawn
// onto one canvas over the board (cages and smoke breaking, power-ups and
// combinations going off), and the overlay pictures of blast and unstable
// pieces. Its sheets come from an asset group of its own; one repeating
// timer of BlitData.MainSpeed ms draws them and runs only while an effect
// plays. Effects are decoration: nothing in the move cycle waits for them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/Timer.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/transport/BlitData.hpp"

namespace quarklab {

class Tile;

class BlittingManager {
public:
    static constexpr const char* ASSET_MAP = "subApplications/Quarklab/sharedAssets/blitting@assetMap.json";
    // How long a level start waits for the effect group before it goes on
    // without effects (BlitData.LoadTimeout overrides it).
    static constexpr int DEFAULT_LOAD_TIMEOUT_MS = 10000;

    // First level start: loads the effect group and returns the canvas; the
    // continuation runs once the group has been handled, also when it
    // failed (the level then plays without effects).
    static std::shared_ptr<rt::Sprite> prepareBitmaps(std::function<void()> continuation);
    // Later level starts: attaches the draw loop if needed (emptying the
    // sets) and returns the canvas.
    static std::shared_ptr<rt::Sprite> init();
    static bool isPrepared() { return _isPrepared; }
    // Whether the sets and the timer exist.
    static bool ready() { return static_cast<bool>(_blitTimer); }

    // A cell whose blocker was hit, by its blocker type now.
    static void addItem(Tile& tile);
    static void addTriggeredAnimation(const std::string& kind, int col, int row);
    // Idle stop only: no set holds a piece.
    static void removeItem(const void* item);
    // The overlay picture of a power-up kind, or nullptr.
    static std::shared_ptr<rt::BitmapData> getStaticGraphic(PowerUpKind powerType);

    static void stopAndClear(bool stopListening = false);
    static void reStart();
    static void cleanUp();

    // The draw loop, one effect tick.
    static void onBlitTimer(rt::Event&);

    static std::shared_ptr<rt::Sprite> canvas() { return _blitCanvass; }
    static rt::Timer* timer() { return _blitTimer.get(); }
    static const std::vector<std::unique_ptr<BlitData>>& sets() { return _sets; }
    static BlitData* set(const std::string& kind);
    static bool drawLoopAttached() { return _listening; }

    // Drops everything, canvas included (tests and the simulator).
    static void reset();

private:
    static void onGroupHandled(EffectAssetsAnswer answer, int attempt);
    static void startTimerIfNeeded();
    static bool anyItem();
    static int delayOf(const char* key);

    static std::shared_ptr<rt::Sprite> _blitCanvass;
    static std::unique_ptr<rt::Timer> _blitTimer;
    static std::shared_ptr<IEffectAssets> _assetLoaderObject;
    static bool _isPrepared;
    static bool _listening;
    static std::shared_ptr<rt::BitmapData> _staticBlastHor, _staticBlastVer, _staticUnstable;
    static std::vector<std::unique_ptr<BlitData>> _sets;
    static std::function<void()> _bitmapsPreparedCallback;
    // Which preparation is current: answers to an older one (after a
    // clean-up or a timeout) are dropped.
    static int _attempt;
    static rt::EventLoop::TimerId _timeout;
};

} // namespace quarklab
