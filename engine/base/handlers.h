// Member-function handler types. Each alias is one fixed C++ type, so typed
// calls (window arguments, listeners) compare exactly.
//
// engine::handler(&Derived::fn) converts a member of a class derived from
// EngineObject to the matching alias. EngineObject must be a non-virtual base
// that appears once in the class.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/base/object.h"

namespace engine {

class Node;

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
enum class CheckEvent { Selected = 0, Unselected = 1 };
enum class ScrollEvent {
    ToTop = 0,
    ToBottom = 1,
    ToLeft = 2,
    ToRight = 3,
    Scrolling = 4,
    Stopped = 9
};
enum class PageEvent { Turning = 0 };
enum class TextFieldEvent { Attach = 0, Detach = 1, Insert = 2, Delete = 3 };

using VoidHandler = void (EngineObject::*)();
using BoolHandler = void (EngineObject::*)(bool);
using IntHandler = void (EngineObject::*)(int);
using ObjectHandler = void (EngineObject::*)(EngineObject*);
using IdListHandler = void (EngineObject::*)(std::vector<unsigned long>);
using TickHandler = void (EngineObject::*)(float);
using NodeHandler = void (EngineObject::*)(Node*);
using TouchHandler = void (EngineObject::*)(EngineObject*, TouchEventType);
using CheckHandler = void (EngineObject::*)(EngineObject*, CheckEvent);
using ScrollHandler = void (EngineObject::*)(EngineObject*, ScrollEvent);
using PageHandler = void (EngineObject::*)(EngineObject*, PageEvent);
using TextFieldHandler = void (EngineObject::*)(EngineObject*, TextFieldEvent);

template <class D, class R, class... Args>
auto handler(R (D::*fn)(Args...)) -> R (EngineObject::*)(Args...) {
    static_assert(std::is_base_of_v<EngineObject, D>, "handler target must be an EngineObject");
    return static_cast<R (EngineObject::*)(Args...)>(fn);
}

}  // namespace engine
