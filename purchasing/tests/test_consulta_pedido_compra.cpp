// The order lookup: the status groups, the pending value, the contains
// search on the supplier's name and the window sliding back from a number.
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"
#include "purchasing/ucons_cotacao.h"
#include "purchasing/ucons_pedido_compra.h"
#include "purchasing/ucons_solicitacao_devolucao.h"
#include "services/mensagem_programas.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace pedidocompra;

namespace {

class ConsultaPedidoCompra : public FixturaPedidoCompra {
protected:
    QStringList numeros(Tfrmcons_pedido_compra& c, const char* coluna = "NUMERO")
    {
        QStringList r;
        JanelaConsulta& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
        {
            const QVariant v = j.value(i, j.columnIndex(QString::fromLatin1(coluna)));
            r << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        return r;
    }
    QStringList grupo(Tfrmcons_pedido_compra& c, const QString& g)
    {
        c.definirGrupo(g);
        TextoPesquisa.clear();
        c.listar();
        return numeros(c);
    }
};

// The number box is ticked when each lookup opens; the quotation lookup
// positions on what is typed and says so when nothing begins with it; the
// return-request lookup lists by supplier with no box ticked.
TEST_P(ConsultaPedidoCompra, CaixaDoNumeroEBuscasDigitadas)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const char* sql : {"INSERT INTO COTACAO (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 3, '2026-12-01')",
                            "INSERT INTO COTACAO (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 5, '2026-12-03')",
                            "INSERT INTO IT_COTACAO_FORNECEDOR (EMPRESA, NUMERO, SEQ, NOME_FORNECEDOR) VALUES (:E, 3, 1, 'BETA')",
                            "INSERT INTO IT_COTACAO_FORNECEDOR (EMPRESA, NUMERO, SEQ, NOME_FORNECEDOR) VALUES (:E, 5, 1, 'ALFA')",
                            "INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'ZETA')",
                            "INSERT INTO SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, 11)",
                            "INSERT INTO SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 2, 10)"})
        executar(QString::fromLatin1(sql), e);
    testsupport::ScriptedDialogs dialogos;
    {
        Tfrmcons_pedido_compra c;
        c.show();
        EXPECT_EQ(c.caixasOrdem.value(2)->text(), "Consultar pelo Número do Pedido ( F4 )");
        EXPECT_TRUE(c.caixasOrdem.value(2)->isChecked());
    }
    Tfrmcons_cotacao c;
    c.show();
    QApplication::processEvents();
    ASSERT_TRUE(c.caixasOrdem.value(0)->isChecked());
    // The first list shows the newest quotations first, the number box
    // ticked for what is typed next.
    const auto listados = [&c] {
        QStringList r;
        for (int i = 0; i < c.janela().rowCount(); ++i)
            r << c.janela().value(i, c.janela().columnIndex("NUMERO")).toString();
        return r;
    };
    EXPECT_EQ(listados(), (QStringList{"5", "3"}));
    const struct {
        QChar tecla;
        const char* resto;
        int caixa;            // ticked after the search
        const char* mensagem; // empty: found
        const char* linha;    // the current row's number
    } casos[] = {
        {'5', "", 0, "", "5"},
        {'4', "", 0, "Número da Cotação não Encontrado. Verifique...", "5"},
        {'B', "ETA", 1, "", "3"},
        {'G', "", 1, "Fornecedor da Cotação não Encontrada. Verifique...", "3"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecla.toLatin1());
        const bool recusa = QByteArray(k.mensagem).size() > 0;
        dialogos.clear();
        dialogos.onDialog(consultasteste::digitarNoPrompt(QString::fromLatin1(k.resto)));
        if (recusa)
            dialogos.answerOk();
        c.pesquisaDigitada(k.tecla);
        EXPECT_TRUE(c.caixasOrdem.value(k.caixa)->isChecked());
        EXPECT_EQ(recusa ? dialogos.lastText() : QString(), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(c.janela().value(c.janela().currentRow(), c.janela().columnIndex("NUMERO")).toString(), k.linha);
    }

    Tfrmcons_solicitacao_devolucao d;
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.cbnumero->isChecked());
    EXPECT_EQ(d.janela().value(0, d.janela().columnIndex("NUMERO")).toString(), "1");
    // Unticked: by the supplier's name (AÇO D'ÁGUA before ZETA).
    d.cbnumero->click();
    EXPECT_EQ(d.janela().value(0, d.janela().columnIndex("NUMERO")).toString(), "2");
}

