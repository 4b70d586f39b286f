// GameControllerSettings: the game controller's designer values, scene.json's "gameController"
// block (tap and drag feel and the block motion its board's blocks read; the block's
// "featureUnlockLevels" is read into FeatureButtonSettings).
// GameController carries them as a base, so its code names them directly; the scene reader
// fills them and the scene builder assigns them in one go.
#pragma once
#include <string>

#include "core/block_motion.h"

namespace quillow {

struct GameControllerSettings : BlockMotion {
    float maxClickTime{};      // longest press, in seconds, that still counts as a tap
    float maxLongClickTime{};  // longest press that taps (a quick one up to maxClickTime)
    float maxClickMove{};      // window units (pixels / display density) a press may stray and still tap
    float rotateSpeed{};       // drag speed for newRotateStyle 0 and rotateStyle 2
    float newRotateSpeed{};    // drag speed for newRotateStyle 1
    float dragAcc{};           // growth of the angular drag per second while held (style 1)
    bool showHand{};           // an on-screen hand follows the pointer
    bool breakBoxEfActive{};   // a freed block bursts in place instead of flying away
    // Attribution token of the tutorial-done event (the maker's own, when services.json has one).
    std::string tutorialDoneToken;
};

}  // namespace quillow
