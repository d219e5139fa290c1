#pragma once
// The integer parameters of an object's animation state machine, as screens
// set them ("State" 1 opens a popup, 2 closes it). The window reads them to
// choose what it plays; game code and tests read them back.

#include <map>
#include <string>

#include "engine/component.h"

namespace pool {

class Animator : public Component {
 public:
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  /// 0 for a parameter never set.
  int GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> ints_;
};

}  // namespace pool
