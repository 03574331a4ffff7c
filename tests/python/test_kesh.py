# The Python module gives what kesh-cli gives: the same systems, answers,
# catalogue tables and digests; bad input raises, never crashes; threads on
# their own universes agree with one thread.
import lzma
import math
import pathlib
import sqlite3
import threading

import pytest

import kesh

FIXTURES = pathlib.Path(__file__).resolve().parents[1] / "fixtures"
GOLDEN = ["2Abcqc3BOx42", "2AbcqdZBGx14", "2AbcqdZBGx27", "2AbcqdZBGx32", "2AbcqdZBGx33",
          "2AbcqYdBux39", "2AbcqYdBux49", "2AbcqYdBWx14", "2AbcqYdBWx22"]


@pytest.mark.parametrize("code", GOLDEN)
def test_system_is_the_cli_json(universe, cli, code):
    text = cli("system", code, "--json")
    s = universe.system(code)
    assert s.json + "\n" == text
    want = cli.json("system", code, "--json")
    assert s.to_dict() == want
    # The attributes hold the same values as the JSON, moons under their planet.
    assert (s.code, s.id, list(s.pos), s.nstars) == (want["name"], want["id"], want["pos"], want["star"]["nstars"])
    assert [st.kind for st in s.stars] == want["star"]["kind"]
    assert len(s.planets) == len(want["planets"])
    for p, wp in zip(s.planets, want["planets"]):
        assert (p.name, p.display_name, p.typ, p.temp, p.orbit) == (
            wp["name"], wp["display_name"], wp["typ"], wp["temp"], wp["orbit"])
        assert p.mass == pytest.approx(wp["mass"], rel=1e-6)
        assert [(m.name, m.display_name, m.orbk) for m in p.moons] == [
            (wm["name"], wm["display_name"], wm["orbk"]) for wm in wp["moons"]]


def test_units_and_names(universe):
    s = universe.system("2Abcqc3BOx42")
    p = s.planets[0]
    assert p.display_name == "Una" and p.kind == "planet" and p.type_name
    assert p.diameter_m == p.diam * 1000
    assert p.temperature_k == p.temp + 273.15
    assert p.mass_kg == pytest.approx(p.mass * 5.9722e24)
    assert p.escape_velocity_m_s == pytest.approx(p.vesc / 100)
    assert p.pressure_pa == pytest.approx(p.press * 101325)
    assert p.rotation_s == p.rot * 3600 and p.orbit_m == p.orbm
    star = s.stars[0]
    assert star.class_name == star.kind_name + str(star.digit)
    assert star.mass_kg == pytest.approx(star.mass * 1.9889194444e30)


def test_near_route_sector_objects_are_the_cli_answers(universe, cli):
    want = cli.json("near", "2Abcqc3BOx42", "--radius", "8", "--habitable", "--json")
    got = universe.near("2Abcqc3BOx42", 8, habitable=True)
    assert [(n.code, n.distance, list(n.pos), n.nstars, n.worlds) for n in got] == [
        (w["code"], w["distance"], w["pos"], w["stars"], w["worlds"]) for w in want["systems"]]

    want = cli.json("near", "2Abcqc3BOx42", "--radius", "6", "--json")
    assert [n.code for n in universe.near("2Abcqc3BOx42", 6)] == [w["code"] for w in want["systems"]]

    want = cli.json("route", "2Abcqc3BOx42", "2AbcqdZBGx14", "--jump", "3", "--json")
    got = universe.route("2Abcqc3BOx42", "2AbcqdZBGx14", want["jump"])
    assert [(s.code, s.jump, s.total) for s in got] == [(w["code"], w["jump"], w["total"]) for w in want["stops"]]

    want = cli.json("sector", "2Abcqc3BO", "--json")
    got = universe.sector("2Abcqc3BO")
    assert (got.name, got.lv, got.seed, list(got.centre), got.size, got.inhcnt, got.syscnt) == (
        want["name"], want["lv"], want["seed"], want["centre"], want["size"], want["inhcnt"], want["syscnt"])
    assert [(e.index, e.code, e.id, list(e.pos), e.inherited, e.kinds) for e in got.systems] == [
        (w["index"], w["name"], w["id"], w["pos"], w["inh"], w["star"]["kind"]) for w in want["systems"]]

    for args, time in [((), None), (("--time", "1e6"), 1e6)]:
        want = cli.json("objects", "2AbcqYdBux49", "--json", *args)
        got = universe.objects("2AbcqYdBux49", time)
        assert [(b.index, b.kind, b.name, b.parent, b.mass, b.radius, list(b.pos), list(b.vel)) for b in got] == [
            (w["index"], w["kind"], w["name"], w["parent"], w["mass"], w["rad"], w["pos"], w["vel"]) for w in want]


