// The goods-operation write-off screen: what it lists for each mode, the
// typed quantities, the balance question, all-or-nothing saves on its own
// transaction and inside a caller's.
#include "estoque_teste.h"

#include "services/operacao_mercadoria.h"
#include "stock/umov_controle_operacao_mercadoria_baixa.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/tela_modal_teste.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString CnpjParte = QStringLiteral("11.222.333/0001-81");

class BaixaOperacaoMercadoria : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        // A purchase (series "U") and the company's own entry invoice put goods
        // under control for the party; a sale to it too; another party's row.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE) VALUES (:E, 31, 7, 500, 'U')",
                 {{"E", EmpresaAtual}});
        for (const auto& [seq, descricao] : {std::pair{1, "PARAFUSO"}, std::pair{2, "ARRUELA"}})
            executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, DESCRICAO) VALUES (:E, 31, :S, :D)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"D", descricao}});
        for (const auto& [numero, seq, descricao] :
             {std::tuple{400, 1, "PORCA"}, std::tuple{600, 1, "CHAPA"}, std::tuple{600, 2, "BARRA"}})
            executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, DESCRICAO) VALUES (:E, 1, :N, :S, :D)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"D", descricao}});
        controle("Compra/Entrada", 500, "U", 7, 1, 10, 5);
        controle("Compra/Entrada", 500, "U", 7, 2, 4, 4);
        controle("Venda/Entrada", 400, "1", 9, 1, 6, 6);
        controle("Compra/Entrada", 300, "1", 7, 1, 5, 0); // written off already
        controle("Venda/Saida", 600, "1", 9, 1, 8, 8);
        controle("Venda/Saida", 600, "1", 9, 2, 3, 3);
        controle("Compra/Entrada", 501, "1", 8, 1, 9, 9, "99.999.999/0001-99");
    }
    void TearDown() override
    {
        GanchoBaixaOperacaoMercadoria = nullptr;
        TesteEstoque::TearDown();
    }
    void controle(const char* tipo, int numero, const char* serie, int parte, int seq, double quantidade, double saldo,
                  const QString& cnpj = CnpjParte)
    {
        executar("INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                 "CLIENTE_FORNECEDOR, SEQ, NATUREZA_OPERACAO, CNPJ_CPF, PRODUTO, QUANTIDADE, SALDO) VALUES "
                 "(:E, :T, :N, :S, :C, :Q, '1.915', :CNPJ, 20, :QTD, :SALDO)",
                 {{"E", EmpresaAtual}, {"T", tipo}, {"N", numero}, {"S", serie}, {"C", parte}, {"Q", seq},
                  {"CNPJ", cnpj}, {"QTD", quantidade}, {"SALDO", saldo}});
    }
    PedidoBaixaOperacao pedido(const QString& modo, db::Transaction* tr = nullptr)
    {
        return {modo, CnpjParte, 900, QStringLiteral("2"), tr};
    }
    static QStringList lista(Tfrmmov_controle_operacao_mercadoria_baixa& t)
    {
        QStringList r;
        for (int i = 1; i <= t.tbtemp->recordCount(); ++i) {
            t.tbtemp->setRecNo(i);
            r << QStringLiteral("%1 %2 %3")
                     .arg(t.tbtemp->field("NUMERO").asInt())
                     .arg(t.tbtemp->field("DESCRICAO_MERCADORIA").asString())
                     .arg(t.tbtemp->field("SALDO").asDouble());
        }
        return r;
    }
    // Types a quantity in the row's "Qtde Baixa" as the user would, and leaves it by Enter.
    static void digitar(Tfrmmov_controle_operacao_mercadoria_baixa& t, int linha, const QString& texto)
    {
        t.DBGrid1->setFocus();
        t.DBGrid1->setCurrentIndex(t.DBGrid1->model()->index(linha, 0)); // lands in "Qtde Baixa"
        QApplication::processEvents();
        EXPECT_EQ(t.DBGrid1->currentIndex().column(), t.DBGrid1->model()->columnCount() - 1);
        for (const QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QStringList baixas()
    {
        return linhas("SELECT TIPO_NOTA_FISCAL, NUMERO, SEQ, ITEM, CAST(QUANTIDADE * 1000 AS INTEGER), "
                      "NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL, CAST(DATA AS VARCHAR(10)) FROM "
                      "IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E ORDER BY TIPO_NOTA_FISCAL, NUMERO, SEQ, ITEM",
                      {{"E", EmpresaAtual}});
    }
    double saldoControle(const char* tipo, int nota, int seq)
    {
        return numero("SELECT SALDO FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND TIPO_NOTA_FISCAL = :T "
                       "AND NUMERO = :N AND SEQ = :Q",
                       {{"T", tipo}, {"N", nota}, {"Q", seq}});
    }
};

TEST_P(BaixaOperacaoMercadoria, EachModeListsTheOpenRowsOfTheOtherDirectionInOrder)
{
    {
        Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Venda"));
        t.show();
        // Purchases first (by number, then description), the own entry invoices after.
        EXPECT_EQ(lista(t), (QStringList{"500 ARRUELA 4", "500 PARAFUSO 5", "400 PORCA 6"}));
        EXPECT_TRUE(t.accessGranted()); // no right was given: the screen checks none
    }
    {
        Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Compra"));
        t.show();
        EXPECT_EQ(lista(t), (QStringList{"600 BARRA 3", "600 CHAPA 8"}));
    }
}

TEST_P(BaixaOperacaoMercadoria, NothingToListClosesAtOnceWritingNothing)
{
    for (const PedidoBaixaOperacao& p :
         {pedido("Devolução"), PedidoBaixaOperacao{"Venda", "00.000.000/0000-00", 900, "2"}}) {
        EXPECT_EQ(AbrirBaixaOperacaoMercadoria(p), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(baixas().isEmpty());
}

TEST_P(BaixaOperacaoMercadoria, TypedQuantitiesAreWrittenOffOnTheStationDate)
{
    testsupport::ScriptedDialogs dialogos;
    // Opened through the hook, modal, as the invoices do.
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_controle_operacao_mercadoria_baixa*>(janela);
        ASSERT_NE(t, nullptr);
        QApplication::setActiveWindow(t);
        EXPECT_TRUE(QTest::qWaitForWindowActive(t));
        digitar(*t, 0, "2.5"); // "." typed as the decimal comma
        EXPECT_EQ(lista(*t).value(0), "500 ARRUELA 1.5");
        // "Limpar" throws the typing away.
        t->btnlimpar->click();
        EXPECT_EQ(lista(*t).value(0), "500 ARRUELA 4");
        EXPECT_TRUE(t->tbtemp->field("QUANTIDADE_BAIXADA").isNull());
        digitar(*t, 1, "3");
        digitar(*t, 2, "6");
        EXPECT_EQ(QApplication::focusWidget(), t->btnGravar); // Enter on the last row
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    });
    const int gravadas = AbrirBaixaOperacaoMercadoria(pedido("Venda"));
    EXPECT_EQ(gravadas, 2);
    EXPECT_EQ(baixas(), (QStringList{"Compra/Entrada|500|1|1|3000|900|2|2024-03-15",
                                     "Venda/Entrada|400|1|1|6000|900|2|2024-03-15"}));
    EXPECT_DOUBLE_EQ(saldoControle("Compra/Entrada", 500, 1), 2);
    EXPECT_DOUBLE_EQ(saldoControle("Venda/Entrada", 400, 1), 0);
    EXPECT_TRUE(dialogos.shown().empty());
}

// Enter on a row, as in a cell being typed, goes to the next row's
// "Qtde Baixa"; from the last row on to "Gravar".
TEST_P(BaixaOperacaoMercadoria, EnterOnARowGoesDownAndFromTheLastToGravar)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Venda"));
    telasteste::mostrar(t);
    QTableView* g = t.DBGrid1;
    const int quantidade = g->model()->columnCount() - 1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, quantidade));
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex(), g->model()->index(1, quantidade));
    EXPECT_TRUE(g->hasFocus());
    telasteste::teclaNoCampo(g, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(g->currentIndex(), g->model()->index(2, quantidade));
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_TRUE(t.btnGravar->hasFocus());
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_TRUE(baixas().isEmpty());
}

