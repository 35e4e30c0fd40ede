# Company parameters (PARSIS): the table, the view VIEW_EMPRESA and the C++
# column table are all generated from services/parsis.catalogo, so the three can
# never disagree. Included from services/CMakeLists.txt after the services target.

set(_parsis_catalogo ${CMAKE_SOURCE_DIR}/services/parsis.catalogo)
set(_parsis_saida ${CMAKE_BINARY_DIR}/generated/services)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_parsis_catalogo})

# Writes a generated file only when its text changed, so a reconfigure does
# not rebuild everything that includes it.
function(_parsis_gravar arquivo texto)
  file(WRITE ${arquivo}.tmp "${texto}")
  file(COPY_FILE ${arquivo}.tmp ${arquivo} ONLY_IF_DIFFERENT)
  file(REMOVE ${arquivo}.tmp)
endfunction()

# The columns of VIEW_EMPRESA in the order the NF-e, CT-e and MDF-e companion
# programs read them. CODIGO_ESTADO_IBGE (from the company's city) and
# NFE_FTP_PORTA are the view's own; every other name is a catalogue column
# marked "view", and every marked column is here.
set(_parsis_ordem_view
  EMPRESA INSTITUICAO NOME_FANTASIA ENDERECO NUMERO BAIRRO CODIGO_CIDADE CIDADE ESTADO CODIGO_ESTADO_IBGE CEP
  FONE FAX HOME_PAGE CNPJ IE CERTIFICADO_DIGITAL_NFE AMBIENTE_NFE NAO_INFORMA_EMAIL_XML_NFE
  UTILIZA_REFERENCIA REGIME_TRIBUTARIO ALIQUOTA_ICMS_SIMPLES_NACIONAL USA_CADASTRO_EMPRESA_XML_NFE
  IMPRIMIR_FONE_NFE NFE_UTILIZAR_QTDE_VOLUME MOSTRA_ENDERECO_COBRANCA_NF USA_ENDERECO_ENTREGA_NOTA
  LISTAR_FATURA_AVISTA_XML_NFE USA_TOTAL_DUPLICATA_NFE PERCENTUAL_FUNDO_RURAL FORMA_PAGTO_DEVOLUCAO_COMPRA
  BAIXAR_PAGAR_DEVOLUCAO_COMPRA NAO_CONTROLA_CONTA_CORRENTE UTILIZA_FINANCEIRO_CONTABIL
  LANCAR_ESTOQUE_NFE_EMPRESAS NFE_FTP_ENVIAR NFE_FTP_ENDERECO NFE_FTP_PASTA NFE_FTP_USUARIO NFE_FTP_SENHA
  NFE_FTP_PORTA ENVIAR_COPIA_NFE_POR_EMAIL ENDERECO_COPIA_NFE_POR_EMAIL USA_LAYOUT_ESPECIFICO_EMAIL_NF
  TEXTO_ENVIO_EMAIL_NFE SEPARA_ENVIO_EMAIL_NFE_EMPRESA ENVIAR_EMAIL_NFE_REPRESENTANTE EMAIL_ENVIO_NFE
  NOTA_SERIE IMPRESSAO_DOS EMAIL OPCAO_BOLETO_BANCARIO TIPO_IMPRESSAO_BOLETO_BANCARIO TIPO_IMPRESSAO_DANFE
  USA_CODIGO_BARRA_PRODUTO USA_BOLETO USA_DUPLICATA INFORMA_PROTESTO_BOLETO DANFE_LOGO_EM_CIMA
  DANFE_LOGO_ESTENDIDA LOGOMARCA QTD_COPIAS_NFE UTILIZA_MULTIPLO_CODIGO_BARRA TIPO_LOTE JURO_ATRAZO_MENSAL
  ENDERECO_SALVAR_XML_NFE OBSERVACAO_NFE DANFE_TAMANHO_FONTE DANFE_TAMANHO_FONTE_EMITENTE
  DANFE_TAMANHO_FONTE_ENDERECO ENVIA_EMAIL_NFE_COPIA_OCULTA DANFE_AGRUPAR_NUM_COPIAS
  REGISTRO_TRANSPORTE_RODOVIARIO DANFE_TAMANHO_CODIGO_PRODUTO CNPJ_CONTABILIDADE ADICIONAR_AUTXML
  GERAR_FINANCEIRO_AUTORIZA_NOTA CERTIFICADO_TIPO_LIB CERTIFICADO_DIGITAL CERTIFICADO_SENHA
  CERTIFICADO_NOME_ARQUIVO CERTIFICADO_NUMERO_SERIE AMBIENTE_CTE OPCAO_IMPRESSAO_CTE USA_DEST_TOMADOR_CTE
  AMBIENTE_MDFE SERIE_CONHECIMENTO_TRANSPORTE GERA_PIS_COFINS_INF_ADICIONAL INCLUIR_CNPJ_CONTABILIDADE_XML
  NFE_TIPO_IMPRESSAO_UNIDADE TIMEOUT_NFE TIMEOUT_CTE TIMEOUT_MDFE MOVIMENTAR_EST_AUTORIZA_NOTA
  UTILIZA_CODIGO_BARRA_PROD_NF
)