TEST_P(ConsultaPedidoCompra, GruposPendenteEStatusCalculado)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 11, 'MADEIRAS NORTE', '99')",
             {{"E", EmpresaAtual}});
    for (int n : {1, 2, 3, 4, 5})
        cabecalho(n);
    for (int n : {1, 2, 3, 4})
        ASSERT_TRUE(linha(n, 6, 2).gravado);
    executar("UPDATE PEDIDO_COMPRA SET FORNECEDOR = 11 WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
    ASSERT_TRUE(linha(5, 6, 1).gravado);
    ASSERT_TRUE(LiberarPedidoCompra(banco, EmpresaAtual, 2, 1, QDateTime::currentDateTime()));
    ASSERT_TRUE(FaturarPedidoCompra(banco, EmpresaAtual, 3));
    ASSERT_TRUE(CancelarPedidoCompra(banco, EmpresaAtual, 4, QStringLiteral("X")));
    // Half of order 1 billed: what is left is pending.
    executar("UPDATE IT_PEDIDO_COMPRA SET QUANTIDADE_FATURADA = 0.5 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});

    LiberacaoPedidoCompra = QStringLiteral("Liberado");
    Tfrmcons_pedido_compra c;
    c.show();
    QApplication::processEvents();
    // A user responsible for releases opens on the pending orders.
    EXPECT_TRUE(c.rbpendente->isChecked());
    EXPECT_EQ(numeros(c), (QStringList{"1", "5"}));
    EXPECT_EQ(numeros(c, "PENDENTE"), (QStringList{"60.19", "40.12"}));
    EXPECT_EQ(grupo(c, QStringLiteral("Liberado")), QStringList{"2"});
    // A cancelled order has nothing pending and was never billed: it is
    // listed and labelled apart from the billed ones.
    EXPECT_EQ(grupo(c, QStringLiteral("Faturado")), QStringList{"3"});
    EXPECT_EQ(numeros(c, "STATUS_PEDIDO"), QStringList{"Faturado"});
    auto* cancelado = c.findChild<QRadioButton*>(QStringLiteral("rbcancelado"));
    ASSERT_NE(cancelado, nullptr);
    EXPECT_EQ(cancelado->text(), QStringLiteral("Cancelado"));
    TextoPesquisa.clear();
    cancelado->click();
    EXPECT_TRUE(cancelado->isChecked());
    EXPECT_EQ(numeros(c), QStringList{"4"});
    EXPECT_EQ(numeros(c, "STATUS_PEDIDO"), QStringList{"Cancelado"});
    EXPECT_EQ(grupo(c, QStringLiteral("Todos")), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(numeros(c, "STATUS_PEDIDO"), (QStringList{"Pendente", "Liberado", "Faturado", "Cancelado", "Pendente"}));
    // A name value starting with "*" is a contains search, quotes and accents as typed.
    c.selecionarOrdem(0);
    // One supplier's orders of one day: the highest number first.
    TextoPesquisa = QStringLiteral("*D'ÁGUA");
    c.listar();
    EXPECT_EQ(numeros(c), (QStringList{"4", "3", "2", "1"}));
    TextoPesquisa = QStringLiteral("*NORTE");
    c.listar();
    EXPECT_EQ(numeros(c), QStringList{"5"});
    LiberacaoPedidoCompra.clear();
}

TEST_P(ConsultaPedidoCompra, JanelaDeslizaAntesDoNumeroProcurado)
{
    {
        db::Transaction tr(banco);
        db::Query q(tr, "INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, EMISSAO) "
                        "VALUES (:E, :N, 10, 'Pendente', CURRENT_DATE)");
        q.setInt("E", EmpresaAtual);
        for (int n = 1; n <= 130; ++n) {
            q.setInt("N", n);
            q.execute();
        }
        // The index statistics a company's database has after its first backup.
        for (const char* indice : {"PK_PEDIDO_COMPRA", "IDXNUMERO_DESC_PEDIDO_COMPRA"})
            db::Query(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(indice))).execute();
        tr.commit();
    }
    Tfrmcons_pedido_compra c;
    c.show();
    QApplication::processEvents();
    c.definirGrupo(QStringLiteral("Todos"));
    c.selecionarOrdem(-1);
    TextoPesquisa = QStringLiteral("50");
    c.listar();
    ASSERT_GT(c.janela().rowCount(), 0);
    EXPECT_EQ(numeros(c).first(), "50");
    ASSERT_TRUE(c.janela().subir());
    const QStringList antes = numeros(c);
    EXPECT_EQ(antes.last(), "49");
    EXPECT_FALSE(antes.contains("50"));
}

// Orders of equal value list as the lookup's order has them: a supplier's
// newest issue first and, on the same issue, the highest number; a day's
// orders by supplier. Each walks its index, sorting nothing.
TEST_P(ConsultaPedidoCompra, EmpatesSeguemAOrdemDaConsultaPeloIndice)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 21, 'ALFA', '11.111.111/0001-11')", e);
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 22, 'BETA', '22.222.222/0001-22')", e);
    for (const char* pedido : {"100, 22, '2026-03-05 08:00'", "101, 21, '2026-03-01 10:00'",
                               "102, 21, '2026-03-05 08:00'", "103, 21, '2026-03-05 08:00'",
                               "105, 21, '2026-02-01 09:00'"})
        executar(QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, STATUS) "
                                "VALUES (:E, %1, 'Pendente')")
                     .arg(QLatin1String(pedido)),
                 e);
    Tfrmcons_pedido_compra c;
    c.show();
    QApplication::processEvents();
    c.rbtodos->click();
    const auto listados = [&] {
        QStringList r;
        for (const QString& n : numeros(c))
            if (n.toInt() >= 100 && n.toInt() <= 105)
                r << n;
        return r;
    };
    const struct {
        Qt::Key tecla;
        int caixa;
        const char* indice;
        QStringList ordem;
    } casos[] = {
        {Qt::Key_F2, 0, "IDXNOME_FORN_PEDIDO_COMPRA", {"103", "102", "101", "105", "100"}},
        {Qt::Key_F3, 1, "IDXCNPJ_FORN_PEDIDO_COMPRA", {"103", "102", "101", "105", "100"}},
        {Qt::Key_F5, 3, "IDXEMISSAO_NOME_PEDIDO_COMPRA", {"105", "101", "102", "103", "100"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.indice);
        QApplication::setActiveWindow(&c);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c, k.tecla);
        QApplication::processEvents();
        ASSERT_TRUE(c.caixasOrdem.value(k.caixa)->isChecked());
        EXPECT_EQ(listados(), k.ordem);
        db::Transaction tr(banco);
        const QString plano = db::Query(tr, c.janela().ultimoSql()).plan();
        EXPECT_TRUE(plano.contains(QStringLiteral("ORDER ") + QLatin1String(k.indice))) << plano.toStdString();
        EXPECT_FALSE(plano.contains(QStringLiteral("SORT"))) << plano.toStdString();
    }
}

