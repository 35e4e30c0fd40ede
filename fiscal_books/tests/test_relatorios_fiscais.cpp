// The fiscal reports: the entry register by fortnight (detailed and
// summary), the tax credits on purchases and the operation natures; each
// against a small fixture whose figures are worked out by hand.
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_books/urel_mapa_credito_impostos_sobre_compras.h"
#include "fiscal_books/urel_natureza_operacao.h"
#include "fiscal_books/urel_registro_entrada_detalhado.h"
#include "fiscal_books/urel_registro_entrada_resumido.h"
#include "tests/support/relatorios_teste.h"

#include <QLineEdit>

using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

// Shared fixture of the report tests: its helpers write rows straight into the tables, and the
// tests then open a report form and compare what it prepared and printed. Rows must be in place
// before PrepararRelatorio is called.
class RelatoriosFiscais : public relatoriosteste::RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasFiscalBooks();
        concederAcesso({"frmrel_registro_entrada_detalhado", "frmrel_registro_entrada_resumido",
                        "frmrel_natureza_operacao", "frmrel_mapa_credito_impostos_sobre_compras"});
        // The second company's rows are there to be left out: a report that forgets to filter by
        // EMPRESA shows them and fails.
        outra = testsupport::novaEmpresa();
    }
    // A column name cannot be a bound parameter, so it is written into the SQL text and must be a
    // literal from the test. The value and the company are bound.
    void parametro(const QString& coluna, const QString& valor)
    {
        executar(QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = :E").arg(coluna),
                 {{"V", valor}, {"E", EmpresaAtual}});
        // The parameters are opened again after the update, so that a form already on screen works
        // with the new value.
        dm->AbrirParametrosEmpresa();
    }
    // A row made here has no TIPO_MATERIA_PRIMA. A test that needs a raw material has to set that
    // column afterwards.
    void produto(int empresa, int codigo, const QString& descricao)
    {
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", empresa}, {"CADASTRO", codigo}, {"DESCRICAO", descricao}});
    }
    void fornecedor(int empresa, int codigo, const QString& nome)
    {
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", empresa}, {"CADASTRO", codigo}, {"NOME", nome}});
    }
    // One item of a register: the product code, the net weight in kg and the price per kg.
    struct Carga {
        int produto;
        double peso, valor;
    };
    void registro(int empresa, int numero, const QDate& emissao, int fornecedor, const QString& ticket,
                  const QList<Carga>& itens, const QString& observacao = QString())
    {
        // The issue is stored with a time of day. A register of the 15th at 14:20 still belongs to
        // the first fortnight, so comparing with midnight of the 15th would misplace it.
        inserir(QStringLiteral("REGISTRO_ENTRADA"),
                {{"EMPRESA", empresa}, {"NUMERO", numero}, {"EMISSAO", QDateTime(emissao, QTime(14, 20))},
                 {"FORNECEDOR", fornecedor}, {"TICKET_BALANCA", ticket}, {"PLACA", QStringLiteral("ABC1D23")},
                 {"OBSERVACAO", observacao}});
        int seq = 0;
        // SEQ runs from 1 in the order of the list, so the caller's order is the item order of the
        // register.
        for (const Carga& c : itens)
            inserir(QStringLiteral("IT_REGISTRO_ENTRADA"),
                    {{"EMPRESA", empresa}, {"NUMERO", numero}, {"SEQ", ++seq}, {"PRODUTO", c.produto},
                     {"PESO_LIQUIDO_FINAL", c.peso}, {"VALOR_UNITARIO", c.valor}});
    }
    // The entry register of the fixture: two loads of one product in the
    // first fortnight of March 2024 (the 15th), one of another on the 16th,
    // one in March 2023, and a register of another company.
    void registrosEntrada()
    {
        produto(EmpresaAtual, 1, QStringLiteral("TORA DE PINUS"));
        produto(EmpresaAtual, 2, QStringLiteral("CAVACO"));
        // Product 1 exists in both companies. A join on the code alone, without the company, would
        // bring in this description or double the rows.
        produto(outra, 1, QStringLiteral("OUTRA TORA"));
        fornecedor(EmpresaAtual, 7, QStringLiteral("SERRARIA ALFA"));
        fornecedor(EmpresaAtual, 8, QStringLiteral("MADEIRAS BETA"));
        registro(EmpresaAtual, 1, QDate(2024, 3, 1), 8, QStringLiteral("T-1"), {{1, 100, 2}});
        registro(EmpresaAtual, 2, QDate(2024, 3, 15), 7, QStringLiteral("T-2"), {{1, 100, 3}, {2, 50, 10}},
                 QStringLiteral("CARGA ÚMIDA"));
        registro(EmpresaAtual, 3, QDate(2024, 3, 16), 7, QStringLiteral("T-3"), {{2, 40, 10}});
        // The highest number has the oldest date, so sorting by number and sorting by date give
        // different results.
        registro(EmpresaAtual, 4, QDate(2023, 3, 10), 8, QStringLiteral("T-0"), {{1, 10, 1}});
        registro(outra, 1, QDate(2024, 3, 2), 7, QStringLiteral("X-1"), {{1, 999, 9}});
    }

    // Turns the prepared rows into one text each, with the chosen fields joined by a pipe. Doubles
    // are written with two decimals so that small binary differences do not fail a comparison. The
    // walk leaves the cursor of tbtemp at the end.
    static QStringList linhasTbtemp(TRelatorioBase& r, const QStringList& campos)
    {
        QStringList linhas;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
            QStringList l;
            for (const QString& c : campos) {
                const db::Field f = r.tbtemp->field(c);
                l << (f.type() == db::FieldType::Double ? QString::number(f.asDouble(), 'f', 2) : f.asString());
            }
            linhas << l.join(QLatin1Char('|'));
        }
        return linhas;
    }
    int outra = 0;
};

