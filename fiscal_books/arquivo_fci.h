#pragma once
// The import-content sheets' rules that need no screen: the month whose
// interstate sales give a sheet's average, whether a sheet keeps the number
// of the product's previous one, the file sent to the tax authority and the
// reading of the authority's return. Pure functions.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The first and last day of the whole month before the sheet's month: the
// last settled month of sales (any day of March gives February).
std::pair<QDate, QDate> PeriodoMediaVendaFci(const QDate& dataFicha);

// The band of an import-content percentage: 1 up to 40 %, 2 over 40 up to
// 70 %, 3 over 70 %.
int FaixaConteudoImportacao(double percentual);

struct FichaAnteriorFci {
    double percentual = 0;
    QString numeroFci;
};

// A sheet keeps the previous sheet's number when there is one holding a
// number, its percentage is not zero, the new percentage rose by five points
// or less (or fell) and stays in the same band. Percentages compared in
// hundredths, as stored.
bool MantemNumeroFci(const std::optional<FichaAnteriorFci>& anterior, double percentual);

// The percentage of the import content over the average sale (two
// decimals); 0 when the average is not positive.
double PercentualConteudoImportacao(double valorConteudo, double valorMedio);

struct EmpresaFci {
    QString cnpj, nome, inscricaoEstadual, endereco, numero, cep, cidade, estado;
};

// One sheet that asks for a new number (record 5020).
struct ProdutoFci {
    QString descricao, ncm, unidade;
    int produto = 0;
    double valorMedioVenda = 0, valorConteudoImportacao = 0, percentual = 0;
};

// The FCI file: blocks 0, 5 and 9, UTF-8, lines ended by CR LF.
QByteArray GerarArquivoFci(const EmpresaFci& empresa, const QList<ProdutoFci>& produtos);
// "FCI_01_03_2024_a_31_03_2024.txt".
QString NomeArquivoFci(const QDate& inicio, const QDate& fim);

struct NumeroRetornoFci {
    int linha = 0;
    int produto = 0;
    QString numeroFci;
};

struct RetornoFci {
    // The declarant's CNPJ of record 0000 (digits) and its line.
    QString cnpj;
    int linhaCnpj = 0;
    // The first day of the month of the reception date (record 0000).
    std::optional<QDate> dataInicial;
    QList<NumeroRetornoFci> numeros;
    // "Linha n: ..." for every used line that cannot be read; nothing may be
    // applied while there is one.
    QStringList erros;
};

// Reads the authority's return: lines "0000" and "5020", fields from the
// sixth character split at "|", a field taken only when a "|" follows it.
// A 5020 line with fewer than nine such fields is skipped.
RetornoFci LerRetornoFci(const QByteArray& conteudo);
