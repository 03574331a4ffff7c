// app/viewer.h - the three procedures that tie kesh to the display: the
// frame handler, the event handler and the message sink.
#pragma once
#include <cstdint>
#include <string>

#include "app/picture.h"

// The display calls its handlers without a context, so the handlers reach
// the viewer's record (owned by the program) through the one attached here.
void viewer_attach(viewer_rec* viewer);  // nullptr detaches
viewer_rec* viewer_attached();

void maintim(double total, double frame);  // the frame handler
void mainkey(int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
void msg_sink(const std::string& text, const std::string& source, int32_t level);
