// maps/map_sector.h - a sector node's systems projected on the x-y plane:
// dots by primary star class and number of stars, rings for habitable
// worlds, list indices where there is room, the child-node grid, a legend
// and a scale bar.
#pragma once
#include <cstdint>
#include <vector>

#include "maps/map_draw.h"

struct qtrnode;
struct sysrec;

// Where the node's cube lies on a size x size map.
map_view map_sector_view(int32_t size, const qtrnode& node);

// True when a world of the system (planet, belt or moon) is of a habitable
// type; locks and unlocks the system to look.
bool map_habitable(sysrec* sys);

// Draws the whole map; habitable[i] tells whether list entry i has a
// habitable world.
void map_sector(map_canvas& c, const qtrnode& node, const std::vector<bool>& habitable);
