# Identifiers issued by outside services and other build settings. They are cache variables so a
# release build can set them on the command line; the defaults work on a fresh machine.
set(VELMORA_PROJECT_ID "velmora" CACHE STRING "Short project identifier (cross-promotion title)")
set(VELMORA_APP_ID "com.quillmere.velmora" CACHE STRING "Store package identifier")
set(VELMORA_CROSS_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the cross-promotion server (the game asks its /cross/ path)")
set(VELMORA_HOMEPAGE_URL "https://quillmere.example/games/velmora/" CACHE STRING
    "The game's web page (the package and the metainfo name it; screenshots/ holds docs/ pictures)")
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

# Advertising: unit ids of the ad network (one value on every platform), the video-ad network's
# game ids, and the test devices (lists separated by ";"). The local network accepts any value.
set(VELMORA_AD_BANNER_ID "ca-app-pub-0000000000000000/1000000001" CACHE STRING "Banner ad unit id")
set(VELMORA_AD_INTERSTITIAL_ID "ca-app-pub-0000000000000000/1000000002" CACHE STRING
    "Interstitial ad unit id")
set(VELMORA_AD_REWARDED_ID "ca-app-pub-0000000000000000/1000000003" CACHE STRING
    "Rewarded ad unit id")
set(VELMORA_CONSENT_TEST_DEVICES
    "6E1B0C5A7F3D4E2B9A8C1D0E5F4A3B21;0D9C8B7A6F5E4D3C2B1A09F8E7D6C5B4;A1B2C3D4E5F60718293A4B5C6D7E8F90;5F4E3D2C1B0A99887766554433221100"
    CACHE STRING "Hashed device ids on which the consent module applies the debug geography")
set(VELMORA_AD_TEST_DEVICES
    "9F8E7D6C5B4A39281706F5E4D3C2B1A0;11223344556677889900AABBCCDDEEFF;0A1B2C3D4E5F60718293A4B5C6D7E8F9;FEDCBA98765432100123456789ABCDEF;3C4D5E6F708192A3B4C5D6E7F8091A2B"
    CACHE STRING "Device ids (32 hex digits) that receive test ads")
set(VELMORA_VIDEOADS_ANDROID_GAME_ID "5100001" CACHE STRING "Video-ad game id on Android")
set(VELMORA_VIDEOADS_IOS_GAME_ID "5100002" CACHE STRING "Video-ad game id on iOS")
set(VELMORA_HOUSE_AD_URL "https://quillmere.example/games/" CACHE STRING
    "Where the local network's house ads link to (https)")
string(REPLACE ";" "\", \"" VELMORA_CONSENT_TEST_DEVICES_CXX "${VELMORA_CONSENT_TEST_DEVICES}")
string(REPLACE ";" "\", \"" VELMORA_AD_TEST_DEVICES_CXX "${VELMORA_AD_TEST_DEVICES}")

set(VELMORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/Settings.h.in" "${VELMORA_GENERATED_DIR}/velmora/Settings.h" @ONLY)
add_library(velmora_settings INTERFACE)
target_include_directories(velmora_settings INTERFACE "${VELMORA_GENERATED_DIR}")
