// The conference inventory: the book stock at the end of a reference day
// rebuilt from today's balance and the five movement sources, valued by the
// price basis, grouped, with and without values; totals checked against the
// test's own rows.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_inventario_materia_prima.h"

#include "platform/ui/dialogs.h"
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "stock/itens_requisicao.h"
#include "services/mensagens.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>

#include <map>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace inventario_teste {

// Stores a small stock with known movements, runs the inventory for several days, groupings and
// filters, and compares rows, printed texts and the count file with figures worked out by hand.
// The report goes backwards: it starts from today's balance and undoes the movements after the
// reference day, adding back what left and taking off what came in. naData and custo state the
// outcome for the rows that SetUp inserts, so a changed movement or price has to be carried into
// them. Today is 15 March 2024 for the fixed cases, while the last test works relative to the
// station's clock.
struct Material {
    int codigo;
    const char* descricao;
    // The padded form is part of the code: it has to equal the structure's CADASTRO character by
    // character.
    const char* estrutura;
    // "2" marks the finished product and "1" a raw material; SetUp writes the opposite digit to
    // TIPO_MATERIA_PRIMA.
    const char* tipoProduto;
    // saldo is the balance of today, not of the reference day. CAMISA has both a standard cost of
    // 4 and an average of 9, so the expected 4 shows which of the two was taken.
    double saldo, precoCusto, custoMedio;
};

// Today's balances; the movements after the 10th bring them to `naData`.
const Material materiais[] = {
    {1, "LINHA", "01.  .  .   ", "1", 20, 0, 2.5},
    {2, "BOTAO", "02.  .  .   ", "1", 5, 0, 0},
    {3, "CAMISA", "01.  .  .   ", "2", 3, 4, 9},
    {4, "ETIQUETA", "02.  .  .   ", "1", 0, 0, 1},
};
// 1: 20 − purchase 10 (received the 12th) + requisition 4 (the 11th); the
//    pending purchase and the requisition at 15:00 of the 10th do not count.
// 2: 5 + requisition 1 (the 11th at 00:00) − adjustment entry 2.
// 3: 3 + sales invoice 2 − entry invoice 1; the pending invoice does not count.
// 4: 0 + adjustment exit 3 − material entry 1.
const std::map<int, double> naData{{1, 14}, {2, 4}, {3, 4}, {4, 2}};
// Custo Médio: the product at its standard cost, BOTAO with every price 0.
const std::map<int, double> custo{{1, 2.5}, {2, 0}, {3, 4}, {4, 1}};

