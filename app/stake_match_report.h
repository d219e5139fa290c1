#pragma once
// A stake match against the computer, as the game server must hear of it: the
// entry fee when the match starts and the result when it is decided, once
// each per match, and the lobby's return flags. It sits on the app object
// (kept across scenes) and watches the match scene of the device.
//
// This is the least the lobby's match start needs to be played for coins;
// the match screen's own start and end with the server, with their notices,
// take its place when they exist.

#include <memory>

#include "engine/component.h"

namespace pool {

class CueController;

class StakeMatchReport : public Component {
 public:
  StakeMatchReport();
  ~StakeMatchReport() override;

  /// The fee was sent for the running match, and its result.
  bool feeSent() const { return started_; }
  bool resultSent() const { return ended_; }

 protected:
  // After the frame's other updates: the match decided in this frame is seen before any scene change.
  void OnFrameEnd() override;

 private:
  struct Replies;
  std::shared_ptr<Replies> replies_;
  const CueController* match_ = nullptr;
  bool started_ = false, ended_ = false;
};

}  // namespace pool
