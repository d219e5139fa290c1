#pragma once
// Table physics: what a caller may use.
//
//   Units and vectors ....... vec3.h (Vec3, Maths::vec_*), constants.h (Constant::*)
//   Orientation ............. quaternion.h (Quaternion: Euler z, then x, then y)
//   The table ............... table_geometry.h (Hole, Border, Holes::, Borders::)
//   Balls and frames ........ ball.h (Ball), frame.h (Frame, BALL_TYPE)
//   One simulation's state .. physics_context.h (PhysicsContext, TableSetup)
//   Shot event log .......... event_log.h (BallEvents, BallEvent, BallStatusTarget)
//   The step ................ step.h (Physics0::proceed_dt, SimulateToRest, kMaxShotFrames)
//   Contacts ................ contacts.h (Physics0::calc_*, *_interaction)
//   Frame text .............. frame_text.h (Packet, Frame::GetString / FromPacket)
//   Frame buffer and worker . shot_buffer.h (OldBuffer::Buffer)
//
// A shot: make a PhysicsContext for the game (TableSetup::EightBall() etc.), rack a
// Frame(ctx, true), set the cue ball's v and w, then either step it with
// Frame::GetNextFrame(ctx) or hand it to a Buffer (StartPlaying, StartWorker) and
// play it back with RefreshFrame / GetCurrentFrame. The rules read ctx.events.

#include "physics/ball.h"
#include "physics/constants.h"
#include "physics/contacts.h"
#include "physics/event_log.h"
#include "physics/frame.h"
#include "physics/frame_text.h"
#include "physics/physics_context.h"
#include "physics/quaternion.h"
#include "physics/shot_buffer.h"
#include "physics/step.h"
#include "physics/table_geometry.h"
#include "physics/vec3.h"