// Gives each test the same stock and movements, and offers helpers that run the report and format
// numbers as it prints them.
class Inventario : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_inventario_materia_prima"), 38111);
        const int e = EmpresaAtual;
        // E1 serves the purchase invoices and S1 the sales ones; "2" in CONTROLA_ESTOQUE means
        // that the nature moves stock.
        for (const char* natureza : {"E1", "S1"})
            inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", natureza}, {"DESCRICAO", natureza},
                                          {"CONTROLA_ESTOQUE", "2"}});
        // The names sort in the opposite order to the codes, AVIAMENTOS being 02 and BASE 01, so
        // ordering by name can be told from ordering by code.
        inserir("ESTRUTURA_MATERIA_PRIMA", {{"EMPRESA", e}, {"CADASTRO", "01.  .  .   "}, {"DESCRICAO", "BASE"},
                                            {"TIPO", "Analítico"}, {"INATIVO", "1"}});
        inserir("ESTRUTURA_MATERIA_PRIMA", {{"EMPRESA", e}, {"CADASTRO", "02.  .  .   "}, {"DESCRICAO", "AVIAMENTOS"},
                                            {"TIPO", "Analítico"}, {"INATIVO", "1"}});
        // The minimum of 1 and the shelf A1 come back in the count file. Sale price and last cost
        // stay at zero, which leaves the standard and the average cost as the only prices that can
        // appear.
        for (const Material& m : materiais)
            inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", m.codigo}, {"DESCRICAO", m.descricao},
                                {"UNIDADE", "UN"}, {"ESTRUTURA", m.estrutura}, {"TIPO_PRODUTO", m.tipoProduto},
                                {"TIPO_MATERIA_PRIMA", QString::fromLatin1(m.tipoProduto) == "2" ? "1" : "2"},
                                {"SALDO", m.saldo}, {"PRECO_CUSTO", m.precoCusto}, {"COMPRA_CUSTO_MEDIO", m.custoMedio},
                                {"COMPRA_ULTIMO_CUSTO", 0.0}, {"PRECO_VENDA", 0.0}, {"MINIMA", 1.0},
                                {"CONTROLA_ESTOQUE", "2"}, {"INATIVO", "1"}, {"LOCALIZACAO", "A1"}});
        // Eight in the morning unless an hour is given; the hour matters only for the requisitions
        // placed around the end of the 10th.
        const auto quando = [](int dia, int hora = 8) { return QDateTime(QDate(2024, 3, dia), QTime(hora, 0)); };
        // Purchase invoices: by receipt date, only when launched.
        const struct {
            int numero;
            const char* status;
            double quantidade;
        } entradas[] = {{1, "Lançada", 10}, {2, "Pendente", 100}};
        // Both are issued on the 9th but received on the 12th. Only a report that goes by receipt
        // sees the launched one as later than the 10th and takes its 10 off again. The pending one
        // has 100, so counting it would be obvious.
        for (const auto& n : entradas) {
            inserir("ENTRADA", {{"EMPRESA", e}, {"NUMERO", n.numero}, {"STATUS", n.status}, {"NATUREZA", "E1"},
                                {"EMISSAO", quando(9)}, {"RECEBIMENTO", quando(12)}});
            inserir("IT_ENTRADA", {{"EMPRESA", e}, {"NUMERO", n.numero}, {"SEQ", 1}, {"MATERIA_PRIMA", 1},
                                   {"QUANTIDADE", n.quantidade}});
        }
        // The second and third rows pin the cut-off: 15:00 of the 10th still belongs to the
        // reference day, and midnight opening the 11th is already after it. So LINHA gets back 4
        // and not 54, and BOTAO gets back 1.
        const struct {
            int numero;
            QDateTime emissao;
            int material;
            double quantidade;
        } requisicoes[] = {{1, quando(11), 1, 4}, {2, quando(10, 15), 1, 50}, {3, quando(11, 0), 2, 1}};
        for (const auto& r : requisicoes) {
            inserir("REQUISICAO_MATERIAL", {{"EMPRESA", e}, {"NUMERO", r.numero}, {"EMISSAO", r.emissao}});
            inserir("IT_REQUISICAO_MATERIAL", {{"EMPRESA", e}, {"NUMERO", r.numero}, {"SEQ", 1},
                                               {"MATERIA_PRIMA", r.material}, {"QUANTIDADE", r.quantidade}});
        }
        // NOTA_ENTRADA "1" is an invoice that took goods out and "2" one that brought them in, so
        // CAMISA is rebuilt as 3 + 2 - 1 = 4. The pending 7 would show if status were ignored.
        const struct {
            int numero;
            const char* status;
            const char* entrada;
            double quantidade;
        } notas[] = {{1, "NFE Autorizada", "1", 2}, {2, "NFE Autorizada", "2", 1}, {3, "Pendente", "1", 7}};
        for (const auto& n : notas) {
            inserir("NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"STATUS", n.status},
                             {"NOTA_ENTRADA", n.entrada}, {"NATUREZA_OPERACAO", "S1"}, {"EMISSAO", quando(12)}});
            inserir("IT_NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"SEQ", 1}, {"PRODUTO", 3},
                                {"QUANTIDADE", n.quantidade}});
        }
        // The direction is in TIPO and the quantity is always positive here: the entry of 2 is
        // taken off BOTAO, the exit of 3 below is added back to ETIQUETA.
        inserir("ACERTO_ESTOQUE_MATERIA_PRIMA", {{"EMPRESA", e}, {"MATERIA_PRIMA", 2}, {"SEQ", 1},
                                                 {"DATA", quando(13)}, {"TIPO", "Entrada"}, {"QUANTIDADE", 2.0}});
        inserir("ACERTO_ESTOQUE_MATERIA_PRIMA", {{"EMPRESA", e}, {"MATERIA_PRIMA", 4}, {"SEQ", 1},
                                                 {"DATA", quando(13)}, {"TIPO", "Saída"}, {"QUANTIDADE", 3.0}});
        // This date is stored without a time, unlike the other movements, so the comparison with
        // the reference day has to cope with both.
        inserir("ENTRADA_ESTOQUE_MATERIAL", {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", QDate(2024, 3, 14)}});
        inserir("IT_ENTRADA_ESTOQUE_MATERIAL", {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"MATERIA_PRIMA", 4},
                                                {"QUANTIDADE", 1.0}});
    }

    // Materials of this company stay out of the reports that list every company.
    void TearDown() override
    {
        // Done before the base class tears down, while the fixture's database is still there to be
        // used.
        sql(QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA = %1").arg(EmpresaAtual));
        RelatorioTeste::TearDown();
    }

    // Hides the base method of the same name, so that the tables can be written here as plain
    // literals.
    void inserir(const char* tabela, const QVariantMap& valores)
    {
        RelatorioTeste::inserir(QString::fromLatin1(tabela), valores);
    }

    // Code → balance of the rows the report prepared; empty when refused or empty.
    std::map<int, double> saldos(Tfrmrel_mapa_inventario_materia_prima& r)
    {
        // The report declines in two ways: it returns false when there is nothing to print and
        // throws SilentAbort after refusing a filter. Both become an empty map here, so a test
        // that must tell them apart calls PrepararRelatorio itself.
        try {
            if (!r.PrepararRelatorio())
                return {};
        } catch (const ui::SilentAbort&) {
            return {};
        }
        // Keyed by code, so two rows with the same code would collapse into the last one.
        std::map<int, double> s;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
            s[r.tbtemp->field(QStringLiteral("CADASTRO")).asInt()] = r.tbtemp->field(QStringLiteral("SALDO")).asDouble();
        return s;
    }

    // Brazilian format with two decimals, a comma before them and a point between thousands:
    // 1234.5 becomes 1.234,50.
    static QString brl(double v)
    {
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
    }
};

} // namespace inventario_teste

