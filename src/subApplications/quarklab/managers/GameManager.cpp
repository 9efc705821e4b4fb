#include "subApplications/quarklab/managers/GameManager.hpp"

#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"

namespace quarklab {

std::vector<std::vector<AtomPtr>> GameManager::_atoms;
std::vector<std::vector<std::shared_ptr<Tile>>> GameManager::_tiles;
int GameManager::_totalCols = 0;
int GameManager::_totalRows = 0;
std::vector<AtomList> GameManager::_queuedAtoms;
std::shared_ptr<GameInfo> GameManager::_gameInfo;
IGameApplication* GameManager::_gameScreen = nullptr;
std::unique_ptr<rt::EventDispatcher> GameManager::_dispatcher;
std::string GameManager::boosterMode = GameManager::BOOSTER_MODE_NORMAL;
std::string GameManager::_swapDirection;
bool GameManager::boardInputOn_ = true;

void GameManager::init(IGameApplication* gameScreen) {
    _gameScreen = gameScreen;
    _gameInfo = std::make_shared<GameInfo>();
    _atoms.clear();
    _queuedAtoms.clear();
    if (!_dispatcher) _dispatcher = std::make_unique<rt::EventDispatcher>();
    boardInputOn_ = true;
}

void GameManager::addEventListener(const std::string& type, rt::Callback listener) {
    if (!_dispatcher) _dispatcher = std::make_unique<rt::EventDispatcher>();
    _dispatcher->addEventListener(type, std::move(listener));
}

void GameManager::removeEventListener(const std::string& type, const rt::Callback& listener) {
    if (_dispatcher) _dispatcher->removeEventListener(type, listener);
}

void GameManager::swapAtoms(int col1, int row1, int col2, int row2) {
    auto& a = _atoms[col1][row1];
    auto& b = _atoms[col2][row2];
    std::swap(a, b);
    if (a) {
        a->col = col1;
        a->row = row1;
    }
    if (b) {
        b->col = col2;
        b->row = row2;
    }
}

void GameManager::dispatch(const char* type) {
    if (!_dispatcher) return;
    GameEvent e(type);
    _dispatcher->dispatchEvent(e);
}

void GameManager::enableTiles(bool on) {
    if (on) {
        boardInputOn_ = true;
        dispatch(GameEvent::TILE_ENABLE);
        if (_gameScreen) _gameScreen->enableCloseGameButton();
    } else {
        boardInputOn_ = false;
        dispatch(GameEvent::TILE_DISABLE);
        if (_gameScreen) _gameScreen->disableCloseGameButton();
    }
}

void GameManager::disableTitles() {
    boardInputOn_ = false;
    dispatch(GameEvent::TILE_DISABLE);
}

void GameManager::onTilePress(int, int) {}
void GameManager::onTileOver(int, int) {}
void GameManager::onTileUp(int, int) {}

Atom* GameManager::atomAt(int col, int row) {
    if (col < 0 || row < 0 || col >= static_cast<int>(_atoms.size())) return nullptr;
    const auto& column = _atoms[col];
    if (row >= static_cast<int>(column.size())) return nullptr;
    return column[row].get();
}

Tile* GameManager::tileAt(int col, int row) {
    if (col < 0 || row < 0 || col >= static_cast<int>(_tiles.size())) return nullptr;
    const auto& column = _tiles[col];
    if (row >= static_cast<int>(column.size())) return nullptr;
    return column[row].get();
}

void GameManager::reset() {
    for (auto& column : _tiles)
        for (auto& t : column)
            if (t) t->destroy();
    _tiles.clear();
    _atoms.clear();
    _queuedAtoms.clear();
    _totalCols = _totalRows = 0;
    _gameInfo.reset();
    _gameScreen = nullptr;
    boosterMode = BOOSTER_MODE_NORMAL;
    boardInputOn_ = true;
}

} // namespace quarklab
