// app/picture.h - the viewer's picture without a window: the view of the
// current system and the status line, and the time scale the status shows.
// Shared by kesh and kesh-cli render.
#pragma once
#include <cstdint>
#include <string>

#include "images/surface.h"
#include "universe/records.h"

extern univ_rec univ;  // the universe; curgal in use, cursys shown

// The time scale moves by factors of 10 within these bounds, where the
// simulated clock stays finite and a frame still moves something.
constexpr double time_scale_min = 1e-12;
constexpr double time_scale_max = 1e12;

// One frame's picture without the mouse: the view of the current system
// and the status line, drawn over what the surface holds.
void viewer_draw(typspr* s, bool boxes);
std::string viewer_status();  // "T=1X (T/R changes)"

// r and t: the time scale divided or multiplied by 10, unless that leaves the bounds.
void viewer_scale_time(bool faster);
