// app/report.h - the console report lives with the searches: search/report.h.
#pragma once
#include "search/report.h"
