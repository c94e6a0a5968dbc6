# Run by `cmake --install`: writes the desktop entry with the installed
# program's path and installs it. QUOLVEX_DESKTOP_IN and QUOLVEX_DESKTOP_OUT
# are set by the install rules.
set(exec "${CMAKE_INSTALL_PREFIX}/bin/Quolvex")
# Inside the quoted argument \ " ` $ take a backslash; the value's own escapes
# then double every backslash; % stands for itself as %%.
foreach(c "\\" "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" exec "${exec}")
endforeach()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(QUOLVEX_DESKTOP_EXEC "\"${exec}\"")
configure_file("${QUOLVEX_DESKTOP_IN}" "${QUOLVEX_DESKTOP_OUT}" @ONLY)
file(INSTALL "${QUOLVEX_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
