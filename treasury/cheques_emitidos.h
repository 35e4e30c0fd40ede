#pragma once
// Issued cheques clearing through the bank: the day the bank paid each one,
// debited on its account; re-dated or undone. Each operation runs in the
// caller's transaction (nothing is committed here); a refusal is
// ErroMovimentoConta and leaves nothing of the operation behind.
#include "treasury/titulos_pagar_cheque.h"
#include "treasury/movimentos_conta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

inline const QString ChequeEmitidoPendente = QStringLiteral("Pendente");
inline const QString ChequeEmitidoBaixado = QStringLiteral("Baixado");
inline const QString ChequeEmitidoCancelado = QStringLiteral("Cancelado");

struct ChequeEmitido {
    int numero = 0;
    int numeroCheque = 0;
    int conta = 0;
    QString descricaoConta;
    QDate emissao;
    QDate vencimento;
    QDate dataBaixa;
    double valor = 0;
    QString observacao;
    QString status;
    double total = 0;
    QString motivoCancelamento;
    int fornecedor = 0;
};

enum class SituacaoListaEmitidos { Pendentes, Baixados, Todos };

// Filter of the clearing list; a null date pair or supplier 0 filters nothing.
// Date ranges take whole days, both ends included.
struct FiltroChequesEmitidos {
    int fornecedor = 0;
    QDate emissaoInicial, emissaoFinal;
    QDate vencimentoInicial, vencimentoFinal;
};

// The order clause for a clicked column title; empty keeps the current one.
QString OrdemColunaEmitidos(const QString& titulo);
inline const QString OrdemInicialEmitidos = QStringLiteral("ORDER BY CH.EMPRESA, CH.VENCIMENTO, CH.NUMERO_CHEQUE");

QList<ChequeEmitido> ListarChequesEmitidos(db::Transaction& tr, int conta, SituacaoListaEmitidos situacao,
                                           const FiltroChequesEmitidos& filtro, const QString& ordem);

// Clears every cheque given on one date, each with its debit; a cheque that is
// no longer pending (another station) refuses the whole clearing.
void BaixarChequesEmitidos(db::Transaction& tr, const QList<int>& numeros, const QDate& data);
// Undoes a clearing with a credit dated the clearing it undoes.
void EstornarBaixaChequeEmitido(db::Transaction& tr, int numero);
// A new clearing date; the account line keeps the old one.
void AlterarDataBaixaChequeEmitido(db::Transaction& tr, int numero, const QDate& data);

// The advance paid with the cheque; 0 when none.
int AdiantamentoDoChequeEmitido(db::Transaction& tr, int numero);

// ---- Entry of issued cheques paying payable titles ----
// A cheque writes no money: its account is debited when it clears.
std::optional<ChequeEmitido> LerChequeEmitido(db::Transaction& tr, int numero);
// The company's cheque with this account and leaf number; 0 when none.
int ProcurarFolhaChequeEmitido(db::Transaction& tr, int conta, int numeroCheque);
// The same look made where a cheque is stored, under the lock of the account's
// leaves held in `tr` until it ends: two stations storing one leaf meet there,
// and the later one finds the earlier's cheque.
int ProcurarFolhaChequeEmitidoTravada(db::Transaction& tr, int conta, int numeroCheque);
// The refusal of a leaf the account has stored already.
QString MensagemFolhaChequeEmitidoLancada(int numeroCheque, const QString& descricaoConta);
int ProximoNumeroChequeEmitido(db::Transaction& tr);
// The header's checks, in the screen's order (the failing field named).
void ConferirChequeEmitido(const ChequeEmitido& c);
// "O Cheque da Conta Corrente <conta> Nº Cheque <n> se encontra <status>\r<fim>".
QString MensagemSituacaoChequeEmitido(const ChequeEmitido& c, const QString& fim);
// Stores the header: a new cheque (numero 0, or a number taken meanwhile:
// the next free one) or a change of a pending one. A total of payments
// above the value is refused. Answers what was stored.
// `lido`: the cheque as the screen loaded it; a stored cheque whose columns
// the save writes another station changed since is refused, not written over.
ChequeEmitido GravarChequeEmitido(db::Transaction& tr, const ChequeEmitido& c, bool novo,
                                  const std::optional<ChequeEmitido>& lido = std::nullopt);