using inventario_teste::Inventario;

// One screen is used throughout, so each step starts from the boxes left ticked by the one before;
// moving a step changes what the later ones see.
TEST_P(Inventario, BalanceAtTheEndOfAReferenceDay)
{
    using namespace inventario_teste;
    ScriptedDialogs d;
    Tfrmrel_mapa_inventario_materia_prima r;
    r.show();
    EXPECT_FALSE(r.edtdata->edit->isVisible());
    // Without this box ETIQUETA, whose balance today is 0, would be left out of the rows.
    r.cbsaldo_zerado->setChecked(true);
    // Today's balance: no movement read.
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 20}, {2, 5}, {3, 3}, {4, 0}}));
    // Counts the movement sources read by the latest preparation; it starts again each time, as
    // the 5, 0, 5 in the table below shows.
    EXPECT_EQ(r.consultasMovimento(), 0);
    EXPECT_EQ(FiltroRelatorio1, "Produtos\rMatéria Prima\r");

    // Ticking the box shows the date field but puts no date in it, so preparing now has to be
    // refused.
    r.cbdata->setChecked(true);
    EXPECT_TRUE(r.edtdata->edit->isVisible());
    EXPECT_FALSE(r.edtdata->data().has_value());
    // The answer is queued before the call, because the message box holds PrepararRelatorio until
    // it is closed.
    d.answerOk();
    EXPECT_TRUE(saldos(r).empty());
    EXPECT_EQ(d.lastText(), "Data não Informada ou Inválida. Verifique...");

    // A day other than today reads each of the five sources once. Today needs none of them, and a
    // day still to come reads all five but finds nothing to undo, so its balances equal today's.
    const struct {
        QDate data;
        std::map<int, double> esperado;
        int consultas;
    } casos[] = {{QDate(2024, 3, 10), naData, 5},
                 {QDate(2024, 3, 15), {{1, 20}, {2, 5}, {3, 3}, {4, 0}}, 0},
                 {QDate(2024, 3, 20), {{1, 20}, {2, 5}, {3, 3}, {4, 0}}, 5}};
    for (const auto& c : casos) {
        r.edtdata->definir(c.data);
        EXPECT_EQ(saldos(r), c.esperado) << c.data.toString().toStdString();
        EXPECT_EQ(r.consultasMovimento(), c.consultas);
    }

    // At the 10th, "Nenhum": rows at three decimals, totals at two, computed here.
    r.edtdata->definir(QDate(2024, 3, 10));
    // The result is not needed; the call refills the temporary table and the filter texts for the
    // new date.
    saldos(r);
    // The two texts run in parallel, one piece per "\r": FiltroRelatorio1 holds the labels and
    // FiltroRelatorio3 the values, so the date stands level with its label.
    EXPECT_EQ(FiltroRelatorio1, "Data de Referência ==>\rProdutos\rMatéria Prima\r");
    EXPECT_EQ(FiltroRelatorio3, "10/03/2024\r\r\r");
    // Summed from the expected maps, not from the report: 14 + 4 + 4 + 2 = 24 units, and 14 * 2.5
    // + 4 * 0 + 4 * 4 + 2 * 1 = 53 in value.
    double saldo = 0, valor = 0;
    for (const auto& [codigo, s] : naData) {
        saldo += s;
        valor += s * custo.at(codigo);
    }
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr")));
    for (const QString& esperado : {QStringLiteral("Mapa do Inventário de Conferência..."), QStringLiteral("R$ Custo"),
                                    QStringLiteral("2,500"), QStringLiteral("35,000"), QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"),
                                    brl(saldo), brl(valor)})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    EXPECT_LT(t.indexOf("BOTAO"), t.indexOf("LINHA"));  // alphabetical
    // Every second line on a grey background.
    int faixas = 0;
    // Generates the pages without printing, so the drawn items can be examined. A fill in the
    // expected grey counts 1 and any other colour 100, so one wrong colour is enough to miss the
    // total.
    const auto documento = r.layoutRelatorio(QStringLiteral("qr"))->relatorio.generate();
    for (const auto& pagina : documento->pages)
        for (const auto& item : pagina.items)
            if (item.type == report::Item::FilledRect)
                faixas += item.color == QColor(0xE3, 0xE3, 0xE3).rgba() ? 1 : 100;
    // Four rows give two bands.
    EXPECT_EQ(faixas, int(naData.size()) / 2);

    // Grouped by structure, totals per structure; without values no money anywhere.
    r.cbagrupar_estrutura->setChecked(true);
    // The grouping boxes exclude one another: ticking one clears "Nenhum".
    EXPECT_FALSE(r.cbnenhum->isChecked());
    r.cbnao_listar_valores->setChecked(true);
    saldos(r);
    EXPECT_EQ(TituloRelatorio, "Mapa do Inventário de Conferência (Estrutura)...");
    // Quantity and value per structure. 01 holds LINHA and CAMISA, 14 + 4 = 18 units worth 35 + 16
    // = 51; 02 holds BOTAO and ETIQUETA, 4 + 2 = 6 units worth 0 + 2 = 2.
    std::map<QString, std::pair<double, double>> porEstrutura;
    for (const Material& m : materiais) {
        auto& [s, v] = porEstrutura[QString::fromLatin1(m.estrutura)];
        s += naData.at(m.codigo);
        v += naData.at(m.codigo) * custo.at(m.codigo);
    }
    // Called by hand because the test asks for the layout directly. It has to run after each
    // change of the values box and before the texts are collected, or they would show the earlier
    // columns.
    r.ajustarColunasValores();
    LayoutRelatorio* l = r.layoutRelatorio(QStringLiteral("qr_estrutura"));
    const QStringList semValores = textos(l);
    EXPECT_TRUE(semValores.contains("01.  .  .    - BASE"));
    EXPECT_TRUE(semValores.contains("T.O.T.A.L.  E.S.T.R.U.T.U.R.A. ==>"));
    for (const auto& [estrutura, sv] : porEstrutura)
        EXPECT_TRUE(semValores.contains(brl(sv.first))) << estrutura.toStdString();
    // Only the 51,00 of structure 01 is looked for: the 2,00 of structure 02 could just as well be
    // ETIQUETA's balance.
    EXPECT_FALSE(semValores.contains(brl(porEstrutura.at(QStringLiteral("01.  .  .   ")).second)));
    EXPECT_FALSE(semValores.contains(QStringLiteral("R$ Custo")));
    EXPECT_FALSE(semValores.contains(QStringLiteral("R$ Total")));
    EXPECT_FALSE(semValores.contains(brl(valor)));
    // Back on the same layout and with the data not prepared again: hiding the money columns must
    // be reversible.
    r.cbnao_listar_valores->setChecked(false);
    r.ajustarColunasValores();
    const QStringList comValores = textos(l);
    for (const auto& [estrutura, sv] : porEstrutura)
        EXPECT_TRUE(comValores.contains(brl(sv.second))) << estrutura.toStdString();
}

