#pragma once
// The loading bar (see interfaces/INimboLoadingbar.hpp). It reaches the
// library's asset group through the accessor's library slot.

#include <memory>
#include <string>

#include "utilities/nimboComponentLibrary/interfaces/INimboLoadingbar.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class TextField;
}

namespace utilities::nimboComponentLibrary {

class NimboLoadingbar final : public utilityBase::UtilityObjectBase, public interfaces::INimboLoadingbar {
public:
    // The standard bar's clip: frames 1..45 are the progress, 46 is "nothing to load".
    static constexpr int PROGRESS_FRAMES = 45;
    static constexpr int EMPTY_FRAME = 46;

    NimboLoadingbar(core::ICore* core, std::string utilityName);

    void load(const std::shared_ptr<rt::MovieClip>& skin = nullptr) override;
    void unloadSkin() override;
    void destroy() override;
    void updatePercentage(int done, int total) override;
    void setPosition(double x, double y) override;
    void showInitializing() override;

    // The frame the standard bar shows for done of total.
    static int frameFor(int done, int total);
    // The custom bar's text for done of total ("0%" when total is 0).
    static std::string percentText(int done, int total);

    rt::DisplayObject* skin() const { return skin_.get(); }
    rt::MovieClip* frameClip() const { return frameClip_.get(); }

private:
    std::shared_ptr<rt::DisplayObject> skin_;
    bool custom_ = false;
    std::shared_ptr<rt::MovieClip> frameClip_;
    std::shared_ptr<rt::TextField> progressText_;
    std::shared_ptr<rt::DisplayObject> progressBar_;
};

} // namespace utilities::nimboComponentLibrary
