#pragma once
// The one exception policy of the engine: an exception thrown out of game code called by the
// engine (a lifecycle method, a contact, a delayed call, a coroutine, a UI listener, an
// animation event, a main-thread task) stops at that call. It is logged at error level with
// the component, its object and the callback, and the frame goes on with everyone else.
#include <exception>
#include <string_view>

namespace gp {

class Component;

namespace detail {
/// Logs one failed callback; `owner` may be null for work that belongs to no component.
void ReportCallbackFailure(const Component* owner, std::string_view callback,
                           const char* what) noexcept;
}  // namespace detail

/// Runs `fn`, the engine calling `callback` of `owner`; true when it returned normally.
/// `callback` (a literal or a name the caller holds) is only read when `fn` throws: the happy
/// path of a frame's thousands of calls does not even measure it.
template <class Name, class Fn>
bool Guarded(const Component* owner, const Name& callback, Fn&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    detail::ReportCallbackFailure(owner, callback, e.what());
  } catch (...) {
    detail::ReportCallbackFailure(owner, callback, "an exception that is not a std::exception");
  }
  return false;
}

}  // namespace gp
