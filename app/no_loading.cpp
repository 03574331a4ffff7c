// app/no_loading.cpp - the statically linked kesh-cli loads no library at run
// time. SQLite's extension loading (which kesh never asks for) is linked to
// this dlopen (-Wl,--wrap=dlopen), so the C library's, which a static program
// could only use with the shared libraries of its exact version, is left out.
extern "C" void* __wrap_dlopen(const char*, int) { return nullptr; }
