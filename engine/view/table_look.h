#pragma once
// The table's cloth and frame as the window paints them, reached as
// engine.Context<TableLookView>(): game code sets it when a match starts; the
// window makes the table's pictures again whenever it changes.

#include <array>
#include <cstdint>

namespace pool {

struct TableLookView {
  /// Cloth colour, 8-bit channels.
  std::array<uint8_t, 4> cloth{30, 110, 90, 255};
  /// 0 a plain cloth; others a faint motif woven in.
  int pattern = 0;
  /// Frame wood colour, 8-bit channels.
  std::array<uint8_t, 4> frame{120, 62, 30, 255};
  friend bool operator==(const TableLookView&, const TableLookView&) = default;
};

}  // namespace pool
