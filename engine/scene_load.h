#pragma once
// A background scene load, as Engine::LoadSceneInBackground returns it.

#include <string>

namespace pool {

class SceneLoad {
 public:
  explicit SceneLoad(std::string scene) : scene_(std::move(scene)) {}

  /// The scene being loaded.
  const std::string& scene() const { return scene_; }
  /// 0 to 0.9 while loading (exactly 0.9 while activation is held back); 1 when done.
  float progress() const { return progress_; }
  /// The scene has been activated.
  bool isDone() const { return done_; }
  /// While false the load stops at 0.9 and the scene does not activate; once
  /// true it activates at the next frame boundary.
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string scene_;
  float progress_ = 0;
  int framesLoaded_ = 0;
  bool done_ = false;
};

}  // namespace pool
