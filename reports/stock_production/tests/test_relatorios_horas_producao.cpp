// The hours maps of the daily production control, the labour cost of a lot
// and the cost-centre listings: every figure is checked against what the
// test computes from its own rows.
#include "reports/stock_production/horas_producao.h"
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_funcionario_por_centro_custo.h"
#include "reports/stock_production/urel_mapa_maquina_por_centro_custo.h"
#include "reports/stock_production/urel_mapa_producao_custo_mao_obra_lote.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_por_maquina_resumido.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_funcionario.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"

#include "frames/uprogresso.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// Literals with accents, such as "Março", go through here because the source bytes are UTF-8;
// QString::fromLatin1, used for the plain ASCII names elsewhere, would turn each accented letter
// into two wrong characters.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// One daily control record of the fixtures.
struct Registro {
    int numero;
    QDate data;
    int maquina;
    // Position matters: index 0 goes to FUNCIONARIO_01, index 2 to FUNCIONARIO_03. A zero means
    // that nobody is in that position, and registro() then leaves the column out of the insert.
    std::array<int, 3> funcionarios;
    QVariantMap horas; // column -> hours text
    // Only the labour cost test gives a lot and a rate. The other fixtures are written with lot 0
    // and a rate of 0.
    int lote = 0;
    double valorHora = 0;
};

// Shared fixture of the hours and cost-centre tests. The helpers write rows for EmpresaAtual, the
// tests drive a real form over them, and linhas() turns the form's work table into text that can
// be compared with lines worked out from the same fixture rows.
class HorasProducao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the screens are registered, then each of the six forms
        // used below is given its own permission entry under its object name. A test for another
        // form of this group would add its entry here.
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario"), 38201);
        permitir(QStringLiteral("frmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina"), 38202);
        permitir(QStringLiteral("frmrel_mapa_producao_horas_mensais_por_maquina_resumido"), 38203);
        permitir(QStringLiteral("frmrel_mapa_producao_custo_mao_obra_lote"), 38204);
        permitir(QStringLiteral("frmrel_mapa_maquina_por_centro_custo"), 38205);
        permitir(QStringLiteral("frmrel_mapa_funcionario_por_centro_custo"), 38206);
    }

    // Available hours Monday to Sunday.
    void maquina(int codigo, const QString& descricao, const std::array<const char*, 7>& horas = {},
                 const QVariant& centro = QVariant())
    {
        // The order is Monday to Sunday, matching the index of the horas array. The machine map
        // test relies on the same order when it picks a day with dayOfWeek() - 1.
        static const char* const colunas[] = {"HORA_DISPONIVEL_SEGUNDA", "HORA_DISPONIVEL_TERCA",
                                              "HORA_DISPONIVEL_QUARTA",  "HORA_DISPONIVEL_QUINTA",
                                              "HORA_DISPONIVEL_SEXTA",   "HORA_DISPONIVEL_SABADO",
                                              "HORA_DISPONIVEL_DOMINGO"};
        QVariantMap v{{"EMPRESA", EmpresaAtual}, {"CADASTRO", codigo}, {"DESCRICAO", descricao},
                      {"CENTRO_CUSTO", centro}};
        // A null pointer leaves the column out of the insert, which is what the default argument
        // does for all seven days. An empty string is different: it is written as an empty text.
        for (int d = 0; d < 7; ++d)
            if (horas[size_t(d)])
                v.insert(QString::fromLatin1(colunas[d]), QString::fromLatin1(horas[size_t(d)]));
        inserir(QStringLiteral("MAQUINA"), v);
    }

    // Writes one daily control record for the current company. The keys of r.horas are used
    // directly as column names, so a misspelt key reaches the insert instead of being ignored
    // here.
    void registro(const Registro& r)
    {
        QVariantMap v{{"EMPRESA", EmpresaAtual}, {"NUMERO", r.numero},   {"EMISSAO", r.data},
                      {"MAQUINA", r.maquina},    {"LOTE", r.lote},       {"VALOR_MAO_OBRA", r.valorHora}};
        // Zero entries are skipped so that the column stays unset rather than holding an employee
        // code 0. The number in the column name starts at 1, hence i + 1.
        for (int i = 0; i < 3; ++i)
            if (r.funcionarios[size_t(i)])
                v.insert(QStringLiteral("FUNCIONARIO_0%1").arg(i + 1), r.funcionarios[size_t(i)]);
        for (auto it = r.horas.begin(); it != r.horas.end(); ++it)
            v.insert(it.key(), it.value());
        inserir(QStringLiteral("CONTROLE_PRODUCAO_DIARIA"), v);
    }

    // The extra columns are merged last, so a key in outros replaces the company, code or name set
    // here if it repeats one of them.
    void funcionario(int codigo, const QString& nome, const QVariantMap& outros = {})
    {
        QVariantMap v{{"EMPRESA", EmpresaAtual}, {"CADASTRO", codigo}, {"NOME", nome}};
        v.insert(outros);
        inserir(QStringLiteral("FUNCIONARIO"), v);
    }

    // Every row of the work table, its fields joined by "|".
    static QStringList linhas(db::MemoryTable& t, const QStringList& campos)
    {
        // A table that was never opened gives an empty list instead of being walked. After a
        // normal call the cursor is left at the end, so a test that reads single fields afterwards
        // has to call first() or last() again.
        QStringList r;
        if (!t.isActive())
            return r;
        for (t.first(); !t.eof(); t.next()) {
            QStringList l;
            for (const QString& c : campos)
                l << t.field(c).asString();
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }

    // Builds the column list of a monthly map: leading columns, 31 day columns whatever the
    // month's length, then the totals. With two leading columns day d sits at index d + 1, which
    // is why the tests look at grid headers 2 and 32 for days 1 and 31.
    static QStringList camposDias(const QStringList& antes, const QStringList& depois)
    {
        QStringList c = antes;
        for (int d = 1; d <= 31; ++d)
            c << CampoDia(d);
        return c + depois;
    }
};

// The minutes of a text the fixtures wrote ("hh:mm"), read independently.
int minutosFixture(const QVariant& texto)
{
    const QString t = texto.toString();
    // The hours are not limited to 23 or to two digits: "03:40" gives 3 x 60 + 40 = 220 and
    // "25:00" gives 1500. An empty text counts as zero. There is no format check, so this is meant
    // for well-formed fixture texts.
    return t.isEmpty() ? 0 : t.section(':', 0, 0).toInt() * 60 + t.section(':', 1, 1).toInt();
}

