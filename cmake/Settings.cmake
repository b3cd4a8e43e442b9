# Identifiers issued by outside services and other build settings. They are cache variables so a
# release build can set them on the command line; the defaults work on a fresh machine.
set(VELMORA_PROJECT_ID "velmora" CACHE STRING "Short project identifier (cross-promotion title)")
set(VELMORA_APP_ID "com.quillmere.velmora" CACHE STRING "Store package identifier")
set(VELMORA_CROSS_URL "http://127.0.0.1:8765/cross/" CACHE STRING "Cross-promotion query address")
set(VELMORA_REVIEW_URL "market://details?id=${VELMORA_APP_ID}" CACHE STRING "Store page of the game")
set(VELMORA_STORE_KEY_FILE "" CACHE STRING
    "Device key file of the preference store; empty means <data-dir>/device.key")
set(VELMORA_MAIN_ACTIVITY_CLASS "com.quillmere.velmora.HostPlayer" CACHE STRING
    "Host player class through which the game reaches its running activity")
set(VELMORA_LEADERBOARD_TOTAL_WINS "CgkI_velmora_leaderboard_total_wins" CACHE STRING "Game-services id")
set(VELMORA_ACH_THREE_TRIPLE_DIAMONDS "CgkI_velmora_ach_three_triple_diamonds" CACHE STRING "Game-services id")
set(VELMORA_ACH_TRIPLE_SEVEN "CgkI_velmora_ach_triple_seven" CACHE STRING "Game-services id")
set(VELMORA_ACH_THREE_TRIPLE_BAR "CgkI_velmora_ach_three_triple_bar" CACHE STRING "Game-services id")
set(VELMORA_ACH_THREE_DOUBLE_BAR "CgkI_velmora_ach_three_double_bar" CACHE STRING "Game-services id")
set(VELMORA_ACH_THREE_SINGLE_BAR "CgkI_velmora_ach_three_single_bar" CACHE STRING "Game-services id")

set(VELMORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/Settings.h.in" "${VELMORA_GENERATED_DIR}/velmora/Settings.h" @ONLY)
add_library(velmora_settings INTERFACE)
target_include_directories(velmora_settings INTERFACE "${VELMORA_GENERATED_DIR}")
