/*
 * Builds the read-only table of payable titles settled by a cheque and appends its rows; both
 * functions share one fixed order of nine columns, so captions, widths and cell texts have to
 * change together.
 */
#include "treasury/grade_titulos_pagos.h"

#include "platform/os/numbers.h"

#include <QStandardItemModel>
#include <QTableView>

#include <utility>

namespace {
// An invalid date shows as a blank cell.
QString dataGrade(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
} // namespace

QTableView* NovaGradeTitulosPagos(QWidget* pai, QStandardItemModel*& modelo, int larguraFornecedor, int altura)
{
    auto* grade = new QTableView(pai);
    grade->setObjectName(QStringLiteral("dbgrid"));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is the model's parent and deletes it, so the pointer handed back through modelo is
    // valid only while the grid exists.
    modelo = new QStandardItemModel(0, 9, grade);
    modelo->setHorizontalHeaderLabels({"Doc", "Número", "Parc.", "Razão Social / Nome do Fornecedor", "Emissão",
                                       "Vencimento", "Valor", "Saldo", "R$ Cheque"});
    grade->setModel(modelo);
    for (const auto& [coluna, largura] : {std::pair{0, 40}, {1, 75}, {2, 45}, {3, larguraFornecedor}, {4, 85},
                                          {5, 85}, {6, 95}, {7, 95}, {8, 95}})
        grade->setColumnWidth(coluna, largura);
    grade->setMinimumHeight(altura);
    return grade;
}

void AcrescentarTituloPago(QStandardItemModel* modelo, const ChaveTituloPagar& titulo, const QString& fornecedor,
                           const QDate& emissao, const QDate& vencimento, double valorTitulo, double saldo,
                           double valor)
{
    QList<QStandardItem*> linha;
    // Cells follow the captions of NovaGradeTitulosPagos. Values become text here, so the model
    // holds formatted strings and not numbers.
    for (const QString& texto :
         {titulo.documento, QString::number(titulo.numero), QString::number(titulo.seq), fornecedor,
          dataGrade(emissao), dataGrade(vencimento), os::formatNumber(valorTitulo, 2), os::formatNumber(saldo, 2),
          os::formatNumber(valor, 2)})
        linha << new QStandardItem(texto);
    // Columns 6 to 8 are the three money columns: Valor, Saldo and R$ Cheque.
    for (int i = 6; i < 9; ++i)
        linha[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    modelo->appendRow(linha);
}
