# The kesh module of the build under test and the kesh-cli beside it:
# tests/python_test.sh sets PYTHONPATH and KESH_CLI.
import json
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("KESH_CLI")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("KESH_CLI does not name a kesh-cli")

    def run(*args):
        out = subprocess.run([path, *args], check=True, capture_output=True, text=True).stdout
        return out

    run.path = path
    run.json = lambda *args: json.loads(run(*args))
    return run


@pytest.fixture(scope="session")
def universe():
    import kesh

    return kesh.Universe()
