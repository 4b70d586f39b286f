// FeatureButtonSettings: the feature buttons' designer values, the "featureUnlockLevels" key of
// scene.json's "gameController" block. FeatureButtons carries them as a base; the scene builder
// assigns them in one go.
#pragma once
#include <vector>

namespace quillow {

struct FeatureButtonSettings {
    std::vector<int> featureUnlockLevels;  // announcement level per feature button
};

}  // namespace quillow
