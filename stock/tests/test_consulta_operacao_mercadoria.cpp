// The goods-operation consultation: which invoices each status and list kind
// shows and in what order, the goods lines with their write-offs under an
// invoice, and what opening a line hands to the invoice views.
#include "estoque_teste.h"

#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "stock/consulta_operacao_mercadoria.h"
#include "stock/ucons_controle_operacao_mercadoria.h"
#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_entrada.h"
#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_saida.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

// Customer 9 and supplier 7 share this CNPJ. That is what lets a filter by supplier 7 also find
// the own entry invoice 400, whose party code is 9.
const QString CnpjConsulta = QStringLiteral("11.222.333/0001-81");
const QString CnpjOutraParte = QStringLiteral("99.999.999/0001-99");

// Fixture with one fixed set of invoices, control rows and write-offs that every test here starts
// from. The list tests read it through notas() and mercadorias(), which flatten the results to
// text so that a single comparison checks both content and order; the screen tests drive the forms
// over the same rows. Changing a seeded row therefore shifts expected lists, grid row positions
// and counts in several tests at once.
class ConsultaOperacaoMercadoria : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        // One party registered as customer 9 and supplier 7; supplier 8 is another.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 9, 'CLIENTE NOVE', :C)",
                 {{"E", EmpresaAtual}, {"C", CnpjConsulta}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 7, 'FORNECEDOR SETE', :C)",
                 {{"E", EmpresaAtual}, {"C", CnpjConsulta}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 8, 'FORNECEDOR OITO', :C)",
                 {{"E", EmpresaAtual}, {"C", CnpjOutraParte}});
        // The two natures split the data for the nature filter: the sales control rows carry
        // 5.915, the purchases and invoice 400 carry 1.915.
        for (const char* n : {"5.915", "1.915"})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :N, 'REMESSA')",
                     {{"E", EmpresaAtual}, {"N", n}});
        // Sales 600 (open and over-written-off rows) and 610 (closed); the own
        // entry invoice 400 is dated after every purchase.
        for (const auto& [numero, emissao] : {std::pair{600, "2024-03-01"}, std::pair{610, "2024-03-05"},
                                             std::pair{400, "2024-03-10"}})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, CLIENTE, TOTAL) VALUES (:E, 1, :N, :D, 9, 150)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"D", emissao}});
        // Descriptions differ within one product on purpose: sequences 1 and 2 of sale 600 are
        // both product 20, and sequences 3 and 4 are both product 1. The description in a goods
        // line thus tells which row it was taken from.
        for (const auto& [numero, seq, descricao] :
             {std::tuple{600, 1, "CHAPA"}, std::tuple{600, 2, "CHAPA CORTADA"}, std::tuple{600, 3, "SERVICO A"},
              std::tuple{600, 4, "SERVICO B"}, std::tuple{610, 1, "BARRA"}, std::tuple{400, 1, "PORCA"}})
            executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, DESCRICAO) VALUES (:E, 1, :N, :S, :D)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"D", descricao}});
        // A purchase has two numbers: NUMERO is internal (31) and NOTA is the supplier's (500).
        // The control rows and write-offs below use the supplier's number, so reading the entry or
        // its items means going from 500 to 31.
        for (const auto& [interno, nota, fornecedor, recebimento] :
             {std::tuple{31, 500, 7, "2024-02-10"}, std::tuple{32, 501, 7, "2024-02-20"},
              std::tuple{33, 502, 8, "2024-02-25"}})
            executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, RECEBIMENTO, TOTAL) "
                     "VALUES (:E, :I, :F, :N, 'U', :R, 80)",
                     {{"E", EmpresaAtual}, {"I", interno}, {"F", fornecedor}, {"N", nota}, {"R", recebimento}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, DESCRICAO) VALUES (:E, 31, 1, 'PARAFUSO')",
                 {{"E", EmpresaAtual}});

        // Arguments run type, number, series, party, sequence, product, quantity, balance, nature.
        // The sign of the balance decides the status: above zero is open, zero or less is written
        // off. Sale 600 has rows of both sorts (8 and -1), so it is listed under either status,
        // while 610 with balance 0 shows just as written off.
        controle("Venda/Saida", 600, "1", 9, 1, 20, 10, 8, "5.915");
        controle("Venda/Saida", 600, "1", 9, 2, 20, 3, -1, "5.915"); // written off beyond its quantity
        controle("Venda/Saida", 600, "1", 9, 3, 1, 1, 1, "5.915");
        controle("Venda/Saida", 600, "1", 9, 4, 1, 1, 1, "5.915");
        controle("Venda/Saida", 610, "1", 9, 1, 21, 2, 0, "5.915");
        // Of supplier 7's purchases, 500 is untouched (5 of 5) and 501 is used up (0 of 5), so a
        // status filter separates them. Purchase 502 has the other CNPJ and separates the parties.
        controle("Compra/Entrada", 500, "U", 7, 1, 30, 5, 5, "1.915");
        controle("Compra/Entrada", 501, "U", 7, 1, 30, 5, 0, "1.915");
        controle("Compra/Entrada", 502, "U", 8, 1, 30, 5, 5, "1.915", CnpjOutraParte);
        // The type begins with Venda and the invoice is stored in NOTA like a sale, yet it is
        // listed among the entries.
        controle("Venda/Entrada", 400, "1", 9, 1, 40, 6, 6, "1.915");
        // The amounts agree with the balances given above: 10 - 2 = 8 for the first row and 3 - 4
        // = -1 for the second. Nothing here computes the balance, so both sides have to be edited
        // together.
        baixa("Venda/Saida", 600, 1, 1, 2, 500, "U");
        baixa("Venda/Saida", 600, 2, 1, 4, 501, "U");
    }
    // Stores one control row with the balance exactly as passed. It does not look at write-offs,
    // which lets a test set a negative balance directly.
    void controle(const char* tipo, int numero, const char* serie, int parte, int seq, int produto, double quantidade,
                  double saldo, const char* natureza, const QString& cnpj = CnpjConsulta)
    {
        executar("INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                 "CLIENTE_FORNECEDOR, SEQ, NATUREZA_OPERACAO, CNPJ_CPF, PRODUTO, QUANTIDADE, SALDO) VALUES "
                 "(:E, :T, :N, :S, :C, :Q, :NAT, :CNPJ, :P, :QTD, :SALDO)",
                 {{"E", EmpresaAtual}, {"T", tipo}, {"N", numero}, {"S", serie}, {"C", parte}, {"Q", seq},
                  {"NAT", natureza}, {"CNPJ", cnpj}, {"P", produto}, {"QTD", quantidade}, {"SALDO", saldo}});
    }
    // Copies the key, including series and party, from the control row it writes off, so
    // controle() has to run first: with no matching row the SELECT yields nothing and no write-off
    // is stored. The balance of the control row is left as it was.
    void baixa(const char* tipo, int numero, int seq, int item, double quantidade, int nota, const char* serie)
    {
        executar("INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                 "CLIENTE_FORNECEDOR, SEQ, ITEM, DATA, QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL) "
                 "SELECT EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, :I, '2024-03-20', :Q, "
                 ":NF, :SF FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND TIPO_NOTA_FISCAL = :T AND "
                 "NUMERO = :N AND SEQ = :S",
                 {{"E", EmpresaAtual}, {"T", tipo}, {"N", numero}, {"S", seq}, {"I", item}, {"Q", quantidade},
                  {"NF", nota}, {"SF", serie}});
    }
    // One text per invoice, in the order returned. For a purchase the date shown is the receipt
    // date: purchase 500 appears with 2024-02-10, its RECEBIMENTO.
    QStringList notas(const FiltroConsultaOperacao& f)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        QStringList r;
        for (const NotaConsultaOperacao& n : ListarNotasOperacao(tr, f))
            r << QStringLiteral("%1 %2/%3 %4 %5").arg(n.tipo).arg(n.numero).arg(n.serie, n.emissao.toString(Qt::ISODate), n.nome);
        return r;
    }
    // "code description quantity saldo" for goods, "  > number/series date quantity" for write-offs.
    QStringList mercadorias(const char* tipo, int numero, const char* serie, int parte, StatusConsultaOperacao s)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Four fields are enough to find the goods: type, number, series and party code. Date,
        // name and CNPJ stay at their defaults, so the listing must not depend on them here.
        NotaConsultaOperacao n;
        n.tipo = QString::fromLatin1(tipo);
        n.numero = numero;
        n.serie = QString::fromLatin1(serie);
        n.codigo = parte;
        QStringList r;
        // Goods and write-offs come in one flat list, and the baixa flag tells which group of
        // fields to read: code, description, quantity and balance for goods, or number, series,
        // date and written-off quantity for a write-off.
        for (const MercadoriaConsultaOperacao& m : ListarMercadoriasOperacao(tr, EmpresaAtual, n, s))
            r << (m.baixa ? QStringLiteral("  > %1/%2 %3 %4")
                                .arg(m.numero)
                                .arg(m.serie, m.dataBaixa.toString(Qt::ISODate))
                                .arg(m.quantidadeBaixada)
                          : QStringLiteral("%1 %2 %3 %4").arg(m.codigo).arg(m.descricao).arg(m.quantidade).arg(m.saldo));
        return r;
    }
};

