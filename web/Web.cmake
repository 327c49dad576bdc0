# The browser build (make web), configured with emscripten's emcmake into
# build-web/: the same libraries as the desktop build, linked against the
# WebAssembly dependencies that scripts/install-web-deps builds into
# TP_WEB_DEPS, and two programs:
#   tumblepaw.html/.js/.wasm/.data  the page: the game in a canvas, its data
#                                   preloaded, the saves on IndexedDB;
#   tumblepaw-node.js/.wasm         the same game for node (headless runs, the
#                                   bot), which the tests run against the
#                                   native build's table.
# The levels come from the native build (its levelgen writes them):
# TP_WEB_NATIVE_BUILD names that build folder.

# Where scripts/install-web-deps put them: its TP_WEB_DEPS, else its default.
if(DEFINED ENV{TP_WEB_DEPS} AND NOT "$ENV{TP_WEB_DEPS}" STREQUAL "")
  set(TP_WEB_DEPS_DEFAULT "$ENV{TP_WEB_DEPS}")
else()
  set(TP_WEB_DEPS_DEFAULT "$ENV{HOME}/.cache/tumblepaw/web-deps")
endif()
set(TP_WEB_DEPS "${TP_WEB_DEPS_DEFAULT}" CACHE PATH "the WebAssembly dependencies (scripts/install-web-deps)")
set(TP_WEB_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the native build whose generated levels the page carries")
set(TP_WEB_GENERATED_DIR "${TP_WEB_NATIVE_BUILD}/generated")
foreach(lib SDL2 SDL2_image SDL2_ttf freetype SDL2_mixer box2d sqlite3)
  if(NOT EXISTS "${TP_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "no ${TP_WEB_DEPS}/lib/lib${lib}.a: run scripts/install-web-deps first (or set TP_WEB_DEPS)")
  endif()
endforeach()
if(NOT EXISTS "${TP_WEB_GENERATED_DIR}/Resources")
  message(FATAL_ERROR "no levels in ${TP_WEB_GENERATED_DIR}: build the native tp_levels target first "
                      "(make web does), or set TP_WEB_NATIVE_BUILD")
endif()

# Inside the page's file system the data sits at fixed places; node mounts the
# real folders there (web/node-pre.js).
set(TP_WEB_ASSETS_AT "/assets")
set(TP_WEB_GENERATED_AT "/generated")
set(TP_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(TP_WEB_FONT_AT "/fonts/DejaVuSans.ttf")

# The dependencies' headers first: emscripten brings old SDL headers of its own.
# Routines hand over to each other by symmetric transfer, a tail call.
# Exceptions are WebAssembly's own (the readers catch the JSON library's).
# The toolchain's libc++ has only <experimental/coroutine> (platform/Coroutine.h).
set(TP_WEB_COMPILE -mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_library(tp_web_deps INTERFACE)
target_include_directories(tp_web_deps SYSTEM INTERFACE "${TP_WEB_DEPS}/include/SDL2" "${TP_WEB_DEPS}/include"
                                                       "${TP_WEB_DEPS}/include/stb")
target_compile_options(tp_web_deps INTERFACE ${TP_WEB_COMPILE})
target_compile_definitions(tp_web_deps INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
target_link_libraries(tp_web_deps INTERFACE
  "${TP_WEB_DEPS}/lib/libSDL2_image.a" "${TP_WEB_DEPS}/lib/libSDL2_ttf.a" "${TP_WEB_DEPS}/lib/libfreetype.a"
  "${TP_WEB_DEPS}/lib/libSDL2_mixer.a" "${TP_WEB_DEPS}/lib/libSDL2.a" "${TP_WEB_DEPS}/lib/libbox2d.a"
  "${TP_WEB_DEPS}/lib/libsqlite3.a")
target_link_options(tp_web_deps INTERFACE ${TP_WEB_COMPILE})

function(tp_web_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_link_libraries(${target} PUBLIC tp_web_deps)
endfunction()

include(cmake/Sources.cmake)
add_library(tp_engine STATIC ${TP_ENGINE_SOURCES} src/engine/StbImageWrite.c)
target_include_directories(tp_engine PUBLIC src)
set_source_files_properties(src/engine/StbImageWrite.c PROPERTIES COMPILE_OPTIONS "-w")
target_compile_definitions(tp_engine PUBLIC TP_BUILTIN_ASSETS="${TP_WEB_ASSETS_AT}"
                                             TP_GENERATED_ASSETS="${TP_WEB_GENERATED_AT}")
tp_web_defaults(tp_engine)

add_library(tp_game STATIC ${TP_GAME_SOURCES})
target_link_libraries(tp_game PUBLIC tp_engine)
tp_web_defaults(tp_game)

add_library(tp_headless STATIC ${TP_HEADLESS_SOURCES})
target_link_libraries(tp_headless PUBLIC tp_game)
tp_web_defaults(tp_headless)

add_library(tp_desktop STATIC ${TP_DESKTOP_SOURCES})
target_link_libraries(tp_desktop PUBLIC tp_engine)
target_compile_definitions(tp_desktop PRIVATE TP_WEB_FONT="${TP_WEB_FONT_AT}")
tp_web_defaults(tp_desktop)

add_library(tp_app STATIC ${TP_APP_LIB_SOURCES})
target_link_libraries(tp_app PUBLIC tp_headless tp_desktop)
target_include_directories(tp_app SYSTEM PRIVATE "${TP_WEB_DEPS}/include")
tp_web_defaults(tp_app)

# What both programs link with: the game's memory grows as levels come and go.
set(TP_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sFORCE_FILESYSTEM=1)

# The game for node: headless runs and the bot. The real folders are mounted
# where the page has its preloaded data.
add_executable(tumblepaw-node src/app/main.cpp)
target_link_libraries(tumblepaw-node PRIVATE tp_app)
target_link_options(tumblepaw-node PRIVATE ${TP_WEB_LINK} -sENVIRONMENT=node -sEXIT_RUNTIME=1 -lnodefs.js
                    "--pre-js=${CMAKE_SOURCE_DIR}/web/node-pre.js")
tp_web_defaults(tumblepaw-node)

# The page.
add_executable(tumblepaw src/web/WebMain.cpp)
set_target_properties(tumblepaw PROPERTIES SUFFIX ".html")
target_link_libraries(tumblepaw PRIVATE tp_app)
target_link_options(tumblepaw PRIVATE ${TP_WEB_LINK} -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js -sMIN_WEBGL_VERSION=1
                    -sMINIFY_HTML=0 "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
                    "--js-library=${CMAKE_SOURCE_DIR}/web/library.js"
                    "--preload-file=${CMAKE_SOURCE_DIR}/assets@${TP_WEB_ASSETS_AT}"
                    "--preload-file=${TP_WEB_GENERATED_DIR}@${TP_WEB_GENERATED_AT}"
                    "--preload-file=${TP_WEB_FONT}@${TP_WEB_FONT_AT}")
set_property(TARGET tumblepaw APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html"
                                                          "${CMAKE_SOURCE_DIR}/web/library.js")
tp_web_defaults(tumblepaw)
# The files a phone needs to install the page and play it offline.
foreach(file manifest.webmanifest sw.js)
  configure_file("${CMAKE_SOURCE_DIR}/web/${file}" "${CMAKE_BINARY_DIR}/${file}" COPYONLY)
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/assets/Sprites/Animal0.svg" "${CMAKE_BINARY_DIR}/icon.svg" COPYONLY)

enable_testing()
add_test(NAME web.node_bot
         COMMAND "${CMAKE_SOURCE_DIR}/tests/web/node_bot_test.sh" "${TP_WEB_NATIVE_BUILD}/tumblepaw"
                 "$<TARGET_FILE:tumblepaw-node>" "${CMAKE_SOURCE_DIR}" "${TP_WEB_GENERATED_DIR}"
                 "${CMAKE_BINARY_DIR}/test-data")
set_tests_properties(web.node_bot PROPERTIES TIMEOUT 900)

# The page in headless chromium (puppeteer-core from npm, installed into
# npm/ by make web-test): the map draws, a tap turns the character at level
# 1's first arrow (at the frame the native bot taps), the progress survives a
# reload. The tap's frame comes from a native recording of the bot.
add_test(NAME web.browser
         COMMAND "${CMAKE_SOURCE_DIR}/tests/web/browser_test.sh" "${TP_WEB_NATIVE_BUILD}/tumblepaw"
                 "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/npm" "${CMAKE_BINARY_DIR}/browser-test")
set_tests_properties(web.browser PROPERTIES TIMEOUT 600)

# The browser's frame-cost benchmark (make web-bench; bench/web/frame_cost.mjs):
# the page's game frame against a bare SDL2 page drawing as many quads.
add_executable(tp_bare_quads EXCLUDE_FROM_ALL bench/web/BareQuads.cpp)
set_target_properties(tp_bare_quads PROPERTIES SUFFIX ".html")
target_link_options(tp_bare_quads PRIVATE ${TP_WEB_LINK} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMINIFY_HTML=0
                    "--shell-file=${CMAKE_SOURCE_DIR}/bench/web/bare_shell.html")
tp_web_defaults(tp_bare_quads)
