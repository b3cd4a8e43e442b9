# What an install carries beside the game (manual page, notification timer, copyright and
# changelog) and the Debian package CPack makes of it: `cpack -G DEB` in the build folder.
set(VELMORA_PACKAGE_DIR "${CMAKE_SOURCE_DIR}/resources/package")
set(VELMORA_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/velmora")

# The manual page is the program's own --help, so it cannot drift from it. HOME=~ makes the
# defaults read ~/.local/share/velmora rather than the builder's home; the date is the
# release's, so the page is the same on every build.
if(NOT CMAKE_CROSSCOMPILING)
    find_program(VELMORA_HELP2MAN help2man REQUIRED)
    find_program(VELMORA_GZIP gzip REQUIRED)
    set(man "${CMAKE_BINARY_DIR}/velmora.6")
    add_custom_command(OUTPUT "${man}.gz"
        COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME HOME=~
                SOURCE_DATE_EPOCH=1798043612
                "${VELMORA_HELP2MAN}" --no-info --section=6 --no-discard-stderr
                "--name=a classic three-reel slot machine" --output=${man} $<TARGET_FILE:velmora>
        COMMAND "${VELMORA_GZIP}" -9nf "${man}"
        DEPENDS velmora velmora_play VERBATIM)
    add_custom_target(velmora_man ALL DEPENDS "${man}.gz")
    install(FILES "${man}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()

# The timer's service names velmora where this install puts it (known only at install time:
# `cmake --install --prefix` may choose another prefix than the configured one).
set(unit_dir "${CMAKE_BINARY_DIR}/systemd")
install(CODE "
    if(IS_ABSOLUTE \"${VELMORA_INSTALL_BINDIR}\")
        set(VELMORA_BIN \"${VELMORA_INSTALL_BINDIR}\")
    else()
        set(VELMORA_BIN \"\${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_BINDIR}\")
    endif()
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/systemd/velmora-notifications.service.in\"
                   \"${unit_dir}/velmora-notifications.service\" @ONLY)
")
install(FILES "${unit_dir}/velmora-notifications.service"
              "${CMAKE_SOURCE_DIR}/resources/systemd/velmora-notifications.timer"
        DESTINATION "lib/systemd/user")

set(changelog "${CMAKE_BINARY_DIR}/changelog.gz")
add_custom_command(OUTPUT "${changelog}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${VELMORA_PACKAGE_DIR}/changelog" "${CMAKE_BINARY_DIR}/changelog"
    COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/changelog"
    DEPENDS "${VELMORA_PACKAGE_DIR}/changelog" VERBATIM)
add_custom_target(velmora_changelog ALL DEPENDS "${changelog}")
install(FILES "${changelog}" "${VELMORA_PACKAGE_DIR}/copyright" DESTINATION "${VELMORA_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere <games@quillmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classic three-reel slot machine for play-money credits")
# CPack puts the summary first itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One machine, three reels, one payline and bets of one to three play-money\ncredits, with hourly and daily bonuses. No real money is played or won.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when first needed, so the linked-library scan does not see them: named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsdl2-mixer-2.0-0 (>= 2.6.0)")
# notify-send posts reminders, xdg-open opens links, the emoji font draws the ad and promotion art.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin, xdg-utils, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
include(CPack)
