#pragma once
// Warranty terms without their screen: the record and its occurrences read
// and written, the checks of a save, the warranty date, the term document
// printed from its template and the record sheet.
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace report {
class MemoryDataSource;
class Report;
}

struct TermoGarantia {
    int empresa = 0;
    QString referencia;
    int numeroSerie = 0;
    std::optional<int> serieNotaFiscal, numeroNotaFiscal, produto, revendedora, notaFiscalRevenda;
    QDate emissao, fabricacao, emissaoRevenda, dataGarantia; // null: empty
    QString nomeConsumidor, enderecoConsumidor, cepConsumidor, cidadeConsumidor, estadoConsumidor,
        cnpjCpfConsumidor, ieRgConsumidor, foneConsumidor;
    // Shown from the product and the reseller.
    QString descricaoProduto, nomeRevendedora, enderecoRevendedora, cidadeRevendedora;
};

struct OcorrenciaTermo {
    int seq = 0;
    QDate emissao;
    std::optional<int> recall;
    QString descricao;
};

// The end of the warranty: a year after the resale date, else after the
// invoice date; nothing when neither is given (the date stays). A 29
// February gives the 28th.
std::optional<QDate> DataGarantiaTermo(const QDate& emissaoRevenda, const QDate& emissao);

// The eight values the template fills, in order.
QStringList ValoresImpressaoTermoGarantia(const TermoGarantia& t);

// "REF/15": the reference and the serial number, split at the last "/".
// Nothing when there is no "/" or what follows it is not a number.
std::optional<std::pair<QString, int>> LerReferenciaSerieTermo(const QString& texto);

std::optional<TermoGarantia> LerTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia,
                                              int numeroSerie);
QList<OcorrenciaTermo> LerOcorrenciasTermo(db::Transaction& tr, int empresa, const QString& referencia,
                                           int numeroSerie);

// The first serial number of the reference below (-1), above (+1) or at or
// below (0) the one given; 0 when none.
int NavegarTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie, int direcao);

// A save's checks in order: the message and the field to focus ("referencia",
// "fabricacao", "revendedora", "produto"); empty when the term may be stored.
// referenciaProduto: the product's reference, when the product exists.
struct VerificacaoTermo {
    QString mensagem;
    QString campo;
};
VerificacaoTermo VerificarTermoGarantia(const TermoGarantia& t, const QString& textoFabricacao,
                                        const std::optional<QString>& referenciaProduto,
                                        const QString& descricaoProduto);

// Stores the term in the caller's transaction: inserted when novo (a key
// already stored fails as a unique violation), else updated by its key. A
// term without a serial number above 0 is not stored.
// A stored one (not novo) given `lido`, the term as the screen loaded it, is
// written only while the stored term, read locked, still holds it:
// db::Error::recordChanged() otherwise.
void GravarTermoGarantia(db::Transaction& tr, const TermoGarantia& t, bool novo,
                         const std::optional<TermoGarantia>& lido = std::nullopt);
// Whether two readings of a term hold the same stored columns.
bool TermoComoLido(const TermoGarantia& gravado, const TermoGarantia& lido);

// An occurrence's checks before it is posted; empty when it may be.
QString VerificarOcorrenciaTermo(const OcorrenciaTermo& o);
int ProximaSeqOcorrenciaTermo(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie);
// Posts one occurrence (inserted when nova, a SEQ already stored failing as
// a unique violation; else updated, only while the stored one, locked, is
// still `lida` when given), committed; the checks first. Returns the
// refusal, empty when stored.
QString GravarOcorrenciaTermo(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie,
                              const OcorrenciaTermo& o, bool nova,
                              const OcorrenciaTermo* lida = nullptr);
// Whether a stored occurrence is the one a screen loaded.
bool OcorrenciaTermoComoLida(const OcorrenciaTermo& gravada, const OcorrenciaTermo& lida);
void ExcluirOcorrenciaTermo(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie,
                            int seq);
// The term and its occurrences in one transaction; false when there was no term.
bool ExcluirTermoGarantia(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie);

// Prints the term document on the port from the template in the server
// folder. A missing template is logged and reported; false then.
bool ImprimirTermoGarantia(const TermoGarantia& t, const QString& pastaServidor, const QString& porta);

// The record sheet: its statement's rows (one per occurrence, or one with
// empty occurrence columns), and the report over them.
void LerFichaTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie,
                           report::MemoryDataSource& dados);
void MontarFichaTermoGarantia(report::Report& relatorio, report::MemoryDataSource& dados);
