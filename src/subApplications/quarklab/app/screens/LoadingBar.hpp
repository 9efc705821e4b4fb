#pragma once
// The loading bar that covers a level while it starts.

#include <memory>

#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/screens/TitleContext.hpp"

namespace rt {
class DisplayObject;
class Sprite;
} // namespace rt
namespace utilities::nimboComponentLibrary::interfaces {
class INimboLoadingbar;
} // namespace utilities::nimboComponentLibrary::interfaces

namespace quarklab {

class LoadingBar : public ILoadingBar {
public:
    explicit LoadingBar(TitleContext context);
    ~LoadingBar() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void executeLoadingBar() override;
    // Strictly between 0 and 100: shown; above 100: the bar and its
    // background go; 0 and 100 change nothing.
    void setPercent(int percent) override;
    void updatePercentage(int percent) { setPercent(percent); }

    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboLoadingbar> bar() const { return bar_; }
    std::shared_ptr<rt::DisplayObject> background() const { return background_; }
    int shownPercent() const { return shown_; }

private:
    void onReady();

    TitleContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::DisplayObject> background_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboLoadingbar> bar_;
    int shown_ = -1;
    bool ready_ = false;
};

} // namespace quarklab
