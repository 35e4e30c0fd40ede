#pragma once
// An item typed into the general order screen's grid as its user types it.
#include "sales/umov_pedido_venda_madereira.h"
#include "tests/support/grade_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace itempedidoteste {

// Enters the grid on the products page, on the first column of its last row.
inline void entrarNaGrade(Tfrmmov_pedido_venda_madereira& t)
{
    t.pc->setCurrentIndex(0);
    t.dbpedido_venda->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    t.dbpedido_venda->setCurrentIndex(gradeteste::celulaUltimaLinha(t.dbpedido_venda, "PRODUTO"));
}

// Product, lot (when the company shows the lot column), nature kept,
// quantity and price typed; Enter past the last column stores the row and
// opens the next one (a refusal is told and the row stays). The products
// have no production sector: that message is answered.
inline void digitarItem(Tfrmmov_pedido_venda_madereira& t, testsupport::ScriptedDialogs& dialogos,
                        const char* produto, const char* quantidade, const char* valor, const char* lote = nullptr,
                        bool recusado = false, bool colunaLote = true, const char* quantidadeRecusada = nullptr)
{
    using gradeteste::colunaAtual;
    using gradeteste::digitarCelula;
    GradeDetalhe* g = t.dbpedido_venda;
    EXPECT_EQ(colunaAtual(g).toStdString(), "PRODUTO");
    dialogos.answerOk(); // the product has no production sector
    digitarCelula(QString::fromLatin1(produto));
    if (colunaLote) {
        EXPECT_EQ(colunaAtual(g).toStdString(), "LOTE"); // description and unit skipped
        if (lote)
            digitarCelula(QString::fromLatin1(lote));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(colunaAtual(g).toStdString(), "NATUREZA_OPERACAO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(colunaAtual(g).toStdString(), "QUANTIDADE");
    if (quantidadeRecusada) {
        // Told, and the cell stays to be typed again.
        dialogos.answerOk();
        digitarCelula(QString::fromLatin1(quantidadeRecusada));
        EXPECT_EQ(colunaAtual(g).toStdString(), "QUANTIDADE");
    }
    digitarCelula(QString::fromLatin1(quantidade));
    digitarCelula(QString::fromLatin1(valor));
    if (recusado)
        dialogos.answerOk();
    const size_t mostrados = dialogos.shown().size();
    const int linha = g->currentIndex().row();
    for (int i = 0; i < 30 && g->currentIndex().row() == linha && dialogos.shown().size() == mostrados; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    if (!recusado)
        EXPECT_EQ(colunaAtual(g).toStdString(), "PRODUTO");
}

} // namespace itempedidoteste
