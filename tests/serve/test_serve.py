"""kesh-cli serve: every endpoint equals kesh-cli, bad input gets its status,
workers do not change answers, SIGTERM finishes what is in flight."""
import concurrent.futures
import gzip
import json
import os
import random
import re
import socket
import subprocess
import threading
import time
import urllib.request

import pytest

from conftest import CLI, Server, cli

CODE = "2Abcqc3BOx42"
OTHER = "2AbcqdZBGx14"

JSON_CASES = [
    ("/api/v1/system/" + CODE, ["system", CODE, "--json"]),
    ("/api/v1/system/" + OTHER, ["system", OTHER, "--json"]),
    ("/api/v1/objects/" + CODE, ["objects", CODE, "--json"]),
    ("/api/v1/objects/" + OTHER + "?time=1000.5", ["objects", OTHER, "--json", "--time", "1000.5"]),
    ("/api/v1/bodies/" + CODE, ["bodies", CODE, "--json"]),
    ("/api/v1/report/" + OTHER, ["report", OTHER, "--json"]),
    ("/api/v1/sector/2Abc", ["sector", "2Abc", "--json"]),
    ("/api/v1/sector/2Abcqc3BO/children", ["sector", "2Abcqc3BO", "--children", "--json"]),
    ("/api/v1/near/" + CODE + "?radius=4", ["near", CODE, "--radius", "4", "--json"]),
    ("/api/v1/near/" + CODE + "?radius=12&habitable=true&limit=5",
     ["near", CODE, "--radius", "12", "--habitable", "--limit", "5", "--json"]),
    ("/api/v1/near/" + CODE + "?radius=8&type=ocean&star=K&life=false",
     ["near", CODE, "--radius", "8", "--type", "ocean", "--star", "K", "--json"]),
    ("/api/v1/near/" + CODE + "?radius=5&kind=White%20Dwarf&stars=2&class=F",
     ["near", CODE, "--radius", "5", "--kind", "white dwarf", "--stars", "2", "--class", "F", "--json"]),
    ("/api/v1/nearest/" + CODE + "?kind=black%20hole", ["nearest", CODE, "--kind", "black hole", "--json"]),
    ("/api/v1/nearest/" + CODE + "?habitable=true&life=true&class=G&count=3&bound=20",
     ["nearest", CODE, "--habitable", "--life", "--class", "G", "--count", "3", "--bound", "20", "--json"]),
    # None within the bound (kesh-cli nearest: exit 1): near's answer over the bound.
    ("/api/v1/nearest/" + CODE + "?stars=3&kind=quasar&bound=6",
     ["near", CODE, "--radius", "6", "--stars", "3", "--kind", "quasar", "--json"]),
    ("/api/v1/route?from=%s&to=%s&jump=3" % (CODE, OTHER), ["route", CODE, OTHER, "--jump", "3", "--json"]),
]


@pytest.mark.parametrize("path,args", JSON_CASES)
def test_json_answers_equal_kesh_cli(server, path, args):
    status, headers, body = server.get(path)
    assert status == 200, body
    assert headers["Content-Type"].startswith("application/json")
    want = cli(*args)
    if "Link" in headers:  # a page with one after it: kesh-cli's text, the link added last
        link = re.fullmatch(r'<(/api/v1/\S+)>; rel="next"', headers["Link"]).group(1)
        want = want[:-2] + b',"next":"' + link.encode() + b'"}\n'
    assert body == want


def pages(server, path, key):
    """The items of every page from path on, following each next link; the links seen."""
    items, links = [], []
    while path:
        status, headers, body = server.get(path)
        assert status == 200, body
        doc = json.loads(body)
        items += doc[key]
        path = doc.get("next")
        assert (headers.get("Link") or None) == (path and '<%s>; rel="next"' % path)
        links.append(path)
    return items, links


