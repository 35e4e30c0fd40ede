// The internal-control picker on a real database: documents by number or by
// customer and period, every item offered and chosen, and the hand-back of
// the rows through its screen.
#include "invoice_flow/importacao_controle_interno.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_controle_interno.h"
#include "services/importacao_documentos.h"
#include "invoice_flow/tests/linhas_importacao_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ListaControles : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        for (int c : {1, 2})
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (:E, :C, :N, 'F')",
                     {{"E", EmpresaAtual}, {"C", c}, {"N", QStringLiteral("CLIENTE %1").arg(c)}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, IPI) VALUES (:E, 10, 'P10', 5)",
                 {{"E", EmpresaAtual}});
    }
    void controle(int numero, int cliente, const QDate& emissao)
    {
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, :N, :C, :D)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}, {"D", QDateTime(emissao, QTime(17, 45))}});
    }
    void item(int numero, int seq, const QString& descricao, double quantidade, double valor)
    {
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, LOTE, "
                 "QUANTIDADE, VALOR, TOTAL, PERCENTUAL_COMISSAO) VALUES (:E, :N, :S, 10, :D, 'UN', 7, :Q, :V, :T, 2.5)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"D", descricao}, {"Q", quantidade}, {"V", valor},
                  {"T", quantidade * valor}});
    }
};

TEST_P(ListaControles, FiltersListEveryItemChosen)
{
    controle(30, 1, QDate(2026, 5, 1));
    item(30, 1, "PARAFUSO", 2.0004, 1.234);
    item(30, 2, "ARRUELA", 3, 2);
    controle(31, 1, QDate(2026, 5, 31));
    item(31, 1, "BUCHA", 1, 10);
    controle(32, 1, QDate(2026, 6, 1));
    item(32, 1, "AAA FORA DO PERIODO", 1, 1);
    controle(33, 2, QDate(2026, 5, 15));
    item(33, 1, "AAA OUTRO CLIENTE", 1, 1);
    controle(34, 1, QDate(2026, 3, 1)); // no items

    ListaImportacaoControleInterno l(banco, EmpresaAtual);
    EXPECT_EQ(l.FiltrarPorNumero(0), kMsgControleInternoInexistente);
    EXPECT_EQ(l.FiltrarPorNumero(99), kMsgControleInternoInexistente);
    const QStringList colunas{"NUMERO", "SEQ", "DESCRICAO_PRODUTO", "LOTE", "QUANTIDADE", "VALOR", "TOTAL",
                              "PERCENTUAL_COMISSAO", "ALIQUOTA_IPI", "REGISTRO_SELECIONADO"};
    ASSERT_EQ(l.FiltrarPorNumero(30), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, colunas),
              (QList<QStringList>{{"30", "2", "ARRUELA", "7", "3", "2", "6", "2.5", "5", "2"},
                                  {"30", "1", "PARAFUSO", "7", "2", "1.23", "2.47", "2.5", "5", "2"}}));

    // A document without items: one empty row that stays chosen.
    ASSERT_EQ(l.FiltrarPorNumero(34), QString());
    ASSERT_EQ(l.lista->recordCount(), 1);
    l.AlternarMarca(0);
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"NUMERO", "REGISTRO_SELECIONADO"}), (QList<QStringList>{{"0", "2"}}));

    EXPECT_EQ(l.FiltrarPorPeriodo({}, QDate(2026, 5, 31), 1), QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 5, 1), {}, 1), QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 5, 1), QDate(2026, 5, 31), 9), QStringLiteral("Cliente não Informado ou Inexistente. Verifique..."));
    // Both limit days whole; the documents' items mixed in description order.
    ASSERT_EQ(l.FiltrarPorPeriodo(QDate(2026, 5, 1), QDate(2026, 5, 31), 1), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"NUMERO", "DESCRICAO_PRODUTO"}),
              (QList<QStringList>{{"30", "ARRUELA"}, {"31", "BUCHA"}, {"30", "PARAFUSO"}}));

    // A document billed before is offered again in full.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE) VALUES (:E, 1, 1, 'Pendente', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NUMERO_CONTROLE_INTERNO, "
             "SEQ_CONTROLE_INTERNO) VALUES (:E, 1, 1, 1, 10, 3, 30, 2)", {{"E", EmpresaAtual}});
    ASSERT_EQ(l.FiltrarPorNumero(30), QString());
    EXPECT_EQ(l.lista->recordCount(), 2);
}

