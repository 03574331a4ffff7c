// serve/explorer_files.cpp - the table of the explorer's embedded files.
#include "serve/explorer_files.h"

#include <iterator>

// Byte arrays written by cmake/embed.cmake (see serve/CMakeLists.txt).
#define EXPLORER_EMBED(sym)          \
  extern const uint8_t sym[];        \
  extern const int32_t sym##_size;
// Each line declares an array and its size that the build's embed step defines. A new file needs a
// line here and a row in the table, under the same symbol name.
EXPLORER_EMBED(www_index_html)
EXPLORER_EMBED(www_explorer_css)
EXPLORER_EMBED(www_explorer_js)
EXPLORER_EMBED(www_app_js)
EXPLORER_EMBED(www_api_js)
EXPLORER_EMBED(www_mapview_js)
EXPLORER_EMBED(www_panel_js)
EXPLORER_EMBED(www_orbits_js)
EXPLORER_EMBED(www_words_js)
EXPLORER_EMBED(www_points_js)
EXPLORER_EMBED(www_stars_js)
EXPLORER_EMBED(www_controls_js)
EXPLORER_EMBED(www_space_js)
EXPLORER_EMBED(www_space_scene_js)
EXPLORER_EMBED(www_leaflet_js)
EXPLORER_EMBED(www_leaflet_css)
EXPLORER_EMBED(www_three_js)
EXPLORER_EMBED(www_three_orbit_js)
#undef EXPLORER_EMBED

namespace {

// Content-Type values shared by the table's rows.
constexpr std::string_view html = "text/html; charset=utf-8";
constexpr std::string_view css = "text/css; charset=utf-8";
constexpr std::string_view js = "text/javascript; charset=utf-8";

// The row order is the order in which explorer_first and explorer_next give the files.
// explorer_find returns the first row whose path matches, so a repeated path would hide any later
// row.
const explorer_file files[] = {
    {"/index.html", html, www_index_html, www_index_html_size},
    {"/explorer.css", css, www_explorer_css, www_explorer_css_size},
    // The page's scripts in one file (serve/www/pack.py); the modules it is
    // made of below, which the 3D view loads when it first opens.
    {"/explorer.js", js, www_explorer_js, www_explorer_js_size},
    {"/app.js", js, www_app_js, www_app_js_size},
    {"/api.js", js, www_api_js, www_api_js_size},
    {"/mapview.js", js, www_mapview_js, www_mapview_js_size},
    {"/panel.js", js, www_panel_js, www_panel_js_size},
    {"/orbits.js", js, www_orbits_js, www_orbits_js_size},
    {"/words.js", js, www_words_js, www_words_js_size},
    {"/points.js", js, www_points_js, www_points_js_size},
    {"/stars.js", js, www_stars_js, www_stars_js_size},
    {"/controls.js", js, www_controls_js, www_controls_js_size},
    {"/space.js", js, www_space_js, www_space_js_size},
    {"/space_scene.js", js, www_space_scene_js, www_space_scene_js_size},
    {"/leaflet/leaflet.js", js, www_leaflet_js, www_leaflet_js_size},
    {"/leaflet/leaflet.css", css, www_leaflet_css, www_leaflet_css_size},
    // Loaded by the page when the 3D view first opens.
    {"/three/three.min.js", js, www_three_js, www_three_js_size},
    {"/three/OrbitControls.js", js, www_three_orbit_js, www_three_orbit_js_size},
};

}  // namespace

// "/" is served as the page. Otherwise the path must equal a row's path byte for byte, so case
// counts and a query string is not removed.
const explorer_file* explorer_find(std::string_view path) {
  if (path == "/") path = "/index.html";
  for (const explorer_file& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

// The array decays to a pointer to its first row, which is never null because the table has rows.
const explorer_file* explorer_first() { return files; }

// A null `f`, or the last row, gives nullptr. `f` must point into the table, since the end test
// compares addresses within it.
const explorer_file* explorer_next(const explorer_file* f) {
  return f && f + 1 < std::end(files) ? f + 1 : nullptr;
}
