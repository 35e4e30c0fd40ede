#pragma once
// A bank's return file read through the bank's own reader and settled title
// by title: the liquidations found among the company's titles are listed,
// every other detail is kept apart with its reason; "Baixar" settles each
// listed title in a transaction of its own, writes one row per detail and
// books the fees of what it settled as one paid "TR" payable.
#include "collection/contas_retorno.h"
#include "collection/retorno_boleto.h"
#include "receivables/baixa_receber.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace db {
class Database;
class Transaction;
} // namespace db

// What became of a detail of the file.
enum class ResultadoDetalheRetorno {
    Listado,       // a liquidation of an open title: settled by "Baixar"
    JaBaixado,     // its title was settled already
    NaoEncontrado, // no title of the company has its number
    Ambiguo,       // two titles answer to its number
    Duplicado,     // another detail of the file names the same title
    Ignorado,      // not a liquidation (entry, refusal, write-off, protest...)
    Baixado,       // settled by "Baixar"
    Recusado,      // refused by "Baixar" (settled meanwhile, vanished...)
};
// The word stored in IT_RETORNO_BOLETO.RESULTADO.
QString TextoResultadoRetorno(ResultadoDetalheRetorno r);

struct DetalheRetorno {
    int linha = 0; // of the file, 1-based
    QString nossoNumero;
    QString ocorrencia; // the bank's code and text
    QString documentoArquivo, sacado;
    ResultadoDetalheRetorno resultado = ResultadoDetalheRetorno::Ignorado;
    QString motivo;
    // The title, when one was found.
    ChaveTitulo chave;
    QString nomeCliente;
    QDate emissao, vencimento;
    double valor = 0;
    QString numeroBoleto; // BOLETO_NUMERO, or the external number as typed
    int contaBoleto = 0;
    // What the bank reports.
    QDate dataPagamento, dataCredito;
    double valorPago = 0;
    double juros = 0;    // interest and other credits, less the fee at 237 and 341
    double desconto = 0; // discount and rebate
    double tarifa = 0;
    // Filled by the settlement.
    double valorBaixado = 0;
    int item = 0;
};

struct ImportacaoRetorno {
    QString erro; // the refusal; nothing is listed then
    QString nomeArquivo;
    QByteArray sha256; // hex, of the file's bytes
    CabecalhoRetorno cabecalho;
    ContasRetorno contas;
    QList<DetalheRetorno> detalhes; // in file order
    double total = 0;               // of the listed values paid
    // The same file read before: its number and date, and the fees of titles
    // it settled that no "TR" title holds yet (a run stopped before them).
    int retornoAnterior = 0;
    QDateTime dataAnterior;
    double tarifasPendentes = 0;
    // What the bank's reader accepted with a remark (a trailer that counts
    // only the batches' records), shown after the import.
    QStringList avisos;

    int listados() const;
    // The warning naming the file's earlier reading; empty for a new file.
    QString avisoAnterior() const;
    // The already-settled and the not-found lists of the screen (one line per
    // detail, each ended by a carriage return); the not-found one also holds
    // the ambiguous and duplicate details with their reason.
    QString listaJaBaixados() const;
    QString listaNaoEncontrados() const;
};

// Reads the file's bytes (Windows-1252, lines ended by CR LF or LF): the
// header checks, the accounts of the current company, then every detail
// through the bank's reader, which refuses a malformed file naming line and
// field. `passo` is called once per detail.
ImportacaoRetorno ImportarRetorno(db::Transaction& tr, const QString& nomeArquivo, const QByteArray& conteudo,
                                  const std::function<void(int atual, int total)>& passo = {});

// The checks made before the question: a list with nothing to settle, the
// boleto payment form (required and "Financeiro"), the bordereau form when
// bordereau titles are listed ("Contábil"), and the expense supplier when
// fees will be booked. Empty when the run may go.
QString VerificarBaixaRetorno(db::Transaction& tr, const ImportacaoRetorno& importacao);

struct ResultadoBaixaRetorno {
    int retorno = 0; // RETORNO_BOLETO.NUMERO
    int baixados = 0, recusados = 0;
    double totalBaixado = 0;
    double tarifas = 0;   // booked by this run
    int tarifaNumero = 0; // its "TR" title, 0 when none
    QList<DetalheRetorno> detalhes; // the listed ones with what became of them
};

// Settles the listed titles, each in a transaction of its own on `banco`
// (locked and re-checked: one settled meanwhile is refused and reported, the
// others go on), writing each detail's row with its title; then books the
// fees of the settled rows no "TR" title holds yet, once, under a lock on the
// file's row. A failure of the database stops the run and is raised: what was
// committed stays, and reading the same file again completes it.
ResultadoBaixaRetorno BaixarRetorno(const db::Database& banco, const ImportacaoRetorno& importacao, const QDateTime& agora,
                                    const std::function<void(int atual, int total)>& passo = {});

// Tests make a step fail: called with "titulo" and the detail's line before a
// title's commit, and with "tarifa" before the fees' commit.
inline std::function<void(const QString& passo, int linha)> AoPassoBaixaRetorno;
