/*
 * Draws one kind of effect for a set of items. The first displayFrames call with items cuts the
 * sheet into frame pictures as the XML description lays them out; each later call removes the
 * previous views, drops finished items, advances the rest and places a new view for each.
 * `initState` steers this: a failed cut is not tried again until disposeBitmaps resets it. The
 * frame counters live in the items, not in the set, so an item moves on by being drawn. The canvas
 * is a plain pointer and must outlive the set or its disposal.
 */
#include "subApplications/quarklab/transport/BlitData.hpp"

#include <algorithm>
#include <cmath>

#include "base/DebugOutput.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/constants/BlitType.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/transport/TriggeredBlit.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

double columnPitch() { return LevelConfig::current().columnPitch(); }
double rowPitch() { return LevelConfig::current().rowPitch(); }

void report(const std::string& line) { base::debugOutput("[BlittingManager] " + line); }

// The picture stretched by the factors, smoothed.
std::shared_ptr<rt::BitmapData> scaled(const std::shared_ptr<rt::BitmapData>& source, double sx, double sy) {
    // At least one pixel is kept, so a tiny factor cannot round the picture away.
    const int w = std::max(1, static_cast<int>(std::lround(source->width() * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(source->height() * sy)));
    // A size that no bitmap can have leaves the frame unstretched, so the effect still shows.
    if (!rt::BitmapData::validSize(w, h)) return source;
    auto out = rt::BitmapData::create(w, h, true, 0x00000000);
    // The factors are worked out again from the rounded size so that the picture fills it exactly:
    // a width of 10 at 1.26 rounds to 13 and is drawn at 1.3.
    out->draw(*source, rt::Matrix::scaling(static_cast<double>(w) / source->width(),
                                           static_cast<double>(h) / source->height()),
              nullptr, true);
    return out;
}

} // namespace

int TriggeredBlit::getNextBlitCurrentFrame(const std::string&, int totalFrames) {
    // The test is for equality, so the delay should be a positive multiple of blitMainSpeed. With
    // speed 1 and delay 2, calls one and two return frame 0, calls three and four frame 1, and
    // call five frame 2.
    if (counted_ == delay_) {
        counted_ = 0;
        // Stays on the last frame once it is reached; a total of 0 gives frame 0.
        frame_ = std::min(frame_ + 1, std::max(0, totalFrames - 1));
    }
    counted_ += LevelConfig::current().blitMainSpeed;
    return frame_;
}

BlitData::BlitData(std::string type, rt::Sprite* canvas, std::string sheetName, std::string descName,
                   std::shared_ptr<IEffectAssets> assets)
    : _type(std::move(type)), _canvassSprite(canvas), _sheetName(std::move(sheetName)),
      _descName(std::move(descName)), _assetLoaderObject(std::move(assets)) {}

BlitData::~BlitData() { disposeBitmaps(); }

bool BlitData::holds(const IBlitable* item) const {
    return std::any_of(_items.begin(), _items.end(), [item](const auto& i) { return i.get() == item; });
}

void BlitData::addItem(const std::shared_ptr<IBlitable>& item) {
    // An item held twice would be advanced twice in each draw and run at double speed, so null and
    // repeated items are ignored.
    if (item && !holds(item.get())) _items.push_back(item);
}

void BlitData::removeItem(const IBlitable* item) {
    std::erase_if(_items, [item](const auto& i) { return i.get() == item; });
}

// Frames are gathered in a local list and handed over only when all of them are cut. Each early
// return therefore leaves the set without frames and with `initState` at 2.
void BlitData::cutSheet() {
    initState = 2;  // until every frame is cut
    _graphicBMD = _assetLoaderObject ? _assetLoaderObject->picture(_sheetName) : nullptr;
    const auto text = _assetLoaderObject ? _assetLoaderObject->text(_descName) : std::nullopt;
    if (!_graphicBMD || !text) {
        report("The effect \"" + _type + "\" is not shown: " + (!_graphicBMD ? "sheet \"" + _sheetName
                                                                               : "description \"" + _descName) +
               "\" is missing.");
        _graphicBMD.reset();
        return;
    }
    auto doc = rt::xml::parse(*text);
    if (!doc) {
        report("The effect \"" + _type + "\" is not shown: description \"" + _descName + "\" is not XML (" +
               doc.error().describe() + ").");
        _graphicBMD.reset();
        return;
    }
    auto* game = References::gameScreen;
    const double screenW = game ? game->screenWidth() : 0;
    // Without a game screen both sizes are 0, and the blast frames below keep their own size.
    const double screenH = game ? game->screenHeight() : 0;
    std::vector<std::shared_ptr<rt::BitmapData>> frames;
    for (auto node : doc.value().document_element().children()) {
        // Comments and text between the elements are no frames and must not shift the numbering.
        if (node.type() != pugi::node_element) continue;
        const int x = node.attribute("x").as_int(), y = node.attribute("y").as_int();
        const int w = node.attribute("width").as_int(), h = node.attribute("height").as_int();
        if (!rt::BitmapData::validSize(w, h)) {
            report("The effect \"" + _type + "\" is not shown: frame " + std::to_string(frames.size()) + " of \"" +
                   _descName + "\" has no valid size.");
            _graphicBMD.reset();
            return;
        }
        auto frame = rt::BitmapData::create(w, h, true, 0x00000000);
        frame->copyPixels(*_graphicBMD, rt::Rect{double(x), double(y), double(w), double(h)}, rt::Point{0, 0});
        // A line blast spans the screen along its direction only: a frame 200 wide on a screen 800
        // wide is stretched by 4, with its height unchanged.
        if (_type == BlitType::TRIGGER_BLAST_HORIZONTAL && screenW > 0)
            frame = scaled(frame, screenW / w, 1);
        else if (_type == BlitType::TRIGGER_BLAST_VERTICAL && screenH > 0)
            frame = scaled(frame, 1, screenH / h);
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) {
        report("The effect \"" + _type + "\" is not shown: description \"" + _descName + "\" has no frames.");
        _graphicBMD.reset();
        return;
    }
    _frameBMDs = std::move(frames);
    _graphicFramesTotal = static_cast<int>(_frameBMDs.size());
    initState = 1;
}

