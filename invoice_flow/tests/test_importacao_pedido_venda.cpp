// The sales-order picker's rules and list on a real database, the hand-back
// of its rows, and the triggers that keep the orders' billed quantities.
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "platform/db/query.h"
#include "services/importacao_documentos.h"
#include "services/mensagem_programas.h"
#include "invoice_flow/tests/linhas_importacao_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ---- Pure rules -----------------------------------------------------------

TEST(RegrasListaPedido, QuantitiesAndTheListingTest)
{
    struct Caso {
        double quantidade, cubagem, faturada;
        bool cubagemLigada;
        int casas;
        bool listado;
        double linhaQuantidade, linhaAFaturar;
    };
    const Caso casos[] = {
        {10, 0, 4, false, 3, true, 10, 6},          // 10 ordered, 4 billed: 6 offered
        {10, 0, 10, false, 3, false, 10, 0},        // fully billed
        {10, 3.456, 0, true, 2, true, 3.46, 3.46},  // cubage rows, 2 decimals
        {10, 3.456, 10, true, 2, false, 3.46, -6.54}, // fully billed quantity is never listed
        {10, 3.456, 3.456, true, 4, false, 3.456, 0}, // billed cubage, same measure
        {10, 3.45678, 0, true, 9, true, 3.4568, 3.4568}, // at most four decimals
    };
    for (const Caso& c : casos) {
        ParametrosListaPedido p;
        p.cubagemPelaQuantidade = c.cubagemLigada;
        p.casasCubagem = c.casas;
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.quantidade).arg(c.cubagem).arg(c.faturada).toStdString());
        EXPECT_EQ(ItemPedidoAFaturar(c.quantidade, c.cubagem, c.faturada, p), c.listado);
        const auto q = QuantidadesItemPedido(c.quantidade, c.cubagem, c.faturada, p);
        EXPECT_DOUBLE_EQ(q.quantidade, c.linhaQuantidade);
        if (c.listado)
            EXPECT_DOUBLE_EQ(q.aFaturar, c.linhaAFaturar);
    }
}

TEST(RegrasListaPedido, TotalsQuantityLimitOrdersAndRemark)
{
    EXPECT_DOUBLE_EQ(TotalLinhaPedido(10, 3, 0, 0), 30.00);
    EXPECT_DOUBLE_EQ(TotalLinhaPedido(10, 3, 10, 0), 27.00);
    EXPECT_DOUBLE_EQ(TotalLinhaPedido(10, 3, 10, 5), 25.65);
    EXPECT_DOUBLE_EQ(TotalLinhaPedido(10, 6, 10, 5), 51.30);
    EXPECT_DOUBLE_EQ(TotalLinhaPedido(10, 3, 0, 5), 28.50);

    EXPECT_EQ(QuantidadeAFaturarExcedida(10, 4, 7), std::optional<double>(6));
    EXPECT_EQ(QuantidadeAFaturarExcedida(10, 4, 6), std::nullopt);
    EXPECT_EQ(QuantidadeAFaturarExcedida(10, 4, 6.00004), std::nullopt); // four decimals compared
    EXPECT_EQ(QuantidadeAFaturarExcedida(10, 4, 6.0001), std::optional<double>(6));

    EXPECT_EQ(PedidosDistintos({15, 12, 15}), (QList<int>{12, 15}));
    EXPECT_EQ(ObservacaoTituloPedidos({12, 15}), QStringLiteral("REFERENTE PEDIDO DE VENDA Nº 12, 15"));
    QList<int> muitos;
    for (int i = 1200; i > 0; --i)
        muitos << i;
    EXPECT_EQ(PedidosDistintos(muitos).size(), 1200); // no cap on the chosen orders

    struct CasoIpi {
        const char* incide;
        const char* tributo;
        bool incideIpi;
    };
    for (const CasoIpi& c : {CasoIpi{"2", "00", true}, CasoIpi{"1", "00", false}, CasoIpi{"1", "50", true},
                             CasoIpi{"", "49", true}, CasoIpi{"2", "99", true}, CasoIpi{"2", "53", false},
                             CasoIpi{"", "", false}})
        EXPECT_EQ(NaturezaIncideIpi(QString::fromLatin1(c.incide), QString::fromLatin1(c.tributo)), c.incideIpi)
            << c.incide << "/" << c.tributo;
}

