// The order lookup: the status groups, the pending value, the contains
// search on the supplier's name and the window sliding back from a number.
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"
#include "purchasing/ucons_pedido_compra.h"
#include "services/mensagem_programas.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QRadioButton>
#include <QTableWidget>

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
    EXPECT_EQ(grupo(c, QStringLiteral("Faturado")), (QStringList{"3", "4"}));
    EXPECT_EQ(numeros(c, "STATUS_PEDIDO"), (QStringList{"Faturado", "Faturado"}));
    EXPECT_EQ(grupo(c, QStringLiteral("Todos")), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(numeros(c, "STATUS_PEDIDO"), (QStringList{"Pendente", "Liberado", "Faturado", "Faturado", "Pendente"}));
    // A name value starting with "*" is a contains search, quotes and accents as typed.
    c.selecionarOrdem(0);
    TextoPesquisa = QStringLiteral("*D'ÁGUA");
    c.listar();
    EXPECT_EQ(numeros(c), (QStringList{"1", "2", "3", "4"}));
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
