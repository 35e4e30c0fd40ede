/*
 * Checks the customer history twice over: plain tests call its calculation rules with a fixed
 * date, and the Historico cases write customers, titles, cheques, invoices and orders, then read
 * the figures off the real screen. The screen takes its customer from the global ClienteAtual, so
 * that is set before the screen is created. Rows opened from the grids lead to recording forms,
 * which note in abertos the class, company, document and user they were opened with. The current
 * company and user are globals too, and much of the checking is that they are switched for a
 * drill-down and restored afterwards. Dialog answers are queued before the action that raises the
 * dialog.
 */
#include "parties/historico_cliente.h"
#include "parties/tests/historico_teste.h"
#include "parties/ucons_historico_cliente.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_empresa_teste.h"

#include <QColor>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;
using namespace historicoteste;
using testsupport::novaEmpresa;

TEST(RegrasHistoricoCliente, BucketsAgainstToday)
{
    // The rules take today as an argument, so a fixed date keeps the results independent of the
    // clock.
    const QDate hoje(2026, 3, 10);
    const TotaisTitulosHistorico t = SomarTitulosHistorico(
        {{hoje, 1}, {hoje.addDays(30), 2}, {hoje.addDays(31), 4}, {hoje.addDays(60), 8}, {hoje.addDays(61), 16},
         {hoje.addDays(-1), 32}, {hoje.addDays(-400), 0}},
        hoje);
    // The amounts are powers of two, so a sum tells which titles are in it: 3 is today plus day
    // 30, 12 is day 31 plus day 60, 16 is day 61. A title due today is not yet late; yesterday's
    // 32 is.
    EXPECT_DOUBLE_EQ(t.vencer30, 3);
    EXPECT_DOUBLE_EQ(t.vencer60, 12);
    EXPECT_DOUBLE_EQ(t.vencerMais60, 16);
    EXPECT_DOUBLE_EQ(t.atraso, 32);
    // 1 + 2 + 4 + 8 + 16 + 32: the overdue amount is part of the balance, and the old title with
    // nothing open adds nothing.
    EXPECT_DOUBLE_EQ(t.saldo, 63);
}

TEST(RegrasHistoricoCliente, DaysLateAndColours)
{
    const QDate hoje(2026, 3, 10);
    EXPECT_EQ(DiasAtrasoTitulo(10, hoje.addDays(-5), {}, hoje), QVariant(5));
    // Due today or later gives an invalid QVariant rather than 0, so the grid shows a blank cell.
    EXPECT_FALSE(DiasAtrasoTitulo(10, hoje, {}, hoje).isValid());
    EXPECT_FALSE(DiasAtrasoTitulo(10, hoje.addDays(3), {}, hoje).isValid());
    // Settled: the receipt, not today, counts.
    EXPECT_EQ(DiasAtrasoTitulo(0, hoje.addDays(-20), hoje.addDays(-18), hoje), QVariant(2));
    // Received five days before it was due: no value, not minus five.
    EXPECT_FALSE(DiasAtrasoTitulo(0, hoje.addDays(-20), hoje.addDays(-25), hoje).isValid());

    // Nothing left to receive wins over the past due date: a settled title is purple, and red is
    // kept for an open one that is late.
    EXPECT_EQ(CorTituloHistorico(0, hoje.addDays(-5), hoje), QColor(128, 0, 128));
    EXPECT_EQ(CorTituloHistorico(5, hoje.addDays(-1), hoje), QColor(255, 0, 0));
    // An invalid value means no colour of its own; the cheque rule differs here, as a pending
    // cheque gets an explicit black.
    EXPECT_FALSE(CorTituloHistorico(5, hoje, hoje).isValid());
    EXPECT_EQ(CorChequeHistorico(QStringLiteral("Devolvido")), QColor(255, 0, 0));
    EXPECT_EQ(CorChequeHistorico(QStringLiteral("Depósito")), QColor(0, 0, 255));
    EXPECT_EQ(CorChequeHistorico(QStringLiteral("Pendente")), QColor(0, 0, 0));
}

