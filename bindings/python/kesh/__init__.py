"""kesh: a deterministic universe of galaxies, star systems, planets and moons.

    >>> import kesh
    >>> u = kesh.Universe()
    >>> u.system("2Abcqc3BOx42").planets[0].display_name
    'Una'

Every value equals what ``kesh-cli`` prints for the same code; ``System.to_dict()``
is the JSON of ``kesh-cli system CODE --json``. A code or node that names
nothing raises KeyError, a bad argument ValueError. See docs/python.md.
"""
from ._kesh import (  # noqa: F401
    START_TIME,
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


def frames(node, depth=0, *, jobs=1, universe=None, chunk=4096):
    """The catalogue of a region as pandas DataFrames (systems, stars, bodies).

    The columns are those of the SQLite catalogue (docs/catalogue.md), in the
    same order: INTEGER columns as int64 (pandas' nullable Int64 where the
    column has NULLs), REAL as float64 (NaN for NULL), TEXT as objects (None
    for NULL). Systems are generated on ``jobs`` threads and gathered
    ``chunk`` systems at a time, so memory stays the frames themselves plus one
    chunk.
    """
    import pandas as pd

    if isinstance(chunk, bool) or not isinstance(chunk, numbers.Integral) or chunk < 1:
        raise ValueError("chunk must be a whole number of systems, 1 or more, not %r" % (chunk,))
    u = universe if universe is not None else Universe()
    columns = [dict() for _ in TABLES]
    kinds = [dict() for _ in TABLES]
    with u.catalogue(node, depth, jobs=jobs) as region:
        while True:
            part = _frame_chunk(region, chunk)
            if part is None:
                break
            for t, name in enumerate(TABLES):
                for col, (values, nulls) in part[name].items():
                    columns[t].setdefault(col, []).append((values, nulls))
                    if col not in kinds[t]:
                        kinds[t][col] = ("text" if isinstance(values, list)
                                         else "int" if values.dtype.kind == "i" else "real")
    if not columns[0]:  # no system: the columns all the same, empty
        part = _frame_chunk_empty()
        for t, name in enumerate(TABLES):
            for col, (values, nulls) in part[name].items():
                columns[t][col] = []
                kinds[t][col] = ("text" if isinstance(values, list)
                                 else "int" if values.dtype.kind == "i" else "real")
    out = []
    for t in range(len(TABLES)):
        data = {}
        for col in list(columns[t]):
            data[col] = _column(columns[t].pop(col), kinds[t][col])
        out.append(pd.DataFrame(data, copy=False))
    return Frames(*out)


def _frame_chunk_empty():
    from ._kesh import _empty_chunk
    return _empty_chunk()
