"""The map's tiles of a slab: the JSON twin of a star tile lists the systems
the tile draws (each the system of its code, inside the tile and the slab),
the slab parameters are checked, and a slab moved to a system's height
shows that system."""
import json
import os
import re

import pytest

from conftest import cli

CODE = "2Abcqc3BOx42"
LY = 500  # galaxy units to the light year
HALF = 14946530 / 2 / LY  # half the side of the tiles' root square, light years


def tile_of(x, y, z):
    # The tile (z, tx, ty) holding the point (x, y) light years.
    width = 2 * HALF / 2 ** z
    return int((x + HALF) // width), int((HALF - y) // width), width


def get_json(server, path):
    status, headers, body = server.get(path)
    assert status == 200 and headers["Content-Type"].startswith("application/json"), body
    return json.loads(body)


def test_a_tile_lists_the_systems_of_its_square_and_slab(server):
    sys = json.loads(cli("system", CODE, "--json"))
    x, y, z = (v / LY for v in sys["pos"])
    for zoom, thickness in [(14, 20), (13, 4), (12, 60)]:
        tx, ty, width = tile_of(x, y, zoom)
        path = "/api/v1/tiles/%d/%d/%d.json?height=%.1f&thickness=%d" % (zoom, tx, ty, z, thickness)
        systems = get_json(server, path)["systems"]
        codes = [s["code"] for s in systems]
        assert CODE in codes, path
        assert len(codes) == len(set(codes))
        left, top = -HALF + tx * width, HALF - ty * width
        for s in systems:
            assert set(s) == {"code", "x", "y", "z", "class", "stars", "habitable"}
            assert left <= s["x"] < left + width and top - width < s["y"] <= top, s
            assert abs(s["z"] - round(z, 1)) <= thickness / 2, s
        # Each listed system is the one its code names, where the list puts it.
        for s in systems[:5] + [systems[codes.index(CODE)]]:
            one = json.loads(cli("system", s["code"], "--json"))
            assert [v / LY for v in one["pos"]] == pytest.approx([s["x"], s["y"], s["z"]], abs=1e-9)
            assert s["stars"] == one["star"]["nstars"]
    # The default slab (the mid-plane, 20 ly thick) leaves out a system 56 ly above it.
    tx, ty, _ = tile_of(x, y, 14)
    assert CODE not in [s["code"] for s in get_json(server, "/api/v1/tiles/14/%d/%d.json" % (tx, ty))["systems"]]


def test_neighbouring_tiles_list_each_system_once(server):
    # Four tiles meeting at a corner, across a thick slab: no code twice.
    seen = []
    for dx in (0, 1):
        for dy in (0, 1):
            seen += [s["code"] for s in get_json(
                server, "/api/v1/tiles/13/%d/%d.json?thickness=200" % (4090 + dx, 4100 + dy))["systems"]]
    assert seen and len(seen) == len(set(seen))


def test_tiles_without_stars_list_none_and_slabs_are_checked(server):
    assert get_json(server, "/api/v1/tiles/8/125/187.json") == {"systems": []}
    for query in ["thickness=1", "thickness=201", "thickness=nan", "height=15001", "height=-1e9", "height=abc"]:
        for ext in ("png", "json"):
            status, _, body = server.get("/api/v1/tiles/12/2000/3000.%s?%s" % (ext, query))
            assert status == 400, (query, ext)
            doc = json.loads(body)
            assert doc["error"].startswith("bad parameter") and doc["hint"]
    status, headers, body = server.get("/api/v1/tiles/9/250/260.png?height=-120&thickness=200")
    assert status == 200 and headers["Content-Type"] == "image/png" and body[:4] == b"\x89PNG"


def test_the_tile_example_of_the_api_page_is_what_the_server_answers(server):
    doc = open(os.path.join(os.path.dirname(__file__), "..", "..", "docs", "api.md")).read()
    m = re.search(r'curl -s "http://127\.0\.0\.1:8080(/api/v1/tiles/[^"]+\.json[^"]*)"\n```\n\n```json\n(.*)\n```', doc)
    assert m, "no tile JSON example in docs/api.md"
    status, _, body = server.get(m.group(1))
    assert status == 200 and body.decode().rstrip("\n") == m.group(2)
