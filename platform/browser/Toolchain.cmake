# The browser build's compiler set-up, included by the top-level CMakeLists under emscripten.
# The libraries come from the prefix tools/web.sh builds (CMAKE_PREFIX_PATH).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/platform/browser/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The command line and the store catch exceptions; emscripten's catching is off by default.
add_compile_options(-fexceptions)
# CLI11 is a header library; only its own folder of the host's headers is put on the path.
set(VELMORA_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${VELMORA_HOST_INCLUDE}")
file(CREATE_LINK /usr/include/CLI "${VELMORA_HOST_INCLUDE}/CLI" SYMBOLIC)
include_directories(SYSTEM "${VELMORA_HOST_INCLUDE}")
# pkg-config looks in the prefix only.
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_PREFIX_PATH}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# SDL_image reads JPEG through stb_image here, but its package file still asks for libjpeg.
add_library(JPEG::JPEG INTERFACE IMPORTED)
# The static SDL libraries name their targets "-static"; the backend links the desktop's names.
find_package(SDL2 REQUIRED)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
    find_package(${lib} REQUIRED)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
endforeach()
