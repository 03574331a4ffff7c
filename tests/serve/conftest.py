"""A real kesh-cli serve on 127.0.0.1 on a free port, and the kesh-cli it is compared with."""
import os
import re
import signal
import subprocess
import urllib.error
import urllib.request

import pytest

CLI = os.environ.get("KESH_CLI", "kesh-cli")


class Server:
    def __init__(self, threads, log, extra=(), env=None):
        self.proc = subprocess.Popen(
            [CLI, "serve", "--port", "0", "--threads", str(threads), "--log", str(log), *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=None if env is None else {**os.environ, **env})
        line = self.proc.stdout.readline()
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        assert m, "no URL in %r (stderr %r)" % (line, self.proc.stderr.read())
        self.port = int(m.group(1))
        self.base = "http://127.0.0.1:%d" % self.port
        self.log = log

    def get(self, path, headers=None):
        """(status, headers, body bytes) of GET path."""
        req = urllib.request.Request(self.base + path, headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def get_raw(self, path, headers=None):
        """(status, headers, body bytes) of GET path, redirects not followed."""
        class Stay(urllib.request.HTTPRedirectHandler):
            def redirect_request(self, *args, **kwargs):
                return None
        req = urllib.request.Request(self.base + path, headers=headers or {})
        try:
            with urllib.request.build_opener(Stay).open(req, timeout=120) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(timeout=60)
        self.err = self.proc.stderr.read()
        self.proc.stdout.close()
        self.proc.stderr.close()
        return code


def cli(*args):
    return subprocess.run([CLI, *args], check=True, capture_output=True).stdout


@pytest.fixture(scope="session")
def server(tmp_path_factory):
    s = Server(2, tmp_path_factory.mktemp("log") / "access.log")
    yield s
    assert s.stop() == 0
