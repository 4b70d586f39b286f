// Carries out a --start request once the scene has started (stored progress loaded): opens the
// level or challenge as its home-screen entry would, or says why it may not. Called once by
// RunApp after the first frame.
#pragma once
#include <string>

#include "app/app_options.h"

namespace quillow {

// Empty when the request was carried out; otherwise why it was refused (the level or challenge
// does not exist, or is locked), and nothing was changed.
std::string ApplyStartRequest(const StartRequest& request);

}  // namespace quillow
