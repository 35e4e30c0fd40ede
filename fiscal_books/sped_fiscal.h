#pragma once
// The SPED Fiscal (EFD ICMS/IPI) file of one month with the company's own
// invoices: block 0 from what the later blocks refer to, block C of the
// invoices, B, D, E, G, H and K opened and closed empty, block 1 and block 9
// from the line counters. Written whole or not at all.
#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

struct OpcoesSpedFiscal {
    int empresa = 0;
    QDate inicial;
    QDate final_;
    int finalidade = 0;          // 0 original, 1 substitute
    bool listarItensNfe = false; // C170 (and block 0 rows) of model 55 too
    QString pasta;               // the folder the file goes to
    // Block H: the physical inventory of that number, with its motive (1 to 5).
    bool listarInventario = false;
    int numeroInventario = 0;
    int motivoInventario = 1;
    // Block K: the stock inventory of exactly the period; K200 by item type.
    bool blocoK = false;
    bool ordenarPorTipoItem = false;
};

// Empty when the period is one calendar month (part of) with a layout held,
// else the message that refuses it.
QString VerificarPeriodoSpedFiscal(const QDate& inicial, const QDate& final_);
// "SPED_FISCAL_01_03_2024_a_31_03_2024.txt".
QString NomeArquivoSpedFiscal(const QDate& inicial, const QDate& final_);
// The current company's folder of the files, inside the station's folder:
// the INI key Pasta_SPED_Fiscal, else the server folder's SPED_FISCAL.
QString PastaSpedFiscal();

// What would make the file wrong, one text per problem; empty when none.
// The notices are shown and the run goes on: the file is still accepted.
struct VerificacaoSpedFiscal {
    QStringList problemas;
    QStringList avisos;
    int clientesSemParticipante = 0;
};
VerificacaoSpedFiscal VerificarDadosSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& opcoes);
// Gives every customer of the month's invoices that lacks a participant code
// one (ObterParticipanteSped), in one transaction of the data module; the
// number of customers changed.
int AtribuirParticipantesSpedFiscal(const OpcoesSpedFiscal& opcoes);

// The user stopped the run.
class CancelamentoSpedFiscal : public std::runtime_error {
public:
    CancelamentoSpedFiscal() : std::runtime_error("SPED FISCAL cancelado") {}
};

// Called with each step's text; answering false cancels the run.
using ProgressoSpedFiscal = std::function<bool(const QString& etapa)>;

struct ResultadoSpedFiscal {
    QString arquivo;
    int linhas = 0;
    // Block E carries the month's ICMS assessment (E100/E110). Without it
    // the authority's validator refuses the file until it is completed there.
    bool apuracaoIcms = false;
};
// The message that closes a run: the file written and, while block E lacks
// the ICMS assessment, that it must be completed in the validator before the
// file is sent.
QString MensagemConclusaoSpedFiscal(const ResultadoSpedFiscal& resultado);

// Writes the file; raises (database errors, a full disk, CancelamentoSpedFiscal)
// leaving nothing under the final name.
ResultadoSpedFiscal GerarArquivoSpedFiscal(const db::Database& banco, const OpcoesSpedFiscal& opcoes,
                                           const ProgressoSpedFiscal& progresso = {});

// Tests: called before each block is written, may raise.
inline std::function<void(const QString& bloco)> GanchoBlocoSpedFiscal;
