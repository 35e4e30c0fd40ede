// Expenses by chart-of-accounts level: one segment of the account compared at
// the chosen level, the layout each grouping and form chooses with its sums,
// the filter lines, the checks of the ticked filters.
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_despesas_plano_contas_por_nivel.h"

#include "platform/os/numbers.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;

namespace despesaspornivel {

// Number, account, cost centre, document, value.
struct Despesa {
    int numero;
    // Dotted code with segments of 2, 2, 2, 2 and 3 digits; the chosen level decides which segment
    // is compared, whatever the others hold.
    const char* conta;
    int centro;
    // Expenses 1 and 2 share NF 1, yet the detailed layouts still expect a row for each.
    const char* documento;
    double valor;
};
// Third segment 05 under two different branches, and 06.
const Despesa Despesas[] = {
    {1, "01.01.05.01.001", 1, "NF 1", 100}, {2, "01.01.05.01.001", 1, "NF 1", 50}, {3, "01.01.05.01.001", 1, "NF 2", 25},
    {4, "02.03.05.01.001", 2, "NF 3", 10},  {5, "01.01.06.01.001", 1, "NF 4", 999},
};

// Seeds one supplier, two cost centres, three accounts and the five expenses, so each test can
// work out its expected figures from the Despesas table.
class DespesasPorNivel : public RelatorioTeste {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the rows below are inserted for EmpresaAtual.
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_despesas_plano_contas_por_nivel"), 39161);
        const QVariant e = EmpresaAtual;
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("FORNECEDOR UM")}});
        // The loop takes its element type from the first entry, so that one spells out std::pair
        // and the bare braces after it convert to it.
        for (const auto& [codigo, nome] : {std::pair{1, "PRODUCAO"}, {2, "VENDAS"}})
            inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(nome)}});
        for (const auto& [codigo, nome] : {std::pair{"01.01.05.01.001", "ENERGIA"}, {"02.03.05.01.001", "FRETES"},
                                           {"01.01.06.01.001", "AGUA"}})
            inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(codigo)},
                                                     {"DESCRICAO", QString::fromLatin1(nome)}});
        for (const Despesa& d : Despesas)
            inserir(QStringLiteral("DESPESA"),
                    {{"EMPRESA", e}, {"NUMERO", d.numero}, {"EMISSAO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))},
                     {"FORNECEDOR", 1}, {"PLANO_CONTAS", QString::fromLatin1(d.conta)}, {"CENTRO_CUSTO", d.centro},
                     {"DESCRICAO", QStringLiteral("DESPESA %1").arg(d.numero)}, {"VALOR", d.valor},
                     {"DOCUMENTO", QString::fromLatin1(d.documento)}});
    }
    // Writes the cost centre parameter and reopens the company parameters, so a screen built
    // afterwards works with the new value. Call it before creating the screen.
    void centroCusto(const char* valor)
    {
        executar(QStringLiteral("UPDATE PARSIS SET USA_CENTRO_CUSTO_FINANCEIRO = :V WHERE EMPRESA = :E"),
                 {{"V", QString::fromLatin1(valor)}, {"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
};

// Writes a value as the report prints it, with two decimals: 185 becomes "185,00".
QString dinheiroNivel(double v) { return os::formatNumber(v, 2); }

} // namespace despesaspornivel

using despesaspornivel::DespesasPorNivel;

// Runs the report once for each parameter and form, and compares layout, row count and sums with
// figures added up from Despesas.
TEST_P(DespesasPorNivel, SegmentAtTheChosenLevelAndTheLayouts)
{
    using despesaspornivel::Despesas;
    using despesaspornivel::dinheiroNivel;
    // The pair is a start counted from 1 and a length: in 01.01.05.01.001 the fifth segment, 001,
    // starts at character 13 and has 3 digits. A level the account does not have gives 0 and 0.
    EXPECT_EQ(SegmentoNivelPlanoContas(QStringLiteral("Nível 5")), (std::pair{13, 3}));
    EXPECT_EQ(SegmentoNivelPlanoContas(QStringLiteral("Nível 9")), (std::pair{0, 0}));

    // The figures of the segment 05 at level 3, per cost centre.
    std::map<int, double> porCentro;
    double total = 0;
    for (const auto& d : Despesas)
        if (QString::fromLatin1(d.conta).mid(6, 2) == QLatin1String("05")) {
            // mid counts from 0, so mid(6, 2) is the third segment. Centre 1 gets 100 + 50 + 25 =
            // 175 and centre 2 gets 10, 185 in total; the 999 under segment 06 stays out.
            porCentro[d.centro] += d.valor;
            total += d.valor;
        }

    // Detailed forms list the four matching expenses. Summarised forms give two rows, and as each
    // centre here uses a single account, grouping by centre or by account gives the same count.
    const struct {
        const char* parametro;
        bool resumido;
        bool agruparPlano;
        const char* layout;
        int linhas;
    } casos[] = {
        {"2", false, false, "qr_centro_custo", 4}, {"2", true, false, "qr_centro_custo_resumido", 2},
        {"1", false, false, "qr", 4},              {"1", true, false, "qr_resumido", 2},
        {"1", true, true, "qr_resumido", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout + std::string(" / ") + c.parametro);
        // Set before the screen is created, since the state of the account grouping box checked
        // below depends on it.
        centroCusto(c.parametro);
        testsupport::ScriptedDialogs dialogos;
        Tfrmrel_mapa_despesas_plano_contas_por_nivel r;
        r.show();
        QApplication::setActiveWindow(&r);
        EXPECT_EQ(r.btnImprimir->text(), QStringLiteral("Filtrar"));
        EXPECT_FALSE(r.cbfiltrar_empresa->isChecked());
        EXPECT_TRUE(r.cbagrupar_centro_custo->isChecked());
        EXPECT_EQ(r.cbagrupar_plano_contas->isEnabled(), QLatin1String(c.parametro) != QLatin1String("2"));
        EXPECT_EQ(r.cbnivel_plano_contas->currentText(), QStringLiteral("Nível 4"));
        r.cbfiltrar_empresa->setChecked(true);
        r.edtempresa->buscar(EmpresaAtual);
        r.cbfiltrar_plano_contas->setChecked(true);
        r.cbnivel_plano_contas->setCurrentIndex(1);
        // The account typed lies under 01.01, but expense 4 under 02.03 must also be found,
        // because its third segment is 05 too.
        r.edtplano_contas->buscarTexto(QStringLiteral("01.01.05.01.001"));
        r.cblistar_resumido->setChecked(c.resumido);
        if (c.agruparPlano)
            r.cbagrupar_plano_contas->setChecked(true);
        // Stops the test if the report was not prepared, as the layout and query read next depend
        // on it.
        ASSERT_TRUE(r.PrepararRelatorio());
        EXPECT_EQ(r.escolherLayout()->nome, QString::fromLatin1(c.layout));
        EXPECT_EQ(r.query1->recordCount(), c.linhas);
        EXPECT_EQ(FiltroRelatorio1, QStringLiteral("Empresa ==>\rPlano Contas ==>\r"));
        EXPECT_TRUE(FiltroRelatorio3.contains(QStringLiteral(" - ENERGIA")));
        // Joining the texts with a bar puts each label right before its value, so a sum is tied to
        // its own caption and not found just anywhere on the page.
        const QStringList t = textos(r.escolherLayout());
        const QString texto = t.join(QLatin1Char('|'));
        EXPECT_TRUE(texto.contains(QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>|") + dinheiroNivel(total))) << texto.toStdString();
        if (QLatin1String(c.parametro) == QLatin1String("2"))
            for (const auto& [centro, valor] : porCentro)
                EXPECT_TRUE(texto.contains(QStringLiteral("T.O.T.A.L. C.E.N.T.R.O. C.U.S.T.O. ==>|") + dinheiroNivel(valor)))
                    << centro;
        EXPECT_FALSE(texto.contains(QStringLiteral("AGUA")));
    }
}

TEST_P(DespesasPorNivel, TickedFiltersAreChecked)
{
    centroCusto("1");
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_despesas_plano_contas_por_nivel r;
    r.show();
    QApplication::setActiveWindow(&r);
    // A code that does not exist is refused in its field as the print
    // leaves it, the typing kept; an empty one by the print's check.
    const QString f3 = QStringLiteral("\r\nF3 - Abre tela de cadastro");
    // Each row holds a filter's box, its field, a code to type, the refusal of an unknown code and
    // the warning for an empty field. The account is typed without dots and the refusal shows it
    // with them.
    const struct {
        QCheckBox* caixa;
        QLineEdit* campo;
        const char* texto;
        QString recusa;
        const char* mensagem;
    } casos[] = {
        {r.cbfiltrar_fornecedor, r.edtfornecedor->edit, "77",
         "O código 77 não está cadastrado em Fornecedor. Verifique..." + f3,
         "Fornecedor Inicial não Informado. Preencha o Campo para Continuar..."},
        {r.cbfiltrar_centro_custo, r.edtcentro_custo->edit, "77",
         "O código 77 não está cadastrado em Centro de Custo. Verifique..." + f3,
         "Centro de Custo Inicial não Informado. Preencha o Campo para Continuar..."},
        {r.cbfiltrar_plano_contas, r.edtplano_contas->edit, "09090909009",
         "O código 09.09.09.09.009 não está cadastrado em Plano de Contas. Verifique..." + f3,
         "Plano de Contas Inicial não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : casos) {
        // Each round starts from a cleared screen, so the filter ticked in the round before does
        // not raise its own message first.
        r.Limpar();
        c.caixa->setChecked(true);
        c.campo->setFocus();
        c.campo->setCursorPosition(0);
        QTest::keyClicks(c.campo, QString::fromLatin1(c.texto));
        // The answer is queued before the click, because the click does not return until the
        // dialog it opens is closed.
        dialogos.answerOk();
        r.btnImprimir->click();
        EXPECT_EQ(dialogos.lastText(), c.recusa);
        // Lets pending events run before the focus is read.
        QApplication::processEvents();
        EXPECT_EQ(r.focusWidget(), c.campo);
        // The refused code is still in the field, so it is deleted to reach the second check, the
        // one for a ticked filter left empty.
        c.campo->selectAll();
        QTest::keyClick(c.campo, Qt::Key_Delete);
        dialogos.answerOk();
        r.btnImprimir->click();
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.focusWidget(), c.campo);
    }
    // The date box fills the current month; with nothing in March of 2023
    // the report warns.
    r.Limpar();
    r.cbfiltrar_data->setChecked(true);
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    // The seeded expenses are all dated 10/03/2024, so the same month a year earlier finds none.
    r.periodo.inicial->definir(QDate(2023, 3, 1));
    r.periodo.final->definir(QDate(2023, 3, 31));
    r.cbfiltrar_empresa->setChecked(true);
    r.edtempresa->buscar(EmpresaAtual);
    dialogos.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
}

KELMARIS_ON_BOTH_ENGINES(DespesasPorNivel);
