#pragma once
// The rules every receivables screen applies to a title (RECEBER) and its
// payment lines (IT_RECEBER): current interest, the balances a line moves,
// the commission a line earns, the postings a line makes or undoes, the
// spreading of one cash amount over many titles, the checks of the cash
// dialog, occurrences and the alteration's before-save rules. Pure functions:
// no database, no screen. Amounts are rounded half away from zero, 2
// decimals (3 for commission), evaluated left to right as written.
#include "frames/protocolo_pesquisa.h"
#include "platform/os/numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString ContaAdiantamentoCliente = QStringLiteral("Adiantamento Cliente");
inline const QString TipoBaixaFinanceiro = QStringLiteral("Financeiro");
inline const QString TipoBaixaContabil = QStringLiteral("Contábil");

// A title as the rules read it.
struct Titulo {
    int empresa = 0;
    QString documento;
    int cliente = 0;
    int numero = 0;
    int serie = 0;
    int seq = 0;
    QDate emissao;
    QDate vencimento;
    QDate dataRecebimento; // invalid: nothing received
    double valor = 0;
    double valorDespesa = 0;
    double valorRecebido = 0;
    double jurosRecebido = 0;
    double descontoConcedido = 0;
    double saldoLiquido = 0;
    double saldo = 0;
    double jurosPendentes = 0;
    double taxaJurosMensal = 0;
    int conta = 0;
    QString referencia;
    QString observacao;
    QString tipoComissao;
    double comissaoReal = 0;
    double baseComissaoLiquidacao = 0;
    double valorComissaoFatura = 0;
    QString statusComissaoFatura;
    int numeroRenegociacao = 0;
    int vendedor = 0;
    int situacaoTitulo = 0;
    int banco = 0;
    int instrucaoCobranca = 0;
    int centroCusto = 0;
    QString planoContas;
    int instituicaoFinanceira = 0;
    double taxaJurosInstituicao = 0;
    QString numeroBoleto; // an external boleto's number
    int boletoNumero = 0;
    int boletoLote = 0;
    QString boletoStatus;
    int boletoConta = 0;
    int numeroBordero = 0;
    QString nomeCliente;
    bool descontoBanco = false; // sent in a 'Desconto Duplicata' bordereau
    bool selecionado = false;   // SELECIONA_REGISTRO = "2"
    // Shown by the lists only.
    QString nomeBanco;
    QString nomeVendedor;
    QString descricaoSituacao;
    QString descricaoInstrucao;
    QString descricaoContaBoleto;
};

// A payment line.
struct LinhaPagamento {
    int item = 0;
    QDate data;
    QString hora;
    double valor = 0;
    double juros = 0;
    double desconto = 0;
    double tarifa = 0;
    int conta = 0;
    int formaPagamento = 0;
    int chequeRecebido = 0;
    int numeroDeposito = 0;
    double baseComissao = 0;
    double valorComissao = 0;
    QString statusComissao;
    // The interest the line charged: added to the title's balance, or the
    // instalment of the "JP" title it created (0: none).
    double jurosCobrados = 0;
    int seqJurosPendente = 0;
};

// ---- Current interest ----
struct JurosTitulo {
    int diasAtraso = 0; // below 1 is shown empty
    double juros = 0;
    double saldoAtual = 0;
};
// On `hoje` (the station's day, or the date typed on a line); graceDias:
// PARSIS.JUROS_DIAS_ATRAZO. A paid title shows its received interest on the
// lists (pagoMostraJurosRecebidos) and 0 on the single-title screen.
JurosTitulo CalcularJurosAtual(const Titulo& t, const QDate& hoje, int graceDias, bool pagoMostraJurosRecebidos = true);

// ---- Lines on one title ----
// How the interest a line leaves unpaid is treated.
enum class TratamentoJuros {
    NaoHa,           // no interest due, or the line covers it
    CobrarNoSaldo,   // charged into the balance
    TituloJP,        // charged as a separate "JP" title
    Perdoar,         // forgiven
};
// True when the question about the interest debt is asked: interest due and
// the line's interest and discount do not cover it.
bool PerguntaDebitoJuros(double jurosAtual, const LinhaPagamento& linha);
// The debt quoted in that question.
double DebitoJuros(double jurosAtual, const LinhaPagamento& linha);
QString TextoPerguntaDebitoJuros(double debito);

// The title after a line was added (anterior: nothing) or changed (anterior:
// the line as stored), on the single-title screen.
Titulo AplicarLinhaTitulo(const Titulo& t, const LinhaPagamento& linha, const LinhaPagamento* anterior,
                          TratamentoJuros tratamento, double jurosAtual);
