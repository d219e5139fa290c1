#pragma once
// The table's cloth and frame as the window paints them, reached as
// engine.Context<TableLookView>(): game code sets it when a match starts; the
// window makes the table's pictures again whenever it changes. Pictures the
// game read from its atlases take the place of the generated ones.

#include <array>
#include <cstdint>
#include <memory>

#include "core/rgba_picture.h"

namespace pool {

struct TableLookView {
  /// Cloth colour, 8-bit channels.
  std::array<uint8_t, 4> cloth{30, 110, 90, 255};
  /// 0 a plain cloth; others a faint motif woven in.
  int pattern = 0;
  /// Frame wood colour, 8-bit channels.
  std::array<uint8_t, 4> frame{120, 62, 30, 255};
  /// The cloth colour's swatch (tiled over the cloth), the pattern laid over
  /// the cloth, the frame's swatch and the cue (tip at the left); a missing
  /// one keeps the generated look.
  std::shared_ptr<const RgbaPicture> clothPicture, patternPicture, framePicture, cuePicture;
  friend bool operator==(const TableLookView&, const TableLookView&) = default;
};

}  // namespace pool
