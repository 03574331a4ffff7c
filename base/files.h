// base/files.h — the file helpers the image readers use: a file of untyped
// one-byte records over the C library. A failing operation marks the file
// record (`ioerr`) and answers false or -1; the loaders treat a marked file as
// a failed load and return an empty result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct filetyp {
  std::FILE* fp = nullptr;
  bool ioerr = false;    // sticky: set by the first failing operation
  bool writing = false;  // opened in mode 2
};

constexpr int32_t f_missing = 9999;  // f_open's answer for a missing file in mode 1
constexpr int32_t f_mode_read = 1;
constexpr int32_t f_mode_write = 2;

// Strips one leading "/" from name. Mode 1 opens an existing file read-only
// (a missing one answers 9999 and opens nothing); mode 2 creates or empties.
// Answers 0 when open, otherwise the C library's error number (never 9999).
int32_t f_open(filetyp* f, const std::string& name, int32_t mode);
void f_close(filetyp* f);
// Reads count bytes; on a short read or error the whole buffer is zeroed,
// ioerr is set and the answer is false.
bool f_read(filetyp* f, void* buffer, int64_t count);
bool f_write(filetyp* f, const void* buffer, int64_t count);
bool f_seek(filetyp* f, int64_t position);  // false (and ioerr) outside 0 .. size
int64_t f_pos(const filetyp* f);             // -1 when not open
bool f_eof(const filetyp* f);                // true at or past the end, or not open
int64_t f_size(const filetyp* f);            // -1 when not open

// Reads a whole file of at most 2^31 - 1 bytes (opened as f_open does);
// false, with data empty, when it cannot.
bool f_read_file(const std::string& name, std::vector<uint8_t>* data);

// Reads path whole into *text when it is a regular file of at most max_bytes,
// never following a symbolic link and never waiting on a FIFO or a device
// (for files a program made itself and reads back: shards, manifests).
// Answers 0 or an error number: ELOOP for a link, EINVAL for anything not a
// regular file, EFBIG past max_bytes.
int32_t f_read_own(const std::string& path, int64_t max_bytes, std::string* text);

// Writes size bytes to path whole or not at all: into a new file beside it,
// flushed and synced, then renamed over path, so that a failed or interrupted
// write leaves no half file (and an existing file as it was). A symbolic
// link is followed and its target replaced; a device or a pipe is written in
// place; a directory or a socket is refused (base/outfile.h). With `own`
// (a file the program keeps for itself: a shard's lines, a manifest) a link
// is refused (ELOOP) rather than followed, and a device or FIFO too. Answers
// 0, or the C library's error number.
int32_t f_write_whole(const std::string& path, const void* data, int64_t size, bool own = false);

// The name f_open maps to path: an absolute path gets a second leading "/"
// so that it keeps its own after f_open strips one.
std::string f_name_of(const std::string& path);