TEST(RegrasHistoricoCliente, OrderStatusAndTotal)
{
    struct Caso {
        const char* status;
        double qt, qf, total, faturado;
        const char* esperado;
        double valor;
    };
    // A cancelled order keeps its full total, rounded to cents (100.005 gives 100.01). A
    // part-billed one shows what is left, 100 - 40 = 60. A fully billed one shows its whole 100
    // and not the remaining 0, so the status must be settled before the value is chosen.
    const Caso casos[] = {
        {"Cancelado", 10, 0, 100.005, 0, "Cancelado", 100.01},
        {"Aberto", 0, 0, 0, 0, "Faturado", 0},               // no items
        {"Aberto", 10, 4, 100, 40, "Aberto", 60},             // part billed
        {"Aberto", 10, 10, 100, 100, "Faturado", 100},        // billed
    };
    for (const Caso& c : casos) {
        const auto s = CalcularSituacaoPedido(QString::fromLatin1(c.status), c.qt, c.qf, c.total, c.faturado);
        EXPECT_EQ(s.status, QString::fromLatin1(c.esperado)) << c.status << c.qf;
        EXPECT_DOUBLE_EQ(s.total, c.valor) << c.status << c.qf;
    }
    // The second 12 and the blank entry drop out, leaving no doubled number and no empty place
    // between slashes.
    EXPECT_EQ(JuntarNumerosPedido({"12", "15", "12", " ", "20"}), QStringLiteral("12/15/20"));
}

