#pragma once
// Named constants of the table, in table units (metres x 16.9) unless stated.

#include "physics/vec3.h"

namespace pool::Constant {

/// Table length in metres.
constexpr float options_table_size = 2.04216f;
/// Table units per metre.
constexpr float rateWithOpenGL = 16.9f;
/// Table width; the long cushion lines lie at z = +-TABLE_W/2.
constexpr float TABLE_W = 17.256252f;
/// Table length; the short cushion lines lie at x = +-TABLE_L/2.
constexpr float TABLE_L = 34.512505f;
constexpr float TABLE_H = 14.195999f;
constexpr float TABLE_FRAME_W = 1.6899999f;
constexpr float TABLE_FRAME_H = 1.6899999f;
/// Mass of every ball.
constexpr float BALL_M = 1.183f;
/// Diameter of every ball.
constexpr float BALL_D = 1.050335f;
/// Moment of inertia of every ball (d*d/10).
constexpr float BALL_I = 0.110320374f;
/// Radius of every pocket.
constexpr float HOLE1_R = 0.84499997f;
constexpr float HOLE2_R = 0.84499997f;
constexpr float QUEUE_L = 23.66f;
constexpr float QUEUE_D1 = 0.5915f;
constexpr float QUEUE_D2 = 0.169f;
constexpr float BANDE_D = 0.5915f;
constexpr float BANDE_D2RATIO = 8.45f;
constexpr float BANDE_D2 = 0.41404998f;
constexpr float HOLE1_W = 1.6899999f;
constexpr float HOLE2_W = 1.6899999f;
constexpr float FRAME_D = 2.5349998f;
constexpr float FRAME_H = 1.521f;
constexpr float FRAME_H2 = 2.704f;
constexpr float FRAME_DH = 0.169f;
constexpr float FRAME_PHASE = 0.169f;
constexpr float FRAME_DW = 0.28730002f;
constexpr float WOOD_D = 1.9434998f;
constexpr float HOLE1_TAN = 0.70711356f;
constexpr float HOLE2_TAN = 0.10397f;
constexpr float HOLE1_XYOFFS = 0.47800875f;
constexpr float HOLE2_XYOFFS = 0.9295f;
/// Distance by which a pocket's aiming point lies inside the cushion lines.
constexpr float HOLE1_AIMOFFS = 0.338f;
constexpr float HOLE2_AIMOFFS = 0.338f;
constexpr float HOLE1_PHASE = 0.0845f;
constexpr float HOLE2_PHASE = 0.0845f;
/// Group codes, as floats.
constexpr float BALL_FULL = 1;
constexpr float BALL_HALF = 2;
constexpr float BALL_ANY = 0;
constexpr float CUE_ROT_MIN = 0.1f;
constexpr float CUE_POS_MIN = 0.1f;
/// Vertical half-extent of the outer walls.
constexpr float TABLE_WALL_HEIGHT = 10000;
/// Start of the rail under the table.
constexpr float POCKET_BALL_X = -4.930358f;
constexpr float POCKET_BALL_Y = -5.251675f;
constexpr float POCKET_BALL_Z = -9.792958f;
/// x of the vertical axis the rail curves about.
constexpr float POCKET_CURVE_RADIUS = -2.465179f;
constexpr int FRAMERATE = 50;
constexpr float play_time = 30;
constexpr float play_time_blink = 10;
constexpr int UnknownCountry = 237;
constexpr Vec3 ballEffectPos{-0.1654353f, -0.02624985f, 0.5620149f};

/// Half the table length: the short cushion lines x = +-17.256252.
constexpr float kHalfLength = 17.256252f;
/// Half the table width: the long cushion lines z = +-8.628126.
constexpr float kHalfWidth = 8.628126f;

}  // namespace pool::Constant
