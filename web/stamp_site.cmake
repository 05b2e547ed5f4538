# Makes the site from its parts: every file the page loads is named by a hash of its content
# (page.js becomes page.0123456789ab.js), index.html names them so, and the service worker's
# cache is named by a hash of the whole site, with the list of files it keeps. A returning
# visitor therefore gets each deploy whole: a new index.html can only name new files, and no
# server's caching can hand out an old file under a new name.
#   cmake -DPARTS=dir -DSITE=dir -P stamp_site.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var PARTS SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stamp_site.cmake needs -D${var}=...")
  endif()
endforeach()

# Loaded by the page, so named by content. The licences are not loaded and keep their names.
# The icons come before the manifest, which names them, and is named after they are.
set(hashed xterm.css page.css favicon.svg icon-192.png icon-512.png icon-maskable-512.png
           icon-touch-180.png manifest.webmanifest squaring-aid.wasm xterm.js addon-unicode11.js
           squaring-aid.js page.js)
set(kept xterm.LICENSE.txt addon-unicode11.LICENSE.txt)

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(READ ${PARTS}/index.html html)
file(READ ${PARTS}/manifest.webmanifest manifest)
set(cached)
set(all_hashes)
foreach(name IN LISTS hashed)
  set(from ${PARTS}/${name})
  if(name STREQUAL "manifest.webmanifest")
    set(from ${SITE}/${name})
    file(WRITE ${from} "${manifest}")
  endif()
  file(SHA256 ${from} hash)
  string(SUBSTRING ${hash} 0 12 short)
  string(REGEX REPLACE "^([^.]+)\\.(.*)$" "\\1.${short}.\\2" stamped ${name})
  file(COPY_FILE ${from} ${SITE}/${stamped})
  string(FIND "${html}${manifest}" "\"${name}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "neither index.html nor the manifest names ${name}")
  endif()
  string(REPLACE "\"${name}\"" "\"${stamped}\"" html "${html}")
  string(REPLACE "\"${name}\"" "\"${stamped}\"" manifest "${manifest}")
  string(APPEND cached "  '${stamped}',\n")
  string(APPEND all_hashes ${hash})
endforeach()
file(REMOVE ${SITE}/manifest.webmanifest)
foreach(name IN LISTS kept)
  file(COPY_FILE ${PARTS}/${name} ${SITE}/${name})
endforeach()
file(WRITE ${SITE}/index.html "${html}")

file(SHA256 ${SITE}/index.html hash)
string(APPEND all_hashes ${hash})
string(SHA256 build "${all_hashes}")
string(SUBSTRING ${build} 0 12 build)
file(READ ${PARTS}/service-worker.js worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "  // @FILES@\n" "${cached}" worker "${worker}")
file(WRITE ${SITE}/service-worker.js "${worker}")
