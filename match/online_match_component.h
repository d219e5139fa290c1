#pragma once
// The online side of the match scene: on the table's object, beside the table
// component, it links the table to the room manager kept across scenes. It
// hands the manager's calls for the table to the link, answers the manager's
// table sync, sends the whole table at the start of a friend match on the
// side that breaks, and lets go of the manager when the scene goes. Without a
// room manager (no room service set) it does nothing.

#include <memory>

#include "engine/component.h"
#include "match/online_match.h"

namespace pool {

class RoomManager;

class OnlineMatchComponent : public Component {
 public:
  /// The live link; null outside an online-capable device or before the first frame.
  OnlineMatch* link() { return online_.get(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  double Now() const;
  RoomManager* manager_ = nullptr;
  std::unique_ptr<OnlineMatch> online_;
};

}  // namespace pool