using S = StatusConsultaOperacao;

// The filters are given in the order company, entries or sales, party code (0 for no party),
// nature, status. Whole lists are compared, so a wrong order fails as surely as a wrong invoice.
TEST_P(ConsultaOperacaoMercadoria, StatusKindPartyAndNatureChooseTheInvoicesInTheirOrder)
{
    struct Caso {
        const char* oque;
        FiltroConsultaOperacao filtro;
        QStringList esperado;
    };
    const int e = EmpresaAtual;
    // For supplier 7 with open status, the shared CNPJ matches 500, 501 and 400; 501 drops out at
    // balance 0, leaving 500 and 400. Party 77 exists nowhere, so just the nature and the status
    // narrow that list, and 501 is the one entry with nothing left. Invoice 400 comes last among
    // the entries despite its later date, because purchases are listed as a block before it.
    const std::vector<Caso> casos = {
        {"sales, open: one open row lists the invoice", {e, false, 0, {}, S::Pendentes},
         {"Venda/Saida 600/1 2024-03-01 CLIENTE NOVE"}},
        {"sales, written off: latest issue first; 600 by its negative row", {e, false, 0, {}, S::Baixados},
         {"Venda/Saida 610/1 2024-03-05 CLIENTE NOVE", "Venda/Saida 600/1 2024-03-01 CLIENTE NOVE"}},
        {"sales, all", {e, false, 9, {}, S::Todos},
         {"Venda/Saida 610/1 2024-03-05 CLIENTE NOVE", "Venda/Saida 600/1 2024-03-01 CLIENTE NOVE"}},
        {"entries: purchases by receipt, then the own entry invoices", {e, true, 0, {}, S::Todos},
         {"Compra/Entrada 502/U 2024-02-25 FORNECEDOR OITO", "Compra/Entrada 501/U 2024-02-20 FORNECEDOR SETE",
          "Compra/Entrada 500/U 2024-02-10 FORNECEDOR SETE", "Venda/Entrada 400/1 2024-03-10 CLIENTE NOVE"}},
        {"entries of supplier 7: both passes by its CNPJ/CPF", {e, true, 7, {}, S::Pendentes},
         {"Compra/Entrada 500/U 2024-02-10 FORNECEDOR SETE", "Venda/Entrada 400/1 2024-03-10 CLIENTE NOVE"}},
        {"entries of supplier 8", {e, true, 8, {}, S::Todos}, {"Compra/Entrada 502/U 2024-02-25 FORNECEDOR OITO"}},
        {"unknown party: no party condition", {e, true, 77, QStringLiteral("1.915"), S::Baixados},
         {"Compra/Entrada 501/U 2024-02-20 FORNECEDOR SETE"}},
        {"another nature", {e, false, 0, QStringLiteral("1.915"), S::Todos}, {}},
        {"another company", {e + 1, false, 0, {}, S::Todos}, {}},
    };
    // EXPECT instead of ASSERT lets the remaining cases run after a failure, and the label names
    // the one that failed.
    for (const Caso& c : casos)
        EXPECT_EQ(notas(c.filtro), c.esperado) << c.oque;
}