TEST_P(Inventario, GroupingsReadingTodaysBalanceAndTheirChecks)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_inventario_materia_prima r;
    r.show();
    r.cbdata->setChecked(true);
    r.edtdata->definir(QDate(2024, 3, 10));
    // Family, material group and the summarized structure print today's balance: no date offered.
    r.cbagrupar_estrutura_resumido->setChecked(true);
    // The date was ticked before the grouping, so it has to be cleared as well as disabled;
    // otherwise a hidden choice would still affect the report.
    EXPECT_FALSE(r.cbdata->isChecked());
    EXPECT_FALSE(r.cbdata->isEnabled());
    EXPECT_FALSE(r.cbnao_listar_valores->isEnabled());
    ASSERT_TRUE(r.PrepararRelatorio());
    // Read from query1 and not from tbtemp, because this grouping prints straight from its query.
    QStringList codigos;
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        codigos << r.query1->field(QStringLiteral("CADASTRO")).asString();
    // Positive balances only, by structure name: AVIAMENTOS before BASE.
    EXPECT_EQ(codigos, (QStringList{"2", "3", "1"}));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_estrutura_resumido")));
    EXPECT_TRUE(t.contains("Mapa do Inventário de Conferência (Resumido)..."));
    // 20 + 5 + 3 = 28 is today's total; the balances of the 10th would have given 24, so the date
    // ticked earlier had no effect.
    EXPECT_TRUE(t.contains(QStringLiteral("28,00")));
    // Leaving the grouping makes both boxes available again.
    r.cbnenhum->setChecked(true);
    EXPECT_TRUE(r.cbdata->isEnabled());
    EXPECT_TRUE(r.cbnao_listar_valores->isEnabled());

    // Unticking both item kinds is not possible.
    r.cbprodutos->setChecked(false);
    // Clearing the second box switches the first one back on, so at least one kind of item stays
    // selected.
    r.cbmateria_prima->setChecked(false);
    EXPECT_TRUE(r.cbprodutos->isChecked());

    // Each filter is ticked without a usable value and must be refused with its own message. The
    // rows keep pointers to the boxes of r, so the table must not outlive the screen.
    const struct {
        QCheckBox* caixa;
        const char* mensagem;
    } casos[] = {
        {r.cbestrutura, "Estrutura da Materia Prima Inicial não Informada. Preencha o Campo para Continuar..."},
        {r.cbfamilia, "Família do Material não Informado. Preencha o Campo para Continuar..."},
        {r.cbgrupo_material, "Grupo do Material não Informado. Preencha o Campo para Continuar..."},
        {r.cbgrupo_produto, "Grupo do Produto não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : casos) {
        // Clears the filter of the previous row; otherwise its refusal could come first and give
        // the wrong message.
        r.Limpar();
        c.caixa->setChecked(true);
        // The structure filter gets 09, which is not among the stored codes 01 and 02, so a code
        // that is filled in but unknown has to be refused too.
        if (c.caixa == r.cbestrutura)
            r.estrutura.inicial->definir(QStringLiteral("09"), QString());
        d.answerOk();
        // A refused filter throws, whereas a report without data returns false; the test keeps the
        // two apart.
        EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
    }
    // A structure range that exists filters by its codes.
    r.Limpar();
    // Both ends are looked up by their full padded code, so the range covers structure 02 alone.
    r.cbestrutura->setChecked(true);
    r.estrutura.inicial->buscarTexto(QStringLiteral("02.  .  .   "));
    r.estrutura.final->buscarTexto(QStringLiteral("02.  .  .   "));
    // ETIQUETA has no stock today and would be missing from the expected pair without this.
    r.cbsaldo_zerado->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    QStringList filtrados;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        filtrados << r.tbtemp->field(QStringLiteral("DESCRICAO")).asString();
    EXPECT_EQ(filtrados, (QStringList{"BOTAO", "ETIQUETA"}));
    // The range takes two places in the label text, the second one blank, before the item kinds
    // follow.
    EXPECT_EQ(FiltroRelatorio1, "Estrutura da Materia Prima ==>\r\rProdutos\rMatéria Prima\r");
}

