// The general position, the cash-flow forecast, the average terms and the
// break-even point against figures the test works out from its own rows.
#include "reports/management/tela_gerencial.h"
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_ponto_equilibrio.h"
#include "reports/management/urel_mapa_posicao_geral.h"
#include "reports/management/urel_mapa_prazo_medio_compra_venda.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"

#include "platform/os/numbers.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// Midnight on both ends keeps a term in whole days: dt(2024, 3, 31) less dt(2024, 3, 1) is 30
// days, with no hours to push a title into the next band.
QDateTime dt(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0));
}

// Formats through the program's own number routine, so linhas gives doubles in the form the
// expected strings use: 1000 becomes 1.000,00.
QString n2(double v)
{
    return os::formatNumber(v, 2);
}

// Shared ground of the tests. The helpers below write one row each under EmpresaAtual and fix the
// keys the tests never vary (client 1, supplier 1, series 1), so a title, its invoice and its
// items meet through the number alone. A row for another company, or with an unusual column, is
// inserted by hand in the test.
class RelatoriosGerenciais : public RelatorioTeste {
protected:
    // The base fixture is set up first, since the registrations below need its company and
    // database. The screens are then registered and permitted, and the small registers that the
    // titles and invoices refer to are filled in.
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_posicao_geral"), 39101);
        permitir(QStringLiteral("frmrel_mapa_ponto_equilibrio"), 39102);
        permitir(QStringLiteral("frmrel_mapa_prazo_medio_compra_venda"), 39103);
        permitir(QStringLiteral("frmrel_mapa_previsao_fluxo_caixa"), 39104);
        const QVariant e = EmpresaAtual;
        // The flag decides which invoices count as operational: with "2" (5102 for sales, 1102 for
        // purchases) they enter the figures, with "1" (5949) they stay out. The average terms test
        // leans on this to drop invoice 11.
        for (const auto& [cadastro, gera] : {std::pair{"5102", "2"}, {"5949", "1"}, {"1102", "2"}})
            inserir(QStringLiteral("NATUREZA_OPERACAO"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(cadastro)},
                                                          {"GERA_FATURAMENTO_OPERACIONAL", QString::fromLatin1(gera)}});
        inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("CLIENTE UM")}});
        inserir(QStringLiteral("TIPO_FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 3}, {"DESCRICAO", QStringLiteral("SERVICOS")}});
        // Supplier type 3 is also the type gasto writes on a fixed cost. That shared code is what
        // lets titles of this supplier and the remaining budget add up in a single SERVICOS line
        // of the general position.
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("FORNECEDOR UM")},
                                               {"TIPO_FORNECEDOR", 3}});
        // The flags as the situation's registration stores them.
        inserir(QStringLiteral("SITUACAO_TITULO"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("NORMAL")},
                                                    {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("1")},
                                                    {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("1")}});
        // Situation 9 carries "2" in both flags, and its titles must vanish from the reports;
        // situation 1, the default in receber, carries "1" and is listed. Tests pass 9 with odd
        // amounts such as 777 or 33, so a leak would show in the totals.
        inserir(QStringLiteral("SITUACAO_TITULO"), {{"EMPRESA", e}, {"CADASTRO", 9}, {"DESCRICAO", QStringLiteral("FORA")},
                                                    {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("2")},
                                                    {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("2")}});
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    // Writes one instalment receivable. valor is the original amount and saldo what is still open,
    // so saldo 0 stands for a paid title. The average terms weigh by valor and still count it,
    // while the forecast and the amounts to fall due work from what is open.
    void receber(const QString& doc, int numero, int seq, const QDateTime& emissao, const QDateTime& vencimento,
                 double valor, double saldo, QVariant situacao = 1)
    {
        inserir(QStringLiteral("RECEBER"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", doc}, {"CLIENTE", 1}, {"NUMERO", numero}, {"SERIE", 1},
                 {"SEQ", seq}, {"EMISSAO", emissao}, {"VENCIMENTO", vencimento}, {"VALOR", valor}, {"SALDO", saldo},
                 {"SITUACAO_TITULO", situacao}});
    }
    // Writes one instalment payable. An empty plano is stored as NULL, which leaves the title
    // unconnected to a budget; a given account leads through PLANO_CONTAS to a fixed cost and
    // makes valor count against that cost's budget, even when saldo is 0.
    void pagar(int numero, int seq, const QDateTime& emissao, const QDateTime& vencimento, double valor, double saldo,
               const QString& plano = QString())
    {
        inserir(QStringLiteral("PAGAR"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1}, {"NUMERO", numero},
                 {"SERIE", QStringLiteral("1")}, {"SEQ", seq}, {"EMISSAO", emissao}, {"VENCIMENTO", vencimento},
                 {"VALOR", valor}, {"SALDO", saldo}, {"PLANO_CONTAS", plano.isEmpty() ? QVariant() : QVariant(plano)}});
    }
    // Writes an invoice header. comissao is a percentage, not an amount: 5 on a total of 1600
    // gives the 80,00 checked in the break-even test. Freight defaults to mode 1, which leaves the
    // sender no cost; mode 0 charges it to the sale.
    void nota(int numero, const QString& natureza, const QString& status, const QDateTime& emissao, double total,
              double comissao = 0, int frete = 1)
    {
        inserir(QStringLiteral("NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", numero},
                                         {"NATUREZA_OPERACAO", natureza}, {"STATUS", status}, {"EMISSAO", emissao},
                                         {"TOTAL_PRODUTO", total}, {"COMISSAO", comissao}, {"MODALIDADE_FRETE", frete}});
    }
    // Writes an invoice line. custo is stored in MARGEM_CONTRIBUICAO, which the break-even report
    // reads as the cost of the line, and 0 marks a product without cost. total, custo and icms are
    // amounts for the whole line, not per unit.
    void itemNota(int numero, int seq, int produto, double quantidade, double total, double custo, double icms = 0,
                  double desconto = 0)
    {
        inserir(QStringLiteral("IT_NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", numero}, {"SEQ", seq},
                                            {"PRODUTO", produto}, {"QUANTIDADE", quantidade}, {"TOTAL", total},
                                            {"MARGEM_CONTRIBUICAO", custo}, {"VALOR_ICMS", icms},
                                            {"DESCONTO_ICMS", desconto}});
    }
    // An empty grupo or estrutura is stored as NULL rather than as an empty text. The general
    // position groups sales by the first and purchases by the second, so a test fills whichever
    // side it examines.
    void produto(int cadastro, const QString& descricao, QVariant grupo = {}, const QString& estrutura = QString())
    {
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", cadastro}, {"DESCRICAO", descricao},
                                            {"REFERENCIA", QStringLiteral("R%1").arg(cadastro)}, {"GRUPO", grupo},
                                            {"ESTRUTURA", estrutura.isEmpty() ? QVariant() : QVariant(estrutura)}});
    }
    // Writes a budget line for the year ano, stored in NUMERO. mes runs from 1 to 12 and picks the
    // column, so 3 fills MARCO_PREVISTO; with 0 no month is filled and just the yearly total is
    // given.
    void orcamento(int seq, int ano, int gasto, int mes, double valor, double total = 0)
    {
        static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                            "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
        QVariantMap v{{"EMPRESA", EmpresaAtual}, {"NUMERO", ano}, {"SEQ", seq}, {"GASTO_FIXO_MENSAL", gasto},
                      {"TOTAL_PREVISTO", total}};
        // Leaving the month columns out, rather than writing 0 in them, reproduces a budget known
        // by its year alone. The insurance does this with a total of 1200, which the report has to
        // divide by twelve.
        if (mes > 0)
            v.insert(QStringLiteral("%1_PREVISTO").arg(QString::fromLatin1(meses[mes - 1])), valor);
        inserir(QStringLiteral("IT_ORCAMENTO_GASTO_FIXO_MENSAL"), v);
    }
    // Writes a fixed cost. rateia "1" takes the amount budgeted for the month itself, "2" spreads
    // the yearly total over twelve months. dia may be 31: in a shorter month the cost falls on the
    // last day, as the forecasts expect for 30/04.
    void gasto(int cadastro, const QString& descricao, const QString& tipo, int dia, const QString& rateia = "1")
    {
        inserir(QStringLiteral("GASTO_FIXO_MENSAL"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", cadastro}, {"DESCRICAO", descricao}, {"TIPO_GASTO_MENSAL", tipo},
                 {"DIA_VENCIMENTO", dia}, {"RATEIA_GASTO_MENSAL", rateia}, {"TIPO_FORNECEDOR", 3}});
    }

    // Turns a record set into one text per row, its fields joined by a bar, so a whole table
    // compares in a single assertion and a failure prints readable rows. Row order is part of the
    // comparison. The record set is moved from its first row and left at its end.
    static QStringList linhas(db::RecordSet& rs, const QStringList& nomes)
    {
        QStringList r;
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList l;
            for (const QString& n : nomes) {
                // Null is tested before the type, which keeps an empty field apart from a stored
                // zero. In "1|01 à  15 Dias|200,00|66,67||0,00" the sales total is null and shows
                // nothing, while its percentage is a real 0 and shows 0,00.
                const db::Field f = rs.field(n);
                l << (f.isNull() ? QString()
                      : f.type() == db::FieldType::Double ? n2(f.asDouble())
                      : f.type() == db::FieldType::Date   ? f.asDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                          : f.asString().trimmed());
            }
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
};