// ---- The list on the database -----------------------------------------------

class ListaPedidos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (:E, 1, 'CLIENTE A', 'A')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (:E, 2, 'CLIENTE B', 'B')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_IPI, TRIBUTO_IPI) "
                 "VALUES (:E, '5101', 'VENDA', '2', '00')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, IPI, NUMERO_PALLETS) VALUES (:E, 10, 'P10', 5, 2)",
                 {{"E", EmpresaAtual}});
    }
    void pedido(int numero, int cliente, const QDate& emissao, const QString& status = QStringLiteral("Pendente"))
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, NUMERO_PEDIDO, MARCA) "
                 "VALUES (:E, :N, :C, :D, :S, :OC, 'MX')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}, {"D", QDateTime(emissao, QTime(15, 30))},
                  {"S", status}, {"OC", QStringLiteral("OC%1").arg(numero)}});
    }
    void item(int numero, int seq, double quantidade, double faturada, double valor = 10, double d1 = 0,
              double d2 = 0, double cubagem = 0)
    {
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
                 "QUANTIDADE, QUANTIDADE_FATURADA, VALOR, PERCENTUAL_DESCONTO_01, PERCENTUAL_DESCONTO_02, CUBAGEM, "
                 "NATUREZA_OPERACAO, REFERENCIA, DESCONTO_ICMS) "
                 "VALUES (:E, :N, :S, 10, 'P10', 'UN', :Q, :F, :V, :D1, :D2, :CB, '5101', 'REF', 1.5)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"Q", quantidade}, {"F", faturada}, {"V", valor},
                  {"D1", d1}, {"D2", d2}, {"CB", cubagem}});
    }
};

TEST_P(ListaPedidos, FilterByNumberListsWhatIsLeftAndRefusesBadOrders)
{
    pedido(15, 1, QDate(2026, 3, 10));
    item(15, 1, 10, 4, 10, 10, 5);
    item(15, 2, 5, 5);
    pedido(16, 1, QDate(2026, 3, 10), QStringLiteral("Cancelado"));
    item(16, 1, 10, 0);
    pedido(17, 1, QDate(2026, 3, 10));
    item(17, 1, 3, 3);

    ListaImportacaoPedido l(banco, EmpresaAtual, {});
    EXPECT_EQ(l.FiltrarPorNumero(0), QStringLiteral("Nº do Pedido de Venda do Cliente não Informado ou Inexistente. Verifique..."));
    EXPECT_EQ(l.FiltrarPorNumero(99), QStringLiteral("Nº do Pedido de Venda do Cliente não Informado ou Inexistente. Verifique..."));
    EXPECT_EQ(l.FiltrarPorNumero(16), QStringLiteral("O Pedido de Venda Encontra-se com o Status \"Cancelado\". Verifique..."));
    EXPECT_EQ(l.FiltrarPorNumero(17), QString());
    EXPECT_EQ(l.lista->recordCount(), 0); // fully billed: accepted, nothing listed
    ASSERT_EQ(l.FiltrarPorNumero(15), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"NUMERO", "SEQ", "QUANTIDADE", "QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR",
                                                 "TOTAL", "REGISTRO_SELECIONADO", "ALIQUOTA_IPI", "REFERENCIA_PRODUTO",
                                                 "DESCONTO_ICMS", "NUMERO_PEDIDO"}),
              (QList<QStringList>{{"15", "1", "10", "4", "6", "51.3", "2", "5", "REF", "1.5", "OC15"}}));

    // 7 is beyond the balance and goes back to 6; 0 unmarks; the total stays.
    EXPECT_EQ(l.DefinirAFaturar(0, 7), kMsgQuantidadeAFaturarMaior);
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"QUANTIDADE_A_FATURAR", "REGISTRO_SELECIONADO", "TOTAL"}),
              (QList<QStringList>{{"6", "2", "51.3"}}));
    EXPECT_EQ(l.DefinirAFaturar(0, 0), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"QUANTIDADE_A_FATURAR", "REGISTRO_SELECIONADO", "TOTAL"}),
              (QList<QStringList>{{"0", "", "51.3"}}));
    EXPECT_FALSE(l.Importar());
}

