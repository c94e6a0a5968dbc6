# `cmake --install` into a fresh folder whose name needs quoting: the program,
# its toolbar library where the program looks for it, the icon its windows
# carry, and a desktop entry that desktop-file-validate accepts, that starts the
# installed program and that a taskbar matches to the program's windows.
# BUILD_DIR and WORK_DIR come from the test's command line.
set(prefix "${WORK_DIR}/install prefix $1")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(entry "${prefix}/share/applications/app.quolvex.Quolvex.desktop")
foreach(f bin/Quolvex lib/libZolToolbar.so share/icons/hicolor/128x128/apps/quolvex.png
          share/applications/app.quolvex.Quolvex.desktop)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()

file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${WORK_DIR}/install prefix \\\\$1/bin/Quolvex\"")
  message(FATAL_ERROR "unexpected ${exec}")
endif()
file(STRINGS "${entry}" icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=quolvex")
  message(FATAL_ERROR "unexpected ${icon}")
endif()
# The windows' class is the application name Qt sets (WM_CLASS "Quolvex").
file(STRINGS "${entry}" wmclass REGEX "^StartupWMClass=")
if(NOT wmclass STREQUAL "StartupWMClass=Quolvex")
  message(FATAL_ERROR "unexpected ${wmclass}")
endif()
file(SHA256 "${prefix}/share/icons/hicolor/128x128/apps/quolvex.png" installed)
file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../../src/windows/pictures/icnquolvex.png" windows)
if(NOT installed STREQUAL windows)
  message(FATAL_ERROR "the installed icon is not the windows' picture")
endif()
# A theme's 128x128 folder holds square pictures of that size: the width and
# height of the PNG header (IHDR), big-endian from byte 16.
file(READ "${prefix}/share/icons/hicolor/128x128/apps/quolvex.png" size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "0000008000000080")
  message(FATAL_ERROR "the installed icon is not 128x128: ${size}")
endif()
message(STATUS "installed and valid: ${prefix}")
