#pragma once
// Where a sales invoice's instalments live and how they are first made.
// Until the invoice is authorised, a company that creates its receivables on
// authorisation keeps them in IT_NOTA_PARCELA / IT_NOTA_PARCELA_PAGAMENTO;
// otherwise they are receivable titles in RECEBER / IT_RECEBER. Both pairs
// are reached through one statement set each, chosen by TabelaParcelas.
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace db {
class Transaction;
}

enum class TabelaParcelas { Receber, ParcelasNota };

// The invoice's own tables while the company parameter holds and the
// invoice is "Pendente" or "NFE Gerada".
bool UtilizaTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status);
TabelaParcelas ModoTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status);

struct ComandosParcelas {
    QString tabela;            // "RECEBER" or "IT_NOTA_PARCELA"
    QString tabelaPagamentos;  // "IT_RECEBER" or "IT_NOTA_PARCELA_PAGAMENTO"
    // Instalments by :EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE (SEQ
    // order), with the instruction, situation and account descriptions.
    QString selecionar;
    QString inserir, alterar, excluir;  // by the full key; the update leaves TAXA_JUROS_MENSAL
    // Payments of one instalment (the five values and :SEQ), ITEM order.
    QString selecionarPagamentos;
    QString inserirPagamento, alterarPagamento, excluirPagamento;
    // MAX(SEQ) SEQ and SUM(VALOR) TOTAL under the five-part condition.
    QString somarParcelas;
};
const ComandosParcelas& ComandosTabelaParcelas(TabelaParcelas modo);

// Columns of an instalment the invoice screens read and write, in order.
const QStringList& ColunasParcela();
const QStringList& ColunasPagamentoParcela();

struct ChaveParcelas {
    int empresa = 0;
    QString documento = QStringLiteral("NF");
    int cliente = 0;
    int numero = 0;
    int serie = 0;
};

// Whether the invoice has instalments, whatever their customer.
bool VerificarParcelasGeradas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave);
// The customer of instalments of the invoice that belong to another customer
// than chave.cliente; 0 when there are none.
int ClienteOutrasParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave);

// Whether an authorised return invoice references the invoice by its access
// key: the goods came back, so it owes nothing.
bool NotaDevolvida(db::Transaction& tr, int empresa, const QString& chaveAcesso);
// Hands the staging instalments of an authorised invoice (and their
// payments) over to RECEBER / IT_RECEBER, so the receivable titles are the
// ones the user edited; nothing moves once the invoice has titles there.
// Returns the number of instalments moved.
int TransferirParcelasNota(db::Transaction& tr, const ChaveParcelas& chave);

// ---- The titles of an invoice ----

// An invoice item as its titles read it, with its nature's switches.
struct ItemTitulosNota {
    double total = 0;
    double despesa = 0, frete = 0, seguro = 0;  // shares of the header's charges
    double ipi = 0, substituicao = 0, icmsDestino = 0;
    double desconto = 0;                         // share of the header's discount
    double descontoIcms = 0, descontoPisCofins = 0, descontoIpi = 0;
    double percentualComissao = 0;
    bool geraDuplicata = false;  // the nature makes titles
    bool geraComissao = false;   // the nature pays commission
};

// What an invoice's titles are made from.
struct NotaTitulos {
    QDate emissao;
    double totalProduto = 0;
    // The header's charges, taxes and discount.
    double despesa = 0, frete = 0, seguro = 0, ipi = 0, substituicao = 0, desconto = 0;
    double valorEntrada = 0;
    QList<int> dias;                     // DIAS_01 to DIAS_16
    bool naturezaGeraDuplicata = false;  // the header's nature makes titles
    QString tipoComissao;
    QList<ItemTitulosNota> itens;
};

// The sums of the billable items (or of the header when the invoice has no
// products and its nature makes titles).
struct SomasTitulosNota {
    bool faturavel = false;
    double produtos = 0, despesa = 0, frete = 0, seguro = 0, ipi = 0, substituicao = 0, icmsDestino = 0;
    double desconto = 0, descontoIcms = 0, descontoPisCofins = 0, descontoIpi = 0;
    // What the titles add up to, the interstate ICMS share left out.
    double total() const;
    double impostos() const { return frete + seguro + despesa + ipi + substituicao; }
};
SomasTitulosNota SomarTitulosNota(const NotaTitulos& nota);

// The due days of 1 or more.
int QuantidadeVencimentos(const QList<int>& dias);

// The commission base of the commission-paying items and their average
// percentage (3 decimals; 0 without a base).
struct ComissaoNota {
    double base = 0;
    double percentual = 0;
};
ComissaoNota CalcularComissaoNota(const QList<ItemTitulosNota>& itens);

