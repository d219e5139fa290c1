/*
 * Compares two balls by motion state alone; mass, diameter, number and in_game are ignored.
 */
#include "physics/ball.h"

namespace pool {

bool Ball::isEqualTo(const Ball& ball) const {
  return Maths::vec_equal(r, ball.r) && Maths::vec_equal(v, ball.v) && Maths::vec_equal(rp, ball.rp) &&
         Maths::vec_equal(w, ball.w);
}

}  // namespace pool
