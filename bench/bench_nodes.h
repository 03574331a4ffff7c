// bench/bench_nodes.h - the sector nodes whose systems the generation
// benchmarks lock: the rate every other figure is compared with.
#pragma once

// Sixteen nodes of levels 1 .. 12, about 900 systems.
inline constexpr const char* bench_nodes[16] = {
    "1",        "3BW",    "2Ab",       "6RB8",      "2Abc",      "6RZBm",
    "2Abcq",    "52PvBm", "4QPRW",     "3lpru",     "2AbcqcB0",  "6RZq8f",
    "2AbcqYd",  "2Abcqc3BO", "2AbcqYdBu", "2AbcqdZBG",
};
