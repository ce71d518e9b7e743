# Run by CPack after it has made a tarball or a zip: makes the archive
# again from the same staged files, so that one commit gives the same bytes
# wherever it is built.  CPack sets the times of the members from
# SOURCE_DATE_EPOCH, but adds the members in the order in which the file
# system lists a directory, which differs between file systems, and a zip
# takes the owner of each file and the local time zone.  Here the members
# are in the order of their names, owned by root, with the time of
# SOURCE_DATE_EPOCH (the time of packing when it is not set) in UTC.
# (string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set.)
string(TIMESTAMP time "%s" UTC)
# The staged files are in CPACK_TEMPORARY_DIRECTORY, a directory named like
# the package in CPACK_TOPLEVEL_DIRECTORY: the archive's top directory.
get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    execute_process(
      COMMAND tar --create --file=- --format=gnu --sort=name --owner=root:0 --group=root:0 "--mtime=@${time}"
              --mode=go-w "--directory=${CPACK_TOPLEVEL_DIRECTORY}" "${top}"
      COMMAND gzip -9 --no-name
      OUTPUT_FILE "${package}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
         "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT members)
    execute_process(COMMAND touch --no-dereference "--date=@${time}" ${members}
                    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE ";" "\n" list "${members}")
    file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/${top}.members" "${list}\n")
    file(REMOVE "${package}")
    # -X: no owners and no extra times; -D: no entries for directories.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -q -X -D -9 "${package}" -@
                    INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/${top}.members"
                    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