// The title after a line was removed; restantes: the lines left, in ITEM order.
Titulo RemoverLinhaTitulo(const Titulo& t, const LinhaPagamento& removida, const QList<LinhaPagamento>& restantes);
// The principal still open: VALOR + VALOR_DESPESA - VALOR_RECEBIDO - DESCONTO, never below 0.
double PrincipalAberto(const Titulo& t);

// The proposal of a new line on a date: the title's balance plus its
// interest at that date.
LinhaPagamento ProporLinha(const Titulo& t, const QDate& data, int graceDias);
// The proposal for a date typed in a line: the days from the due date,
// without grace days, on the balance; none before the due date.
LinhaPagamento ProporLinhaDataDigitada(const Titulo& t, const QDate& data);
// Interest part of a typed amount on a line (anterior: the line as stored).
double JurosDoValorDigitado(const Titulo& t, double valor, const LinhaPagamento* anterior);

// ---- Commission on liquidation ----
struct ComissaoLinha {
    double base = 0;
    double valor = 0;
    QString status;              // "Creditado" or empty
    bool creditaFatura = false;  // "Liquidação 1ª Parcela": the title's STATUS_COMISSAO_FATURA := "Creditado"
};
// baseCreditada: the bases of the title's other lines.
ComissaoLinha CalcularComissaoLiquidacao(const Titulo& t, double valorLinha, double jurosLinha, bool geraComissao,
                                         double baseCreditada);
// A settlement by the bank's return file, whatever the payment form says of
// commission: the title's rate on the line less the interest it holds, at
// most the title's commission base, as a settlement by hand.
ComissaoLinha CalcularComissaoRetorno(const Titulo& t, double valorLinha, double jurosNoValor);

// ---- Postings ----
struct FormaPagamentoInfo {
    int codigo = 0;
    QString descricao;
    QString tipoBaixa;
    bool geraComissao = false;
    bool emiteRecibo = false;
    bool emiteAviso = false;
    bool depositoNaoIdentificado = false;
    bool financeiro() const { return tipoBaixa == TipoBaixaFinanceiro; }
};
struct ContaInfo {
    int codigo = 0;
    QString descricao;
    QString tipoConta;
    bool adiantamento() const { return tipoConta == ContaAdiantamentoCliente; }
};
struct LancamentoReceber {
    int conta = 0;
    QString tipo; // "receita", "despesa", "estorno receita", "estorno despesa"
    double valor = 0;
    int formaPagamento = 0;
    QString historico;
    QDate data;
    bool operator==(const LancamentoReceber&) const = default;
};
// What a stored or new line moves on its account. A line carrying a cheque
// counts as posted (the cheque was posted whole). The fee is posted only
// when the company informs fees (its stored TARIFA_BOLETO is 0 otherwise).
QList<LancamentoReceber> LancamentosLinha(const Titulo& t, const LinhaPagamento& linha, const FormaPagamentoInfo& forma,
                                          const ContaInfo& conta, bool informaTarifa);
// The exact mirror of what the stored line posted, dated data (empty: the
// line's own date).
QList<LancamentoReceber> EstornosLinha(const Titulo& t, const LinhaPagamento& linha, const FormaPagamentoInfo& forma,
                                       const ContaInfo& conta, const QDate& data = {});

// Changing a stored line S into N: which rule applies, its question, and
// what moves on the accounts.
enum class RegraAlteracaoLinha { FinanceiroParaContabil, ContabilParaFinanceiro, ContaOuValor, Data, Tarifa, Nenhuma };
struct DecisaoAlteracaoLinha {
    RegraAlteracaoLinha regra = RegraAlteracaoLinha::Nenhuma;
    QString pergunta; // empty: nothing asked
    QList<LancamentoReceber> lancamentos;
};
DecisaoAlteracaoLinha DecidirAlteracaoLinha(const Titulo& t, const LinhaPagamento& s, const FormaPagamentoInfo& formaS,
                                            const ContaInfo& contaS, const LinhaPagamento& n,
                                            const FormaPagamentoInfo& formaN, const ContaInfo& contaN,
                                            bool informaTarifa);

// ---- Checks of a line on the single-title screen ----
// A line's account and payment form not found.
extern const QString MensagemContaLinha;
extern const QString MensagemFormaLinha;
struct ConferenciaLinha {
    QString erro;     // refused with this message
    QString pergunta; // asked first (No abandons)
};
ConferenciaLinha ConferirLinha(const Titulo& t, const LinhaPagamento& linha, const QDate& hoje,
                               bool verificaDataEmissao, bool contaExiste, bool formaExiste);
// The refusal of a line with a cheque or a commission committed, paid or
// cancelled (alterar: "alterar", otherwise "excluir"); empty when allowed.
QString RecusaLinhaBloqueada(const Titulo& t, const LinhaPagamento& linha, bool alterar, const QString& dadosCheque);