TEST(RegrasHistoricoCliente, TitleClickOrders)
{
    // The clicked column moves to just behind EMPRESA and the other keys follow as tie-breakers;
    // the two dates sort newest first. REFERENCIA is not a sort column, so it returns the current
    // order, which here happens to read the same as the SEQ answer.
    const QString atual = QStringLiteral("ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE");
    const std::pair<const char*, const char*> casos[] = {
        {"DOCUMENTO", "ORDER BY EMPRESA, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"NUMERO", "ORDER BY EMPRESA, NUMERO, DOCUMENTO, SERIE, SEQ"},
        {"SEQ", "ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE"},
        {"VENCIMENTO", "ORDER BY EMPRESA, VENCIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"VALOR", "ORDER BY EMPRESA, VALOR, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"DATA_RECEBIMENTO", "ORDER BY EMPRESA, DATA_RECEBIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"REFERENCIA", "ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE"},
    };
    for (const auto& [campo, ordem] : casos)
        EXPECT_EQ(OrdemTitulosHistorico(QString::fromLatin1(campo), atual), QString::fromLatin1(ordem)) << campo;
}

TEST_P(Historico, SummaryBucketsChequesAndTotals)
{
    cliente(empresa, 1, QStringLiteral("CLIENTE UM"), QStringLiteral("11.222.333/0001-81"));
    // Each amount doubles the one before, so a wrong bucket limit shows in the total: 30,00 is 10
    // + 20, 120,00 is 40 + 80, and the overdue 320 stands alone.
    titulo(empresa, 1, 100, 1, hoje, 10);
    titulo(empresa, 1, 100, 2, hoje.addDays(30), 20);
    titulo(empresa, 1, 100, 3, hoje.addDays(31), 40);
    titulo(empresa, 1, 100, 4, hoje.addDays(60), 80);
    titulo(empresa, 1, 100, 5, hoje.addDays(61), 160);
    titulo(empresa, 1, 100, 6, hoje.addDays(-1), 320);
    // Settled three days after its due date, with no balance: it is listed and has days late, but
    // adds nothing to the totals.
    titulo(empresa, 1, 90, 1, hoje.addDays(-30), 0, hoje.addDays(-27));
    // The pending 50 and the deposited 5 make the 55,00 of received cheques; the returned 70 stays
    // out.
    cheque(empresa, 1, 1, 50, QStringLiteral("Pendente"));
    cheque(empresa, 2, 1, 70, QStringLiteral("Devolvido"));
    cheque(empresa, 3, 1, 5, QStringLiteral("Depósito"));
    nota(empresa, 1, 10, 1, hoje.addDays(-40), 1000);
    nota(empresa, 1, 11, 1, hoje.addDays(-20), 3000);
    nota(empresa, 1, 12, 1, hoje.addDays(-10), 500, QStringLiteral("NFE Autorizada"));
    // Invoice 13 has the highest billing value but nature 5910, so it is listed and yet left out
    // of the total and of the largest and last purchase. Cancelled invoice 14 isn't listed at all.
    nota(empresa, 1, 13, 1, hoje.addDays(-5), 9999, QStringLiteral("Faturada"), QStringLiteral("5910"));
    nota(empresa, 1, 14, 1, hoje.addDays(-2), 7777, QStringLiteral("Cancelada"));
    // Four items name orders 31, 7, 31 and 45; the grid joins them once each in ascending order as
    // 7/31/45.
    itemNota(empresa, 1, 11, 1, 31);
    itemNota(empresa, 1, 11, 2, 7);
    itemNota(empresa, 1, 11, 3, 31);
    itemNota(empresa, 1, 11, 4, 45);
    pedido(empresa, 1, 1, QStringLiteral("Cancelado"), {{{10, 0, 10}}});
    pedido(empresa, 2, 1, QStringLiteral("Aberto"), {});
    // The first item has 10 ordered and 4 billed at 10, so 60 is left; the second adds 5, giving
    // the 65,00 expected below.
    pedido(empresa, 3, 1, QStringLiteral("Aberto"), {{{10, 4, 10}}, {{1, 0, 5}}});

    ClienteAtual = 1;
    Tfrmcons_historico_cliente t;
    t.show();
    QApplication::processEvents();
    ASSERT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtnome->text(), QStringLiteral("CLIENTE UM"));
    EXPECT_EQ(t.edtendereco->text(), QStringLiteral("RUA A CENTRO 89.010-000 BLUMENAU SC"));
    EXPECT_EQ(t.edttitulos_vencidos->text(), QStringLiteral("320,00"));
    EXPECT_EQ(t.edtvencer_30->text(), QStringLiteral("30,00"));
    EXPECT_EQ(t.edtvencer_60->text(), QStringLiteral("120,00"));
    EXPECT_EQ(t.edtvencer_mais_60->text(), QStringLiteral("160,00"));
    EXPECT_EQ(t.edtcheques_recebidos->text(), QStringLiteral("55,00"));
    // Open titles of 630 less the 55 in received cheques. The cheques are subtracted, so this
    // total can go below zero.
    EXPECT_EQ(t.edttotal_geral->text(), QStringLiteral("575,00"));
    // Billing natures only, cancelled invoices never listed.
    EXPECT_EQ(t.edttotal_nota->text(), QStringLiteral("4.500,00"));
    EXPECT_EQ(coluna(t.dbnota_fiscal, "Número"), QStringList({"13", "12", "11", "10"}));
    EXPECT_EQ(coluna(t.dbnota_fiscal, "Nr. Pedido"), QStringList({"", "", "7/31/45", ""}));
    // First, largest and last purchase come from invoices 10, 11 and 12, whose 1000, 3000 and 500
    // also make up the 4.500,00.
    EXPECT_EQ(t.edtprimeira_compra->text(), hoje.addDays(-40).toString("dd/MM/yyyy"));
    EXPECT_EQ(t.edtmaior_fatura->text(), hoje.addDays(-20).toString("dd/MM/yyyy"));
    EXPECT_EQ(t.edtvalor_maior_fatura->text(), QStringLiteral("3.000,00"));
    EXPECT_EQ(t.edtultima_compra->text(), hoje.addDays(-10).toString("dd/MM/yyyy"));
    EXPECT_EQ(t.edtvalor_ultima_compra->text(), QStringLiteral("500,00"));
    // Orders oldest first; the cancelled one keeps its value in the total.
    EXPECT_EQ(coluna(t.dbpedido, "Número"), QStringList({"3", "2", "1"}));
    EXPECT_EQ(coluna(t.dbpedido, "Status"), QStringList({"Aberto", "Faturado", "Cancelado"}));
    EXPECT_EQ(coluna(t.dbpedido, "Total"), QStringList({"65,00", "0,00", "100,00"}));
    // 65 + 0 + 100: the order without items counts as billed and brings nothing.
    EXPECT_EQ(t.edttotal_pedido->text(), QStringLiteral("205,00"));
    // Days late: overdue one day, settled three days late, none for what is not due.
    const QStringList atraso = coluna(t.dbcontas_receber, "Atraso");
    const QStringList parcelas = coluna(t.dbcontas_receber, "Parc.");
    // Checked before the rows are indexed. The list opens with the latest due date on top, so
    // last() is the settled title, and indexOf("1") finds the title due today, although the
    // settled one is also installment 1.
    ASSERT_EQ(atraso.size(), 7);
    EXPECT_EQ(atraso[parcelas.indexOf("6")], QStringLiteral("1"));
    EXPECT_EQ(atraso.last(), QStringLiteral("3"));
    EXPECT_EQ(atraso[parcelas.indexOf("1")], QString());
    // The titles in blue: only the one that orders the list.
    const auto tituloAzul = [&t] {
        const QAbstractItemModel* m = t.dbcontas_receber->model();
        QStringList azuis;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal, Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue))
                azuis << m->headerData(i, Qt::Horizontal).toString();
        return azuis;
    };
    EXPECT_EQ(tituloAzul(), QStringList{"Vecto"});
    // Re-sorted by a title click; "Saldo" does not sort, nor does "Referência".
    t.dbcontas_receberTitleClick(QStringLiteral("SEQ"));
    // By installment the two number 1 titles come together, one from each document.
    EXPECT_EQ(coluna(t.dbcontas_receber, "Parc."), QStringList({"1", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(tituloAzul(), QStringList{"Parc."});
    // A click on a column that can't sort must leave both the order text and the blue title as
    // they were.
    t.dbcontas_receberTitleClick(QStringLiteral("SALDO"));
    EXPECT_EQ(t.OrdemTitulos, QStringLiteral("ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE"));
    t.dbcontas_receberTitleClick(QStringLiteral("REFERENCIA"));
    EXPECT_EQ(tituloAzul(), QStringList{"Parc."});
    // Another customer with no purchases: none of the previous figures stay.
    cliente(empresa, 2, QStringLiteral("SEM COMPRAS"));
    ClienteAtual = 2;
    // Loads the new customer into the screen already open, which is where figures of the previous
    // one could survive.
    t.abrirCliente();
    for (QLineEdit* e : {t.edtprimeira_compra, t.edtultima_compra, t.edtvalor_ultima_compra})
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    t.close();
    // Closing clears the global, so a later history has to be given its customer again.
    EXPECT_EQ(ClienteAtual, 0);
}

// A customer saved without a postal code (or district) keeps the rest of
// the address in the header.
TEST_P(Historico, HeaderAddressKeepsItsPartsWithoutPostalCode)
{
    cliente(empresa, 3, QStringLiteral("SEM CEP"));
    // In SQL a NULL part makes a whole concatenation NULL, so an address joined without care would
    // come out empty. The missing parts must also leave no double space.
    executar("UPDATE CLIENTE SET CEP = NULL, BAIRRO = NULL WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", empresa}});
    ClienteAtual = 3;
    Tfrmcons_historico_cliente t;
    t.show();
    QApplication::processEvents();
    EXPECT_EQ(t.edtendereco->text(), QStringLiteral("RUA A BLUMENAU SC"));
    t.close();
}

