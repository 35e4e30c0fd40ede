#pragma once
// Every change of money on receivable titles goes through here: a line
// typed on one title, its change or removal, one cash amount spread over
// many titles, the deletion of titles with their payments, occurrences, the
// alteration of a title and the marks of the lists.
//
// Each operation runs in the caller's transaction and commits nothing: it
// locks the titles it touches first (in key order), refuses the whole action
// when a title no longer holds what the screen computed from, takes the new
// values from the locked rows, writes with guarded statements whose row
// count is checked and posts with LancarContaCorrente on the same
// transaction. The caller commits once and writes the history rows it gets
// back afterwards. Every question is asked before: no lock is held under a
// dialog. Locks held by another station wait under services/repeticao.h.
#include "receivables/regras_receber.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Query;
class Transaction;
}
struct AdiantamentoRecebimento;

// An action refused: nothing of it was kept.
class ErroReceber : public std::runtime_error {
public:
    explicit ErroReceber(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct ChaveTitulo {
    QString documento;
    int cliente = 0;
    int numero = 0;
    int serie = 0;
    int seq = 0;
    bool operator<(const ChaveTitulo& o) const;
    bool operator==(const ChaveTitulo& o) const = default;
};
ChaveTitulo ChaveDe(const Titulo& t);
// Binds EMPRESA (the current company), DOCUMENTO, CLIENTE, NUMERO, SERIE and SEQ.
void VincularChaveTitulo(db::Query& q, const ChaveTitulo& c);
// The key (company aside), the dates and the value of the title a row of
// RECEBER holds.
void LerChaveDatasValorTitulo(const db::Query& q, Titulo& t);

// "O Título N Parc. S foi alterado por outro usuário. Nada foi gravado. Verifique..."
QString MensagemTituloAlterado(const Titulo& t);

// A history row written by the caller after its commit.
struct RegistroLog {
    QString referencia;
    QString status;
    QString observacao;
};
struct ResultadoReceber {
    QList<RegistroLog> logs;
    QList<Titulo> titulos; // as stored
    int item = 0;          // the line or occurrence written
};
// Writes the history rows of a committed operation (its failure never
// undoes it).
void GravarLogsReceber(const ResultadoReceber& r);

// ---- Reading ----
std::optional<Titulo> LerTitulo(db::Transaction& tr, const ChaveTitulo& chave);
QList<LinhaPagamento> LerLinhasTitulo(db::Transaction& tr, const ChaveTitulo& chave);
std::optional<FormaPagamentoInfo> LerFormaPagamentoReceber(db::Transaction& tr, int codigo);
std::optional<ContaInfo> LerContaReceber(db::Transaction& tr, int codigo);

// The titles of a receivables list. ordem: one of the ORDER BY clauses of
// regras_receber.h.
enum class SituacaoLista { Pendentes, Pagos, Todos };
struct ConsultaTitulosReceber {
    int cliente = 0; // 0: every customer
    SituacaoLista situacao = SituacaoLista::Pendentes;
    FiltroPesquisaEstruturado filtro;
    QString ordem;
    // "Desc.Banco" from the collection instruction (filtered list) instead
    // of the bordereau.
    bool descontoPorInstrucao = false;
};
QList<Titulo> ListarTitulosReceber(db::Transaction& tr, const ConsultaTitulosReceber& consulta);

// ---- One title, line by line ----
struct PedidoLinha {
    Titulo lido;                          // the title the screen computed from
    LinhaPagamento linha;                 // item 0: a new line
    std::optional<LinhaPagamento> anterior; // the stored line being changed
    TratamentoJuros tratamento = TratamentoJuros::NaoHa;
    double jurosAtual = 0;                // as shown
    double debitoJuros = 0;               // the debt a "JP" title takes
    double taxaJurosMensal = 0;           // "% Juros" as shown
    QString observacao;                   // "Obs.:"
};
ResultadoReceber GravarLinhaTitulo(db::Transaction& tr, const PedidoLinha& pedido);
// ---- A title a bank's return file reports as paid ----
struct PedidoTituloRetorno {
    ChaveTitulo chave;
    QDate data;          // the payment date the bank reports
    double valorPago = 0;
    double juros = 0;    // the interest as listed (less the fee where the bank gives both)
    double desconto = 0; // discount and rebate
    double tarifa = 0;   // the bank's fee on this title
    int conta = 0;       // the settlement account
};
// Settles the title with one line: the value paid, plus the fee when the
// payment is below the face value, capped at the balance when the company
// never lets a payment exceed it; the boleto form, or for a title in a
// discount bordereau the bordereau's form (which must be "Contábil", so
// nothing is posted); commission by the capped rule; the receipt posted on
// the settlement account. Refused whole when the title is gone or has been
// settled already (something received or no balance left).
ResultadoReceber BaixarTituloRetorno(db::Transaction& tr, const PedidoTituloRetorno& pedido);
// "O Título N Parc. S já foi Baixado no Sistema."
QString MensagemTituloJaBaixado(const ChaveTitulo& chave);

// The remark and the interest rate typed on the single-title screen, on the
// title as the screen read it (its rate aside): refused when another station
// changed it since.
ResultadoReceber GravarObservacaoTitulo(db::Transaction& tr, const Titulo& lido, const QString& observacao,
                                        double taxaJurosMensal);
// Removes a stored line: its postings and fee reversed, its deposit given back.
ResultadoReceber ExcluirLinhaTitulo(db::Transaction& tr, const Titulo& lido, int item);

// ---- Many titles with one cash amount ----
struct PedidoBaixaDinheiro {
    QList<Titulo> titulos; // in list order, as read
    QDate hoje;
    int graceDias = 0;
    double valor = 0;      // paid
    double desconto = 0;
    int conta = 0;
    int formaPagamento = 0; // 0: the company's cash form
    QDate data;
    QString observacao;
    OpcaoExcedente opcao = OpcaoExcedente::Nenhuma;
    double troco = 0;       // the excess
    int contaTroco = 0;     // 0: the receiving account
    // The advance the excess becomes (option 3), typed on the advance screen
    // and stored here in cash on the receiving account, with its history row.
    const AdiantamentoRecebimento* adiantamento = nullptr;
};
ResultadoReceber BaixarTitulosDinheiro(db::Transaction& tr, const PedidoBaixaDinheiro& pedido);

// ---- Deletion ----
// A title (seq > 0) or every title of a document (seq 0) with its lines,
// occurrences and cheque links; postings and fees reversed, deposits given
// back. lidos: titles as the screen read them (checked when given).
// textoCliente: the per-customer screen's wording of the cheque refusal.
// referenciaEstorno: the document's own name in the reversals' history in
// place of the title's reference ("NF 7" gives "Estorno NF 7 Parc. 1").
ResultadoReceber ExcluirTitulosDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                         int serie, int seq, const QList<Titulo>& lidos = {},
                                         bool textoCliente = true, const QString& referenciaEstorno = {});

// ---- Occurrences ----
struct PedidoOcorrencia {
    int item = 0; // 0: a new one
    QDate data;
    double valor = 0;
    int ocorrencia = 0;
    QString observacao;
    int novaSituacao = 0;      // > 0: the title takes this status
    bool retirarBanco = false; // the title leaves its bank
    QString observacaoTitulo;
    // As the screen loaded them: the save is refused once the stored title,
    // or the stored occurrence being changed, differs.
    std::optional<Titulo> tituloLido;
    struct Lida {
        QDate data;
        double valor = 0;
        int ocorrencia = 0;
        QString observacao;
    };
    std::optional<Lida> lida;
};
ResultadoReceber GravarOcorrencia(db::Transaction& tr, const ChaveTitulo& chave, const PedidoOcorrencia& pedido);
ResultadoReceber ExcluirOcorrencia(db::Transaction& tr, const ChaveTitulo& chave, int item);

// ---- Alteration ----
// The edited title saved after the before-save rules; refused when the
// stored title moved since it was read (every column the alteration keeps,
// against `alterado.lido` when given). itens: the lines' commission as
// edited (an "Empenhado" one carries its date).
ResultadoReceber GravarAlteracao(db::Transaction& tr, const TituloAlterado& alterado,
                                 const QList<ItemComissaoAlteracao>& itens, const QString& observacaoLog);
// Whether the stored title still holds what a screen read of it, in every
// column a save of the screen writes or decides on. The commission status
// is left out: a commitment made meanwhile is kept by the save itself.
bool TituloComoLido(const Titulo& gravado, const Titulo& lido);

// ---- Marks ----
// Marks (only a title with SALDO > 0) or unmarks, for this connection: the
// title stays marked while another connection marks it. False when nothing
// changed (a title not open, or gone).
bool MarcarTitulo(db::Transaction& tr, const ChaveTitulo& chave, bool marcar);
void DesmarcarTitulos(db::Transaction& tr, const QList<ChaveTitulo>& chaves);

// ---- Many titles with received cheques ----
struct AdiantamentoRecebimento;
// One cheque of the list: a stored one (armazenado, matched by its own
// number) or a new one, inserted under a number drawn when it is written.
struct ChequeBaixa {
    bool armazenado = false;
    int numero = 0; // a stored cheque's number
    int banco = 0;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    QDate vencimento;
    double valor = 0;
    QString titular;
    int instrucaoCobranca = 0;
};
struct PedidoBaixaCheques {
    int cliente = 0;
    // The titles the calling screen marked; empty: every open title of the customer.
    QList<ChaveTitulo> marcados;
    // The current balance of the marked titles as the screen showed it
    // (0: not checked); another value under the lock refuses the settlement.
    double saldoLido = 0;
    QList<ChequeBaixa> cheques; // in list order
    int conta = 0;
    QDate data;
    QDate hoje;
    int graceDias = 0;
    double desconto = 0;
    // The excess as the screen saw it and what the user chose for it.
    double excedente = 0;
    OpcaoExcedente opcao = OpcaoExcedente::Nenhuma;
    int contaTroco = 0; // 0: the receiving account
    QString referencia; // the customer's name and code, on every posting
    // The advance the excess becomes (option 3), stored with the settlement;
    // nothing: the user closed the advance screen without one.
    const AdiantamentoRecebimento* adiantamento = nullptr;
};
struct ResultadoBaixaCheques {
    ResultadoReceber receber;
    QList<int> cheques;    // the numbers stored, in list order
    int adiantamento = 0;  // the advance stored (0 none)
};
// A stored cheque as a settlement weighs it: usado when a settlement, a
// payment condition or an advance already took it.
struct SituacaoChequeBaixa {
    int numero = 0;
    QString status;
    int cliente = 0;
    bool usado = false;
    int banco = 0;
    QString nomeBanco;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QString titular;
};
std::optional<SituacaoChequeBaixa> LerSituacaoChequeBaixa(db::Transaction& tr, int numero, bool travar = false);
// Why the cheque cannot settle titles of `cliente` (empty: it can);
// referencia: the customer's name and code.
QString RecusaChequeBaixa(const SituacaoChequeBaixa& c, int cliente, const QString& referencia);
// Stores and posts the cheques and spreads them over the customer's open
// titles (by due date, document, number, series, instalment), one line and
// one link of the same ITEM per title and cheque; the excess as interest,
// change or advance. A stored cheque is taken only while pending, of the
// customer and unused.
ResultadoBaixaCheques BaixarTitulosCheques(db::Transaction& tr, const PedidoBaixaCheques& pedido);
// The position in the list of the cheque that will carry the excess (the
// one paying the first title smaller than what is left of it).
int ChequeDoExcedente(db::Transaction& tr, const PedidoBaixaCheques& pedido);

// Settles a title whole with the cheque that pays it (the cheque grid's
// closing): one line carrying the cheque under the ITEM of its link, the
// title closed, the cheque posted on `conta` and given that account. False
// (nothing done) when the cheque settled the title already.
bool BaixarTituloPeloCheque(db::Transaction& tr, const ChaveTitulo& chave, int cheque, int conta, const QDate& data,
                            ResultadoReceber& r);

// ---- A document's titles as a whole (series 1) ----
// Cheques linked to the titles that were passed on to a supplier.
int ChequesRepassadosDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero);
// Payment lines on the titles.
int PagamentosDocumentoReceber(db::Transaction& tr, const QString& documento, int cliente, int numero);
// The titles of the document's series locked (as their deletion locks them),
// each with its payment lines read under that lock.
struct TituloTravado {
    Titulo titulo;
    QList<LinhaPagamento> linhas;
};
QList<TituloTravado> TitulosDocumentoReceberTravados(db::Transaction& tr, const QString& documento, int cliente,
                                                    int numero, int serie = 1);
// Those titles' payment lines counted again: not pagamentosLidos (the count a deletion's question was
// decided on), the first title now paid (else the first) is refused as
// changed by another user.
void ConferirPagamentosDocumentoReceber(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                        int pagamentosLidos, int serie = 1);
// The cheques registered for the document itself (their DOCUMENTO, CLIENTE,
// NUMBER, SERIE link), removed.
void ExcluirChequesDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero);