// A payment made with the cheque, with its title as stored.
struct PagamentoChequeEmitido {
    ChaveTituloPagar titulo;
    int item = 0;
    double valor = 0;
    double juro = 0;
    double desconto = 0;
    QDate emissao;
    QDate vencimento;
    double valorTitulo = 0;
    double saldo = 0;
    QString referencia;
    QString nomeFornecedor;
};
QList<PagamentoChequeEmitido> PagamentosChequeEmitido(db::Transaction& tr, int numero);
// Pays the handed titles with the pending cheque: each locked and refused
// when its balance moved since it was chosen; one payment line each, the
// title settled, the cheque's total grown. Answers the payments made.
QList<PagamentoChequeEmitido> PagarTitulosComChequeEmitido(db::Transaction& tr, int numero,
                                                           const QList<TituloPagarCheque>& titulos);
// Removes one payment of the pending cheque, its title given back.
PagamentoChequeEmitido RemoverPagamentoChequeEmitido(db::Transaction& tr, int numero, const ChaveTituloPagar& titulo,
                                                     int item);
// Deletes or cancels a pending cheque not used by a supplier advance, its
// payments removed first. Answer the payments removed.
QList<PagamentoChequeEmitido> ExcluirChequeEmitido(db::Transaction& tr, int numero);
QList<PagamentoChequeEmitido> CancelarChequeEmitido(db::Transaction& tr, int numero, const QString& motivo);

QString ReferenciaLogChequeEmitido(const ChequeEmitido& c);
// "<DOC> Fornecedor..: f Numero..: n Serie..: s Parc.: p / i R$ v".
QString ReferenciaLogPagamentoChequeEmitido(const PagamentoChequeEmitido& p);

// ---- Printing pending cheques on the cheque printer ----
// Cheques issued before this day are never printed here.
inline const QDate InicioImpressaoChequesEmitidos = QDate(2013, 4, 18);
struct ChequeAImprimir {
    int numero = 0;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QString observacao;
    QString favorecido;   // the supplier's name, changeable before printing
    QString codigoBanco;  // the account's bank, three digits
    bool marcado = true;
};
// The account's pending cheques with a payee, not yet printed, by leaf number.
QList<ChequeAImprimir> ChequesEmitidosNaoImpressos(db::Transaction& tr, int conta);
// "1" -> "001".
QString CodigoBancoChequeEmitido(int banco);
// Reserves a cheque for printing (IMPRESSO "1" -> "2"); false when another
// station printed or reserved it first.
bool ReservarImpressaoChequeEmitido(db::Transaction& tr, int numero);
// The cheque printer of every screen that prints issued cheques: the
// company's printer, or what a test puts in its place.
using ImpressoraChequeEmitido = std::function<bool(const ChequeAImprimir&, const QString& cidade)>;
ImpressoraChequeEmitido& ImpressoraChequesEmitidos();
// Prints an issued cheque once, whichever screen prints it: held for this
// station (marked printed, not committed) while it prints and committed
// once printed; a print that fails or stops leaves it pending. One printed
// already, or being printed by another station, is not printed again.
enum class ImpressaoChequeEmitido { Impresso, NaoImpresso, JaImpresso };
ImpressaoChequeEmitido ImprimirChequeEmitidoUmaVez(const db::Database& banco, const ChequeAImprimir& cheque,
                                                   const QString& cidade);
// "O Cheque Nº n já foi impresso ou está sendo impresso em outra estação."
QString MensagemChequeJaImpresso(int numeroCheque);
// Gives back the reservation of a cheque whose printing failed.
void LiberarImpressaoChequeEmitido(db::Transaction& tr, int numero);
