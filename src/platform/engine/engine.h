// Convenience header for scene components: the object model, time, input, routines, tweens,
// physics, camera, resources and log. Tools and leaf code should include only what they use.
#pragma once
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/math.h"
#include "platform/engine/physics.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
