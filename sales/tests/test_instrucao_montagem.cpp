// The assembly instruction dialog: typed letters stored in capitals while
// stored text stays as it was, Enter twice leaves the memo without an empty
// line, and only "Gravar" writes.
#include "sales/umov_pedido_venda_instrucao_montagem.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "services/mensagem_programas.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

class InstrucaoMontagem : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS, OBSERVACAO_PRODUCAO) "
                 "VALUES (:E, 7, 'Pendente', 'cortar em 2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, 8, 'Pendente')", {{"E", EmpresaAtual}});
    }
    QString instrucao(int numero)
    {
        return ler("SELECT OBSERVACAO_PRODUCAO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    static void focar(QWidget& tela, QWidget* campo)
    {
        QApplication::setActiveWindow(&tela);
        campo->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

TEST_P(InstrucaoMontagem, TypedLettersInCapitalsAndEnterTwiceLeavesTheMemo)
{
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_pedido_venda_instrucao_montagem d;
    d.show();
    // Stored text shown as it is, the caret after it.
    EXPECT_EQ(d.meinstrucao_montagem->toPlainText(), "cortar em 2");
    focar(d, d.meinstrucao_montagem);
    EXPECT_EQ(d.meinstrucao_montagem->textCursor().position(), 11);
    QTest::keyClick(d.meinstrucao_montagem, Qt::Key_Return);
    telasteste::teclar(d.meinstrucao_montagem, QStringLiteral("peça ação"));
    QTest::keyClick(d.meinstrucao_montagem, Qt::Key_Return);
    QTest::keyClick(d.meinstrucao_montagem, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.btnGravar);
    d.btnGravarClick();
    EXPECT_EQ(instrucao(7), "cortar em 2\nPEÇA AÇÃO");
}

TEST_P(InstrucaoMontagem, OnlyGravarWritesAndAnEmptyInstructionOpensEmpty)
{
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 8;
    {
        Tfrmmov_pedido_venda_instrucao_montagem d;
        d.show();
        EXPECT_TRUE(d.meinstrucao_montagem->toPlainText().isEmpty());
        focar(d, d.meinstrucao_montagem);
        telasteste::teclar(d.meinstrucao_montagem, "montar");
        QTest::keyClick(d.meinstrucao_montagem, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(instrucao(8), "<null>");
    Tfrmmov_pedido_venda_instrucao_montagem d;
    d.show();
    focar(d, d.meinstrucao_montagem);
    telasteste::teclar(d.meinstrucao_montagem, "montar");
    QTest::keyClick(d.meinstrucao_montagem, Qt::Key_F10);
    EXPECT_EQ(instrucao(8), "MONTAR");
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(InstrucaoMontagem);
