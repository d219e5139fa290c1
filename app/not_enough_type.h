#pragma once

namespace pool {

/// The kind of shortage the not-enough panel asks about.
enum class NotEnoughType { noCash = 0, noCoin = 1, noCoinForGame = 2 };

}  // namespace pool
