// graphics/events.h - the input events the display passes to its event
// handler: kinds and flags. No SDL here, so the view and the programs without
// a window can read events too.
#pragma once
#include <cstdint>

// Event kinds passed to the event handler (kind 2 is not used).
constexpr int32_t ev_quit = 1;
constexpr int32_t ev_keyup = 3;
constexpr int32_t ev_keydown = 4;
constexpr int32_t ev_move = 5;
constexpr int32_t ev_btnup = 6;
constexpr int32_t ev_btndown = 7;  // also one step of the wheel

// Event flags, recomputed from key_down and the button states.
constexpr uint16_t kf_shift = 0x0001;
constexpr uint16_t kf_alt = 0x0008;
constexpr uint16_t kf_ctrl = 0x0040;
constexpr uint16_t kf_left = 0x0200;
constexpr uint16_t kf_right = 0x0400;
constexpr uint16_t kf_middle = 0x0800;
constexpr uint16_t kf_wheelup = 0x2000;    // only on a wheel step up
constexpr uint16_t kf_wheeldown = 0x4000;  // only on a wheel step down