// The inverse of minutosFixture for zero or more minutes. Two is a minimum width, so 495 gives
// "08:15" while 6000 gives "100:00". Negative values do not belong here; the idle hours use
// EscreverHorasOciosas instead.
QString horasFixture(int m)
{
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Employee 7 appears in the first, second or third employee column of different records, and all
// three must count. Records of other employees, months or companies must not, and each machine
// gets one line with a column per day.
TEST_P(HorasProducao, EmployeeMapAddsTheEmployeesRecordsByMachineAndDay)
{
    funcionario(7, QStringLiteral("JOAO DA SILVA"));
    funcionario(8, QStringLiteral("MARIA"));
    maquina(1, QStringLiteral("TORNO"));
    maquina(2, QStringLiteral("FRESA"));
    maquina(3, QStringLiteral("SERRA"));
    const QString th = QStringLiteral("TOTAL_HORAS");
    const std::vector<Registro> registros{
        {1, QDate(2024, 3, 4), 1, {7, 0, 0}, {{th, "03:40"}}},
        {2, QDate(2024, 3, 4), 1, {8, 7, 0}, {{th, "04:35"}}},   // the same machine and day
        // Machine 2: four records in the third column make a day above 99:59,
        // the month 125:05.
        {3, QDate(2024, 3, 5), 2, {8, 9, 7}, {{th, "25:00"}}},
        {9, QDate(2024, 3, 5), 2, {8, 9, 7}, {{th, "25:00"}}},
        {10, QDate(2024, 3, 5), 2, {0, 0, 7}, {{th, "25:00"}}},
        {11, QDate(2024, 3, 5), 2, {8, 0, 7}, {{th, "25:00"}}},
        {12, QDate(2024, 3, 6), 2, {8, 0, 7}, {{th, "25:05"}}},
        {4, QDate(2024, 3, 10), 3, {7, 0, 0}, {{th, "00:00"}}},  // nothing worked
        {5, QDate(2024, 3, 31), 9, {7, 0, 0}, {{th, "01:00"}}},  // a machine no longer registered
        {6, QDate(2024, 3, 4), 1, {8, 0, 0}, {{th, "02:00"}}},   // another employee
        {7, QDate(2024, 4, 1), 1, {7, 0, 0}, {{th, "05:00"}}},   // next month
        {8, QDate(2024, 2, 29), 2, {7, 0, 0}, {{th, "01:00"}}},  // last month
    };
    for (const Registro& r : registros)
        registro(r);
    // Another company's record of the same employee code never counts.
    executar("INSERT INTO CONTROLE_PRODUCAO_DIARIA (EMPRESA, NUMERO, EMISSAO, MAQUINA, FUNCIONARIO_01, TOTAL_HORAS) "
             "VALUES (:E, 1, '2024-03-04', 1, 7, '09:00')",
             {{"E", EmpresaAtual + 1}});

    // The expected lines, from the rows above.
    const std::map<int, QString> descricoes{{1, "TORNO"}, {2, "FRESA"}, {3, "SERRA"}};
    // Machine, then day, then minutes. The ordered map yields the machines by code (1, 2, 3, 9),
    // which is also the line order the form is expected to produce.
    std::map<int, std::map<int, int>> esperado;
    for (const Registro& r : registros) {
        const bool dele = std::find(r.funcionarios.begin(), r.funcionarios.end(), 7) != r.funcionarios.end();
        // Adding zero still creates the day's entry. That is how the 00:00 record of machine 3
        // becomes a "00:00" cell, while a day without a record stays blank.
        if (dele && r.data.year() == 2024 && r.data.month() == 3)
            esperado[r.maquina][r.data.day()] += minutosFixture(r.horas.value(th));
    }
    QStringList linhasEsperadas;
    std::map<int, int> porDia;
    int geral = 0;
    for (const auto& [maq, dias] : esperado) {
        // Machine 9 has records but no row in MAQUINA, so its line is expected with an empty
        // description rather than being dropped.
        QStringList l{QString::number(maq), descricoes.count(maq) ? descricoes.at(maq) : QString()};
        int total = 0;
        for (int d = 1; d <= 31; ++d) {
            l << (dias.count(d) ? horasFixture(dias.at(d)) : QString());
            if (dias.count(d)) {
                total += dias.at(d);
                porDia[d] += dias.at(d);
            }
        }
        l << horasFixture(total);
        geral += total;
        linhasEsperadas << l.join('|');
    }
    // The total is a row of the same table, told apart by the machine code 99999999 and placed
    // after the real machines.
    QStringList t{QStringLiteral("99999999"), QStringLiteral("T.O.T.A.L ==>")};
    // On the total line a day is blank unless its sum is above zero. Day 10 shows the difference:
    // "00:00" on machine 3's line, nothing here. The month's total is 08:15 + 125:05 + 00:00 +
    // 01:00 = 134:20.
    for (int d = 1; d <= 31; ++d)
        t << (porDia[d] > 0 ? horasFixture(porDia[d]) : QString());
    t << horasFixture(geral);
    linhasEsperadas << t.join('|');

    // Declared before the form so that it is in place when the form first shows a message, and is
    // destroyed after the form.
    ScriptedDialogs d;
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario r;
    r.show();
    EXPECT_EQ(r.focusWidget(), r.cbano);
    EXPECT_EQ(r.cbano->currentText(), "2024");
    EXPECT_EQ(r.cbmes->currentText(), u("Março"));
    r.edtfuncionario->edit->setText(QStringLiteral("7"));
    // Setting the text alone does not run the lookup. This call does, and it fills the name that
    // the next check reads.
    r.edtfuncionario->buscarDigitado();
    EXPECT_EQ(r.edtfuncionario->nome->text(), "JOAO DA SILVA");
    r.btngerar->click();
    const QStringList campos = camposDias({"MAQUINA", "DESCRICAO_MAQUINA"}, {"TOTAL"});
    QStringList obtido = linhas(*r.tbtemp, campos);
    // Drops the blank after the arrow so that the total line compares equal to the expected text,
    // which was built without it.
    for (QString& l : obtido)
        l.replace(QStringLiteral("T.O.T.A.L ==> "), QStringLiteral("T.O.T.A.L ==>"));
    EXPECT_EQ(obtido, linhasEsperadas);
    // Spelled out where it matters: 03:40 + 04:35, the long day, the empty day.
    EXPECT_TRUE(obtido[0].contains(QStringLiteral("|08:15|")));
    // Days 5 and 6 are followed by 25 blank days, 7 to 31. Joining those to the total takes 26
    // separators, hence the 26 bars before 125:05.
    EXPECT_TRUE(obtido[1].endsWith(QStringLiteral("|100:00|25:05") + QString(26, '|') + QStringLiteral("125:05")))
        << obtido[1].toStdString();
    EXPECT_TRUE(obtido[2].contains(QStringLiteral("|00:00|")));
    // Header 2 is day 1 and header 32 is day 31. March 2024 begins on a Friday and ends on a
    // Sunday, so the two titles check both the column offset and the weekday.
    EXPECT_EQ(r.dbgrid->model()->headerData(2, Qt::Horizontal).toString(), "Sex 01");
    EXPECT_EQ(r.dbgrid->model()->headerData(32, Qt::Horizontal).toString(), "Dom 31");
    EXPECT_EQ(r.focusWidget(), r.dbgrid);
    // The page: the employee, the month and the weekday over each day.
    const QStringList pagina = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    for (const char* esperadoTexto : {"Funcionário..:", "JOAO DA SILVA", "Mês / Ano..:", "Março / 2024", "Sex", "Dom",
                                      "100:00", "125:05", "T.O.T.A.L ==> "})
        EXPECT_TRUE(pagina.contains(u(esperadoTexto))) << esperadoTexto;

    // No employee: refused, the grid keeps what it held.
    r.edtfuncionario->edit->setText(QStringLiteral("99"));
    r.edtfuncionario->buscarDigitado();
    // The answer is queued before the click, because the message opens and has to be closed while
    // click() is still running.
    d.answerOk();
    r.btngerar->click();
    EXPECT_EQ(d.lastText(), u("Funcionário não Informado ou Inexistente. Verifique..."));
    EXPECT_EQ(r.focusWidget(), r.edtfuncionario->edit);
    // The refusal has to come before the work table is emptied: the four machine lines and the
    // total line of employee 7 are still there.
    EXPECT_EQ(r.tbtemp->recordCount(), obtido.size());

    // A month without records: the total line alone, 00:00; April has no 31st.
    r.edtfuncionario->edit->setText(QStringLiteral("8"));
    r.edtfuncionario->buscarDigitado();
    // The month list counts from zero, so index 4 is May, where employee 8 has no record. Index 3
    // further down is April.
    r.cbmes->setCurrentIndex(4);
    r.btngerar->click();
    QStringList vazio{QStringLiteral("99999999"), QStringLiteral("T.O.T.A.L ==> ")};
    for (int dia = 1; dia <= 31; ++dia)
        vazio << QString();
    vazio << QStringLiteral("00:00");
    EXPECT_EQ(linhas(*r.tbtemp, campos), QStringList{vazio.join('|')});
    r.cbmes->setCurrentIndex(3);
    r.btngerar->click();
    // The grid keeps its 31 day columns in a shorter month. April ends at header 31 with "Ter 30",
    // and header 32 must lose the title that May had given it.
    EXPECT_EQ(r.dbgrid->model()->headerData(31, Qt::Horizontal).toString(), "Ter 30");
    EXPECT_EQ(r.dbgrid->model()->headerData(32, Qt::Horizontal).toString().trimmed(), QString());

    // "&Limpar": nothing to print, the day titles blank again.
    r.btnlimpar->click();
    EXPECT_EQ(r.dbgrid->model()->headerData(2, Qt::Horizontal).toString().trimmed(), QString());
    d.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

// One bad hours text must stop all three monthly maps with a message that names the text and the
// record, with no progress window left open and no partial lines in the work table.
TEST_P(HorasProducao, MalformedHoursStopTheGenerationAndCloseTheProgressWindow)
{
    funcionario(7, QStringLiteral("JOAO"));
    maquina(1, QStringLiteral("TORNO"), {"08:00", "08:00", "08:00", "08:00", "08:00", "", ""});
    int numero = 0;
    // Three ways to miss the hh:mm form: a minute digit short, letters instead of digits, and no
    // colon.
    for (const char* texto : {"7:5", "ab:cd", "0800"}) {
        SCOPED_TRACE(texto);
        // The record number changes with every text, so the number in the message must come from
        // this pass and not from an earlier one.
        ++numero;
        executar("DELETE FROM CONTROLE_PRODUCAO_DIARIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        // The same text goes into three columns because the screens do not all read the same ones:
        // the employee map adds TOTAL_HORAS, the machine map starts from the productive hours, and
        // the summary also totals each kind such as cleaning. Whichever column is met first, the
        // expected message is the same.
        registro({numero, QDate(2024, 3, 4), 1, {7, 0, 0},
                  {{"TOTAL_HORAS", QString::fromLatin1(texto)},
                   {"TOTAL_HORAS_PRODUTIVAS", QString::fromLatin1(texto)},
                   {"QUANTIDADE_HORAS_LIMPEZA", QString::fromLatin1(texto)}}});
        const QString mensagem = MensagemHorarioInvalidoControle(QString::fromLatin1(texto), numero);
        ScriptedDialogs d;
        Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario f;
        f.show();
        f.edtfuncionario->edit->setText(QStringLiteral("7"));
        f.edtfuncionario->buscarDigitado();
        Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina m;
        m.show();
        Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido s;
        s.show();
        // The base class pointer is enough, since the button and the work table used here belong
        // to all three forms. Each form gets its own queued answer because each click opens one
        // message.
        for (TRelatorioGerarBase* tela : std::initializer_list<TRelatorioGerarBase*>{&f, &m, &s}) {
            d.answerOk();
            tela->btngerar->click();
            EXPECT_EQ(d.lastText(), mensagem) << tela->objectName().toStdString();
            EXPECT_TRUE(frmbarra_progresso.isNull());
            // A table that was not opened and one that is open but empty are both accepted.
            // isActive() is tested first so that recordCount() is not asked of a closed table.
            EXPECT_FALSE(tela->tbtemp->isActive() && tela->tbtemp->recordCount() > 0);
        }
    }
    // An available-hours text that is no hours text names the machine.
    executar("DELETE FROM CONTROLE_PRODUCAO_DIARIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // With the control records deleted, this Saturday text is the one bad value left, so the
    // message has to be the one for machines, with machine code 1.
    executar("UPDATE MAQUINA SET HORA_DISPONIVEL_SABADO = '8_:__' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina m;
    m.show();
    d.answerOk();
    m.btngerar->click();
    EXPECT_EQ(d.lastText(), MensagemHorarioInvalidoMaquina(QStringLiteral("8_:__"), 1));
    EXPECT_TRUE(frmbarra_progresso.isNull());
}

// Per machine the map shows the hours worked each day, then scheduled, worked and idle hours.
// Worked means productive plus occurrence hours, and idle is scheduled minus worked, which can
// fall below zero.
TEST_P(HorasProducao, MachineMapSetsWorkedHoursAgainstTheScheduledOnes)
{
    // Monday to Sunday.
    const std::map<int, std::array<const char*, 7>> disponivel{
        {1, {"08:00", "08:00", "08:00", "08:00", "08:00", "04:00", ""}},
        {2, {"10:00", "10:00", "10:00", "10:00", "10:00", "00:00", "00:00"}},
        {3, {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00", "00:00"}}};
    const std::map<int, QString> descricoes{{1, "TORNO"}, {2, "FRESA"}, {3, "SERRA"}};
    for (const auto& [c, h] : disponivel)
        maquina(c, descricoes.at(c), h);
    const QString p = QStringLiteral("TOTAL_HORAS_PRODUTIVAS"), o = QStringLiteral("TOTAL_HORAS_OCORRENCIAS");
    const std::vector<Registro> registros{
        {1, QDate(2024, 3, 4), 1, {7, 0, 0}, {{p, "05:00"}, {o, "01:30"}}},
        {2, QDate(2024, 3, 4), 1, {8, 0, 0}, {{p, "02:00"}, {o, "00:00"}}},
        {3, QDate(2024, 3, 5), 1, {8, 0, 0}, {{p, "03:00"}, {o, "00:15"}}},
        {4, QDate(2024, 3, 6), 3, {8, 0, 0}, {{p, "01:00"}, {o, "00:30"}}},
        {5, QDate(2024, 3, 7), 9, {8, 0, 0}, {{p, "02:00"}, {o, "00:00"}}},
        {6, QDate(2024, 4, 1), 2, {8, 0, 0}, {{p, "09:00"}, {o, "00:00"}}}};
    for (const Registro& r : registros)
        registro(r);

    std::map<int, std::map<int, int>> dias;
    // Gives every registered machine an entry before the records are read. Without it machine 2,
    // whose only record is in April, would have no expected line, though the form must list it as
    // fully idle.
    for (const auto& [c, h] : disponivel)
        dias[c];
    // Checking the month is enough because all these records are of 2024. Machine 1 on day 4 adds
    // 05:00 + 01:30 + 02:00 + 00:00 = 08:30.
    for (const Registro& r : registros)
        if (r.data.month() == 3)
            dias[r.maquina][r.data.day()] += minutosFixture(r.horas.value(p)) + minutosFixture(r.horas.value(o));
    QStringList esperado;
    std::map<int, int> porDia;
    int geral = 0;
    for (const auto& [maq, porDiaMaquina] : dias) {
        int programado = 0;
        // Walks every date of March and adds the hours of its weekday. Qt numbers Monday as 1,
        // hence the - 1 for the array index. Machine 9 is not registered, so its scheduled time
        // stays zero and all its work is excess.
        if (disponivel.count(maq))
            for (QDate dia(2024, 3, 1); dia.month() == 3; dia = dia.addDays(1))
                programado += minutosFixture(QString::fromLatin1(disponivel.at(maq)[size_t(dia.dayOfWeek() - 1)]));
        QStringList l{QString::number(maq), descricoes.count(maq) ? descricoes.at(maq) : QString()};
        int trabalhado = 0;
        for (int d = 1; d <= 31; ++d) {
            const auto it = porDiaMaquina.find(d);
            l << (it != porDiaMaquina.end() ? horasFixture(it->second) : QString());
            if (it != porDiaMaquina.end()) {
                trabalhado += it->second;
                porDia[d] += it->second;
            }
        }
        geral += trabalhado;
        // The idle text is written by the program's own function, so this line alone does not
        // prove its format. The literal checks below, "176:15" and "-1:30", do that.
        l << horasFixture(programado) << horasFixture(trabalhado) << EscreverHorasOciosas(programado - trabalhado);
        esperado << l.join('|');
    }
    QStringList t{QStringLiteral("99999999"), QStringLiteral("T.O.T.A.L ==> ")};
    for (int d = 1; d <= 31; ++d)
        t << (porDia[d] > 0 ? horasFixture(porDia[d]) : QString());
    // The total line fills in only the worked hours, 11:45 + 01:30 + 02:00 = 15:15; scheduled and
    // idle hours are left blank on it.
    t << QString() << horasFixture(geral) << QString();
    esperado << t.join('|');

    ScriptedDialogs d;
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina r;
    r.show();
    // Nothing is chosen before the click: the form opens on March 2024, the month of the fixtures.
    r.btngerar->click();
    const QStringList campos = camposDias({"MAQUINA", "DESCRICAO_MAQUINA"},
                                          {"TOTAL_HORAS_CARGA_HORARIA", "TOTAL_HORAS_TRABALHADAS", "TOTAL_HORAS_OCIOSAS"});
    const QStringList obtido = linhas(*r.tbtemp, campos);
    EXPECT_EQ(obtido, esperado);
    // Machine 1: 21 weekdays of 8 hours and five Saturdays of 4 in March 2024.
    EXPECT_TRUE(obtido[0].endsWith(QStringLiteral("|188:00|11:45|176:15"))) << obtido[0].toStdString();
    // Machine 2 worked nothing: idle = scheduled (21 x 10 hours).
    EXPECT_TRUE(obtido[1].endsWith(QStringLiteral("|210:00|00:00|210:00"))) << obtido[1].toStdString();
    // Machine 3 has nothing scheduled: the worked time is an excess.
    EXPECT_TRUE(obtido[2].endsWith(QStringLiteral("|00:00|01:30|-1:30"))) << obtido[2].toStdString();
    EXPECT_TRUE(obtido[0].contains(QStringLiteral("|08:30|03:15|"))) << obtido[0].toStdString();
    const QStringList pagina = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    for (const char* e : {"Carg.", "Ocio.", "176:15", "-1:30", "Março / 2024"})
        EXPECT_TRUE(pagina.contains(u(e))) << e;
}

TEST_P(HorasProducao, SummaryTotalsEachKindOfOccurrence)
{
    maquina(1, QStringLiteral("TORNO"), {"08:00", "08:00", "08:00", "08:00", "08:00", "", ""});
    maquina(2, QStringLiteral("FRESA"), {"08:00", "08:00", "08:00", "08:00", "08:00", "", ""});
    maquina(3, QStringLiteral("SERRA"), {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00", "00:00"});
    // Columns of the daily record, and below them the work table fields in the same order. The two
    // lists and the hours in the fixture are tied by index alone, so a kind has to be added or
    // moved in all three. Index 0 is productive time and index 10 the stored total of occurrences.
    const char* const colunas[] = {"TOTAL_HORAS_PRODUTIVAS",      "QUANTIDADE_HORAS_PROGRAMACAO",
                                   "QUANTIDADE_HORAS_DISPOSITIVO", "QUANTIDADE_HORAS_FERRAMENTA",
                                   "QUANTIDADE_HORAS_LIMPEZA",     "QUANTIDADE_HORAS_MANUTENCAO",
                                   "QUANTIDADE_HORAS_REPROCESSO",  "QUANTIDADE_HORAS_CONSERTO",
                                   "QUANTIDADE_HORAS_TROCA_PRODUCAO", "QUANTIDADE_HORAS_REPOSICAO",
                                   "TOTAL_HORAS_OCORRENCIAS"};
    const char* const campos[] = {"TOTAL_HORAS_PRODUTIVAS", "TOTAL_HORAS_PROGRAMA",   "TOTAL_HORAS_DISPOSITIVO",
                                  "TOTAL_HORAS_FERRAMENTA", "TOTAL_HORAS_LIMPEZA",    "TOTAL_HORAS_MANUTENCAO",
                                  "TOTAL_HORAS_REPROCESSO", "TOTAL_HORAS_CONSERTO",   "TOTAL_HORAS_TROCA_PRODUCAO",
                                  "TOTAL_HORAS_REPOSICAO",  "TOTAL_HORAS_OCORRENCIAS"};
    // Kinds by index; reprocessing (6) is never used, and nothing is empty.
    const struct {
        int numero, maquina;
        // The last text must equal the sum of the nine kinds before it, as in record 1: 00:10 +
        // 01:45 = 01:55. Nothing in the test recalculates it.
        std::array<const char*, 11> horas;
    } fixture[] = {
        {1, 1, {"40:00", "00:10", "00:00", "00:00", "01:45", "00:00", "00:00", "00:00", "00:00", "00:00", "01:55"}},
        {2, 1, {"20:00", "00:00", "00:20", "00:00", "00:30", "02:00", "00:00", "00:00", "00:00", "00:05", "02:55"}},
        {3, 3, {"01:00", "00:00", "00:00", "00:40", "00:00", "00:00", "00:00", "00:15", "00:35", "00:00", "01:30"}},
    };
    // All three machines start at zero, so machine 2 gets an expected line although no record
    // mentions it.
    std::map<int, std::array<int, 11>> soma{{1, {}}, {2, {}}, {3, {}}};
    for (const auto& f : fixture) {
        QVariantMap h;
        for (int k = 0; k < 11; ++k) {
            h.insert(QString::fromLatin1(colunas[k]), QString::fromLatin1(f.horas[size_t(k)]));
            soma[f.maquina][size_t(k)] += minutosFixture(QString::fromLatin1(f.horas[size_t(k)]));
        }
        registro({f.numero, QDate(2024, 3, 11 + f.numero), f.maquina, {7, 0, 0}, h});
    }
    // 21 weekdays of March 2024 at eight hours for machines 1 and 2.
    const std::map<int, int> programado{{1, 21 * 480}, {2, 21 * 480}, {3, 0}};

    ScriptedDialogs d;
    Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido r;
    r.show();
    r.btngerar->click();
    QStringList nomes{"MAQUINA", "TOTAL_HORAS_CARGA_HORARIA"};
    for (const char* c : campos)
        nomes << QString::fromLatin1(c);
    nomes << "TOTAL_HORAS_TRABALHADAS" << "TOTAL_HORAS_OCIOSAS" << "PERCENTUAL_SOBRE_OCIOSIDADE";
    QStringList esperado;
    std::array<int, 11> totais{};
    int trabalhadoGeral = 0;
    for (const auto& [maq, s] : soma) {
        QStringList l{QString::number(maq), horasFixture(programado.at(maq))};
        for (int k = 0; k < 11; ++k) {
            // On a machine's line a kind with no time is blank. The total line is different and
            // writes 00:00 for it, as the reprocessing checks below show.
            l << (s[size_t(k)] > 0 ? horasFixture(s[size_t(k)]) : QString());
            totais[size_t(k)] += s[size_t(k)];
        }
        // Productive time plus the stored occurrence total. Adding kinds 1 to 9 as well would
        // count the occurrences twice. Machine 1 gives 60:00 + 04:50 = 64:50.
        const int trabalhado = s[0] + s[10];
        trabalhadoGeral += trabalhado;
        const int p = programado.at(maq);
        // Idle share of the scheduled time, rounded to three decimals; the zero case avoids a
        // division by zero. Machine 1: 10080 scheduled minutes less 3890 worked leave 6190, which
        // is 61.409 %.
        const double perc = p == 0 ? 0 : std::round(100000.0 * (p - trabalhado) / p) / 1000;
        l << horasFixture(trabalhado) << EscreverHorasOciosas(p - trabalhado) << QString::number(perc);
        esperado << l.join('|');
    }
    QStringList t{QStringLiteral("99999999"), QString()};
    // Stops before index 10: the total line leaves the sum of occurrences blank, as it does the
    // scheduled hours, the idle hours and the percentage. The worked hours are filled in, 64:50 +
    // 02:30 = 67:20.
    for (int k = 0; k < 10; ++k)
        t << horasFixture(totais[size_t(k)]);
    t << QString() << horasFixture(trabalhadoGeral) << QString() << QString();
    esperado << t.join('|');
    QStringList obtido = linhas(*r.tbtemp, nomes);
    for (QString& l : obtido) // the percentage as a number, whatever its text form
        l = l.section('|', 0, -2) + '|' +
            (l.section('|', -1).isEmpty() ? QString() : QString::number(l.section('|', -1).toDouble()));
    EXPECT_EQ(obtido, esperado);
    // Cleaning of 01:45 and 00:30; reprocessing empty on the lines, 00:00 on the total.
    EXPECT_EQ(r.tbtemp->recordCount(), 4);
    // linhas() left the cursor at the end, so it has to be put back before single fields are read.
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field("TOTAL_HORAS_LIMPEZA").asString(), "02:15");
    EXPECT_EQ(r.tbtemp->field("TOTAL_HORAS_REPROCESSO").asString(), "");
    r.tbtemp->last();
    EXPECT_EQ(r.tbtemp->field("TOTAL_HORAS_REPROCESSO").asString(), "00:00");
    // Machine 2 idle all month: 100 %; machine 3 scheduled nothing: 0.
    r.tbtemp->first();
    r.tbtemp->next();
    EXPECT_DOUBLE_EQ(r.tbtemp->field("PERCENTUAL_SOBRE_OCIOSIDADE").asDouble(), 100.0);
    r.tbtemp->next();
    EXPECT_DOUBLE_EQ(r.tbtemp->field("PERCENTUAL_SOBRE_OCIOSIDADE").asDouble(), 0.0);
    const QStringList pagina = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    for (const char* e : {"Tro. Prod.", "Reposição", "% Perc.", "100,000", "02:15"})
        EXPECT_TRUE(pagina.contains(u(e))) << e;
}

// Checks the labour cost of one lot, machine by machine, then the lot's totals and its cost per
// unit. The records of lots 6 and 7 must stay out of lot 5's figures.
TEST_P(HorasProducao, LabourCostOfALotPerMachine)
{
    inserir(QStringLiteral("REFERENCIA"), {{"EMPRESA", EmpresaAtual}, {"REFERENCIA", "R10"}, {"DESCRICAO", "CADEIRA"}});
    inserir(QStringLiteral("LOTE"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 5}, {"REFERENCIA", "R10"}, {"QUANTIDADE", 50},
                                     {"EMPENHADA", 0}});
    inserir(QStringLiteral("LOTE"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 6}, {"REFERENCIA", "R10"}, {"QUANTIDADE", 0},
                                     {"EMPENHADA", 0}});
    inserir(QStringLiteral("LOTE"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 7}, {"REFERENCIA", "R10"}, {"QUANTIDADE", 10},
                                     {"EMPENHADA", 0}});
    maquina(1, QStringLiteral("TORNO"));
    maquina(2, QStringLiteral("FRESA"));
    maquina(3, QStringLiteral("BANCADA"));
    const QString pr = QStringLiteral("TOTAL_HORAS_PRODUTIVAS"), li = QStringLiteral("QUANTIDADE_HORAS_LIMPEZA"),
                  ma = QStringLiteral("QUANTIDADE_HORAS_MANUTENCAO"), pg = QStringLiteral("QUANTIDADE_HORAS_PROGRAMACAO");
    const std::vector<Registro> registros{
        // Machine 1: 02:05 productive and 00:30 cleaning; maintenance never counts.
        {1, QDate(2024, 3, 1), 1, {7, 0, 0}, {{pr, "02:05"}, {ma, "03:00"}}, 5, 12.0},
        {2, QDate(2024, 3, 2), 1, {7, 0, 0}, {{li, "00:30"}}, 5, 20.0},
        // Machine 2: 01:30 at 12,34: 740,4 for the hour and 370,2 for the minutes, each rounded.
        {3, QDate(2024, 3, 2), 2, {7, 0, 0}, {{pr, "01:30"}}, 5, 12.34},
        // Machine 3: under a minute per unit.
        {4, QDate(2024, 3, 3), 3, {7, 0, 0}, {{pg, "00:40"}}, 5, 17.5},
        // Other lots.
        {5, QDate(2024, 3, 3), 1, {7, 0, 0}, {{pr, "09:00"}}, 7, 10.0},
        {6, QDate(2024, 3, 3), 1, {7, 0, 0}, {{pr, "01:00"}}, 6, 10.0},
    };
    for (const Registro& r : registros)
        registro(r);
    const std::map<int, QString> descricoes{{1, "TORNO"}, {2, "FRESA"}, {3, "BANCADA"}};
    std::map<QString, QString> esperado; // by description: the line
    // Per machine: minutes, the hours part and the minutes part of the cost.
    std::map<int, std::tuple<int, double, double>> porMaquina;
    // Five kinds of hours are charged. Maintenance is left out of the list, so the 03:00 of record
    // 1 adds neither time nor cost.
    for (const Registro& r : registros)
        if (r.lote == 5)
            for (const QString& c : {pr, li, pg, QStringLiteral("QUANTIDADE_HORAS_DISPOSITIVO"),
                                     QStringLiteral("QUANTIDADE_HORAS_FERRAMENTA")}) {
                const int m = minutosFixture(r.horas.value(c));
                auto& [minutos, horas, restantes] = porMaquina[r.maquina];
                minutos += m;
                // Both parts are kept as minutes times rate and divided by 60 at the end. Each
                // record uses its own rate: machine 1 has 120 x 12 + 5 x 12 + 30 x 20 = 2100,
                // which is 35.00.
                horas += 60.0 * (m / 60) * r.valorHora;
                restantes += (m % 60) * r.valorHora;
            }
    int minutosLote = 0;
    double custoLote = 0;
    for (const auto& [maq, partes] : porMaquina) {
        const auto& [minutos, horas, restantes] = partes;
        // Rounded per machine before it joins the lot's total, so the total equals the sum of the
        // printed values: 35.00 + 18.51 + 11.67 = 65.18.
        const double valor = os::roundHalfAway((horas + restantes) / 60, 2);
        // Keyed by description, so the map gives the lines in the order the form lists them; two
        // machines with one description would overwrite each other here. The time per unit is
        // whole minutes: 155 / 50 gives 00:03, while 40 / 50 gives zero and is left blank.
        esperado[descricoes.at(maq)] = QStringLiteral("%1|%2|%3|%4|%5")
                                           .arg(maq)
                                           .arg(descricoes.at(maq), minutos / 50 > 0 ? horasFixture(minutos / 50) : QString(),
                                                horasFixture(minutos), os::formatNumber(valor, 2));
        minutosLote += minutos;
        custoLote += valor;
    }
    QStringList esperadas;
    for (const auto& [desc, l] : esperado)
        esperadas << l;

    ScriptedDialogs d;
    Tfrmrel_mapa_producao_custo_mao_obra_lote r;
    r.show();
    EXPECT_EQ(r.focusWidget(), r.edtlote->edit);
    EXPECT_EQ(r.edtquantidade->text(), "0,00");
    // No lot: refused.
    d.answerOk();
    r.btngerar->click();
    EXPECT_EQ(d.lastText(), u("Lote da Produção não Informado ou Inexistente. Verifique..."));

    r.edtlote->edit->setText(QStringLiteral("5"));
    r.edtlote->buscarDigitado();
    EXPECT_EQ(r.edtlote->nome->text(), "R10");
    EXPECT_EQ(r.edtdescricao_referencia->text(), "CADEIRA");
    EXPECT_EQ(r.edtquantidade->text(), "50,00");
    r.btngerar->click();
    QStringList obtido;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        obtido << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(r.tbtemp->field("MAQUINA").asString(), r.tbtemp->field("DESCRICAO_MAQUINA").asString(),
                           r.tbtemp->field("HORA_UNITARIA").asString(), r.tbtemp->field("TOTAL_HORAS").asString(),
                           os::formatNumber(r.tbtemp->field("VALOR").asDouble(), 2));
    // Listed by description.
    EXPECT_EQ(obtido, esperadas);
    EXPECT_EQ(obtido, (QStringList{"3|BANCADA||00:40|11,67", "2|FRESA|00:01|01:30|18,51", "1|TORNO|00:03|02:35|35,00"}));
    EXPECT_EQ(r.edttotal_horas->text(), horasFixture(minutosLote));
    EXPECT_EQ(r.edttotal_mao_obra->text(), os::formatNumber(custoLote, 2));
    // The unit cost comes from the rounded total: 65.18 / 50 = 1.3036, shown as 1,30.
    EXPECT_EQ(r.edtcusto_unitario->text(), os::formatNumber(os::roundHalfAway(custoLote / 50, 2), 2));
    for (const char* nome : {"qr_windows", "qr_dos"}) {
        const QStringList pagina = textos(r.layoutRelatorio(QString::fromLatin1(nome)));
        for (const QString& e : {QStringLiteral("5 - R10 - CADEIRA"), QStringLiteral("50,00"),
                                 QStringLiteral("T.O.T.A.I.S. ==>"), horasFixture(minutosLote),
                                 os::formatNumber(custoLote, 2), u("Custo Unitário M.O. ==>")})
            EXPECT_TRUE(pagina.contains(e)) << nome << " " << e.toStdString();
    }

    // A lot of no units: no time per unit, no unit cost.
    r.edtlote->edit->setText(QStringLiteral("6"));
    r.edtlote->buscarDigitado();
    r.btngerar->click();
    // An ASSERT, because the field checks that follow mean nothing unless the one record of lot 6
    // produced a line.
    ASSERT_EQ(r.tbtemp->recordCount(), 1);
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field("HORA_UNITARIA").asString(), "");
    EXPECT_EQ(r.tbtemp->field("TOTAL_HORAS").asString(), "01:00");
    // Both per-unit figures would divide by the lot's quantity, which is zero here. The total is
    // still worked out: one hour at 10.00.
    EXPECT_EQ(r.edtcusto_unitario->text(), "0,00");
    EXPECT_EQ(r.edttotal_mao_obra->text(), "10,00");

    // A lot without records: nothing to print.
    inserir(QStringLiteral("LOTE"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 8}, {"REFERENCIA", "R10"}, {"QUANTIDADE", 3}});
    r.edtlote->edit->setText(QStringLiteral("8"));
    r.edtlote->buscarDigitado();
    r.btngerar->click();
    EXPECT_EQ(r.tbtemp->recordCount(), 0);
    // Without records the total time is an empty text and not "00:00", while the cost boxes keep a
    // formatted zero.
    EXPECT_EQ(r.edttotal_horas->text(), "");
    EXPECT_EQ(r.edttotal_mao_obra->text(), "0,00");
    d.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    // "&Limpar" empties the lot and its totals; the quantity stays.
    r.btnlimpar->click();
    EXPECT_EQ(r.edtlote->edit->text(), "");
    EXPECT_EQ(r.edttotal_mao_obra->text(), "0,00");
    EXPECT_EQ(r.edtquantidade->text(), "3,00");
}

TEST_P(HorasProducao, MachinesByCostCentreCountPerCentreAndInTotal)
{
    for (const auto& [c, nome] : {std::pair{1, "USINAGEM"}, std::pair{2, "MONTAGEM"}, std::pair{3, "PINTURA"}})
        inserir(QStringLiteral("CENTRO_CUSTO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c}, {"DESCRICAO", QString::fromLatin1(nome)}});
    const std::array<const char*, 7> turno{"08:00", "08:00", "08:00", "08:00", "07:00", "04:00", "00:00"};
    const struct {
        int codigo;
        const char* nome;
        // A null centre is a machine without one, and 9 is a centre that is not registered.
        // Neither kind of machine may appear in the listing.
        QVariant centro;
    } maquinas[] = {{1, "TORNO", 1}, {2, "FRESA", 1}, {3, "PRENSA", 2}, {4, "SEM CENTRO", QVariant()}, {5, "FORA", 9},
                    {6, "SERRA", 1}};
    std::map<int, int> contagem;
    int total = 0;
    for (const auto& m : maquinas) {
        maquina(m.codigo, QString::fromLatin1(m.nome), turno, m.centro);
        // Counts just the machines whose centre exists. That gives three for centre 1, one for
        // centre 2 and a total of four; centre 3 has no machine, and no count is expected for it.
        if (!m.centro.isNull() && m.centro.toInt() >= 1 && m.centro.toInt() <= 3) {
            ++contagem[m.centro.toInt()];
            ++total;
        }
    }
    ScriptedDialogs d;
    Tfrmrel_mapa_maquina_por_centro_custo r;
    r.show();
    // The bounds open on the first and last registered centre, so the report can be prepared
    // without choosing anything.
    EXPECT_EQ(r.centro.inicial->texto(), "1");
    EXPECT_EQ(r.centro.final->texto(), "3");
    EXPECT_EQ(r.centro.final->nome->text(), "PINTURA");
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio, u("Mapa das Máquinas por Centro de Custo"));
    // Listed by cost centre description (MONTAGEM before USINAGEM), then machine description.
    QStringList ordem;
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        ordem << r.query1->field("M_DESCRICAO").asString();
    EXPECT_EQ(ordem, (QStringList{"PRENSA", "FRESA", "SERRA", "TORNO"}));
    for (const char* nome : {"qr_windows", "qr_dos"}) {
        const QStringList pagina = textos(r.layoutRelatorio(QString::fromLatin1(nome)));
        // The two layouts write this label with a different number of dots, and the search below
        // compares whole texts.
        const QString rotuloCentro = QString::fromLatin1(nome) == "qr_dos"
                                         ? QStringLiteral("T.O.T.A.L    C.E.N.T.R.O  C.U.S.T.O.:")
                                         : QStringLiteral("T.O.T.A.L    C.E.N.T.R.O  C.U.S.T.O..:");
        QStringList contagens;
        // The count is the text that directly follows its label in the list. Stopping one short of
        // the end keeps pagina[i + 1] inside it.
        for (int i = 0; i + 1 < pagina.size(); ++i)
            if (pagina[i] == rotuloCentro || pagina[i] == QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"))
                contagens << pagina[i + 1].trimmed();
        // The order follows the centre descriptions, not the codes: MONTAGEM with 1, USINAGEM with
        // 3, then the general total of 4.
        EXPECT_EQ(contagens, (QStringList{QString::number(contagem[2]), QString::number(contagem[1]),
                                          QString::number(total)}))
            << nome;
        EXPECT_TRUE(pagina.contains(QStringLiteral("2 - MONTAGEM"))) << nome;
        EXPECT_TRUE(pagina.contains(u("Sáb."))) << nome;
    }
    // Bounds reversed: nothing.
    r.centro.inicial->buscar(3);
    r.centro.final->buscar(1);
    d.answerOk();
    EXPECT_FALSE(r.PrepararRelatorio());
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    // "&Limpar" by its accelerator alone resets nothing; from the button it does.
    r.btnImprimir->setFocus();
    // A click() made from code does not move the focus, so the print button still holds it and the
    // bounds must stay as they were. Giving the focus to the button first, as below, is what lets
    // the reset happen.
    r.btnlimpar->click();
    EXPECT_EQ(r.centro.inicial->texto(), "3");
    r.btnlimpar->setFocus();
    r.btnlimpar->click();
    EXPECT_EQ(r.centro.inicial->texto(), "1");
    EXPECT_EQ(r.centro.final->texto(), "3");
}

// Lists the employees of each cost centre with the company's rates at the head. The form's query
// also has to turn the stored allowance codes into words.
TEST_P(HorasProducao, EmployeesByCostCentreWithTheCompanysRates)
{
    executar("UPDATE PARSIS SET SALARIO_MINIMO = 1412, PERCENTUAL_ADICIONAL_NOTURNO = 20, "
             "PERCENTUAL_ENCARGOS_SOCIAIS = 68.5 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    for (const auto& [c, nome, medio] : {std::tuple{1, "USINAGEM", 32.5}, std::tuple{2, "PINTURA", 0.0}})
        inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c},
                                                 {"DESCRICAO", QString::fromLatin1(nome)},
                                                 {"CUSTO_MEDIO_MAO_OBRA", medio}});
    // The two employees carry opposite codes, "2" to be read as "Sim" and "1" as "Não", so swapped
    // columns or reversed codes would show up in the lines below.
    funcionario(7, QStringLiteral("ANA"), {{"SALARIO", 3000.0}, {"ADICIONAL_NOTURNO", "2"},
                                           {"ADICIONAL_INSALUBRIDADE", "1"}, {"GRAU_INSALUBRIDADE", 20.0}});
    funcionario(8, QStringLiteral("BRUNO"), {{"SALARIO", 2500.5}, {"ADICIONAL_NOTURNO", "1"},
                                             {"ADICIONAL_INSALUBRIDADE", "2"}, {"GRAU_INSALUBRIDADE", 40.0}});
    // BRUNO has the lower SEQ but is expected after ANA, so a listing that merely followed SEQ
    // would fail.
    inserir(QStringLiteral("IT_CENTRO_CUSTO"), {{"EMPRESA", EmpresaAtual}, {"CENTRO_CUSTO", 1}, {"SEQ", 1},
                                                {"FUNCIONARIO", 8}, {"CUSTO_HORA_MENSAL", 25.0},
                                                {"PERCENTUAL_CUSTO_HORA_MENSAL", 40.0}});
    inserir(QStringLiteral("IT_CENTRO_CUSTO"), {{"EMPRESA", EmpresaAtual}, {"CENTRO_CUSTO", 1}, {"SEQ", 2},
                                                {"FUNCIONARIO", 7}, {"CUSTO_HORA_MENSAL", 37.5},
                                                {"PERCENTUAL_CUSTO_HORA_MENSAL", 60.0}});
    // Called after the UPDATE of PARSIS, so that the company parameters are opened with the rates
    // the page is expected to show.
    dm->AbrirParametrosEmpresa();
    ScriptedDialogs d;
    Tfrmrel_mapa_funcionario_por_centro_custo r;
    r.show();
    ASSERT_TRUE(r.PrepararRelatorio());
    QStringList obtido;
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        obtido << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(r.query1->field("C_CADASTRO").asString(), r.query1->field("I_FUNCIONARIO").asString(),
                           r.query1->field("F_NOME").asString(), r.query1->field("F_ADICIONAL_NOTURNO").asString(),
                           r.query1->field("F_ADICIONAL_INSALUBRIDADE").asString());
    // PINTURA first; it has nobody: one empty line whose allowances read "Não".
    EXPECT_EQ(obtido, (QStringList{u("2|||Não|Não"), u("1|7|ANA|Sim|Não"), u("1|8|BRUNO|Não|Sim")}));
    for (const char* nome : {"qr_windows", "qr_dos"}) {
        const QStringList pagina = textos(r.layoutRelatorio(QString::fromLatin1(nome)));
        for (const char* e : {"Salário Mínimo ==>", "1.412,00", "Perc. Adic. Noturno ==>", "20,00",
                              "Perc. Encargos Sociais ==>", "68,50", "1 - USINAGEM", "3.000,00", "2.500,50", "37,50",
                              "Custo Médio p/ Hora ==>", "32,50"})
            EXPECT_TRUE(pagina.contains(u(e))) << nome << " " << e;
    }
}

// The list of years runs from 1990 to one year past the current one, so its last entry is not the
// one selected when the form opens.
TEST_P(HorasProducao, YearListHoldsTheCurrentYearAndLimparRestoresIt)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina r;
    r.show();
    EXPECT_EQ(r.cbano->itemText(0), "1990");
    EXPECT_EQ(r.cbano->itemText(r.cbano->count() - 1), "2025");
    EXPECT_EQ(r.cbano->currentText(), "2024");
    EXPECT_EQ(r.cbmes->currentIndex(), 2);
    // Moves both lists to January-to-December extremes away from the starting values, first year
    // and last month, so that the checks after the button can tell a real reset from no change.
    r.cbano->setCurrentIndex(0);
    r.cbmes->setCurrentIndex(11);
    r.btnlimpar->click();
    EXPECT_EQ(r.cbano->currentText(), "2024");
    EXPECT_EQ(r.cbmes->currentText(), u("Março"));
    EXPECT_EQ(r.focusWidget(), r.cbano);
}

// Tests written with TEST_P do not run until the suite is instantiated with parameters, which this
// line does for all the tests above.
KELMARIS_ON_BOTH_ENGINES(HorasProducao);
