"""The server as an operator sees it: health, readiness and metrics, the JSON
access log, options from the environment, and one failing request, a full
descriptor table or an early signal never taking the server down."""
import concurrent.futures
import json
import os
import random
import re
import resource
import select
import signal
import socket
import subprocess
import time

import pytest

from conftest import CLI, Server, cli

prometheus = pytest.importorskip("prometheus_client.parser")

CODE = "2Abcqc3BOx42"


def wait_ready(s, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        if s.get("/readyz")[0] == 200:
            return
        time.sleep(0.1)
    raise AssertionError("never ready")


def scrape(s):
    """{(name, labels as a sorted tuple): value} of /metrics, read by Prometheus' own parser."""
    status, headers, body = s.get("/metrics")
    assert status == 200 and headers["Content-Type"].startswith("text/plain; version=0.0.4")
    values = {}
    for family in prometheus.text_string_to_metric_families(body.decode()):
        for sample in family.samples:
            values[(sample.name, tuple(sorted(sample.labels.items())))] = sample.value
    return values


def scrape_when(s, ok, seconds=10):
    """The first scrape for which ok(values) holds: a request is counted just
    after its answer is sent, so the next request may come first."""
    end = time.time() + seconds
    while True:
        values = scrape(s)
        if ok(values) or time.time() > end:
            return values
        time.sleep(0.05)


def requests_of(values, endpoint, status):
    return values.get(("kesh_http_requests_total", (("endpoint", endpoint), ("status", str(status)))), 0)


def test_health_readiness_and_metrics_move_with_requests(server):
    status, _, body = server.get("/healthz")
    assert status == 200 and json.loads(body) == {"status": "alive"}
    wait_ready(server)
    started = time.monotonic()
    before = scrape(server)
    assert before[("kesh_ready", ())] == 1 and before[("kesh_universes", ())] == 2
    assert before[("kesh_resident_memory_bytes", ())] > 0
    assert before[("kesh_memory_cap_bytes", ())] == 1024 * 2 ** 20
    path = "/api/v1/system/2AbcqYdBux39"
    for _ in range(3):
        assert server.get(path)[0] == 200
    assert server.get("/api/v1/system/nosuchcode")[0] == 404
    count = ("kesh_http_request_duration_seconds_count", (("endpoint", "system"),))
    inf = ("kesh_http_request_duration_seconds_bucket", (("endpoint", "system"), ("le", "+Inf")))
    # A worker counts its request after answering it, so the last answers'
    # counts may come a moment after the client has them.
    after = scrape_when(server, lambda v: requests_of(v, "system", 404) > requests_of(before, "system", 404)
                        and requests_of(v, "system", 200) - requests_of(before, "system", 200) >= 3
                        and v.get(count, 0) - before.get(count, 0) >= 4)
    assert requests_of(after, "system", 200) - requests_of(before, "system", 200) == 3
    assert requests_of(after, "system", 404) - requests_of(before, "system", 404) == 1
    assert after[("kesh_cache_hits_total", ())] - before[("kesh_cache_hits_total", ())] >= 2
    assert after[("kesh_cache_misses_total", ())] > before[("kesh_cache_misses_total", ())]
    assert after[("kesh_cache_entries", ())] > 0 and after[("kesh_sector_nodes", ())] > 0
    # A system never made held a worker for a while, within the time the
    # check took on each of the two workers.
    busy = after[("kesh_worker_busy_seconds_total", ())] - before[("kesh_worker_busy_seconds_total", ())]
    assert 0 < busy < 2 * (time.monotonic() - started)
    assert after[count] - before.get(count, 0) == 4 and after[inf] == after[count]
    # Labels are the endpoints', whatever path a client makes up.
    server.get("/api/v1/made-up-%d" % random.randrange(10 ** 9))
    assert {labels for name, labels in scrape(server) if name == "kesh_http_requests_total"
            if dict(labels)["endpoint"].startswith("made-up")} == set()


def test_options_from_the_environment_and_json_access_log(tmp_path):
    log = tmp_path / "access.jsonl"
    env = {**os.environ, "KESH_PORT": "0", "KESH_THREADS": "1", "KESH_LOG": str(log), "KESH_LOG_FORMAT": "json"}
    proc = subprocess.Popen([CLI, "serve"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline()
        assert re.search(r"http://127\.0\.0\.1:\d+/ \(1 workers", line), line
        s = Server.__new__(Server)
        s.base = re.search(r"(http://[0-9.:]+)/", line).group(1)
        assert s.get("/api/v1/lookup?q=%C3%A9%22")[0] == 200
    finally:
        proc.send_signal(signal.SIGTERM)
        assert proc.wait(timeout=60) == 0
        proc.stdout.close()
        proc.stderr.close()
    entries = [json.loads(l) for l in log.read_text().splitlines()]
    mine = [e for e in entries if e["target"].startswith("/api/v1/lookup")]
    assert len(mine) == 1
    e = mine[0]
    assert list(e) == ["time", "remote", "method", "target", "version", "status", "bytes", "ms"]
    assert (e["remote"], e["method"], e["status"], e["target"]) == \
        ("127.0.0.1", "GET", 200, "/api/v1/lookup?q=%C3%A9%22")
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", e["time"]) and e["ms"] > 0 and e["bytes"] > 0
    # The command line wins over the environment; a bad value is refused like the flag's.
    r = subprocess.run([CLI, "serve", "--log-format", "xml"], capture_output=True, text=True, timeout=30)
    assert r.returncode == 2 and "--log-format" in r.stderr
    r = subprocess.run([CLI, "serve"], env={**os.environ, "KESH_PORT": "70000"},
                       capture_output=True, text=True, timeout=30)
    assert r.returncode == 2 and "70000" in r.stderr


def test_a_failing_request_gets_500_and_the_server_goes_on(tmp_path):
    fault = "/api/v1/objects/%s?time=7" % CODE
    s = Server(1, tmp_path / "log", ["--test-fault", fault])
    try:
        for _ in range(3):
            status, headers, body = s.get(fault)
            assert status == 500 and headers["Cache-Control"] == "no-store"
            assert json.loads(body)["error"] == "the server failed on this request"
        # The worker that failed answers on, from a universe set up anew.
        assert s.get("/api/v1/system/" + CODE)[2] == cli("system", CODE, "--json")
        want = {"/api/v1/objects/%s?time=%d" % (CODE, t): cli("objects", CODE, "--json", "--time", str(t))
                for t in range(100, 120)}
        # Failures among other requests at once: only they fail.
        paths = [fault] * 5 + list(want)
        random.Random(2).shuffle(paths)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            got = list(pool.map(s.get, paths))
        for p, (status, _, body) in zip(paths, got):
            assert (status, body) == ((500, body) if p == fault else (200, want[p])), p
        values = scrape_when(s, lambda v: requests_of(v, "objects", 500) == 8)
        assert values[("kesh_internal_failures_total", ())] == 8
        assert requests_of(values, "objects", 500) == 8
    finally:
        assert s.stop() == 0
    assert s.err.count("kesh-cli: internal failure on GET %s: [serve] fault injected" % fault) == 8
    assert (tmp_path / "log").read_text().count('time=7 HTTP/1.1" 500') == 8


def test_a_full_descriptor_table_stalls_new_connections_but_the_server_survives(tmp_path):
    s = Server(1, tmp_path / "log")
    clients = []
    try:
        wait_ready(s)
        pid = s.proc.pid
        soft, hard = resource.prlimit(pid, resource.RLIMIT_NOFILE)
        used = len(os.listdir("/proc/%d/fd" % pid))
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (used + 2, hard))
        request = b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
        for _ in range(6):  # more connections than descriptors left: the last ones wait unaccepted
            c = socket.create_connection(("127.0.0.1", s.port), timeout=30)
            c.sendall(request)
            clients.append(c)
        time.sleep(1)
        waiting = [c for c in clients if not select.select([c], [], [], 0)[0]]
        assert waiting, "the descriptor limit was never reached"
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (soft, hard))
        for c in clients:  # each is answered once descriptors are free again
            assert c.recv(4096).startswith(b"HTTP/1.1 200"), "a connection was lost"
        assert s.proc.poll() is None
        assert s.get("/api/v1/system/" + CODE)[0] == 200
    finally:
        for c in clients:
            c.close()
        assert s.stop() == 0


@pytest.mark.parametrize("seed", range(6))
def test_a_signal_at_any_moment_of_the_first_second_ends_the_server_cleanly(tmp_path, seed):
    rng = random.Random(seed)
    sig = (signal.SIGTERM, signal.SIGINT)[seed % 2]
    proc = subprocess.Popen([CLI, "serve", "--port", "0", "--threads", "2", "--log", str(tmp_path / "log")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(rng.uniform(0, 1))
    proc.send_signal(sig)
    code = proc.wait(timeout=30)
    err = proc.stderr.read()
    proc.stderr.close()
    # 0 once the server holds the signals; before that (the program still
    # loading) the signal's own end. Never a hang, a crash or a failure code.
    assert code in (0, -sig), (code, err)
