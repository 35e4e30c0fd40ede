#pragma once
// Registries behind code fields: which table, code and name a field refers
// to, which lookup lists it and which screen registers it (F3).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace db {
class Transaction;
}

// The edit mask of every chart-of-accounts field: the dots are stored, an
// unfilled position as a blank.
inline const QString MascaraPlanoContas = QStringLiteral("##.##.##.##.###;1;_");

struct FiltroPesquisaEstruturado;

// Conditions a lookup adds to its own: SQL text of the program's own, with
// every value bound.
struct CondicoesConsulta {
    QString sql;          // " AND ..."
    QVariantMap valores;
};

// The NCM and the leading parts of it a CEST list may name: the whole code,
// then its first 7, 6, 5, 4 and 2 characters (chapter, heading, sub-heading).
QStringList PrefixosNcm(const QString& ncm);

struct CadastroCodigo {
    QString tabela;                 // "CLIENTE"
    QString colunaCodigo;           // "CADASTRO"
    QString colunaNome;             // "NOME"
    bool porEmpresa = true;         // rows of the current company only
    QString classeConsulta;         // lookup screen: "Tfrmcons_cliente"
    QString indiceNome;             // IndicePesquisaNome of the lookup
    QString indiceAlternativo;      // IndicePesquisaAlternativo
    bool textoPesquisaNome = true;  // TextoPesquisa := the name shown
    QString classeCadastro;         // registration screen of F3; empty: none
    // Codes are text (the chart of accounts): the lookup answers in
    // TextoPesquisa instead of CodigoSelecionado.
    bool codigoTexto = false;
    // Only the registry's rows that meet this condition count (program text,
    // on the registry's own columns; empty: every row).
    QString condicao;
    // How the registry's lookup reads a caller's filter, as conditions on the
    // registry's own row (its columns unqualified). The lookup and a code
    // typed where the lookup is offered both go through it, so a typed code
    // is held to what the lookup lists. Unset: each condition is a column of
    // the registry, and the kind word is not read.
    std::function<CondicoesConsulta(const FiltroPesquisaEstruturado&)> filtroDaConsulta;
};

namespace cadastros {
CadastroCodigo empresa();
CadastroCodigo usuarioSistema();
CadastroCodigo telaSistema();
CadastroCodigo moduloSistema();
// Departments belong to human resources; F3 opens their screen by class name.
CadastroCodigo departamento();
CadastroCodigo cliente();
CadastroCodigo instrucaoCobranca();
CadastroCodigo formaPagamento();
CadastroCodigo representanteVenda();
// Price lists: numbered by NUMERO, F3 opens the price-list screen.
CadastroCodigo listaTabelaPreco();
// Suppliers and their representatives; carriers.
CadastroCodigo fornecedor();
CadastroCodigo representanteCompra();
CadastroCodigo transportadora();
// Banks, shared by all companies.
CadastroCodigo banco();
CadastroCodigo cidade();
// Parties and geography. The modality and indicator lookups answer -1 for
// nothing chosen (0 is one of their codes); postal codes are text codes.
CadastroCodigo pais();
CadastroCodigo cep();
CadastroCodigo rota();
CadastroCodigo regiao();
CadastroCodigo ramoAtividade();
CadastroCodigo tipoFornecedor();
CadastroCodigo tipoFrete();
CadastroCodigo modalidadeFrete();
CadastroCodigo indicadorTipoFrete();
CadastroCodigo planoContas();
CadastroCodigo centroCusto();
CadastroCodigo situacaoTitulo();
CadastroCodigo descricaoReceitaDespesa();
CadastroCodigo gastoFixoMensal();
// Employees belong to human resources.
CadastroCodigo funcionario();
CadastroCodigo cargo();
CadastroCodigo horarioTrabalho();
CadastroCodigo situacaoSolicitacaoEmprego();
// Fiscal tables. Text codes (codigoTexto) answer in TextoPesquisa; the
// situation and payment-indicator lookups answer -1 for nothing chosen, as 0
// is one of their codes.
CadastroCodigo tributo();
CadastroCodigo tributoIpi();
CadastroCodigo tributoPis();
CadastroCodigo tributoCofins();
CadastroCodigo tributoSimplesNacional();
CadastroCodigo cenq();
CadastroCodigo regimeTributario();
CadastroCodigo legislacao();
CadastroCodigo observacaoLancamentoFiscal();
CadastroCodigo classificacaoFiscal();
CadastroCodigo cest();
CadastroCodigo beneficioFiscal();
CadastroCodigo aliquotaEstado();
CadastroCodigo origemMercadoria();
CadastroCodigo situacaoDocumentoFiscal();
CadastroCodigo naturezaOperacao();
CadastroCodigo motivoDesoneracaoIcms();
CadastroCodigo indicadorTipoPagamento();
CadastroCodigo indicadorFormaPagamento();
CadastroCodigo modeloDocumentoFiscal();
// Classification tables of the items. References, structures, units and the
// service list have text codes (the lookup answers in TextoPesquisa); item
// types and genres answer -1 for nothing chosen, as 0 is one of their codes.
// Subgroups and subfamilies are numbered within their parent: their lookup
// lists one parent's rows (GrupoSelecionado) and a code alone names no row.
CadastroCodigo grupoProduto();
CadastroCodigo subgrupoProduto();
CadastroCodigo referencia();
CadastroCodigo gradeProduto();
CadastroCodigo cores();
CadastroCodigo tipoItemProduto();
CadastroCodigo generoItemProduto();
CadastroCodigo estruturaProduto();
CadastroCodigo listaServico();
CadastroCodigo unidadeMedida();
CadastroCodigo estruturaMateriaPrima();
CadastroCodigo grupoMateriaPrima();
CadastroCodigo subgrupoMateriaPrima();
CadastroCodigo familiaMateriaPrima();
CadastroCodigo subfamiliaMateriaPrima();
CadastroCodigo formulasConsumoMaterial();
// Production processes and sectors (text codes of two characters).
CadastroCodigo processoProducao();
// Production lots, named by their reference.
CadastroCodigo loteProducao();
CadastroCodigo setorProducao();
} // namespace cadastros

