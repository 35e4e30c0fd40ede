# Shared build helpers.

# The interpreter of the project's Python helpers (moc's cache, the header
# image's checksum, some tests): Debian's own first, it starts faster than a
# user's shims.
find_program(KELMARIS_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KELMARIS_PYTHON NAMES python3)

# The private Firebird server the tests start (scripts/fbserver); known before
# any folder declares its tests.
set(KELMARIS_TEST_FB_PORT 3051 CACHE STRING "port of the Firebird test server")
set(KELMARIS_TEST_FB_PASSWORD masterkey CACHE STRING "SYSDBA password of the Firebird test server")
# The database every test executable copies, prepared by the build (tests/support).
set(KELMARIS_TEST_DATABASE ${CMAKE_BINARY_DIR}/testdb/teste.fdb)

# The test build (Debug) links the project's own libraries as shared
# libraries: each test executable then links its own objects only, not a copy
# of every library below it. The program's optimised build stays static.
set(KELMARIS_SHARED_LIBS AUTO CACHE STRING
    "project libraries as shared libraries: ON, OFF or AUTO (shared in the Debug build)")
if(KELMARIS_SHARED_LIBS STREQUAL "AUTO")
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(KELMARIS_SHARED ON)
  else()
    set(KELMARIS_SHARED OFF)
  endif()
else()
  set(KELMARIS_SHARED ${KELMARIS_SHARED_LIBS})
endif()

# Folders whose libraries stay static whatever the setting: the test harness
# (linked with GoogleTest's static library, which must not be copied into a
# shared one) and the benchmarks, built only for the optimised build.
set(KELMARIS_STATIC_FOLDERS ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/bench)

# Every folder declares its libraries STATIC; here each one of the project's
# own becomes SHARED when the setting asks for it, so a library a folder adds
# later follows the setting without any change outside that folder.
function(add_library name)
  set(args ${ARGN})
  if(KELMARIS_SHARED AND args)
    list(GET args 0 kind)
    set(own_folder TRUE)
    foreach(folder IN LISTS KELMARIS_STATIC_FOLDERS)
      string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${folder}/" at)
      if(at EQUAL 0)
        set(own_folder FALSE)
      endif()
    endforeach()
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/" inside)
    if(kind STREQUAL "STATIC" AND own_folder AND inside EQUAL 0)
      list(REMOVE_AT args 0)
      list(PREPEND args SHARED)
    endif()
  endif()
  _add_library(${name} ${args})
  if(args)
    list(GET args 0 kind)
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/" inside)
    if(kind MATCHES "^(STATIC|SHARED)$" AND inside EQUAL 0)
      set_property(GLOBAL APPEND PROPERTY KELMARIS_LIBRARIES ${name})
    endif()
  endif()
endfunction()

# Debug information of the test build: line tables and function names
# (-g1), enough for backtraces and a fraction of full information's compile
# and link time. -DKELMARIS_FULL_DEBUG=ON keeps full information.
option(KELMARIS_FULL_DEBUG "full debug information in the Debug build" OFF)
if(NOT KELMARIS_FULL_DEBUG)
  set(CMAKE_C_FLAGS_DEBUG "-g1")
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
endif()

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

# Precompiled headers: the Qt, standard and GoogleTest headers nearly every
# file reads, compiled twice per build (once for the libraries, once for the
# test executables) and read by every library and test executable that uses
# the services; the compiler refuses (-Winvalid-pch) one built with other settings.
set(KELMARIS_PCH_HEADERS <algorithm> <cmath> <functional> <memory> <optional> <stdexcept> <string> <vector>
    <QString> <QStringList> <QList> <QVariant> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QTimer>
    <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QToolButton>
    <QComboBox> <QCheckBox> <QRadioButton> <QGroupBox> <QTabWidget> <QTableView> <QTableWidget>
    <QHeaderView> <QVBoxLayout> <QHBoxLayout> <QFormLayout> <QGridLayout> <QKeyEvent>)
