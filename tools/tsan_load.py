"""A few seconds of load on a server under ThreadSanitizer (tools/tsan.sh):
its address read from the file it prints it to (argument 1); four
threads ask for systems of one area on keep-alive connections, one sends
pipelined requests, one closes its connections before the answers come,
and one asks in HTTP/1.0. Fails only when the server stops answering."""
import http.client
import json
import re
import socket
import sys
import threading
import time

for _ in range(600):
    m = re.search(r"http://127\.0\.0\.1:(\d+)", open(sys.argv[1]).read())
    if m:
        break
    time.sleep(0.1)
port = int(m.group(1))


def get(conn, path):
    conn.request("GET", path)
    r = conn.getresponse()
    r.read()
    return r.status


first = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
lines = []
for _ in range(300):  # the start-up universe can take a while under the sanitiser
    try:
        first.request("GET", "/api/v1/catalogue/2Abcqc3BO")
        r = first.getresponse()
        lines = r.read().decode().splitlines()
        break
    except OSError:
        time.sleep(0.2)
        first = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
codes = [json.loads(line)["name"] for line in lines if line.startswith("{")]
assert codes, "no codes from the server"
end = time.monotonic() + 4
failures = []


def keep_alive(k):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    i = k
    while time.monotonic() < end:
        if get(conn, "/api/v1/system/" + codes[i % len(codes)]) != 200:
            failures.append("system")
        i += 4


def pipelined():
    while time.monotonic() < end:
        with socket.create_connection(("127.0.0.1", port), timeout=120) as c:
            c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n" * 3 +
                      b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            while c.recv(65536):
                pass


def gone():
    i = 0
    while time.monotonic() < end:
        with socket.create_connection(("127.0.0.1", port), timeout=120) as c:
            c.sendall(b"GET /api/v1/near/%s?radius=5 HTTP/1.1\r\nHost: x\r\n\r\n" % codes[i % len(codes)].encode())
        i += 1
        time.sleep(0.01)


def old():
    while time.monotonic() < end:
        with socket.create_connection(("127.0.0.1", port), timeout=120) as c:
            c.sendall(b"GET /api/v1/system/%s HTTP/1.0\r\n\r\n" % codes[0].encode())
            while c.recv(65536):
                pass


threads = [threading.Thread(target=keep_alive, args=(k,)) for k in range(4)]
threads += [threading.Thread(target=f) for f in (pipelined, gone, old)]
for t in threads:
    t.start()
for t in threads:
    t.join()
assert not failures, failures
print("tsan_load: %d codes, the server answered throughout" % len(codes))
