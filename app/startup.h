// app/startup.h - the start-up universe lives with the galaxy: galaxy/startup.h.
#pragma once
#include "galaxy/startup.h"