// A history opened inside a document of another company (the document made
// that company current) gives the outer history its own company back when it
// closes: the outer one's invoices are still checked against the login's.
TEST_P(Historico, ANestedHistoryGivesTheOuterOneItsCompanyBack)
{
    const int outra = novaEmpresa();
    cliente(empresa, 3, QStringLiteral("CLIENTE"));
    cliente(outra, 3, QStringLiteral("CLIENTE OUTRA"));
    // EmpresaLogin is the company logged into, while EmpresaAtual follows the document being
    // worked on; the history keeps the one it opened under in EmpresaLogadaHistorico.
    EmpresaLogin = empresa;
    concederAcessoEmpresa(outra, {QStringLiteral("frmcons_historico_cliente")});
    ScriptedDialogs d;
    ClienteAtual = 3;
    Tfrmcons_historico_cliente externo;
    externo.show();
    QApplication::processEvents();
    ASSERT_EQ(EmpresaLogadaHistorico, empresa);
    {
        // Makes the other company current for this block. It is declared before the inner history,
        // so it outlives it and the inner one closes while that company is still current.
        EmpresaAtualTemporaria documento(outra);
        ClienteAtual = 3;
        Tfrmcons_historico_cliente interno;
        interno.show();
        QApplication::processEvents();
        EXPECT_EQ(EmpresaLogadaHistorico, outra);
        interno.close();
    }
    // Without the restore the outer history would go on treating the other company as its own, and
    // rows from there would skip the access check.
    EXPECT_EQ(EmpresaLogadaHistorico, empresa);
    externo.close();
}