TEST_P(ListaPedidos, FilterByPeriodTakesBothLimitsSkipsCancelledAndFillsEveryColumn)
{
    pedido(15, 1, QDate(2026, 3, 1));
    item(15, 1, 2, 0);
    pedido(12, 1, QDate(2026, 3, 31));
    item(12, 1, 3, 1);
    pedido(13, 1, QDate(2026, 4, 1));
    item(13, 1, 3, 0);
    pedido(14, 1, QDate(2026, 3, 15), QStringLiteral("Cancelado"));
    item(14, 1, 3, 0);
    pedido(18, 2, QDate(2026, 3, 15));
    item(18, 1, 3, 0);

    ListaImportacaoPedido l(banco, EmpresaAtual, {});
    EXPECT_EQ(l.FiltrarPorPeriodo({}, QDate(2026, 3, 31), 1), QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 3, 1), {}, 1), QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 31), 9), QStringLiteral("Cliente não Informado ou Inexistente. Verifique..."));
    ASSERT_EQ(l.FiltrarPorPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 31), 1), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"NUMERO", "QUANTIDADE_A_FATURAR", "MARCA", "REFERENCIA_PRODUTO", "DESCONTO_ICMS"}),
              (QList<QStringList>{{"12", "2", "MX", "REF", "1.5"}, {"15", "2", "MX", "REF", "1.5"}}));
}

TEST_P(ListaPedidos, CubageRowsCompareCubageWithBilledCubage)
{
    pedido(20, 1, QDate(2026, 3, 1));
    item(20, 1, 10, 0, 10, 0, 0, 3.456);
    item(20, 2, 10, 10, 10, 0, 0, 3.456);
    item(20, 3, 10, 3.46, 10, 0, 0, 3.456);
    ParametrosListaPedido p;
    p.cubagemPelaQuantidade = true;
    p.casasCubagem = 2;
    ListaImportacaoPedido l(banco, EmpresaAtual, p);
    ASSERT_EQ(l.FiltrarPorNumero(20), QString());
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"SEQ", "QUANTIDADE", "QUANTIDADE_A_FATURAR"}),
              (QList<QStringList>{{"1", "3.46", "3.46"}}));
}