// Reads the four control rows of sale 600 under each status. The merged line for product 20 shows
// the figures of its first row, 10 and 8, and not the sums 13 and 7.
TEST_P(ConsultaOperacaoMercadoria, GoodsLinesFollowedByTheirWriteOffsUnderEachStatus)
{
    // Rows 1 and 2 share product 20: one goods line, then the write-offs of
    // both; items coded below 2 are told apart by description.
    EXPECT_EQ(mercadorias("Venda/Saida", 600, "1", 9, S::Todos),
              (QStringList{"20 CHAPA 10 8", "  > 500/U 2024-03-20 2", "  > 501/U 2024-03-20 4", "1 SERVICO A 1 1",
                           "1 SERVICO B 1 1"}));
    // The status is applied to the rows before they are merged. Row 2 with balance -1 is left out
    // here, and its write-off by 501 goes with it.
    EXPECT_EQ(mercadorias("Venda/Saida", 600, "1", 9, S::Pendentes),
              (QStringList{"20 CHAPA 10 8", "  > 500/U 2024-03-20 2", "1 SERVICO A 1 1", "1 SERVICO B 1 1"}));
    // Written off past its quantity: a negative balance, counted as written off.
    EXPECT_EQ(mercadorias("Venda/Saida", 600, "1", 9, S::Baixados),
              (QStringList{"20 CHAPA CORTADA 3 -1", "  > 501/U 2024-03-20 4"}));
    // Goods with no write-off give a single line. PARAFUSO is stored under internal number 31, so
    // this also checks the step from the supplier's number to the internal one.
    EXPECT_EQ(mercadorias("Compra/Entrada", 500, "U", 7, S::Todos), (QStringList{"30 PARAFUSO 5 5"}));
    // An unknown invoice type gives an empty list rather than an error.
    EXPECT_TRUE(mercadorias("Outra", 600, "1", 9, S::Todos).isEmpty());
}