TEST_P(Historico, OnlySettledTitlesAndEmptyLists)
{
    cliente(empresa, 2, QStringLiteral("SO QUITADOS"));
    titulo(empresa, 2, 5, 1, hoje.addDays(-3), 0, hoje.addDays(-3));
    cheque(empresa, 9, 2, 40, QStringLiteral("Baixado"));
    ClienteAtual = 2;
    Tfrmcons_historico_cliente t;
    t.show();
    QApplication::processEvents();
    for (QLineEdit* e : {t.edttitulos_vencidos, t.edtvencer_30, t.edtvencer_60, t.edtvencer_mais_60})
        EXPECT_EQ(e->text(), QStringLiteral("0,00"));
    // No open titles and one settled cheque of 40: 0 - 40. A cheque marked Baixado therefore
    // counts as received.
    EXPECT_EQ(t.edttotal_geral->text(), QStringLiteral("-40,00"));
    auto* m = t.dbcontas_receber->model();
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 128));
    // Empty lists say so and open nothing.
    ScriptedDialogs d;
    // One answer for each of the two empty grids; the size check below shows that both were used.
    d.answerOk().answerOk();
    t.abrirLinha(t.dbnota_fiscal);
    t.abrirLinha(t.dbebct);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("Não Existem Notas Fiscais a serem exibidos. Verifique..."));
    EXPECT_EQ(d.shown()[1].text, QStringLiteral("Não Existem EBCT'S a serem exibidos. Verifique..."));
    EXPECT_TRUE(abertos.empty());
    t.close();
}

