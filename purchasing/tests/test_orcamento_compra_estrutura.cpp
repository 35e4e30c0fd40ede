// The yearly purchase budget by structure group: the actual purchases of
// the year per group and month, the sums under the grid, saving, copying
// into a new budget and deleting, and a group refused twice in one grid.
#include "purchasing/orcamento_compra_estrutura.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_orcamento_compra_estrutura_material.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace orcamentocompra {
namespace {

TEST(RegrasOrcamentoCompra, GrupoESomas)
{
    for (const char* codigo : {"01", "01.02", "01.02.03.004", "01.  .  .   "})
        EXPECT_EQ(GrupoDaEstrutura(QString::fromLatin1(codigo)), QStringLiteral("01.  .  .")) << codigo;
    Linha a, b;
    a.previsto = {1.005, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10.1};
    a.realizado[0] = 3.33;
    b.previsto[0] = 2.25;
    b.realizado = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.77};
    const Totais t = SomarTotais({a, b});
    // Every column and total is the sum of what the rows show.
    EXPECT_DOUBLE_EQ(a.totalPrevisto(), 13.11);
    EXPECT_DOUBLE_EQ(t.previsto[0], 3.26);
    EXPECT_DOUBLE_EQ(t.previsto[11], 10.1);
    EXPECT_DOUBLE_EQ(t.realizado[0], 3.33);
    EXPECT_DOUBLE_EQ(t.totalPrevisto, a.totalPrevisto() + b.totalPrevisto());
    EXPECT_DOUBLE_EQ(t.totalRealizado, 11.1);
    double somaMeses = 0;
    for (double v : t.realizado)
        somaMeses += v;
    EXPECT_DOUBLE_EQ(t.totalRealizado, somaMeses);
}

class OrcamentoCompra : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        for (const char* c : {"01.  .  .   ", "02.  .  .   "})
            executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                     "VALUES (:E, :C, :D, 'Sintético', '1')",
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(c)},
                      {"D", QStringLiteral("GRUPO ") + QString::fromLatin1(c).left(2)}});
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                 "VALUES (:E, '03.  .  .   ', 'ANALITICO', 'Analítico', '1')", {{"E", EmpresaAtual}});
        // Material 5 in group 01, material 6 in group 02.
        executar("UPDATE PRODUTO SET ESTRUTURA = '02.01.01.001' WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}});
        executar("UPDATE NATUREZA_OPERACAO SET GERA_FATURAMENTO_OPERACIONAL = '2' WHERE EMPRESA = :E AND CADASTRO = '2101'",
                 {{"E", EmpresaAtual}});
        executar("UPDATE NATUREZA_OPERACAO SET GERA_FATURAMENTO_OPERACIONAL = '1' WHERE EMPRESA = :E AND CADASTRO = '2949'",
                 {{"E", EmpresaAtual}});
    }
    void compra(int nota, const QDate& data, const char* natureza, int material, double total, const QVariant& ipi)
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO, NATUREZA, STATUS) "
                 "VALUES (:E, :N, 10, :D, :NA, 'Cancelada')",
                 {{"E", EmpresaAtual}, {"N", nota}, {"D", QDateTime(data, QTime(15, 30))},
                  {"NA", QString::fromLatin1(natureza)}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, TOTAL, VALOR_IPI) VALUES (:E, :N, 1, :M, :T, :I)",
                 {{"E", EmpresaAtual}, {"N", nota}, {"M", material}, {"T", total}, {"I", ipi}});
    }
};

