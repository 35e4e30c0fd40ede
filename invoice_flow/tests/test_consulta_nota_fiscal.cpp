// The invoice lookups: orders and their keys, the status filter, the answer
// (number and series) and leaving without a choice; the items of one invoice.
#include "frames/formularios.h"
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/mensagem_programas.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using testsupport::ScriptedDialogs;

namespace {

// Collects the number of each row the window holds, in row order, so one comparison checks both
// which invoices are listed and how they are sorted. The series is not part of it: 1/3 and 2/3
// both appear as 3.
QList<int> numerosNotas(JanelaConsulta& j)
{
    QList<int> n;
    for (int i = 0; i < j.rowCount(); ++i)
        n << j.codigo(i);
    return n;
}

// Fixture of four invoices in the current company and one in another. The screens take their input
// from globals and answer through them, so SetUp gives these known values and the tests compare
// them after a key has closed the screen.
class ConsultaNotas : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Registered as the program registers them: the access check refuses a
        // screen whose name it does not know.
        RegistrarFormulario<Tfrmcons_nota_fiscal_venda>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
        RegistrarFormulario<Tfrmcons_nota_fiscal_venda_produto>(QStringLiteral("Tfrmcons_nota_fiscal_venda_produto"));
        // Emission, number and name run in different orders across these rows, so a list sorted by
        // the wrong key does not match the expected one. Number 3 exists in series 1 and 2.
        nota(1, 1, "2024-01-12", "CARLOS", "Pendente");
        nota(1, 2, "2024-01-10", "ANA", "NFE Autorizada");
        nota(1, 3, "2024-01-11", "BRUNO", "NFE Autorizada");
        nota(2, 3, "2024-01-15", "DANI", "Cancelada");
        // Number 9 belongs to a different company. No expected list contains it, so a query that
        // ignored the company would fail the order tests.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 9, 'Pendente')",
                 {{"E", testsupport::novaEmpresa()}});
        ReiniciarProtocoloPesquisa();
        StatusPesquisaNota.clear();
        // No invoice here is in series 7. A test can therefore tell an untouched global, still "7"
        // after Esc, from one written by Enter, which becomes "1".
        SerieDocumento = QStringLiteral("7");
        CodigoSelecionado = 0;
    }
    void TearDown() override
    {
        // The globals outlive the fixture, and a status left here would narrow the lists of
        // whichever test runs next.
        StatusPesquisaNota.clear();
        SerieDocumento.clear();
        TesteComModulo::TearDown();
    }
    void nota(int serie, int numero, const char* emissao, const char* nome, const char* status)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, NOME_CLIENTE, STATUS, TOTAL) "
                 "VALUES (:E, :S, :N, :D, :C, :T, 10)",
                 {{"E", EmpresaAtual},
                  {"S", serie},
                  {"N", numero},
                  {"D", QDateTime(QDate::fromString(emissao, Qt::ISODate), QTime(0, 0))},
                  {"C", nome},
                  {"T", status}});
    }
};

