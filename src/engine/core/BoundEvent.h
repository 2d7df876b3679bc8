#pragma once
// An event whose listeners the scene data binds; Invoke runs them in binding order. Listeners
// are bound while the scene is built, so std::function's allocation happens only then.
#include <functional>
#include <vector>

namespace platform {

class BoundEvent {
 public:
  void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }
  /// Runs every listener in order; a listener added meanwhile runs from the next Invoke on.
  void Invoke() const {
    size_t n = _listeners.size();
    for (size_t i = 0; i < n && i < _listeners.size(); ++i)
      if (_listeners[i]) _listeners[i]();
  }

 private:
  std::vector<std::function<void()>> _listeners;
};

}  // namespace platform
