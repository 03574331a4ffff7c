// galaxy/startup.h - the universe as kesh builds it at start-up, shared by kesh,
// every kesh-cli command and the server: universe 5, galaxy 0, codes resolved in it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct qtr_apart;
struct qtrnode;
struct sysrec;
struct univ_rec;

inline const std::string default_code = "2Abcqc3BOx42";
inline const std::array<std::string, 8> ref_codes = {
    "2AbcqdZBGx14", "2AbcqdZBGx27", "2AbcqdZBGx32", "2AbcqdZBGx33",
    "2AbcqYdBux39", "2AbcqYdBux49", "2AbcqYdBWx14", "2AbcqYdBWx22",
};
constexpr int32_t startup_univ_seed = 5;
constexpr int32_t startup_galaxy = 0;

// univ.seed := -1, universe 5 created, galaxy 0 selected.
void startup_universe(univ_rec& univ);
// The system a code names in the current galaxy, or nullptr.
sysrec* startup_find(univ_rec& univ, const std::string& code);

// The start-up universe for a few lookups, as `kesh-cli report` makes: galaxy
// 0 with its root alone, and `apart` set to make every node below it apart
// and keep them all. Lookups through startup_find_apart then fill one node a
// level, where the tree's fills eight, and give the tree's systems.
void startup_universe_apart(univ_rec& univ, qtr_apart& apart);
// The system a code names, as startup_find; it stays valid while `apart` does.
sysrec* startup_find_apart(univ_rec& univ, const std::string& code, qtr_apart& apart);
// How the lookup of the start-up galaxy reads a code typed as `text`, when
// that differs from the text: the code written the way kesh writes codes
// ("2Abcqc3BOx0x2A" is read as "2Abcqc3BOx42"). "" when the text is written
// so already, or when no code is read out of it (it then names nothing).
std::string startup_read_as(const std::string& text);
