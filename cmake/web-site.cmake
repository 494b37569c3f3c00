# Assembles the site (cmake -P): the page's files, the game's script and .wasm, the
# icon, the stage pictures with their index (a web server lists no folders), and
# the service worker whose cache is named after everything it keeps, so each
# build's site replaces the last one's in a player's browser.
# -DSITE=folder -DPAGE=page sources -DICON=svg -DGAME=wimbo-dash.js -DPICTURES=folder
foreach(v SITE PAGE ICON GAME PICTURES)
  get_filename_component(${v} "${${v}}" ABSOLUTE)
endforeach()
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/images)
get_filename_component(game_dir ${GAME} DIRECTORY)
get_filename_component(game_name ${GAME} NAME_WE)
set(kept index.html page.js page.css manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png)
foreach(f ${kept})
  file(COPY ${PAGE}/${f} DESTINATION ${SITE})
endforeach()
file(COPY ${ICON} DESTINATION ${SITE})
file(RENAME ${SITE}/io.github.wimbodash.WimboDash.svg ${SITE}/icon.svg)
# The picture worker's module, built beside the game's.
file(COPY ${game_dir}/${game_name}.js ${game_dir}/${game_name}.wasm ${game_dir}/picture-worker.js
     ${game_dir}/picture-worker.wasm DESTINATION ${SITE})
list(APPEND kept icon.svg ${game_name}.js ${game_name}.wasm picture-worker.js picture-worker.wasm)

# The build's mark on the files the page loads (index.html names them with it),
# so that a browser's HTTP cache never hands this build's page an older build's.
set(marks "")
foreach(f page.js page.css ${game_name}.js ${game_name}.wasm picture-worker.js picture-worker.wasm)
  file(SHA256 ${SITE}/${f} d)
  string(APPEND marks "${f} ${d}\n")
endforeach()
string(SHA256 build "${marks}")
string(SUBSTRING ${build} 0 16 build)
file(READ ${SITE}/index.html page)
string(REPLACE "@BUILD@" "${build}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

# The pictures: JPEG files of the folder, by name (the page sorts them as the game does).
set(names "")
set(pictures "")
if(IS_DIRECTORY "${PICTURES}")
  file(GLOB candidates RELATIVE ${PICTURES} ${PICTURES}/*)
  list(SORT candidates)
  foreach(n ${candidates})
    string(TOLOWER "${n}" lower)
    if(NOT IS_DIRECTORY ${PICTURES}/${n} AND lower MATCHES "\\.(jpg|jpeg)$" AND NOT n MATCHES "[\"'\\\\/]")
      file(COPY ${PICTURES}/${n} DESTINATION ${SITE}/images)
      list(APPEND names "\"${n}\"")
      list(APPEND pictures "images/${n}")
    endif()
  endforeach()
endif()
string(REPLACE ";" ", " joined "${names}")
file(WRITE ${SITE}/images/index.json "[${joined}]\n")
list(APPEND kept images/index.json)

# The cache's name: a digest of every file of the site. The worker keeps the page
# and the game at its install, the pictures as they are fetched.
set(digests "")
foreach(f ${kept} ${pictures})
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
set(files "'./'")
foreach(f ${kept})
  string(APPEND files ",\n  './${f}'")
endforeach()
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@SITE_FILES@" "${files}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
