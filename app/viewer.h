// app/viewer.h - the program-wide state of kesh and the three procedures that
// tie it to the display: the frame handler, the event handler and the
// message sink.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/grph.h"
#include "universe/recunit.h"

extern univ_rec univ;     // the universe; curgal in use, cursys shown
extern int32_t msg_line;  // next screen line of the message sink

// The time scale moves by factors of 10 within these bounds, where the
// simulated clock stays finite and a frame still moves something.
constexpr double time_scale_min = 1e-12;
constexpr double time_scale_max = 1e12;

// One frame's picture without the mouse: the view of the current system
// and the status line, drawn over what the surface holds.
void viewer_draw(typspr* s, bool boxes);
std::string viewer_status();  // "T=1X (T/R changes)"

void maintim(double total, double frame);  // the frame handler
void mainkey(int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
void msg_sink(const std::string& text, const std::string& source, int32_t level);

// r and t: the time scale divided or multiplied by 10, unless that leaves the bounds.
void viewer_scale_time(bool faster);
