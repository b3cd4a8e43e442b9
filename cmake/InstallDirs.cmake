# Where an install puts the game, as GNUInstallDirs names the folders. The binaries find the rest
# relative to themselves, so an install tree can be moved (a package unpacked anywhere, a
# relocated prefix) and no build or source path ends up in an installed binary.
include(GNUInstallDirs)
option(VELMORA_GAMES_LAYOUT "Debian's games layout: games/, share/games/velmora, lib/games/velmora" OFF)
if(VELMORA_GAMES_LAYOUT)
    set(VELMORA_INSTALL_BINDIR "games")
    set(VELMORA_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATADIR}/games/velmora")
    set(VELMORA_INSTALL_PLAYERDIR "lib/games/velmora")
else()
    set(VELMORA_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
    set(VELMORA_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATADIR}/velmora")
    set(VELMORA_INSTALL_PLAYERDIR "${CMAKE_INSTALL_LIBEXECDIR}/velmora")
endif()

function(velmora_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
velmora_full_path(VELMORA_FULL_BINDIR "${VELMORA_INSTALL_BINDIR}")
velmora_full_path(VELMORA_FULL_GAMEDATADIR "${VELMORA_INSTALL_GAMEDATADIR}")
velmora_full_path(VELMORA_FULL_PLAYERDIR "${VELMORA_INSTALL_PLAYERDIR}")
file(RELATIVE_PATH VELMORA_DATA_FROM_BIN "${VELMORA_FULL_BINDIR}" "${VELMORA_FULL_GAMEDATADIR}")
file(RELATIVE_PATH VELMORA_DATA_FROM_PLAYER "${VELMORA_FULL_PLAYERDIR}" "${VELMORA_FULL_GAMEDATADIR}")
file(RELATIVE_PATH VELMORA_PLAYER_FROM_BIN "${VELMORA_FULL_BINDIR}" "${VELMORA_FULL_PLAYERDIR}")
configure_file("${CMAKE_SOURCE_DIR}/cmake/InstallDirs.h.in"
    "${CMAKE_BINARY_DIR}/generated/velmora/InstallDirs.h" @ONLY)
# __FILE__ names files from the source folder, so where the tree was built leaves no trace.
add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
