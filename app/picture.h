// app/picture.h - the state of one viewer (its universe, view and clock) and
// its picture without a window: the view of the current system and the status
// line. Shared by kesh and kesh-cli render; the caller owns the record.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/drawing.h"
#include "universe/records.h"
#include "view/motion.h"
#include "view/system_view.h"

struct disprec;

struct viewer_rec {
  univ_rec univ;   // curgal in use, cursys shown
  view_state view;
  sim_clock clock;
  int32_t msg_line = 0;  // next screen line of the message sink
  bool show_keys = false;  // the key overlay, switched by h
  disprec* disp = nullptr;  // the window it is shown in; nullptr without one
};

// The time scale moves by factors of 10 within these bounds, where the
// simulated clock stays finite and a frame still moves something.
constexpr double time_scale_min = 1e-12;
constexpr double time_scale_max = 1e12;

// One frame's picture without the mouse: the view of the current system and
// the status line, drawn over what the context's surface holds, sized by it.
void viewer_draw(viewer_rec& viewer, const grctx& g, bool boxes);
std::string viewer_status(const sim_clock& clock);  // "T=1X (T/R changes)"

// r and t: the time scale divided or multiplied by 10, unless that leaves the bounds.
void viewer_scale_time(sim_clock& clock, bool faster);