def test_nearest_is_the_cli_answer(universe, cli):
    for kw, args in [({"kind": "black hole"}, ["--kind", "black hole"]),
                     ({"habitable": True, "count": 2}, ["--habitable", "--count", "2"]),
                     ({"stars": 3}, ["--stars", "3"]), ({"life": True, "class_": "g"}, ["--life", "--class", "g"])]:
        want = cli.json("nearest", "2Abcqc3BOx42", *args, "--json")
        got = universe.nearest("2Abcqc3BOx42", **kw)
        assert got.radius == want["radius"] and len(got) == len(want["systems"]) > 0
        assert [(n.code, n.distance, n.worlds) for n in got] == [
            (w["code"], w["distance"], w.get("worlds", [])) for w in want["systems"]]
        assert got[-1].code == got.systems[-1].code
    none = universe.nearest("2Abcqc3BOx42", kind="Black Hole", stars=3, bound=6)
    assert len(none) == 0 and none.radius == 6


def test_stars_are_described(universe):
    stars = universe.system("2Abcqc3BOx42").stars
    assert [(s.class_name, s.description) for s in stars] == [("M6", "main sequence"), ("F0", "white dwarf")]
    f = kesh.frames("2Abcqc3BO", 1)
    assert f.stars.description.value_counts()["white dwarf"] == 15
    companions = f.stars[f.stars.star > 1]  # 13 white dwarfs that the letter alone calls F0
    assert ((companions.description == "white dwarf") & (companions["class"] == "F0")).sum() == 13


def cells(frame):
    """Rows of a frame as tuples, NULL as None, whole reals as ints."""
    def cell(v):
        if v is None or (isinstance(v, float) and math.isnan(v)) or v is getattr(__import__("pandas"), "NA"):
            return None
        if hasattr(v, "item"):
            v = v.item()
        return v
    return [tuple(cell(v) for v in row) for row in frame.astype(object).itertuples(index=False)]


def test_frames_equal_the_sqlite_catalogue(cli, tmp_path):
    db = tmp_path / "c.db"
    cli("catalogue", "2Abcqc3", "--depth", "1", "--out", str(db), "--with-dice", "--quiet")
    con = sqlite3.connect(str(db))
    f = kesh.frames("2Abcqc3", 1, jobs=2)
    for name, frame, key in zip(kesh.TABLES, f, ["code", "code, star", "code, pln, moon"]):
        cur = con.execute(f"SELECT * FROM {name} ORDER BY {key}")
        assert list(frame.columns) == [d[0] for d in cur.description]
        rows = cur.fetchall()
        width = key.count(",") + 1
        assert len(rows) > 0 and sorted(cells(frame), key=lambda r: r[:width]) == rows, name
    assert f.systems["code"].is_unique
    assert str(f.bodies["plnidx"].dtype) == "Int64" and f.bodies["mass"].dtype == "float64"
    empty = kesh.frames("B0B0B0", 0, universe=kesh.Universe())  # a region without systems
    assert len(empty.systems) == 0 and list(empty.bodies.columns) == list(f.bodies.columns)


def test_read_catalogue_reads_either_layout(cli, tmp_path):
    # The layout before schema_version 2 (tests/fixtures/catalogue/), today's
    # with and without the dice, and the frames made in the process: the same.
    old = tmp_path / "old.db"
    with lzma.open(FIXTURES / "catalogue" / "2Abcqc3BO-layout1.sqlite.xz") as f:
        old.write_bytes(f.read())
    for flags in ([], ["--with-dice"]):
        cli("catalogue", "2Abcqc3BO", "--out", str(tmp_path / "new.db"), "--force", "--quiet", *flags)
        new, before = kesh.read_catalogue(tmp_path / "new.db"), kesh.read_catalogue(old)
        for n, b in zip(new, before):
            assert n.equals(b if flags else b.drop(columns=["dice"], errors="ignore"))
    made = kesh.frames("2Abcqc3BO")
    for n, m, key in zip(new, made, (["code"], ["code", "star"], ["code", "pln", "moon"])):
        assert n.equals(m.sort_values(key).reset_index(drop=True)), key
    sqlite3.connect(str(tmp_path / "new.db")).execute(
        "UPDATE meta SET value = '3' WHERE key = 'schema_version'").connection.commit()
    with pytest.raises(ValueError, match="layout 3"):
        kesh.read_catalogue(str(tmp_path / "new.db"))


