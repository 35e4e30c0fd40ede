// The result statement by cost centre: the statement's rows from grouped
// sums (shares, zero and negative groups, months and years apart, the final
// result), and the screen over real titles with its filters and checks.
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_demonstrativo_resultado_centro_custo.h"

#include "platform/os/numbers.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using relatoriosteste::RelatorioTeste;

namespace demonstrativocentrocusto {

// Checks the result statement by cost centre at two depths. The plain test hands already summed
// titles to the row builder and compares every row as text, with no screen involved. The
// parameterised tests insert titles into a database, open the report screen, and read its
// messages, its temporary table and the printed page. Expected totals there are added up beside
// the inserts, so the titles and the expected figures change together. Messages and dialogs are
// answered from a script, and each answer has to be queued before the click that needs it.
LinhaTituloDemonstrativo soma(const char* conta, const char* mes, double valor)
{
    LinhaTituloDemonstrativo t;
    t.planoContas = QString::fromLatin1(conta);
    t.mes = QString::fromLatin1(mes);
    t.valor = valor;
    return t;
}

// "nivel|description|month|total|share" of each row, amounts as printed.
QStringList texto(const std::vector<LinhaDemonstrativo>& linhas)
{
    QStringList r;
    for (const LinhaDemonstrativo& l : linhas)
        r << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(l.nivel)
                 .arg(l.descricao.trimmed(), l.mes, l.total ? os::formatNumber(*l.total, 2) : QString(),
                      l.percentual ? os::formatNumber(*l.percentual, 2) : QString());
    return r;
}

} // namespace demonstrativocentrocusto

TEST(DemonstrativoCentroCusto, RowsFromTheGroupedSums)
{
    using demonstrativocentrocusto::soma;
    using demonstrativocentrocusto::texto;
    // The code 01.01.01 appears twice on purpose. The expected rows hold one VENDAS line with
    // 1.000,00: the first description is used, and the repeated group neither adds a line nor
    // counts its titles again.
    const std::vector<ContaDemonstrativo> grupos{{QStringLiteral("01.01.01"), QStringLiteral("VENDAS")},
                                                 {QStringLiteral("02.01.01"), QStringLiteral("PESSOAL")},
                                                 {QStringLiteral("02.01.02"), QStringLiteral("AJUSTES")},
                                                 {QStringLiteral("01.01.01"), QStringLiteral("VENDAS DE OUTRA")}};
    // Keyed by the full five-level account code, unlike the sums below, which are keyed by the
    // three-level group code.
    const std::map<QString, QString> descricoes{{QStringLiteral("01.01.01.01.001"), QStringLiteral("A VISTA")},
                                                {QStringLiteral("02.01.01.01.001"), QStringLiteral("SALARIOS")},
                                                {QStringLiteral("02.01.02.01.001"), QStringLiteral("ESTORNOS")}};
    // 1000 of receipts over three months of two years; 1250 of expenses,
    // one group netting to a negative figure.
    const std::map<QString, std::vector<LinhaTituloDemonstrativo>> receitas{
        {QStringLiteral("01.01.01"), {soma("01.01.01.01.001", "11/2023", 250), soma("01.01.01.01.001", "01/2024", 250),
                                      soma("01.01.01.01.001", "11/2024", 500)}}};
    // The section total is 1300 - 50 = 1250, and group shares are taken from it: 1300 / 1250 gives
    // 104,00 and -50 / 1250 gives -4,00. Account shares are taken from their own group instead, so
    // -50 of -50 gives 100,00.
    const std::map<QString, std::vector<LinhaTituloDemonstrativo>> despesas{
        {QStringLiteral("02.01.01"), {soma("02.01.01.01.001", "01/2024", 1300)}},
        {QStringLiteral("02.01.02"), {soma("02.01.02.01.001", "01/2024", -50)}}};
    // The months must stay in the order 11/2023, 01/2024, 11/2024. Sorting "month/year" as text
    // would put 01/2024 first, and grouping by month number alone would merge the two Novembers.
    // The last row is 1000 - 1250 = -250, a share of -25,00 of the receipts. The rows with only a
    // level are blank separators, and their levels and positions are part of what is compared.
    EXPECT_EQ(texto(DemonstrativoCentroCusto(grupos, receitas, despesas, descricoes)),
              (QStringList{QStringLiteral("1|RECEITAS||1.000,00|"), QStringLiteral("2||||"),
                           QStringLiteral("3|( + )  VENDAS||1.000,00|100,00"),
                           QStringLiteral("4|A VISTA|11/2023|250,00|25,00"),
                           QStringLiteral("4|A VISTA|01/2024|250,00|25,00"),
                           QStringLiteral("4|A VISTA|11/2024|500,00|50,00"), QStringLiteral("6||||"),
                           QStringLiteral("1|DESPESAS||1.250,00|"), QStringLiteral("2||||"),
                           QStringLiteral("3|( - )  PESSOAL||1.300,00|104,00"),
                           QStringLiteral("4|SALARIOS|01/2024|1.300,00|100,00"), QStringLiteral("2||||"),
                           QStringLiteral("3|( - )  AJUSTES||-50,00|-4,00"),
                           QStringLiteral("4|ESTORNOS|01/2024|-50,00|100,00"), QStringLiteral("1||||"),
                           QStringLiteral("2|RESULTADO FINAL||-250,00|-25,00")}));

    // A group whose titles cancel out prints 0 with a share of 0; no
    // receipts: the result's share is 0.
    const std::map<QString, std::vector<LinhaTituloDemonstrativo>> zerado{
        {QStringLiteral("02.01.01"), {soma("02.01.01.01.001", "01/2024", 100), soma("02.01.01.01.001", "02/2024", -100)}}};
    // The group total is 100 - 100 = 0, so both the section and the group would be divisors of
    // zero. The account line still shows its 100,00, with a share of 0,00. The empty receipts map
    // does the same to the share of the final result.
    const QStringList z = texto(DemonstrativoCentroCusto(grupos, {}, zerado, descricoes));
    EXPECT_TRUE(z.contains(QStringLiteral("3|( - )  PESSOAL||0,00|0,00"))) << z.join('\n').toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("4|SALARIOS|01/2024|100,00|0,00")));
    EXPECT_EQ(z.last(), QStringLiteral("2|RESULTADO FINAL||0,00|0,00"));
}

