# The screen clearing made free: system() does nothing.  Loaded into velmok
# by the end-to-end tests (the long runs of the peak-memory measurements)
# and by the session benchmark; defined by whichever comes first.
include_guard(GLOBAL)
add_library(no_clearing_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/no_clearing_preload.c)
velmok_without_sanitizers(no_clearing_shim)
