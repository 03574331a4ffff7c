# The explorer's files compiled into the server's library LIB (after
# cmake/embed.cmake): the page from serve/www/ and Leaflet from Debian's
# libjs-leaflet, served by serve/explorer_files.cpp.
function(kesh_explorer_files lib)
  set(www ${CMAKE_CURRENT_SOURCE_DIR}/serve/www)
  foreach(f index.html explorer.css app.js api.js mapview.js panel.js orbits.js words.js points.js stars.js
            controls.js)
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" sym "www_${f}")
    kesh_embed(${lib} ${www}/${f} ${sym})
  endforeach()
  find_file(KESH_LEAFLET_JS leaflet.min.js PATHS /usr/share/javascript/leaflet NO_DEFAULT_PATH)
  find_file(KESH_LEAFLET_CSS leaflet.css PATHS /usr/share/javascript/leaflet NO_DEFAULT_PATH)
  if(NOT KESH_LEAFLET_JS OR NOT KESH_LEAFLET_CSS)
    message(FATAL_ERROR "Leaflet not found in /usr/share/javascript/leaflet (bash tools/deps.sh installs libjs-leaflet)")
  endif()
  kesh_embed(${lib} ${KESH_LEAFLET_JS} www_leaflet_js)
  kesh_embed(${lib} ${KESH_LEAFLET_CSS} www_leaflet_css)
endfunction()
