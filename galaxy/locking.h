// galaxy/locking.h - counted locking of star systems. The first lock
// generates a system's planets and moons and puts it at the head of its
// galaxy's locked-system list; the last unlock takes it off and releases the
// bodies and display objects. A failure on the list writes the fatal
// "VORLIND" log line and ends the program.
#pragma once
#include <cstdint>

struct cbtyp;
struct lstitem;
struct sysrec;

// One more lock; generates on the first. Returns sys (nullptr stays nullptr).
sysrec* sys_lock(sysrec* sys);
// One lock less; the last releases. Nothing for nullptr or an unlocked system.
void sys_unlock(sysrec* sys);
// Releases bodies and display objects and clears the lock state; with forget
// also the back-references to the creating node and its entry. The stars,
// name, id and positions stay, so a later lock regenerates the same bodies.
void sys_free(sysrec* sys, bool forget);
// Every field of a display object zero or empty.
void cb_clear(cbtyp* obj);
// Puts the system at the head of the locked-system list.
void sys_inslst(sysrec* sys, lstitem*& edge, int32_t& count);
// Takes the system's item out of the locked-system list and frees it.
void sys_remlst(sysrec* sys, lstitem*& edge, int32_t& count);