TEST_P(Historico, MultiCompanyRowsAndCompanyAfterDrillDowns)
{
    const int outra = novaEmpresa();
    const int terceira = novaEmpresa();
    parsis(empresa, "2");
    // The same tax id is written with punctuation here and as bare digits in the other company, so
    // the match has to ignore the punctuation. The third company shares only customer code 5,
    // which must not be enough to be listed.
    cliente(empresa, 5, QStringLiteral("MESMO CNPJ"), QStringLiteral("11.222.333/0001-81"));
    cliente(outra, 5, QStringLiteral("MESMO CNPJ OUTRA"), QStringLiteral("11222333000181"));
    cliente(terceira, 5, QStringLiteral("OUTRO CNPJ"), QStringLiteral("99.888.777/0001-00"));
    nota(empresa, 1, 1, 5, hoje.addDays(-3), 10);
    nota(outra, 1, 2, 5, hoje.addDays(-2), 20);
    nota(terceira, 1, 3, 5, hoje.addDays(-1), 30);
    pedido(outra, 7, 5, QStringLiteral("Aberto"), {{{1, 0, 1}}});
    // A purchase where the customer's tax id is the supplier's: it joins the invoice list as
    // "Entrada" under the customer's history.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, SERIE, FORNECEDOR, EMISSAO, TOTAL, CNPJ_CPF_FORNECEDOR, NOTA) "
             "VALUES (:E, 40, '1', 3, :D, 99, '11.222.333/0001-81', 12)",
             {{"E", outra}, {"D", hoje.startOfDay()}});
    for (const char* classe : {"Tfrmcons_historico_cliente_nota_fiscal", "Tfrmcons_historico_cliente_pedido_venda",
                               "Tfrmmov_nota_fiscal_compra"})
        registrarGravadora(QString::fromLatin1(classe));

    // In the other company his code is another person's, who may use every
    // screen there.
    outraPessoaComOCodigo(outra,
                          {QStringLiteral("frmcons_historico_cliente"), QStringLiteral("frmmov_nota_fiscal_compra")});
    const QString semPrivilegio =
        QStringLiteral("Usuário sem Privilégio para Consultar os Documentos da Empresa %1. Verifique...").arg(outra);

    // Logged into the first company.
    EmpresaLogin = empresa;
    ClienteAtual = 5;
    {
        Tfrmcons_historico_cliente t;
        t.show();
        QApplication::processEvents();
        EXPECT_EQ(t.empresasListadas, QList<int>({empresa, outra}));
        // Newest first: today's purchase in row 0, the other company's sale in row 1, this
        // company's own sale in row 2. The row numbers selected below rely on this.
        EXPECT_EQ(coluna(t.dbnota_fiscal, "Empresa"),
                  QStringList({QString::number(outra), QString::number(outra), QString::number(empresa)}));
        EXPECT_EQ(coluna(t.dbnota_fiscal, "Tipo NF"), QStringList({"Entrada", "Saída  ", "Saída  "}));
        EXPECT_EQ(coluna(t.dbnota_fiscal, "Nr. Pedido")[0], QStringLiteral("12"));

        // The other company's rows open only with his own right there.
        {
            ScriptedDialogs d;
            d.answerOk();
            // The user code of the login does have rights in that company, but there it belongs to
            // someone else, so the check has to go by the person and not by the code.
            t.dbnota_fiscal->selectRow(1);
            t.abrirLinha(t.dbnota_fiscal);
            EXPECT_EQ(d.lastText(), semPrivilegio);
            EXPECT_TRUE(abertos.empty());
            // A refusal must leave the current company untouched; switching before the check would
            // strand the screen in the other one.
            EXPECT_EQ(EmpresaAtual, empresa);
        }
        concederAcessoEmpresa(outra, {QStringLiteral("frmcons_historico_cliente")});

        // A read-only view of the other company: that company stays current
        // until the history closes.
        t.dbnota_fiscal->selectRow(1);
        t.abrirLinha(t.dbnota_fiscal);
        ASSERT_EQ(abertos.size(), 1u);
        EXPECT_EQ(abertos[0].classe, QStringLiteral("Tfrmcons_historico_cliente_nota_fiscal"));
        EXPECT_EQ(abertos[0].empresa, outra);
        EXPECT_EQ(abertos[0].serie, QStringLiteral("1"));
        EXPECT_TRUE(abertos[0].serieInformada);
        EXPECT_EQ(abertos[0].numero, 2);
        EXPECT_EQ(EmpresaAtual, outra);
        // The flag tells the opened form that a series was passed, and is taken down afterwards so
        // that a later opening doesn't inherit it.
        EXPECT_FALSE(SerieDocumentoInformada);
        EXPECT_EQ(ClienteAtual, 5);
        t.abrirLinha(t.dbpedido);
        ASSERT_EQ(abertos.size(), 2u);
        EXPECT_EQ(abertos[1].empresa, outra);
        EXPECT_EQ(abertos[1].numero, 7);
        EXPECT_EQ(EmpresaAtual, outra);

        // The purchase invoice edits: it also needs his right to its screen there.
        t.dbnota_fiscal->selectRow(0);
        {
            ScriptedDialogs d;
            d.answerOk();
            t.abrirLinha(t.dbnota_fiscal);
            // Access to the history there was enough for viewing the sale, but this form can
            // write, so its own right is asked for as well.
            EXPECT_EQ(d.lastText(), semPrivilegio);
            EXPECT_EQ(abertos.size(), 2u);
        }
        concederAcessoEmpresa(outra, {QStringLiteral("frmmov_nota_fiscal_compra")});
        // And his own user's password there, asked once: given up, nothing opens.
        senhaDaPessoaEm(outra, QStringLiteral("FILIAL"));
        const int usuarioLogin = UsuarioAtual;
        {
            ScriptedDialogs d;
            // An empty list of passwords plays the person giving up at the prompt.
            d.onDialog(testsupport::digitarSenhaEmpresa({}));
            t.abrirLinha(t.dbnota_fiscal);
            EXPECT_EQ(abertos.size(), 2u);
        }
        {
            ScriptedDialogs d;
            d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("filial")}));
            t.abrirLinha(t.dbnota_fiscal);
        }
        ASSERT_EQ(abertos.size(), 3u);
        EXPECT_EQ(abertos[2].classe, QStringLiteral("Tfrmmov_nota_fiscal_compra"));
        EXPECT_EQ(abertos[2].empresa, outra);
        EXPECT_EQ(abertos[2].numero, 40);
        EXPECT_EQ(abertos[2].fornecedor, 3);
        // It writes as his own user there; the login's comes back after it.
        EXPECT_EQ(abertos[2].usuario, usuarioDaPessoaEm(outra));
        EXPECT_NE(abertos[2].usuario, usuarioLogin);
        EXPECT_EQ(UsuarioAtual, usuarioLogin);
        EXPECT_EQ(EmpresaAtual, outra);
        // A second opening in the same run asks nothing.
        t.abrirLinha(t.dbnota_fiscal);
        ASSERT_EQ(abertos.size(), 4u);
        // No dialog script is active here: the password given once still holds, and the form again
        // runs as the same user.
        EXPECT_EQ(abertos[3].usuario, abertos[2].usuario);
        t.close();
    }
    // Drill-downs left the other company current while the history stayed open; closing it is what
    // brings the first one back.
    EXPECT_EQ(EmpresaAtual, empresa);
    EXPECT_EQ(ClienteAtual, 0);
}

