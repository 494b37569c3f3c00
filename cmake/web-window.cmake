# The web backend's window side and the site. On every build: the browser-free
# logic (canvas placement, frame conversion and shrinking, keys, gamepads, touches) as
# wimbo-web-logic with its native tests. With the web backend (Emscripten):
# wimbo-platform-window over the page (src/platform/web, web_library.js), the
# browser game's link flags, and the site assembled into build-web/site/.
include_guard(GLOBAL)
set(WIMBO_WEB ${CMAKE_SOURCE_DIR}/src/platform/web)

add_library(wimbo-web-logic STATIC
  ${WIMBO_WEB}/canvas_placement.cpp ${WIMBO_WEB}/frame_rgba.cpp ${WIMBO_WEB}/keys_web.cpp
  ${WIMBO_WEB}/gamepad_mapping.cpp ${WIMBO_WEB}/touch_gesture.cpp ${WIMBO_WEB}/frame_shrink.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp)
target_include_directories(wimbo-web-logic PUBLIC ${CMAKE_SOURCE_DIR}/src)

if(TARGET wimbo-tests)
  target_sources(wimbo-tests PRIVATE
    tests/platform/web/canvas_placement_test.cpp tests/platform/web/frame_rgba_test.cpp tests/platform/web/keys_web_test.cpp
    tests/platform/web/gamepad_mapping_test.cpp tests/platform/web/touch_gesture_test.cpp tests/platform/web/frame_shrink_test.cpp)
  target_link_libraries(wimbo-tests PRIVATE wimbo-web-logic)
  # The site's static server (scripts/serve-site.mjs), where node is installed.
  find_program(WIMBO_NODE_PROGRAM NAMES node nodejs)
  if(WIMBO_NODE_PROGRAM)
    add_test(NAME ServeSite.ServesTheSiteAndNothingOutsideIt
             COMMAND ${WIMBO_NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/tests/platform/web/serve_site_test.mjs)
    set_tests_properties(ServeSite.ServesTheSiteAndNothingOutsideIt PROPERTIES TIMEOUT 300)
  endif()
endif()

if(NOT WIMBO_PLATFORM STREQUAL "web")
  return()
endif()

add_library(wimbo-platform-window STATIC
  ${WIMBO_WEB}/platform_web.cpp ${WIMBO_WEB}/process_web.cpp ${WIMBO_WEB}/display_web.cpp
  ${WIMBO_WEB}/window_web.cpp ${WIMBO_WEB}/events_web.cpp ${WIMBO_WEB}/audio_web.cpp ${WIMBO_WEB}/joystick_web.cpp)
target_link_libraries(wimbo-platform-window PUBLIC wimbo-web-logic wimbo-platform-files)
# The page's side of the backend goes into every program that links the window.
target_link_options(wimbo-platform-window INTERFACE "SHELL:--js-library ${WIMBO_WEB}/web_library.js")
set_property(TARGET wimbo-platform-window APPEND PROPERTY INTERFACE_LINK_DEPENDS ${WIMBO_WEB}/web_library.js)

# The browser game: a module the page starts (and starts again after Esc) with the
# address's words, its stage pictures in the in-memory folder /images.
target_link_options(wimbo-dash PRIVATE
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createWimboDash -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=[callMain,FS]"
  "-sEXPORTED_FUNCTIONS=[_main,_web_end_game,_web_press_r]")

# The site: a plain static folder. The pictures come from a folder of JPEGs named
# here (default: the pictures the desktop package ships, when there are any).
set(WIMBO_WEB_PICTURES "${CMAKE_SOURCE_DIR}/packaging/images" CACHE PATH
    "Folder of JPEG stage pictures for the site's images/ (none when it does not exist)")
set(WIMBO_SITE ${CMAKE_BINARY_DIR}/site)
set(WIMBO_SITE_PAGE ${WIMBO_WEB}/site/index.html ${WIMBO_WEB}/site/page.js ${WIMBO_WEB}/site/page.css
    ${WIMBO_WEB}/site/manifest.webmanifest ${WIMBO_WEB}/site/sw.js ${WIMBO_WEB}/site/icon-192.png
    ${WIMBO_WEB}/site/icon-512.png ${WIMBO_WEB}/site/icon-maskable-512.png
    ${CMAKE_SOURCE_DIR}/packaging/io.github.wimbodash.WimboDash.svg)
file(GLOB WIMBO_SITE_PICTURES CONFIGURE_DEPENDS ${WIMBO_WEB_PICTURES}/*)
add_custom_command(OUTPUT ${WIMBO_SITE}/index.html ${WIMBO_SITE}/sw.js ${WIMBO_SITE}/images/index.json
  COMMAND ${CMAKE_COMMAND} -DSITE=${WIMBO_SITE} -DPAGE=${WIMBO_WEB}/site
          -DICON=${CMAKE_SOURCE_DIR}/packaging/io.github.wimbodash.WimboDash.svg
          -DGAME=$<TARGET_FILE:wimbo-dash> -DPICTURES=${WIMBO_WEB_PICTURES}
          -P ${CMAKE_SOURCE_DIR}/cmake/web-site.cmake
  DEPENDS wimbo-dash wimbo-picture-worker ${WIMBO_SITE_PAGE} ${WIMBO_SITE_PICTURES} ${CMAKE_SOURCE_DIR}/cmake/web-site.cmake
  COMMENT "Assembling the site in ${WIMBO_SITE}")
add_custom_target(wimbo-site ALL DEPENDS ${WIMBO_SITE}/index.html ${WIMBO_SITE}/sw.js ${WIMBO_SITE}/images/index.json)

# The picture worker: a module of its own that the game's page runs in a Web
# Worker (src/platform/web/picture_worker_web.cpp), decoding the stage pictures
# off the page's thread. Its files sit beside the game's.
add_executable(wimbo-picture-worker src/app/picture_worker_main.cpp)
target_link_libraries(wimbo-picture-worker PRIVATE wimbo-game wimbo-platform-files)
set_target_properties(wimbo-picture-worker PROPERTIES OUTPUT_NAME picture-worker)
target_link_options(wimbo-picture-worker PRIVATE
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=[FS]"
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_picture_worker_search,_picture_worker_first_file,_picture_worker_cells]"
  "SHELL:--pre-js ${WIMBO_WEB}/picture_worker_page.js")
set_property(TARGET wimbo-picture-worker APPEND PROPERTY LINK_DEPENDS ${WIMBO_WEB}/picture_worker_page.js)
