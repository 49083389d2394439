# The sources whose code fills the test databases' templates: the server
# library (migrations, reference data, demo) and the libraries it builds on.
function(talvir_fill_sources out root)
  # A file added later is seen at the next build (not in script mode, which
  # globs afresh anyway).
  set(again "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(again CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE files ${again}
    "${root}/src/server/*.cpp" "${root}/src/server/*.h"
    "${root}/src/platform/db/*.cpp" "${root}/src/platform/db/*.h"
    "${root}/src/platform/base/*.cpp" "${root}/src/platform/base/*.h"
    "${root}/src/platform/devices/*.cpp" "${root}/src/platform/devices/*.h")
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
