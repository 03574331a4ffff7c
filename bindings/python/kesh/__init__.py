"""kesh: a deterministic universe of galaxies, star systems, planets and moons.

    >>> import kesh
    >>> u = kesh.Universe()
    >>> u.system("2Abcqc3BOx42").planets[0].display_name
    'Una'

Every value equals what ``kesh-cli`` prints for the same code; ``System.to_dict()``
is the JSON of ``kesh-cli system CODE --json``. A code or node that names
nothing raises KeyError (with "did you mean" codes), a bad argument
ValueError. ``kesh.frames`` gives pandas DataFrames of a region, and
``kesh.frames.near``, ``.route``, ``.system`` and ``.sphere`` those of a
neighbourhood, a route, one system and a sphere round a system. See
docs/python.md.
"""
from ._kesh import (  # noqa: F401
    ATMOSPHERES,
    CLASSES,
    KINDS,
    PRESSURES,
    START_TIME,
    TYPES,
    WATERS,
    Body,
    Nearest,
    Neighbour,
    NoRouteError,
    Region,
    Sector,
    SectorEntry,
    Star,
    Stop,
    System,
    Universe,
    World,
    __version__,
    _frame_chunk,
    _systems_chunk,
)

import numbers

TABLES = ("systems", "stars", "bodies")


class Frames(tuple):
    """The three tables of a region as pandas DataFrames: systems, stars, bodies."""

    __slots__ = ()

    def __new__(cls, systems, stars, bodies):
        return tuple.__new__(cls, (systems, stars, bodies))

    systems = property(lambda self: self[0], doc="one row per system")
    stars = property(lambda self: self[1], doc="one row per star")
    bodies = property(lambda self: self[2], doc="one row per planet, belt and moon")


def _column(chunks, kind):
    import numpy as np
    import pandas as pd

    values = [v for v, _ in chunks]
    nulls = np.concatenate([n for _, n in chunks]) if chunks else np.zeros(0, bool)
    if kind == "text":
        out = []
        for v in values:
            out.extend(v)
        return pd.array(out, dtype=object) if out else pd.array([], dtype=object)
    data = np.concatenate(values) if values else np.zeros(0, np.int64 if kind == "int" else np.float64)
    if kind == "int":
        return pd.arrays.IntegerArray(data, nulls) if nulls.any() else data
    return data


def _chunk_kinds(part, columns, kinds):
    for t, name in enumerate(TABLES):
        for col, (values, nulls) in part[name].items():
            columns[t].setdefault(col, []).append((values, nulls))
            if col not in kinds[t]:
                kinds[t][col] = ("text" if isinstance(values, list)
                                 else "int" if values.dtype.kind == "i" else "real")


def _assemble(parts):
    """Frames of the column chunks `parts` gives (the columns, empty, when none)."""
    import pandas as pd

    columns = [dict() for _ in TABLES]
    kinds = [dict() for _ in TABLES]
    for part in parts:
        _chunk_kinds(part, columns, kinds)
    if not columns[0]:  # no system: the columns all the same, empty
        _chunk_kinds(_frame_chunk_empty(), columns, kinds)
        for t in range(len(TABLES)):
            for col in columns[t]:
                columns[t][col] = []
    out = []
    for t in range(len(TABLES)):
        data = {}
        for col in list(columns[t]):
            data[col] = _column(columns[t].pop(col), kinds[t][col])
        out.append(pd.DataFrame(data, copy=False))
    return Frames(*out)


def _check_chunk(chunk):
    if isinstance(chunk, bool) or not isinstance(chunk, numbers.Integral) or chunk < 1:
        raise ValueError("chunk must be a whole number of systems, 1 or more, not %r" % (chunk,))


def frames(node, depth=0, *, jobs=1, universe=None, chunk=4096):
    """The catalogue of a region as pandas DataFrames (systems, stars, bodies).

    The columns are those of the SQLite catalogue (docs/catalogue.md), in the
    same order: INTEGER columns as int64 (pandas' nullable Int64 where the
    column has NULLs), REAL as float64 (NaN for NULL), TEXT as objects (None
    for NULL). Systems are generated on ``jobs`` threads and gathered
    ``chunk`` systems at a time, so memory stays the frames themselves plus one
    chunk.

    ``frames.near``, ``frames.route``, ``frames.system`` and ``frames.sphere``
    give the frames of a neighbourhood, a route, one system and the systems
    of a sphere round a system.
    """
    _check_chunk(chunk)
    u = universe if universe is not None else Universe()

    def parts():
        with u.catalogue(node, depth, jobs=jobs) as region:
            while True:
                part = _frame_chunk(region, chunk)
                if part is None:
                    return
                yield part

    return _assemble(parts())


