#pragma once
// What the layers above the match add to every match scene as it is built
// (the shop's table look), after the table itself. Reached as
// engine.Context<MatchSceneAdditions>().

#include <functional>
#include <vector>

namespace pool {

class Engine;

struct MatchSceneAdditions {
  std::vector<std::function<void(Engine&)>> onBuild;
  void Run(Engine& engine) const {
    for (const auto& add : onBuild) add(engine);
  }
};

}  // namespace pool
