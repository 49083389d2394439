# Writes the digest of the sources that make the test databases' templates
# (the migrations, the reference data and the demo department, and the
# layers under them) as a header. The
# templates are keyed by it (tests/support/testdb.cpp), so that a changed
# row is never served from a template that an older build made.
#
# cmake -D ROOT=<source folder> -D OUT=<header> -P TalvirFillDigest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TalvirFillSources.cmake)
talvir_fill_sources(files "${ROOT}")
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${f}" h)
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  string(APPEND all "${rel}=${h};")
endforeach()
string(SHA256 digest "${all}")
file(WRITE "${OUT}" "#pragma once\n#define TALVIR_FILL_DIGEST \"${digest}\"\n")
