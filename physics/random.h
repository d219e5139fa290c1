#pragma once
// The uniform generator of one simulation (racks draw from it). Our own small
// generator rather than the standard distributions, whose results differ from
// one standard library to another: two devices seeded alike rack alike.

#include <cstdint>

namespace pool {

/// PCG32 (O'Neill): 64-bit state, 32-bit output.
class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
  }

  uint32_t Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kInc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }

  /// A uniform float in [0, 1].
  float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }

  /// A uniform integer from a to b, both ends included (b >= a).
  int Range(int a, int b) {
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a + 1);
    return a + static_cast<int>((static_cast<uint64_t>(Next()) * span) >> 32);
  }

 private:
  static constexpr uint64_t kInc = 1442695040888963407ULL;
  uint64_t state_ = 0;
};

}  // namespace pool