// Closes the previews one after the other, keeping the texts of each.
void visualizarEmSequencia(QList<QStringList>& paginas, int quantas)
{
    // The handler serves a single modal window and has to be set before the action that opens the
    // preview, because that action does not return until the window closes. paginas is captured by
    // reference, so the caller's list must outlive the last preview.
    telasteste::aoAbrirModal([&paginas, quantas](QWidget* janela) {
        QStringList t;
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& pagina : p->document().pages)
                for (const auto& item : pagina.items)
                    t << item.text;
        // Appended even when the window is not a preview, as an empty list. The number of entries
        // thus equals the number of windows closed, and a wrong dialog shows up as missing texts,
        // not as a missing page.
        paginas << t;
        janela->close();
        // Arms the handler for the next window only after this one is told to close, since the
        // second layout opens once the first is done. The count goes down by one each time and at
        // 1 the chain ends, leaving no handler behind.
        if (quantas > 1)
            visualizarEmSequencia(paginas, quantas - 1);
    });
}

} // namespace

// Checks how instalments fall into bands by the days between issue and due date, and the averages
// weighted by amount. The period is not set by the test: the form opens on the whole of March 2024
// and the rows are dated around that month.
TEST_P(RelatoriosGerenciais, AverageTermsInNineBands)
{
    // Sales: an operational invoice in two instalments (30 and 60 days); a
    // non-operational one and an internal control title stay out.
    nota(10, QStringLiteral("5102"), QStringLiteral("Faturada"), dt(2024, 3, 1), 4000);
    nota(11, QStringLiteral("5949"), QStringLiteral("Faturada"), dt(2024, 3, 1), 500);
    receber(QStringLiteral("NF"), 10, 1, dt(2024, 3, 1), dt(2024, 3, 31), 1000, 1000);
    // Already paid, with saldo 0, yet it has to count in full: the 60 day band expects 3.000,00.
    // The report therefore measures the terms granted, not what is still owed.
    receber(QStringLiteral("NF"), 10, 2, dt(2024, 3, 1), dt(2024, 4, 30), 3000, 0);
    receber(QStringLiteral("NF"), 11, 1, dt(2024, 3, 1), dt(2024, 3, 31), 500, 500);
    receber(QStringLiteral("CI"), 12, 1, dt(2024, 3, 1), dt(2024, 3, 31), 700, 700);
    receber(QStringLiteral("NF"), 10, 3, dt(2024, 2, 28), dt(2024, 3, 31), 900, 900);  // issued before the period
    // Purchases: the supplier's invoice 77 entered twice still counts once;
    // a term of 0 in the first band, a negative term in the last.
    for (const int numero : {1, 2})
        inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"FORNECEDOR", 1},
                                            {"SERIE", QStringLiteral("1")}, {"NOTA", 77},
                                            {"NATUREZA", QStringLiteral("1102")}, {"RECEBIMENTO", dt(2024, 3, 5)},
                                            {"TOTAL", 300}});
    // Tied to the purchase through invoice number 77, which has two entry rows. Joined to both,
    // the two instalments would sum 600; the expected total is 300, that is 200 plus 100.
    pagar(77, 1, dt(2024, 3, 5), dt(2024, 3, 5), 200, 200);
    pagar(77, 2, dt(2024, 3, 5), dt(2024, 3, 1), 100, 100);
    pagar(78, 1, dt(2024, 3, 5), dt(2024, 4, 5), 999, 999);  // no invoice behind it

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_prazo_medio_compra_venda r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.periodo.final->texto(), QStringLiteral("31/03/2024"));
    r.periodo.final->edit->setFocus();
    // With no report generated yet, F10 generates: the title and the table are filled without a
    // click on btngerar. In the break-even test the same key, pressed after a generation, goes on
    // to the previews.
    QTest::keyClick(r.periodo.final->edit, Qt::Key_F10);
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Prazo Médio das Compras / Vendas de 01/03/2024 à 31/03/2024"));
    const QStringList colunas{QStringLiteral("SEQ"), QStringLiteral("DIAS"), QStringLiteral("TOTAL_COMPRAS"),
                              QStringLiteral("PERCENTUAL_COMPRAS"), QStringLiteral("TOTAL_VENDAS"),
                              QStringLiteral("PERCENTUAL_VENDAS")};
    // The nine bands are present even when nothing falls in them. Purchases are 200 of 300 (66,67
    // %) in the first band, where the term of 0 days goes, and 100 of 300 (33,33 %) in the last,
    // where the term of −4 days goes. Sales are 1000 and 3000 of 4000, so 25 % and 75 %.
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("1|01 à  15 Dias|200,00|66,67||0,00"),
                           QStringLiteral("2|16 à  30 Dias||0,00|1.000,00|25,00"),
                           QStringLiteral("3|31 à  45 Dias||0,00||0,00"),
                           QStringLiteral("4|46 à  60 Dias||0,00|3.000,00|75,00"),
                           QStringLiteral("5|61 à  75 Dias||0,00||0,00"),
                           QStringLiteral("6|76 à  90 Dias||0,00||0,00"),
                           QStringLiteral("7|91 à 105 Dias||0,00||0,00"),
                           QStringLiteral("8|106 à 120 Dias||0,00||0,00"),
                           QStringLiteral("9|Mais de 120 Dias|100,00|33,33||0,00")}));
    EXPECT_EQ(r.edttotal_vendas->text(), QStringLiteral("4.000,00"));
    // Weighted by amount: (30 × 1000 + 60 × 3000) / 4000 = 52,50. A plain average of the two terms
    // would give 45.
    EXPECT_EQ(r.edtprazo_medio_venda->text(), QStringLiteral("52,50"));
    EXPECT_EQ(r.edttotal_compras->text(), QStringLiteral("300,00"));
    // (0 × 200 − 4 × 100) / 300.
    EXPECT_EQ(r.edtprazo_medio_compra->text(), QStringLiteral("-1,33"));
    // Builds the layout without a preview and collects its texts, which proves that the totals
    // reach the paper as well as the fields on the screen.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    const QString texto = t.join(QLatin1Char(' '));
    EXPECT_TRUE(t.contains(QStringLiteral("P.R.A.Z.O.  M.É.D.I.O..:"))) << texto.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("52,50")));
    EXPECT_TRUE(t.contains(QStringLiteral("-1,33")));
    EXPECT_TRUE(t.contains(QStringLiteral("4.000,00")));
    // Guards the number of statements. One generation followed by the layout stays at 2; a query
    // for each title, or for each of the nine bands, would raise it.
    EXPECT_EQ(r.consultas, 2);

    // Company 0 takes every company; another company's instalment enters.
    const int outra = relatoriosteste::novaEmpresa();
    // The nature is registered again for the second company because its flag belongs to a company.
    // The invoice and title below also repeat number 10, series 1 and instalment 1 of the first
    // company, so a join that left the company out would match titles to both invoices and inflate
    // the 5.000,00 expected.
    inserir(QStringLiteral("NATUREZA_OPERACAO"), {{"EMPRESA", outra}, {"CADASTRO", QStringLiteral("5102")},
                                                  {"GERA_FATURAMENTO_OPERACIONAL", QStringLiteral("2")}});
    inserir(QStringLiteral("NOTA"), {{"EMPRESA", outra}, {"SERIE", 1}, {"NUMERO", 10}, {"NATUREZA_OPERACAO", "5102"},
                                     {"STATUS", "Faturada"}, {"EMISSAO", dt(2024, 3, 1)}});
    inserir(QStringLiteral("RECEBER"), {{"EMPRESA", outra}, {"DOCUMENTO", "NF"}, {"CLIENTE", 1}, {"NUMERO", 10},
                                        {"SERIE", 1}, {"SEQ", 1}, {"EMISSAO", dt(2024, 3, 1)},
                                        {"VENCIMENTO", dt(2024, 3, 11)}, {"VALOR", 1000}, {"SALDO", 0}});
    r.edtempresa->buscar(0);
    r.Gerar();
    EXPECT_EQ(r.edttotal_vendas->text(), QStringLiteral("5.000,00"));
    // Limpar empties the table: printing warns.
    r.Limpar();
    // Answers are queued before the call that raises the message, since the warning is modal and
    // would otherwise hold the test there.
    dialogos.answerOk();
    r.Imprimir();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    // A missing date stops the generation with its own message.
    for (const auto& [campo, mensagem] :
         {std::pair{r.periodo.inicial, QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...")},
          std::pair{r.periodo.final, QStringLiteral("Data Final não Informada ou Inválido. Verifique...")}}) {
        // Each round starts from a cleared form and empties one date, then expects the message of
        // that very date. The second round can pass only if the initial date emptied in the first
        // does not answer in its place.
        r.Limpar();
        campo->edit->clear();
        dialogos.answerOk();
        r.btngerar->click();
        EXPECT_EQ(dialogos.lastText(), mensagem);
    }
}

