// scope_exit.h: runs an action on every way out of a scope.
#pragma once
#include <utility>

namespace quilmora {

// The action must not throw: it also runs while an exception unwinds.
template <class Action>
class ScopeExit {
 public:
  [[nodiscard]] explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action_(); }

 private:
  Action action_;
};

}  // namespace quilmora
