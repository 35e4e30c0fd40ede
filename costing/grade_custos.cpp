#include "costing/grade_custos.h"

#include <QHeaderView>

QTableView* CriarGradeCustos(QWidget* pai, const QString& nome, db::RecordSet& dados,
                             const QList<ui::ColumnSpec>& colunas, bool editavel)
{
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    auto* modelo = new ui::DataTableModel(dados, grade);
    modelo->setColumns(colunas);
    modelo->setEditable(editavel);
    grade->setModel(modelo);
    modelo->setupView(grade);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    if (!editavel)
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

ui::ColumnSpec ColunaNumero(const char* campo, const char* titulo, int largura, const char* exibe, const char* edita,
                            bool leitura)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.displayFormat = QString::fromLatin1(exibe);
    c.editFormat = QString::fromLatin1(edita);
    c.readOnly = leitura;
    return c;
}

ui::ColumnSpec ColunaTexto(const char* campo, const char* titulo, int largura)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    return c;
}

QStringList ParametrosTransacaoCustos()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}
