# The session of docs/python.md prints what the page shows.
import doctest
import os


def test_python_md_session(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # the plot, when drawn, lands here
    page = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "python.md")
    result = doctest.testfile(os.path.abspath(page), module_relative=False, verbose=False)
    assert result.attempted > 10 and result.failed == 0
