# The browser build's libraries, in place of the desktop's find_package calls: Bullet and SQLite
# built with Emscripten by tools/web_deps.sh into GRAPPLORE_WEB_DEPS, the header-only ones
# from Debian's -dev packages, and the shims Emscripten 3.1.6's libc++ needs.
set(GRAPPLORE_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Emscripten builds of the libraries")
set(deps "${GRAPPLORE_WEB_DEPS}")
if(NOT EXISTS "${deps}/lib/libLinearMath.a" OR NOT EXISTS "${deps}/lib/libsqlite3.a")
  message(FATAL_ERROR "no Emscripten builds of Bullet and SQLite in ${deps}: run tools/web_deps.sh")
endif()

# -O2 rather than the Release default -O3: the frame costs the same, the build much less.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

# -fexceptions: the engine's guard catches what a component throws; the default drops that.
add_compile_options(-fexceptions -include "${CMAKE_SOURCE_DIR}/web/shim/libcxx13.h")
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/shim" "${deps}/include")
add_link_options(-fexceptions)

# spdlog compiled once (web/spdlog_impl.cpp) rather than in every file: header-only, it was half
# of each file's compile time.
add_library(web_spdlog STATIC "${CMAKE_SOURCE_DIR}/web/spdlog_impl.cpp")
target_compile_definitions(web_spdlog PUBLIC SPDLOG_COMPILED_LIB FMT_HEADER_ONLY SPDLOG_NO_TLS)
add_library(spdlog::spdlog ALIAS web_spdlog)
foreach(lib nlohmann_json::nlohmann_json glm::glm CLI11::CLI11 Threads::Threads)
  string(MAKE_C_IDENTIFIER "web_${lib}" name)
  add_library(${name} INTERFACE)
  add_library(${lib} ALIAS ${name})
endforeach()
add_library(web_sqlite STATIC IMPORTED)
set_target_properties(web_sqlite PROPERTIES IMPORTED_LOCATION "${deps}/lib/libsqlite3.a")
add_library(SQLite::SQLite3 ALIAS web_sqlite)
add_library(web_bullet INTERFACE)
target_include_directories(web_bullet SYSTEM INTERFACE "${deps}/include/bullet")
foreach(lib BulletDynamics BulletCollision LinearMath)
  target_link_libraries(web_bullet INTERFACE "${deps}/lib/lib${lib}.a")
endforeach()
add_library(PkgConfig::BULLET ALIAS web_bullet)
# The browser fetches through emscripten_fetch (platform/services/http_fetch.cpp).
add_library(web_curl INTERFACE)
add_library(CURL::libcurl ALIAS web_curl)

# Under node the program sees the real file system (NODERAWFS): the assets where they are.
set(GRAPPLORE_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")

# clang 14 crashes splitting one coroutine of this file at -O2 and above.
set_source_files_properties("${CMAKE_SOURCE_DIR}/services/ad_manager_app_lovin.cpp"
  PROPERTIES COMPILE_OPTIONS "-O1")