// The view must already have its picture, since the centring uses the picture's size. An item that
// is neither a Tile nor a TriggeredBlit keeps the view's position as it is.
void BlitData::placeView(rt::Bitmap& view, const IBlitable& item) const {
    const double fw = view.bitmapData()->width(), fh = view.bitmapData()->height();
    if (const auto* tile = dynamic_cast<const Tile*>(&item)) {
        const rt::Rect b = tile->boundsInParent();
        // Centres the frame on the tile, also when it is larger: a frame 80 wide on a tile 60 wide
        // at x 120 lands at 110.
        view.setX(b.x + (b.width - fw) / 2);
        view.setY(b.y + (b.height - fh) / 2);
        return;
    }
    const auto* blit = dynamic_cast<const TriggeredBlit*>(&item);
    if (!blit) return;
    const double cellX = blit->col() * columnPitch(), cellY = blit->row() * rowPitch();
    const rt::DisplayObject* board = _canvassSprite ? _canvassSprite->parent() : nullptr;
    auto* game = References::gameScreen;
    const bool scaledBoard = game && game->isDevice() && !std::isnan(DataModel::deviceScaleRatio);
    if (_type == BlitType::TRIGGER_BLAST_HORIZONTAL) {
        // The canvas moves with its parent, so the parent's offset is taken away again along the
        // blast's direction; with the parent at x 150 the strip starts at -150.
        double x = -(board ? board->x() : 0);
        if (scaledBoard) x += LevelConfig::current().tileWidth * DataModel::deviceScaleRatio * 0.5;
        view.setX(x);
        view.setY(cellY - fh / 2);
    } else if (_type == BlitType::TRIGGER_BLAST_VERTICAL) {
        double y = -(board ? board->y() : 0);
        if (scaledBoard) y += LevelConfig::current().tileHeight * DataModel::deviceScaleRatio;
        view.setX(cellX - fw / 2);
        view.setY(y);
    } else {
        view.setX(cellX - fw / 2);
        view.setY(cellY - fh / 2);
    }
}

// The order matters: old views go before finished items are dropped, so the last item's view does
// not stay behind, and items are advanced only after that check.
int BlitData::displayFrames() {
    if (_items.empty()) return 0;
    int cut = 0;
    if (initState == 0) {
        cutSheet();
        // Counts a failed attempt too, since the work of trying was done in this call.
        cut = 1;
    }
    for (auto& v : _frameBMPs)
        if (_canvassSprite && v->parent() == _canvassSprite) _canvassSprite->removeChild(v.get());
    _frameBMPs.clear();
    if (initState != 1) {
        // Nothing to cut from: the effects of this set end at once.
        _items.clear();
        return cut;
    }
    const int last = _graphicFramesTotal - 1;
    // Checked before advancing, so an item that reaches the last frame is still shown there until
    // the next draw. With 5 frames an item is dropped at the start of the draw after it reached
    // frame 4.
    std::erase_if(_items, [last](const auto& i) { return i->blitCurrentFrame() >= last; });
    for (auto& item : _items) {
        // A cell that also sits in a longer set may have counted past this
        // set's frames.
        const int f = std::clamp(item->getNextBlitCurrentFrame(_type, _graphicFramesTotal), 0, last);
        auto view = std::make_shared<rt::Bitmap>(_frameBMDs[static_cast<std::size_t>(f)], true);
        placeView(*view, *item);
        if (_canvassSprite) _canvassSprite->addChild(view);
        // Remembered so that the next draw, or disposeBitmaps, can take it off the canvas.
        _frameBMPs.push_back(std::move(view));
    }
    return cut;
}

// Views leave the canvas before the pictures they show are disposed. The canvas and the assets are
// let go as well, so a second call does nothing more, and the set cannot draw its effect again
// afterwards.
void BlitData::disposeBitmaps() {
    for (auto& v : _frameBMPs)
        if (_canvassSprite && v->parent() == _canvassSprite) _canvassSprite->removeChild(v.get());
    _frameBMPs.clear();
    for (auto& f : _frameBMDs) f->dispose();
    _frameBMDs.clear();
    _graphicBMD.reset();
    _graphicFramesTotal = 0;
    _items.clear();
    _canvassSprite = nullptr;
    _assetLoaderObject.reset();
    initState = 0;
}

} // namespace quarklab
