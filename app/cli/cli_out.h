// app/cli/cli_out.h - what the kesh-cli commands share about their answers:
// the exit statuses, input echoed in messages, and the last check that the
// answer really was written.
#pragma once
#include <iosfwd>
#include <string>

#include "base/shutdown.h"  // the exit statuses: exit_done, exit_nothing, exit_usage, exit_output

struct univ_rec;

// The longest input echoed in a message, in characters.
constexpr size_t cli_echo_max = 80;

// Text from the command line as a message quotes it: cut after cli_echo_max
// characters (never inside a UTF-8 sequence) and marked "..." when cut;
// control bytes shown as \xNN.
std::string cli_echo(const std::string& text);

// "kesh-cli: no system for code 'X'" with X echoed, for every command that
// looks a code up; then, when there are any, up to three codes of systems
// it may have meant ("did you mean 2Abcqc3BOx42 (O and 0)?").
void cli_no_system(univ_rec& univ, std::ostream& err, const std::string& code);

// Flushes out and answers status, or, when anything written to out was lost
// (a full disk, a closed pipe, an unwritable file), writes the reason to err
// and answers exit_output.
int cli_finish(std::ostream& out, std::ostream& err, int status);

// True when path is a stream to write into as it is (a pipe or a character
// device, such as /dev/stdout): no name extension is asked of it and no
// --force, since nothing is replaced.
bool cli_out_stream(const std::string& path);
// True when anything lies at path (a file, a link, a FIFO, a device): the
// output goes there only with --force, as the catalogue's does, so that a
// FIFO with no reader never holds a run that was not asked to write into it.
bool cli_out_exists(const std::string& path);