TEST_P(ConsultaPedidoCompra, NumeroSemTextoPercorreSoOIndiceDaOrdem)
{
    // Enough orders for the engine to weigh gathering the rows of another index.
    {
        db::Transaction tr(banco);
        db::Query q(tr, "INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, EMISSAO) "
                        "VALUES (:E, :N, 10, 'Pendente', CURRENT_DATE)");
        q.setInt("E", EmpresaAtual);
        for (int n = 1; n <= 5000; ++n) {
            q.setInt("N", n);
            q.execute();
        }
        tr.commit();
    }
    Tfrmcons_pedido_compra c;
    c.show();
    QApplication::processEvents();
    c.definirGrupo(QStringLiteral("Todos"));
    c.selecionarOrdem(-1);
    TextoPesquisa.clear();
    c.listar();
    ASSERT_EQ(c.janela().rowCount(), 60);
    EXPECT_EQ(numeros(c).first(), "1");
    // The first window walks the number order alone: the descending index
    // over the same columns is never read in full beside it.
    db::Transaction tr(banco);
    const QString plano = db::Query(tr, c.janela().ultimoSql()).plan();
    EXPECT_EQ(plano.trimmed().toStdString(), "PLAN (P ORDER PK_PEDIDO_COMPRA)");
    // The number box, which the lookup opens with, walks the same way.
    c.selecionarOrdem(2);
    TextoPesquisa.clear();
    c.listar();
    EXPECT_EQ(numeros(c).first(), "1");
    EXPECT_EQ(db::Query(tr, c.janela().ultimoSql()).plan().trimmed().toStdString(),
              "PLAN (P ORDER PK_PEDIDO_COMPRA)");
}

KELMARIS_ON_BOTH_ENGINES(ConsultaPedidoCompra);

} // namespace

namespace {

class HistoricoFornecedorPedido : public FixturaPedidoCompra {};

TEST_P(HistoricoFornecedorPedido, PassaSomentePelosPedidosDoFornecedor)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'OUTRO')", {{"E", EmpresaAtual}});
    for (int n : {3, 5, 7, 9})
        cabecalho(n);
    executar("UPDATE PEDIDO_COMPRA SET FORNECEDOR = 11 WHERE EMPRESA = :E AND NUMERO = 7", {{"E", EmpresaAtual}});
    executar("UPDATE PEDIDO_COMPRA SET DIAS_10 = 90 WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
    ASSERT_TRUE(linha(5, 5, 2).gravado);
    NumeroDocumento = 5;
    FornecedorAtual = 10;
    Tfrmcons_historico_fornecedor_pedido_compra h;
    EXPECT_EQ(h.edtnumero->text(), "5");
    EXPECT_EQ(h.campo("NOME_FORNECEDOR")->text(), QStringLiteral("AÇO D'ÁGUA LTDA"));
    EXPECT_EQ(h.campo("DIAS_10")->text(), "90");
    EXPECT_EQ(h.campo("NUMERO_PEDIDO")->text(), "OC-7");
    ASSERT_EQ(h.dbitens->rowCount(), 1);
    EXPECT_EQ(h.dbitens->item(0, 5)->text(), "24,000");
    // Order 7 is another supplier's: stepping passes over it, and stops at the ends.
    h.btnProximoClick();
    EXPECT_EQ(h.edtnumero->text(), "9");
    h.btnProximoClick();
    EXPECT_EQ(h.edtnumero->text(), "9");
    h.btnAnteriorClick();
    h.btnAnteriorClick();
    h.btnAnteriorClick();
    EXPECT_EQ(h.edtnumero->text(), "3");
    EXPECT_EQ(h.dbitens->rowCount(), 0);
    NumeroDocumento = 0;
    FornecedorAtual = 0;
}

KELMARIS_ON_BOTH_ENGINES(HistoricoFornecedorPedido);

} // namespace
