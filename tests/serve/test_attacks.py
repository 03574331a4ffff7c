"""kesh-cli serve against hostile clients, on loopback, each scenario bounded
in time: slow heads, huge heads, many ranges, long work in numbers, the
memory cap under routes, pipelining, and what a request may not carry."""
import http.client
import json
import os
import re
import select
import socket
import subprocess
import sys
import threading
import time

import pytest

from conftest import Server

CODE = "2Abcqc3BOx42"
FAR = "2Abcrx18"  # a route to it from CODE looks at the server's 400000 systems (about 2 s)
# The server runs at a fraction of its speed under the sanitisers.
SLOW = float(os.environ.get("KESH_SLOWDOWN", "1"))


def rss_mb(s):
    with open("/proc/%d/status" % s.proc.pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)) / 1024


def pct(times, p):
    times = sorted(times)
    return times[min(len(times) - 1, len(times) * p // 100)]


def report(what, cached, made):
    """The probes' percentiles, shown with pytest -s."""
    for name, times in (("cached", cached), ("fresh", made)):
        print("%s, %s answers: p50 %.1f, p95 %.1f, p99 %.1f, max %.1f ms (%d)" % (
            what, name, *(1000 * pct(times, p) for p in (50, 95, 99)), 1000 * max(times), len(times)))


def timed_get(s, path):
    """(status, seconds) of one GET on a new connection."""
    start = time.monotonic()
    c = http.client.HTTPConnection("127.0.0.1", s.port, timeout=60)
    try:
        c.request("GET", path)
        r = c.getresponse()
        r.read()
        return r.status, time.monotonic() - start
    finally:
        c.close()


def exchange(s, data, timeout=10):
    """Everything the server sends back for the bytes, until it closes or goes quiet."""
    with socket.create_connection(("127.0.0.1", s.port), timeout=timeout) as c:
        c.sendall(data)
        out = b""
        while True:
            try:
                chunk = c.recv(65536)
            except (socket.timeout, ConnectionResetError):
                break
            if not chunk:
                break
            out += chunk
        return out


def status_of(reply):
    m = re.match(rb"HTTP/1\.[01] (\d+)", reply)
    return int(m.group(1)) if m else None


def wait_ready(s, seconds=60):
    deadline = time.monotonic() + seconds * SLOW
    while s.get("/readyz")[0] != 200:
        assert time.monotonic() < deadline, "never ready"
        time.sleep(0.1)


def codes_of(s, node):
    return [x["name"] for x in json.loads(s.get("/api/v1/sector/" + node)[2])["systems"] if not x["inh"]]


TRICKLE = r"""
import select, socket, sys, time
port, count, head = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].encode()
def connect():
    c = socket.socket()
    c.setblocking(False)
    c.connect_ex(("127.0.0.1", port))
    return c
socks, sent, opened = [connect() for _ in range(count)], [0] * count, count
while not select.select([sys.stdin], [], [], 1.0)[0]:
    for i, c in enumerate(socks):
        try:
            if select.select([c], [], [], 0)[0] and not c.recv(4096):
                raise OSError("closed")
            c.send(head[sent[i]:sent[i] + 1] if sent[i] < len(head) else b"a")
            sent[i] += 1
        except OSError:
            c.close()
            socks[i], sent[i] = connect(), 0
            opened += 1
print(opened)
"""


class Tricklers:
    """`count` connections each sending a head one byte a second, opened
    again as the server closes them, until stopped; in a process of their
    own, so that the probes' times are the server's alone."""

    def __init__(self, s, count):
        head = "GET /api/v1/system/%s HTTP/1.1\r\nHost: x\r\nX-Slow: " % CODE
        self.proc = subprocess.Popen([sys.executable, "-c", TRICKLE, str(s.port), str(count), head],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.opened = None

    def stop(self):
        if self.opened is None:
            self.opened = int(self.proc.communicate("end\n", timeout=30)[0])
        return self.opened


def test_slow_clients_hold_no_thread_and_sigterm_ends_at_once(tmp_path):
    s = Server(2, tmp_path / "log")
    slow = None
    try:
        fresh = codes_of(s, "2Abcqc7") + codes_of(s, "2Abcqh") + codes_of(s, "2Abcr")
        assert s.get("/api/v1/system/" + CODE)[0] == 200
        slow = Tricklers(s, 200)
        time.sleep(2)
        cached, made = [], []
        end = time.monotonic() + 20
        while time.monotonic() < end:
            status, t = timed_get(s, "/api/v1/system/" + CODE)
            assert status == 200
            cached.append(t)
            if fresh:
                status, t = timed_get(s, "/api/v1/system/" + fresh.pop())
                assert status == 200
                made.append(t)
            time.sleep(0.1)
        report("200 slow clients", cached, made)
        # Percentiles, as the machine the tests run on may be shared: a
        # slow client that held a thread would make every probe wait.
        assert pct(cached, 95) < 0.1 * SLOW and max(cached) < 2 * SLOW, sorted(cached)[-5:]
        assert pct(made, 95) < 0.5 * SLOW and max(made) < 2 * SLOW, sorted(made)[-5:]
        start = time.monotonic()
        assert s.stop() == 0
        assert time.monotonic() - start < 2 * SLOW
        assert slow.stop() > 200, "the heads were never cut off"
    finally:
        if slow:
            slow.stop()
        if s.proc.poll() is None:
            s.stop()


def test_a_head_of_two_million_fields_is_refused_without_memory(tmp_path):
    s = Server(1, tmp_path / "log")
    try:
        before = rss_mb(s)
        with socket.create_connection(("127.0.0.1", s.port), timeout=10) as c:
            c.sendall(b"GET /api/v1/system/%s HTTP/1.1\r\nHost: x\r\n" % CODE.encode())
            field = b"X-a: b\r\n" * 10000
            reply = b""
            try:
                for _ in range(200):  # 2,000,000 fields, 16 MB
                    c.sendall(field)
                    if select.select([c], [], [], 0)[0]:
                        break
                reply = c.recv(4096)
            except (BrokenPipeError, ConnectionResetError):
                pass
        assert status_of(reply) in (431, None)
        assert rss_mb(s) - before < 10
        assert exchange(s, b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").startswith(b"HTTP/1.1 200")
        assert status_of(exchange(s, b"GET / HTTP/1.1\r\nHost: x\r\n" + b"X-a: b\r\n" * 101 + b"\r\n")) == 431
    finally:
        assert s.stop() == 0


def test_ranges_one_at_most_and_api_answers_whole(server):
    many = ",".join(["0-"] * 2700)  # 8 KB of ranges, each the whole file
    reply = exchange(server, b"GET / HTTP/1.1\r\nHost: x\r\nRange: bytes=%s\r\n\r\n" % many.encode())
    assert status_of(reply) == 416 and len(reply) < 4096
    status, headers, body = server.get("/", {"Range": "bytes=0-9"})
    assert status == 206 and len(body) == 10 and headers["Content-Range"].startswith("bytes 0-9/")
    path = "/api/v1/system/" + CODE
    whole_status, whole_headers, whole = server.get(path)
    status, headers, body = server.get(path, {"Range": "bytes=0-10"})
    assert (status, body, headers["ETag"]) == (whole_status, whole, whole_headers["ETag"]) and status == 200


def answers(data):
    """(status, body) of each answer in a stream of answers with Content-Length."""
    out = []
    while data:
        head, data = data.split(b"\r\n\r\n", 1)
        length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
        out.append((status_of(head), data[:length]))
        data = data[length:]
    return out


def test_pipelined_requests_are_answered_in_order(server):
    paths = ["/api/v1/system/" + CODE, "/healthz", "/api/v1/sector/2Abc", "/api/v1/system/nosuchcode", "/readyz"]
    data = b"".join(b"GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % p.encode() for p in paths)
    reply = exchange(server, data + b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", timeout=30)
    assert answers(reply) == [server.get(p)[::2] for p in paths + ["/healthz"]]


def test_a_connection_is_kept_for_as_many_requests_as_its_header_says(server):
    """One request after another on one connection: each answer says how
    long it is kept, and the last it promises closes it."""
    with socket.create_connection(("127.0.0.1", server.port), timeout=10) as c:
        data = b""
        for n in range(1, 1001):
            c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
            while b"\r\n\r\n" not in data or len(answers_whole(data)) < 1:
                chunk = c.recv(65536)
                assert chunk, "closed after %d requests" % (n - 1)
                data += chunk
            (head, _), = answers_whole(data)
            head += b"\r\n"
            data = b""
            if n < 1000:
                assert b"Keep-Alive: timeout=5, max=1000\r\n" in head, head
        assert b"Connection: close\r\n" in head, head
        assert c.recv(65536) == b""


def answers_whole(data):
    """(head, body) of each whole answer in the bytes."""
    out = []
    while b"\r\n\r\n" in data:
        head, rest = data.split(b"\r\n\r\n", 1)
        length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
        if len(rest) < length:
            break
        out.append((head, rest[:length]))
        data = rest[length:]
    return out


@pytest.mark.parametrize("data,status", [
    (b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + b"a" * 5000, 413),
    (b"GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413),
    (b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", 400),
    (b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400),
    (b"TRACE / HTTP/1.1\r\nHost: x\r\n\r\n", 405),
    (b"CONNECT x:80 HTTP/1.1\r\nHost: x\r\n\r\n", 405),
    (b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 405),
])
def test_what_a_request_may_not_carry_is_refused_at_once(server, data, status):
    start = time.monotonic()
    reply = exchange(server, data)
    assert status_of(reply) == status, reply[:200]
    assert time.monotonic() - start < 2
    assert (b"Allow: GET, HEAD, OPTIONS\r\n" in reply) == (status == 405)
    json.loads(reply.split(b"\r\n\r\n", 1)[1])


def test_http10_gets_no_chunks(server):
    reply = exchange(server, b"GET /api/v1/catalogue/2Abcqc3BO HTTP/1.0\r\n\r\n", timeout=60)
    head, body = reply.split(b"\r\n\r\n", 1)
    assert head.startswith(b"HTTP/1.1 200") and b"chunked" not in head.lower()
    assert body == server.get("/api/v1/catalogue/2Abcqc3BO")[2]


def run_clients(s, paths, seconds):
    """Each path asked for on a connection of its own, in threads; they are
    left unanswered after `seconds` (the server drops what they queued)."""
    socks = []
    for p in paths:
        c = socket.create_connection(("127.0.0.1", s.port), timeout=60)
        c.sendall(b"GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % p.encode())
        socks.append(c)
    return socks


def test_long_work_never_holds_short_requests(tmp_path):
    s = Server(2, tmp_path / "log")
    socks = []
    try:
        assert s.get("/api/v1/system/" + CODE)[0] == 200
        # A route asked for before is kept: asked again, it waits behind no long work.
        kept = "/api/v1/route?jump=5&from=%s&to=2AbcqzjBGx34" % CODE
        assert s.get(kept)[0] == 200
        kept_again = "/api/v1/route?to=2AbcqzjBGx34&from=%s&jump=5" % CODE  # the same, written otherwise
        fresh = codes_of(s, "2Abcqh")
        routes = ["/api/v1/route?from=%s&to=%s&jump=%.2f" % (CODE, FAR, 4 + i / 100) for i in range(20)]
        nears = ["/api/v1/near/%s?radius=50&limit=%d" % (CODE, 1000 + i) for i in range(20)]
        socks = run_clients(s, routes + nears, 10)
        cached, made = [], []
        end = time.monotonic() + 8
        while time.monotonic() < end:
            cached.append(timed_get(s, "/api/v1/system/" + CODE)[1])
            cached.append(timed_get(s, kept_again)[1])
            if fresh:
                made.append(timed_get(s, "/api/v1/system/" + fresh.pop())[1])
            time.sleep(0.05)
        report("20 routes and 20 near searches", cached, made)
        # p99 under 100 ms on a machine of its own; a shared one (the test
        # machine ran at a load of 15 to 20 on 2 cores) adds its own waits.
        assert pct(cached, 95) < 0.1 * SLOW and pct(cached, 99) < 0.5 * SLOW, sorted(cached)[-5:]
        assert pct(made, 95) < 0.5 * SLOW and max(made) < 2 * SLOW, sorted(made)[-5:]
    finally:
        for c in socks:
            c.close()
        start = time.monotonic()
        assert s.stop() == 0
        # The long jobs running end (seconds each on a loaded machine); the
        # 40 queued are dropped, not made.
        assert time.monotonic() - start < 30 * SLOW


def test_the_memory_cap_holds_under_route_clients(tmp_path):
    s = Server(2, tmp_path / "log", ["--max-memory", "100"])
    stop = threading.Event()
    statuses, conns = [], {}

    def client(i):
        n = 0
        while not stop.is_set():
            n += 1
            # Long jumps: each sphere a route scans holds a hundred MB or more.
            path = "/api/v1/route?from=%s&to=%s&jump=%.3f" % (CODE, FAR, 30 + 7 * i + n / 1000)
            conns[i] = c = http.client.HTTPConnection("127.0.0.1", s.port, timeout=60)
            try:
                c.request("GET", path)
                r = c.getresponse()
                r.read()
                statuses.append(r.status)
            except OSError:
                return  # closed at the end

    threads = [threading.Thread(target=client, args=(i,)) for i in range(8)]
    try:
        wait_ready(s)
        for t in threads:
            t.start()
        # Until a few routes have run (about 12 s on a quiet machine).
        peak = 0
        end = time.monotonic() + 90 * SLOW
        while len(statuses) < 4 and time.monotonic() < end:
            peak = max(peak, rss_mb(s))
            time.sleep(0.05)
        stop.set()
        for c in list(conns.values()):  # what they still wait for is dropped
            c.sock and c.sock.shutdown(socket.SHUT_RDWR)
        for t in threads:
            t.join(60)
        assert peak < 150, peak
        assert set(statuses) <= {200, 422, 503} and 503 in statuses
        # Back under the cap without a request to run: ready again.
        deadline = time.monotonic() + 10
        while s.get("/readyz")[0] != 200:
            assert time.monotonic() < deadline, s.get("/readyz")[2]
            time.sleep(0.2)
    finally:
        stop.set()
        assert s.stop() == 0
