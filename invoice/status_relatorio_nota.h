#pragma once
// Rules the invoice reports share: which stored statuses the status boxes
// of a report stand for and how the report describes the choice, the class
// of an invoice line in the issued-invoices map, the outgoing-CFOP test and
// the exclusion of invoices an authorised return refers to.
#include <QString>
#include <QStringList>

// The status boxes of an invoice report, in screen order. The map of issued
// invoices has all seven; the detailed map has no "Complementares".
struct CaixasStatusNota {
    bool pendente = false;
    bool faturada = false;
    bool cancelada = false;
    bool gerada = false;
    bool enviada = false;
    bool inutilizada = false;
    bool complementar = false;
};

// What the ticked boxes select: the stored statuses (bound as values), or,
// on the issued-invoices map, also the complementary purpose; nothing when
// the choice means "every invoice".
struct FiltroStatusNota {
    bool semCondicao = true;
    QStringList status;        // N.STATUS IN (...)
    bool complementar = false; // OR N.FINALIDADE_EMISSAO_NFE = 'Complementar'
    QString descricao;         // the value of the status line of the filter description
};

enum class VarianteStatusNota {
    MapaEmitidas, // seven boxes; without electronic invoices no condition and no marks
    Detalhado,    // six boxes; without electronic invoices only the first three count
};

// utilizaNfe: PARSIS.UTILIZA_NFE of the company ("2" = issues electronic invoices).
FiltroStatusNota FiltroStatusRelatorioNota(const CaixasStatusNota& caixas, const QString& utilizaNfe,
                                           VarianteStatusNota variante);

// The condition over NOTA N that a FiltroStatusNota stands for, with the
// statuses as parameters :STATUS_1, :STATUS_2 ... (empty without a condition).
QString CondicaoSqlStatusNota(const FiltroStatusNota& filtro);

// The line of the issued-invoices map: a billed invoice ("Faturada", "NFE
// Autorizada") of an operational-billing nature is a sale, a billed invoice
// of another nature another operation ("Outras"); every other status prints
// zeros and adds nothing.
enum class ClasseLinhaNota { Venda, Outras, Invalida };
ClasseLinhaNota ClasseLinhaMapaNota(const QString& status, const QString& geraFaturamentoOperacional);

// The status the issued-invoices map prints for a stored status.
QString StatusExibidoMapaNota(const QString& status);

// An outgoing operation: a CFOP whose first character is 5, 6 or 7.
bool CfopSaida(const QString& cfop);
// The same test in SQL over a column of the program.
QString CondicaoSqlCfopSaida(const QString& coluna);

// NOT EXISTS an authorised entry invoice of the company (an own return)
// that refers to the invoice N by its access key.
QString CondicaoSqlNotaNaoDevolvida();