// The company switches the titles follow.
struct OpcoesTitulosNota {
    bool substituicaoPrimeiraParcela = false;   // ST_PRIMEIRA_PARCELA_NF
    bool somarImpostosPrimeiraParcela = false;  // SOMAR_IMPOSTOS_PRIMEIRA_PARCELA
    bool parcelaUnicaImpostos = false;          // GERA_PARCELA_UNICA_IMPOSTOS_NF
    int prazoParcelaUnicaImpostos = 0;
    bool icmsPrimeiraParcela = false;           // GERA_ICMS_PRIMEIRA_PARCELA
    bool diaFaturamentoVencimento = false;      // UTILIZA_DIA_FATURAMENTO_VENCTO
    bool naoGerarTituloQuebrado = false;
    bool naoGerarTituloQuebradoFim = false;
    // The collection instruction's commission reduction; 0 when it reduces none.
    double percentualComissaoDescontoIC = 0;
    static OpcoesTitulosNota daEmpresaAtual();
};

enum class TipoTituloNota { Entrada, Impostos, Parcela };

// A settlement of a title, with its commission.
struct PagamentoTituloNota {
    int item = 0;
    double valor = 0;
    double juros = 0;
    bool formaGeraComissao = false;
    QString statusComissao;
    double baseComissao = 0;
    double valorComissao = 0;
};

// A title with its commission columns.
struct TituloNota {
    int seq = 0;
    int cliente = 0;
    TipoTituloNota tipo = TipoTituloNota::Parcela;
    QDate vencimento;
    int dias = 0;
    double valor = 0;
    double saldo = 0;
    int vendedor = 0;
    QString tipoComissao;
    double comissaoReal = 0;
    double baseComissao = 0;  // BASE_COMISSAO_LIQUIDACAO
    double valorComissaoFatura = 0;
    QString statusComissaoFatura;
    double percComissaoDescontoIC = 0;
    QList<PagamentoTituloNota> pagamentos;
};

struct TitulosNotaGerados {
    QList<TituloNota> titulos;
    double valorTitulos = 0;  // what the titles must add up to (ValorTitulosDocumento)
    ComissaoNota comissao;
    // A title of 0 or less: nothing may be stored.
    bool valorInvalido = false;
};

// The down-payment and tax titles that come before the instalments.
int TitulosIniciaisNota(const NotaTitulos& nota, const OpcoesTitulosNota& opcoes);

// The invoice's titles: the down payment, the tax title, one instalment per
// due day of 1 or more, the remainder on the first instalment (on the last
// with NAO_GERAR_TITULO_QUEBRADO_FIM), with their commission columns. Money
// in 2 decimals, commission in 3.
TitulosNotaGerados GerarTitulosNota(const NotaTitulos& nota, const OpcoesTitulosNota& opcoes);

// What the commission of stored titles is refreshed from.
struct DadosComissaoTitulos {
    ComissaoNota comissao;
    int quantidadeVencimentos = 0;
    QString tipoComissao;
    int vendedor = 0;
    double percentualComissaoDescontoIC = 0;
    int primeiraParcela = 0;  // index of the first instalment (after the down-payment and tax titles)
    // "Fatura" titles take their own value as base, however the instalments
    // were split; otherwise each takes an equal share of the base.
    bool baseFaturaPeloValor = false;
    // The cents of the division go to the last instalment (titles whose
    // broken amount goes at the end), otherwise to the first.
    bool sobraNoUltimo = false;
};
// The titles (SEQ order) and their settlements with the commission of the
// invoice as it is now. Committed or paid commissions (a title's or a
// settlement's) stay as stored; titles before the first instalment carry none.
QList<TituloNota> AtualizarComissoesTitulos(QList<TituloNota> titulos, const DadosComissaoTitulos& dados);

// ---- Reading and writing them ----

// The invoice's items with their natures' switches.
QList<ItemTitulosNota> LerItensTitulosNota(db::Transaction& tr, int empresa, int serie, int numero);

// What every generated title carries besides its own values.
struct CabecalhoTitulosNota {
    QDate emissao;
    QString referencia;
    int vendedor = 0;
    int banco = 0;
    int instrucaoCobranca = 0;
    int situacaoTitulo = 0;
    int centroCusto = 0;  // 0 unless the company keeps cost centres on titles
    QString planoContas;
    double taxaJurosMensal = 0;
};

// Called before each title is written (a failure there undoes the caller's work).
using PassoTituloNota = std::function<void(int seq)>;

// Inserts the titles in the table of the mode, inside the caller's transaction.
void GravarTitulosNota(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                       const CabecalhoTitulosNota& cabecalho, const QList<TituloNota>& titulos,
                       const PassoTituloNota& passo = {});
// The invoice's stored titles (whatever their customer) with their settlements.
QList<TituloNota> LerTitulosComissao(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave);
// Writes the commission columns of the titles and of their settlements.
void GravarComissoesTitulos(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                            const QList<TituloNota>& titulos, const PassoTituloNota& passo = {});
