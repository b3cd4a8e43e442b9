# The C libraries of the browser build, built with emscripten from Debian's source packages
# (emscripten's own ports download at build time, which cannot work here). Sourced by
# tools/web.sh.
#
# To add a library: append its name to WEB_LIBS (after what it links against), give its Debian
# source package and version in WEB_SRC, and write a function lib_NAME that configures, builds and
# installs it from the unpacked source (the current folder) into "$PREFIX". A library is rebuilt
# when its WEB_SRC entry or its function changes; the others stay cached.
WEB_LIBS=(zlib libpng freetype sdl2 sdl2_image sdl2_ttf sdl2_mixer sqlite libsodium)

declare -A WEB_SRC=(
    [zlib]="zlib=1:1.2.13.dfsg-1"
    [libpng]="libpng1.6=1.6.39-2+deb12u5"
    [freetype]="freetype=2.12.1+dfsg-5+deb12u4"
    [sdl2]="libsdl2=2.26.5+dfsg-1"
    [sdl2_image]="libsdl2-image=2.6.3+dfsg-1"
    [sdl2_ttf]="libsdl2-ttf=2.20.1+dfsg-2"
    [sdl2_mixer]="libsdl2-mixer=2.6.2+dfsg-2"
    [sqlite]="sqlite3=3.40.1-2+deb12u2"
    [libsodium]="libsodium=1.0.18-1+deb12u1"
)

# A CMake project: static, small, found by the later ones through the prefix.
web_cmake() {
    emcmake cmake -S . -B web-build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >configure.log
    cmake --build web-build -j"$JOBS" >build.log
    cmake --install web-build >install.log
}

lib_zlib() {
    CFLAGS="-Os" emconfigure ./configure --static --prefix="$PREFIX" >configure.log
    emmake make -j"$JOBS" libz.a >build.log
    emmake make install >install.log
}

lib_libpng() {
    web_cmake -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$PREFIX"
}

lib_freetype() {
    web_cmake -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}

lib_sdl2() {
    web_cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

# PNG and JPEG through stb_image, nothing else.
lib_sdl2_image() {
    local off=()
    for f in AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
        off+=("-DSDL2IMAGE_$f=OFF")
    done
    web_cmake -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF "${off[@]}"
}

lib_sdl2_ttf() {
    web_cmake -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

# The game's sounds are WAV, which SDL_mixer reads by itself.
lib_sdl2_mixer() {
    local off=()
    for f in CMD FLAC GME MOD MIDI MP3 OPUS VORBIS WAVPACK; do
        off+=("-DSDL2MIXER_$f=OFF")
    done
    web_cmake -DSDL2MIXER_WAVE=ON -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF "${off[@]}"
}

# The amalgamation is generated with the host's compiler and tclsh, then compiled alone. No WAL:
# the browser's files have no shared memory, and a rollback journal leaves one file to save.
lib_sqlite() {
    ./configure >configure.log
    make sqlite3.c >amalgamation.log
    emcc -Os -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 -DSQLITE_OMIT_WAL
    mkdir -p "$PREFIX/include" "$PREFIX/lib"
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h sqlite3ext.h "$PREFIX/include/"
}

lib_libsodium() {
    ./autogen.sh -s >autogen.log 2>&1
    CFLAGS="-Os" emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-minimal \
        --without-pthreads --disable-ssp --disable-asm --disable-pie >configure.log
    emmake make -j"$JOBS" >build.log
    emmake make install >install.log
}
