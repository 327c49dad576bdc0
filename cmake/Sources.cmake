# The sources of each library, for the desktop build (CMakeLists.txt) and the
# browser build (web/Web.cmake) alike: a folder added under src/ goes here once.
file(GLOB_RECURSE TP_ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp src/platform/*.cpp)
file(GLOB_RECURSE TP_GAME_SOURCES CONFIGURE_DEPENDS src/core/*.cpp src/level/*.cpp src/player/*.cpp
     src/camera/*.cpp src/flow/*.cpp src/characters/*.cpp src/shop/*.cpp src/services/*.cpp src/bot/*.cpp)
file(GLOB_RECURSE TP_HEADLESS_SOURCES CONFIGURE_DEPENDS src/headless/*.cpp)
file(GLOB_RECURSE TP_DESKTOP_SOURCES CONFIGURE_DEPENDS src/desktop/*.cpp)
file(GLOB TP_APP_LIB_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER TP_APP_LIB_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
