// serve/serve_openapi.cpp - the OpenAPI 3 document of /api/v1/ (docs/api.md
// says the same in prose, with the limits and statuses).
#include "serve/serve_routes.h"

namespace {

// The document is one raw string literal with the delimiter json. Its backslashes are kept as
// written, so each \" inside it is a JSON escape within a JSON string, not a C++ one. The path
// keys are relative to the servers url /api/v1. The limits, defaults and enums are literals in
// this text, so a change to a route's bounds must also be made here by hand. "exclusiveMinimum":
// true beside "minimum": 0 is the OpenAPI 3.0 boolean form, meaning strictly above zero. The text
// is not parsed here, so an edit that breaks the JSON is served as it stands.
constexpr const char* openapi = R"json({
  "openapi": "3.0.3",
  "info": {"title": "kesh API", "version": "1",
    "description": "The generated universe over HTTP. Every answer equals the matching kesh-cli output (JSON with --json). Generated answers never change for a version: ETag and Cache-Control immutable. Errors are {\"error\", \"hint\"}."},
  "servers": [{"url": "/api/v1"}],
  "components": {
    "parameters": {
      "code": {"name": "code", "in": "path", "required": true, "schema": {"type": "string", "maxLength": 256}, "example": "2Abcqc3BOx42"},
      "node": {"name": "node", "in": "path", "required": true, "schema": {"type": "string", "maxLength": 256}, "example": "2Abc"},
      "size": {"name": "size", "in": "query", "schema": {"type": "integer", "minimum": 480, "maximum": 4096, "default": 800}},
      "tile_z": {"name": "z", "in": "path", "required": true, "schema": {"type": "integer", "minimum": 0, "maximum": 14}, "description": "Zoom; over 14: 422"},
      "tile_x": {"name": "x", "in": "path", "required": true, "schema": {"type": "integer", "minimum": 0}},
      "tile_y": {"name": "y", "in": "path", "required": true, "schema": {"type": "integer", "minimum": 0}},
      "height": {"name": "height", "in": "query", "schema": {"type": "number", "minimum": -15000, "maximum": 15000, "default": 0}, "description": "The slab's centre above the mid-plane, light years"},
      "thickness": {"name": "thickness", "in": "query", "schema": {"type": "number", "minimum": 2, "maximum": 200, "default": 20}, "description": "The slab's thickness, light years"}
    },
    "schemas": {
      "Error": {"type": "object", "required": ["error", "hint"], "properties": {"error": {"type": "string"}, "hint": {"type": "string"}}}
    },
    "responses": {
      "BadParameter": {"description": "A parameter missing, malformed or out of its range (named in error, range in hint)", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "NotFound": {"description": "The code, node or path names nothing (did-you-mean codes in hint)", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "OverLimit": {"description": "Over a limit the server states", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Busy": {"description": "Over the memory cap, or every catalogue stream taken; Retry-After says when to retry", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}
    }
  },
  "paths": {
    "/system/{code}": {"get": {"summary": "A locked system (kesh-cli system CODE --json)", "parameters": [{"$ref": "#/components/parameters/code"}],
      "responses": {"200": {"description": "The system", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "503": {"$ref": "#/components/responses/Busy"}}}},
    "/objects/{code}": {"get": {"summary": "Display objects at a simulated time (kesh-cli objects CODE --json [--time T])", "parameters": [{"$ref": "#/components/parameters/code"}, {"name": "time", "in": "query", "schema": {"type": "number"}, "description": "Simulated seconds, finite; the viewer's start time when absent"}],
      "responses": {"200": {"description": "The objects", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/bodies/{code}": {"get": {"summary": "The fact pages of every planet and moon (kesh-cli bodies CODE --json)", "parameters": [{"$ref": "#/components/parameters/code"}],
      "responses": {"200": {"description": "The pages", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/report/{code}": {"get": {"summary": "Distances to the reference systems and habitable neighbours (kesh-cli report CODE --json)", "parameters": [{"$ref": "#/components/parameters/code"}],
      "responses": {"200": {"description": "The report", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/sector/{node}": {"get": {"summary": "The systems of a sector node (kesh-cli sector NODE --json)", "parameters": [{"$ref": "#/components/parameters/node"}],
      "responses": {"200": {"description": "The node", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/sector/{node}/children": {"get": {"summary": "The child nodes (kesh-cli sector NODE --children --json)", "parameters": [{"$ref": "#/components/parameters/node"}],
      "responses": {"200": {"description": "The children", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/near/{code}": {"get": {"summary": "Every system within a radius, nearest first (kesh-cli near CODE --json)", "parameters": [{"$ref": "#/components/parameters/code"},
        {"name": "radius", "in": "query", "schema": {"type": "number", "exclusiveMinimum": true, "minimum": 0, "maximum": 50, "default": 10}, "description": "Light years; over 50: 422"},
        {"name": "habitable", "in": "query", "schema": {"type": "boolean"}}, {"name": "life", "in": "query", "schema": {"type": "boolean"}},
        {"name": "type", "in": "query", "schema": {"type": "string"}, "description": "World type name, case ignored"},
        {"name": "star", "in": "query", "schema": {"type": "string"}, "description": "Spectral letter with optional digit"},
        {"name": "kind", "in": "query", "schema": {"type": "string"}, "description": "A star so described: main sequence, giant, supergiant, hypergiant, white dwarf, nebula, pulsar, black hole, quasar, ion storms, space rift (case ignored)"},
        {"name": "class", "in": "query", "schema": {"type": "string"}, "description": "A star of this spectral letter, with optional digit (with kind: one star both)"},
        {"name": "stars", "in": "query", "schema": {"type": "integer", "minimum": 1, "maximum": 3}, "description": "Exactly this many stars"},
        {"name": "limit", "in": "query", "schema": {"type": "integer", "minimum": 1, "maximum": 1000000}}],
      "responses": {"200": {"description": "The systems", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/nearest/{code}": {"get": {"summary": "The nearest systems that pass the conditions, within a bound (kesh-cli nearest CODE --json): near's form, radius the last one's distance (or the bound when fewer were found)", "parameters": [{"$ref": "#/components/parameters/code"},
        {"name": "habitable", "in": "query", "schema": {"type": "boolean"}}, {"name": "life", "in": "query", "schema": {"type": "boolean"}},
        {"name": "type", "in": "query", "schema": {"type": "string"}, "description": "World type name, case ignored"},
        {"name": "kind", "in": "query", "schema": {"type": "string"}, "description": "A star so described: main sequence, giant, supergiant, hypergiant, white dwarf, nebula, pulsar, black hole, quasar, ion storms, space rift (case ignored)"},
        {"name": "class", "in": "query", "schema": {"type": "string"}, "description": "A star of this spectral letter, with optional digit (with kind: one star both)"},
        {"name": "stars", "in": "query", "schema": {"type": "integer", "minimum": 1, "maximum": 3}, "description": "Exactly this many stars"},
        {"name": "count", "in": "query", "schema": {"type": "integer", "minimum": 1, "maximum": 1000, "default": 1}},
        {"name": "bound", "in": "query", "schema": {"type": "number", "exclusiveMinimum": true, "minimum": 0, "maximum": 50, "default": 50}, "description": "Light years searched at most; over 50: 422"}],
      "responses": {"200": {"description": "The systems", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/route": {"get": {"summary": "Fewest jumps, then shortest (kesh-cli route FROM TO --jump J --json)", "parameters": [
        {"name": "from", "in": "query", "required": true, "schema": {"type": "string"}}, {"name": "to", "in": "query", "required": true, "schema": {"type": "string"}},
        {"name": "jump", "in": "query", "required": true, "schema": {"type": "number", "exclusiveMinimum": true, "minimum": 0, "maximum": 100}}],
      "responses": {"200": {"description": "The route", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/lookup": {"get": {"summary": "A code as typed: the system's own code, or did-you-mean suggestions", "parameters": [{"name": "q", "in": "query", "required": true, "schema": {"type": "string", "maxLength": 256}}],
      "responses": {"200": {"description": "{query, code (null when none), suggestions: [{code, why}]}", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}}}},
    "/map/galaxy.{format}": {"get": {"summary": "The galaxy map (kesh-cli map galaxy)", "parameters": [{"name": "format", "in": "path", "required": true, "schema": {"type": "string", "enum": ["svg", "png"]}}, {"$ref": "#/components/parameters/size"}],
      "responses": {"200": {"description": "The map", "content": {"image/png": {}, "image/svg+xml": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}}}},
    "/map/sector/{node}.{format}": {"get": {"summary": "A sector map (kesh-cli map sector NODE)", "parameters": [{"$ref": "#/components/parameters/node"}, {"name": "format", "in": "path", "required": true, "schema": {"type": "string", "enum": ["svg", "png"]}}, {"$ref": "#/components/parameters/size"}],
      "responses": {"200": {"description": "The map", "content": {"image/png": {}, "image/svg+xml": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/map/near/{code}.{format}": {"get": {"summary": "A jump map (kesh-cli map near CODE)", "parameters": [{"$ref": "#/components/parameters/code"}, {"name": "format", "in": "path", "required": true, "schema": {"type": "string", "enum": ["svg", "png"]}}, {"$ref": "#/components/parameters/size"},
        {"name": "radius", "in": "query", "schema": {"type": "number", "maximum": 25, "default": 5}}, {"name": "jump", "in": "query", "schema": {"type": "number", "maximum": 5, "default": 2}}],
      "responses": {"200": {"description": "The map", "content": {"image/png": {}, "image/svg+xml": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}}}},
    "/tiles/{z}/{x}/{y}.png": {"get": {"summary": "A 256-pixel tile of a slab of the face-on galaxy for a slippy map", "parameters": [
        {"$ref": "#/components/parameters/tile_z"}, {"$ref": "#/components/parameters/tile_x"}, {"$ref": "#/components/parameters/tile_y"},
        {"$ref": "#/components/parameters/height"}, {"$ref": "#/components/parameters/thickness"}],
      "responses": {"200": {"description": "The tile", "content": {"image/png": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/tiles/{z}/{x}/{y}.json": {"get": {"summary": "The systems the PNG tile of the same slab draws (from zoom 12): code, x, y, z in light years, class, stars, habitable", "parameters": [
        {"$ref": "#/components/parameters/tile_z"}, {"$ref": "#/components/parameters/tile_x"}, {"$ref": "#/components/parameters/tile_y"},
        {"$ref": "#/components/parameters/height"}, {"$ref": "#/components/parameters/thickness"}],
      "responses": {"200": {"description": "{\"systems\": [...]}", "content": {"application/json": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "422": {"$ref": "#/components/responses/OverLimit"}}}},
    "/catalogue/{node}": {"get": {"summary": "A region's systems streamed (kesh-cli catalogue NODE --format jsonl; csv: its systems.csv)", "parameters": [{"$ref": "#/components/parameters/node"},
        {"name": "depth", "in": "query", "schema": {"type": "integer", "minimum": 0, "maximum": 2, "default": 0}, "description": "Levels below the node; 3 to 12: 413"},
        {"name": "format", "in": "query", "schema": {"type": "string", "enum": ["jsonl", "csv"], "default": "jsonl"}}],
      "responses": {"200": {"description": "One system a line, chunked", "content": {"application/x-ndjson": {}, "text/csv": {}}}, "400": {"$ref": "#/components/responses/BadParameter"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/OverLimit"}, "503": {"$ref": "#/components/responses/Busy"}}}},
    "/openapi.json": {"get": {"summary": "This document", "responses": {"200": {"description": "OpenAPI 3", "content": {"application/json": {}}}}}}
  }
}
)json";

}  // namespace

// Returns the literal itself, which has static storage: the same pointer on every call, valid for
// the program's life, allocated nothing and never to be freed.
const char* serve_openapi_json() { return openapi; }
