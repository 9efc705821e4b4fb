#pragma once
// One effect set: the items that show one kind of effect, drawn from one
// sprite sheet that the set cuts into frame pictures on its first draw.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/interaces/IBlitable.hpp"

namespace quarklab {

class IEffectAssets;

class BlitData {
public:
    BlitData(std::string type, rt::Sprite* canvas, std::string sheetName, std::string descName,
             std::shared_ptr<IEffectAssets> assets);
    ~BlitData();

    const std::string& type() const { return _type; }
    // Appends an item the set does not hold yet.
    void addItem(const std::shared_ptr<IBlitable>& item);
    void removeItem(const IBlitable* item);
    void removeAllItems() { _items.clear(); }
    int itemCount() const { return static_cast<int>(_items.size()); }
    bool holds(const IBlitable* item) const;

    // Draws the set's items onto the canvas; 1 when this call cut the sheet
    // (or found it missing), else 0.
    int displayFrames();
    // Removes the set's views from the canvas and releases what it cut.
    void disposeBitmaps();

    // 0 until the sheet is cut, 1 once it is, 2 when its sheet or
    // description is missing or unreadable (the set then shows nothing).
    int initState = 0;
    int framesTotal() const { return _graphicFramesTotal; }
    const std::vector<std::shared_ptr<rt::BitmapData>>& frames() const { return _frameBMDs; }
    const std::vector<std::shared_ptr<rt::Bitmap>>& placedViews() const { return _frameBMPs; }

private:
    void cutSheet();
    void placeView(rt::Bitmap& view, const IBlitable& item) const;

    std::string _type;
    rt::Sprite* _canvassSprite;
    std::string _sheetName;
    std::string _descName;
    std::shared_ptr<IEffectAssets> _assetLoaderObject;
    std::vector<std::shared_ptr<IBlitable>> _items;
    std::shared_ptr<rt::BitmapData> _graphicBMD;
    int _graphicFramesTotal = 0;
    std::vector<std::shared_ptr<rt::BitmapData>> _frameBMDs;
    std::vector<std::shared_ptr<rt::Bitmap>> _frameBMPs;
};

} // namespace quarklab
