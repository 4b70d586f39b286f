// FlowScene is the builder-built TestScene (tests/support/test_scene.cpp); this file only keeps
// the header compiled on its own for the programs that list it.
#include "flow/flow_scene.h"