set(KELMARIS_PCH_TEST_HEADERS <gtest/gtest.h> <QTest> <QTemporaryDir>)

# kelmaris_pch(<target> [TEST])
# Kept for the folders that name their large targets: every library and test
# executable that uses the services reads the shared precompiled header anyway
# (kelmaris_finish_targets).
function(kelmaris_pch target)
endfunction()

# The target that compiles one shared precompiled header, with the settings
# of the targets that read it.
function(_kelmaris_pch_owner name)
  set(source ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// the owner of a shared precompiled header\n")
  endif()
  _add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network
                        Qt6::SerialPort ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's header image records the time stamps of the headers it read and
    # refuses itself when they differ; without them the compiler cache may hand
    # it to a clone whose files are newer (ccache asks for this setting).
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    if(CCACHE_PROGRAM AND KELMARIS_PYTHON)
      # The image also records this build folder's path, so a clone elsewhere
      # would miss the compiler cache for every file that reads it: the cache
      # hashes instead a checksum of what the image is made of (soma-pch.py).
      set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch)
      set(script ${PROJECT_SOURCE_DIR}/cmake/soma-pch.py)
      add_custom_command(OUTPUT ${pch}.sum
                         COMMAND ${KELMARIS_PYTHON} ${script} ${pch} ${CMAKE_BINARY_DIR}/compile_commands.json
                                 ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                         DEPENDS ${pch} ${script} VERBATIM)
      add_custom_target(${name}_soma DEPENDS ${pch}.sum)
      add_dependencies(${name}_soma ${name})
    endif()
  endif()
endfunction()

# A target that reads the shared header image <owner> waits for its checksum.
function(_kelmaris_pch_reuse t owner)
  target_precompile_headers(${t} REUSE_FROM ${owner})
  if(TARGET ${owner}_soma)
    add_dependencies(${t} ${owner}_soma)
  endif()
endfunction()