namespace demonstrativocentrocusto {

// Fixture for the screen tests: it adds the chart of accounts, cost centre 4 and a helper that
// inserts one title. Titles are left to each test, so a test that inserts none starts with just
// these registers.
class DemonstrativoTela : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_demonstrativo_resultado_centro_custo"), 39141);
        const QVariant e = EmpresaAtual;
        // Unused levels are filled with blanks and the dots stay, so every code is 15 characters
        // long, as in "01.01.01.  .   ". Titles must use the same padded form to match an account.
        // Only the first element names std::pair; the other braces take their type from it.
        for (const auto& [codigo, descricao] :
             {std::pair{"01.  .  .  .   ", "RECEITAS"}, {"01.01.  .  .   ", "OPERACIONAIS"}, {"01.01.01.  .   ", "VENDAS"},
              {"01.01.01.01.   ", "VENDAS INTERNAS"}, {"01.01.01.01.001", "A VISTA"}, {"02.01.01.  .   ", "PESSOAL"},
              {"02.01.01.01.001", "SALARIOS"}})
            inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(codigo)},
                                                     {"DESCRICAO", QString::fromLatin1(descricao)}});
        inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", e}, {"CADASTRO", 4}, {"DESCRICAO", QStringLiteral("FABRICA")}});
    }
    // Inserts one title issued on the given day of March 2024. A null account or an omitted centre
    // is stored as null. The due date is fixed at 30 April, outside the period tested, so a filter
    // on due date instead of issue date would find none of these titles.
    void titulo(const char* tabela, int numero, int dia, const char* conta, double valor, QVariant centro = {})
    {
        // The two tables differ in the name of the party column and in the type of the series, a
        // number for RECEBER and text for PAGAR.
        const bool receber = QLatin1String(tabela) == QLatin1String("RECEBER");
        inserir(QString::fromLatin1(tabela),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {receber ? "CLIENTE" : "FORNECEDOR", 1},
                 {"NUMERO", numero}, {"SERIE", receber ? QVariant(1) : QVariant(QStringLiteral("1"))}, {"SEQ", 1},
                 {"EMISSAO", QDateTime(QDate(2024, 3, dia), QTime(15, 0))}, {"VENCIMENTO", QDateTime(QDate(2024, 4, 30), QTime())},
                 {"VALOR", valor}, {"SALDO", valor},
                 {"PLANO_CONTAS", conta ? QVariant(QString::fromLatin1(conta)) : QVariant()}, {"CENTRO_CUSTO", centro}});
    }
};

} // namespace demonstrativocentrocusto

using demonstrativocentrocusto::DemonstrativoTela;