TEST_P(OrcamentoCompra, RealizadoDoAnoPorGrupoEMes)
{
    compra(1, QDate(2026, 1, 31), "2101", 5, 100, 10);           // January, IPI included
    compra(2, QDate(2026, 1, 2), "2101", 5, 50.005, QVariant()); // no IPI value: its total
    compra(3, QDate(2026, 12, 31), "2101", 5, 7, 0);             // last day of the year
    compra(4, QDate(2025, 12, 31), "2101", 5, 999, 0);           // another year
    compra(5, QDate(2027, 1, 1), "2101", 5, 999, 0);             // another year
    compra(6, QDate(2026, 1, 10), "2949", 5, 999, 0);            // nature without the flag
    compra(7, QDate(2026, 3, 10), "2101", 6, 40, 4);             // another group
    db::Transaction tr(banco);
    const QHash<QString, Meses> r = RealizadoDoAno(tr, EmpresaAtual, 2026);
    ASSERT_TRUE(r.contains(QStringLiteral("01.")));
    const Meses um = r.value(QStringLiteral("01."));
    EXPECT_DOUBLE_EQ(um[0], 160.01);
    EXPECT_DOUBLE_EQ(um[11], 7);
    EXPECT_DOUBLE_EQ(um[2], 0);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("02."))[2], 44);
    EXPECT_EQ(r.size(), 2);
    EXPECT_EQ(LerGrupo(tr, EmpresaAtual, QStringLiteral("01.02"))->descricao, QStringLiteral("GRUPO 01"));
    EXPECT_FALSE(LerGrupo(tr, EmpresaAtual, QStringLiteral("03")).has_value());
    EXPECT_FALSE(LerGrupo(tr, EmpresaAtual, QStringLiteral("09")).has_value());
}

TEST_P(OrcamentoCompra, GravarNovoEExcluir)
{
    compra(1, QDate(2026, 2, 1), "2101", 5, 10, 1);
    Linha um, dois;
    um.estrutura = QStringLiteral("01.  .  .   ");
    um.previsto[1] = 100;
    dois.estrutura = QStringLiteral("02.  .  .   ");
    dois.previsto = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1.005};
    GravarOrcamento(banco, EmpresaAtual, 2026, {dois, um}, QDate(2026, 12, 14));
    // Saved again: the rows are replaced, numbered from 1.
    GravarOrcamento(banco, EmpresaAtual, 2026, {dois, um}, QDate(2026, 12, 14));
    EXPECT_EQ(ler(QStringLiteral("SELECT LIST(SEQ || ':' || TRIM(ESTRUTURA_MATERIAL) || ':' || CAST(TOTAL_PREVISTO AS NUMERIC(18, 2)), ' ') FROM "
                                 "(SELECT * FROM IT_ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :E AND NUMERO = 2026 ORDER BY SEQ)"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1:02.  .  .:12.01 2:01.  .  .:100.00"));
    // A group no longer synthetic is left out when the budget is read.
    executar("UPDATE ESTRUTURA_MATERIA_PRIMA SET TIPO = 'Analítico' WHERE EMPRESA = :E AND CADASTRO = '02.  .  .   '",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        const QList<Linha> lidas = LerOrcamento(tr, EmpresaAtual, 2026);
        ASSERT_EQ(lidas.size(), 1);
        EXPECT_DOUBLE_EQ(lidas[0].realizado[1], 11);
        EXPECT_EQ(ProximoNumeroOrcamento(tr, EmpresaAtual), 2027);
    }
    EXPECT_EQ(GerarNovoOrcamento(banco, EmpresaAtual, 2026, QDate(2026, 12, 14)), 2027);
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :E AND NUMERO = 2027"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2"));
    ExcluirOrcamento(banco, EmpresaAtual, 2026);
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :E AND NUMERO = 2026"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
}

// The grid: a group typed twice is refused, the actual column follows the
// group, and the boxes under the grid are the sums of its rows.
TEST_P(OrcamentoCompra, GradeRecusaGrupoRepetidoESomaTotais)
{
    compra(1, QDate(2026, 4, 1), "2101", 5, 10, 0.5);
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_orcamento_compra_estrutura_material t;
    t.edtnumero->setText(QStringLiteral("2026"));
    t.carregar(2026);
    ModeloOrcamentoEstrutura* m = t.modelo;
    m->acrescentar();
    m->acrescentar();
    t.dborcamento->setCurrentIndex(m->index(0, 0));
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("01.05"), Qt::EditRole));
    EXPECT_EQ(m->linhas()[0].descricao, QStringLiteral("GRUPO 01"));
    EXPECT_DOUBLE_EQ(m->linhas()[0].realizado[3], 10.5);
    ASSERT_TRUE(m->setData(m->index(0, ModeloOrcamentoEstrutura::colunaPrevisto(3)), QStringLiteral("20,5"), Qt::EditRole));
    t.dborcamento->setCurrentIndex(m->index(1, 0));
    dialogos.answerOk();
    m->setData(m->index(1, 0), QStringLiteral("01"), Qt::EditRole);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Estrutura 01.  .  . já se encontra lançado no Orçamento. Verifique..."));
    EXPECT_TRUE(m->linhas()[1].estrutura.isEmpty());
    m->setData(m->index(1, 0), QStringLiteral("02"), Qt::EditRole);
    m->setData(m->index(1, ModeloOrcamentoEstrutura::colunaPrevisto(3)), QStringLiteral("1,25"), Qt::EditRole);
    EXPECT_EQ(t.edttotal_previsto_mes[3]->text(), QStringLiteral("21,75"));
    EXPECT_EQ(t.edttotal_realizado_mes[3]->text(), QStringLiteral("10,50"));
    EXPECT_EQ(t.edttotal_previsto->text(), QStringLiteral("21,75"));
}

