// The game program. Until the window and the match exist it runs a headless
// demonstration of what is built so far.
#include <cstdio>
#include <cstring>

#include "engine/log.h"

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  pool::Log log;
  log.Info(headless ? "pool: headless run" : "pool: no window yet, running the headless demonstration");
  std::printf("pool: the table, the match and the menus are still being built; nothing to play yet.\n");
  return 0;
}