// A drill-down leaves the row's company current while the history is open:
// the service call its S.A.C. button opens writes there, so it opens only as
// the person's own user there, proven by his password, and runs as him.
TEST_P(Historico, TheServiceCallOpenedAfterADrillDownRunsAsThePersonsProvenUserThere)
{
    const int outra = novaEmpresa();
    parsis(empresa, "2");
    cliente(empresa, 5, QStringLiteral("MESMO CNPJ"), QStringLiteral("11.222.333/0001-81"));
    cliente(outra, 5, QStringLiteral("MESMO CNPJ OUTRA"), QStringLiteral("11222333000181"));
    nota(outra, 1, 2, 5, hoje.addDays(-2), 20);
    for (const char* classe : {"Tfrmcons_historico_cliente_nota_fiscal", "Tfrmmov_servico_atendimento_cliente"})
        registrarGravadora(QString::fromLatin1(classe));
    const QStringList telas{QStringLiteral("frmcons_historico_cliente"),
                            QStringLiteral("frmmov_servico_atendimento_cliente")};
    // There his code is another person's, who may use the same screens.
    outraPessoaComOCodigo(outra, telas);
    concederAcessoEmpresa(outra, telas);
    senhaDaPessoaEm(outra, QStringLiteral("FILIAL"));
    const int usuarioLogin = UsuarioAtual;
    const int usuarioOutra = usuarioDaPessoaEm(outra);
    // If both users had the same code, the checks on who opened each form would prove nothing.
    ASSERT_NE(usuarioOutra, usuarioLogin);

    EmpresaLogin = empresa;
    ClienteAtual = 5;
    Tfrmcons_historico_cliente t;
    telasteste::mostrar(t);
    QApplication::processEvents();
    ASSERT_EQ(t.dbnota_fiscal->model()->rowCount(), 1);
    // Opened through the grid cell, as the user does. This leaves the other company current, which
    // is the starting point for the S.A.C. button.
    telasteste::abrirCelula(t.dbnota_fiscal, t.dbnota_fiscal->model()->index(0, 0));
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].usuario, usuarioLogin); // a view: nothing asked
    ASSERT_EQ(EmpresaAtual, outra);

    {
        SCOPED_TRACE("his password there given up: the call does not open");
        ScriptedDialogs d;
        d.onDialog(testsupport::digitarSenhaEmpresa({}));
        telasteste::clicar(t.btnsac);
        // The count is still the one from the invoice view: without the password the form isn't
        // created under any user.
        EXPECT_EQ(abertos.size(), 1u);
    }
    {
        SCOPED_TRACE("given: it opens there as his user there");
        ScriptedDialogs d;
        d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("filial")}));
        telasteste::clicar(t.btnsac);
        ASSERT_EQ(abertos.size(), 2u);
        EXPECT_EQ(abertos[1].classe, QStringLiteral("Tfrmmov_servico_atendimento_cliente"));
        EXPECT_EQ(abertos[1].empresa, outra);
        EXPECT_EQ(abertos[1].cliente, 5);
        EXPECT_EQ(abertos[1].usuario, usuarioOutra);
    }
    EXPECT_EQ(UsuarioAtual, usuarioLogin);
    EXPECT_EQ(EmpresaLogin, empresa);
    t.close();
    EXPECT_EQ(EmpresaAtual, empresa);
}

