#pragma once
// The month's reports, run as their screens run them (offscreen): the raw
// material's stock balance, the finished product's stock on the last day, the receivable and payable titles and what was
// settled of them, the cash-flow statement and forecast, the invoices to the customer and
// the purchases from the supplier. Each figure the report prints is set beside the same figure
// worked out from the rows the month wrote (stock ledger, titles and their
// settlements, current-account lines, invoice and entry items), never from
// the report's own query.
#include "platform/db/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace mes_empresa {

// One figure of a report: as printed and as the month's rows give it,
// both in the report's own format ("1.350,00", "50,000").
struct FiguraRelatorio {
    QString nome;
    QString impresso;
    QString esperado;
};

struct RelatoriosMes {
    QList<FiguraRelatorio> figuras;
    // One line per figure whose printed value differs from its expected one
    // (empty: every report agrees with the rows).
    QStringList Divergencias() const;
    // The printed value of the figure of that name; empty when no such
    // figure was read.
    QString Impresso(const QString& nome) const;
};

// The form names of the reports below: the logged user needs the right to
// open each in the company, as the menu checks it.
QStringList FormulariosRelatorios();

// The company's reports over the period [inicio, fim] (whole days), on the
// data module's database of the current company (EmpresaAtual). A report
// that refuses its filters or cannot print is a failure (an exception
// naming it), except the "no data" answer of the invoice and purchase maps
// when the month has no billed invoice or launched entry, whose figures are
// then empty on both sides.
RelatoriosMes ConferirRelatorios(const db::Database& banco, int empresa, const QDate& inicio, const QDate& fim);

// Figure names, for the callers that check a printed value.
namespace figura {
inline const QString EstoqueInicial = QStringLiteral("balancete: estoque inicial da chapa");
inline const QString EstoqueEntradas = QStringLiteral("balancete: entradas da chapa");
inline const QString EstoqueSaidas = QStringLiteral("balancete: saídas da chapa");
inline const QString EstoqueFinal = QStringLiteral("balancete: estoque final da chapa");
inline const QString EstoqueValor = QStringLiteral("balancete: valor do estoque da chapa");
inline const QString ProdutoPecas = QStringLiteral("estoque dos produtos: armários no último dia");
inline const QString ProdutoValor = QStringLiteral("estoque dos produtos: valor a preço de venda no último dia");
inline const QString ReceberValor = QStringLiteral("contas a receber: valor dos títulos emitidos");
inline const QString ReceberRecebidoDosEmitidos = QStringLiteral("contas a receber: recebido dos títulos emitidos");
inline const QString ReceberRecebido = QStringLiteral("contas a receber: recebido no período");
inline const QString PagarValor = QStringLiteral("contas a pagar: valor dos títulos emitidos");
inline const QString PagarSaldo = QStringLiteral("contas a pagar: saldo dos títulos emitidos");
inline const QString PagarPago = QStringLiteral("contas a pagar: pago no período");
inline const QString FluxoReceitas = QStringLiteral("fluxo de caixa: receitas");
inline const QString FluxoDespesas = QStringLiteral("fluxo de caixa: despesas");
inline const QString FluxoSaldoInicial = QStringLiteral("fluxo de caixa: saldo das contas no início");
inline const QString FluxoSaldoFinal = QStringLiteral("fluxo de caixa: saldo das contas no fim");
inline const QString FluxoDiferenca = QStringLiteral("fluxo de caixa: diferença");
inline const QString PrevisaoSaldoDisponivel = QStringLiteral("previsão do fluxo de caixa: saldo atual disponível");
inline const QString VendasQuantidade = QStringLiteral("notas por cliente: quantidade");
inline const QString VendasTotal = QStringLiteral("notas por cliente: total líquido");
inline const QString ComprasQuantidade = QStringLiteral("compras por fornecedor: quantidade");
inline const QString ComprasTotal = QStringLiteral("compras por fornecedor: total");
} // namespace figura

} // namespace mes_empresa
