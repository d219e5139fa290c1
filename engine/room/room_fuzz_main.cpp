// room_fuzzer: the libFuzzer program over the room decoders (built with clang
// and -DPOOL_FUZZ=ON; see engine/room/CMakeLists.txt). A broken rule aborts, so
// libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

#include "engine/room/room_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pool::room::fuzzing::FuzzOneInput(std::span<const uint8_t>(data, size), [](const std::string& what) {
    std::fprintf(stderr, "room fuzz: %s\n", what.c_str());
    std::abort();
  });
  return 0;
}
