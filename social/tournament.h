#pragma once
// The bracket tournament the local player is in, as far as the match code and
// the presence heartbeat read it; one per device (engine.Context<Tournament>()),
// written by the bracket screens.

#include <cstdint>

namespace pool {

struct Tournament {
  int32_t pos = -1;     ///< the local player's slot in the bracket; -1 with no tournament loaded
  int32_t t_id = -1;    ///< the bracket's server id; -1 until known
  bool MeLost = false;  ///< the local player counts as having lost the running match
};

}  // namespace pool
