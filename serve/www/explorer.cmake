# The explorer's files compiled into the server's library LIB (after
# cmake/embed.cmake): the page from serve/www/ (packed for serving by
# pack.py), Leaflet from Debian's
# libjs-leaflet and three.js (its global build and OrbitControls) from
# libjs-three, served by serve/explorer_files.cpp.
function(kesh_explorer_files lib)
  set(www ${CMAKE_CURRENT_SOURCE_DIR}/serve/www)
  set(modules app.js api.js mapview.js panel.js orbits.js words.js points.js stars.js controls.js
              space.js space_scene.js)
  foreach(f explorer.css ${modules})
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" sym "www_${f}")
    kesh_embed(${lib} ${www}/${f} ${sym})
  endforeach()
  find_file(KESH_LEAFLET_JS leaflet.min.js PATHS /usr/share/javascript/leaflet NO_DEFAULT_PATH)
  find_file(KESH_LEAFLET_CSS leaflet.css PATHS /usr/share/javascript/leaflet NO_DEFAULT_PATH)
  if(NOT KESH_LEAFLET_JS OR NOT KESH_LEAFLET_CSS)
    message(FATAL_ERROR "Leaflet not found in /usr/share/javascript/leaflet (bash tools/deps.sh installs libjs-leaflet)")
  endif()
  # The page as served: its style sheets inline and app.js with its imports
  # in one explorer.js (serve/www/pack.py); the modules stay served too (the
  # 3D view's load themselves when it first opens).
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(packed ${CMAKE_CURRENT_BINARY_DIR}/generated/www)
  list(TRANSFORM modules PREPEND ${www}/ OUTPUT_VARIABLE module_paths)
  add_custom_command(
    OUTPUT ${packed}/index.html ${packed}/explorer.js
    COMMAND Python3::Interpreter ${www}/pack.py ${www} ${KESH_LEAFLET_CSS} ${packed}
    DEPENDS ${www}/pack.py ${www}/index.html ${www}/explorer.css ${module_paths} ${KESH_LEAFLET_CSS}
    COMMENT "Packing the explorer's page"
    VERBATIM)
  kesh_embed(${lib} ${packed}/index.html www_index_html)
  kesh_embed(${lib} ${packed}/explorer.js www_explorer_js)
  kesh_embed(${lib} ${KESH_LEAFLET_JS} www_leaflet_js)
  kesh_embed(${lib} ${KESH_LEAFLET_CSS} www_leaflet_css)
  find_file(KESH_THREE_JS three.min.js PATHS /usr/share/javascript/three/build NO_DEFAULT_PATH)
  find_file(KESH_THREE_ORBIT OrbitControls.js PATHS /usr/share/javascript/three/examples/js/controls NO_DEFAULT_PATH)
  if(NOT KESH_THREE_JS OR NOT KESH_THREE_ORBIT)
    message(FATAL_ERROR "three.js not found in /usr/share/javascript/three (bash tools/deps.sh installs libjs-three)")
  endif()
  kesh_embed(${lib} ${KESH_THREE_JS} www_three_js)
  kesh_embed(${lib} ${KESH_THREE_ORBIT} www_three_orbit_js)
endfunction()
