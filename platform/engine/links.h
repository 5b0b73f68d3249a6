#pragma once
// Links by method name (a button's click binding, an event trigger entry, a delayed call) are
// checked when they are made, not when they fire: a misspelt handler name in a scene builder
// would otherwise show up, if at all, as a warning the first time a player presses the button.
//
// A failed link is logged at error level. In a debug build, and in every test, it is fatal: the
// process aborts with the message. A release build logs it and drops the link, so the game keeps
// running without that one binding.
#include <string_view>

#include "platform/engine/reflect.h"

namespace gp {

class Component;
class GameObject;

/// Whether a failed link aborts the process. Defaults to the build type (fatal without NDEBUG).
bool LinkFailureFatal();
void SetLinkFailureFatal(bool fatal);

/// The method `target` exposes as `method`, checked to accept an argument of kind `arg`
/// (ArgKind::None: the call has none). Null, after the failure has been reported, when the
/// target is null, the method is missing, or the argument cannot reach it.
const MethodEntry* LinkMethod(const Component* target, std::string_view method, ArgKind arg);
/// A message sent by name to every component of `target`: at least one of them must expose
/// `method`, and each that does must accept `arg`. False after the failure has been reported.
bool LinkMessage(const GameObject* target, std::string_view method, ArgKind arg);

}  // namespace gp