// Nothing to print: the groupings read straight from the query say so in a
// plain box, the ones built item by item in a warning.
TEST_P(Inventario, EmptyResultToldInTheBoxOfItsGrouping)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_inventario_materia_prima r;
    r.show();
    // The flag is true where the plain box is expected and false where the warning is. The message
    // is the same in both, so only the caption tells them apart.
    const std::pair<QCheckBox*, bool> casos[] = {{r.cbagrupar_familia, true},    {r.cbagrupar_grupo, true},
                                                 {r.cbagrupar_estrutura_resumido, true}, {r.cbnenhum, false},
                                                 {r.cbagrupar_estrutura, false}, {r.cbagrupar_plano_contas, false}};
    for (const auto& [agrupar, simples] : casos) {
        SCOPED_TRACE(agrupar->text().toStdString());
        // Resets the screen, so that the grouping and filters of the previous case do not carry
        // over.
        r.Limpar();
        agrupar->setChecked(true);
        r.cbbloco_k->setChecked(true);  // no item of the test is one
        d.answerOk();
        EXPECT_FALSE(r.PrepararRelatorio());
        EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
        // One script serves all cases, so the last box shown is the one of this case; its caption
        // must be the warning's exactly when simples is false.
        EXPECT_EQ(d.shown().back().caption == CaptionAtencao, !simples);
    }
}

