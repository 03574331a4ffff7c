// app/static_unwind.cpp - how the statically linked kesh-cli finds its unwind
// tables. The start files of a plain static program register all of them
// with the unwinder (-Wl,--wrap=__register_frame_info links the calls here),
// and the unwinder then sorts every table at the first exception thrown,
// some 3 ms for the `CLI::Success` that --help throws. Registered nothing,
// it looks each one up in the sorted index the linker writes
// (-Wl,--eh-frame-hdr, which gcc leaves out of static links), as in a
// program linked dynamically. A static PIE needs no such help, but relocates
// itself at every start (7,000 relocations, 22 page faults of --version).
extern "C" {
void __wrap___register_frame_info(const void*, void*) {}
// Registered nothing, so there is nothing to take back at exit.
void* __wrap___deregister_frame_info(const void*) { return nullptr; }
}
