# Runs make_demo only when something it reads changed, by content: the generator
# itself, the template database and the demo sources. The generator links the
# system's library, so an edit anywhere in it relinks the generator; when the
# edited code is not part of it, the relinked generator is the same file and the
# archive made before stands.
#   cmake -DMAKE_DEMO=... -DDEMO_DIR=... -DRESOURCE_DIR=... -DARCHIVE=... -DSTAMP=... -P make_demo_archive.cmake
foreach(name MAKE_DEMO DEMO_DIR RESOURCE_DIR ARCHIVE STAMP)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_demo_archive.cmake: ${name} is not set")
  endif()
endforeach()

file(GLOB_RECURSE sources LIST_DIRECTORIES false ${DEMO_DIR}/*)
list(SORT sources)
set(listing "")
foreach(file ${MAKE_DEMO} ${RESOURCE_DIR}/vantorel_lite.sqlite ${sources})
  file(SHA256 ${file} hash)
  string(APPEND listing "${hash} ${file}\n")
endforeach()
string(SHA256 digest "${listing}")

if(EXISTS ${ARCHIVE} AND EXISTS ${STAMP})
  file(READ ${STAMP} previous)
  if(previous STREQUAL digest)
    # Newer than the relinked generator, so the build sees the archive as made.
    file(TOUCH_NOCREATE ${ARCHIVE})
    return()
  endif()
endif()

file(REMOVE ${STAMP})
execute_process(COMMAND ${MAKE_DEMO} ${DEMO_DIR} ${RESOURCE_DIR} ${ARCHIVE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_demo failed: ${status}")
endif()
file(WRITE ${STAMP} ${digest})
