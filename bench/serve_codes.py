#!/usr/bin/python3
"""Codes of systems spread across the galaxy, for the server's load test:
random walks down the sector tree through a running server's API (children
with systems, chosen by a fixed seed), each ending in a node whose own
systems are listed. The codes are printed in a random order (fixed seed), so
that requests made one after another land anywhere in the galaxy, not in one
node. Usage: serve_codes.py BASE_URL COUNT > codes.txt"""
import json
import random
import sys
import urllib.request

base, count = sys.argv[1].rstrip("/"), int(sys.argv[2])
rng = random.Random(7)


def get(path):
    with urllib.request.urlopen(base + "/api/v1/" + path, timeout=60) as r:
        return json.loads(r.read())


codes = set()
while len(codes) < count:
    node = "B0"
    for _ in range(rng.randint(6, 11)):
        kids = [c for c in get("sector/%s/children" % node)["children"] if c["syscnt"] > c["inhcnt"]]
        if not kids:
            break
        node = rng.choice(kids)["name"]
    for s in get("sector/" + node)["systems"]:
        if not s["inh"]:
            codes.add(s["name"])
chosen = sorted(codes)[:count]
rng.shuffle(chosen)
for c in chosen:
    print(c)
