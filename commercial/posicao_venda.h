#pragma once
// The sales position of a period (invoices and internal controls apart),
// its drill-down to the products of a reference and the documents of a
// product, and the six years of monthly quantities of a product or reference.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace db {
class Transaction;
}

struct TotaisPosicaoVenda {
    double produtoNota01 = 0, totalNota01 = 0, produtoNota02 = 0, totalNota02 = 0;
    double icms = 0, ipi = 0, comissao = 0, totalProdutos = 0, faturamento = 0;
    QString prazoMedio = QStringLiteral("0");
};

struct LinhaReferenciaPosicao {
    QString referencia, descricao;
    double quantidadeNf = 0, totalNf = 0, quantidadeCi = 0, totalCi = 0;
};

struct PosicaoVenda {
    TotaisPosicaoVenda totais;
    QList<LinhaReferenciaPosicao> referencias; // by reference
};

// Dates from inicio to fim inclusive.
PosicaoVenda CalcularPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim);

struct LinhaProdutoPosicao {
    QVariant produto; // null: a row of product 1 kept by its description
    QString descricao, unidade;
    double quantidadeNf = 0, totalNf = 0, quantidadeCi = 0, totalCi = 0;
};
// The products of a reference (empty: items without reference), by description.
QList<LinhaProdutoPosicao> ProdutosPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim,
                                                const QString& referencia);

struct LinhaDocumentoPosicao {
    int cliente = 0;
    QString nome;
    QDate emissao;
    QString documento; // "NF" or "CI"
    int numero = 0;
    double quantidade = 0, total = 0;
};
// The documents of a product row, by issue date, kind and number.
QList<LinhaDocumentoPosicao> DocumentosPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio,
                                                    const QDate& fim, const LinhaProdutoPosicao& produto);

struct DemonstrativoFisico {
    int anoAtual = 0;
    std::array<std::array<double, 6>, 12> quantidades{}; // [month-1][year column-1]
    std::array<double, 6> totais{};
};
// Six years ending in anoAtual; porReferencia: codigo is a reference, else a product code.
DemonstrativoFisico CalcularDemonstrativoFisico(db::Transaction& tr, int empresa, bool porReferencia,
                                                const QString& codigo, int anoAtual);
