// app/cli/cli_text.h - the 8-bit texts as UTF-8 live with the JSON writers:
// catalogue/cli_text.h.
#pragma once
#include "catalogue/cli_text.h"
