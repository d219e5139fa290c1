#pragma once
// A list of listeners that join and leave by the id they got when joining;
// raising calls them in the order they joined. A listener may join or leave
// others while it runs: the raise walks a copy.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pool {

template <class... Args>
class EventHub {
 public:
  using Listener = std::function<void(Args...)>;
  /// Joins a listener; the id takes it out again.
  int64_t Add(Listener f) {
    listeners_.emplace_back(++last_, std::move(f));
    return last_;
  }
  void Remove(int64_t id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  size_t size() const { return listeners_.size(); }
  void Raise(Args... args) const {
    auto copy = listeners_;
    for (const auto& [id, f] : copy)
      if (f) f(args...);
  }

 private:
  std::vector<std::pair<int64_t, Listener>> listeners_;
  int64_t last_ = 0;
};

}  // namespace pool
