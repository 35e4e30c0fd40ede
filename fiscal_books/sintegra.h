#pragma once
// The SINTEGRA magnetic file of a period (the fixed-width layout of records
// of 126 positions): the company (10, 11), the documents of the period, own
// invoices and purchase entries (50, 51, 54), the company's own transport
// bills (70), the chosen physical inventory (74), the products of all of them
// (75) and the totals (90). Written whole or not at all.
#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>

struct OpcoesSintegra {
    int empresa = 0;
    QDate inicial;
    QDate final_;
    bool somenteCte = false;     // records 10, 11, 70 and 90 only
    int numeroInventario = 0;    // records 74 of that inventory; 0 for none
    QString pasta;               // the folder the file goes to
};

// "Sintegra_01_03_2024_a_31_03_2024_ACME_IND_LTDA.txt": blanks of the company
// name become "_", and only letters, digits and "_" of it are kept.
QString NomeArquivoSintegra(const QDate& inicial, const QDate& final_, const QString& instituicao);
// The station's folder of the files: the INI key Pasta_Sintegra, else the
// server folder's SINTEGRA.
QString PastaSintegra();

// Values that do not fit the layout: nothing was written; one text per document.
class DadosInvalidosSintegra : public std::runtime_error {
public:
    explicit DadosInvalidosSintegra(const QStringList& p);
    QStringList problemas;
};

class CancelamentoSintegra : public std::runtime_error {
public:
    CancelamentoSintegra() : std::runtime_error("SINTEGRA cancelado") {}
};

// Called with each step's text; answering false cancels the run.
using ProgressoSintegra = std::function<bool(const QString& etapa)>;

struct ResultadoSintegra {
    QString arquivo;
    int linhas = 0;
    std::map<QString, int> registros; // lines per record type
};

// Writes the file under a temporary name and gives it its final name (an
// older file of that name is replaced) only when every record was written.
ResultadoSintegra GerarArquivoSintegra(const db::Database& banco, const OpcoesSintegra& opcoes,
                                       const ProgressoSintegra& progresso = {});
