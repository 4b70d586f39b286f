// AttributionSetup: starts the attribution service when the scene starts, with the app token
// of the maker's account (from ServicesConfig::Active()) and the sandbox environment. Scene
// component on the services object; runs once.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace quillow {

class AttributionSetup : public Component {
public:
    std::string APP_TOKEN;  // empty when services.json has no well-formed one: not started

    AttributionSetup();
    void Start() override;
};

}  // namespace quillow
