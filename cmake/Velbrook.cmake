# velbrook_library(<target> [DEPS <targets>...])
# One library per folder, built from every source file in that folder. A folder
# without sources yet gives an interface library, so the levels can be linked
# before a later change fills them. Sources include each other by their path
# from the top of the tree ("core/data/Tabelas.h").
#
# Every velbrook_ target must appear in VELBROOK_NIVEIS (top CMakeLists.txt),
# and each of its velbrook_ dependencies must sit on a lower level: a lower
# subsystem, or an earlier folder of its own subsystem. A link upward stops the
# configuration.
function(velbrook_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  velbrook_verifica_niveis(${target} ${ARG_DEPS})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/VerificaNiveis.cmake)

function(velbrook_verifica_niveis target)
  velbrook_nivel(${target} subsistema nivel posicao)
  if(subsistema STREQUAL "")
    message(FATAL_ERROR "${target}: sem nível em VELBROOK_NIVEIS")
  endif()
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^velbrook_")
      velbrook_pode_ligar(${target} ${dep} pode)
      if(NOT pode)
        message(FATAL_ERROR "${target} -> ${dep}: ligação para cima ou para o lado (veja VELBROOK_NIVEIS)")
      endif()
    endif()
  endforeach()
endfunction()

# velbrook_test(<folder> DEPS <targets>...)
# One GoogleTest program per test folder, each test discovered by ctest.
function(velbrook_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} velbrook_test_support
                        GTest::gtest GTest::gmock)
  target_compile_options(test_${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  # Test programs carry a version stamp like the real programs.
  velbrook_stamp_version(test_${name})
  # Test names carry the folder ("core.Currency.ParsesPtBrAndPlainForms"), so
  # `ctest -R core` selects one folder's tests.
  gtest_discover_tests(test_${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60)
endfunction()

# velbrook_stamp_version(<target>)
# Stamps the program file with its version text, which the program (and the
# error log) reads back from the file.
# The text is a.b.c.ddd, the build number in three digits ("1.0.0.007"):
# the error log keeps it without its dots and shows it in "9.9.9.999".
function(velbrook_stamp_version target)
  if(NOT VELBROOK_BUILD_NUMBER MATCHES "^[0-9]+$" OR VELBROOK_BUILD_NUMBER GREATER 999)
    message(FATAL_ERROR "VELBROOK_BUILD_NUMBER must be a number from 0 to 999, not '${VELBROOK_BUILD_NUMBER}'")
  endif()
  math(EXPR build "${VELBROOK_BUILD_NUMBER} + 1000")
  string(SUBSTRING "${build}" 1 3 build)
  set(VELBROOK_FILE_VERSION
      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${build}")
  configure_file(${PROJECT_SOURCE_DIR}/platform/VersionStamp.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
endfunction()