TEST(QuinzenaRegistroEntrada, DayFifteenClosesTheFirstFortnightAndMonthsPrintInCapitals)
{
    EXPECT_EQ(QuinzenaRegistroEntrada(QDate(2024, 3, 15)), 1);
    EXPECT_EQ(QuinzenaRegistroEntrada(QDate(2024, 3, 16)), 2);
    // The second fortnight runs to the end of the month whatever its length, here the 29th of a
    // leap year.
    EXPECT_EQ(QuinzenaRegistroEntrada(QDate(2024, 2, 29)), 2);
    EXPECT_EQ(TextoQuinzenaRegistroEntrada(3, 1), QStringLiteral("MARÇO - 1ª QUINZENA"));
    EXPECT_EQ(TextoQuinzenaRegistroEntrada(12, 2), QStringLiteral("DEZEMBRO - 2ª QUINZENA"));
}

TEST_P(RelatoriosFiscais, DetailedEntryRegisterWeighsTheLoadsPerFortnight)
{
    registrosEntrada();
    ScriptedDialogs d;
    Tfrmrel_registro_entrada_detalhado r;
    r.show();
    // With the box unticked no period applies, which is why the register of March 2023 is among
    // the rows below.
    EXPECT_FALSE(r.cbemissao->isChecked());
    ASSERT_TRUE(r.PrepararRelatorio());
    // 100 kg at 2,00 and 100 kg at 3,00: 500,00 at 2,50 the kg. Only this
    // company's registers; March 2023 apart from March 2024, first.
    EXPECT_EQ(linhasTbtemp(r, {"QUINZENA", "PRODUTO", "PESO_LIQUIDO", "VALOR", "TOTAL", "RENDIMENTO"}),
              (QStringList{"MARÇO - 1ª QUINZENA|TORA DE PINUS|10.00|1.00|10.00|100.00",
                           "MARÇO - 1ª QUINZENA|CAVACO|50.00|10.00|500.00|50.00",
                           "MARÇO - 1ª QUINZENA|TORA DE PINUS|200.00|2.50|500.00|50.00",
                           "MARÇO - 2ª QUINZENA|CAVACO|40.00|10.00|400.00|100.00"}));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Relatório dos Registros de Entrada Detalhado"));
    const QString t = textos(r.layoutRelatorio(QStringLiteral("rl"))).join(QLatin1Char('|'));
    // The heading shows no year, so March 2023 and March 2024 print the same text. Two occurrences
    // prove that they were kept as separate groups.
    EXPECT_EQ(t.count(QStringLiteral("MARÇO - 1ª QUINZENA")), 2) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL GERAL:"))) << t.toStdString();
    // The sum of the four rows: 10 + 500 + 500 + 400.
    EXPECT_TRUE(t.contains(QStringLiteral("1.410,00"))) << t.toStdString();

    // The period and the supplier, bound and described.
    r.cbemissao->setChecked(true);
    // The test types no date: the period already stands at March 2024.
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    r.cbfornecedor->setChecked(true);
    // The answer is queued before the call, since the message box opens inside PrepararRelatorio.
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Fornecedor não informado. Preencha o campo para continuar..."));
    r.edtfornecedor->buscar(7);
    ASSERT_TRUE(r.PrepararRelatorio());
    // Only registers 2 and 3 are left. In the first fortnight the total is now 800,00, so the
    // shares become 500 / 800 = 62.50 and 300 / 800 = 37.50.
    EXPECT_EQ(linhasTbtemp(r, {"PRODUTO", "TOTAL", "RENDIMENTO"}),
              (QStringList{"CAVACO|500.00|62.50", "TORA DE PINUS|300.00|37.50", "CAVACO|400.00|100.00"}));
    // Labels and values are two parallel texts with one line per active filter, each closed by a
    // carriage return, so both must list the filters in the same order.
    EXPECT_EQ(FiltroRelatorio1, QStringLiteral("Emissão ==>\rFornecedor ==>\r"));
    EXPECT_EQ(FiltroRelatorio3, QStringLiteral(" 01/03/2024 à 31/03/2024\r - SERRARIA ALFA\r"));
    // The supplier code must travel as a parameter. The check looks for the bare digit, so any
    // other 7 in the query text would also fail it.
    EXPECT_FALSE(r.ConsultaAtual().texto().contains(QStringLiteral("7")));
    r.periodo.inicial->edit->setText(QStringLiteral("32/03/2024"));
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Data de emissão inicial não informada ou inválida. Verifique..."));
}

