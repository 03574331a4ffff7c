// view/body_reports.h - the fact pages of a planet, belt or moon: the
// coloured lines of the system view's two boxes (page 1: make-up, atmosphere
// and water; page 2: rotation, orbit, temperatures and, for a planet, its
// unusual characteristics). Texts are 8-bit, Windows-1251 ("\xB0" is the
// degree sign).
#pragma once
#include <cstdint>
#include <string>

#include "universe/records.h"

constexpr int32_t info_max_lines = 100;  // every report fits

// lines[cnt] := text, cols[cnt] := colour, cnt + 1 (the arrays grow when full).
void info_add(info_record& info, const std::string& text, uint32_t colour);
// "Unusual Characteristics:" then " -" and the name of each one set, or " -None".
void info_unusual(info_record& info, const unusual_set& u);

// The pages of a display object: a planet's or a moon's report; a star, an
// empty object or one without a system leaves the record empty.
void get_body_infos(const cbtyp* obj, int32_t page, info_record& info);
// The planet or belt report. A failure while it is built (an arithmetic
// fault included) is fatal: source "star_sector", "Error in get_pln_infos,
// pln=$" and the record's address in hexadecimal.
void get_pln_infos(const sysrec* sys, const planet_record* p, const std::string& title,
                   info_record& info, int32_t page);
// The moon report. A floating-point fault is left in the fault flags for the
// caller's guard (the frame handler's).
void get_moon_infos(const sysrec* sys, const moon_record* m, const std::string& title,
                    info_record& info, int32_t page);
