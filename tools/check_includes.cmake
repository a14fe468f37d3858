cmake_minimum_required(VERSION 3.25)
# Refuses an include that reaches up a layer: every quoted include of a layer's
# files must name a file of that layer or of one below it. Run as
#   cmake -DROOT=<source dir> -DLAYER=<name> -DFILES=<a;b;...> -DCOMMON_FILES=<...>
#         -DSTAMP=<file> -P check_includes.cmake
# A file belongs to the layer of its folder; in Classes/Common, a file whose
# source is one of the helpers the data store formats with (COMMON_FILES) belongs
# to vantorel_common_base, as does PublicFunction.h, the helpers' shared declarations.

# Each layer with the layers it may include, itself last.
set(below_vantorel_foundation vantorel_foundation)
set(below_vantorel_graphics ${below_vantorel_foundation} vantorel_graphics)
set(below_vantorel_ui ${below_vantorel_graphics} vantorel_ui)
set(below_vantorel_host ${below_vantorel_ui} vantorel_host)
set(below_vantorel_common_base vantorel_foundation vantorel_common_base)
set(below_vantorel_database ${below_vantorel_common_base} vantorel_database)
set(below_vantorel_common ${below_vantorel_ui} vantorel_common_base vantorel_database vantorel_common)
set(below_vantorel_network ${below_vantorel_common} vantorel_network)
set(below_vantorel_login ${below_vantorel_network} vantorel_login)
set(below_vantorel_sync ${below_vantorel_login} vantorel_sync)
set(below_vantorel_catalog ${below_vantorel_sync} vantorel_catalog)
set(below_vantorel_customer ${below_vantorel_sync} vantorel_customer)
set(below_vantorel_order ${below_vantorel_sync} vantorel_order)
set(below_vantorel_library ${below_vantorel_sync} vantorel_library)
set(below_vantorel_shell ${below_vantorel_sync} vantorel_catalog vantorel_customer vantorel_order vantorel_library
    vantorel_shell)
if(NOT DEFINED below_${LAYER})
  message(FATAL_ERROR "check_includes: unknown layer ${LAYER}")
endif()

# The layer of each folder, the first match counting.
set(folder_owners
  "Platform/Foundation/=vantorel_foundation" "Platform/Graphics/=vantorel_graphics" "Platform/UI/=vantorel_ui"
  "Platform/Host/=vantorel_host" "Database/=vantorel_database" "Classes/Common/=vantorel_common"
  "Classes/Network/=vantorel_network" "Classes/Login/=vantorel_login" "Classes/Sync/=vantorel_sync"
  "Classes/Catalog/=vantorel_catalog" "Classes/Customer/=vantorel_customer" "Classes/Order/=vantorel_order"
  "Classes/Library/=vantorel_library" "Classes/Shell/=vantorel_shell")

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" COMMON_FILES "${COMMON_FILES}")
set(common_headers "Classes/Common/PublicFunction.h")
foreach(source IN LISTS COMMON_FILES)
  string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
  list(APPEND common_headers "${header}")
endforeach()

function(owner_of relative out)
  set(owner "")
  if(relative IN_LIST common_headers OR relative IN_LIST COMMON_FILES)
    set(owner vantorel_common_base)
  else()
    foreach(entry IN LISTS folder_owners)
      string(REPLACE "=" ";" pair "${entry}")
      list(GET pair 0 folder)
      list(GET pair 1 layer)
      string(FIND "${relative}" "${folder}" at)
      if(at EQUAL 0)
        set(owner ${layer})
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(folder "${file}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    set(found "")
    foreach(candidate "${folder}/${included}" "${ROOT}/${included}" "${ROOT}/Database/${included}")
      if(EXISTS "${candidate}" AND NOT found)
        get_filename_component(found "${candidate}" REALPATH)
      endif()
    endforeach()
    if(NOT found)
      continue() # a generated file: it belongs to the layer that generates it
    endif()
    file(RELATIVE_PATH relative "${ROOT}" "${found}")
    owner_of("${relative}" owner)
    if(owner AND NOT owner IN_LIST below_${LAYER})
      file(RELATIVE_PATH from "${ROOT}" "${file}")
      string(APPEND faults "  ${from} includes ${relative} (${owner})\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${LAYER} includes files of a layer above it:\n${faults}")
endif()
file(WRITE "${STAMP}" "")
