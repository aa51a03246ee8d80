# The layers of the project: every library and the libraries it may depend
# on. A library may link the ones listed for it and whatever those may link;
# quorvel_library stops the configuration on any other project dependency,
# naming the library and its layer. Tests, tools and benchmarks may link
# anything. A new library gets its line here.
set(QUORVEL_LAYERS
  "platform_rtl:"
  "platform_data: platform_rtl"
  "platform_ado: platform_data"
  "platform_paper: platform_rtl"
  "platform_ui: platform_rtl"
  "platform_print: platform_paper platform_ui"
  "platform_dbstd: platform_ui platform_data"
  "controls: platform_ui platform_data"
  "dbcontrols: controls"
  "gridfilter: platform_data"
  "grouping: platform_data"
  "grid: dbcontrols gridfilter grouping"
  "gridtools: grid platform_ado"
  "script: platform_rtl"
  "scriptui: script platform_ui"
  "report: script platform_data platform_paper"
  "preview: report platform_ui platform_print"
  "app_sql: platform_rtl"
  "app: app_sql gridtools preview scriptui platform_dbstd platform_print"
  # Test support: fixtures over the layer they test.
  "quorvel_test_rtl: platform_rtl"
  "quorvel_test_data: platform_data"
  "quorvel_test_ui: platform_ui"
  "quorvel_test_server: platform_ado"
  "quorvel_test_db: quorvel_test_server"
  "quorvel_test_preview: preview"
  "quorvel_test_xtest: platform_rtl"
  "quorvel_bench_support:"
)

foreach(entry IN LISTS QUORVEL_LAYERS)
  string(REGEX MATCH "^([A-Za-z0-9_]+):(.*)$" _ "${entry}")
  set(lib ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" deps)
  separate_arguments(deps)
  list(APPEND QUORVEL_LAYER_LIBRARIES ${lib})
  set(QUORVEL_LAYER_${lib} ${deps})
endforeach()

# Every library that `lib` may depend on, directly or through the ones below.
function(quorvel_layer_closure result lib)
  set(closure "")
  set(queue ${QUORVEL_LAYER_${lib}})
  while(queue)
    list(POP_FRONT queue d)
    if(d IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${d})
    list(APPEND queue ${QUORVEL_LAYER_${d}})
  endwhile()
  set(${result} ${closure} PARENT_SCOPE)
endfunction()

# Stops the configuration when library `name` is not in the table or links
# a project library its layer does not allow. Dependencies outside the
# project (Qt, GoogleTest, zlib, ...) are not checked here.
function(quorvel_check_layer name)
  if(NOT name IN_LIST QUORVEL_LAYER_LIBRARIES)
    message(FATAL_ERROR "Library ${name} has no layer: give it a line in cmake/Layers.cmake")
  endif()
  quorvel_layer_closure(allowed ${name})
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST QUORVEL_LAYER_LIBRARIES AND NOT dep IN_LIST allowed)
      list(JOIN allowed ", " allowed_text)
      message(FATAL_ERROR "Library ${name} may not depend on ${dep}: its layer (cmake/Layers.cmake) "
                          "allows ${allowed_text}")
    endif()
  endforeach()
endfunction()
