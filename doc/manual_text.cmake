# Renders a manual page as plain UTF-8 text with CR LF line ends, the form
# in which the Windows package carries the manual:
#   cmake -DGROFF=groff -DPAGE=velmok.1 -DTEXT=MANUAL.txt -P manual_text.cmake
# No bold, underlining or control sequences: Notepad shows it as it is.
execute_process(COMMAND "${GROFF}" -k -man -Tutf8 -P-cbou "${PAGE}"
                OUTPUT_VARIABLE text ERROR_VARIABLE problems RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE}: ${problems}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TEXT}" "${text}")