TEST_P(DemonstrativoTela, StatementOfTheTitlesWithItsChecks)
{
    // Receipts: the third, fourth and fifth level count under "VENDAS"
    // (the last day's title at 15:00 too); levels 1 and 2 and an empty
    // account stay out.
    const struct {
        const char* tabela;
        int numero, dia;
        const char* conta;
        double valor;
        // 0 stands for no cost centre and is inserted as null, not as the number 0.
        int centro;
        // Set by hand to say whether the title should count. The three rows marked false all carry
        // centre 4, so letting them in by mistake would also spoil the total filtered by centre.
        bool conta_no_grupo;
    } titulos[] = {
        {"RECEBER", 1, 1, "01.01.01.  .   ", 100, 4, true},  {"RECEBER", 2, 10, "01.01.01.01.   ", 200, 0, true},
        {"RECEBER", 3, 31, "01.01.01.01.001", 700, 4, true}, {"RECEBER", 4, 5, "01.  .  .  .   ", 50, 4, false},
        {"RECEBER", 5, 5, "01.01.  .  .   ", 60, 4, false},  {"RECEBER", 6, 5, nullptr, 70, 4, false},
        {"PAGAR", 1, 2, "02.01.01.01.001", 1250, 0, true},
    };
    // With the rows above these become 1000 of receipts, 1250 of expenses, and 800 of receipts in
    // centre 4 (100 + 700).
    double receitas = 0, despesas = 0, receitasCentro = 0;
    for (const auto& t : titulos) {
        titulo(t.tabela, t.numero, t.dia, t.conta, t.valor, t.centro ? QVariant(t.centro) : QVariant());
        // The title has already been inserted at this point; only its value is left out of the
        // expected sums.
        if (!t.conta_no_grupo)
            continue;
        (QLatin1String(t.tabela) == QLatin1String("RECEBER") ? receitas : despesas) += t.valor;
        if (t.centro == 4 && QLatin1String(t.tabela) == QLatin1String("RECEBER"))
            receitasCentro += t.valor;
    }
    // April's title is outside the period.
    inserir(QStringLiteral("RECEBER"), {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"CLIENTE", 1},
                                        {"NUMERO", 9}, {"SERIE", 1}, {"SEQ", 1},
                                        {"EMISSAO", QDateTime(QDate(2024, 4, 1), QTime())}, {"VALOR", 999},
                                        {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}});

    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_demonstrativo_resultado_centro_custo r;
    r.show();
    // Qt gives keyboard focus only to a widget in the active window, so the setFocus() calls below
    // depend on this.
    QApplication::setActiveWindow(&r);
    ASSERT_EQ(r.btnImprimir->text(), QStringLiteral("Filtrar"));
    EXPECT_FALSE(r.cbfiltrar_empresa->isChecked());
    EXPECT_TRUE(r.cbfiltrar_data->isChecked());
    // The user types over what the code holds, where the focus is.
    const auto digitar = [&r](QLineEdit* edit, const QString& texto) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texto);
    };
    // Right after opening the period is empty; unticked, it is required.
    const struct {
        std::function<void()> preparar;
        const char* mensagem;
    } recusas[] = {
        {[] {}, "Data Inicial não Informado ou Inválido. Verifique..."},
        {[&] { r.cbfiltrar_data->setChecked(false); }, "Data de Emissão não Informado ou Inválido. Verifique..."},
        // A code that does not exist is refused in its field as the print
        // leaves it; an empty one by the print's check.
        {[&] {
             r.cbfiltrar_data->setChecked(true);
             r.cbfiltrar_centro_custo->setChecked(true);
             digitar(r.edtcentro_custo->edit, QStringLiteral("99"));
         },
         "O código 99 não está cadastrado em Centro de Custo. Verifique...\r\nF3 - Abre tela de cadastro"},
        {[&] { digitar(r.edtcentro_custo->edit, QString()); },
         "Centro de Custo não Informado. Preencha o Campo para Continuar..."},
        {[&] {
             r.cbfiltrar_centro_custo->setChecked(false);
             r.cbfiltrar_empresa->setChecked(true);
             digitar(r.edtempresa->edit, QStringLiteral("99999"));
         },
         "O código 99999 não está cadastrado em Empresa. Verifique..."},
        {[&] { digitar(r.edtempresa->edit, QString()); }, "Empresa não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : recusas) {
        c.preparar();
        dialogos.answerOk();
        r.btnImprimir->click();
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
    }
    // Ticking "Emissão" again filled March.
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    // The last refusal left the company filter ticked with an empty field, so it needs a valid
    // code before the report can be prepared.
    r.edtempresa->buscar(EmpresaAtual);

    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio,
              QStringLiteral("Mapa do Demonstrativo de Resultados por Centro de Custo de 01/03/2024 à 31/03/2024"));
    // The groups and one statement per section, however many groups.
    EXPECT_EQ(r.consultas, 3);
    // Rows are found by description, and blank separators of these levels would just share the
    // empty key, which is not read. A missing row reads as 0 and fails, since none of the three
    // expected figures is 0.
    std::map<QString, double> totais;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        if (r.tbtemp->field("NIVEL").asInt() == 1 || r.tbtemp->field("NIVEL").asInt() == 2)
            totais[r.tbtemp->field("DESCRICAO_PLANO_CONTAS").asString().trimmed()] = r.tbtemp->field("TOTAL").asDouble();
    EXPECT_DOUBLE_EQ(totais[QStringLiteral("RECEITAS")], receitas);
    EXPECT_DOUBLE_EQ(totais[QStringLiteral("DESPESAS")], despesas);
    EXPECT_DOUBLE_EQ(totais[QStringLiteral("RESULTADO FINAL")], receitas - despesas);

    // The printed page.
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QStringList pagina;
    relatoriosteste::aoVisualizar(pagina);
    r.btnImprimir->click();
    const QString p = pagina.join(QLatin1Char('|'));
    // With these titles the text looked for is "RESULTADO FINAL|-250,00|-25,00". The amount and
    // the share must follow the description directly, as neighbouring texts on the page.
    EXPECT_TRUE(p.contains(QStringLiteral("RESULTADO FINAL|") + os::formatNumber(receitas - despesas, 2) + QLatin1Char('|')
                           + os::formatNumber((receitas - despesas) / receitas * 100, 2)))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("( + )  VENDAS|") + os::formatNumber(receitas, 2) + QStringLiteral("|100,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("SALARIOS|03/2024|") + os::formatNumber(despesas, 2)));

    // One cost centre: only its titles (the expense has none, its section is 0).
    r.cbfiltrar_centro_custo->setChecked(true);
    r.edtcentro_custo->buscar(4);
    ASSERT_TRUE(r.PrepararRelatorio());
    // Receipts should be 800, because the title of 200 has no centre. Any level 1 row of another
    // type is expected to read 0, which covers the expenses, whose single title has no centre
    // either.
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        if (r.tbtemp->field("NIVEL").asInt() == 1)
            EXPECT_DOUBLE_EQ(r.tbtemp->field("TOTAL").asDouble(),
                             r.tbtemp->field("TIPO").asString() == QLatin1String("Receita") ? receitasCentro : 0.0);
    // Another period: nothing found, nothing printed.
    r.periodo.inicial->definir(QDate(2023, 1, 1));
    r.periodo.final->definir(QDate(2023, 1, 31));
    dialogos.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não existem registros para serem exibidos. Verifique..."));
}

