// galaxy/lookup.h - resolving a system code (or a packed node path) in a
// galaxy, making and filling the sector nodes on its path when missing.
#pragma once
#include <string>

struct galaxyrec;
struct qtrnode;
struct sysrec;
struct univ_rec;

// The system a code names in `galaxy`, or nullptr: a text that does not
// parse, the "@" form, another galaxy's prefix, no "x" or nothing before it,
// a negative index or one past 32 bits, a path a refused split stops, an
// index beyond the list.
sysrec* sys_find(const univ_rec& universe, const std::string& text, galaxyrec* galaxy);

// What sys_find reads out of `text` for `galaxy`: the path of the system's
// creating node as digits (the first stands for the root) and its index in
// that node's list. False where sys_find gives up before it walks the tree.
bool sys_code_path(const univ_rec& universe, const std::string& text, const galaxyrec* galaxy,
                   std::string* digits, int32_t* idx);

// The node a packed path names (its first digit stands for the root), or
// nullptr when a split on the way is refused.
qtrnode* qtr_find(galaxyrec* galaxy, const std::string& packed);

// The node a NODE text names in the universe's current galaxy: an optional
// "#n*" prefix naming that galaxy, then a packed path (no "x": that ends a
// path in a system code), or nullptr.
qtrnode* qtr_find_text(const univ_rec& universe, const std::string& text);

// How sys_find reads `text`, written the way kesh writes codes: "#n*" when
// the text has a galaxy prefix, the packed path of the nodes the lookup
// follows, "x", the index in decimal and the body letter when there is one.
// "2Abcqc3BOx0x2A" is read as "2Abcqc3BOx42", "2Abcqc3BOx4 2" as
// "2Abcqc3BOx4"; a character that is no symbol repeats the symbol before it.
// False when the lookup reads no system code out of the text at all (blank,
// the "@" form, a bad prefix, no index).
bool sys_code_as_read(const univ_rec& universe, const std::string& text, std::string* written);

// True when `text` holds a character no code is written with (anything but
// ASCII letters and digits, and the '#' and '*' of a galaxy prefix): the
// lookup would read such a text as some other code without a word, so a
// door that must not guess (the HTTP API) takes it to name nothing.
bool sys_code_garbled(const std::string& text);