TEST_P(RelatoriosFiscais, SummaryEntryRegisterListsEveryItemAndGroupsBySupplier)
{
    registrosEntrada();
    ScriptedDialogs d;
    Tfrmrel_registro_entrada_resumido r;
    r.show();
    ASSERT_TRUE(r.PrepararRelatorio());
    const QStringList campos{"QUINZENA", "NUMERO", "TICKET", "PRODUTO", "PESO_LIQUIDO", "TOTAL"};
    // Unlike the detailed report, nothing is added up: register 2 gives two rows, in item order.
    // The year still comes first, so register 4 of 2023 leads.
    EXPECT_EQ(linhasTbtemp(r, campos), (QStringList{"MARÇO - 1ª QUINZENA|4|T-0|TORA DE PINUS|10.00|10.00",
                                                    "MARÇO - 1ª QUINZENA|1|T-1|TORA DE PINUS|100.00|200.00",
                                                    "MARÇO - 1ª QUINZENA|2|T-2|TORA DE PINUS|100.00|300.00",
                                                    "MARÇO - 1ª QUINZENA|2|T-2|CAVACO|50.00|500.00",
                                                    "MARÇO - 2ª QUINZENA|3|T-3|CAVACO|40.00|400.00"}));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Relatório dos Registros de Entrada Resumido"));
    EXPECT_EQ(r.escolherLayout()->nome, QStringLiteral("rl"));

    // Grouped: by supplier within the fortnight; the observation layout by the company setting.
    r.cbagrupar_fornecedor->setChecked(true);
    // Grouping changes the order of the prepared rows, so the report has to be prepared again
    // after the tick.
    ASSERT_TRUE(r.PrepararRelatorio());
    // Within the first fortnight of 2024, register 2 of supplier 7 now comes before register 1 of
    // supplier 8. The fortnights themselves keep their order.
    EXPECT_EQ(linhasTbtemp(r, {"NUMERO", "FORNECEDOR"}), (QStringList{"4|8", "2|7", "2|7", "1|8", "3|7"}));
    EXPECT_EQ(r.escolherLayout()->nome, QStringLiteral("rl_fornecedor"));
    const QString t = textos(r.escolherLayout()).join(QLatin1Char('|'));
    EXPECT_TRUE(t.contains(QStringLiteral("7 - SERRARIA ALFA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL QUINZENA:"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CARGA ÚMIDA")));
    parametro(QStringLiteral("REGISTRO_ENTRADA_OBSERVACAO"), QStringLiteral("2"));
    // The layout is chosen at the moment of the call, so the new setting takes effect on the rows
    // already prepared.
    EXPECT_EQ(r.escolherLayout()->nome, QStringLiteral("rl_fornecedor_observacao"));
    const QStringList obs = textos(r.escolherLayout());
    // Register 2 has two items, but its observation must be printed once, not once per item.
    EXPECT_EQ(obs.count(QStringLiteral("CARGA ÚMIDA")), 1) << obs.join(QLatin1Char('|')).toStdString();

    // "Limpar" unticks every box.
    r.cbemissao->setChecked(true);
    r.Limpar();
    EXPECT_FALSE(r.cbagrupar_fornecedor->isChecked());
    EXPECT_FALSE(r.cbemissao->isChecked());
}

TEST_P(RelatoriosFiscais, OperationNaturesPrintTheirSwitchesAsWords)
{
    // Only "2" means yes; "1", an empty text and a null all read as no. Each flag goes into both
    // switch columns, so one table of cases covers the two.
    const struct {
        const char* codigo;
        const char* tipo;
        QVariant flag;
        const char* palavra;
    } casos[] = {{"1101", "Entrada", "2", "Sim"},
                 {"1102", "Entrada", "1", "Não"},
                 {"5101", "Saída", "", "Não"},
                 {"5102", "Saída", QVariant(), "Não"}};
    for (const auto& c : casos)
        inserir(QStringLiteral("NATUREZA_OPERACAO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c.codigo}, {"DESCRICAO", QStringLiteral("NAT %1").arg(c.codigo)},
                 {"TIPO", QString::fromUtf8(c.tipo)}, {"INCIDE_ICMS", c.flag}, {"MOVIMENTA_ESTOQUE", c.flag}});
    inserir(QStringLiteral("NATUREZA_OPERACAO"),
            {{"EMPRESA", outra}, {"CADASTRO", "6101"}, {"TIPO", QStringLiteral("Saída")}});
    ScriptedDialogs d;
    Tfrmrel_natureza_operacao r;
    r.show();
    EXPECT_FALSE(r.btnlimpar->isVisible());
    // Reads the switches from the query itself, which shows that they are already words before any
    // layout prints them.
    const auto lidas = [&r] {
        QStringList l;
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            l << r.query1->field("CADASTRO").asString() + QLatin1Char('|') + r.query1->field("INCIDE_ICMS").asString() +
                     QLatin1Char('|') + r.query1->field("MOVIMENTA_ESTOQUE").asString();
        return l;
    };
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(lidas(), (QStringList{"1101|Sim|Sim", "1102|Não|Não", "5101|Não|Não", "5102|Não|Não"}));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    // This counts whole printed texts equal to the word, not parts of a text. Two natures share
    // the type, so a single hit means it is printed once for the group and not on each line.
    EXPECT_EQ(t.count(QStringLiteral("Entrada")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Saída")), 1);

    r.cbsaida->setChecked(true);
    r.cbentrada->setChecked(true);
    // The two boxes exclude each other: ticking one unticks the other. With neither ticked, as in
    // the first run, both types are listed.
    EXPECT_FALSE(r.cbsaida->isChecked());
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(lidas(), (QStringList{"1101|Sim|Sim", "1102|Não|Não"}));
    EXPECT_EQ(r.ConsultaAtual().valorParametro(QStringLiteral("TIPO")).toString(), QStringLiteral("Entrada"));
    r.cbsaida->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(lidas(), (QStringList{"5101|Não|Não", "5102|Não|Não"}));
}

TEST_P(RelatoriosFiscais, TaxCreditsCountEveryPostedItemOfTheRanges)
{
    produto(EmpresaAtual, 1, QStringLiteral("RESINA"));
    produto(EmpresaAtual, 2, QStringLiteral("SOLVENTE"));
    // The update marks every product the company has at this point, so product 3 must be inserted
    // after it to stay out of the materials.
    executar("UPDATE PRODUTO SET TIPO_MATERIA_PRIMA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    produto(EmpresaAtual, 3, QStringLiteral("TINTA PRONTA")); // a product, not a material
    fornecedor(EmpresaAtual, 5, QStringLiteral("QUIMICA SUL"));
    fornecedor(EmpresaAtual, 6, QStringLiteral("QUIMICA NORTE"));
    // Goods are received at 17:45, so an entry of the last day counts only if the period takes in
    // that whole day. The header TOTAL is 0, which shows that the report's amounts come from the
    // items.
    const auto entrada = [&](int numero, const QString& status, int fornecedor, const QDate& recebimento) {
        inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"FORNECEDOR", fornecedor},
                                            {"NOTA", 1000 + numero}, {"SERIE", "1"}, {"STATUS", status},
                                            {"RECEBIMENTO", QDateTime(recebimento, QTime(17, 45))}, {"TOTAL", 0}});
    };
    // The item total is the quantity times 10, and each item carries 1,00 of IPI.
    const auto item = [&](int numero, int seq, int material, double quantidade, double icms, double pis, double cofins) {
        inserir(QStringLiteral("IT_ENTRADA"),
                {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"SEQ", seq}, {"MATERIA_PRIMA", material},
                 {"DESCRICAO", material == 1 ? "RESINA" : "SOLVENTE"}, {"UNIDADE", "KG"}, {"QUANTIDADE", quantidade},
                 {"VALOR", 10.0}, {"TOTAL", quantidade * 10}, {"VALOR_ICMS", icms}, {"VALOR_IPI", 1.0},
                 {"VALOR_PIS", pis}, {"VALOR_COFINS", cofins}, {"VALOR_SUBSTITUICAO", 0.0}});
    };
    entrada(1, QStringLiteral("Lançada"), 5, QDate(2024, 3, 31));
    item(1, 1, 1, 2, 2.4, 0.33, 1.52);
    item(1, 2, 1, 2, 2.4, 0.33, 1.52); // the same item twice: both count
    item(1, 3, 2, 1, 1.2, 0.1, 0.2);
    entrada(2, QStringLiteral("Pendente"), 5, QDate(2024, 3, 10)); // not posted
    // The nines are far from the other figures, so an entry that slips past the status or date
    // filter upsets the totals at once.
    item(2, 1, 1, 9, 9, 9, 9);
    entrada(3, QStringLiteral("Lançada"), 6, QDate(2024, 4, 1)); // after the period
    item(3, 1, 1, 9, 9, 9, 9);

    ScriptedDialogs d;
    Tfrmrel_mapa_credito_impostos_sobre_compras r;
    r.show();
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    // The ranges open on the lowest and highest codes in use. The last material is 2, not 3,
    // because product 3 is not a material.
    EXPECT_EQ(r.fornecedor.inicial->valor(), 5);
    EXPECT_EQ(r.fornecedor.final->valor(), 6);
    EXPECT_EQ(r.materiaPrima.final->valor(), 2);
    ASSERT_TRUE(r.PrepararRelatorio());
    // The three items of entry 1, including the two identical ones, which a DISTINCT would merge.
    EXPECT_EQ(r.query1->recordCount(), 3);
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa dos Créditos dos Impostos do período de 01/03/2024 à 31/03/2024"));
    const QString t = textos(r.layoutRelatorio(QStringLiteral("qr_windows"))).join(QLatin1Char('|'));
    // Quantity 5, ICMS 6,00, PIS/COFINS 0,33 + 1,52 twice and 0,30: 4,00; total 50,00.
    EXPECT_TRUE(t.contains(QStringLiteral("T.O.T.A.L    C.O.M.P.R.A...:|5,000|6,00|3,00|4,00|0,00|50,00")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1001 / 1   31/03/2024   5 - QUIMICA SUL"))) << t.toStdString();

    // A product is no material: its code typed is cleared.
    r.materiaPrima.final->buscar(3);
    EXPECT_EQ(r.materiaPrima.final->edit->text(), QString());
    // The material range leaves out the other material; an empty code stops.
    r.materiaPrima.final->buscar(1);
    // The final code has to be filled again first, as an empty end of a range stops the report.
    // With material 1 alone, the SOLVENTE item drops out and two rows remain.
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.query1->recordCount(), 2);
    r.fornecedor.inicial->limpar();
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    // The message names the end of the range that is empty.
    EXPECT_EQ(d.lastText(), QStringLiteral("Fornecedor Inicial não informado. Verifique..."));
}

// TEST_P bodies run only once their suite is instantiated, which is done here. The fortnight test
// is a plain TEST and does not depend on it.
KELMARIS_ON_BOTH_ENGINES(RelatoriosFiscais);