// Follows a sale down to its contribution, sets the fixed costs of the month against it, and then
// lowers the sales step by step until the profit is gone. The default rates of the form enter the
// figures, so a change to a default changes the expected numbers here.
TEST_P(RelatoriosGerenciais, BreakEvenFromInvoicesAndFixedCosts)
{
    produto(1, QStringLiteral("CADEIRA"));
    produto(2, QStringLiteral("MESA"));
    produto(3, QStringLiteral("BANCO"));
    // Freight paid by the sender (mode 0), 5 % commission.
    nota(20, QStringLiteral("5102"), QStringLiteral("NFE Autorizada"), dt(2024, 3, 10), 1600, 5, 0);
    // The one line with a cost, and so the one product listed by name. MESA and BANCO have cost 0
    // and are gathered under PRODUTO SEM CUSTO with an empty code: 500 + 100 = 600 over 7 units,
    // an average price of 85,71.
    itemNota(20, 1, 1, 10, 1000, 400, 120);
    itemNota(20, 2, 2, 5, 500, 0);
    itemNota(20, 3, 3, 2, 100, 0);
    // A cancelled invoice inside the period. Were it counted, total sales would read 2.599,00
    // instead of 1.600,00.
    nota(21, QStringLiteral("5102"), QStringLiteral("Cancelada"), dt(2024, 3, 10), 999);
    itemNota(21, 1, 1, 1, 999, 1);
    gasto(1, QStringLiteral("ALUGUEL"), QStringLiteral("Custo Fixo"), 10);
    // Has a budget of 500 for March but is a variable cost, so it must not appear among the fixed
    // costs; with it their total would be 900, not 400.
    gasto(2, QStringLiteral("ENERGIA"), QStringLiteral("Custo Variável"), 10);
    gasto(3, QStringLiteral("SEGURO"), QStringLiteral("Custo Fixo"), 10, QStringLiteral("2"));
    gasto(4, QStringLiteral("NADA"), QStringLiteral("Custo Fixo"), 10);
    orcamento(1, 2024, 1, 3, 300);
    orcamento(2, 2024, 2, 3, 500);
    orcamento(3, 2024, 3, 0, 0, 1200);
    orcamento(4, 2024, 4, 4, 50);  // April: outside the period

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_ponto_equilibrio r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.edtpercentual_frete->text(), QStringLiteral("4,00"));
    EXPECT_EQ(r.edtpercentual_credito_icms->text(), QStringLiteral("14,00"));
    // A rate that is not a number stops the run.
    r.edtpercentual_pis_cofins->setText(QStringLiteral("abc"));
    // The wrong rate has to stop the run before any calculation and put the focus back on the
    // field at fault. The valid 3,65 is then typed in, and the same button completes the run.
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Percentual de Pis / Cofins Inválido. Verifique..."));
    EXPECT_EQ(r.focusWidget(), r.edtpercentual_pis_cofins);
    r.edtpercentual_pis_cofins->setText(QStringLiteral("3,65"));
    r.btngerar->click();

    // CADEIRA: 1000 + 14 % of 400 − (400 + 4 % freight + 3,65 % + 2,5 % + ICMS
    // 120 + commission 50) = 384,50. The two products without cost in one line.
    const QStringList colunas{QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("QUANTIDADE"),
                              QStringLiteral("PRECO_MEDIO"), QStringLiteral("TOTAL_VENDA"),
                              QStringLiteral("TOTAL_FRETE_SOBRE_VENDA"), QStringLiteral("TOTAL_PIS_COFINS"),
                              QStringLiteral("MARGEM_CONTRIBUICAO"), QStringLiteral("PERCENTUAL_SOBRE_FATURAMENTO")};
    // The line without cost follows the same sum as the chair, with no cost and no ICMS: 600 − 24
    // freight − 21,90 − 15 − 30 commission = 509,10, which is 84,85 % of 600. For the chair 384,50
    // of 1000 gives 38,45 %.
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("|PRODUTO SEM CUSTO|7,00|85,71|600,00|24,00|21,90|509,10|84,85"),
                           QStringLiteral("1|CADEIRA|10,00|100,00|1.000,00|40,00|36,50|384,50|38,45")}));
    // Fixed costs: March's rent and a twelfth of the insurance.
    EXPECT_EQ(linhas(*r.tbgasto_fixo_mensal, {QStringLiteral("DESCRICAO"), QStringLiteral("TOTAL")}),
              (QStringList{QStringLiteral("ALUGUEL|300,00"), QStringLiteral("SEGURO|100,00")}));
    // In order: sales 1600, cost 400, other expenses, contribution and its percentage, fixed
    // costs, profit and its percentage. The expenses are 64 freight + 58,40 + 40 + 120 ICMS + 80
    // commission − 56 ICMS credit = 306,40. The contribution is 1600 − 400 − 306,40 = 893,60, and
    // less 400 of fixed costs it leaves 493,60.
    const QStringList posicao{QStringLiteral("1.600,00"), QStringLiteral("400,00"), QStringLiteral("306,40"),
                              QStringLiteral("893,60"),   QStringLiteral("55,85"),  QStringLiteral("400,00"),
                              QStringLiteral("493,60"),   QStringLiteral("30,85")};
    for (int i = 0; i < posicao.size(); ++i)
        EXPECT_EQ(r.posicaoAtual.at(i)->text(), posicao.at(i)) << i;
    EXPECT_EQ(r.edttotal_comissao->text(), QStringLiteral("80,00"));
    // The rate is worked out from the invoices, not typed: 120 of ICMS on sales of 1600 is 7,50 %.
    EXPECT_EQ(r.edtpercentual_debito_icms->text(), QStringLiteral("7,50"));
    // 56 steps down: 44 % of the figures.
    EXPECT_EQ(r.pontoEquilibrio.at(0)->text(), QStringLiteral("704,00"));
    EXPECT_EQ(r.pontoEquilibrio.at(2)->text(), QStringLiteral("134,82"));
    // Fixed costs stay at 400 while the rest shrinks: at 44 % the contribution is 393,18 and the
    // result −6,82. At 45 % it would still be 402,12 and a profit of 2,12, so the search stops at
    // the first step that no longer covers the fixed costs.
    EXPECT_EQ(r.pontoEquilibrio.at(6)->text(), QStringLiteral("-6,82"));

    // Both layouts previewed in turn, each from its own table.
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    // Armed for two windows before F10 is pressed, as one print command opens both layouts. The
    // first must hold the products and the second the fixed costs with the position, which would
    // fail if both read the same table.
    visualizarEmSequencia(paginas, 2);
    r.edtpercentual_frete->setFocus();
    QTest::keyClick(r.edtpercentual_frete, Qt::Key_F10);
    // Asserted rather than expected, because the lines below index both entries and would read
    // past the list if a preview had not opened.
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("CADEIRA")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Mapa do Ponto de Equilíbrio de 01/03/2024 à 31/03/2024")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("SEGURO")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Lucro Previsto ==>")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("493,60")));

    // A contribution of 0 or below: no search, the panel emptied.
    inserir(QStringLiteral("IT_NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 20}, {"SEQ", 4},
                                        {"PRODUTO", 1}, {"QUANTIDADE", 0}, {"TOTAL", 0}, {"MARGEM_CONTRIBUICAO", 5000}});
    // The added line brings a cost of 5000 and no sale, which turns the contribution negative:
    // 1600 − 5400 − 362,40 + 756 of credit = −3406,40. Lowering the sales could never reach a
    // balance, so a message replaces the search and the 704,00 of the earlier run must disappear.
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_EQ(dialogos.lastText(), MensagemSemPontoEquilibrio);
    EXPECT_TRUE(r.pontoEquilibrio.at(0)->text().isEmpty());
}

