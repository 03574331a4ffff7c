"""openapi.json against the OpenAPI 3.0 meta-schema (the Debian package
of the OpenAPI schemas, named in tools/deps.sh), and the server against openapi.json: requests made
from the document's parameters and examples, every answer (each endpoint,
each documented status) checked against its schema with jsonschema; and
docs/api.md's parameters table against both."""
import copy
import json
import time
import os
import re

import pytest

jsonschema = pytest.importorskip("jsonschema")

META = "/usr/share/openapi-specification/schemas/v3.0/schema.json"
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "api.md")
API = "/api/v1"
LENIENT = {"code": "2Abcqc3Box42", "node": "zz"}  # read as 2Abcqc3Bmx42 and 3z
NOTHING = {"code": "nosuchcode", "node": "ZZ"}
# Statuses no request here makes: a fault of the server, the memory cap, every stream taken,
# a route over the bound of systems looked at.
UNMADE = {"500", "503", ("/route", "422")}
OVER = {  # a request each for the other statuses that no parameter example makes
    ("/objects/{code}", "422"): "/objects/2Abcqc3BOx42?time=1e308",
    ("/near/{code}", "422"): "/near/2Abcqc3BOx42?radius=51",
    ("/nearest/{code}", "422"): "/nearest/2Abcqc3BOx42?bound=51",
    ("/tiles/{z}/{x}/{y}.png", "422"): "/tiles/15/0/0.png",
    ("/tiles/{z}/{x}/{y}.json", "422"): "/tiles/15/0/0.json",
    ("/catalogue/{node}", "413"): "/catalogue/2Abc?depth=3",
    ("/route", "404"): "/route?from=nosuchcode&to=2AbcqdZBGx14&jump=3",
    ("/route", "308"): "/route?from=2Abcqc3Box42&to=2AbcqdZBGx14&jump=3",
}


@pytest.fixture(scope="module")
def doc(server):
    status, headers, body = server.get(API + "/openapi.json")
    assert status == 200 and headers["Content-Type"].startswith("application/json")
    assert body.count(b"\n") == 1  # compact, as every answer
    return json.loads(body)


def deref(doc, node):
    while isinstance(node, dict) and "$ref" in node:
        target = doc
        for part in node["$ref"][2:].split("/"):
            target = target[part]
        node = target
    return node


def json_schema(doc, schema):
    """An OpenAPI 3.0 schema as a JSON Schema (draft 4) with the document's schemas beside it."""
    def walk(s):
        if isinstance(s, dict):
            s = {k: walk(v) for k, v in s.items()}
            if "$ref" in s:
                s["$ref"] = s["$ref"].replace("#/components/schemas/", "#/definitions/")
            if s.pop("nullable", False):
                s = {"anyOf": [s, {"type": "null"}]}
            return s
        if isinstance(s, list):
            return [walk(v) for v in s]
        return s
    root = walk(copy.deepcopy(schema))
    root = {"allOf": [root], "definitions": walk(copy.deepcopy(doc["components"]["schemas"]))}
    return jsonschema.Draft4Validator(root)


def operations(doc):
    for path, item in doc["paths"].items():
        op = item["get"]
        yield path, op, [deref(doc, p) for p in op.get("parameters", [])]


def text(v):
    return ("true" if v else "false") if isinstance(v, bool) else str(v)


def url(path, params, query=None, path_values=None):
    """The URL of path with its path parameters' examples (or path_values) and the query given."""
    out = path
    for p in params:
        if p["in"] == "path":
            out = out.replace("{%s}" % p["name"], text((path_values or {}).get(p["name"], p["example"])))
    if query is None:
        query = {p["name"]: p["example"] for p in params if p["in"] == "query" and p.get("required")}
    q = "&".join("%s=%s" % (k, text(v).replace(" ", "%20")) for k, v in query.items())
    return API + out + ("?" + q if q else "")


def check_answer(doc, op, status, headers, body, tried):
    """The answer is one the operation documents, and valid against its schema."""
    code = str(status)
    assert code in op["responses"], (status, body[:200])
    tried.add(code)
    resp = deref(doc, op["responses"][code])
    media = headers["Content-Type"].split(";")[0]
    content = resp.get("content", {})
    assert media in content, (code, media)
    schema = content[media]["schema"]
    if media == "application/json":
        errors = list(json_schema(doc, schema).iter_errors(json.loads(body)))
        assert not errors, (code, errors[0].message, list(errors[0].absolute_path))
    elif media == "application/x-ndjson":
        check = json_schema(doc, content[media]["x-line-schema"])
        lines = body.splitlines()
        assert lines
        for line in lines:
            check.validate(json.loads(line))
    elif media == "image/png":
        assert body[:8] == b"\x89PNG\r\n\x1a\n"
    elif media == "image/svg+xml":
        assert b"<svg" in body[:500]
    else:
        assert media == "text/csv" and body.split(b"\n", 1)[0]
    if code == "308":
        assert headers["Location"] == json.loads(body)["location"]


