/*
 * Makes a random token at construction and brings it, the dependency status and messages to
 * subscribed handlers. Token and status answers are posted to the main-thread queue, while Deliver
 * calls the message handlers directly. Both handler maps draw ids from one counter, so an id
 * belongs to at most one of them and Unsubscribe can erase from both.
 */
#include "platform/services/push.h"

#include <random>

#include <spdlog/fmt/fmt.h>

namespace gp {

namespace {
constexpr std::pair<DependencyStatus, std::string_view> kNames[] = {
    {DependencyStatus::Available, "available"},
    {DependencyStatus::UnavailableDisabled, "unavailable_disabled"},
    {DependencyStatus::UnavailableInvalid, "unavailable_invalid"},
    {DependencyStatus::UnavailableMissing, "unavailable_missing"},
    {DependencyStatus::UnavailablePermission, "unavailable_permission"},
    {DependencyStatus::UnavailableUpdating, "unavailable_updating"},
    {DependencyStatus::UnavailableUpdaterequired, "unavailable_updaterequired"},
    {DependencyStatus::UnavailableOther, "unavailable_other"},
};
}  // namespace

std::string_view ToString(DependencyStatus status) {
  for (const auto& [s, name] : kNames)
    if (s == status) return name;
  return "unavailable_other";
}

DependencyStatus ParseDependencyStatus(std::string_view text) {
  for (const auto& [s, name] : kNames)
    if (name == text) return s;
  return DependencyStatus::UnavailableOther;
}

PushMessaging::PushMessaging(Engine& engine) : EngineSystem(engine) {
  std::random_device device;
  // Each half joins two 32-bit draws, and the zero padding keeps the token at 32 hex digits even
  // when a half is small.
  token_ = fmt::format("{:016x}{:016x}", (std::uint64_t{device()} << 32) | device(),
                       (std::uint64_t{device()} << 32) | device());
}

void PushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // Copied at the call, so a later change of status_ does not alter this answer.
  const DependencyStatus status = status_;
  engine().MainThread().Post([done, status] { done(status); });
}

int PushMessaging::SubscribeTokenReceived(TokenHandler handler) {
  const int id = next_++;
  tokenHandlers_[id] = std::move(handler);
  // The handler is looked up when the task runs, so one unsubscribed before then is not called.
  engine().MainThread().Post([this, id] {
    if (auto it = tokenHandlers_.find(id); it != tokenHandlers_.end()) it->second(token_);
  });
  return id;
}

int PushMessaging::SubscribeMessageReceived(MessageHandler handler) {
  const int id = next_++;
  messageHandlers_[id] = std::move(handler);
  return id;
}

void PushMessaging::Unsubscribe(int id) {
  tokenHandlers_.erase(id);
  messageHandlers_.erase(id);
}

void PushMessaging::Deliver(const PushMessage& message) {
  // Walks a copy so that handlers may subscribe or unsubscribe: one removed during delivery still
  // gets this message, one added does not.
  auto handlers = messageHandlers_;
  for (auto& [id, h] : handlers) h(message);
}

}  // namespace gp