// The screen: no way of filtering until one is chosen; F7 unmarks every row,
// an import without a chosen row is refused, a click marks a row again and
// the import hands back every row.
TEST_P(ListaControles, PickerScreenMarksAndHandsBack)
{
    controle(30, 1, QDate(2026, 5, 1));
    item(30, 1, "PARAFUSO", 2, 1);
    item(30, 2, "ARRUELA", 3, 2);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    Tfrmmov_nota_fiscal_venda_importacao_controle_interno t;
    t.show();
    EXPECT_FALSE(t.gbnumero->isVisible());
    EXPECT_FALSE(t.gbperiodo->isVisible());
    EXPECT_FALSE(t.ckmarcar->isVisible());
    t.cbopcao->setCurrentIndex(0);
    EXPECT_TRUE(t.gbnumero->isVisible());
    t.edtnumero_controle->setText(QStringLiteral("31"));
    dialogos.answerOk();
    t.FiltrarNumero();
    EXPECT_EQ(dialogos.lastText(), kMsgControleInternoInexistente);
    t.edtnumero_controle->setText(QStringLiteral("30"));
    t.FiltrarNumero();
    ASSERT_EQ(t.dbitens->rowCount(), 2);
    EXPECT_EQ(t.dbitens->item(0, 2)->text(), QStringLiteral("ARRUELA"));
    EXPECT_EQ(t.dbitens->item(0, 4)->text(), QStringLiteral("3,000"));
    EXPECT_EQ(t.dbitens->item(0, 7)->text(), QStringLiteral("✔"));
    EXPECT_TRUE(t.ckmarcar->isVisible());
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(t.dbitens, Qt::Key_F7);
    EXPECT_EQ(t.ckmarcar->text(), QStringLiteral("( F7 ) - Selecionar Todos os Produtos"));
    EXPECT_EQ(t.dbitens->item(1, 7)->text(), QString());
    dialogos.answerOk();
    t.btnImportarClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nenhum Produto foi Selecionado. Verifique..."));
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    emit t.dbitens->cellClicked(1, 3);
    EXPECT_EQ(t.dbitens->item(1, 7)->text(), QStringLiteral("✔"));
    t.btnImportarClick();
    ASSERT_TRUE(importacao::ImportacaoDocumento());
    EXPECT_EQ(importacao::RegistrosSelecionados()->recordCount(), 2);
    EXPECT_EQ(importacaoteste::linhas(*importacao::RegistrosEscolhidos(), {"NUMERO", "SEQ"}), (QList<QStringList>{{"30", "1"}}));
}

// The period filter's customer typed that is not on file is refused where it
// was typed, naming the field with F3's line, the typing kept (emptied, the
// period would list every customer's documents); "Filtrar" then lists
// nothing, and clicked straight after another code typed it tells once.
TEST_P(ListaControles, PeriodFilterRefusesACustomerNotOnFileWhereItWasTyped)
{
    controle(30, 1, QDate(2026, 5, 1));
    item(30, 1, "PARAFUSO", 2, 1);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    Tfrmmov_nota_fiscal_venda_importacao_controle_interno t;
    telasteste::mostrar(t);
    t.cbopcao->setFocus();
    while (t.cbopcao->currentIndex() < 1)
        QTest::keyClick(t.cbopcao, Qt::Key_Down);
    ASSERT_TRUE(t.gbperiodo->isVisible());
    telasteste::digitarESair(t.edtdata_inicial, QStringLiteral("01/05/2026"), telasteste::Saida::Tab);
    telasteste::digitarESair(t.edtdata_final, QStringLiteral("31/05/2026"), telasteste::Saida::Tab);
    const auto recusa = [](const char* codigo) {
        return QStringLiteral("O código %1 não está cadastrado em Cliente. Verifique...\r\nF3 - Abre tela de cadastro")
            .arg(QLatin1String(codigo));
    };
    dialogos.answerOk();
    telasteste::digitarESair(t.edtcliente, QStringLiteral("77"), telasteste::Saida::Tab);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), recusa("77"));
    EXPECT_EQ(t.edtcliente->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), t.edtcliente);
    dialogos.answerOk();
    QTest::mouseClick(t.btnfiltrar_periodo, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.lastText(), recusa("77"));
    EXPECT_EQ(t.dbitens->rowCount(), 0);
    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, QStringLiteral("78"));
    dialogos.answerOk();
    QTest::mouseClick(t.btnfiltrar_periodo, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(dialogos.lastText(), recusa("78"));
    EXPECT_EQ(t.edtcliente->text(), QStringLiteral("78"));
    EXPECT_EQ(t.dbitens->rowCount(), 0);
    // A customer on file lists the period's documents.
    telasteste::digitarESair(t.edtcliente, QStringLiteral("1"), telasteste::Saida::Tab);
    QTest::mouseClick(t.btnfiltrar_periodo, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(t.dbitens->rowCount(), 1);
}

KELMARIS_ON_BOTH_ENGINES(ListaControles);

} // namespace
