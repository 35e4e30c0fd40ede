#pragma once
// Remittance batches of boletos: the titles of one boleto account waiting to
// be sent, and the batch that writes their remittance file, copies it to the
// bank's folder and marks them sent, all in one transaction.
//
// What the bank's return reads back: RECEBER.BOLETO_LOTE holds the batch
// number (one sequence for every account record of the same agency, account
// and digits), BOLETO_DATA_LOTE its date, BOLETO_STATUS "Enviado";
// BOLETO_NUMERO and BOLETO_CONTA stay as the boleto was issued.
#include "collection/preenchimento_boleto.h"
#include "frames/protocolo_pesquisa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

namespace db {
class MemoryTable;
class Transaction;
} // namespace db

// Which boletos the list shows.
enum class EscolhaBoletos { Pendentes, Gerados, Todos };

// The key of a RECEBER row.
struct ChaveTituloBoleto {
    QString documento;
    int cliente = 0, numero = 0, serie = 0, seq = 0;
    bool operator==(const ChaveTituloBoleto&) const = default;
};

// The list's in-memory table: the titles with their customers, as the grid
// and the report show them (SELECIONA_REGISTRO "2" = selected).
void CriarTabelaBoletosLote(db::MemoryTable& tabela);
// Loads the titles of the account for the choice and the extra conditions
// (conditions on R., RECEBER), every one selected. Pending first by boleto
// number; the others latest first.
void CarregarBoletosLote(db::Transaction& tr, int empresa, int conta, EscolhaBoletos escolha,
                         const FiltroPesquisaEstruturado& filtro, db::MemoryTable& tabela);
// The row of the in-memory table as the remittance fills it.
TituloBoletoDocumento TituloDaTabelaBoletos(const db::MemoryTable& tabela);
ChaveTituloBoleto ChaveDaTabelaBoletos(const db::MemoryTable& tabela);

struct TotaisBoletosLote {
    double enviadosHoje = 0;
    double pendentes = 0;
};
TotaisBoletosLote TotaisBoletos(db::Transaction& tr, int empresa, int conta, const QDate& hoje);

// The titles issued in the last two months: from today moved back two
// calendar months (the 31st taken as the 28th when `dia31Para28`; a day the
// month lacks as its last day) to today.
FiltroPesquisaEstruturado JanelaSessentaDias(const QDate& hoje, bool dia31Para28);

// The remittance file of the batch under the server folder.
QString NomeArquivoRemessa(const QString& pastaServidor, const QVariantMap& conta, int lote);
// The copy's name in the bank's folder; `loteDoDia` is the batch's place
// among the day's files of the bank (237) or of the bank account (748).
// Empty for a bank without a copy name.
QString NomeCopiaRemessa(const QVariantMap& conta, int lote, const QDate& hoje, int loteDoDia);

// A batch refused: nothing was marked and no file was left. The message is
// the one the user reads.
class ErroLoteBoleto : public std::runtime_error {
public:
    explicit ErroLoteBoleto(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct ResultadoLoteBoleto {
    int lote = 0;
    int titulos = 0;
    QString arquivo; // the remittance file under the server folder
    QString copia;   // its copy in the bank's folder (empty when none)
    QString aviso;   // the message the user reads after the batch
};

// Test hook: called after each step ("arquivo": the file is written,
// "copia": the copy is made); throwing there fails the batch.
inline std::function<void(const QString& passo)> AoPassoLoteBoleto;

// "Gerar": the batch of the given titles of the account, in their order. An
// account without its send folder is refused before anything is done. The
// account records of the same bank account are locked in code order and the
// batch number drawn under that lock; the titles are marked "Enviado" only
// while pending, open and of this account (all of them, or nothing); the
// engine writes the file, which must pass its bank's layout, and it is copied
// to DIRETORIO_BOLETO; then the transaction commits. Any failure rolls it all
// back and removes the files the batch wrote (ErroLoteBoleto). `tr` is used
// for the whole batch and committed by it.
ResultadoLoteBoleto GerarLoteBoletos(db::Transaction& tr, int conta, const QList<ChaveTituloBoleto>& chaves);