// A pick hands back every row, marked or not; the caller sees the chosen
// ones, and a new pick never sees the rows of the last one.
TEST_P(ListaPedidos, HandBackProtocol)
{
    pedido(15, 1, QDate(2026, 3, 1));
    item(15, 1, 2, 0);
    item(15, 2, 2, 0);
    pedido(12, 1, QDate(2026, 3, 2));
    item(12, 1, 2, 0);

    importacao::IniciarSelecao();
    ListaImportacaoPedido l(banco, EmpresaAtual, {});
    ASSERT_EQ(l.FiltrarPorPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 2), 1), QString());
    l.MarcarTodos(false);
    EXPECT_FALSE(l.Importar());
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    l.MarcarTodos(true);
    l.AlternarMarca(1); // order 15, item 1
    ASSERT_TRUE(l.Importar());
    EXPECT_TRUE(importacao::ImportacaoDocumento());
    EXPECT_EQ(importacao::RegistrosSelecionados()->recordCount(), 3);
    EXPECT_EQ(importacao::PedidosSelecionados(), (QList<int>{12, 15}));
    EXPECT_EQ(importacao::ObservacaoTitulo(), QStringLiteral("REFERENTE PEDIDO DE VENDA Nº 12, 15"));
    auto escolhidos = importacao::RegistrosEscolhidos();
    ASSERT_TRUE(escolhidos);
    EXPECT_EQ(importacaoteste::linhas(*escolhidos, {"NUMERO", "SEQ"}), (QList<QStringList>{{"12", "1"}, {"15", "2"}}));
    EXPECT_EQ(l.lista->recordCount(), 0); // the picker's own list is a new one

    // A new pick clears the mark; the rows handed back stay until a pick hands back others.
    const auto entregues = importacao::RegistrosSelecionados();
    importacao::IniciarSelecao();
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    EXPECT_FALSE(importacao::RegistrosEscolhidos());
    EXPECT_EQ(importacao::RegistrosSelecionados(), entregues);
    ListaImportacaoPedido outra(banco, EmpresaAtual, {});
    ASSERT_EQ(outra.FiltrarPorPeriodo(QDate(2026, 3, 2), QDate(2026, 3, 2), 1), QString());
    outra.MarcarTodos(false);
    EXPECT_FALSE(outra.Importar());
    EXPECT_EQ(importacao::RegistrosSelecionados(), entregues);
    outra.MarcarTodos(true);
    ASSERT_TRUE(outra.Importar());
    EXPECT_NE(importacao::RegistrosSelecionados(), entregues);
    EXPECT_EQ(importacao::RegistrosSelecionados()->recordCount(), 1);
    importacao::LimparObservacaoTitulo();
}

// ---- Billed quantities kept by the database ----------------------------------

TEST_P(ListaPedidos, BilledQuantitiesFollowInvoiceItemsAndCancellation)
{
    pedido(30, 1, QDate(2026, 3, 1));
    item(30, 1, 10, 0);
    item(30, 2, 10, 0);
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE) VALUES (:E, 1, 1, 'Pendente', 1)", e);
    auto faturado = [&](int seq) {
        return ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30 AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"S", seq}});
    };
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NUMERO_PEDIDO_VENDA, "
             "SEQ_PEDIDO_VENDA) VALUES (:E, 1, 1, 1, 10, 4, 30, 1)", e);
    EXPECT_EQ(faturado(1), "4");
    executar("UPDATE IT_NOTA SET QUANTIDADE = 6 WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1", e);
    EXPECT_EQ(faturado(1), "6");
    executar("UPDATE IT_NOTA SET SEQ_PEDIDO_VENDA = 2 WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1", e);
    EXPECT_EQ(faturado(1), "0");
    EXPECT_EQ(faturado(2), "6");
    executar("DELETE FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1", e);
    EXPECT_EQ(faturado(2), "0");

    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NUMERO_PEDIDO_VENDA, "
             "SEQ_PEDIDO_VENDA) VALUES (:E, 1, 1, 2, 10, 3, 30, 1)", e);
    EXPECT_EQ(faturado(1), "3");
    executar("UPDATE NOTA SET STATUS = 'Cancelada' WHERE EMPRESA = :E AND NUMERO = 1", e);
    EXPECT_EQ(faturado(1), "0");
    // Deleting the cancelled invoice's item gives nothing back twice.
    executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 2 WHERE EMPRESA = :E AND NUMERO = 30 AND SEQ = 1", e);
    executar("DELETE FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 2", e);
    EXPECT_EQ(faturado(1), "2");
}

TEST_P(ListaPedidos, AuthorisedInvoiceBillsOrdersNamedByHand)
{
    pedido(40, 1, QDate(2026, 3, 1));
    item(40, 1, 5, 0);
    item(40, 2, 2, 2);
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO PARSIS (EMPRESA, BAIXA_PEDIDO_VENDA) VALUES (:E, 'Nota Fiscal')", e);
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE) VALUES (:E, 1, 5, 'NFE Gerada', 1)", e);
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) "
             "VALUES (:E, 1, 5, 1, 10, 5, 40, 1)", e);
    const QString sqlStatus = "SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 40";
    const QString sqlFat = "SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 40 AND SEQ = 1";
    EXPECT_EQ(ler(sqlFat, e), "0"); // not yet authorised
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = 5", e);
    EXPECT_EQ(ler(sqlFat, e), "5");
    EXPECT_EQ(ler(sqlStatus, e), "Faturado");
    executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = 5", e);
    EXPECT_EQ(ler(sqlFat, e), "0");
    EXPECT_EQ(ler(sqlStatus, e), "Pendente");
}