def _near_frame(code, radius=10.0, *, universe=None, **filters):
    """``Universe.near`` as a DataFrame, nearest first: code, distance (ly),
    x, y, z (galaxy units), nstars, primary (the primary star's kind) and
    worlds (with a filter, the display names of the worlds that pass)."""
    import numpy as np
    import pandas as pd

    u = universe if universe is not None else Universe()
    rows = u.near(code, radius, **filters)
    real = lambda values: np.array(values, dtype=np.float64)  # noqa: E731
    whole = lambda values: np.array(values, dtype=np.int64)  # noqa: E731
    return pd.DataFrame({
        "code": pd.array([n.code for n in rows], dtype=object),
        "distance": real([n.distance for n in rows]),
        "x": real([n.pos[0] for n in rows]), "y": real([n.pos[1] for n in rows]),
        "z": real([n.pos[2] for n in rows]),
        "nstars": whole([n.nstars for n in rows]),
        "primary": whole([n.primary for n in rows]),
        "worlds": pd.array([n.worlds for n in rows], dtype=object),
    })


def _route_frame(start, target, jump, *, universe=None, max_looked=0):
    """``Universe.route`` as a DataFrame: one row a stop, the start first:
    code, jump (ly from the stop before; 0 for the start), total (ly)."""
    import numpy as np
    import pandas as pd

    u = universe if universe is not None else Universe()
    stops = u.route(start, target, jump, max_looked=max_looked)
    return pd.DataFrame({
        "code": pd.array([s.code for s in stops], dtype=object),
        "jump": np.array([s.jump for s in stops], dtype=np.float64),
        "total": np.array([s.total for s in stops], dtype=np.float64),
    })


def _system_frames(code, *, universe=None):
    """One system as Frames (systems, stars, bodies): its rows of the catalogue's tables."""
    u = universe if universe is not None else Universe()
    return _assemble([_systems_chunk(u, [code])])


def _sphere_frames(code, radius=10.0, *, universe=None, chunk=4096):
    """The system ``code`` and every system within ``radius`` light years of it
    as Frames of the catalogue's tables, nearest first (the centre first, ties
    by code); ``systems`` has one more column, ``distance`` (ly). Systems are
    generated ``chunk`` at a time."""
    _check_chunk(chunk)
    u = universe if universe is not None else Universe()
    near = u.near(code, radius)
    centre = u.system(code).code
    codes = [centre] + [n.code for n in near]

    def parts():
        for at in range(0, len(codes), chunk):
            yield _systems_chunk(u, codes[at:at + chunk])

    f = _assemble(parts())
    f.systems["distance"] = [0.0] + [n.distance for n in near]
    return f


frames.near = _near_frame
frames.route = _route_frame
frames.system = _system_frames
frames.sphere = _sphere_frames


def _frame_chunk_empty():
    from ._kesh import _empty_chunk
    return _empty_chunk()


def read_catalogue(path):
    """The tables of an SQLite catalogue file (``kesh-cli catalogue`` or ``merge``) as Frames.

    Columns and types as ``frames`` gives them, rows in the file's key order.
    Reads a file of either layout: schema_version 2 (bodies with the dice
    column only when written with --with-dice) or the layout before it (no
    schema_version row, the dice in bodies). A later layout raises ValueError.
    """
    import pathlib
    import sqlite3

    import numpy as np
    import pandas as pd

    con = sqlite3.connect(pathlib.Path(path).resolve().as_uri() + "?mode=ro", uri=True)
    try:
        row = con.execute("SELECT value FROM meta WHERE key = 'schema_version'").fetchone()
        version = row[0] if row else "1"
        if version not in ("1", "2"):
            raise ValueError("%s: a catalogue of layout %s, which this kesh cannot read" % (path, version))
        empty = _frame_chunk_empty()
        out = []
        for name, key in zip(TABLES, ("code", "code, star", "code, pln, moon")):
            cur = con.execute("SELECT * FROM %s ORDER BY %s" % (name, key))
            cols = [d[0] for d in cur.description]
            rows = cur.fetchall()
            data = {}
            for i, col in enumerate(cols):
                values = [r[i] for r in rows]
                kind = empty[name][col][0]
                if isinstance(kind, list):
                    data[col] = pd.array(values, dtype=object)
                elif kind.dtype.kind == "i":
                    data[col] = (pd.array(values, dtype="Int64") if None in values
                                 else np.array(values, dtype=np.int64))
                else:
                    data[col] = np.array([np.nan if v is None else v for v in values], dtype=np.float64)
            out.append(pd.DataFrame(data, columns=cols))
        return Frames(*out)
    finally:
        con.close()
