#pragma once
// "Atom Catch", the sample arcade game on the arcade framework: a 20-second
// round of catching falling atoms in a flask. The framework leads from the
// splash screen through the instructions and play to the won and end
// screens; this class plays the round (startLevel, mainLoop), reports the
// result to the game server and ends the round (onGameEnd).

#include <memory>
#include <string>
#include <vector>

#include "gameBase/GameBase.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"

namespace atomCatch {

class AtomCatch : public gameBase::GameBase {
public:
    static constexpr const char* PLAY_ART = "playArt";

    AtomCatch();
    ~AtomCatch() override;

protected:
    void userInit() override;
    void startLevel() override;
    void mainLoop(rt::Event& event) override;
    void onGameEnd(bool isCalledFromInfoBar = false) override;
    void cleanupGame() override;

private:
    struct Atom {
        int index;
        std::shared_ptr<rt::DisplayObject> view;
    };
    std::shared_ptr<rt::DisplayObject> art(const std::string& className) const;
    void addSounds();
    void play(const char* sound);
    void spawn(int index);
    void endRound();
    void pointerMoved(rt::Event& event);
    void clearAtoms();
    // Scales the game's 800 x 600 to fit the stage, centred, with the lab's
    // night blue around it.
    void fitToStage(rt::Event* event = nullptr);

    std::shared_ptr<rt::Sprite> playLayer_;
    std::shared_ptr<rt::Sprite> field_;
    std::shared_ptr<rt::Sprite> atomLayer_;
    std::shared_ptr<rt::DisplayObject> flask_;
    std::vector<Atom> atoms_;
    std::vector<double> spawnXs_; // where each atom of the round falls
    rt::Callback moveListener_;
    rt::Callback stageListener_;
    int tick_ = 0;
    int nextAtom_ = 0;
    int caught_ = 0;
    bool soundsAdded_ = false;
    bool playing_ = false;
};

} // namespace atomCatch