// An invoice opens its own view, but a write-off opens the view of the opposite side: sales goods
// are written off by a purchase, and purchased goods by a sale.
TEST_P(ConsultaOperacaoMercadoria, OpeningALineHandsOverTheInvoiceItsViewReads)
{
    // The positional order is type, series, number, CNPJ; the series comes before the number.
    NotaConsultaOperacao compra{QStringLiteral("Compra/Entrada"), QStringLiteral("U"), 500, CnpjConsulta};
    NotaConsultaOperacao venda{QStringLiteral("Venda/Entrada"), QStringLiteral("1"), 400, CnpjConsulta};
    MercadoriaConsultaOperacao baixaDeVenda;
    baixaDeVenda.baixa = true;
    baixaDeVenda.tipo = QStringLiteral("Venda/Saida");
    baixaDeVenda.numero = 501;
    baixaDeVenda.serie = QStringLiteral("U");
    baixaDeVenda.cnpjCpf = CnpjConsulta;
    // A copy that differs in type alone, so the type must be what picks the other view.
    MercadoriaConsultaOperacao baixaDeCompra = baixaDeVenda;
    baixaDeCompra.tipo = QStringLiteral("Compra/Entrada");
    // A goods line: baixa is left at its default and there is no invoice behind the line.
    MercadoriaConsultaOperacao mercadoria;
    mercadoria.codigo = 20;
    using T = VisaoNotaOperacao::Tela;
    // Joins the four handed-over fields into one text, so a single comparison covers them and a
    // failure prints them together.
    const auto texto = [](const VisaoNotaOperacao& v) {
        return QStringLiteral("%1 %2/%3 %4").arg(static_cast<int>(v.tela)).arg(v.numero).arg(v.serie, v.cnpjCpf);
    };
    const auto esperado = [](T t, int n, const char* s, const QString& cnpj) {
        return QStringLiteral("%1 %2/%3 %4").arg(static_cast<int>(t)).arg(n).arg(QString::fromLatin1(s), cnpj);
    };
    EXPECT_EQ(texto(VisaoDaNotaOperacao(compra)), esperado(T::Entrada, 500, "U", CnpjConsulta));
    // The sales view is handed a blank CNPJ. A purchase needs one, since two suppliers can issue
    // the same number and series.
    EXPECT_EQ(texto(VisaoDaNotaOperacao(venda)), esperado(T::Saida, 400, "1", QString()));
    EXPECT_EQ(texto(VisaoDaMercadoriaOperacao(baixaDeVenda)), esperado(T::Entrada, 501, "U", CnpjConsulta));
    EXPECT_EQ(texto(VisaoDaMercadoriaOperacao(baixaDeCompra)), esperado(T::Saida, 501, "U", QString()));
    EXPECT_EQ(VisaoDaMercadoriaOperacao(mercadoria).tela, T::Nenhuma);
}