struct LinhaCadastro {
    int codigo = 0;
    QString nome;
};

// The look-up query of a registry: code and name for codes between
// :CADASTRO_INICIAL and :CADASTRO_FINAL (and EMPRESA = :EMPRESA), by code.
QString SqlConsultaCadastro(const CadastroCodigo& cadastro);
// One code of the registry, of the current company where it has companies
// (of `empresa` when given; 0: of the lowest company that has it).
std::optional<LinhaCadastro> BuscarCadastro(db::Transaction& tr, const CadastroCodigo& cadastro, int codigo,
                                            std::optional<int> empresa = std::nullopt);
// One text code (registries with codigoTexto); the name, nothing when absent.
std::optional<QString> BuscarCadastroTexto(db::Transaction& tr, const CadastroCodigo& cadastro, const QString& codigo,
                                           std::optional<int> empresa = std::nullopt);
// The conditions the registry's lookup adds for a caller's filter
// (filtroDaConsulta, or each condition as a column of the registry).
CondicoesConsulta CondicoesFiltroCadastro(const CadastroCodigo& cadastro, const FiltroPesquisaEstruturado& filtro);
// One code (a number or a text) of the current company's registry among the
// rows its lookup lists for the filter; the name, nothing when absent there.
std::optional<QString> BuscarCadastroFiltrado(db::Transaction& tr, const CadastroCodigo& cadastro, const QVariant& codigo,
                                              const FiltroPesquisaEstruturado& filtro);
// A column of another table that names rows of a registry.
struct ReferenciaUso {
    QString tabela;
    QString coluna;
    bool porEmpresa = true; // only the current company's rows count (else every company's)
    QString condicao;       // a further condition (program text, may use :CODIGO)
};
// The tables (each once, in the order given) whose rows name the code. A
// table or column this database does not have yet names nothing.
QStringList TabelasQueUsam(db::Transaction& tr, const QList<ReferenciaUso>& referencias, const QVariant& codigo);
// The register or document, in the user's words, whose rows a table holds
// (the table itself when it has none).
QString NomeRegistroDaTabela(const QString& tabela);
// "Exclusão não permitida. O registro está sendo utilizado em: " + the
// registers holding the tables (each once) + ...
QString MensagemExclusaoEmUso(const QStringList& tabelas);
// A code typed in a reference field that has no row: names the field and the
// code; where F3 in the field opens the table's register, the key's hint
// follows on a line of its own.
QString MensagemCodigoInexistente(const QString& rotulo, const QString& codigo, bool abreCadastro = false);
// The hint of F3 in a field that names a row of another table.
inline const QString DicaF3Cadastro = QStringLiteral("F3 - Abre tela de cadastro");
// A code typed that its table has but the field does not take (outside the
// rows its lookup lists): names the field and the code.
QString MensagemCodigoNaoAceito(const QString& rotulo, const QString& codigo);
// The one way a code field refuses what was typed when it is left: the
// message, the refusal counted (the action the leaving was for does not go
// on), and the focus back in the field with the typing as it stands.
void RecusarCodigoDigitado(QWidget* campo, const QString& mensagem);
// A code field whose leave rule refused what it holds keeps the typing, and
// QLineEdit tells its leaving again only after the text changes: the field
// remembers the refusal (with its message) until its text changes or its
// rule takes a code, and every save or action that takes the field reads it
// through SemCodigoRecusado. avisado: the rule told the refusal itself;
// else nothing is told yet (leaving the field or a save tells it).
void LembrarCodigoRecusado(QLineEdit* campo, const QString& mensagem, bool avisado = false);
void EsquecerCodigoRecusado(QLineEdit* campo);
// A code field's rule refusing what was typed: remembered as above and told
// (RecusarCodigoDigitado). A field left only because another window took the
// focus (F3's register, F4's lookup, opened over the typing) is not told
// then: its rule runs again quietly when the focus comes back (a code just
// registered shows its name) and tells the refusal when the user leaves it.
void RecusarCodigoNoCampo(QLineEdit* campo, const QString& mensagem);
// What a save, or an action that takes what the fields hold, runs first, once
// the field being typed in has been left (its rule has run): the first field
// of `tela` (neither disabled nor hidden by the screen) still holding a code
// its rule refused is told again with its message and takes the focus (its
// page brought forward); false then, and nothing is to be stored.
bool SemCodigoRecusado(QWidget& tela);
// A plain code field left, its description beside it, with the name read for
// the code typed (none: its table lacks it): a blank field empties the
// description; a known code shows its name; an unknown one is refused
// (RecusarCodigoNoCampo, the message naming the field by `rotulo`, with F3's
// hint where F3 registers it) and its description emptied. False when refused.
bool CodigoDigitadoNoCampo(QLineEdit* codigo, QLineEdit* descricao, const QString& rotulo,
                           const std::optional<QString>& nome, bool abreCadastro = true);

// The highest code a registry's code range reaches.
inline constexpr int MaiorCodigoCadastro = 99999999;
// The lowest and the highest code registered (codes 1 to 99999999).
std::optional<QPair<LinhaCadastro, LinhaCadastro>> FaixaCadastro(db::Transaction& tr,
                                                                 const CadastroCodigo& cadastro);