TEST_P(ConsultaNotas, OrdersStatusFilterAndAnswer)
{
    // A second invoice for ANA, with the highest number and the oldest emission. By emission,
    // newest first, the rows are 2/3 (15th), 1/1 (12th), 1/3 (11th), 1/2 (10th) and 1/4 (9th),
    // which gives 3, 1, 3, 2, 4.
    nota(1, 4, "2024-01-09", "ANA", "Pendente");
    ScriptedDialogs dialogos;
    Tfrmcons_nota_fiscal_venda c;
    c.show();
    ASSERT_EQ(c.caixasOrdem.size(), 3);
    EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Consulta das Notas Fiscais de Venda..."));
    // Opened on the newest emission while a typed search looks for a number.
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{3, 1, 3, 2, 4}));
    // The handler has to be queued before the search, because the prompt opens inside
    // pesquisaDigitada. It adds no text, so the search value is just the character that was typed.
    dialogos.onDialog(consultasteste::digitarNoPrompt(QString()));
    c.pesquisaDigitada(QLatin1Char('2'));
    EXPECT_EQ(c.janela().codigoAtual(), 2);
    // The search for 2 lists by number from 2 downwards, although the screen was opened on the
    // emission order. Numbers 3 and 4 drop out of the list.
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{2, 1}));
    // By number, newest first; one number stands once per series.
    QTest::keyClick(c.grade, Qt::Key_F2);
    // Choosing an order discards the start point of the earlier search: the list is whole again.
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{4, 3, 3, 2, 1}));
    QTest::keyClick(c.grade, Qt::Key_F3);
    EXPECT_TRUE(c.caixasOrdem[1]->isChecked());
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{3, 1, 3, 2, 4}));
    // One customer's invoices by number, as the name index keeps them.
    QTest::keyClick(c.grade, Qt::Key_F4);
    // ANA 2, ANA 4, BRUNO 3, CARLOS 1, DANI 3: names ascend, and within ANA the numbers ascend
    // too, unlike the descending number order.
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{2, 4, 3, 1, 3}));
    QTest::keyClick(c.grade, Qt::Key_F2);
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{4, 3, 3, 2, 1}));

    // A typed number lists from it downwards.
    dialogos.onDialog(consultasteste::digitarNoPrompt(QString()));
    c.pesquisaDigitada(QLatin1Char('2'));
    EXPECT_EQ(c.janela().codigoAtual(), 2);
    // A value no invoice starts with says so and leaves the row in place.
    const struct {
        Qt::Key caixa;
        // achado matches an invoice and puts the cursor on a real row; digitado matches none.
        // Numbers go from 1 to 4, so '5' fails, and no customer name starts with 'Z'.
        char achado, digitado;
        const char* mensagem;
    } semNota[] = {{Qt::Key_F2, '2', '5', "Número da Nota Fiscal não Encontrado. Verifique..."},
                   {Qt::Key_F4, 'B', 'Z', "Nome do Cliente não Encontrado. Verifique..."}};
    const auto digitar = [&](char tecla) {
        dialogos.onDialog(consultasteste::digitarNoPrompt(QString()));
        c.pesquisaDigitada(QLatin1Char(tecla));
    };
    for (const auto& caso : semNota) {
        QTest::keyClick(c.grade, caso.caixa);
        digitar(caso.achado);
        const int antes = c.janela().codigoAtual();
        // With no current row the code would be 0 before and after, and the comparison below would
        // pass without proving that the row was kept.
        ASSERT_NE(antes, 0);
        dialogos.clear();
        // The message appears during the failing search, so its answer is queued first.
        dialogos.answerOk();
        digitar(caso.digitado);
        // The messages hold accented letters as UTF-8 bytes; a Latin-1 conversion would split each
        // of them into two characters and the comparison would fail.
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(c.janela().codigoAtual(), antes) << caso.mensagem;
    }
    // The last case left the name order active. Returning to the number order and searching for 2
    // makes invoice 1/2 the first row, which is the one Enter answers below.
    QTest::keyClick(c.grade, Qt::Key_F2);
    digitar('2');

    // Enter answers the number and its series.
    c.janela().setCurrentRow(0);
    QTest::keyClick(c.grade, Qt::Key_Return);
    EXPECT_EQ(CodigoSelecionado, 2);
    EXPECT_EQ(SerieDocumento, QStringLiteral("1"));
}

