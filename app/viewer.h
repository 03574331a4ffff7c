// app/viewer.h - the procedures that tie kesh to the display: the frame
// handler, the event handler, the message sink, and the display's start and
// end in the module order.
#pragma once
#include <cstdint>
#include <string>

#include "app/picture.h"
#include "graphics/display.h"

// The handlers reach the viewer through the display's user pointer. The
// message sink and the shutdown hooks take no context, so they reach the
// program's one viewer (and its display) through the one attached here.
void viewer_attach(viewer_rec* viewer);  // nullptr detaches
viewer_rec* viewer_attached();
void viewer_display_init();  // disp_init of the attached viewer's display
void viewer_display_done();  // disp_done of the attached viewer's display

void maintim(disprec& d, double total, double frame);  // the frame handler; d.user is the viewer
void mainkey(disprec& d, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
void msg_sink(const std::string& text, const std::string& source, int32_t level);
