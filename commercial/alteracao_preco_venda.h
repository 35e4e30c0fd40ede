#pragma once
// The bulk change of sales prices: the products of a group and subgroup as
// listed, and the writing of their new prices in one transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Database;
class Transaction;
}

struct LinhaAlteracaoPreco {
    int produto = 0;
    QString descricao;
    QString unidade;
    double precoAtual = 0; // two decimals, as listed
    double percentual = 0;
    double novoPreco = 0; // three decimals
};

// The products of the company in the group and subgroup, by description
// (inactive ones too), each with the percentage applied.
QList<LinhaAlteracaoPreco> ListarProdutosAlteracaoPreco(db::Transaction& tr, int empresa, int grupo, int subgrupo,
                                                        double percentual);

struct ResultadoAlteracaoPreco {
    int alterados = 0;
    // Products whose price another station changed since they were listed:
    // left as they are ("description ( code )").
    QStringList ignorados;
};

// Writes every row whose new price differs from its current one, in one
// transaction: each product is read again with a lock; a price changed
// since the listing is left alone and reported. The history rows follow the
// commit. antesProduto (tests) runs before each product is written and may
// throw: then nothing is written. A negative new price is refused before
// anything is written (std::invalid_argument with the message).
ResultadoAlteracaoPreco GravarAlteracaoPrecoVenda(db::Database& banco, int empresa, const QList<LinhaAlteracaoPreco>& linhas,
                                                  const QDate& hoje, bool usaPercentualLucro,
                                                  const std::function<void(int indice)>& antesProduto = {});