TEST_P(Historico, EmptyTaxIdListsTheCurrentCompanyOnlyAndNoPurchases)
{
    const int outra = novaEmpresa();
    parsis(empresa, "2");
    // Two empty tax ids are equal as text, so comparing them would tie together unrelated
    // customers. The purchase with an empty supplier id below sets the same trap inside the
    // current company.
    cliente(empresa, 6, QStringLiteral("SEM CNPJ"), QStringLiteral(""));
    cliente(outra, 6, QStringLiteral("SEM CNPJ OUTRA"), QStringLiteral(""));
    nota(empresa, 1, 1, 6, hoje, 10);
    nota(outra, 1, 2, 6, hoje, 20);
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, SERIE, FORNECEDOR, EMISSAO, TOTAL, CNPJ_CPF_FORNECEDOR) "
             "VALUES (:E, 41, '1', 3, :D, 99, '')",
             {{"E", empresa}, {"D", hoje.startOfDay()}});
    ClienteAtual = 6;
    Tfrmcons_historico_cliente t;
    t.show();
    QApplication::processEvents();
    // Neither the other company's invoice 2 nor purchase 41 appears.
    EXPECT_EQ(coluna(t.dbnota_fiscal, "Número"), QStringList({"1"}));
    t.close();
}

TEST_P(Historico, AutomaticOverdueCheck)
{
    cliente(empresa, 8, QStringLiteral("EM DIA"));
    cliente(empresa, 9, QStringLiteral("ATRASADO"));
    titulo(empresa, 8, 1, 1, hoje, 100);
    titulo(empresa, 9, 1, 1, hoje.addDays(-10), 1234.5);
    titulo(empresa, 9, 1, 2, hoje.addDays(10), 100);
    // Set once for the three openings below: in this mode the history first looks for overdue
    // titles and decides by itself whether to stay on screen.
    ConsultaHistoricoAutomatica = true;
    {
        ScriptedDialogs d; // nothing asked
        ClienteAtual = 8;
        Tfrmcons_historico_cliente t;
        t.show();
        QApplication::processEvents();
        // The one title is due today, which isn't late, so the history closes again without
        // asking.
        EXPECT_FALSE(t.isVisible());
    }
    for (const ui::Button resposta : {ui::Button::No, ui::Button::Yes}) {
        ScriptedDialogs d;
        d.answer(resposta);
        ClienteAtual = 9;
        Tfrmcons_historico_cliente t;
        t.show();
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.shown()[0].caption, QStringLiteral(" A T E N Ç Ã O    !  !  !"));
        // Overdue is the title of 1.234,50; the balance adds the 100 due in ten days, giving
        // 1.334,50.
        EXPECT_EQ(d.shown()[0].text, QStringLiteral("O cliente ATRASADO,\nPossui  R$ 1.234,50  em atraso e R$ 1.334,50 "
                                                     "em saldo a receber.\nDesejas consultar todo o histórico do "
                                                     "cliente ?"));
        // Yes keeps the history open and No takes it away, so visibility follows the answer.
        EXPECT_EQ(t.isVisible(), resposta == ui::Button::Yes);
        t.close();
    }
}
TEST_P(Historico, SalesScreensOpenTheWarningOnlyWhenTheCompanyAsks)
{
    cliente(empresa, 9, QStringLiteral("ATRASADO"));
    titulo(empresa, 9, 1, 1, hoje.addDays(-10), 50);
    ScriptedDialogs d;
    // The company's parameter isn't on yet, so the call returns without a dialog even though the
    // customer is late.
    ConsultarHistoricoAutomatico(9, QStringLiteral("Pedido"));
    EXPECT_TRUE(d.shown().empty());
    executar("UPDATE PARSIS SET CONSULTAR_HISTORICO_CLIENTE = '2' WHERE EMPRESA = :E", {{"E", empresa}});
    // The parameters are held in memory, so the changed row takes effect after they are read
    // again.
    AbrirParametrosEmpresa();
    d.answer(ui::Button::No);
    // A customer other than the one checked, to show that the call lends ClienteAtual to the
    // history and puts 3 back, although closing the history clears it.
    ClienteAtual = 3;
    ConsultarHistoricoAutomatico(9, QStringLiteral("Pedido"));
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.shown()[0].text.startsWith(QStringLiteral("O cliente ATRASADO,")));
    // The automatic mode is taken down again, or the next history opened by hand would also ask,
    // or close by itself.
    EXPECT_FALSE(ConsultaHistoricoAutomatica);
    EXPECT_EQ(ClienteAtual, 3);
    EXPECT_EQ(TituloTelaAtiva, QStringLiteral("Pedido"));
}

// Instantiates the Historico cases; the RegrasHistoricoCliente ones are plain tests without
// parameters and stay outside it.
KELMARIS_ON_BOTH_ENGINES(Historico);