// Follows one session on the screen: filter, choose an invoice, open a line, change the status,
// clear. The steps build on each other, so their order matters.
TEST_P(ConsultaOperacaoMercadoria, ScreenFiltersShowsWriteOffsInBlueAndStatusActsOnTheNextInvoice)
{
    // Access has to be granted before the form is created and shown, or the assertion on
    // accessGranted() stops the test.
    concederAcesso({"frmcons_controle_operacao_mercadoria"});
    Tfrmcons_controle_operacao_mercadoria t;
    t.show();
    ASSERT_TRUE(t.accessGranted());
    t.rgstatus->button(0)->click(); // Todos
    t.btnfiltrarClick();
    // The kind was not touched, so the sales are listed: 610 in row 0 and 600 in row 1, latest
    // issue first.
    ASSERT_EQ(t.dbnota->rowCount(), 2);
    EXPECT_EQ(t.dbnota->item(0, 0)->text(), "610");
    t.dbnota->setCurrentCell(1, 0);
    ASSERT_EQ(t.dbit_mercadoria->rowCount(), 5);
    EXPECT_EQ(t.dbit_mercadoria->item(0, 0)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(t.dbit_mercadoria->item(1, 4)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(t.dbit_mercadoria->item(0, 3)->text(), "8,000");
    // Enter on a goods line: nothing to show.
    t.dbit_mercadoria->setCurrentCell(0, 0);
    // The answer is queued before abrirNota(), because the message box would otherwise wait for a
    // user.
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    t.abrirNota(t.dbit_mercadoria);
    EXPECT_EQ(dialogos.lastText(), "Não Existem dados a serem exibidos. Verifique...");
    // A new status reaches the goods list only when another invoice is chosen.
    t.rgstatus->button(1)->click(); // Baixados
    EXPECT_EQ(t.dbit_mercadoria->rowCount(), 5);
    // Moving to the row that is already current raises no change signal in Qt, so the test leaves
    // 600 and comes back to make the goods reload.
    t.dbnota->setCurrentCell(0, 0);
    t.dbnota->setCurrentCell(1, 0);
    // Under Baixados two lines remain: CHAPA CORTADA with balance -1 and its write-off by 501. The
    // upper grid was not filtered again.
    ASSERT_EQ(t.dbit_mercadoria->rowCount(), 2);
    EXPECT_EQ(t.dbit_mercadoria->item(0, 3)->text(), "-1,000");
    t.btnlimparClick();
    EXPECT_EQ(t.dbnota->rowCount(), 0);
    EXPECT_EQ(t.rgstatus->checkedId(), 2);
}

// Opens the views from both grids and checks what they load. The list starts from the fixture's
// rows plus the columns that only the views read, which are filled in first.
TEST_P(ConsultaOperacaoMercadoria, InvoiceViewsShowTheInvoiceBehindTheLine)
{
    // With '2' the purchase view finds its invoice; the end of the test sets '1' and the same
    // purchase is no longer found.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE ENTRADA SET NATUREZA = '1.915', VALOR_FRETE = 12.5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Five decimals, so that the view's rounding to four shows: 1.23456 is displayed as 1,2346.
    executar("UPDATE IT_ENTRADA SET MATERIA_PRIMA = 30, QUANTIDADE = 5, VALOR = 1.23456 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    executar("UPDATE NOTA SET NOME_CLIENTE = 'CLIENTE NOVE', NOTA_ENTRADA = '2', STATUS = 'Faturada' "
             "WHERE EMPRESA = :E AND NUMERO = 400",
             {{"E", EmpresaAtual}});
    concederAcesso({"frmcons_controle_operacao_mercadoria"});
    Tfrmcons_controle_operacao_mercadoria t;
    t.show();
    t.rgtipo_nota->button(1)->click();
    t.rgstatus->button(0)->click();
    t.btnfiltrarClick();
    // The order is 502, 501, 500, 400, which is why purchase 500 is chosen as row 2 and invoice
    // 400 as row 3.
    ASSERT_EQ(t.dbnota->rowCount(), 4);

    // Purchase 500 of supplier 7 (internal number 31) from the upper grid.
    QStringList vistas;
    // Used for both ways of reaching purchase 500. It records the window title because an ASSERT
    // inside a lambda leaves just the lambda; the comparison of titles at the end shows that the
    // views really opened, in the right order.
    const auto verCompra = [&](QWidget* janela) {
        auto* v = qobject_cast<Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada*>(janela);
        ASSERT_NE(v, nullptr);
        vistas << v->windowTitle();
        EXPECT_TRUE(v->notaEncontrada());
        EXPECT_EQ(v->painel->campo("NUMERO")->text(), "31");
        EXPECT_EQ(v->painel->campo("NOTA")->text(), "500");
        EXPECT_EQ(v->painel->campo("NOME_FORNECEDOR_CADASTRO")->text(), "FORNECEDOR SETE");
        EXPECT_EQ(v->painel->campo("VALOR_FRETE")->text(), "12,50");
        const QAbstractItemModel* m = v->painel->grade->model();
        EXPECT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->index(0, 4).data().toString(), "1,2346");
        // Closing the window ends the modal loop, and only then does abrirNota() return to the
        // test.
        v->btnSair->click();
    };
    t.dbnota->setCurrentCell(2, 0);
    ASSERT_EQ(t.dbnota->item(2, 0)->text(), "500");
    // Set before the call, since abrirNota() blocks while the view is open.
    telasteste::aoAbrirModal(verCompra);
    t.abrirNota(t.dbnota);
    // The invoice travels to the view through global variables, and they keep their values after
    // it closes.
    EXPECT_EQ(CnpjCpfDocumento, CnpjConsulta);

    // The own entry invoice 400 opens the sales view.
    t.dbnota->setCurrentCell(3, 0);
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* v = qobject_cast<Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida*>(janela);
        ASSERT_NE(v, nullptr);
        vistas << v->windowTitle();
        EXPECT_EQ(v->painel->campo("NUMERO")->text(), "400");
        EXPECT_EQ(v->painel->campo("STATUS")->text(), "Faturada");
        EXPECT_EQ(v->painel->campo("NOME_CLIENTE")->text(), "CLIENTE NOVE");
        EXPECT_TRUE(v->painel->marca("NOTA_ENTRADA")->isChecked());
        // No NSU was stored, and the field shows it as ten zeros.
        EXPECT_EQ(v->painel->campo("NSU_NOTA_FISCAL")->text(), "0000000000");
        EXPECT_EQ(v->painel->grade->model()->rowCount(), 1);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    t.abrirNota(t.dbnota);

    // A write-off of sales goods by purchase 500: the purchase view again.
    t.rgtipo_nota->button(0)->click();
    // A new kind takes effect with the next filter, so the list is read again before 600 is looked
    // for in row 1.
    t.btnfiltrarClick();
    t.dbnota->setCurrentCell(1, 0);
    ASSERT_EQ(t.dbnota->item(1, 0)->text(), "600");
    // Row 1 of the goods grid is the write-off of CHAPA by 500/U, so the view to expect is that of
    // purchase 500.
    t.dbit_mercadoria->setCurrentCell(1, 4);
    telasteste::aoAbrirModal(verCompra);
    t.abrirNota(t.dbit_mercadoria);
    EXPECT_EQ(vistas, (QStringList{"Consulta das Notas Fiscais de Entrada...", "Consulta das Notas Fiscais de Saida...",
                                   "Consulta das Notas Fiscais de Entrada..."}));

    // Under a nature that controls nothing the purchase view finds no invoice.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The view is built directly this time, so the test sets the globals itself, and before the
    // constructor runs.
    NumeroDocumento = 500;
    SerieDocumento = QStringLiteral("U");
    CnpjCpfDocumento = CnpjConsulta;
    Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada v;
    EXPECT_FALSE(v.notaEncontrada());
    EXPECT_TRUE(v.painel->campo("NOTA")->text().isEmpty());
    // The globals outlive the test and are blanked so that the next one does not start with
    // purchase 500.
    SerieDocumento.clear();
    NumeroDocumento = 0;
    CnpjCpfDocumento.clear();
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated, so a test added above needs this
// line to stay.
KELMARIS_ON_BOTH_ENGINES(ConsultaOperacaoMercadoria);