# kelmaris_add_test(NAME <name> SOURCES ... [LIBS ...] [COST <n>] [SHARDS <n>] [PCH])
# One test executable per folder or area; ctest runs it, with the Firebird
# test server available and Qt on the offscreen platform. COST, the seconds it
# usually takes on two processors, three tests at once (given to those of
# some fifteen seconds or more), lets ctest start the long ones first, so the
# end of the run is made of short ones. SHARDS splits a long
# executable into that many ctest tests (<name>.1, <name>.2, ...), each
# running its share of the test cases (GoogleTest's sharding) in a process of
# its own, with its own copies of the test databases, so ctest runs them side
# by side; every case still runs once. Each process writes its cases' times to
# Testing/gtest/<test>.xml (scripts/timings). PCH: kept for the folders that
# name it; every test executable that uses the services reads the tests'
# shared precompiled header (kelmaris_finish_targets). SHARED_FILES: its tests
# let another process (a companion program, an engine tool) open an embedded
# database while the test process has it open; other test processes hold
# their embedded databases alone (tests/support/test_main.cpp).
function(kelmaris_add_test)
  cmake_parse_arguments(T "PCH;SHARED_FILES" "NAME;COST;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KELMARIS_TESTS ${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  # A test built alone still finds the prepared database up to date.
  add_dependencies(${T_NAME} banco_teste kelmaris_mapas_guardados kelmaris_busca_icu)
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    set(T_SHARDS 1)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;KELMARIS_TEST_SERVER=127.0.0.1/${KELMARIS_TEST_FB_PORT};KELMARIS_TEST_SERVER_FILE=${CMAKE_BINARY_DIR}/fbserver/server.address;KELMARIS_TEST_SERVER_USER=SYSDBA;KELMARIS_TEST_SERVER_PASSWORD=${KELMARIS_TEST_FB_PASSWORD};KELMARIS_SOURCE_DIR=${CMAKE_SOURCE_DIR};KELMARIS_TEST_DATABASE=${KELMARIS_TEST_DATABASE};KELMARIS_TEST_MODELS=${CMAKE_BINARY_DIR}/fbserver/modelos")
  if(KELMARIS_ACELERADORES)
    string(APPEND env ";LD_PRELOAD=$<TARGET_FILE:kelmaris_mapas_guardados>;LD_AUDIT=$<TARGET_FILE:kelmaris_busca_icu>")
  else()
    string(APPEND env ";KELMARIS_TEST_SHARED_FILES=1")
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(T_SHARDS EQUAL 1)
      set(test ${T_NAME})
      set(shard_env "")
    else()
      math(EXPR number "${shard} + 1")
      set(test ${T_NAME}.${number})
      set(shard_env "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endif()
    if(T_SHARED_FILES)
      set(shard_env "${shard_env};KELMARIS_TEST_SHARED_FILES=1")
    endif()
    add_test(NAME ${test} COMMAND ${T_NAME})
    set_tests_properties(${test} PROPERTIES
      FIXTURES_REQUIRED fbserver
      TIMEOUT 1200
      ENVIRONMENT "${env};${shard_env};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/Testing/gtest/${test}.xml")
    if(T_COST)
      math(EXPR cost "(${T_COST} + ${T_SHARDS} - 1) / ${T_SHARDS}")
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# kelmaris_subsystem(<target>)
# Declares a subsystem library: the program links it, and it may use the
# services and frames but never the program or the administration screens.
function(kelmaris_subsystem target)
  set_property(GLOBAL APPEND PROPERTY KELMARIS_SUBSYSTEMS ${target})
endfunction()

# While the checks at the end of the configuration run, every target's links
# are read once and kept (_kelmaris_direct_links, _kelmaris_links): they walk
# the same graph thousands of times. _kelmaris_guardar_ligacoes(OFF) forgets them, before
# anything may link more.
function(_kelmaris_guardar_ligacoes ligado)
  get_property(geracao GLOBAL PROPERTY KELMARIS_GERACAO_LIGACOES)
  if(NOT geracao)
    set(geracao 0)
  endif()
  math(EXPR geracao "${geracao} + 1")
  set_property(GLOBAL PROPERTY KELMARIS_GERACAO_LIGACOES ${geracao})
  set_property(GLOBAL PROPERTY KELMARIS_GUARDAR_LIGACOES ${ligado})
endfunction()

# The libraries a target names itself (LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES), generator expressions around a name taken off.
# What _kelmaris_direct_links or _kelmaris_links (<kind>) kept for target <t>:
# <outKey> names where to keep it (empty while nothing is kept), <outFound>
# tells whether it is there, <outValue> holds it.
function(_kelmaris_ligacoes_guardadas kind t outKey outFound outValue)
  set(chave "")
  set(achou FALSE)
  set(valor "")
  get_property(guardar GLOBAL PROPERTY KELMARIS_GUARDAR_LIGACOES)
  if(guardar)
    get_property(geracao GLOBAL PROPERTY KELMARIS_GERACAO_LIGACOES)
    set(chave _kelmaris_${kind}_${geracao}_${t})
    get_property(achou GLOBAL PROPERTY ${chave} SET)
    if(achou)
      get_property(valor GLOBAL PROPERTY ${chave})
    endif()
  endif()
  set(${outKey} ${chave} PARENT_SCOPE)
  set(${outFound} ${achou} PARENT_SCOPE)
  set(${outValue} "${valor}" PARENT_SCOPE)
endfunction()

function(_kelmaris_direct_links t out)
  _kelmaris_ligacoes_guardadas(diretas ${t} chave achou names)
  if(achou)
    set(${out} ${names} PARENT_SCOPE)
    return()
  endif()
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
  set(names "")
  foreach(l IN LISTS libs)
    # $<LINK_LIBRARY:WHOLE_ARCHIVE,x> and the like name x last.
    string(REGEX REPLACE "^\\$<[A-Z_]+:[A-Z_]+,(.*)>$" "\\1" l "${l}")
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    list(APPEND names ${l})
  endforeach()
  list(REMOVE_DUPLICATES names)
  if(chave)
    set_property(GLOBAL PROPERTY ${chave} "${names}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Every library a target links, directly or through others.
function(_kelmaris_links target out)
  _kelmaris_ligacoes_guardadas(todas ${target} chave achou seen)
  if(achou)
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    _kelmaris_direct_links(${t} libs)
    list(APPEND todo ${libs})
  endwhile()
  if(chave)
    set_property(GLOBAL PROPERTY ${chave} "${seen}")
  endif()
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
  # The tax engine lies between the services and everything else.
  _kelmaris_links(taxes links)
  foreach(higher frames ${subsystems})
    if(higher IN_LIST links)
      message(FATAL_ERROR "taxes links ${higher}: the tax engine uses only services/")
    endif()
  endforeach()
endfunction()

# Fails the configuration when a file includes another folder's tax header
# (impostos*.h, icms*.h): item taxes are computed in taxes/ only, and each
# document's reader of them stays in the document's own folder.
function(kelmaris_check_tax_headers)
  get_property(subsystems GLOBAL PROPERTY KELMARIS_SUBSYSTEMS)
  set(folders services frames admin app companions bench)
  foreach(t IN LISTS subsystems)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    list(APPEND folders ${rel})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(f IN LISTS files)
      file(STRINGS ${f} includes REGEX "^#include \"[a-z_/]+/(impostos|icms)[a-z_]*\\.h\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"(.+)/[^/]+\\.h\".*$" "\\1" owner "${line}")
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
        string(FIND "${rel}" "${owner}/" at)
        if(NOT owner STREQUAL "taxes" AND NOT at EQUAL 0)
          message(FATAL_ERROR "${rel} includes ${owner}'s tax header (${line}): item taxes come from taxes/")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(GLOB misplaced ${CMAKE_SOURCE_DIR}/services/impostos*.h ${CMAKE_SOURCE_DIR}/services/icms*.h)
  if(misplaced)
    message(FATAL_ERROR "${misplaced}: item tax rules live in taxes/, not in services/")
  endif()
endfunction()

# Fails the configuration when, in the shared test build, a test executable
# links a static copy of one of the project's libraries (outside the folders
# kept static): every executable would link that library again.
function(kelmaris_check_test_links)
  if(NOT KELMARIS_SHARED)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY KELMARIS_TESTS)
  foreach(t IN LISTS tests)
    _kelmaris_links(${t} links)
    foreach(l IN LISTS links)
      if(l STREQUAL t)
        continue()
      endif()
      get_target_property(imported ${l} IMPORTED)
      get_target_property(type ${l} TYPE)
      get_target_property(dir ${l} SOURCE_DIR)
      if(imported OR NOT type STREQUAL "STATIC_LIBRARY")
        continue()
      endif()
      string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/" inside)
      set(kept_static FALSE)
      foreach(folder IN LISTS KELMARIS_STATIC_FOLDERS)
        string(FIND "${dir}/" "${folder}/" at)
        if(at EQUAL 0)
          set(kept_static TRUE)
        endif()
      endforeach()
      if(inside EQUAL 0 AND NOT kept_static)
        message(FATAL_ERROR "${t} links a static copy of the project library ${l}: in the test build the "
                            "project's libraries are shared (declare it with add_library(${l} STATIC ...), "
                            "which the build makes shared)")
      endif()
    endforeach()
  endforeach()
endfunction()

# Settings every library and test executable of the project gets, whatever
# folder declares it; called once, after every folder.
function(kelmaris_finish_targets)
  if(NOT KELMARIS_PCH)
    return()
  endif()
  _kelmaris_pch_owner(kelmaris_pch_bibliotecas)
  target_precompile_headers(kelmaris_pch_bibliotecas PRIVATE ${KELMARIS_PCH_HEADERS})
  _kelmaris_pch_owner(kelmaris_pch_testes Qt6::Test GTest::gtest GTest::gmock)
  target_precompile_headers(kelmaris_pch_testes PRIVATE ${KELMARIS_PCH_HEADERS} ${KELMARIS_PCH_TEST_HEADERS})
  get_property(libraries GLOBAL PROPERTY KELMARIS_LIBRARIES)
  foreach(t IN LISTS libraries)
    _kelmaris_links(${t} links)
    if(services IN_LIST links)
      _kelmaris_pch_reuse(${t} kelmaris_pch_bibliotecas)
      _kelmaris_moc_sem_pch(${t})
    endif()
  endforeach()
  get_property(tests GLOBAL PROPERTY KELMARIS_TESTS)
  foreach(t IN LISTS tests)
    _kelmaris_links(${t} links)
    if(services IN_LIST links)
      target_link_libraries(${t} PRIVATE Qt6::Test)
      _kelmaris_pch_reuse(${t} kelmaris_pch_testes)
      _kelmaris_moc_sem_pch(${t})
    endif()
  endforeach()
endfunction()

# With g++, the file that collects a target's moc output is compiled without
# the precompiled header: g++ reads the whole header image into every file,
# several processor seconds even for an empty one, more than the few full
# ones spend reading their Qt headers themselves. clang reads the image as
# needed (about a second for a moc file, five without it), so there it stays.
function(_kelmaris_moc_sem_pch t)
  get_target_property(automoc ${t} AUTOMOC)
  if(NOT automoc OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  get_target_property(bdir ${t} BINARY_DIR)
  set_source_files_properties(${bdir}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# kelmaris_texto_da_compilacao(<target> <name> <text>)
# A text of this build (a folder of this clone, say) the target reads as
# `extern const char* const <name>;`, defined in a small generated source of
# its own: a macro holding it would make the target's objects differ from
# clone to clone in the compiler cache.
function(kelmaris_texto_da_compilacao target name texto)
  get_target_property(bdir ${target} BINARY_DIR)
  set(fonte ${bdir}/${target}_${name}.cpp)
  file(CONFIGURE OUTPUT ${fonte} CONTENT
       "extern const char* const ${name};\nconst char* const ${name} = \"@texto@\";\n" @ONLY)
  target_sources(${target} PRIVATE ${fonte})
  set_source_files_properties(${fonte} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                              SKIP_PRECOMPILE_HEADERS ON)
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

# Unity batches of our own. CMake's unity files include each source by its
# absolute path, so a clone in another folder has other unity files and the
# compiler cache finds none of them directly: every one was preprocessed
# again (a few processor seconds each with the precompiled header's hash,
# most of a warm build of a new clone). Ours name each source relative to the unity file; they hold the
# same files in the same order and batch size as CMake's would, and the
# sources stay in the target (marked as headers) for moc and the IDEs.
# Set on every target once the whole project is read, so a target a folder
# adds later gets it too. A target whose sources CMake computes at
# generation (generator expressions) keeps CMake's own unity build.
function(_kelmaris_unity_batches)
  if(NOT KELMARIS_UNITY_BUILD)
    return()
  endif()
  _kelmaris_targets_of(${CMAKE_SOURCE_DIR} targets)
  set(own "")
  set(kept "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(unity ${t} UNITY_BUILD)
    get_target_property(srcs ${t} SOURCES)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR NOT srcs)
      continue()
    endif()
    string(FIND "${srcs}" "$<" genex)
    if(unity AND genex EQUAL -1)
      list(APPEND own ${t})
    else()
      list(APPEND kept ${t})
    endif()
  endforeach()
  # A file that a target outside our batches also compiles stays a source
  # of its own (marking it a header would drop it from that target).
  set(shared "")
  foreach(t IN LISTS kept)
    get_target_property(srcs ${t} SOURCES)
    get_target_property(sdir ${t} SOURCE_DIR)
    foreach(f IN LISTS srcs)
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${sdir})
      list(APPEND shared ${abs})
    endforeach()
  endforeach()
  foreach(t IN LISTS own)
    get_target_property(srcs ${t} SOURCES)
    get_target_property(sdir ${t} SOURCE_DIR)
    set(chosen "")
    foreach(f IN LISTS srcs)
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${sdir})
      if(NOT abs MATCHES "\\.(cpp|cxx|cc|C)$" OR abs IN_LIST shared)
        continue()
      endif()
      set(alone FALSE)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS
                   COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(v ${abs} TARGET_DIRECTORY ${t} ${prop})
        if(v AND NOT v STREQUAL "NOTFOUND")
          set(alone TRUE)
        endif()
      endforeach()
      if(NOT alone AND NOT abs IN_LIST chosen)
        list(APPEND chosen ${abs})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY _KELMARIS_UNITY_${t} "${chosen}")
  endforeach()
  # Marked only once every target has chosen: two targets of one folder may
  # compile the same file.
  foreach(t IN LISTS own)
    get_property(chosen GLOBAL PROPERTY _KELMARIS_UNITY_${t})
    get_target_property(bdir ${t} BINARY_DIR)
    get_target_property(batch ${t} UNITY_BUILD_BATCH_SIZE)
    if(NOT batch)
      set(batch 0)
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    if(NOT chosen)
      continue()
    endif()
    set(dir ${bdir}/${t}_unity)
    set(n 0)
    set(count 0)
    set(body "")
    set(units "")
    list(LENGTH chosen total)
    set(i 0)
    foreach(abs IN LISTS chosen)
      file(RELATIVE_PATH rel ${dir} ${abs})
      string(APPEND body "#include \"${rel}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR i "${i} + 1")
      if((batch GREATER 0 AND count EQUAL batch) OR i EQUAL total)
        set(unit ${dir}/unity_${n}_cxx.cxx)
        file(CONFIGURE OUTPUT ${unit} CONTENT "/* unity batch of ${t} */\n${body}" @ONLY)
        list(APPEND units ${unit})
        math(EXPR n "${n} + 1")
        set(count 0)
        set(body "")
      endif()
    endforeach()
    set_source_files_properties(${chosen} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${t} PRIVATE ${units})
  endforeach()
endfunction()
# Automatic moc only on the targets that have something for moc: of some 250
# targets, about 130 (most benchmarks and test executables) have no Q_OBJECT,
# and each still ran the automatic moc step (a compiler run for moc's
# predefined macros and CMake's scan of every source, about a processor second)
# and compiled its empty collection file. A target is read as moc reads it:
# its sources, the headers beside its .cpp files, and the moc files a source
# includes. Should a file of a target without moc gain a Q_OBJECT, the build
# stops before compiling it, asks for another run, and configuration then
# runs again by itself (kelmaris_verifica_moc).
set(KELMARIS_MOC_MARCAS "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|Q_GADGET_EXPORT|Q_NAMESPACE_EXPORT|include[ \t]*[\"<][^\">]*(\\.moc|moc_[^\">]*)[\">]")
function(_kelmaris_automoc_onde_precisa)
  _kelmaris_targets_of(${CMAKE_SOURCE_DIR} targets)
  set(vigiados "")
  set(sem_moc "")
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(type ${t} TYPE)
    get_target_property(srcs ${t} SOURCES)
    if(NOT automoc OR NOT srcs OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    string(FIND "${srcs}" "$<" genex)
    if(NOT genex EQUAL -1)
      continue()
    endif()
    get_target_property(sdir ${t} SOURCE_DIR)
    set(arquivos "")
    set(precisa OFF)
    foreach(f IN LISTS srcs)
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${sdir})
      get_source_file_property(gerado ${abs} TARGET_DIRECTORY ${t} GENERATED)
      if(gerado OR NOT EXISTS ${abs})
        set(precisa ON)  # written by the build: read by moc only then
        break()
      endif()
      list(APPEND arquivos ${abs})
      if(abs MATCHES "\\.(c|cc|cpp|cxx)$")
        get_filename_component(dir ${abs} DIRECTORY)
        get_filename_component(base ${abs} NAME_WE)
        foreach(h IN ITEMS ${base}.h ${base}.hpp ${base}.hxx ${base}_p.h)
          list(APPEND arquivos ${dir}/${h})
        endforeach()
      endif()
    endforeach()
    if(NOT precisa)
      foreach(a IN LISTS arquivos)
        if(EXISTS ${a})
          file(STRINGS ${a} marcas REGEX "${KELMARIS_MOC_MARCAS}" LIMIT_COUNT 1)
          if(marcas)
            set(precisa ON)
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(NOT precisa)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      list(APPEND vigiados ${arquivos})
      list(APPEND sem_moc ${t})
    endif()
  endforeach()
  if(NOT sem_moc)
    return()
  endif()
  list(REMOVE_DUPLICATES vigiados)
  list(JOIN vigiados "\n" lista)
  set(dir ${CMAKE_BINARY_DIR}/kelmaris-moc)
  file(WRITE ${dir}/vigiados.txt "${lista}\n")
  # Touched when a watched file gains a Q_OBJECT; configuration depends on it.
  if(NOT EXISTS ${dir}/reconfigurar.stamp)
    file(WRITE ${dir}/reconfigurar.stamp "")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/reconfigurar.stamp)
  add_custom_target(kelmaris_verifica_moc
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/verifica-moc.sh ${dir} "${KELMARIS_MOC_MARCAS}"
    VERBATIM)
  foreach(t IN LISTS sem_moc)
    add_dependencies(${t} kelmaris_verifica_moc)
  endforeach()
endfunction()
cmake_language(DEFER CALL _kelmaris_automoc_onde_precisa)
cmake_language(DEFER CALL _kelmaris_unity_batches)

# moc through the project's cache of its answers (scripts/moc-cache): moc
# reads every Qt header a class header includes, and the compiler cache does
# not keep its work, so a new build folder ran every moc again. Set on every
# target with automatic moc once the whole project is read, so a target a
# folder adds later gets it too. -DKELMARIS_MOC_CACHE=OFF runs moc directly.
option(KELMARIS_MOC_CACHE "run moc through the project's cache of its answers" ON)
option(KELMARIS_MOC_PRELUDE "moc reads a prelude of Qt's headers instead of the headers (with the moc cache)" ON)
function(_kelmaris_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subdirs)
    _kelmaris_targets_of(${s} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
function(_kelmaris_moc_cache)
  if(NOT KELMARIS_MOC_CACHE OR NOT TARGET Qt6::moc)
    return()
  endif()
  if(NOT KELMARIS_PYTHON)
    return()
  endif()
  get_target_property(moc Qt6::moc LOCATION)
  # What moc takes from Qt's headers, written once: a miss then runs moc on
  # the project's headers alone (scripts/moc-cache --prelude), a small part
  # of the processor time moc takes reading Qt's headers for each class header.
  # -DKELMARIS_MOC_PRELUDE=OFF lets moc read Qt's headers itself.
  set(prelude ${CMAKE_BINARY_DIR}/kelmaris-moc/prelude-qt.h)
  set(gerador ${CMAKE_SOURCE_DIR}/cmake/moc-prelude.py)
  set(pastas_qt "")
  foreach(modulo Core Gui Widgets PrintSupport Network SerialPort Test)
    if(TARGET Qt6::${modulo})
      get_target_property(pastas Qt6::${modulo} INTERFACE_INCLUDE_DIRECTORIES)
      list(APPEND pastas_qt ${pastas})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES pastas_qt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gerador})
  # Written again when it or moc (a new Qt) is newer.
  if(NOT KELMARIS_MOC_PRELUDE)
    file(REMOVE ${prelude})
  elseif(NOT EXISTS ${prelude} OR ${gerador} IS_NEWER_THAN ${prelude} OR ${moc} IS_NEWER_THAN ${prelude})
    execute_process(COMMAND ${KELMARIS_PYTHON} ${gerador} ${prelude} ${CMAKE_CXX_COMPILER} ${pastas_qt}
                    RESULT_VARIABLE rc ERROR_VARIABLE erro)
    if(NOT rc EQUAL 0)
      file(REMOVE ${prelude})
      message(STATUS "moc cache: no prelude of Qt's headers, moc reads them itself: ${erro}")
    endif()
  endif()
  set(opcao_prelude "")
  if(EXISTS ${prelude})
    set(opcao_prelude "--prelude \"${prelude}\" ")
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/moc-cache)
  file(WRITE ${wrapper} "#!/bin/sh\nexec \"${KELMARIS_PYTHON}\" -S \"${CMAKE_SOURCE_DIR}/scripts/moc-cache\" "
                        "--source \"${CMAKE_SOURCE_DIR}\" --build \"${CMAKE_BINARY_DIR}\" --moc \"${moc}\" "
                        "${opcao_prelude}-- \"$@\"\n")
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  # The cached answers read by a compiled program (scripts/moc-cache-rapido.cpp):
  # starting the interpreter cost most of an answer's processor time, paid
  # for every class header of a build. Misses still go
  # to the script. Compiled here, as moc runs before any target is built.
  # Its folders and programs are in a small source of their own, so the
  # program itself compiles alike in every clone and the compiler cache
  # answers it (the configuration waits for this compilation).
  set(fonte ${CMAKE_SOURCE_DIR}/scripts/moc-cache-rapido.cpp)
  set(rapido ${CMAKE_BINARY_DIR}/moc-cache-rapido)
  set(pastas_rapido ${CMAKE_BINARY_DIR}/kelmaris-moc/moc-cache-rapido-pastas.cpp)
  set(prelude_rapido "")
  if(EXISTS ${prelude})
    set(prelude_rapido ${prelude})
  endif()
  file(CONFIGURE OUTPUT ${pastas_rapido} CONTENT [=[
extern const char* const mcSource = "@CMAKE_SOURCE_DIR@";
extern const char* const mcBuild = "@CMAKE_BINARY_DIR@";
extern const char* const mcMoc = "@moc@";
extern const char* const mcPython = "@KELMARIS_PYTHON@";
extern const char* const mcScript = "@CMAKE_SOURCE_DIR@/scripts/moc-cache";
extern const char* const mcPrelude = "@prelude_rapido@";
]=] @ONLY)
  set(lancador "")
  if(CCACHE_PROGRAM)
    set(lancador ${CCACHE_PROGRAM})
  endif()
  set(comando_objeto ${lancador} ${CMAKE_CXX_COMPILER} -O2 -std=c++17 -c ${fonte}
                     -o ${rapido}.o)
  set(comando ${CMAKE_CXX_COMPILER} ${rapido}.o ${pastas_rapido} -o ${rapido})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fonte})
  set(anterior "")
  if(EXISTS ${rapido}.comando)
    file(READ ${rapido}.comando anterior)
  endif()
  if(NOT EXISTS ${rapido} OR ${fonte} IS_NEWER_THAN ${rapido} OR ${pastas_rapido} IS_NEWER_THAN ${rapido}
     OR NOT anterior STREQUAL "${comando_objeto};${comando}")
    file(REMOVE ${rapido} ${rapido}.comando)
    execute_process(COMMAND ${comando_objeto} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE erro)
    if(rc EQUAL 0)
      execute_process(COMMAND ${comando} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE erro)
    endif()
    if(rc EQUAL 0)
      file(WRITE ${rapido}.comando "${comando_objeto};${comando}")
    else()
      message(STATUS "moc cache: the compiled reader did not build, the script answers alone: ${erro}")
    endif()
  endif()
  if(EXISTS ${rapido})
    set(wrapper ${rapido})
    # moc's cache answers as moc does through it too (tests/support/moc_cache).
    add_test(NAME test_moc_cache_rapido
      COMMAND ${KELMARIS_PYTHON} ${CMAKE_SOURCE_DIR}/tests/support/moc_cache/verificar ${CMAKE_SOURCE_DIR}/scripts/moc-cache
              $<TARGET_FILE:Qt6::moc> "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>" ${rapido}
              $<$<BOOL:${opcao_prelude}>:${prelude}>)
  endif()
  _kelmaris_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL _kelmaris_moc_cache)
