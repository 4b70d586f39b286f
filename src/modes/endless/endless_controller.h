// EndlessController: endless mode's stages. This first version holds what the flow reads and
// calls (the camera-zoom flag, entering the mode) and logs the entry; the stages come with
// endless mode. Registered in Instance while it exists.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class EndlessController : public Component {
public:
    static inline EndlessController* Instance = nullptr;

    bool scaleCam = false;  // the camera size is being animated; wheel zoom waits
    int loadCount = 0;      // times the mode was entered, for the flow's scene tests

    void Awake() override;
    void OnDestroy() override;
    // Builds the endless board when the mode is entered.
    void LoadEndlessLevel();
};

}  // namespace quillow