// Runs one form through a series of states: the cut at the first negative day, the analytic view,
// the extra sources, the limit in days, and lastly the full set of companies. Rows added for one
// stage remain for the next, so the order of the blocks matters.
TEST_P(RelatoriosGerenciais, CashFlowForecastWalksFromTheAvailableBalance)
{
    const QVariant e = EmpresaAtual;
    // 1500 in the account, less an issued cheque due before the reference
    // date and a received cheque still held: 1000 to start from. An account
    // kept out of the forecast adds nothing, nor does one with the flag empty.
    inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("BANCO UM")},
                                      {"SALDO", 1500}, {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("1")}});
    inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", 2}, {"DESCRICAO", QStringLiteral("FORA")},
                                      {"SALDO", 9999}, {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("2")}});
    inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", 3}, {"DESCRICAO", QStringLiteral("SEM MARCA")}, {"SALDO", 5000}});
    // Due on 05/05, before the reference date of 10/05, and still pending, so the bank balance
    // does not show it yet. With the received cheque of 300 it takes the 1500 down to 1000.
    inserir(QStringLiteral("CHEQUE_EMITIDO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"CONTA", 1}, {"FORNECEDOR", 1},
                                               {"NUMERO_CHEQUE", 15}, {"VENCIMENTO", dt(2024, 5, 5)},
                                               {"VALOR", 200}, {"STATUS", QStringLiteral("Pendente")}});
    inserir(QStringLiteral("CHEQUE_RECEBIDO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"CONTA_CORRENTE", 1}, {"CLIENTE", 1},
                                                {"NUMERO_CHEQUE", QStringLiteral("900")}, {"VENCIMENTO", dt(2024, 5, 1)},
                                                {"VALOR", 300}, {"STATUS", QStringLiteral("Pendente")}});
    receber(QStringLiteral("NF"), 1, 1, dt(2024, 4, 1), dt(2024, 5, 10), 200, 200);
    receber(QStringLiteral("NF"), 2, 1, dt(2024, 4, 1), dt(2024, 5, 15), 400, 400);
    receber(QStringLiteral("NF"), 3, 1, dt(2024, 4, 1), dt(2024, 5, 11), 777, 777, 9);  // kept out by its situation
    // Due before the reference date, so it is not part of the forecast: counted, it would raise
    // the receipts of the first day from 200 to 250.
    receber(QStringLiteral("NF"), 4, 1, dt(2024, 4, 1), dt(2024, 5, 1), 50, 50);        // overdue
    receber(QStringLiteral("NF"), 5, 1, dt(2024, 4, 1), dt(2024, 5, 10), 33, 33, 9);  // in a situation kept out
    pagar(10, 1, dt(2024, 4, 1), dt(2024, 5, 10), 500, 500);
    // Makes the balance negative on 12/05: 1000 + 200 − 500 = 700, then 700 − 900 = −200. The
    // receipt of 400 due on 15/05 comes too late, as the walk ends at that day.
    pagar(11, 1, dt(2024, 4, 1), dt(2024, 5, 12), 900, 900);

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_previsao_fluxo_caixa r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_TRUE(r.cbfiltrar_empresa->isChecked());
    EXPECT_EQ(r.edtempresa->valor(), EmpresaAtual);
    EXPECT_TRUE(r.cbsintetico->isChecked());
    r.edtdata_referencia->definir(QDate(2024, 5, 10));
    r.btngerar->click();
    const QStringList sintetico{QStringLiteral("VENCIMENTO"), QStringLiteral("TOTAL_PAGAR"),
                                QStringLiteral("TOTAL_RECEBER"), QStringLiteral("SALDO")};
    // With the cut on, the summary keeps the days before the balance turns negative, so 12/05 is
    // absent and the totals cover 10/05 alone.
    EXPECT_EQ(linhas(*r.tbtemp, sintetico), (QStringList{QStringLiteral("10/05/2024|500,00|200,00|700,00")}));
    EXPECT_EQ(r.edtsaldo_disponivel->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(r.edttotal_pagar->text(), QStringLiteral("500,00"));
    EXPECT_EQ(r.edttotal_receber->text(), QStringLiteral("200,00"));
    EXPECT_EQ(r.edtsaldo->text(), QStringLiteral("700,00"));
    // Days are counted from the reference date to the last day with a positive balance. Here both
    // are 10/05, hence 0, and the label must be shown all the same.
    EXPECT_EQ(r.lblquantidade_dias_saldo_positivo->text(), QStringLiteral("Saldo Positivo durante 0 Dias"));
    EXPECT_FALSE(r.lblquantidade_dias_saldo_positivo->isHidden());
    // The printed accounts block shows the same starting balance.
    QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_sintetico")));
    EXPECT_TRUE(t.contains(QStringLiteral("SALDO INICIAL..: 1.000,00"))) << t.join(' ').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Mapa da Previsão do Fluxo de Caixa de 10/05/2024")));
    EXPECT_FALSE(t.join(' ').contains(QStringLiteral("FORA")));
    EXPECT_FALSE(t.join(' ').contains(QStringLiteral("SEM MARCA")));

    // Analytic: the day on which the balance turns negative stays whole.
    r.cbanalitico->setChecked(true);
    EXPECT_FALSE(r.cbsintetico->isChecked());
    // Changing the view discards the old result, since the two views fill the table with different
    // rows. The table may be closed afterwards, so it is asked for a count only while active.
    EXPECT_EQ(r.tbtemp->isActive() ? r.tbtemp->recordCount() : 0, 0);
    EXPECT_TRUE(r.edtsaldo_disponivel->text().isEmpty());
    r.btngerar->click();
    const QStringList analitico{QStringLiteral("VENCIMENTO"), QStringLiteral("TIPO"), QStringLiteral("DOCUMENTO"),
                                QStringLiteral("NUMERO"),     QStringLiteral("NOME"), QStringLiteral("TOTAL_PAGAR"),
                                QStringLiteral("TOTAL_RECEBER"), QStringLiteral("SALDO")};
    // Receipts (A) come before payments (C) within a day, and a total row (H) closes the day with
    // the running balance. The empty row (I) separates two days and does not follow the last one.
    // Detail rows leave the balance null.
    EXPECT_EQ(linhas(*r.tbtemp, analitico),
              (QStringList{QStringLiteral("10/05/2024|A|NF|1|CLIENTE UM||200,00|"),
                           QStringLiteral("10/05/2024|C|NF|10|FORNECEDOR UM|500,00||"),
                           QStringLiteral("10/05/2024|H|||T.O.T.A.L.  D.O.  D.I.A ==>|500,00|200,00|700,00"),
                           QStringLiteral("10/05/2024|I||||||"),
                           QStringLiteral("12/05/2024|C|NF|11|FORNECEDOR UM|900,00||"),
                           QStringLiteral("12/05/2024|H|||T.O.T.A.L.  D.O.  D.I.A ==>|900,00|0,00|-200,00")}));
    // The totals include the day that turns negative: 500 + 900 = 1400 to pay. The summary above
    // gave 500 for the same rows because it drops that day.
    EXPECT_EQ(r.edttotal_pagar->text(), QStringLiteral("1.400,00"));
    EXPECT_EQ(r.edttotal_receber->text(), QStringLiteral("200,00"));
    EXPECT_EQ(r.edtsaldo->text(), QStringLiteral("-200,00"));
    EXPECT_EQ(r.lblquantidade_dias_saldo_positivo->text(), QStringLiteral("Saldo Positivo durante 0 Dias"));
    // F10 prints; the PDF read back.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("previsao.pdf"));
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    visualizarEmSequencia(paginas, 1);
    r.edtquantidade_dias->setFocus();
    QTest::keyClick(r.edtquantidade_dias, Qt::Key_F10);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("T.O.T.A.L.  D.O.  D.I.A ==>")));
    ASSERT_TRUE(r.layoutRelatorio(QStringLiteral("qr_analitico"))->relatorio.savePdf(pdf));
    const QString lido = relatoriosteste::textoPdf(pdf);
    // Spaces are matched loosely because text read back from a PDF need not keep the gaps between
    // columns. Both totals must follow the label in order, payments first.
    EXPECT_TRUE(lido.contains(QRegularExpression(QStringLiteral("T\\.O\\.T\\.A\\.L\\s+G\\.E\\.R\\.A\\.L\\.\\.\\.:\\s+1\\.400,00\\s+200,00"))))
        << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("SALDO INICIAL..: 1.000,00")));
    EXPECT_TRUE(lido.contains(QStringLiteral("FORNECEDOR UM")));

    // Orders, cheques and budget from an earlier reference date, no cut.
    inserir(QStringLiteral("PEDIDO_VENDA"), {{"EMPRESA", e}, {"NUMERO", 50}, {"CLIENTE", 1}, {"TOTAL", 1000},
                                             {"PREVISAO_ENTREGA", dt(2024, 3, 10)}, {"STATUS", QStringLiteral("Pendente")},
                                             {"DIAS_01", 30}, {"DIAS_02", 60}, {"DIAS_03", 90}, {"DIAS_04", 0}});
    inserir(QStringLiteral("IT_PEDIDO_VENDA"), {{"EMPRESA", e}, {"NUMERO", 50}, {"SEQ", 1}, {"PRODUTO", 1},
                                                {"QUANTIDADE", 10}, {"VALOR", 100}});
    // Shipped before the reference date, its instalment still counts; the
    // empty invoiced quantity reads 0.
    inserir(QStringLiteral("PEDIDO_COMPRA"), {{"EMPRESA", e}, {"NUMERO", 60}, {"FORNECEDOR", 1},
                                              {"DATA_EMBARQUE", dt(2024, 3, 1)}, {"DIAS_01", 20}});
    // Gives 10 × 10 = 100, due 20 days after the shipment of 01/03, on 21/03. The shipment lies
    // before the reference date of 10/03 but the instalment after it, and the due date is what
    // counts.
    inserir(QStringLiteral("IT_PEDIDO_COMPRA"), {{"EMPRESA", e}, {"NUMERO", 60}, {"SEQ", 1}, {"QUANTIDADE_CONSUMO", 10},
                                                 {"VALOR", 10}, {"STATUS", QStringLiteral("Pendente")}});
    gasto(1, QStringLiteral("ALUGUEL"), QStringLiteral("Custo Fixo"), 31);
    inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QStringLiteral("02.01.01.01.001")},
                                             {"DESCRICAO", QStringLiteral("ALUGUEL")}, {"GASTO_FIXO_MENSAL", 1}});
    orcamento(1, 2024, 1, 4, 500);
    orcamento(2, 2025, 1, 5, 600);
    // Paid in full, so it adds no row of its own, but its 320 still uses up April's budget: 500 −
    // 320 = 180 remains. The link runs from the account on the title through PLANO_CONTAS to fixed
    // cost 1.
    pagar(20, 1, dt(2024, 4, 1), dt(2024, 4, 5), 320, 0, QStringLiteral("02.01.01.01.001"));
    r.cbsintetico->setChecked(true);
    r.cbpedidos_venda_pendentes->setChecked(true);
    r.cbpedidos_compra_pendentes->setChecked(true);
    r.cbmostrar_saldo_positivo->setChecked(false);
    r.edtdata_referencia->definir(QDate(2024, 3, 10));
    r.btngerar->click();
    const QStringList dias = linhas(*r.tbtemp, sintetico);
    // The sales order splits 1000 in three over 30, 60 and 90 days from 10/03: 333,33 on 09/04,
    // 09/05 and 08/06; the fourth term of 0 adds none. The cost due on day 31 falls on 30/04 and
    // on 31/05/2025. Rows are compared by their beginning, which leaves the balance out.
    for (const QString& esperado :
         {QStringLiteral("21/03/2024|100,00|0,00|"), QStringLiteral("09/04/2024|0,00|333,33|"),
          QStringLiteral("30/04/2024|180,00|0,00|"), QStringLiteral("09/05/2024|0,00|333,33|"),
          QStringLiteral("08/06/2024|0,00|333,33|"), QStringLiteral("31/05/2025|600,00|0,00|")})
        EXPECT_TRUE(std::any_of(dias.begin(), dias.end(), [&](const QString& d) { return d.startsWith(esperado); }))
            << esperado.toStdString() << "\n"
            << dias.join('\n').toStdString();
    EXPECT_FALSE(r.lblquantidade_dias_saldo_positivo->isVisible());
    // Every source and the balance read by grouped statements, whatever the rows.
    const int consultas = r.consultas;
    for (int i = 0; i < 20; ++i)
        receber(QStringLiteral("NF"), 100 + i, 1, dt(2024, 4, 1), dt(2024, 6, 1 + i), 10, 10);
    r.btngerar->click();
    // Equal counts before and after twenty more titles show that the statements do not grow with
    // the rows. The comparison works because the counter covers one generation and does not add up
    // across runs.
    EXPECT_EQ(r.consultas, consultas);

    // With 30 days the budget beyond the window stays while the cut is off
    // and goes with the cut, as the order instalments do.
    r.edtquantidade_dias->setText(QStringLiteral("30"));
    for (const bool corte : {false, true}) {
        r.cbmostrar_saldo_positivo->setChecked(corte);
        r.btngerar->click();
        const QStringList janela = linhas(*r.tbtemp, sintetico);
        for (const QString& alem : {QStringLiteral("30/04/2024|180,00"), QStringLiteral("09/05/2024|0,00|333,33")})
            EXPECT_EQ(std::any_of(janela.begin(), janela.end(), [&](const QString& d) { return d.startsWith(alem); }),
                      !corte)
                << alem.toStdString() << "\n" << janela.join('\n').toStdString();
    }

    // All companies: a cheque is taken from its own company's account only,
    // though another company has an account of the same code.
    const int outra = relatoriosteste::novaEmpresa();
    inserir(QStringLiteral("CONTA"), {{"EMPRESA", outra}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("BANCO OUTRA")},
                                      {"SALDO", 800}, {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("1")}});
    inserir(QStringLiteral("CHEQUE_EMITIDO"), {{"EMPRESA", outra}, {"NUMERO", 1}, {"CONTA", 1}, {"FORNECEDOR", 1},
                                               {"NUMERO_CHEQUE", 16}, {"VENCIMENTO", dt(2024, 5, 5)},
                                               {"VALOR", 100}, {"STATUS", QStringLiteral("Pendente")}});
    inserir(QStringLiteral("CHEQUE_RECEBIDO"), {{"EMPRESA", outra}, {"NUMERO", 1}, {"CONTA_CORRENTE", 1}, {"CLIENTE", 1},
                                                {"NUMERO_CHEQUE", QStringLiteral("901")}, {"VENCIMENTO", dt(2024, 5, 1)},
                                                {"VALOR", 50}, {"STATUS", QStringLiteral("Pendente")}});
    // Back to 10/05, so that the cheques due on 05/05 lie before the reference date again and are
    // taken from the accounts.
    r.edtdata_referencia->definir(QDate(2024, 5, 10));
    r.cbfiltrar_empresa->setChecked(false);
    r.btngerar->click();
    const QStringList contas = linhas(*r.tbcontas, {QStringLiteral("DESCRICAO"), QStringLiteral("SALDO"),
                                                     QStringLiteral("CHEQUES"), QStringLiteral("DISPONIVEL")});
    // Both accounts have code 1. Matched by code alone, each would carry the cheques of both
    // companies, 500 + 150 = 650; matched by company as well, they show 500 and 150.
    for (const QString& esperada :
         {QStringLiteral("BANCO OUTRA|800,00|150,00|650,00"), QStringLiteral("BANCO UM|1.500,00|500,00|1.000,00")})
        EXPECT_TRUE(contas.contains(esperada)) << esperada.toStdString() << "\n" << contas.join('\n').toStdString();
}