// The option dialog names the first choice after the company's way of
// billing; Esc leaves no choice.
TEST_P(ListaPedidos, OptionDialogChoices)
{
    testsupport::ScriptedDialogs dialogos;
    struct Caso {
        const char* forma;
        const char* rotulo;
        int escolha; // 0 first, 1 remittance, 2 return, -1 Esc
        const char* opcao;
    };
    const Caso casos[] = {{"Pedido Cliente", "Pedido de Venda", 0, "Pedido Venda"},
                          {"Controle Interno", "Controle Interno", 0, "Controle Interno"},
                          {"", "Controle Interno", 0, "Controle Interno"},
                          {"Pedido Cliente", "Pedido de Venda", 1, "Remessa"},
                          {"Pedido Cliente", "Pedido de Venda", 2, "Devolucao"},
                          {"Pedido Cliente", "Pedido de Venda", -1, ""}};
    for (const Caso& c : casos) {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, FORMA_FATURAMENTO_NOTA_FISCAL) VALUES (:E, :F) MATCHING (EMPRESA)",
                 {{"E", EmpresaAtual}, {"F", QString::fromUtf8(c.forma)}});
        importacao::DefinirOpcaoImportacao(QStringLiteral("velha"));
        Tfrmmov_nota_fiscal_venda_opcao_impressao d;
        d.show();
        EXPECT_EQ(d.rbprimeira->text(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(importacao::OpcaoImportacao(), QString());
        if (c.escolha < 0) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            (c.escolha == 0 ? d.rbprimeira : c.escolha == 1 ? d.rbremessa : d.rbdevolucao)->setChecked(true);
            d.btnselecionar->click();
        }
        EXPECT_EQ(importacao::OpcaoImportacao(), QString::fromUtf8(c.opcao)) << c.forma << c.escolha;
    }
}

// A quantity to bill shown with its thousands dot and edited where it shows
// reads back as shown; one that does not read is told, the line kept.
TEST_P(ListaPedidos, AQuantityShownWithItsThousandsDotEditedReadsAsShown)
{
    pedido(16, 1, QDate(2026, 3, 1));
    item(16, 1, 1500, 0);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    Tfrmmov_nota_fiscal_venda_importacao_pedido_venda t;
    telasteste::mostrar(t);
    t.edtnumero_pedido->setText(QStringLiteral("16"));
    t.FiltrarNumero();
    ASSERT_EQ(t.dbitens->rowCount(), 1);
    QTableWidgetItem* aFaturar = t.dbitens->item(0, 8);
    EXPECT_EQ(aFaturar->text(), QStringLiteral("1.500,000"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.dbitens->setFocus();
    t.dbitens->setCurrentCell(0, 8);
    QLineEdit* editor = telasteste::abrirCelula(t.dbitens, t.dbitens->model()->index(0, 8));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), QStringLiteral("1.500,000"));
    // "1.500,000" becomes "1.200,000": the 5 replaced by a 2.
    editor->setCursorPosition(2);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_2);
    // The only row: Enter there moves nowhere, Tab leaves the cell.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(aFaturar->text(), QStringLiteral("1.200,000"));
    EXPECT_EQ(t.dbitens->item(0, 9)->text(), QStringLiteral("✔"));
    dialogos.answerOk();
    telasteste::digitarNaCelula(t.dbitens, t.dbitens->model()->index(0, 8), QStringLiteral("12,,5"), Qt::Key_Tab);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("'12,,5' não é um valor numérico válido para o campo A Faturar."));
    EXPECT_EQ(aFaturar->text(), QStringLiteral("1.200,000"));
    EXPECT_EQ(t.dbitens->item(0, 9)->text(), QStringLiteral("✔"));
}