def test_the_document_is_valid_openapi_with_a_schema_for_every_answer(doc):
    if not os.path.exists(META):
        pytest.skip("no %s (the OpenAPI schemas' package: tools/deps.sh --test)" % META)
    meta = json.load(open(META))
    jsonschema.Draft4Validator(meta).validate(doc)
    for path, op, params in operations(doc):
        for code, resp in op["responses"].items():
            resp = deref(doc, resp)
            assert resp.get("content"), (path, code)
            for media, m in resp["content"].items():
                assert m.get("schema"), (path, code, media)
        for p in params:
            assert "example" in p and p.get("description") or p["in"] == "path", (path, p["name"])
    # Each schema is a valid JSON Schema once in JSON Schema's own form.
    for name, schema in doc["components"]["schemas"].items():
        jsonschema.Draft4Validator.check_schema(json_schema(doc, schema).schema)


def test_every_endpoint_answers_as_its_schema_says_at_every_documented_status(server, doc):
    for path, op, params in operations(doc):
        tried = set()
        query_params = [p for p in params if p["in"] == "query"]
        required = {p["name"]: p["example"] for p in query_params if p.get("required")}
        asks = [url(path, params)]
        asks += [url(path, params, {**required, p["name"]: p["example"]}) for p in query_params]  # each alone
        asks.append(url(path, params, {p["name"]: p["example"] for p in query_params}))  # all at once
        for target in asks:
            status, headers, body = server.get_raw(target)
            assert status == 200, (target, body[:300])
            check_answer(doc, op, status, headers, body, tried)
        # A misspelt parameter, and a value of the wrong kind for each that is not free text.
        wrong = [dict(required, **{"zz" + (query_params[0]["name"] if query_params else "x"): "1"})]
        wrong += [dict(required, **{p["name"]: "x!"}) for p in query_params
                  if p["schema"].get("type") in ("number", "integer", "boolean") or "enum" in p["schema"]]
        for query in wrong:
            status, headers, body = server.get_raw(url(path, params, query))
            assert status == 400, (path, query)
            check_answer(doc, op, status, headers, body, tried)
        # A code or node that names nothing, and one read leniently.
        kinds = [p["name"] for p in params if p["in"] == "path" and p["name"] in NOTHING]
        for kind in kinds:
            for values, want in ((NOTHING, 404), (LENIENT, 308)):
                status, headers, body = server.get_raw(url(path, params, required, {kind: values[kind]}))
                assert status == want, (path, kind, body[:200])
                check_answer(doc, op, status, headers, body, tried)
        for (p, code), target in OVER.items():
            if p == path:
                status, headers, body = server.get_raw(API + target)
                assert str(status) == code, (target, body[:200])
                check_answer(doc, op, status, headers, body, tried)
        untried = {c for c in op["responses"] if c not in tried and c not in UNMADE and (path, c) not in UNMADE}
        assert not untried, (path, untried)


def table_parameters():
    """{endpoint path: {parameter names}} from docs/api.md's parameters table."""
    text = open(DOCS).read()
    section = text[text.index("## Parameters"):]
    section = section[:section.index("\n## ", 3)] if "\n## " in section[3:] else section
    got = {}
    for line in section.splitlines():
        m = re.match(r"\| `(\w+)` \| (.+?) \|", line)
        if m:
            for endpoint in re.findall(r"`(/[^`]+)`", m.group(2)):
                got.setdefault(endpoint, set()).add(m.group(1))
    return got


def test_the_docs_table_lists_every_parameter_and_each_is_taken_and_a_misspelt_one_refused(server, doc):
    table = table_parameters()
    for path, op, params in operations(doc):
        query_params = [p for p in params if p["in"] == "query"]
        assert table.get(path, set()) == {p["name"] for p in query_params}, path
        required = {p["name"]: p["example"] for p in query_params if p.get("required")}
        for p in query_params:
            for _ in range(50):  # a catalogue stream just answered may not have given its slot back yet
                status, _, body = server.get_raw(url(path, params, {**required, p["name"]: p["example"]}))
                if status != 503:
                    break
                time.sleep(0.1)
            assert status == 200, (path, p["name"], body[:200])
            # The name with two letters swapped (q doubled): refused, the hint naming it.
            name = p["name"]
            misspelt = name * 2 if len(name) < 2 else name[1] + name[0] + name[2:] if name[0] != name[1] else name + "s"
            status, _, body = server.get_raw(url(path, params, {**required, misspelt: p["example"]}))
            err = json.loads(body)
            assert status == 400 and "'%s'" % name in err["hint"], (path, misspelt, err)
    assert set(table) <= set(doc["paths"])


def test_the_docs_page_example_is_what_the_server_answers(server):
    section = open(DOCS).read().split("## Parameters", 1)[1]
    m = re.search(r'```sh\ncurl -s "http://127\.0\.0\.1:8080(/api/v1/\S+)"\n```\n\n```json\n(.+?)\n```', section, re.S)
    status, _, body = server.get(m.group(1))
    assert status == 200 and body.decode() == m.group(2) + "\n"
