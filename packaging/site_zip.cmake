# Run by CPack after the zip of the page (packaging/wasm.cmake): the zip of
# the site beside it, velmok-<version>-site.zip, whose one folder of that
# name is to be put as it is on a static web host: the app's page, manifest,
# service worker and icons (the WebAssembly build's folder site/), with the
# licence and the notices.  It is made as reproducible_archive.cmake makes
# every archive.
function(velmok_site_zip)
  set(top "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-site")
  set(CPACK_TOPLEVEL_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/site")
  set(CPACK_TEMPORARY_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/${top}")
  set(CPACK_PACKAGE_FILES "${CPACK_PACKAGE_DIRECTORY}/${top}.zip")
  file(REMOVE_RECURSE "${CPACK_TOPLEVEL_DIRECTORY}")
  file(COPY ${CPACK_VELMOK_SITE_FILES} DESTINATION "${CPACK_TEMPORARY_DIRECTORY}")
  include("${CPACK_VELMOK_REPRODUCIBLE_ARCHIVE}")
  message(STATUS "CPack: - package: ${CPACK_PACKAGE_FILES} generated.")
endfunction()
velmok_site_zip()