// Fills a single month with sales, purchases, orders, titles and budget, and checks each panel
// against sums done by hand. The three month columns begin at the chosen month, here March to May
// 2024, and what lies outside them shows as overdue, late or not at all.
TEST_P(RelatoriosGerenciais, GeneralPositionOfAMonth)
{
    const QVariant e = EmpresaAtual;
    for (const auto& [codigo, nome] : {std::pair{1, "GRUPO A"}, {2, "GRUPO B"}})
        inserir(QStringLiteral("GRUPO_PRODUTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(nome)}});
    produto(1, QStringLiteral("CADEIRA"), 1);
    produto(2, QStringLiteral("MESA"), 2);
    produto(10, QStringLiteral("MALHA"), {}, QStringLiteral("001.01"));
    // The structure is registered with padding and a dot, while the product carries the lower
    // level 001.01. The purchases table expects the two to meet as 001 with the description
    // TECIDOS.
    inserir(QStringLiteral("ESTRUTURA_MATERIA_PRIMA"), {{"EMPRESA", e}, {"CADASTRO", QStringLiteral("001  .")},
                                                        {"DESCRICAO", QStringLiteral("TECIDOS")}, {"INATIVO", QStringLiteral("1")}});
    // March: an invoice of 1000 and an internal control of 500.
    nota(30, QStringLiteral("5102"), QStringLiteral("Faturada"), dt(2024, 3, 5), 1000);
    itemNota(30, 1, 1, 6, 600, 0);
    itemNota(30, 2, 2, 4, 400, 0);
    inserir(QStringLiteral("CONTROLE_INTERNO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"CLIENTE", 1}, {"EMISSAO", dt(2024, 3, 6)},
                                                 {"TOTAL_PRODUTO", 500}});
    // Belongs to the chair, so the internal control adds to group A: 600 + 500 = 1100, against 400
    // for group B.
    inserir(QStringLiteral("IT_CONTROLE_INTERNO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 1}, {"TOTAL", 500}});
    receber(QStringLiteral("NF"), 30, 1, dt(2024, 3, 5), dt(2024, 4, 4), 1000, 1000);
    receber(QStringLiteral("CI"), 1, 1, dt(2024, 3, 6), dt(2024, 5, 5), 500, 500);
    // Open sales orders: April's counted whole (nothing invoiced yet), one
    // without a date in March with 2 of 5 invoiced, February's nowhere.
    const auto pedidoVenda = [&](int numero, QVariant previsao, int produto, double qtd, QVariant faturada) {
        inserir(QStringLiteral("PEDIDO_VENDA"), {{"EMPRESA", e}, {"NUMERO", numero}, {"CLIENTE", 1},
                                                 {"NATUREZA_OPERACAO", QStringLiteral("5102")}, {"PREVISAO_ENTREGA", previsao},
                                                 {"STATUS", QStringLiteral("Pendente")}});
        // VALOR is the unit price, so the open part is the quantity not yet invoiced times 20. An
        // empty invoiced quantity counts as 0: 5 × 20 = 100 for the first order, (5 − 2) × 20 = 60
        // for the second.
        inserir(QStringLiteral("IT_PEDIDO_VENDA"), {{"EMPRESA", e}, {"NUMERO", numero}, {"SEQ", 1}, {"PRODUTO", produto},
                                                    {"QUANTIDADE", qtd}, {"VALOR", 20}, {"QUANTIDADE_FATURADA", faturada}});
    };
    pedidoVenda(1, dt(2024, 4, 20), 1, 5, QVariant());
    pedidoVenda(2, QVariant(), 2, 5, 2);
    pedidoVenda(3, dt(2024, 2, 20), 1, 5, QVariant());
    // Purchases: 1000 + IPI 100 of one structure.
    inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", e}, {"NUMERO", 5}, {"FORNECEDOR", 1}, {"SERIE", QStringLiteral("1")},
                                        {"NOTA", 88}, {"NATUREZA", QStringLiteral("1102")}, {"RECEBIMENTO", dt(2024, 3, 7)},
                                        {"TOTAL", 1100}});
    inserir(QStringLiteral("IT_ENTRADA"), {{"EMPRESA", e}, {"NUMERO", 5}, {"SEQ", 1}, {"MATERIA_PRIMA", 10},
                                           {"TOTAL", 1000}, {"VALOR_IPI", 100}});
    const auto pedidoCompra = [&](int numero, const QDateTime& embarque, double quantidade, std::vector<int> dias) {
        QVariantMap p{{"EMPRESA", e}, {"NUMERO", numero}, {"FORNECEDOR", 1}, {"DATA_EMBARQUE", embarque},
                      {"NATUREZA_OPERACAO", QStringLiteral("1102")}};
        // Each term goes to its own column, DIAS_01 onwards; terms not given stay NULL. Order 8
        // passes none and serves only as a late order, 5 × 10 = 50.
        for (size_t i = 0; i < dias.size(); ++i)
            p.insert(QStringLiteral("DIAS_0%1").arg(i + 1), dias[i]);
        inserir(QStringLiteral("PEDIDO_COMPRA"), p);
        inserir(QStringLiteral("IT_PEDIDO_COMPRA"), {{"EMPRESA", e}, {"NUMERO", numero}, {"SEQ", 1}, {"MATERIA_PRIMA", 10},
                                                     {"QUANTIDADE_CONSUMO", quantidade}, {"VALOR", 10},
                                                     {"STATUS", QStringLiteral("Pendente")}});
    };
    pedidoCompra(7, dt(2024, 3, 20), 90, {30, 60, 90, 0});
    pedidoCompra(8, dt(2024, 1, 10), 5, {});
    // Receivables: one due yesterday; February's title paid a quarter.
    receber(QStringLiteral("NF"), 40, 1, dt(2024, 3, 1), dt(2024, 3, 14), 70, 70);
    receber(QStringLiteral("NF"), 41, 1, dt(2024, 1, 1), dt(2024, 2, 10), 200, 150);
    // A title in a situation kept out of financial reports is left out of every receivable figure.
    receber(QStringLiteral("NF"), 42, 1, dt(2024, 1, 1), dt(2024, 4, 4), 99, 99, 9);
    // Were situation 9 let through, April would read 1.099,00 to fall due, and February 249,00
    // overdue instead of 150,00.
    receber(QStringLiteral("NF"), 43, 1, dt(2024, 1, 1), dt(2024, 2, 10), 99, 99, 9);
    inserir(QStringLiteral("IT_RECEBER"), {{"EMPRESA", e}, {"DOCUMENTO", QStringLiteral("NF")}, {"CLIENTE", 1},
                                           {"NUMERO", 41}, {"SERIE", 1}, {"SEQ", 1}, {"ITEM", 1}, {"VALOR", 50}});
    // Payables of the supplier type: overdue 40, 100 this month, and a
    // budget of 1000 for April of which 400 already has titles.
    pagar(50, 1, dt(2024, 2, 1), dt(2024, 3, 1), 40, 40);
    pagar(51, 1, dt(2024, 3, 1), dt(2024, 3, 20), 100, 100);
    gasto(1, QStringLiteral("ALUGUEL"), QStringLiteral("Custo Fixo"), 31);
    inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QStringLiteral("02.01.01.01.001")},
                                             {"DESCRICAO", QStringLiteral("ALUGUEL")}, {"GASTO_FIXO_MENSAL", 1}});
    orcamento(1, 2024, 1, 4, 1000);
    // Settled already, but its 400 counts against April's budget of 1000 by the amount of the
    // title, not by what is open. The remaining 600 is what the payables and the forecast show.
    pagar(52, 1, dt(2024, 4, 1), dt(2024, 4, 10), 400, 0, QStringLiteral("02.01.01.01.001"));
    // 2000 in the bank less a pending cheque of 300.
    inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("BANCO UM")},
                                      {"AGENCIA", QStringLiteral("0001")}, {"NUMERO_CONTA", QStringLiteral("123")},
                                      {"SALDO", 2000}});
    inserir(QStringLiteral("CHEQUE_EMITIDO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"CONTA", 1}, {"VENCIMENTO", dt(2024, 2, 1)},
                                               {"VALOR", 300}, {"STATUS", QStringLiteral("Pendente")}});

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_posicao_geral r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(r.cbano->itemText(r.cbano->count() - 1), QStringLiteral("2025"));
    EXPECT_EQ(r.cbmes->currentText(), QStringLiteral("Março"));
    // Nothing generated yet: printing warns.
    dialogos.answerOk();
    r.Imprimir();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    r.btngerar->click();

    const QStringList venda{QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO_GRUPO"), QStringLiteral("TOTAL"),
                            QStringLiteral("PERCENTUAL_SOBRE_TOTAL"), QStringLiteral("TOTAL_PEDIDO_01"),
                            QStringLiteral("TOTAL_PEDIDO_02"), QStringLiteral("TOTAL_PEDIDO_03")};
    // 1100 and 400 of 1500; the orders: 5 × 20 in April, 3 × 20 in March.
    EXPECT_EQ(linhas(*r.tbtemp, venda), (QStringList{QStringLiteral("1|GRUPO A|1.100,00|73,33||100,00|"),
                                                     QStringLiteral("2|GRUPO B|400,00|26,67|60,00||")}));
    EXPECT_EQ(r.edttotal_venda->text(), n2(1000 + 500));
    EXPECT_EQ(r.edtpercentual_venda->text(), QStringLiteral("100,00"));
    EXPECT_EQ(r.edttotal_pedido_venda[0]->text(), QStringLiteral("60,00"));
    EXPECT_EQ(r.edttotal_pedido_venda[1]->text(), QStringLiteral("100,00"));
    // (30 × 1000 + 60 × 500) / 1500.
    EXPECT_EQ(r.edtprazo_medio_venda->text(), QStringLiteral("40,00"));
    // The headings follow the month chosen on the form, and the grid has to take them over. Column
    // 5 is the second order column, after group, description, total, percentage and the first
    // month.
    EXPECT_EQ(r.titulosMeses, (QStringList{QStringLiteral("03/2024"), QStringLiteral("04/2024"), QStringLiteral("05/2024")}));
    EXPECT_EQ(r.dbgrid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("04/2024"));

    EXPECT_EQ(linhas(*r.tbcompra, {QStringLiteral("ESTRUTURA"), QStringLiteral("DESCRICAO_ESTRUTURA"),
                                   QStringLiteral("TOTAL"), QStringLiteral("PERCENTUAL_SOBRE_TOTAL"),
                                   QStringLiteral("TOTAL_PEDIDO_01")}),
              (QStringList{QStringLiteral("001|TECIDOS|1.100,00|100,00|900,00")}));
    // The order shipped on 10/01 falls before the three months, so its 50 goes to the late field
    // and is not mixed into the 900 of March.
    EXPECT_EQ(r.edttotal_pedido_compra_atrazado->text(), QStringLiteral("50,00"));
    // 900 in three: 19/04 and 19/05 inside the window, 18/06 outside.
    EXPECT_EQ(r.edttotal_previsao_pedido_compra[0]->text(), QStringLiteral("0,00"));
    // The 900 stands whole in the month of shipment in the table, but here it is spread over its
    // due dates: 20/03 plus 30, 60 and 90 days. The third 300 falls in June and is shown nowhere,
    // so the three fields add up to 600.
    EXPECT_EQ(r.edttotal_previsao_pedido_compra[1]->text(), QStringLiteral("300,00"));
    EXPECT_EQ(r.edttotal_previsao_pedido_compra[2]->text(), QStringLiteral("300,00"));

    // Receivables by month.
    EXPECT_EQ(r.lbltotal_a_vencer_contas_receber[0]->text(), QStringLiteral("04/2024"));
    EXPECT_EQ(r.edttotal_a_vencer_contas_receber[0]->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(r.lbltotal_a_vencer_contas_receber[1]->text(), QStringLiteral("05/2024"));
    EXPECT_EQ(r.edttotal_a_vencer_contas_receber[1]->text(), QStringLiteral("500,00"));
    // The fields take the months that have titles, one after the other, not fixed calendar months:
    // March has none left to fall due, so April comes first. With two months filled, the third
    // keeps its neutral label and stays empty.
    EXPECT_EQ(r.lbltotal_a_vencer_contas_receber[2]->text(), QStringLiteral("Mês"));
    EXPECT_TRUE(r.edttotal_a_vencer_contas_receber[2]->text().isEmpty());
    EXPECT_EQ(r.lbltotal_vencido_contas_receber[0]->text(), QStringLiteral("03/2024"));
    EXPECT_EQ(r.edttotal_vencido_contas_receber[0]->text(), QStringLiteral("70,00"));
    EXPECT_EQ(r.edttotal_vencido_contas_receber[1]->text(), QStringLiteral("150,00"));
    EXPECT_EQ(r.lblpercentual_inadiplencia_contas_receber[0]->text(), QStringLiteral("02/2024"));
    // Of the 200 due in February 150 is still open, hence 75 %. This series begins with the month
    // before, while the overdue amounts above begin with the current one.
    EXPECT_EQ(r.edtpercentual_inadiplencia_contas_receber[0]->text(), QStringLiteral("75,00"));

    // Payables: 40 overdue, 100 this month, 1000 − 400 of April's budget.
    EXPECT_EQ(linhas(*r.tbcontas_pagar, {QStringLiteral("TIPO_FORNECEDOR"), QStringLiteral("DESCRICAO_TIPO_FORNECEDOR"),
                                         QStringLiteral("TOTAL_VENCIDO"), QStringLiteral("TOTAL_A_VENCER_01"),
                                         QStringLiteral("TOTAL_A_VENCER_02"), QStringLiteral("TOTAL_A_VENCER_03"),
                                         QStringLiteral("TOTAL")}),
              (QStringList{QStringLiteral("3|SERVICOS|40,00|100,00|600,00||740,00")}));
    EXPECT_EQ(r.edttotal_a_vencer_contas_pagar->text(), QStringLiteral("740,00"));

    // Balances and the forecast: 1700 available; 20/03 −100, 04/04 +1000,
    // 30/04 −600 (day 31 of April), 05/05 +500; one day per month.
    EXPECT_EQ(linhas(*r.tbconta, {QStringLiteral("DESCRICAO"), QStringLiteral("SALDO")}),
              (QStringList{QStringLiteral("BANCO UM|1.700,00")}));
    // This report includes an account whose forecast flag is empty, whereas the cash-flow forecast
    // leaves such an account out. The pending cheque is already taken off: 2000 − 300.
    EXPECT_EQ(r.edtsaldo_disponivel->text(), QStringLiteral("1.700,00"));
    EXPECT_EQ(linhas(*r.tbprevisao_fluxo_caixa, {QStringLiteral("VENCIMENTO"), QStringLiteral("SALDO")}),
              (QStringList{QStringLiteral("20/03/2024|1.600,00"), QStringLiteral("30/04/2024|2.000,00"),
                           QStringLiteral("05/05/2024|2.500,00")}));
    // From 15/03, the station's day, to 05/05, the last day with a positive balance: 16 + 30 + 5 =
    // 51. The table before it keeps just the last movement of a month, so April shows 2.000,00 on
    // the 30th and not the 2.600,00 reached on the 4th.
    EXPECT_EQ(r.edtdias->text(), QStringLiteral("51"));

    // Fifteen groups print all fifteen; both layouts previewed in turn.
    for (int g = 3; g <= 15; ++g) {
        inserir(QStringLiteral("GRUPO_PRODUTO"), {{"EMPRESA", e}, {"CADASTRO", g}, {"DESCRICAO", QStringLiteral("GRUPO %1").arg(g, 2, 10, QLatin1Char('0'))}});
        produto(100 + g, QStringLiteral("P%1").arg(g), g);
        inserir(QStringLiteral("IT_CONTROLE_INTERNO"), {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1 + g}, {"PRODUTO", 100 + g},
                                                        {"TOTAL", 10.0 * g}});
    }
    const int consultas = r.consultas;
    r.btngerar->click();
    EXPECT_EQ(r.tbtemp->recordCount(), 15);
    // Thirteen more groups must not cost a single further statement, which rules out a query for
    // each group.
    EXPECT_EQ(r.consultas, consultas);
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    visualizarEmSequencia(paginas, 2);
    r.btnImprimir->click();
    ASSERT_EQ(paginas.size(), 2);
    for (int g = 3; g <= 15; ++g)
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("GRUPO %1").arg(g, 2, 10, QLatin1Char('0')))) << g;
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Mapa da Posição Geral do Mês de Março de 2024")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Prazo Médio de Venda ==>")));
    // The delinquency rate of February again; the extra sales do not touch it, so it must still
    // print as before.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("75,00")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("BANCO UM")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Saldo Positivo Durante 51 Dias")));
}

TEST_P(RelatoriosGerenciais, GeneralPositionYearsUpToTheNextYear)
{
    // The clock is set before the form is built, because the form fills its years and picks the
    // month on opening. The list runs from 2000 to the year after the clock's, so 2026 ends it at
    // 2027.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 7, 1), QTime(9, 0)); });
    ScriptedDialogs dialogos;
    Tfrmrel_mapa_posicao_geral r;
    r.show();
    EXPECT_EQ(r.cbano->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(r.cbano->itemText(r.cbano->count() - 1), QStringLiteral("2027"));
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(r.cbmes->currentText(), QStringLiteral("Julho"));
}

// Supplies the parameters for the cases above: a TEST_P without an instantiation never runs.
KELMARIS_ON_BOTH_ENGINES(RelatoriosGerenciais);