def test_frames_refuse_chunks_of_no_systems(universe):
    # A chunk of no systems would read as the region's end: empty frames.
    for chunk in (0, -1, 2.5, True, "8"):
        with pytest.raises(ValueError):
            kesh.frames("2Abcqc3BO", 0, universe=universe, chunk=chunk)
    with universe.catalogue("2Abcqc3BO", 0) as region:
        with pytest.raises(ValueError):
            kesh._frame_chunk(region, 0)
    small = kesh.frames("2Abcqc3BO", 0, universe=universe, chunk=1)
    whole = kesh.frames("2Abcqc3BO", 0, universe=universe)
    assert len(small.systems) > 1 and small.systems.equals(whole.systems)


def test_catalogue_iterates_in_the_catalogue_order(universe, cli, tmp_path):
    out = tmp_path / "c.jsonl"
    cli("catalogue", "2Abcqc3B", "--depth", "2", "--format", "jsonl", "--out", str(out), "--quiet")
    lines = out.read_text().splitlines()
    for jobs in (1, 3):
        region = universe.catalogue("2Abcqc3B", 2, jobs=jobs)
        assert [s.json for s in region] == lines
        assert region.digest == cli("catalogue", "2Abcqc3B", "--depth", "2", "--digest").strip()
    # Left early: the workers stop, nothing hangs.
    with universe.catalogue("B0", 12, jobs=2) as region:
        first = [next(region) for _ in range(3)]
    assert len(first) == 3 and region.digest == ""
    with pytest.raises(StopIteration):
        next(region)


