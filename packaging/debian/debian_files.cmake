# The two files that Debian wants beside the documentation of a package,
# written from the project's own LICENSE and CHANGELOG.md and from the
# notices of the libraries linked into the program: libbacktrace, and the
# C library, linked statically.

# velmok_debian_notice(file holder terms): the holder of the first
# "Copyright (c)" line of a licence notice, and its terms (after the first
# empty line) as the text of a field: continuation lines begin with a blank,
# an empty line is " .".
function(velmok_debian_notice file holder_out terms_out)
  file(READ "${file}" text)
  if(NOT text MATCHES "Copyright \\([cC]\\) ([^\n]+)\n([^\n]+\n)*\n(.*)$")
    message(FATAL_ERROR "${file} has no line \"Copyright (c) ...\" before its terms")
  endif()
  set(${holder_out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(STRIP "${CMAKE_MATCH_3}" terms)
  string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REGEX REPLACE "\n" "\n " terms "${terms}")
  set(${terms_out} "${terms}" PARENT_SCOPE)
endfunction()

# velmok_debian_copyright(license libbacktrace_notice glibc_notice output):
# the licence, that of GCC's libbacktrace and that of the GNU C Library,
# parts of which are linked into the program, in Debian's machine-readable
# copyright format.  The C library's licence is one of Debian's common
# licences, named rather than copied; velmok_glibc (packaging/linux.cmake)
# names the C library.
function(velmok_debian_copyright license libbacktrace_notice glibc_notice output)
  velmok_debian_notice("${license}" holder terms)
  velmok_debian_notice("${glibc_notice}" glibc_holder glibc_terms)
  velmok_debian_notice("${libbacktrace_notice}" libbacktrace_holder libbacktrace_terms)
  file(WRITE "${output}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n\n"
    "Files: libbacktrace/*\n"
    "Copyright: ${libbacktrace_holder}\n"
    "License: BSD-3-clause\n"
    "Comment: GCC's libbacktrace, linked into usr/bin/velmok: it reads the\n"
    " program's debugging information for the stack traces of its diagnostics.\n\n"
    "Files: glibc/*\n"
    "Copyright: ${glibc_holder}\n"
    "License: LGPL-2.1+\n"
    "Comment: the parts of ${velmok_glibc} that the program\n"
    " uses, linked statically into usr/bin/velmok; their source is that of\n"
    " Debian's source package glibc.\n\n"
    "License: Expat\n ${terms}\n\n"
    "License: BSD-3-clause\n ${libbacktrace_terms}\n\n"
    "License: LGPL-2.1+\n"
    " On Debian systems, the complete text of the GNU Lesser General Public\n"
    " License version 2.1 is in /usr/share/common-licenses/LGPL-2.1.\n")
endfunction()

# The day of the week of a date, as Debian's changelog writes it.
function(velmok_weekday year month day out)
  math(EXPR m "${month}")
  math(EXPR y "${year}")
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  # Zeller's congruence: 0 is Saturday.
  math(EXPR h "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
  set(names Sat Sun Mon Tue Wed Thu Fri)
  list(GET names ${h} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# velmok_debian_changelog(markdown maintainer output): one Debian changelog
# entry for each release of CHANGELOG.md ("## [version] - date"), newest
# first as there.  The text of a release, its paragraphs and list items,
# becomes the entry's items; its subheadings are left out.
function(velmok_debian_changelog markdown maintainer output)
  # One list element per line: the characters that mean something in a
  # CMake list stand in for themselves until the end.
  file(READ "${markdown}" text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(entries "")
  set(entry "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## <open>(.+)<close> - ([0-9]+)-([0-9]+)-([0-9]+)$")
      string(APPEND entries "${entry}${trailer}")
      set(entry "${PROJECT_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
      set(year ${CMAKE_MATCH_2})
      set(day ${CMAKE_MATCH_4})
      math(EXPR month_index "${CMAKE_MATCH_3} - 1")
      list(GET months ${month_index} month)
      velmok_weekday(${year} ${CMAKE_MATCH_3} ${day} weekday)
      set(trailer "\n -- ${maintainer}  ${weekday}, ${day} ${month} ${year} 00:00:00 +0000\n\n")
    elseif(entry STREQUAL "" OR line MATCHES "^#")
      # Before the first release, and the subheadings.
    elseif(line MATCHES "^- (.*)$")
      string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)$")
      string(APPEND entry "    ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES ".")
      string(APPEND entry "  * ${line}\n")
    endif()
  endforeach()
  string(APPEND entries "${entry}${trailer}")
  string(REGEX REPLACE "\n\n$" "\n" entries "${entries}")
  string(REPLACE "<semicolon>" ";" entries "${entries}")
  string(REPLACE "<open>" "[" entries "${entries}")
  string(REPLACE "<close>" "]" entries "${entries}")
  file(WRITE "${output}" "${entries}")
endfunction()