// The count file: the printed columns in order, the values as printed
// (without thousands), Windows-1252 text, ";" after every field, CR LF.
TEST_P(Inventario, CountFileHoldsThePrintedColumns)
{
    // The literal is split after \xf3 because a hex escape takes in as many hex digits as follow,
    // and the d of "digo" is one. The other escapes are followed by letters that are not hex
    // digits, or by a new escape.
    const QByteArray cabecalho = "C\xf3" "digo;Descri\xe7\xe3o da Mat\xe9ria - Prima;NCM;UN;Minimo;Saldo F\xedsico;";
    const struct {
        bool semValores;
        // Leaving the values out drops the two money columns from the heading and from each row
        // and changes nothing else. The balances are those of the 10th, so LINHA has 14,00 and 14
        // * 2,500 = 35,000.
        QByteArray esperado;
    } casos[] = {
        {false, cabecalho + "R$ Custo;R$ Total;Prateleira;\r\n"
                            "2;BOTAO;;UN;1,00;4,00;0,000;0,000;A1;\r\n"
                            "3;CAMISA;;UN;1,00;4,00;4,000;16,000;A1;\r\n"
                            "4;ETIQUETA;;UN;1,00;2,00;1,000;2,000;A1;\r\n"
                            "1;LINHA;;UN;1,00;14,00;2,500;35,000;A1;\r\n"},
        {true, cabecalho + "Prateleira;\r\n"
                           "2;BOTAO;;UN;1,00;4,00;A1;\r\n"
                           "3;CAMISA;;UN;1,00;4,00;A1;\r\n"
                           "4;ETIQUETA;;UN;1,00;2,00;A1;\r\n"
                           "1;LINHA;;UN;1,00;14,00;A1;\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.semValores);
        ScriptedDialogs d;
        Tfrmrel_mapa_inventario_materia_prima r;
        r.show();
        QApplication::setActiveWindow(&r);
        r.cbdata->setChecked(true);
        r.edtdata->definir(QDate(2024, 3, 10));
        r.cbnao_listar_valores->setChecked(c.semValores);
        // A new folder for each case, so a file left by the first cannot pass for the second's.
        QTemporaryDir pasta;
        // Given without an extension; the screen is expected to add .csv itself.
        const QString arquivo = pasta.filePath(QStringLiteral("contagem"));
        // The save dialog comes after the progress windows of the movements.
        std::function<void(QWidget*)> salvar = [&salvar, arquivo](QWidget* janela) {
            // Each window that is not the save dialog is left alone and the handler sets itself
            // again for the next one. It refers to itself by reference, which needs the named
            // std::function and requires salvar to outlive the windows.
            auto* dialogo = qobject_cast<QFileDialog*>(janela);
            if (!dialogo) {
                telasteste::aoAbrirModal(salvar);
                return;
            }
            dialogo->selectFile(arquivo);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call
            // is virtual and still reaches the file dialog's own version.
            static_cast<QDialog*>(dialogo)->accept();
        };
        // The handler and the answer to the closing message are both set before the click, which
        // returns only when those windows are gone.
        telasteste::aoAbrirModal(salvar);
        d.answerOk();
        r.btngerar_arquivo_csv->click();
        const QString gravado = arquivo + QStringLiteral(".csv");
        EXPECT_EQ(d.lastText(), QStringLiteral("Arquivo gerado com sucesso em:\n") + QDir::toNativeSeparators(gravado));
        QFile f(gravado);
        // Opened without text mode, so CR LF reaches the byte comparison unchanged.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.esperado);
    }
}

// A purchase entry and a requisition stored as their screens store them (the
// entry's item posts the stock, the closing launches the entry, the
// requisition's item takes its stock out): the inventory at the end of
// yesterday shows the balance before both, today's the balance after.
TEST_P(Inventario, StoredEntryAndRequisitionAgainstYesterday)
{
    const int e = EmpresaAtual;
    // Taken once and used for the rows, the closing and the reference days, so a test that runs
    // across midnight still agrees with itself.
    const QDateTime agora = AgoraEstacao();
    // Code 100 stays clear of the four materials from SetUp; its opening balance is 20.
    inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", 100}, {"DESCRICAO", "FIO"}, {"UNIDADE", "UN"},
                        {"ESTRUTURA", "01.  .  .   "}, {"TIPO_PRODUTO", "1"}, {"TIPO_MATERIA_PRIMA", "2"},
                        {"SALDO", 20.0}, {"PRECO_CUSTO", 0.0}, {"COMPRA_CUSTO_MEDIO", 2.0}, {"COMPRA_ULTIMO_CUSTO", 2.0},
                        {"PRECO_VENDA", 0.0}, {"MINIMA", 0.0}, {"CONTROLA_ESTOQUE", "2"}, {"INATIVO", "1"}});
    inserir("FORNECEDOR", {{"EMPRESA", e}, {"CADASTRO", 40}, {"NOME", "FORNECEDOR UM"},
                           {"CNPJ_CPF", "11.222.333/0001-81"}, {"INATIVO", "1"}});
    // A purchase under a nature that controls stock and makes no titles.
    inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "1.101"}, {"DESCRICAO", "COMPRA"},
                                  {"CONTROLA_ESTOQUE", "2"}, {"GERA_DUPLICATA", "1"}, {"TIPO_OPERACAO_MERCADORIA", "1"},
                                  {"DEVOLUCAO", "1"}});
    // Issued yesterday but received now: if the report went by issue date, the purchase would
    // already count in yesterday's balance. It starts as pending and is launched only by the
    // closing further down.
    inserir("ENTRADA", {{"EMPRESA", e}, {"NUMERO", 10}, {"FORNECEDOR", 40}, {"CNPJ_CPF_FORNECEDOR", "11.222.333/0001-81"},
                        {"NOME_FORNECEDOR", "FORNECEDOR UM"}, {"NOTA", 555}, {"SERIE", "1"},
                        {"EMISSAO", agora.addDays(-1)}, {"RECEBIMENTO", agora}, {"NATUREZA", "1.101"},
                        {"STATUS", "Pendente"}, {"TIPO_NOTA_FISCAL", "Compra"}, {"BASE_ICMS", 0.0},
                        {"VALOR_ICMS", 0.0}, {"VALOR_IPI", 0.0}, {"TOTAL_PRODUTO", 25.0}, {"TOTAL", 25.0},
                        {"NOTA_FISCAL_CONFERIDA", "2"}, {"MODELO_DOCUMENTO_FISCAL", "01"}, {"VALOR_FRETE", 0.0}});
    // Purchases bill by the invoice: the entry's items post the stock.
    sql(QStringLiteral("UPDATE PARSIS SET FATURAMENTO_OPERACIONAL_ENTRADA = 'Nota Fiscal' WHERE EMPRESA = %1").arg(e));
    // The setting was changed by SQL, so the company's parameters are opened again before the
    // item's are taken from them; the assertion after it stops the test if the change did not
    // arrive.
    dm->AbrirParametrosEmpresa();
    const auto parItens = itens_entrada::ParametrosItemEntrada::daEmpresaAtual();
    ASSERT_TRUE(parItens.faturamentoOperacionalNota);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        itens_entrada::GravarItemEntrada(tr, e, 10,
                                         {{"MATERIA_PRIMA", 100}, {"DESCRICAO", "FIO"}, {"UNIDADE", "UN"},
                                          {"QUANTIDADE_COMPRA", 10.0}, {"TOTAL", 25.0}, {"DESCONTO", 0.0},
                                          {"NATUREZA_OPERACAO", "1.101"}, {"ITEM_CONFERIDO", "2"}},
                                         parItens);
        tr.commit();
    }
    // The item alone raises the stock, 20 + 10 = 30, while the entry is still pending.
    EXPECT_EQ(ler("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", e}}),
              "30");
    {
        namespace fc = fechamento_compra;
        QStringList avisos;
        // Stands in for the user during the closing: messages are collected in avisos, each
        // question is answered yes, the password is declined, and the retyped number is 555, the
        // one on the entry.
        fc::Interacao ui;
        ui.avisar = [&avisos](const QString& m) { avisos << m; };
        // "Deseja fechar o lançamento da Nota Fiscal?": yes.
        ui.confirmar = [&avisos](const QString& m) {
            avisos << m;
            return true;
        };
        ui.senha = [] { return false; };
        ui.redigitarNumero = [] { return std::optional<QString>(QStringLiteral("555")); };
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto c = fc::LerContexto(tr, e, 10, fc::Parametros{});
        ASSERT_TRUE(c.has_value());
        // Gives back the step that stopped the closing, if any. That step and the collected
        // messages go into the failure text, since no dialog is there to show them.
        const auto parada = fc::Conferir(*c, ui);
        ASSERT_FALSE(parada.has_value()) << parada->passo.toStdString() << ": " << avisos.join('|').toStdString();
        // Set before the closing is written, so that its date and time come from the same moment
        // as the rows.
        c->hoje = agora.date();
        fc::Gravar(tr, *c, ui, agora.time());
        tr.commit();
    }
    // The report counts purchases only once launched, so the check of yesterday's balance depends
    // on this status.
    EXPECT_EQ(ler("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 10", {{"E", e}}), "Lançada");
    EXPECT_EQ(ler("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", e}}),
              "30")
        << "closing keeps the stock the item posted";
    {
        inserir("REQUISICAO_MATERIAL", {{"EMPRESA", e}, {"NUMERO", 30}, {"STATUS", "Pendente"}, {"EMISSAO", agora}});
        ParametrosRequisicao p;
        // The requisition gets the fixed moment as its clock instead of reading the time again.
        p.agora = [agora] { return agora; };
        ItemMovimento item;
        item.empresa = e;
        item.numero = 30;
        item.seq = 1;
        item.valores = {{"MATERIA_PRIMA", 100}, {"DESCRICAO", "FIO"}, {"QUANTIDADE", 4.0}};
        db::Transaction tr(banco, db::readCommittedNoWait());
        // An assertion that ends the test on failure, as committing an item that was not stored
        // would make the later balances misleading.
        ASSERT_EQ(GravarItemRequisicao(tr, item, p).situacao, SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    EXPECT_EQ(ler("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", e}}),
              "26");

    ScriptedDialogs d;
    Tfrmrel_mapa_inventario_materia_prima r;
    r.show();
    r.cbsaldo_zerado->setChecked(true);
    r.cbdata->setChecked(true);
    // Yesterday has to undo both movements, 26 + 4 - 10 = 20; today keeps the stored 26.
    const struct {
        QDate dia;
        double saldo;
    } casos[] = {{agora.date().addDays(-1), 20}, {agora.date(), 26}};
    for (const auto& c : casos) {
        r.edtdata->definir(c.dia);
        const auto s = saldos(r);
        // Checked first because at() throws when the product is not among the rows.
        ASSERT_TRUE(s.count(100)) << c.dia.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.at(100), c.saldo) << c.dia.toString(Qt::ISODate).toStdString();
    }
}

// Runs each test above once per engine; the parameterised bodies are not executed without it.
KELMARIS_ON_BOTH_ENGINES(Inventario);
