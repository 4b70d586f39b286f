// BlockMotion: how a block leaves the stack and fades, designer values of scene.json's
// "gameController" block. GameController carries them (as a base) for the board it runs; a block
// reads them from there when it starts to leave or fade.
#pragma once

namespace quillow {

struct BlockMotion {
    float movingAwaySpeed{};  // speed of a block leaving the stack
    bool changeColor{};       // tint blocks on wrong taps and when they leave
    float FadeSpeed{};        // speed factor of a leaving block's fade
    int FadeFPS{};            // fade steps per second
    float FadedAlpha{};       // alpha at which a fading block counts as faded
};

}  // namespace quillow
