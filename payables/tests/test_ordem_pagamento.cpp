// Payment orders: the list picked through the lookups (an expense of
// 1.234,50 with a supplier name cut to 20 characters in the list and whole
// on the printed order), the refusals of an
// empty list and of a Delete answered no, and a confirmed print going out
// through the print hub's "Ordem Pagamento" with one order per document
// and their total on the page model.
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "payables/telas_payables.h"
#include "payables/umov_emissao_ordem_pagamento.h"
#include "printing/uimprimir_dos_cliente.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "platform/report/preview.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace testeordempagamento {

class OrdemPagamento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPayables();
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_despesa"));
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_compra"));
        concederAcesso({QStringLiteral("frmmov_emissao_ordem_pagamento")});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, :N)",
                 {{"E", EmpresaAtual}, {"N", QStringLiteral("COMERCIO DE MADEIRAS E FERRAGENS SUL")}});
        executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, VALOR) VALUES (:E, 12, 9, '2024-06-03', "
                 "1234.5)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, TOTAL, NOTA, SERIE) VALUES (:E, 30, 9, "
                 "'2024-06-04', 99.999, 4471, '2')",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        ImprimirOrdemPagamento = nullptr;
        TesteComModulo::TearDown();
    }
    static QString celula(Tfrmmov_emissao_ordem_pagamento& t, int linha, int coluna)
    {
        auto* item = t.DBGrid1->item(linha, coluna);
        return item ? item->text() : QString();
    }
};

TEST_P(OrdemPagamento, ListaEscolhidaImpressaoConfirmadaEModeloDaPagina)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_emissao_ordem_pagamento tela;
    tela.show();
    EXPECT_TRUE(tela.cbnota_fiscal->isChecked());

    d.answerOk();
    tela.btnimprimirClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não Existem Lançamentos Selecionados. Verifique..."));
    EXPECT_TRUE(tela.linhas().isEmpty());

    // F3: the expense lookup; a build without it says which lookup it lacks.
    QTest::keyClick(tela.DBGrid1, Qt::Key_F3);
    RegistrarFormulario(QStringLiteral("Tfrmcons_despesa"), nullptr);
    d.answerOk();
    QTest::keyClick(tela.DBGrid1, Qt::Key_F4);
    EXPECT_EQ(d.lastText(), QStringLiteral("A Consulta das Despesas não está disponível nesta versão. Verifique..."));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_despesa"));
    // Expense 12 fills the first row.
    EXPECT_TRUE(tela.cbdespesa->isChecked());
    EXPECT_FALSE(tela.cbnota_fiscal->isChecked());
    ConsultaRoteirizada::escolher = 12;
    QTest::keyClick(tela.DBGrid1, Qt::Key_F4);
    ASSERT_EQ(tela.linhas().size(), 1);
    EXPECT_EQ(celula(tela, 0, 0), QStringLiteral("DS"));
    EXPECT_EQ(celula(tela, 0, 1), QStringLiteral("12"));
    EXPECT_EQ(celula(tela, 0, 2), QStringLiteral("03/06/2024"));
    EXPECT_EQ(celula(tela, 0, 3), QStringLiteral("1.234,50"));
    EXPECT_EQ(celula(tela, 0, 4), QStringLiteral("9"));
    EXPECT_EQ(celula(tela, 0, 5), QStringLiteral("COMERCIO DE MADEIRAS"));
    EXPECT_EQ(tela.linhas()[0].numeroNota, 0);
    EXPECT_TRUE(tela.linhas()[0].serieNota.isEmpty());
    EXPECT_EQ(tela.DBGrid1->rowCount(), 2); // and an empty row after it

    // F2 and the invoice lookup on the empty row.
    QTest::keyClick(tela.DBGrid1, Qt::Key_F2);
    tela.DBGrid1->setCurrentCell(1, 0);
    ConsultaRoteirizada::escolher = 30;
    QTest::keyClick(tela.DBGrid1, Qt::Key_F4);
    ASSERT_EQ(tela.linhas().size(), 2);
    EXPECT_EQ(celula(tela, 1, 3), QStringLiteral("100,00"));
    EXPECT_EQ(tela.linhas()[1].numeroNota, 4471);

    // Delete answered no: the row stays, an empty row still follows.
    tela.DBGrid1->setCurrentCell(0, 1);
    d.answer(ui::Button::No);
    QTest::keyClick(tela.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(tela.linhas().size(), 2);
    EXPECT_EQ(tela.DBGrid1->rowCount(), 3);

    // A print answered no prints nothing; confirmed, the hub's action prints
    // this screen's orders to the destination chosen.
    int impressos = 0;
    std::shared_ptr<const report::Document> pagina;
    tela.escolherDestino = [] { return 0; };
    tela.aoImprimir = [&](RelatorioOrdensPagamento&) { ++impressos; };
    d.answer(ui::Button::No);
    tela.btnimprimirClick();
    d.answer(ui::Button::Yes);
    tela.btnimprimirClick(); // destination cancelled
    EXPECT_EQ(impressos, 0);
    tela.escolherDestino = [] { return 1; };
    // The preview shows the orders: its document is the page model.
    telasteste::aoAbrirModal([&pagina](QWidget* janela) {
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            pagina = std::make_shared<report::Document>(p->document());
        janela->close();
    });
    d.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    EXPECT_EQ(impressos, 1);
    ASSERT_TRUE(pagina);
    QStringList textos;
    for (const auto& p : pagina->pages)
        for (const auto& item : p.items)
            if (!item.text.trimmed().isEmpty())
                textos << item.text.trimmed();
    const QString todos = textos.join(QLatin1Char('|'));
    EXPECT_EQ(textos.count(QStringLiteral("ORDEM DE PAGAMENTO")), 2) << todos.toStdString();
    for (const char* esperado : {"Despesa", "Nota Fiscal de Compra", "Nota Fiscal Nº 4471  Série 2", "1.234,50",
                                 "100,00", "9 - COMERCIO DE MADEIRAS E FERRAGENS SUL", "03/06/2024", "1.334,50"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("um mil, duzentos e trinta e quatro reais, e cinquenta centavos.")))
        << todos.toStdString();
    // The orders in the list's order.
    EXPECT_LT(textos.indexOf(QStringLiteral("Despesa")), textos.indexOf(QStringLiteral("Nota Fiscal de Compra")));
    EXPECT_EQ(OrdensPagamentoEmImpressao, nullptr);
}

KELMARIS_ON_BOTH_ENGINES(OrdemPagamento);

} // namespace testeordempagamento
