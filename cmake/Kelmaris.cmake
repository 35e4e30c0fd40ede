# Shared build helpers.

# The private Firebird server the tests start (scripts/fbserver); known before
# any folder declares its tests.
set(KELMARIS_TEST_FB_PORT 3051 CACHE STRING "port of the Firebird test server")
set(KELMARIS_TEST_FB_PASSWORD masterkey CACHE STRING "SYSDBA password of the Firebird test server")

# Firebird client (object API), used through platform/db only.
add_library(firebird_client INTERFACE)
find_library(FBCLIENT_LIBRARY NAMES fbclient REQUIRED)
target_link_libraries(firebird_client INTERFACE ${FBCLIENT_LIBRARY})

# kelmaris_add_schema(ORDER <n> FILE <schema.sql>)
# Registers a folder's schema; a new database runs them by ascending ORDER
# (the subsystem number; 0 for what the platform itself needs).
function(kelmaris_add_schema)
  cmake_parse_arguments(S "" "ORDER;FILE" "" ${ARGN})
  get_filename_component(abs ${S_FILE} ABSOLUTE)
  math(EXPR padded "1000 + ${S_ORDER}")
  set_property(GLOBAL APPEND PROPERTY KELMARIS_SCHEMAS "${padded}|${abs}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${abs})
endfunction()

# Writes every registered schema, in order, into the library kelmaris_schema
# (function kelmaris::schemaScripts() of schema/schema_scripts.h).
function(kelmaris_generate_schema_library)
  get_property(entries GLOBAL PROPERTY KELMARIS_SCHEMAS)
  list(SORT entries)
  set(out_dir ${CMAKE_BINARY_DIR}/generated/schema)
  set(body "")
  foreach(e IN LISTS entries)
    string(REPLACE "|" ";" parts "${e}")
    list(GET parts 0 order)
    list(GET parts 1 file)
    math(EXPR order "${order} - 1000")
    file(READ ${file} text)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${file})
    string(APPEND body "        {${order}, \"${rel}\", R\"kelmaris_sql(${text})kelmaris_sql\"},\n")
  endforeach()
  file(MAKE_DIRECTORY ${out_dir}/schema)
  file(CONFIGURE OUTPUT ${out_dir}/schema/schema_scripts.h CONTENT
"#pragma once
#include <string>
#include <vector>

namespace kelmaris {

struct SchemaScript {
    int order;
    std::string file;
    std::string sql;
};

// Every folder's schema.sql, in the order a new database runs them.
const std::vector<SchemaScript>& schemaScripts();

} // namespace kelmaris
")
  file(CONFIGURE OUTPUT ${out_dir}/schema_scripts.cpp CONTENT
"#include \"schema/schema_scripts.h\"

namespace kelmaris {

const std::vector<SchemaScript>& schemaScripts()
{
    static const std::vector<SchemaScript> scripts = {
@body@    };
    return scripts;
}

} // namespace kelmaris
" @ONLY)
  add_library(kelmaris_schema STATIC ${out_dir}/schema_scripts.cpp)
  target_include_directories(kelmaris_schema PUBLIC ${out_dir})
endfunction()

# kelmaris_pch(<target> [TEST])
# The headers nearly every file of a large target reads, compiled once for it.
function(kelmaris_pch target)
  if(NOT KELMARIS_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  set(headers <algorithm> <functional> <memory> <optional> <string> <vector>
      <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QDir> <QFile> <QTimer>
      <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton>
      <QComboBox> <QCheckBox> <QVBoxLayout> <QHBoxLayout> <QKeyEvent>)
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h> <QTest> <QTemporaryDir>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# kelmaris_add_test(NAME <name> SOURCES ... [LIBS ...] [COST <n>] [PCH])
# One test executable per folder or area; ctest runs it as one test, with the
# Firebird test server available and Qt on the offscreen platform. COST, the
# seconds it usually takes, lets ctest start the long ones first. PCH: the
# screen tests' precompiled header (Qt widgets and test headers).
function(kelmaris_add_test)
  cmake_parse_arguments(T "PCH" "NAME;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  if(T_PCH)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
    kelmaris_pch(${T_NAME} TEST)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    FIXTURES_REQUIRED fbserver
    TIMEOUT 1200
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMARIS_TEST_SERVER=127.0.0.1/${KELMARIS_TEST_FB_PORT};KELMARIS_TEST_SERVER_FILE=${CMAKE_BINARY_DIR}/fbserver/server.address;KELMARIS_TEST_SERVER_USER=SYSDBA;KELMARIS_TEST_SERVER_PASSWORD=${KELMARIS_TEST_FB_PASSWORD};KELMARIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
endfunction()

# kelmaris_subsystem(<target>)
# Declares a subsystem library: the program links it, and it may use the
# services and frames but never the program or the administration screens.
function(kelmaris_subsystem target)
  set_property(GLOBAL APPEND PROPERTY KELMARIS_SUBSYSTEMS ${target})
endfunction()

# Every library a target links, directly or through others.
function(_kelmaris_links target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(l IN LISTS libs)
      # $<LINK_LIBRARY:WHOLE_ARCHIVE,x> and the like name x last.
      string(REGEX REPLACE "^\\$<[A-Z_]+:[A-Z_]+,(.*)>$" "\\1" l "${l}")
      list(APPEND todo ${l})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a lower layer links a higher one: services
# and frames never link admin or the program, a subsystem never links them.
function(kelmaris_check_layers)
  get_property(subsystems GLOBAL PROPERTY KELMARIS_SUBSYSTEMS)
  foreach(t services frames ${subsystems})
    _kelmaris_links(${t} links)
    foreach(forbidden app admin)
      if(forbidden IN_LIST links)
        message(FATAL_ERROR "${t} links ${forbidden}: a subsystem uses only services/ and frames/")
      endif()
    endforeach()
  endforeach()
  _kelmaris_links(services links)
  if(frames IN_LIST links)
    message(FATAL_ERROR "services links frames: services/ lies below the screen frames")
  endif()
endfunction()

# kelmaris_programa_de_teste(<test> <macro> <program>)
# A test that starts one of the built programs finds it through <macro>, a
# path relative to the test executable's folder (an absolute one would make
# the test's objects differ from clone to clone in the compiler cache).
function(kelmaris_programa_de_teste teste macro programa)
  get_target_property(dir_teste ${teste} BINARY_DIR)
  get_target_property(dir_programa ${programa} BINARY_DIR)
  file(RELATIVE_PATH relativo ${dir_teste} ${dir_programa}/${programa})
  target_compile_definitions(${teste} PRIVATE ${macro}="${relativo}")
  add_dependencies(${teste} ${programa})
endfunction()