@pytest.mark.parametrize("call, error", [
    (lambda u: u.system("2Abcqc3BOx9999"), KeyError),
    (lambda u: u.system("2Abcqc3BO"), KeyError),
    (lambda u: u.system(""), KeyError),
    (lambda u: u.system("2Abcqc3BOx99999999999"), KeyError),
    (lambda u: u.system("2Abcqc3BOx42\0junk"), ValueError),
    (lambda u: u.system("\xff\x00\x01" * 500), ValueError),
    (lambda u: u.sector("x"), KeyError),
    (lambda u: u.objects("nothing"), KeyError),
    (lambda u: u.objects("2Abcqc3BOx42", float("nan")), ValueError),
    (lambda u: u.objects("2Abcqc3BOx42", -1e308), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", -1), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 1e9), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, star="Q"), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, type=99), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, type=0), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, type="Oceans"), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, type="Ocean\0"), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, type=12.0), TypeError),
    (lambda u: u.nearest("2Abcqc3BOx42", type="terran "), ValueError),
    (lambda u: u.suggest("2Abcqc3BOx42\0"), ValueError),
    (lambda u: u.near("2Abcqc3BOx42", 5, limit=-1), ValueError),
    (lambda u: u.near("nothing", 5), KeyError),
    (lambda u: u.nearest("2Abcqc3BOx42", 0), ValueError),
    (lambda u: u.nearest("2Abcqc3BOx42", 1001), ValueError),
    (lambda u: u.nearest("2Abcqc3BOx42", bound=1e9), ValueError),
    (lambda u: u.nearest("2Abcqc3BOx42", kind="dwarf"), ValueError),
    (lambda u: u.nearest("2Abcqc3BOx42", class_="Q"), ValueError),
    (lambda u: u.nearest("2Abcqc3BOx42", stars=4), ValueError),
    (lambda u: u.nearest("nothing"), KeyError),
    (lambda u: u.route("2Abcqc3BOx42", "2Abcqc3BOx7", 0), ValueError),
    (lambda u: u.route("2Abcqc3BOx42", "nothing", 2), KeyError),
    (lambda u: u.route("2Abcqc3BOx42", "2AbcqdZBGx14", 0.01), kesh.NoRouteError),
    (lambda u: u.catalogue("2Abcqc3", 13), ValueError),
    (lambda u: u.catalogue("2Abcqc3", 1, jobs=0), ValueError),
    (lambda u: u.catalogue("2Abcqc3BOx42", 1), KeyError),
    (lambda u: u.system(42), TypeError),
])
def test_bad_input_raises(universe, call, error):
    with pytest.raises(error):
        call(universe)
    assert universe.system("2Abcqc3BOx42").planets[0].display_name == "Una"  # still sound


def test_two_threads_on_two_universes_agree_with_one():
    codes = GOLDEN + [f"2Abcqc3BOx{i}" for i in range(20)]

    def answers(u, out):
        for c in codes:
            out.append(u.system(c).json)
        out.append([n.code for n in u.near("2Abcqc3BOx42", 5)])

    one = []
    answers(kesh.Universe(), one)
    results = [[], []]
    threads = [threading.Thread(target=answers, args=(kesh.Universe(), r)) for r in results]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results[0] == one and results[1] == one
    # One universe shared by two threads: calls wait for each other, answers the same.
    shared = kesh.Universe()
    results = [[], []]
    threads = [threading.Thread(target=answers, args=(shared, r)) for r in results]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results[0] == one and results[1] == one


def test_objects_outlive_their_universe():
    u = kesh.Universe()
    s = u.system("2Abcqc3BOx42")
    moons = s.planets[1].moons
    del u, s
    assert moons[0].display_name == "Dua Una"


def test_codes_tell_how_they_are_read():
    u = kesh.Universe()
    assert u.read_as("2Abcqc3BOx42") == "2Abcqc3BOx42"
    assert u.read_as("2Abcqc3BOx0x2A") == "2Abcqc3BOx42"
    for garbled in ("2Abc!!x1", "2Abc\u00e9x1"):
        read = u.read_as(garbled)
        assert read != garbled
        u.system(garbled)  # lenient: read as another code
        with pytest.raises(KeyError, match="reads as '" + read):
            kesh.Universe(strict=True).system(garbled)
    with pytest.raises(KeyError):
        u.read_as("2Abcqc3BO")  # a node, no system code
    strict = kesh.Universe(strict=True)
    assert strict.system("2Abcqc3BOx42").to_dict()["name"] == "2Abcqc3BOx42"
    with pytest.raises(KeyError):
        strict.near("2Abcqc3BOx0x2A", 5)


def test_filters_take_names_in_any_case(universe, cli):
    want = cli.json("near", "2Abcqc3BOx42", "--radius", "12", "--type", "Ocean", "--json")
    assert want["systems"]
    import numpy

    for type_ in ("Ocean", "ocean", "OCEAN", 12, numpy.int64(12)):
        got = universe.near("2Abcqc3BOx42", 12, type=type_)
        assert [(n.code, n.distance, n.worlds) for n in got] == [
            (w["code"], w["distance"], w["worlds"]) for w in want["systems"]], type_
    got = universe.nearest("2Abcqc3BOx42", type="gas giant", kind="WHITE DWARF", class_="f")
    assert got[0].code == cli.json("nearest", "2Abcqc3BOx42", "--type", "Gas Giant", "--kind", "white dwarf",
                                   "--class", "F", "--json")["systems"][0]["code"]
    # The lists are the names the worlds and stars carry.
    s = universe.system("2Abcqc3BOx42")
    for w in s.planets + s.planets[1].moons:
        assert kesh.TYPES[w.typ - 1] == w.type_name and kesh.ATMOSPHERES[w.comp - 1] == w.comp_name
        assert kesh.PRESSURES[w.atmcls - 1] == w.atm_name and kesh.WATERS[w.wkind - 1] == w.water_name
    assert {st.description for st in s.stars} <= set(kesh.KINDS) and s.stars[0].kind_name in kesh.CLASSES
    # A name no type has: the error names every choice.
    for bad, error in [("Oceans", ValueError), (0, ValueError), (24, ValueError), (2**70, ValueError),
                       (True, TypeError), (12.0, TypeError)]:
        with pytest.raises(error) as e:
            universe.near("2Abcqc3BOx42", 5, type=bad)
        if error is ValueError:
            assert all(name in str(e.value) for name in kesh.TYPES)
    with pytest.raises(ValueError) as e:
        universe.nearest("2Abcqc3BOx42", kind="dwarf")
    assert all(k in str(e.value) for k in kesh.KINDS)


def test_codes_typed_wrong_get_suggestions(universe):
    with pytest.raises(KeyError, match=r"did you mean 2Abcqc3BOx42 \(case\)"):
        universe.system("2abcqc3BOx42")
    with pytest.raises(KeyError, match=r"did you mean 2Abcqc3BOx42 \(case\)"):
        universe.near("2abcqc3BOx42", 5)
    assert universe.suggest("2abcqc3BOx42") == [("2Abcqc3BOx42", "case"), ("2acamRx42", "case")]
    assert universe.suggest("2Abcqc3BOx42") == [("2Abcqc3B0x42", "O and 0")]  # a real system beside it
    assert universe.suggest("2Abcqc3BOx99") == []


def test_systems_are_equal_by_code_and_pickle(universe):
    import pickle

    s = universe.system("2Abcqc3BOx42")
    again = kesh.Universe().system("2Abcqc3BOx0x2A")  # read leniently as the same system
    assert s == again and hash(s) == hash(again) and len({s, again}) == 1
    assert s != universe.system("2Abcqc3BOx41") and s != "2Abcqc3BOx42"
    loaded = pickle.loads(pickle.dumps([s, s.planets[0].name]))
    assert loaded[0] == s and loaded[0].json == s.json and loaded[1] == s.planets[0].name
    with pytest.raises(ValueError):
        kesh.System.__new__(kesh.System).__setstate__(("a", "b"))


def test_frames_of_near_route_and_one_system_are_the_cli_answers(universe, cli):
    want = cli.json("near", "2Abcqc3BOx42", "--radius", "8", "--habitable", "--json")["systems"]
    f = kesh.frames.near("2Abcqc3BOx42", 8, habitable=True, universe=universe)
    assert list(f.columns) == ["code", "distance", "x", "y", "z", "nstars", "primary", "worlds"]
    assert [(r.code, r.distance, [r.x, r.y, r.z], r.nstars, r.worlds) for r in f.itertuples()] == [
        (w["code"], w["distance"], w["pos"], w["stars"], w["worlds"]) for w in want]
    assert len(kesh.frames.near("2Abcqc3BOx42", 3, type="Rock")) <= len(kesh.frames.near("2Abcqc3BOx42", 3))
    none = kesh.frames.near("2Abcqc3BOx42", 0.01)  # no system: the same columns and types
    assert len(none) == 0 and list(none.dtypes) == list(f.dtypes)

    want = cli.json("route", "2Abcqc3BOx42", "2AbcqdZBGx14", "--jump", "3", "--json")["stops"]
    f = kesh.frames.route("2Abcqc3BOx42", "2AbcqdZBGx14", 3)
    assert [tuple(r) for r in f.itertuples(index=False)] == [(w["code"], w["jump"], w["total"]) for w in want]

    region = kesh.frames("2Abcqc3BO", 0, universe=universe)
    one = kesh.frames.system("2Abcqc3BOx42", universe=universe)
    for got, whole in zip(one, region):
        rows = whole[whole.code == "2Abcqc3BOx42"].reset_index(drop=True)
        assert len(got) > 0 and cells(got) == cells(rows) and list(got.dtypes) == list(rows.dtypes)


def test_frames_of_a_sphere_are_its_systems_nearest_first(universe, cli):
    near = cli.json("near", "2Abcqc3BOx42", "--radius", "4", "--json")["systems"]
    f = kesh.frames.sphere("2Abcqc3BOx0x2A", 4, universe=universe, chunk=3)
    assert list(f.systems.code) == ["2Abcqc3BOx42"] + [w["code"] for w in near]
    assert list(f.systems.distance) == [0.0] + [w["distance"] for w in near]
    one = kesh.frames.system(near[-1]["code"], universe=universe)
    bodies = f.bodies[f.bodies.code == near[-1]["code"]].reset_index(drop=True)
    assert cells(bodies) == cells(one.bodies) and len(f.stars) == f.systems.nstars.sum()
    assert list(f.systems.columns)[:-1] == list(one.systems.columns)
    with pytest.raises(ValueError):
        kesh.frames.sphere("2Abcqc3BOx42", 4, chunk=0)
    with pytest.raises(KeyError):
        kesh.frames.sphere("2abcqc3BOx42", 4)