// ---- Many titles with one cash amount ----
struct TituloDistribuicao {
    double saldoAtual = 0;
    double jurosAtual = 0;
};
struct ParteDistribuida {
    int indice = 0; // position in the list given
    double valor = 0;
    double juros = 0;
    double desconto = 0;
};
// Walks the titles in list order while money is left; each gets at most one
// line. desconto < 0: the excess taken as interest (minus the excess).
QList<ParteDistribuida> DistribuirBaixa(const QList<TituloDistribuicao>& titulos, double valor, double desconto);
// The interest a bulk line charges to the title's balance, kept on the line
// so that its removal gives back only the balance it took: the current
// interest always, and interest the line takes beyond it (an excess taken as
// interest), so the title closes at nothing and is not paid twice.
double JurosCobradosBulk(const ParteDistribuida& parte, double jurosAtual);
// The title after a bulk line, its balance charged with JurosCobradosBulk.
Titulo AplicarLinhaBulk(const Titulo& t, const ParteDistribuida& parte, double saldoAtual, double jurosAtual,
                        const QDate& data, int conta);
// The remark of a run added to a title's.
QString AcrescentarObservacao(const QString& atual, const QString& nova);

// What the excess dialog answered (1 interest, 2 change, 3 advance).
enum class OpcaoExcedente { Nenhuma = 0, Juros = 1, Troco = 2, Adiantamento = 3 };

// The checks of the cash dialog's "Baixar", in order.
struct ConferenciaDinheiro {
    QString erro;
    QString campo;    // where the focus goes
    QString pergunta; // asked (No: "Limpar", nothing handed back)
    double troco = 0;
};
ConferenciaDinheiro ConferirBaixaDinheiro(double saldo, double pago, double desconto, bool contaExiste,
                                          const QDate& data, const QDate& hoje);
// The refusal of an excess together with a discount; meio: "Dinheiro" or
// "Cheques".
QString MensagemJurosEDescontoBaixa(const QString& meio, double saldo, double pago, double desconto);

// ---- Occurrences ----
// The title after an occurrence's value moved from `antigo` to `novo`.
Titulo AplicarOcorrencia(const Titulo& t, double novo, double antigo);

// ---- Alteration ----
struct ItemComissaoAlteracao {
    int item = 0;
    bool geraComissao = false;
    double base = 0;
    double valor = 0;
    QString status;
    QDate dataEmpenho;
    QString statusLido; // as read, before the user's edit
};
struct TituloAlterado {
    Titulo titulo;          // as edited
    std::optional<Titulo> lido; // as the screen read it: the save is refused once the stored title differs
    double lastValor = 0;   // as read
    double lastComissao = 0;
    QString lastTipoComissao;
    double lastBase = 0;
    QString lastStatusComissao;
};
// The rules run before the alteration is saved. temLinhas: the title has
// payment lines; somaDocumento: VALOR of every title of the document, as
// stored. Items whose commission is "Empenhado" without a date are named in
// `semDataEmpenho` (the save asks a date for each).
struct ResultadoAlteracao {
    Titulo titulo;
    QList<ItemComissaoAlteracao> itens;
    QList<int> semDataEmpenho;
};
ResultadoAlteracao RegrasAntesGravarAlteracao(const TituloAlterado& a, bool temLinhas, double somaDocumento,
                                              const QList<ItemComissaoAlteracao>& itens);

// ---- Filter of the filtered screen ----
struct FiltroReceber {
    int numero = 0;
    int cliente = 0;
    QString emissaoInicial, emissaoFinal;     // as typed
    QString vencimentoInicial, vencimentoFinal;
    QString valorParcela;                     // as typed: "1.234,50"
    int situacao = 0;
};
// The conditions, bound: both dates a range, only the first an equality,
// only the last nothing.
FiltroPesquisaEstruturado CondicoesFiltroReceber(const FiltroReceber& f);

// The ORDER BY of a column title click; nullopt keeps the order.
// descendente: PARSIS.TIPO_ORDENACAO_DATA_RECEBER.
QString OrdemInicialReceber(const QString& tipoOrdenacao);
std::optional<QString> OrdemColunaReceber(const QString& coluna, const QString& tipoOrdenacao);

// Texts shared by the screens.
// prefixo: "Recto ", "Ocorrência " or empty.
QString ReferenciaLogLinha(const QString& prefixo, const Titulo& t, int item, double valor);
QString ReferenciaLogTitulo(const Titulo& t, const QString& separadorParcela = QStringLiteral(" Parc..: "));
QString ReferenciaPostagem(const Titulo& t);
QString FormatarValorReceber(double valor); // ",0.00"
