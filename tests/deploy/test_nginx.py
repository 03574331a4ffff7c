"""deploy/nginx.conf on Debian's nginx with three kesh-cli serve instances on
loopback ports: the configuration passes nginx -t as shipped; answers through
the proxy equal an instance's own; an instance killed during a bounded load
costs no request; a repeated request comes from nginx's cache."""
import concurrent.futures
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "serve"))
from test_serve import walk_codes  # noqa: E402  (the server tests' walk down the tree)

CLI = os.environ.get("KESH_CLI", "kesh-cli")
CONF = os.environ["KESH_NGINX_CONF"]
NGINX = "/usr/sbin/nginx"
CODE = "2Abcqc3BOx42"


def free_ports(n):
    socks = [socket.socket() for _ in range(n)]
    for s in socks:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in socks]
    for s in socks:
        s.close()
    return ports


def get(base, path):
    """(status, headers, body) of GET base + path."""
    try:
        with urllib.request.urlopen(base + path, timeout=120) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def wait_answering(base, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        try:
            if get(base, "/healthz")[0] == 200:
                return
        except OSError:
            pass
        time.sleep(0.1)
    raise AssertionError("nothing answers at " + base)


def prefix_with_conf(front, instances):
    """A fresh nginx prefix holding deploy/nginx.conf, its ports moved to the test's."""
    prefix = tempfile.mkdtemp(prefix="kesh-nginx-")
    os.chmod(prefix, 0o755)  # nginx's workers (another user under root) reach their temporaries
    os.mkdir(os.path.join(prefix, "deploy"))
    text = open(CONF).read()
    text = text.replace("listen 127.0.0.1:8080;", "listen 127.0.0.1:%d;" % front)
    for default, port in zip((8081, 8082, 8083), instances):
        text = text.replace("server 127.0.0.1:%d " % default, "server 127.0.0.1:%d " % port)
    assert text.count("127.0.0.1:") == 4
    open(os.path.join(prefix, "deploy", "nginx.conf"), "w").write(text)
    return prefix


@pytest.fixture(scope="module")
def farm():
    front, *ports = free_ports(4)
    prefix = prefix_with_conf(front, ports)
    instances = [subprocess.Popen([CLI, "serve", "--threads", "1", "--log", "/dev/null"],
                                  env={**os.environ, "KESH_PORT": str(p)},
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for p in ports]
    nginx = subprocess.Popen([NGINX, "-p", prefix, "-e", "error.log", "-c", "deploy/nginx.conf",
                              "-g", "daemon off;"], stderr=subprocess.PIPE, text=True)
    try:
        for p in ports:
            wait_answering("http://127.0.0.1:%d" % p)
        wait_answering("http://127.0.0.1:%d" % front)
        yield {"front": "http://127.0.0.1:%d" % front, "ports": ports, "instances": instances, "prefix": prefix}
    finally:
        nginx.send_signal(signal.SIGQUIT)
        try:
            nginx.wait(timeout=30)
        except subprocess.TimeoutExpired:
            nginx.kill()
            nginx.wait()
        nginx.stderr.close()
        for proc in instances:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                proc.wait(timeout=60)
        shutil.rmtree(prefix, ignore_errors=True)


def test_the_configuration_as_shipped_passes_nginx_t():
    prefix = tempfile.mkdtemp(prefix="kesh-nginx-t-")
    try:
        os.mkdir(os.path.join(prefix, "deploy"))
        shutil.copy(CONF, os.path.join(prefix, "deploy", "nginx.conf"))
        r = subprocess.run([NGINX, "-t", "-p", prefix, "-e", "error.log", "-c", "deploy/nginx.conf"],
                           capture_output=True, text=True, timeout=60)
        assert r.returncode == 0 and "test is successful" in r.stderr, r.stderr
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


PATHS = ["/api/v1/system/" + CODE, "/api/v1/objects/%s?time=0" % CODE, "/api/v1/bodies/" + CODE,
         "/api/v1/report/2AbcqdZBGx14", "/api/v1/sector/2Abcqc3/children", "/api/v1/near/%s?radius=8" % CODE,
         "/api/v1/tiles/12/2000/3000.png", "/api/v1/map/near/%s.svg?radius=6" % CODE,
         "/api/v1/lookup?q=2Abcqc3BOx4O", "/api/v1/system/nosuchcode"]


def test_answers_through_the_proxy_equal_an_instances(farm):
    one = "http://127.0.0.1:%d" % farm["ports"][0]
    for path in PATHS:
        status, _, body = get(farm["front"], path)
        assert (status, body) == get(one, path)[::2], path


def test_an_instance_killed_under_load_costs_no_request_and_repeats_are_cache_hits(farm):
    class Front:
        def get(self, path):
            return get(farm["front"], path)

    paths = ["/api/v1/%s/%s" % (kind, c) for c in walk_codes(Front(), 200, 5) for kind in ("system", "objects")]
    random.Random(1).shuffle(paths)
    done = [0]

    def fetch(path):
        answer = get(farm["front"], path)
        done[0] += 1
        return answer

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        futures = [pool.submit(fetch, p) for p in paths]
        while done[0] < len(paths) // 3:
            time.sleep(0.01)
        victim = farm["instances"][1]
        victim.kill()  # in the middle of the load, without warning
        victim.wait()
        answers = [f.result() for f in futures]
    assert done[0] > len(paths) // 3 + 10, "the kill came after the load"
    failed = [(p, a[0]) for p, a in zip(paths, answers) if a[0] != 200]
    assert failed == []
    # Repeats come from nginx's cache, whichever instance made them.
    for path, first in zip(paths[:50], answers[:50]):
        status, headers, body = get(farm["front"], path)
        assert (status, body, headers["X-Cache-Status"]) == (200, first[2], "HIT"), path
