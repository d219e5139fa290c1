#pragma once
// Ranking templates of made-up computer opponents: a drawn opponent takes the
// template of its id modulo 10 for its level, rank and points.

#include <array>
#include <vector>

namespace pool {

/// One ranking template. Only the first four fields are read.
struct User {
  int level = 0;
  int rank = 0;
  int point = 0;
  int maxPoint = 0;
  int winCount = 0;
  int playCnt = 0;
  int tWin = 0;
  int tCnt = 0;
  std::vector<int> cupList;
  std::vector<int> trophy;
};

/// The ten templates, by index.
struct UserData {
  std::array<User, 10> user{};

  /// Fills the ten templates (run once at boot).
  void Init();

  /// The template of a made-up player with this id: |id| mod 10, so the
  /// bracket's negative ids work too. Needs Init.
  const User& ForId(long long id) const;
};

}  // namespace pool