// Walks a list longer than one window with the Down key and compares every row read with a list
// sorted in memory, so an invoice skipped or repeated at a window's edge shows up as a difference.
TEST_P(ConsultaNotas, CustomerOrderPagesEveryInvoiceOnceWalkingTheNameIndex)
{
    // Customers of many invoices, some numbers in both series.
    QList<std::tuple<QString, int, int>> esperadas{
        {"ANA", 2, 1}, {"BRUNO", 3, 1}, {"CARLOS", 1, 1}, {"DANI", 3, 2}};
    executarEmLote([&] {
        // Numbers 10 to 139 are 130 invoices in series 1, and the 26 multiples of 5 get one more
        // in series 2. With the fixture's four the list has 160 rows.
        for (int numero = 10; numero < 140; ++numero)
            for (int serie = 1; serie <= (numero % 5 == 0 ? 2 : 1); ++serie) {
                // Since 7 and 13 share no factor, the numbers spread evenly over 13 customers, ten
                // numbers each: 10 gives 70 % 13 = 5, "CLIENTE 05", and so does 23. The two-digit
                // padding keeps the text order equal to the numeric one.
                const QString nome = QStringLiteral("CLIENTE %1").arg(numero * 7 % 13, 2, 10, QLatin1Char('0'));
                executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NOME_CLIENTE, STATUS) VALUES (:E, :S, :N, :C, 'Pendente')",
                         {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"C", nome}});
                esperadas.append({nome, numero, serie});
            }
    });
    // Tuples compare by name, then number, then series, which is the order the list must follow.
    // Changing the field order in the tuple would change the expectation.
    std::sort(esperadas.begin(), esperadas.end());
    ScriptedDialogs dialogos;
    Tfrmcons_nota_fiscal_venda c;
    c.show();
    QTest::keyClick(c.grade, Qt::Key_F4);
    ASSERT_TRUE(c.caixasOrdem[2]->isChecked());
    db::Transaction tr(banco);
    // Every window is read walking the index on the name, never sorting the
    // company's invoices.
    const auto caminhaIndice = [&] {
        // Takes the plan of the statement the window ran last, so the check covers only that one.
        // It is called once after the order is chosen and again after the walk, when later windows
        // have been read.
        const QString plano = db::Query(tr, c.janela().ultimoSql()).plan();
        EXPECT_TRUE(plano.contains(QLatin1String("ORDER IDXNOME_CLIENTE_NOTA")) && !plano.contains(QLatin1String("SORT")))
            << plano.toStdString();
    };
    caminhaIndice();
    // Down, row after row, past the windows' edges to the last invoice.
    const auto atual = [&] {
        // Reads the invoice under the grid's cursor by column name. Name, number and series
        // together identify a row; the number alone would confuse the two series.
        const auto& j = c.janela();
        const int linha = c.grade->currentIndex().row();
        return std::tuple{j.value(linha, j.columnIndex("NOME_CLIENTE")).toString(),
                          j.value(linha, j.columnIndex("NUMERO")).toInt(), j.value(linha, j.columnIndex("SERIE")).toInt()};
    };
    QList<std::tuple<QString, int, int>> lidas{atual()};
    // The limit is twice the expected count, so a cursor that kept returning to earlier rows would
    // end in a failed comparison instead of an endless loop.
    for (int i = 0; i < 2 * esperadas.size(); ++i) {
        QTest::keyClick(c.grade, Qt::Key_Down);
        // Down on the last row leaves the cursor where it is, so reading the same invoice twice in
        // a row marks the end of the list.
        if (atual() == lidas.last())
            break;
        lidas.append(atual());
    }
    // Turns the tuples into plain strings such as "CLIENTE 05 10/2", which a failed comparison can
    // print legibly.
    const auto texto = [](const QList<std::tuple<QString, int, int>>& notas) {
        std::vector<std::string> t;
        for (const auto& [nome, numero, serie] : notas)
            t.push_back(QStringLiteral("%1 %2/%3").arg(nome).arg(numero).arg(serie).toStdString());
        return t;
    };
    EXPECT_EQ(texto(lidas), texto(esperadas));
    // If the whole list fitted in one window, the walk would have crossed no edge and the
    // comparison above would say nothing about paging.
    ASSERT_GT(lidas.size(), c.janela().declaracao().tamanhoJanela);
    caminhaIndice();
}

