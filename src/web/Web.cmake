# The web build, included by CMakeLists.txt under emscripten (scripts/web configures it with
# emcmake): the engine, the game, the renderer and the browser front end linked into one page,
# soulroad.html + soulroad.js + soulroad.wasm, from which scripts/web assembles the site.

# emscripten's system root must not see /usr/include, so glm and stb come from a folder of
# this build's own that holds links to just those two.
set(SR_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${SR_WEB_INCLUDE})
foreach(lib glm stb)
  if(NOT EXISTS ${SR_WEB_INCLUDE}/${lib})
    if(NOT EXISTS /usr/include/${lib})
      message(FATAL_ERROR "/usr/include/${lib} is missing: install libglm-dev and libstb-dev")
    endif()
    file(CREATE_LINK /usr/include/${lib} ${SR_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

# clang's names for the warnings the native build asks of g++. Its libc++ 13 has coroutines
# only as <experimental/coroutine>, which clang 14 calls deprecated at every co_await.
set(SR_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    -Wno-deprecated-experimental-coroutine)
if(SR_WERROR)
  list(APPEND SR_WARNINGS -Werror)
endif()

# The same layers as the native build's (ARCHITECTURE.md), less the SQLite store: the page
# keeps its saves in the browser's storage (src/web/BrowserPreferenceStore).
sr_library(sr_engine engine)
target_include_directories(sr_engine SYSTEM PUBLIC ${SR_WEB_INCLUDE})
target_compile_definitions(sr_engine PUBLIC GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
sr_library(sr_helpers helpers)
sr_link(sr_helpers sr_engine)
sr_library(sr_game flow player followers road economy presentation)
sr_link(sr_game sr_helpers)
sr_library(sr_quality quality)
sr_link(sr_quality sr_engine)
sr_library(sr_content content)
sr_link(sr_content sr_game sr_quality)
sr_library(sr_render render)
sr_link(sr_render sr_engine)
# The same OpenAL calls as the desktop's, on emscripten's OpenAL over Web Audio (which starts
# its audio at the page's first touch, click or key, as browsers require).
sr_library(sr_audio audio)
sr_link(sr_audio sr_engine)
# The headless front end's session, dump and scripts; the save editor has no place in a page.
sr_library(sr_app app EXCLUDE app/PrefsCommand.cpp app/SavedKeys.cpp app/CommandLine.cpp)
sr_link(sr_app sr_content)

file(GLOB SR_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*.cpp)
add_executable(soulroad_web ${SR_WEB_SOURCES})
set_target_properties(soulroad_web PROPERTIES OUTPUT_NAME soulroad SUFFIX .html)
target_compile_options(soulroad_web PRIVATE ${SR_WARNINGS})
target_link_libraries(soulroad_web PRIVATE sr_render sr_audio sr_app)
set(SR_WEB_SHELL ${CMAKE_SOURCE_DIR}/src/web/shell.html)
set(SR_WEB_PRE_JS ${CMAKE_SOURCE_DIR}/src/web/page.js)
set_property(TARGET soulroad_web APPEND PROPERTY LINK_DEPENDS ${SR_WEB_SHELL} ${SR_WEB_PRE_JS})
target_link_options(soulroad_web PRIVATE
  --shell-file ${SR_WEB_SHELL}
  --pre-js ${SR_WEB_PRE_JS}
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lopenal
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  # 3.1.6 breaks the page when it minifies HTML at -O1 and up.
  -sMINIFY_HTML=0)
