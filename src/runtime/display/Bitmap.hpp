#pragma once
// Shows shared pixel data. Several bitmaps may show the same BitmapData;
// a change to it is seen by all of them (the renderer notices through the
// data's revision). The whole rectangle of the data is hit by the pointer.

#include "runtime/display/DisplayObject.hpp"
#include "runtime/media/BitmapData.hpp"

namespace rt {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing = false);

    const BitmapDataPtr& bitmapData() const { return data_; }
    void setBitmapData(BitmapDataPtr data);
    // Bilinear sampling when scaled or rotated.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds() const override;
    void renderContent(RenderContext& ctx) override;
    bool hitTestContent(double x, double y) const override;
    std::string className() const override { return "Bitmap"; }

private:
    BitmapDataPtr data_;
    bool smoothing_ = false;
};

} // namespace rt