// The picker's screen: a filter, every row unmarked by F7, an import refused
// until a row is marked again.
TEST_P(ListaPedidos, PickerScreenMarksAndHandsBack)
{
    pedido(15, 1, QDate(2026, 3, 1));
    item(15, 1, 10, 4);
    item(15, 2, 2, 0);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    Tfrmmov_nota_fiscal_venda_importacao_pedido_venda t;
    t.show();
    EXPECT_FALSE(t.ckmarcar->isVisible());
    t.edtnumero_pedido->setText(QStringLiteral("15"));
    t.FiltrarNumero();
    ASSERT_EQ(t.dbitens->rowCount(), 2);
    EXPECT_EQ(t.dbitens->item(0, 8)->text(), QStringLiteral("6,000"));
    EXPECT_TRUE(t.ckmarcar->isVisible());
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(t.dbitens, Qt::Key_F7);
    EXPECT_EQ(t.ckmarcar->text(), QStringLiteral("( F7 ) - Selecionar Todos os Produtos"));
    EXPECT_EQ(t.dbitens->item(0, 9)->text(), QString());
    dialogos.answer(ui::Button::Yes).answerOk();
    t.btnImportarClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nenhum Produto foi Selecionado. Verifique..."));
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    telasteste::digitarNaCelula(t.dbitens, t.dbitens->model()->index(1, 8), QStringLiteral("1.5"));
    EXPECT_EQ(t.dbitens->item(1, 9)->text(), QStringLiteral("✔"));
    dialogos.answer(ui::Button::Yes);
    t.btnImportarClick();
    ASSERT_TRUE(importacao::ImportacaoDocumento());
    auto r = importacao::RegistrosEscolhidos();
    EXPECT_EQ(importacaoteste::linhas(*r, {"SEQ", "QUANTIDADE_A_FATURAR"}), (QList<QStringList>{{"2", "1.5"}}));
    importacao::LimparObservacaoTitulo();
}

TEST_P(ListaPedidos, PickerCursorRestsOnlyOnTheQuantityToBillAndTheMark)
{
    pedido(15, 1, QDate(2026, 3, 1));
    item(15, 1, 10, 4);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    Tfrmmov_nota_fiscal_venda_importacao_pedido_venda t;
    t.show();
    t.edtnumero_pedido->setText(QStringLiteral("15"));
    t.FiltrarNumero();
    ASSERT_EQ(t.dbitens->rowCount(), 1);
    for (int coluna : {0, 2, 5, 7, 8, 9}) {
        t.dbitens->setCurrentCell(0, coluna);
        EXPECT_EQ(t.dbitens->currentColumn(), coluna < 8 ? 8 : coluna) << coluna;
    }
}

// Opened from the internal control screen's order field, the picker lists
// that order at once; otherwise it starts empty.
TEST_P(ListaPedidos, PickerOpensOnTheInternalControlScreensOrder)
{
    pedido(15, 1, QDate(2026, 3, 1));
    item(15, 1, 10, 4);
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 15;
    {
        Tfrmmov_nota_fiscal_venda_importacao_pedido_venda t;
        t.show();
        EXPECT_EQ(t.dbitens->rowCount(), 0); // no internal control screen open
    }
    QWidget controleInterno;
    RegistrarFormularioAberto(&controleInterno, QStringLiteral("Tfrmmov_controle_interno"));
    Tfrmmov_nota_fiscal_venda_importacao_pedido_venda t;
    t.show();
    EXPECT_EQ(t.edtnumero_pedido->text(), QStringLiteral("15"));
    EXPECT_EQ(t.edtnome_numero->text(), QStringLiteral("CLIENTE A"));
    ASSERT_EQ(t.dbitens->rowCount(), 1);
    EXPECT_EQ(t.dbitens->item(0, 8)->text(), QStringLiteral("6,000"));
    NumeroDocumento = 0;
}

KELMARIS_ON_BOTH_ENGINES(ListaPedidos);

} // namespace
