#pragma once
// The title histories' search (receivables and payables alike): the
// condition and order of each search key on one side of a typed value, the
// key a row gives for the next window, and the check of a typed value. The
// columns are the caller's program constants; every value is bound.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace db {
class Database;
}

enum class ModoHistorico {
    NumeroParcela,
    Nome,
    Cliente = Nome,
    Fornecedor = Nome,
    Emissao,
    Vencimento,
    Valor,
    Referencia
};
enum class SituacaoHistorico { Pendentes, Pagos, Todos };

// Program text with :names and the values bound to them.
struct CondicaoHistorico {
    QString sql;   // " AND ..." (empty: no condition)
    QVariantMap valores;
    QString ordem; // ORDER BY columns
    // The condition bounds the window by its own key (or there is none), so
    // the window is read by walking the index of its order from the bound.
    bool limitaOrdem = true;
};

// The qualified columns a history searches by.
struct ColunasHistorico {
    QString nome;       // the party's name
    QString referencia;
    QString valor;
    QString vencimento;
    QString emissao;
    QString documento;
    QString numero;
    QString seq;
};

// crescente: titles from the value onwards; otherwise the titles before it.
// A text key starting with "*" lists the titles containing the rest (LIKE,
// bound) in both directions.
CondicaoHistorico CondicaoPesquisaHistorico(const ColunasHistorico& colunas, ModoHistorico modo, const QString& texto,
                                            bool crescente);

// What of a row the next window searches from.
struct LinhaHistorico {
    QString nome;
    QString referencia;
    double valor = 0;
    QDate vencimento;
    QDate emissao;
    int numero = 0;
    int seq = 0;
};
// The key of a row by search key: the name, the reference, the value with two
// decimals ("0,00" when not above zero), the date ("01/01/0001" when empty),
// number "/" instalment.
QString ChavePesquisaHistorico(ModoHistorico modo, const LinhaHistorico& linha);

// The message refusing a typed search value (empty: accepted).
QString ValidarPesquisaHistorico(ModoHistorico modo, const QString& texto);

// The ORDER BY of a window: the company first, the key's columns, then
// document, number and instalment (once), all descending for a window read
// before the value. `antes`: columns put between the company and the key's.
QString OrdemJanelaHistorico(const QString& colunaEmpresa, const QString& antes, const ColunasHistorico& colunas,
                             ModoHistorico modo, const QString& ordemChave, bool crescente);

// " PLAN (<apelido> ORDER <index>)" for a window of `tabela` ordered by
// `ordem` (OrdemJanelaHistorico's text, columns qualified by `apelido`) when
// the table has the index of that order and direction and the condition
// bounds the window by its key; empty otherwise. Left to itself the engine
// may also read every title of the company through another index of the same
// columns before the first row, which a company of many titles pays at every
// window.
QString PlanoJanelaHistorico(const db::Database& banco, const QString& tabela, const QString& apelido,
                             const QString& ordem, const CondicaoHistorico& condicao);