TEST_P(ConsultaNotas, StatusFilterAndLeavingWithoutAChoice)
{
    ScriptedDialogs dialogos;
    // The status is a value, never SQL text.
    StatusPesquisaNota = QStringLiteral("NFE Autorizada' OR ''='");
    {
        Tfrmcons_nota_fiscal_venda c;
        c.show();
        // Joined into the statement, the quote would end the literal and OR ''='' would hold for
        // any row. Compared as one value, the text equals no stored status and the list is empty.
        EXPECT_TRUE(numerosNotas(c.janela()).isEmpty());
    }
    StatusPesquisaNota = QStringLiteral("NFE Autorizada");
    Tfrmcons_nota_fiscal_venda c;
    c.show();
    // Only the two authorized invoices remain, still by newest emission: number 3 of the 11th,
    // then 2 of the 10th.
    EXPECT_EQ(numerosNotas(c.janela()), (QList<int>{3, 2}));
    QTest::keyClick(c.grade, Qt::Key_Escape);
    // Both globals keep the values given in SetUp, which is how a caller recognizes that nothing
    // was chosen.
    EXPECT_EQ(CodigoSelecionado, 0);
    EXPECT_EQ(SerieDocumento, QStringLiteral("7"));
    // A filter made only of blanks counts as no filter, so all four invoices of the company are
    // listed.
    StatusPesquisaNota = QStringLiteral("   ");
    Tfrmcons_nota_fiscal_venda todas;
    todas.show();
    EXPECT_EQ(numerosNotas(todas.janela()).size(), 4);
}

TEST_P(ConsultaNotas, ItemsOfOneInvoiceInTheCallersSeries)
{
    ScriptedDialogs dialogos;
    // Only product 50 is registered; the second item refers to 51, which has no row inserted here.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, REFERENCIA, DESCRICAO) VALUES (:E, 50, 'REF-50', 'MESA')",
             {{"E", EmpresaAtual}});
    // The product code is 49 + seq: item 1 is product 50 and item 2 is 51. Invoice 3 has two items
    // in series 1 and one in series 2, so a query that ignored the series would count three.
    for (const auto& [serie, seq, desc] : {std::tuple{1, 1, "MESA"}, std::tuple{1, 2, "CADEIRA"}, std::tuple{2, 1, "OUTRA"}})
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE) "
                 "VALUES (:E, :S, 3, :Q, :P, :D, 2)",
                 {{"E", EmpresaAtual}, {"S", serie}, {"Q", seq}, {"P", 49 + seq}, {"D", desc}});
    // Number and series are the screen's input and have to be set before it is created.
    NumeroDocumento = 3;
    SerieDocumento = QStringLiteral("1");
    Tfrmcons_nota_fiscal_venda_produto p;
    p.show();
    EXPECT_EQ(p.itens().recordCount(), 2);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Consulta dos Produtos da Nota Fiscal..:   3"));
    // The item rows are inserted without a reference; REF-50 is the value held by the product row.
    EXPECT_EQ(p.itens().field("REFERENCIA").asString(), QStringLiteral("REF-50"));
    // Row 1 is the second item, so Enter must answer 51 and CADEIRA even though that product is
    // not registered.
    p.grade->setCurrentIndex(p.grade->model()->index(1, 0));
    QTest::keyClick(p.grade, Qt::Key_Return);
    EXPECT_EQ(CodigoSelecionado, 51);
    EXPECT_EQ(TextoPesquisa, QStringLiteral("CADEIRA"));
    EXPECT_EQ(SerieDocumento, QStringLiteral("1"));

    // Enter left 51 here; without the reset the check after Esc could not show that nothing was
    // answered.
    CodigoSelecionado = 0;
    SerieDocumento = QStringLiteral("2");
    Tfrmcons_nota_fiscal_venda_produto outra;
    outra.show();
    EXPECT_EQ(outra.itens().recordCount(), 1);
    QTest::keyClick(outra.grade, Qt::Key_Escape);
    EXPECT_EQ(CodigoSelecionado, 0);
    // TearDown does not reset this global, so the test that sets it does.
    NumeroDocumento = 0;
}

KELMARIS_ON_BOTH_ENGINES(ConsultaNotas);

} // namespace