TEST_P(BaixaOperacaoMercadoria, AQuantityAboveTheBalanceIsAskedOnce)
{
    testsupport::ScriptedDialogs dialogos;
    const QString pergunta = QStringLiteral("A quantidade a baixar é maior que o saldo da Nota Fiscal 500. Confirma a baixa?");
    Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Venda"));
    t.show();
    digitar(t, 1, "7");
    dialogos.answer(ui::Button::No);
    EXPECT_FALSE(t.btnGravarClick());
    EXPECT_EQ(dialogos.lastText(), pergunta);
    EXPECT_EQ(t.DBGrid1->currentIndex().row(), 1);
    EXPECT_TRUE(baixas().isEmpty());

    dialogos.answer(ui::Button::Yes);
    EXPECT_TRUE(t.btnGravarClick());
    EXPECT_DOUBLE_EQ(saldoControle("Compra/Entrada", 500, 1), -2);
    EXPECT_EQ(baixas(), QStringList{"Compra/Entrada|500|1|1|7000|900|2|2024-03-15"});
}

TEST_P(BaixaOperacaoMercadoria, AFailedSaveLeavesNothingAndTheNextWritesOnce)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Venda"));
    t.show();
    digitar(t, 0, "1");
    digitar(t, 1, "2");
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_CONTROLE_OPERACAO_MERCADORIA"), EmpresaAtual, 2);
        dialogos.answerOk();
        EXPECT_FALSE(t.btnGravarClick());
        EXPECT_EQ(dialogos.shown().size(), 1);
    }
    EXPECT_TRUE(baixas().isEmpty());
    EXPECT_DOUBLE_EQ(saldoControle("Compra/Entrada", 500, 1), 5);
    EXPECT_TRUE(t.isVisible());
    EXPECT_TRUE(t.btnGravarClick());
    EXPECT_EQ(baixas(), (QStringList{"Compra/Entrada|500|1|1|2000|900|2|2024-03-15",
                                     "Compra/Entrada|500|2|1|1000|900|2|2024-03-15"}));
    EXPECT_DOUBLE_EQ(saldoControle("Compra/Entrada", 500, 1), 3);
    EXPECT_DOUBLE_EQ(saldoControle("Compra/Entrada", 500, 2), 3);
}

TEST_P(BaixaOperacaoMercadoria, InsideACallersTransactionNothingIsCommitted)
{
    db::Transaction chamador(banco, db::readCommittedNoWait());
    chamador.start();
    {
        Tfrmmov_controle_operacao_mercadoria_baixa t(pedido("Compra", &chamador));
        t.show();
        digitar(t, 1, "5");
        EXPECT_TRUE(t.btnGravarClick());
        EXPECT_EQ(t.gravadas(), 1);
    }
    EXPECT_TRUE(chamador.isActive());
    EXPECT_TRUE(baixas().isEmpty()); // another station sees nothing yet
    chamador.rollback();
    EXPECT_TRUE(baixas().isEmpty());
    EXPECT_DOUBLE_EQ(saldoControle("Venda/Saida", 600, 1), 8);
}

KELMARIS_ON_BOTH_ENGINES(BaixaOperacaoMercadoria);

} // namespace