function(_parsis_gerar)
  file(STRINGS ${_parsis_catalogo} linhas ENCODING UTF-8)
  set(ddl "")
  set(view_colunas "")
  set(view_marcadas "")
  set(tabela_cpp "")
  set(enum_cpp "")
  set(acessores_cpp "")
  set(nomes "")
  set(chaves "")
  set(total 0)
  foreach(linha IN LISTS linhas)
    string(STRIP "${linha}" linha)
    if(linha STREQUAL "" OR linha MATCHES "^#")
      continue()
    endif()
    string(REPLACE "|" ";" campos "${linha}")
    list(LENGTH campos n)
    if(NOT n EQUAL 6)
      message(FATAL_ERROR "parsis.catalogo: expected 6 fields separated by |: ${linha}")
    endif()
    set(valores "")
    foreach(c IN LISTS campos)
      string(STRIP "${c}" c)
      list(APPEND valores "${c}")
    endforeach()
    list(GET valores 0 nome)
    list(GET valores 1 tipo)
    list(GET valores 2 tamanho)
    list(GET valores 3 inicial)
    list(GET valores 4 view)
    list(GET valores 5 notas)

    if(NOT nome MATCHES "^[A-Z][A-Z0-9_]*$")
      message(FATAL_ERROR "parsis.catalogo: invalid column name '${nome}'")
    endif()
    if(nome IN_LIST nomes)
      message(FATAL_ERROR "parsis.catalogo: column ${nome} appears twice")
    endif()
    list(APPEND nomes ${nome})

    # Notes: comma-separated words.
    set(chave OFF)
    set(nao_nulo OFF)
    set(padrao "")
    set(se_vazio OFF)
    set(copia_de "")
    set(view_expr "")
    string(REPLACE ", " ";" lista_notas "${notas}")
    foreach(nota IN LISTS lista_notas)
      string(STRIP "${nota}" nota)
      if(nota STREQUAL "")
      elseif(nota STREQUAL "key")
        set(chave ON)
      elseif(nota STREQUAL "not null")
        set(nao_nulo ON)
      elseif(nota MATCHES "^default (.+)$")
        set(padrao "${CMAKE_MATCH_1}")
      elseif(nota STREQUAL "where empty")
        set(se_vazio ON)
      elseif(nota MATCHES "^from (.+)$")
        set(copia_de "${CMAKE_MATCH_1}")
      elseif(nota MATCHES "^view as (.+)$")
        set(view_expr "${CMAKE_MATCH_1}")
      else()
        message(FATAL_ERROR "parsis.catalogo: unknown note '${nota}' of ${nome}")
      endif()
    endforeach()

    set(tamanho_cpp 0)
    if(tipo STREQUAL "flag")
      set(sql "VARCHAR(1)")
      set(tipo_cpp Flag)
      set(tamanho_cpp 1)
      set(acessor "bool ${nome}() const { return linha().ativo(Coluna::${nome}); }")
    elseif(tipo STREQUAL "text")
      if(NOT tamanho MATCHES "^[0-9]+$")
        message(FATAL_ERROR "parsis.catalogo: text column ${nome} needs a size")
      endif()
      set(sql "VARCHAR(${tamanho})")
      set(tipo_cpp Texto)
      set(tamanho_cpp ${tamanho})
      set(acessor "QString ${nome}() const { return linha().texto(Coluna::${nome}); }")
    elseif(tipo STREQUAL "integer")
      set(sql "INTEGER")
      set(tipo_cpp Inteiro)
      set(acessor "int ${nome}() const { return linha().inteiro(Coluna::${nome}); }")
    elseif(tipo STREQUAL "double")
      set(sql "DOUBLE PRECISION")
      set(tipo_cpp Duplo)
      set(acessor "double ${nome}() const { return linha().duplo(Coluna::${nome}); }")
    elseif(tipo STREQUAL "date")
      set(sql "TIMESTAMP")
      set(tipo_cpp Data)
      set(acessor "QDateTime ${nome}() const { return linha().dataHora(Coluna::${nome}); }")
    elseif(tipo STREQUAL "blob binary")
      set(sql "BLOB SUB_TYPE 0")
      set(tipo_cpp BlobBinario)
      set(acessor "QByteArray ${nome}() const { return linha().bytes(Coluna::${nome}); }")
    elseif(tipo STREQUAL "blob text")
      set(sql "BLOB SUB_TYPE 1")
      set(tipo_cpp BlobTexto)
      set(acessor "QString ${nome}() const { return linha().texto(Coluna::${nome}); }")
    else()
      message(FATAL_ERROR "parsis.catalogo: unknown type '${tipo}' of ${nome}")
    endif()

    if(NOT padrao STREQUAL "")
      if(tipo_cpp MATCHES "^(Flag|Texto)$")
        string(APPEND sql " DEFAULT '${padrao}'")
      else()
        string(APPEND sql " DEFAULT ${padrao}")
      endif()
    endif()
    if(chave OR nao_nulo)
      string(APPEND sql " NOT NULL")
    endif()
    if(chave)
      list(APPEND chaves ${nome})
    endif()
    if(total GREATER 0)
      string(APPEND ddl ",\n")
    endif()
    string(APPEND ddl "    ${nome} ${sql}")

    set(na_view false)
    if(view STREQUAL "view")
      set(na_view true)
      if(view_expr STREQUAL "")
        set(_view_${nome} "P.${nome}")
      else()
        set(_view_${nome} "${view_expr} ${nome}")
      endif()
      list(APPEND view_marcadas ${nome})
    elseif(NOT view STREQUAL "")
      message(FATAL_ERROR "parsis.catalogo: the view field of ${nome} is 'view' or empty")
    endif()

    foreach(b chave nao_nulo se_vazio)
      if(${b})
        set(${b}_cpp true)
      else()
        set(${b}_cpp false)
      endif()
    endforeach()
    string(REPLACE "\"" "\\\"" inicial_cpp "${inicial}")
    string(APPEND tabela_cpp
      "    {\"${nome}\", TipoColuna::${tipo_cpp}, ${tamanho_cpp}, \"${inicial_cpp}\", ${se_vazio_cpp}, \"${copia_de}\", ${nao_nulo_cpp}, ${chave_cpp}, ${na_view}},\n")
    string(APPEND enum_cpp "    ${nome},\n")
    string(APPEND acessores_cpp "    ${acessor}\n")
    math(EXPR total "${total} + 1")
  endforeach()

  # SQL --------------------------------------------------------------------
  if(NOT chaves)
    message(FATAL_ERROR "parsis.catalogo: no column is marked key")
  endif()
  list(JOIN chaves ", " chave_sql)
  string(APPEND ddl ",\n    CONSTRAINT PK_PARSIS PRIMARY KEY (${chave_sql})")
  set(_view_CODIGO_ESTADO_IBGE "(SELECT C.CODIGO_ESTADO_IBGE FROM CIDADE C WHERE C.CADASTRO = P.CODIGO_CIDADE) CODIGO_ESTADO_IBGE")
  set(_view_NFE_FTP_PORTA "21 NFE_FTP_PORTA")
  foreach(nome IN LISTS _parsis_ordem_view)
    if(NOT DEFINED _view_${nome})
      message(FATAL_ERROR "parsis.catalogo: ${nome} of VIEW_EMPRESA is not marked 'view'")
    endif()
    list(APPEND view_colunas "${_view_${nome}}")
  endforeach()
  foreach(nome IN LISTS view_marcadas)
    if(NOT nome IN_LIST _parsis_ordem_view)
      message(FATAL_ERROR "parsis.catalogo: ${nome} is marked 'view' but VIEW_EMPRESA does not list it")
    endif()
  endforeach()
  list(JOIN view_colunas ",\n    " view_sql)
  _parsis_gravar(${_parsis_saida}/parsis.sql
"-- Company parameters, one row per company (generated from services/parsis.catalogo).

CREATE TABLE PARSIS (
${ddl}
);

-- The company lookup reads the companies by name through it.
CREATE INDEX IDXINSTITUICAO_EMPRESA ON PARSIS (INSTITUICAO, EMPRESA);
")
  _parsis_gravar(${_parsis_saida}/view_empresa.sql
"-- What the NF-e, CT-e and MDF-e companion programs read of each company
-- (generated from services/parsis.catalogo).

CREATE VIEW VIEW_EMPRESA AS
SELECT
    ${view_sql}
FROM PARSIS P;
")

  # C++ --------------------------------------------------------------------
  _parsis_gravar(${_parsis_saida}/parsis_colunas.h
"#pragma once
// Columns of PARSIS, generated from services/parsis.catalogo; do not edit.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <string_view>

namespace parsis {

enum class TipoColuna { Flag, Texto, Inteiro, Duplo, Data, BlobBinario, BlobTexto };

struct DefinicaoColuna {
    std::string_view nome;
    TipoColuna tipo;
    int tamanho;               // characters of text and flag columns, 0 otherwise
    std::string_view inicial;  // written by the schema upgrade when it adds the column
    bool inicialSeVazio;       // ... only into rows where the column is NULL
    std::string_view inicialDe; // columns whose first non-empty value is copied instead
    bool naoNulo;
    bool chave;
    bool viewEmpresa;          // read by the companion programs through VIEW_EMPRESA
};

inline constexpr int NumeroColunas = ${total};

// In the order of the table's columns.
enum class Coluna : int {
${enum_cpp}};

inline constexpr std::array<DefinicaoColuna, NumeroColunas> Colunas{{
${tabela_cpp}}};

constexpr const DefinicaoColuna& definicao(Coluna c)
{
    return Colunas[static_cast<std::size_t>(c)];
}

// One typed getter per column, for any class that holds a row and offers
// ativo/texto/inteiro/duplo/dataHora/bytes by column.
template <class Linha>
class AcessoresParsis {
public:
${acessores_cpp}
private:
    const Linha& linha() const { return static_cast<const Linha&>(*this); }
};

} // namespace parsis
")
  set(PARSIS_NUMERO_COLUNAS ${total} PARENT_SCOPE)
endfunction()

_parsis_gerar()

target_sources(services PRIVATE ${_parsis_saida}/parsis_colunas.h)
target_include_directories(services PUBLIC ${CMAKE_BINARY_DIR}/generated)
kelmaris_add_schema(ORDER 1 FILE ${_parsis_saida}/parsis.sql)
# The view reads the company's city, whose table comes later in the schema
# order; subsystem 25 (maintenance) is the view's owner in the upgrade.
kelmaris_add_schema(ORDER 25 FILE ${_parsis_saida}/view_empresa.sql)
