#pragma once
// Rules of the invoice header that need no screen and no database.
#include "taxes/rateio_cabecalho.h" // the header amounts spread over the items

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// ---- ModoInclusao: how the open record is saved ----
// 0 a stored invoice, 1 new and numbered at save time, 2 new under the number shown.
namespace modo_inclusao {
inline constexpr int Gravada = 0;
inline constexpr int NumeroSistema = 1;
inline constexpr int NumeroMostrado = 2;

// Entering the number field of a new invoice that shows the next number.
int AoEntrarNumero(int modo, int numeroMostrado, int proximoNumero);
// A key typed in the number field.
inline int AoDigitarNumero(int) { return Gravada; }

// What leaving the number field does.
struct SaidaNumero {
    enum class Acao { NovaNumeroSistema, AbrirGravada, NovaNumeroDigitado } acao;
    int numero = 0;
    int modo = 0;
    bool perguntou = false; // the out-of-sequence question was asked
};
// digitado: the number in the field; existe: an invoice has it;
// confirmaForaSequencia: the answer to the out-of-sequence question (asked
// only for a free number above the next one).
SaidaNumero AoSairNumero(int modo, int digitado, int proximoNumero, bool existe,
                         const std::function<bool()>& confirmaForaSequencia);
} // namespace modo_inclusao

// ---- Nature of operation against the invoice and its customer ----
struct DadosValidacaoNatureza {
    QString codigo;
    bool naturezaExiste = false;
    bool notaEntrada = false;          // NOTA_ENTRADA = "2"
    bool clienteExiste = false;
    QString nomeCliente;
    QString estadoCliente;             // registered ESTADO
    QString estadoEntrega;             // ESTADO_ENTREGA
    QString estadoEmpresa;             // PARSIS.ESTADO
};
// Empty: accepted; otherwise the refusal message.
QString ValidaNaturezaOperacao(const DadosValidacaoNatureza& d);

// The invoice screen's working series: the one a caller named on purpose
// (`informada`), else the company's; a series some other screen left in the
// shared global never becomes it. A named series that is not a whole number
// is refused (nullopt), never read as series 0.
std::optional<int> SerieTrabalhoNota(const QString& serie, bool informada, int serieEmpresa);

// ---- Adaptation of the screen to the kind of invoice ----
struct TipoNota {
    bool importacao = false;    // NOTA_FISCAL_IMPORTACAO = "2"
    bool exportacao = false;    // NOTA_FISCAL_EXPORTACAO = "2"
    bool complementar = false;  // FINALIDADE_EMISSAO_NFE = "Complementar"
    bool impostoManualNatureza = false; // nature UTILIZA_IMPOSTO_MANUAL = "2"
    bool usaTaxaDolar = false;  // PARSIS.USA_TAXA_CONVERSAO_DOLAR = "2"
};
struct AjusteTela {
    bool abaImportacao = false;
    bool colunasImportacao = false;        // invoice value, addition, drawback, import tax columns
    bool colunasImpostoManual = false;     // BASE_ICMS, VALOR_SUBSTITUICAO_TRIBUTARIA, ALIQUOTA_IPI, BASE_IPI
    bool colunasSubstituicao = false;      // VALOR_ICMS and the tax-substitution columns
    bool colunasExportacao = false;        // export registration columns
    bool camposImpostoImportacao = false;  // header import-tax base and value
    bool camposSubstituicao = false;       // header tax-substitution base and value
    QString rotuloBase, rotuloValor;       // "B.C. I. I." / "Base SUBST." ...
    bool totaisSomenteLeitura = true;      // header tax totals typed only by hand-taxed invoices
    bool ativaProdutos = false;
    bool taxaDolarVisivel = false;
};
AjusteTela AjustaTelaTipoNota(const TipoNota& t);
// The header tax totals the items write, typed only on hand-taxed invoices.
const QStringList& ColunasTotaisImpostoNota();

// ---- Texts written on save ----
struct DadosSimples {
    bool simplesNacional = false;      // the company is under Simples Nacional
    QString enquadramentoCliente;      // CLIENTE.ENQUADRAMENTO_TRIBUTARIO
    double aliquotaSimples = 0;        // PARSIS.ALIQUOTA_ICMS_SIMPLES_NACIONAL
    double aliquotaSimplesForaEstado = 0;
    bool naturezaCreditaIcms = false;  // CREDITO_DEBITO_ICMS = "2"
    bool clienteForaEstado = false;    // customer's ESTADO differs from the company's
    double valorDebitoIcms = 0;        // header VALOR_DEBITO_ICMS: the credit the items gave
};
// The legal text of a Simples Nacional company (empty for any other company).
QString TextoSimplesNacional(const DadosSimples& d);
// OBSERVACAO_EXTRA_02 and _03 stating the advance ICMS (nothing when the value is not above 0).
std::optional<std::pair<QString, QString>> TextosIcmsAntecipado(double base, double valor);

// ---- Amounts ----
// A unit price after a change of the dollar rate (three decimals).
double ConverterValorDolar(double valor, double taxaGravada, double taxaNova);

// The header TOTAL before the row is stored. somaIcms/somaPisCofins: the
// nature adds VALOR_ICMS / VALOR_PIS + VALOR_COFINS to the total;
// acrescimoAnterior: what the stored total already holds of those additions.
struct DadosTotalNota {
    bool importacao = false;
    double total = 0, totalProduto = 0, impostoImportacao = 0, valorIpi = 0;
    double frete = 0, seguro = 0, despesa = 0, desconto = 0;
    double lastFrete = 0, lastSeguro = 0, lastDespesa = 0, lastDesconto = 0;
    bool somaIcms = false, somaPisCofins = false;
    double valorIcms = 0, valorPis = 0, valorCofins = 0;
    double acrescimoAnterior = 0;
};
struct TotalNota {
    double total = 0;
    double acrescimo = 0; // what the total now holds of the nature's additions
};
TotalNota CalcularTotalNota(const DadosTotalNota& d);

// The commission of the invoice from its representative and nature
// (naturezaGeraComissao: empty when no nature exists).
struct Comissao {
    double percentual = 0;
    QString tipo;
};
Comissao ComissaoRepresentante(double comissaoRepresentante, const QString& tipoRepresentante,
                               bool naturezaExiste, const QString& naturezaGeraComissao);

// A payment-day field typed: the value taken, or the message that refuses it.
struct RegraDias {
    bool aceita = false;
    int dias = 0;
    QString mensagem;
};
// geraDuplicata: the nature's GERA_DUPLICATA ("1": no due dates).
RegraDias RegraDiasPagamento(const QString& texto, const QString& geraDuplicata, const QString& natureza,
                             const QString& descricaoNatureza);
// The payment indicator against the nature: empty when accepted.
QString RegraIndicadorPagamento(int indicador, const QString& geraDuplicata, const QString& natureza,
                                const QString& descricaoNatureza);

// ---- Full save ----
// The question about items whose nature generates no receivables (their
// products in item order); empty when there are none.
QString PerguntaNaturezasSemDuplicata(const QStringList& produtos);
// Income-tax withholding: base and value from the total of the items whose
// nature withholds and the company's percentage (both 0 when either is 0).
struct RetencaoIr {
    double base = 0;
    double valor = 0;
};
RetencaoIr CalcularRetencaoIr(double totalItensRetencao, double percentual);

// ---- Printing ----
// Why an invoice may not be printed (empty: it may). eletronica: the
// invoice is on the electronic path.
QString MensagemStatusImpressao(int numero, const QString& status, bool eletronica);