def test_near_and_sector_come_in_pages_in_a_stable_order(server):
    whole = json.loads(cli("near", CODE, "--radius", "6", "--json"))["systems"]
    assert len(whole) > 7
    for limit in (7, 50, len(whole), len(whole) + 5):
        got, links = pages(server, "/api/v1/near/%s?radius=6&limit=%d" % (CODE, limit), "systems")
        assert got == whole and len(links) == -(-len(whole) // limit), limit
    whole_sector = json.loads(cli("sector", "2Abc", "--json"))
    got, _ = pages(server, "/api/v1/sector/2Abc?limit=25", "systems")
    assert got == whole_sector["systems"]
    status, _, body = server.get("/api/v1/sector/2Abc?offset=80&limit=25")
    doc = json.loads(body)
    assert [s["index"] for s in doc["systems"]] == list(range(80, whole_sector["syscnt"])) and "next" not in doc
    for bad in ("offset=-1", "limit=0", "offset=x", "limit=1000001"):
        assert server.get("/api/v1/sector/2Abc?" + bad)[0] == 400, bad


def test_a_catalogue_comes_in_pages_with_a_next_link(server, tmp_path):
    cli("catalogue", "2Abcqc3BO", "--depth", "1", "--format", "jsonl", "--out", str(tmp_path / "c.jsonl"), "--quiet")
    whole = (tmp_path / "c.jsonl").read_bytes().splitlines(keepends=True)
    got, path, count = [], "/api/v1/catalogue/2Abcqc3BO?depth=1&limit=7", 0
    while path:
        status, headers, body = server.get(path)
        assert status == 200 and headers["Content-Type"].startswith("application/x-ndjson"), body
        got += body.splitlines(keepends=True)
        link = headers.get("Link")
        path = link and re.fullmatch(r'<(\S+)>; rel="next"', link).group(1)
        count += 1
    assert got == whole and count == -(-len(whole) // 7)
    status, _, body = server.get("/api/v1/catalogue/2Abcqc3BO?depth=1&format=csv&offset=2&limit=3")
    csv_lines = body.decode().splitlines()
    cli("catalogue", "2Abcqc3BO", "--depth", "1", "--format", "csv", "--out", str(tmp_path / "csv"), "--quiet")
    want = (tmp_path / "csv" / "systems.csv").read_text().splitlines()
    assert csv_lines == [want[0]] + want[3:6]
    status, headers, _ = server.get("/api/v1/catalogue/2Abcqc3BO?depth=1&limit=7")
    assert status == 200 and headers["ETag"].startswith('"kesh-')
    assert server.get("/api/v1/catalogue/2Abcqc3BO?depth=1&limit=7", {"If-None-Match": headers["ETag"]})[0] == 304
    assert server.get("/api/v1/catalogue/2Abcqc3BO?limit=10001")[0] == 400


@pytest.mark.parametrize("path,args", [
    ("/api/v1/map/galaxy.png?size=480", ["map", "galaxy", "--size", "480"]),
    ("/api/v1/map/galaxy.svg", ["map", "galaxy"]),
    ("/api/v1/map/sector/2Abc.png", ["map", "sector", "2Abc"]),
    ("/api/v1/map/near/%s.png?radius=6&jump=3&size=600" % CODE,
     ["map", "near", CODE, "--radius", "6", "--jump", "3", "--size", "600"]),
    ("/api/v1/map/near/%s.svg" % CODE, ["map", "near", CODE]),
])
def test_maps_equal_kesh_cli_files(server, tmp_path, path, args):
    status, headers, body = server.get(path)
    assert status == 200, body
    out = tmp_path / ("map." + path.split("?")[0].rsplit(".", 1)[1])
    cli(*args, "--out", str(out))
    assert body == out.read_bytes()  # the same PNG bytes: the same pixels


def test_catalogue_streams_equal_kesh_cli(server, tmp_path):
    cli("catalogue", "2Abcqc3BO", "--depth", "1", "--format", "jsonl", "--out", str(tmp_path / "c.jsonl"), "--quiet")
    status, headers, body = server.get("/api/v1/catalogue/2Abcqc3BO?depth=1")
    assert status == 200 and headers["Transfer-Encoding"] == "chunked"
    assert body == (tmp_path / "c.jsonl").read_bytes()
    cli("catalogue", "2Abcqc3BO", "--depth", "1", "--format", "csv", "--out", str(tmp_path / "csv"), "--quiet")
    status, _, body = server.get("/api/v1/catalogue/2Abcqc3BO?depth=1&format=csv")
    assert status == 200 and body == (tmp_path / "csv" / "systems.csv").read_bytes()


def test_tiles_are_png_of_256_pixels_at_every_zoom(server):
    for z, x, y in [(0, 0, 0), (3, 4, 5), (8, 125, 187), (12, 2000, 3000), (14, 8000, 12000)]:
        status, headers, body = server.get("/api/v1/tiles/%d/%d/%d.png" % (z, x, y))
        assert status == 200 and headers["Content-Type"] == "image/png"
        assert body[:8] == b"\x89PNG\r\n\x1a\n"
        assert int.from_bytes(body[16:20], "big") == 256 and int.from_bytes(body[20:24], "big") == 256


def test_lookup_answers_the_own_code_or_suggestions(server):
    def lookup(q):
        status, _, body = server.get("/api/v1/lookup?q=" + q)
        assert status == 200
        return json.loads(body)
    # A system's own code: itself, and the systems its O and 0 swaps name.
    assert lookup(CODE) == {"query": CODE, "code": CODE, "suggestions": [{"code": "2Abcqc3B0x42", "why": "O and 0"}]}
    assert lookup("2Abcqc3B0x42") == {"query": "2Abcqc3B0x42", "code": "2Abcqc3B0x42",
                                      "suggestions": [{"code": CODE, "why": "O and 0"}]}
    cases = [  # typed, the code it reads as (None: no system), a code it should suggest, why
        ("2Abcqc3BOx4O", "2Abcqc3BOx4", "2Abcqc3BOx40", "O and 0"),  # the index read up to the letter
        ("2Abcqc3Box42", "2Abcqc3Bmx42", CODE, "case"),  # a path letter read in another form
        ("2abcqc3BOx42", None, CODE, "case"),
        ("2Abcqc3BO", None, None, "node"),
    ]
    for typed, reads, want, why in cases:
        got = lookup(typed)
        assert got["code"] == reads, typed
        assert any(s["why"] == why and (want is None or s["code"] == want) for s in got["suggestions"]), got
    status, _, body = server.get("/api/v1/system/2abcqc3BOx42")
    assert status == 404 and CODE in json.loads(body)["hint"]


def raw(server, data):
    """The status line's code of a request sent as bytes."""
    with socket.create_connection(("127.0.0.1", server.port), timeout=30) as s:
        s.sendall(data)
        reply = b""
        while b"\r\n" not in reply:
            chunk = s.recv(4096)
            if not chunk:
                break
            reply += chunk
    m = re.match(rb"HTTP/1\.[01] (\d+)", reply)
    return int(m.group(1)) if m else None


BAD = [  # path, status
    ("/api/v1/system/nosuchcode", 404),
    ("/api/v1/system/2Abcqc3BOx999999999999", 404),
    ("/api/v1/system/%FF%FE", 400),
    ("/api/v1/system/..%2f..%2fetc%2fpasswd", 404),
    ("/api/v1/system/" + "A" * 300, 400),
    ("/api/v1/objects/%s?time=nan" % CODE, 400),
    ("/api/v1/objects/%s?time=" % CODE, 400),
    ("/api/v1/objects/%s?time=1e999" % CODE, 400),
    ("/api/v1/sector/%s" % "Z" * 2, 404),
    ("/api/v1/sector/..%2f/children", 404),
    ("/api/v1/near/%s?radius=-1" % CODE, 400),
    ("/api/v1/near/%s?radius=" % CODE, 400),
    ("/api/v1/near/%s?radius=NaN" % CODE, 400),
    ("/api/v1/near/%s?radius=51" % CODE, 422),
    ("/api/v1/near/%s?radius=1e300" % CODE, 422),
    ("/api/v1/objects/%s?time=1e308" % CODE, 422),
    ("/api/v1/objects/%s?time=-1e308" % CODE, 422),
    ("/api/v1/near/%s?habitable=yes" % CODE, 400),
    ("/api/v1/near/%s?life=" % CODE, 400),
    ("/api/v1/near/%s?type=Unobtainium" % CODE, 400),
    ("/api/v1/near/%s?star=Q" % CODE, 400),
    ("/api/v1/near/%s?limit=0" % CODE, 400),
    ("/api/v1/near/%s?kind=dwarf" % CODE, 400),
    ("/api/v1/near/%s?stars=4" % CODE, 400),
    ("/api/v1/nearest/%s?bound=51" % CODE, 422),
    ("/api/v1/nearest/%s?bound=0" % CODE, 400),
    ("/api/v1/nearest/%s?count=1001" % CODE, 400),
    ("/api/v1/nearest/%s?class=Q" % CODE, 400),
    ("/api/v1/nearest/nosuchcode", 404),
    ("/api/v1/near/%s?limit=99999999999999999999" % CODE, 400),
    ("/api/v1/route?from=%s&to=%s" % (CODE, OTHER), 400),
    ("/api/v1/route?from=%s&to=%s&jump=0" % (CODE, OTHER), 400),
    ("/api/v1/route?from=%s&to=%s&jump=101" % (CODE, OTHER), 400),
    ("/api/v1/route?from=&to=%s&jump=2" % OTHER, 400),
    ("/api/v1/route?from=nosuch&to=%s&jump=2" % OTHER, 404),
    # Garbled codes name nothing here, where the lookup would read them as other codes.
    ("/api/v1/system/2Abc!!x1", 404),
    ("/api/v1/system/2Abc%C3%A9x1", 404),
    ("/api/v1/objects/2Abcqc3BOx4%202", 404),
    ("/api/v1/near/2Abc!!x1", 404),
    ("/api/v1/route?from=2Abc!!x1&to=%s&jump=2" % OTHER, 404),
    ("/api/v1/map/near/2Abc!!x1.svg", 404),
    ("/api/v1/route?from=%s&to=2AbcqYdBux39&jump=0.05" % CODE, 404),
    ("/api/v1/lookup?q=", 400),
    ("/api/v1/lookup?q=%C0%AF", 400),
    ("/api/v1/map/galaxy.png?size=100", 400),
    ("/api/v1/map/galaxy.png?size=-800", 400),
    ("/api/v1/map/galaxy.gif", 404),
    ("/api/v1/map/near/%s.png?radius=26" % CODE, 400),
    ("/api/v1/map/near/%s.png?jump=nan" % CODE, 400),
    ("/api/v1/map/sector/nosuch.svg", 404),
    ("/api/v1/tiles/15/0/0.png", 422),
    ("/api/v1/tiles/2/4/0.png", 400),
    ("/api/v1/tiles/2/0/-1.png", 400),
    ("/api/v1/tiles/2/4294967296/0.png", 400),
    ("/api/v1/tiles/3/1/4294967299.png", 400),
    ("/api/v1/tiles/a/0/0.png", 400),
    ("/api/v1/catalogue/2Abc?depth=3", 413),
    ("/api/v1/catalogue/2Abc?depth=13", 400),
    ("/api/v1/catalogue/2Abc?depth=-1", 400),
    ("/api/v1/catalogue/2Abc?format=sqlite", 400),
    ("/api/v1/catalogue/nosuch", 404),
    ("/api/v1/../../etc/passwd", 404),
    ("/api/v2/system/" + CODE, 404),
]


@pytest.mark.parametrize("path,status", BAD)
def test_bad_input_gets_its_status_as_json(server, path, status):
    got, headers, body = server.get(path)
    assert got == status, body
    doc = json.loads(body)
    assert set(doc) == {"error", "hint"} and doc["error"] and doc["hint"]


def test_wrong_method_long_url_and_headers_are_refused(server):
    for method in ["POST", "PUT", "DELETE", "PATCH"]:
        for length in [b"Content-Length: 0\r\n", b""]:  # a body announced, or none at all
            assert raw(server, b"%s /api/v1/system/%s HTTP/1.1\r\nHost: x\r\n%s\r\n"
                       % (method.encode(), CODE.encode(), length)) == 405, (method, length)
    assert raw(server, b"GET /api/v1/system/" + b"A" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n") == 414
    status = raw(server, b"GET /api/v1/system/%s HTTP/1.1\r\nHost: x\r\nX-Big: %s\r\n\r\n"
                 % (CODE.encode(), b"b" * 9000))
    assert status in (400, 431, None)  # refused or the connection closed, never answered
    status = raw(server, b"GET /api/v1/lookup?q=\xff\xfe HTTP/1.1\r\nHost: x\r\n\r\n")
    assert status == 400
    assert server.get("/api/v1/system/" + CODE)[0] == 200  # still serving


def test_answers_carry_etag_and_never_change(server):
    status, headers, body = server.get("/api/v1/system/" + OTHER)
    assert "immutable" in headers["Cache-Control"]
    status, _, again = server.get("/api/v1/system/" + OTHER, {"If-None-Match": headers["ETag"]})
    assert status == 304 and again == b""
    status, headers, _ = server.get("/api/v1/system/nosuchcode")
    assert status == 404 and "ETag" not in headers


def test_compression_is_gzip_made_once_for_the_explorers_files_and_the_apis_answers(server):
    www = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "serve", "www")
    want = open(os.path.join(www, "app.js"), "rb").read()
    for accept in ["gzip, deflate, br", "gzip;q=0.5"]:
        status, headers, body = server.get("/app.js", {"Accept-Encoding": accept})
        assert status == 200 and headers["Content-Encoding"] == "gzip" and gzip.decompress(body) == want
        status, _, _ = server.get("/app.js", {"Accept-Encoding": accept, "If-None-Match": headers["ETag"]})
        assert status == 304
    for accept in ["br", "gzip;q=0", None]:  # nothing it can take: the file as it is
        status, headers, body = server.get("/app.js", {"Accept-Encoding": accept} if accept else {})
        assert status == 200 and "Content-Encoding" not in headers and body == want, accept
    # API answers alike, each form with a tag of its own; a PNG as it is.
    path = "/api/v1/near/%s?radius=6" % CODE
    plain = cli("near", CODE, "--radius", "6", "--json")
    status, headers, first = server.get(path, {"Accept-Encoding": "gzip, deflate, br"})
    assert status == 200 and headers["Content-Encoding"] == "gzip" and "Accept-Encoding" in headers["Vary"]
    assert gzip.decompress(first) == plain and len(first) < len(plain) / 3
    assert server.get(path, {"Accept-Encoding": "gzip"})[2] == first  # the kept bytes
    status, plain_headers, body = server.get(path)
    assert status == 200 and "Content-Encoding" not in plain_headers and body == plain
    assert plain_headers["ETag"] != headers["ETag"]
    assert server.get(path, {"Accept-Encoding": "gzip", "If-None-Match": headers["ETag"]})[0] == 304
    status, headers, _ = server.get("/api/v1/map/galaxy.png?size=480", {"Accept-Encoding": "gzip"})
    assert status == 200 and "Content-Encoding" not in headers


def test_cors_lets_any_origin_read_the_api(server):
    status, headers, _ = server.get("/api/v1/system/" + CODE, {"Origin": "http://elsewhere.example"})
    assert status == 200 and headers["Access-Control-Allow-Origin"] == "*"
    assert "ETag" in headers["Access-Control-Expose-Headers"]
    status, headers, _ = server.get("/api/v1/system/nosuchcode", {"Origin": "http://elsewhere.example"})
    assert status == 404 and headers["Access-Control-Allow-Origin"] == "*"
    req = urllib.request.Request(server.base + "/api/v1/near/%s?radius=3" % CODE, method="OPTIONS", headers={
        "Origin": "http://elsewhere.example", "Access-Control-Request-Method": "GET",
        "Access-Control-Request-Headers": "if-none-match"})
    with urllib.request.urlopen(req, timeout=30) as r:
        assert r.status == 204 and r.headers["Access-Control-Allow-Origin"] == "*"
        assert "GET" in r.headers["Access-Control-Allow-Methods"] and r.headers["Access-Control-Allow-Headers"]
    assert "Access-Control-Allow-Origin" not in server.get("/app.js")[1]  # the explorer's own files


def test_if_none_match_takes_a_list_of_tags(server):
    path = "/api/v1/system/" + OTHER
    tag = server.get(path)[1]["ETag"]
    for header, want in [(tag, 304), ('"other", ' + tag, 304), ('W/"x",W/' + tag, 304), ("*", 304),
                         ('"other", "kesh-0-0"', 200), ("", 200)]:
        assert server.get(path, {"If-None-Match": header})[0] == want, header


@pytest.mark.parametrize("path,location", [
    ("/api/v1/system/2Abcqc3Box42", "/api/v1/system/2Abcqc3Bmx42"),  # a path letter in another form
    ("/api/v1/near/2Abcqc3Box42?radius=3", "/api/v1/near/2Abcqc3Bmx42?radius=3"),
    ("/api/v1/sector/zz", "/api/v1/sector/3z"),
    ("/api/v1/sector/zz/children", "/api/v1/sector/3z/children"),
    ("/api/v1/map/sector/zz.svg?size=480", "/api/v1/map/sector/3z.svg?size=480"),
    ("/api/v1/route?jump=3&to=%s&from=2Abcqc3Box42" % OTHER, "/api/v1/route?from=2Abcqc3Bmx42&jump=3&to=" + OTHER),
])
def test_a_code_or_node_read_leniently_is_redirected_to_its_own_url(server, path, location):
    status, headers, body = server.get_raw(path)
    assert status == 308 and headers["Location"] == location, body
    assert json.loads(body)["location"] == location
    status, _, _ = server.get(location)
    assert status == 200


@pytest.mark.parametrize("path,nearest", [
    ("/api/v1/near/%s?radious=5" % CODE, "radius"),
    ("/api/v1/nearest/%s?cout=3" % CODE, "count"),
    ("/api/v1/route?from=%s&to=%s&jmp=3" % (CODE, OTHER), "jump"),
    ("/api/v1/catalogue/2Abcqc3BO?dept=1", "depth"),
    ("/api/v1/tiles/3/1/1.png?heigth=4", "height"),
])
def test_an_unknown_parameter_is_refused_naming_the_nearest(server, path, nearest):
    status, _, body = server.get(path)
    doc = json.loads(body)
    assert status == 400 and "unknown parameter" in doc["error"] and "'%s'" % nearest in doc["hint"], doc
    status, _, body = server.get("/api/v1/near/%s?radius=3&radius=4" % CODE)
    assert status == 400 and "more than once" in json.loads(body)["error"]
    status, _, body = server.get("/api/v1/system/%s?radius=3" % CODE)
    assert status == 400 and "no parameters" in json.loads(body)["hint"]


def test_low_zoom_tiles_are_kept_from_the_start(server):
    # Drawn in the background at start: each answered at once (no worker)
    # once there, and the same tile whenever asked.
    first = {}
    for z, x, y in [(0, 0, 0), (2, 1, 2), (3, 7, 7)]:
        path = "/api/v1/tiles/%d/%d/%d.png" % (z, x, y)
        status, headers, first[path] = server.get(path)
        assert status == 200 and headers["Content-Type"] == "image/png"
    for path, body in first.items():
        assert server.get(path)[2] == body


def test_openapi_names_every_endpoint(server):
    status, _, body = server.get("/api/v1/openapi.json")
    doc = json.loads(body)
    assert doc["openapi"].startswith("3.")
    for path in ["/system/{code}", "/objects/{code}", "/bodies/{code}", "/report/{code}", "/sector/{node}",
                 "/sector/{node}/children", "/near/{code}", "/nearest/{code}", "/route", "/lookup",
                 "/map/galaxy.{format}", "/map/sector/{node}.{format}", "/map/near/{code}.{format}",
                 "/tiles/{z}/{x}/{y}.png", "/tiles/{z}/{x}/{y}.json",
                 "/catalogue/{node}"]:
        assert path in doc["paths"], path


def test_access_log_has_one_line_per_request(server):
    server.get("/api/v1/system/%s?log=probe" % CODE)  # refused (400), logged all the same
    # The line is written once the answer has gone out: wait for it a little.
    for _ in range(50):
        lines = [l for l in server.log.read_text().splitlines() if "log=probe" in l]
        if lines:
            break
        time.sleep(0.05)
    assert len(lines) == 1
    assert re.match(r'127\.0\.0\.1 - - \[\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d \+0000\] '
                    r'"GET /api/v1/system/\S+ HTTP/1\.1" 400 \d+ [\d.]+ ms$', lines[0]), lines[0]


MIXED = [p for p, _ in JSON_CASES] + [
    "/api/v1/tiles/13/4000/6000.png", "/api/v1/tiles/4/7/9.png", "/api/v1/map/sector/2Abcqc3BO.svg",
    "/api/v1/lookup?q=2abcqc3BOx42", "/api/v1/system/2AbcqYdBux39", "/api/v1/sector/2Abcqc3/children",
    "/api/v1/near/2AbcqYdBWx22?radius=5", "/api/v1/system/nosuchcode",
]


def test_two_workers_under_concurrent_requests_answer_as_one(tmp_path):
    bodies = {}
    for threads in (1, 2):
        s = Server(threads, tmp_path / ("log%d" % threads))
        try:
            order = MIXED * 3
            random.Random(threads).shuffle(order)
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                got = list(pool.map(lambda p: (p, s.get(p)), order))
            for p, (status, _, body) in got:
                assert bodies.setdefault((threads, p), (status, body)) == (status, body), p
        finally:
            assert s.stop() == 0
    for p in MIXED:
        assert bodies[(1, p)] == bodies[(2, p)], p


def test_a_port_in_use_or_a_log_that_cannot_be_opened_is_refused(server, tmp_path):
    for args in (["--port", str(server.port)], ["--port", "0", "--log", str(tmp_path / "no" / "log")]):
        r = subprocess.run([CLI, "serve", *args], capture_output=True, text=True, timeout=30)
        assert r.returncode == 1 and "kesh-cli: cannot" in r.stderr, r


def test_sigterm_finishes_the_request_in_flight(tmp_path):
    s = Server(2, tmp_path / "log")
    result = {}
    t = threading.Thread(target=lambda: result.update(r=s.get("/api/v1/near/%s?radius=30" % CODE)))
    t.start()
    import time
    time.sleep(0.3)
    assert s.stop() == 0
    t.join(60)
    status, _, body = result["r"]
    assert status == 200 and body == cli("near", CODE, "--radius", "30", "--json")


def walk_codes(server, count, seed):
    """Codes of systems created deep in the tree, across the galaxy: random walks down the children."""
    rng = random.Random(seed)
    codes = []
    while len(codes) < count:
        node = "B0"
        for _ in range(rng.randint(7, 11)):
            kids = [c for c in json.loads(server.get("/api/v1/sector/%s/children" % node)[2])["children"]
                    if c["syscnt"] > c["inhcnt"]]
            if not kids:
                break
            node = rng.choice(kids)["name"]
        codes += [s["name"] for s in json.loads(server.get("/api/v1/sector/" + node)[2])["systems"] if not s["inh"]]
    return codes[:count]


def test_memory_cap_gives_sectors_back_and_answers_stay_the_same(tmp_path):
    s = Server(2, tmp_path / "log", ["--max-memory", "64"])
    try:
        codes = walk_codes(s, 1500, 3)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            statuses = list(pool.map(lambda c: s.get("/api/v1/objects/" + c)[0], codes))
        assert statuses == [200] * len(codes)
        rss_kb = int(re.search(r"VmRSS:\s+(\d+)", open("/proc/%d/status" % s.proc.pid).read()).group(1))
        assert rss_kb < 64 * 1024
        # Systems whose subtrees were given back are made again, the same.
        for c in codes[::150]:
            assert s.get("/api/v1/system/" + c)[2] == cli("system", c, "--json"), c
    finally:
        assert s.stop() == 0
