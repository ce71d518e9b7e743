# The release date of this version, from its heading in CHANGELOG.md
# ("## [1.0.0] - 2026-12-17"): a version without a changelog entry does not
# configure.  The manual pages and the packages carry this date.
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" velmok_changelog)
string(REPLACE "." "\\." velmok_version_pattern "${PROJECT_VERSION}")
if(NOT velmok_changelog MATCHES "\n## \\[${velmok_version_pattern}\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\n")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for this version")
endif()
set(VELMOK_RELEASE_DATE "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