// By keyboard: Enter leaves the number for the grid, Down inside the grid
// appends a row (and another past the last one), the group is typed in.
TEST_P(OrcamentoCompra, TecladoDoNumeroAosGruposDaGrade)
{
    concederAcesso({QStringLiteral("frmmov_orcamento_compra_estrutura_material")});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_orcamento_compra_estrutura_material t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.edtnumero->setFocus();
    t.edtnumero->setText(QStringLiteral("2026"));
    QTest::keyClick(t.edtnumero, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), t.dborcamento);
    QTest::keyClick(t.dborcamento, Qt::Key_Down);
    ASSERT_EQ(t.modelo->rowCount(), 1);
    ASSERT_EQ(QApplication::focusWidget(), t.dborcamento);
    QTest::keyClick(t.dborcamento, Qt::Key_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(t.modelo->linhas()[0].descricao, QStringLiteral("GRUPO 01"));
    t.dborcamento->setFocus();
    QTest::keyClick(t.dborcamento, Qt::Key_Down);
    EXPECT_EQ(t.modelo->rowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), t.dborcamento);
}

// Enter goes to the next column that takes typing, from the cell being typed
// or from the grid; on January's planned amount of a row without structure
// the budget is done: on to "Gravar".
TEST_P(OrcamentoCompra, EnterNaGradeVaiAColunaSeguinteOuAGravar)
{
    concederAcesso({QStringLiteral("frmmov_orcamento_compra_estrutura_material")});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_orcamento_compra_estrutura_material t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.edtnumero->setText(QStringLiteral("2026"));
    telasteste::teclaNoCampo(t.edtnumero, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), t.dborcamento);
    QTest::keyClick(t.dborcamento, Qt::Key_Down);
    ASSERT_EQ(t.modelo->rowCount(), 1);
    t.dborcamento->setCurrentIndex(t.modelo->index(0, 2));
    telasteste::teclaNoCampo(t.dborcamento, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.btnGravar);

    t.dborcamento->setFocus();
    t.dborcamento->setCurrentIndex(t.modelo->index(0, 0));
    QTest::keyClick(t.dborcamento, Qt::Key_0);
    ASSERT_NE(QApplication::focusWidget(), t.dborcamento); // typing opened the cell's editor
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    telasteste::tecla(t.dborcamento, Qt::Key_Return);
    EXPECT_EQ(t.modelo->linhas()[0].descricao, QStringLiteral("GRUPO 01"));
    EXPECT_EQ(t.dborcamento->currentIndex().column(), 2); // past the description
    EXPECT_EQ(QApplication::focusWidget(), t.dborcamento);
    telasteste::teclaNoCampo(t.dborcamento, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(t.dborcamento->currentIndex().column(), 4); // past January's actual amount
    EXPECT_TRUE(dialogos.shown().empty());
}

// Left from a month's planned column goes to the previous month's planned
// column; from February to the description, from January to the structure.
TEST_P(OrcamentoCompra, SetaEsquerdaVoltaPelosMesesPrevistos)
{
    concederAcesso({QStringLiteral("frmmov_orcamento_compra_estrutura_material")});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_orcamento_compra_estrutura_material t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.modelo->acrescentar();
    const struct {
        int de, para;
    } casos[] = {{24, 22}, {6, 4}, {4, 1}, {2, 0}};
    for (const auto& c : casos) {
        t.dborcamento->setCurrentIndex(t.modelo->index(0, c.de));
        QTest::keyClick(t.dborcamento, Qt::Key_Left);
        EXPECT_EQ(t.dborcamento->currentIndex().column(), c.para) << c.de;
    }
}

KELMARIS_ON_BOTH_ENGINES(OrcamentoCompra);

} // namespace
} // namespace orcamentocompra
