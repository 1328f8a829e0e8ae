// The whole engine stand-in in one include (the testkit excluded: tests
// include engine/testkit/harness.h).
#pragma once

#include "engine/base/engine_thread.h"
#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/base/object.h"
#include "engine/base/random.h"
#include "engine/base/values.h"

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/core/keypad.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"

#include "engine/assets/animation.h"
#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/image.h"
#include "engine/assets/plist.h"
#include "engine/assets/sax.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture_cache.h"

#include "engine/draw/color_layer.h"
#include "engine/draw/label.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/particle.h"
#include "engine/draw/progress.h"
#include "engine/draw/render_texture.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/draw/text_metrics.h"

#include "engine/graph/node_graph.h"

#include "engine/tiled/tile_map.h"

#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_runner.h"
#include "engine/platform/store_sdk.h"
