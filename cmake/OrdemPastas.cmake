# The program's folders in the order they build on each other. A folder
# includes headers of, and links libraries of, only the folders before it;
# its tests/ may use any folder (they drive the whole program), as may the
# benchmarks and the companion programs. kelmaris_check_folder_order() fails
# the configuration, naming the file and the include or the link, when a
# folder reaches one after it. docs/architecture.md shows the same list.
set(KELMARIS_ORDEM_PASTAS
    # below every subsystem
    platform services collection_engine taxes frames
    # registers everything else builds on
    fiscal_tables printing parties products materials hr
    # money
    treasury receivables payables collection
    # selling
    sales invoice_flow invoice
    # buying
    purchasing purchase_invoice
    # making and keeping
    stock production costing
    # the rest of the business
    transport fiscal_books internal_control commercial
    # reports
    reports/titles reports/management reports/sales_orders reports/sales_analysis
    reports/stock_production reports/purchasing
    # over every subsystem
    maintenance admin app)

# The folders the top CMakeLists.txt adds one by one, in that order (the
# layers below and over them are added on their own).
set(KELMARIS_PASTAS_SUBSISTEMAS ${KELMARIS_ORDEM_PASTAS})
list(REMOVE_ITEM KELMARIS_PASTAS_SUBSISTEMAS platform services taxes frames admin app)

# The listed folder a path inside the source tree belongs to and its place
# in the list ("" and -1 when none): reports/<x>/... belongs to reports/<x>,
# anything else to its first folder.
function(_kelmaris_pasta_de caminho outPasta outNivel)
  string(REGEX MATCH "^reports/[^/]+" pasta "${caminho}")
  if(NOT pasta)
    string(REGEX MATCH "^[^/]+" pasta "${caminho}")
  endif()
  list(FIND KELMARIS_ORDEM_PASTAS "${pasta}" nivel)
  if(nivel LESS 0)
    set(pasta "")
  endif()
  set(${outPasta} "${pasta}" PARENT_SCOPE)
  set(${outNivel} ${nivel} PARENT_SCOPE)
endfunction()

function(kelmaris_check_folder_order)
  set(erros "")
  # Each folder's place, looked up by name (a configuration reads some ten
  # thousand include lines).
  set(n 0)
  foreach(pasta IN LISTS KELMARIS_ORDEM_PASTAS)
    set(_nivel_${pasta} ${n})
    math(EXPR n "${n} + 1")
  endforeach()
  # Includes: every source and header of a folder, its tests/ apart.
  foreach(pasta IN LISTS KELMARIS_ORDEM_PASTAS)
    set(nivel ${_nivel_${pasta}})
    file(GLOB_RECURSE arquivos RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${pasta}/*.h ${CMAKE_SOURCE_DIR}/${pasta}/*.cpp)
    foreach(arquivo IN LISTS arquivos)
      if(arquivo MATCHES "/tests/")
        continue()
      endif()
      file(STRINGS ${CMAKE_SOURCE_DIR}/${arquivo} linhas REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      list(TRANSFORM linhas REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1")
      foreach(incluido IN LISTS linhas)
        # reports/<x>/... belongs to reports/<x>, anything else to its first folder.
        string(REGEX MATCH "^(reports/[^/]+|[^/]+)" outra "${incluido}")
        if(DEFINED _nivel_${outra} AND _nivel_${outra} GREATER nivel)
          list(APPEND erros "${arquivo} includes \"${incluido}\": ${pasta} comes before ${outra}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # Links: every library declared in a folder, its tests apart.
  get_property(testes GLOBAL PROPERTY KELMARIS_TESTS)
  _kelmaris_targets_of(${CMAKE_SOURCE_DIR} alvos)
  foreach(alvo IN LISTS alvos)
    get_target_property(tipo ${alvo} TYPE)
    if(alvo IN_LIST testes OR NOT tipo MATCHES "LIBRARY$")
      continue()
    endif()
    get_target_property(dir ${alvo} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    _kelmaris_pasta_de("${rel}" pasta nivel)
    if(NOT pasta)
      continue()
    endif()
    _kelmaris_direct_links(${alvo} libs)
    foreach(l IN LISTS libs)
      if(NOT TARGET ${l})
        continue()
      endif()
      get_target_property(importado ${l} IMPORTED)
      if(importado)
        continue()
      endif()
      get_target_property(dirOutra ${l} SOURCE_DIR)
      file(RELATIVE_PATH relOutra ${CMAKE_SOURCE_DIR} ${dirOutra})
      _kelmaris_pasta_de("${relOutra}" outra nivelOutra)
      if(nivelOutra GREATER nivel)
        list(APPEND erros "${rel}/CMakeLists.txt: ${alvo} links ${l}: ${pasta} comes before ${outra}")
      endif()
    endforeach()
  endforeach()
  if(erros)
    list(JOIN erros "\n  " texto)
    message(FATAL_ERROR "A folder reaches one after it in cmake/OrdemPastas.cmake:\n  ${texto}")
  endif()
endfunction()
