# vocarn_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...>
#                 [ENV <VAR=value...>] [TIMEOUT <s>] [SHIPPED_APPFOLDER])
# A QtTest executable run by CTest. Unit tests get the offscreen platform.
# Tests find the application folder through VOCARN_APPDIR (the build's bin
# folder unless the test sets another); SHIPPED_APPFOLDER leaves that out, so
# the test sees the application folder as the program does.
function(vocarn_add_test name)
  cmake_parse_arguments(T "SHIPPED_APPFOLDER" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(NOT T_SHIPPED_APPFOLDER)
    target_link_libraries(${name} PRIVATE vocarn_appfolder_from_environment)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set(env "VOCARN_APPDIR=${VOCARN_BIN_DIR}" "VOCARN_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${T_ENV})
  if("unit" IN_LIST T_LABELS)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()
