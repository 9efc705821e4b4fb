/*
 * Shows a splash picture with a progress bar from the component library while a level starts.
 * executeLoadingBar() lays down the background and begins loading the bar; the first ready notice
 * then places the bar above it. Progress comes in through setPercent(), where a value above 100
 * takes both off the root sprite and destroys the bar.
 */
#include "subApplications/quarklab/app/screens/LoadingBar.hpp"

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/events/LoadingBarEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

namespace ncl = utilities::nimboComponentLibrary;
using ncl::events::LoadingBarEvent;

namespace {

// The component interface is not used as a display object directly, so this casts across to that
// side. The result is null for a null component or one that is no display object.
template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

} // namespace

LoadingBar::LoadingBar(TitleContext context) : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()) {
    root_->setName("loadingBar");
}

LoadingBar::~LoadingBar() {
    // The bar is still held here only if no percentage above 100 has already destroyed and
    // released it.
    if (bar_) bar_->destroy();
}

std::shared_ptr<rt::DisplayObject> LoadingBar::display() { return root_; }

void LoadingBar::executeLoadingBar() {
    // A background that is not a bitmap is used as it came; onReady() looks for text fields in it
    // when it is a container.
    background_ = ctx_.picture ? ctx_.picture("splash") : nullptr;
    // A picture of the asset object is shared: a bitmap gets a copy on its data.
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(background_))
        background_ = std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true);
    if (background_) {
        coverScreen(*background_, ctx_.screenWidth, ctx_.screenHeight);
        root_->addChild(background_);
    } else {
        trace("the picture splash is missing; the loading bar has no background");
    }
    // Without a library or a bar the background still covers the screen, and setPercent() only
    // records the number.
    if (!ctx_.library) return;
    bar_ = ctx_.library->nimboLoadingBar();
    if (!bar_) return;
    // Only the first ready notice counts.
    bar_->addEventListener(LoadingBarEvent::LOADING_BAR_READY, rt::Callback::fromFunction([this](rt::Event&) {
                               if (ready_) return;
                               ready_ = true;
                               onReady();
                           }));
    // The listener is added before loading starts, so a ready notice sent during load() is not
    // missed.
    bar_->load();
}

void LoadingBar::onReady() {
    // The bar starts from zero here, so a percentage set before the ready notice is overwritten:
    // 30 becomes 0 until the next setPercent().
    bar_->updatePercentage(0, 100);
    shown_ = 0;
    if (auto skin = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(background_);
        skin && skin->numChildren() > 0 && ctx_.styleText) {
        // Each cast gives null when the named child is missing or of another type, so a skin
        // without these fields is simply left unstyled.
        if (auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(skin->getChildByName("loading_mc")))
            if (auto* text = dynamic_cast<rt::TextField*>(holder->getChildByName("loading_txt"))) ctx_.styleText(*text);
        if (auto* rights = dynamic_cast<rt::TextField*>(skin->getChildByName("rights_txt"))) {
            rights->setAutoSize(rt::AutoSize::Left);
            ctx_.styleText(*rights);
        }
    }
    // Centred on the screen, as the background is: the library's bar has
    // its origin at its top left.
    const double barWidth = view(bar_) ? view(bar_)->width() : 0;
    // On a screen of 768 by 1280 a bar 400 wide goes to x 184 and y 896.
    bar_->setPosition(ctx_.screenWidth / 2 - barWidth / 2, 0.7 * ctx_.screenHeight);
    root_->addChild(view(bar_));
}

void LoadingBar::setPercent(int percent) {
    if (percent > 0 && percent < 100) {
        if (bar_) bar_->updatePercentage(percent, 100);
        // The number is kept even when there is no bar to show it.
        shown_ = percent;
    } else if (percent > 100) {
        // The parent is checked first because removal is only valid for a child of the root; the
        // bar may not have been added yet if it never became ready.
        if (background_ && background_->parent() == root_.get()) root_->removeChild(background_.get());
        if (bar_) {
            if (auto v = view(bar_); v && v->parent() == root_.get()) root_->removeChild(v.get());
            bar_->destroy();
            // Dropping the pointer makes later calls, and the destructor, skip the bar.
            bar_.reset();
        }
    }
}

} // namespace quarklab