// A cost centre taken on leaving and deleted by another station before the
// print: the print's check refuses it where it was typed, naming the field,
// the typing kept, instead of emptying it.
TEST_P(DemonstrativoTela, ACostCentreGoneSinceItWasTakenIsRefusedKeepingTheTyping)
{
    // No titles are inserted in this test, as the refusal has to come before any are looked for.
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_demonstrativo_resultado_centro_custo r;
    telasteste::mostrar(r);
    relatoriosteste::entrarPeriodo(r.periodo, QStringLiteral("01032024"), QStringLiteral("31032024"));
    telasteste::clicarCaixa(r.cbfiltrar_centro_custo);
    telasteste::digitarESair(r.edtcentro_custo->edit, QStringLiteral("4"), telasteste::Saida::Tab);
    ASSERT_EQ(r.edtcentro_custo->nome->text(), QStringLiteral("FABRICA"));
    // Proves that the code was accepted without a message, so the single message counted after the
    // print can only come from the print itself.
    ASSERT_TRUE(dialogos.shown().empty());
    sql(QStringLiteral("DELETE FROM CENTRO_CUSTO WHERE CADASTRO = 4"));
    dialogos.answerOk();
    telasteste::clicar(r.btnImprimir);
    // Lets pending events, focus changes among them, be handled before the focus is checked.
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("O código 4 não está cadastrado em Centro de Custo. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(r.edtcentro_custo->edit->text(), QStringLiteral("4"));
    EXPECT_EQ(QApplication::focusWidget(), r.edtcentro_custo->edit);
    EXPECT_TRUE(dialogos.dialogsShown().empty());
}

// The TEST_P bodies above run only through this instantiation, which supplies their parameter
// values. It has to name the fixture they use; the plain TEST at the top does not depend on it.
KELMARIS_ON_BOTH_ENGINES(DemonstrativoTela);
