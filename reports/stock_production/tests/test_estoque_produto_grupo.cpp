// Product stock by group and subgroup or structure at a day: today's
// balances with the documents after the day undone (issues, sales and the
// orders' closing given back; entries, write-offs and purchases taken off),
// companies added up, and the volume and value totals against the test's own
// figures.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"

#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <map>
#include <tuple>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace estoque_produto_grupo_teste {

struct Produto {
    int codigo;
    const char* descricao;
    int grupo, subgrupo;
    const char* classificacao;
    double saldo, cubagem, custo, venda;
};

// Today is 15/03/2024 (the test clock); the report asks for the 10th.
const Produto produtos[] = {{1, "MESA", 1, 1, "Acabado", 4, 2.5, 10, 12},
                            {2, "CADEIRA", 1, 2, "Acabado", 0, 0, 10, 11},
                            {3, "BANCO", 2, 1, "Acabado", 5, 0, 2, 3},
                            {4, "PARAFUSO", 2, 1, "Componente", 9, 0, 1, 1}};

class EstoqueProdutoGrupo : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_estoque_produto_por_grupo_subgrupo"), 38131);
        const int e = EmpresaAtual;
        for (int g : {1, 2}) {
            inserir("GRUPO_PRODUTO", {{"EMPRESA", e}, {"CADASTRO", g}, {"DESCRICAO", QStringLiteral("GRUPO %1").arg(g)}});
            for (int s : {1, 2})
                inserir("SUBGRUPO_PRODUTO", {{"EMPRESA", e}, {"GRUPO", g}, {"CADASTRO", s},
                                             {"DESCRICAO", QStringLiteral("SUB %1.%2").arg(g).arg(s)}});
        }
        for (const Produto& p : produtos)
            inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", p.codigo}, {"DESCRICAO", p.descricao}, {"UNIDADE", "PC"},
                                {"GRUPO", p.grupo}, {"SUBGRUPO", p.subgrupo}, {"CLASSIFICACAO_PRODUTO", p.classificacao},
                                {"SALDO", p.saldo}, {"CUBAGEM", p.cubagem}, {"PRECO_CUSTO", p.custo},
                                {"PRECO_VENDA", p.venda}, {"INATIVO", "1"}, {"TIPO_PRODUTO", "2"}});
        // BANCO of another company: added up when no company is asked for.
        inserir("PRODUTO", {{"EMPRESA", e + 1}, {"CADASTRO", 3}, {"DESCRICAO", "BANCO"}, {"GRUPO", 2}, {"SUBGRUPO", 1},
                            {"CLASSIFICACAO_PRODUTO", "Acabado"}, {"SALDO", 7.0}, {"INATIVO", "1"}});
        // CADEIRA of another company, below zero today (so not listed by
        // today's balances), with an issue of 2 after the day.
        inserir("PRODUTO", {{"EMPRESA", e + 1}, {"CADASTRO", 2}, {"DESCRICAO", "CADEIRA"}, {"GRUPO", 1}, {"SUBGRUPO", 2},
                            {"CLASSIFICACAO_PRODUTO", "Acabado"}, {"SALDO", -1.0}, {"INATIVO", "1"}});
        inserir("BAIXA_ESTOQUE_PRODUTO", {{"EMPRESA", e + 1}, {"NUMERO", 1}, {"EMISSAO", QDateTime(QDate(2024, 3, 12), QTime(9, 0))}});
        inserir("IT_BAIXA_ESTOQUE_PRODUTO",
                {{"EMPRESA", e + 1}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 2}, {"QUANTIDADE", 2.0}});
        const auto em = [](int d, int h) { return QDateTime(QDate(2024, 3, d), QTime(h, 0)); };
        // CADEIRA: an issue of 3 after the day and one at 15:00 of the day itself.
        const struct {
            int numero;
            QDateTime emissao;
            double quantidade;
        } baixas[] = {{1, em(12, 9), 3}, {2, em(10, 15), 8}};
        for (const auto& b : baixas) {
            inserir("BAIXA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", b.numero}, {"EMISSAO", b.emissao}});
            inserir("IT_BAIXA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", b.numero}, {"SEQ", 1}, {"PRODUTO", 2},
                                                 {"QUANTIDADE", b.quantidade}});
        }
        // BANCO: an entry of 2 at midnight after the day, an authorised sale
        // of 1 that took it from stock and an invoice whose nature moves no
        // stock (its item holds no posting).
        inserir("ENTRADA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", em(11, 0)}});
        inserir("IT_ENTRADA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 3}, {"QUANTIDADE", 2.0}});
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "V1"}, {"DESCRICAO", "VENDA"}, {"CONTROLA_ESTOQUE", "2"}});
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "R1"}, {"DESCRICAO", "REMESSA"}, {"CONTROLA_ESTOQUE", "1"}});
        const struct {
            int numero;
            const char* status;
            const char* natureza;
            QVariant estoque;
        } notas[] = {{1, "NFE Autorizada", "V1", 1.0}, {2, "NFE Autorizada", "R1", QVariant()}};
        for (const auto& n : notas) {
            inserir("NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"STATUS", n.status},
                             {"NOTA_ENTRADA", "1"}, {"NATUREZA_OPERACAO", n.natureza}, {"EMISSAO", em(13, 10)}});
            inserir("IT_NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"SEQ", 1}, {"PRODUTO", 3},
                                {"QUANTIDADE", 1.0}, {"ESTOQUE_PRODUTO", n.estoque.isNull() ? QVariant() : QVariant(3)},
                                {"ESTOQUE_QUANTIDADE", n.estoque}});
        }
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    void TearDown() override
    {
        sql(QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA IN (%1, %2)").arg(EmpresaAtual).arg(EmpresaAtual + 1));
        RelatorioTeste::TearDown();
    }

    std::map<int, double> saldos(Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo& r)
    {
        std::map<int, double> m;
        if (!r.PrepararRelatorio())
            return m;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
            m[r.tbtemp->field(QStringLiteral("PR_CADASTRO")).asInt()] = r.tbtemp->field(QStringLiteral("PR_SALDO")).asDouble();
        return m;
    }
};

} // namespace estoque_produto_grupo_teste

using estoque_produto_grupo_teste::EstoqueProdutoGrupo;

TEST_P(EstoqueProdutoGrupo, BalancesAtTheDayAndCompaniesAddedUp)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    r.show();
    // Today: the balances as they stand, no document read, no date in the title.
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {3, 12}}));
    EXPECT_EQ(r.consultasDocumentos(), 0);
    EXPECT_EQ(TituloRelatorio, "Mapa do Estoque dos Produtos");
    r.cbempresa->setChecked(true);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {3, 5}}));
    // The 10th: CADEIRA's later issue given back (listed though today's
    // balance is 0), BANCO's entry undone and its authorised sale given back.
    r.edtdata->definir(QDate(2024, 3, 10));
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {2, 3}, {3, 4}}));
    EXPECT_EQ(r.consultasDocumentos(), 7);
    EXPECT_EQ(TituloRelatorio, "Mapa do Estoque dos Produtos do Dia: 10/03/2024");
    // Every company: each company's CADEIRA with its own balance at the day
    // (0 + 3 and -1 + 2), whichever is read first; BANCO's 7 added.
    r.cbempresa->setChecked(false);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {2, 4}, {3, 11}}));
    r.cbempresa->setChecked(true);
    // A future day reads the documents and finds nothing after it.
    r.edtdata->definir(QDate(2024, 4, 1));
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {3, 5}}));
    // Components only; both classifications.
    r.edtdata->definir(QDate(2024, 3, 15));
    r.cbacabados->setChecked(false);
    r.cbcomponentes->setChecked(true);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{4, 9}}));
    r.cbacabados->setChecked(true);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {3, 5}, {4, 9}}));
    // Subgroups of the first group.
    r.cbcomponentes->setChecked(false);
    r.cbzerado->setChecked(true);
    r.cbgrupo->setChecked(true);
    EXPECT_EQ(r.edtgrupo_inicial->edit->text(), "1");
    EXPECT_EQ(r.edtgrupo_final->edit->text(), "2");
    r.cbsubgrupo->setChecked(true);
    EXPECT_TRUE(r.edtgrupo_final->edit->text().isEmpty());
    EXPECT_EQ(r.edtsubgrupo_final->edit->text(), "2");
    r.edtsubgrupo_final->buscar(1);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}}));
}

// A subgroup pair chosen under one group is refused once the group changes
// to one without those subgroups; the group's own subgroup passes.
// The subgroups are read within the initial group as it stands at the print:
// a subgroup taken under another group is refused where it was typed, naming
// its field, the typing kept (not emptied on the way).
TEST_P(EstoqueProdutoGrupo, SubgroupsAreReadWithinTheGroupNowChosen)
{
    inserir("GRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 3}, {"DESCRICAO", "GRUPO 3"}});
    inserir("SUBGRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"GRUPO", 3}, {"CADASTRO", 7}, {"DESCRICAO", "SUB 3.7"}});
    ScriptedDialogs d;
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    telasteste::mostrar(r);
    telasteste::clicarCaixa(r.cbgrupo);
    telasteste::clicarCaixa(r.cbsubgrupo);
    ASSERT_EQ(r.edtsubgrupo_inicial->edit->text(), "1");
    ASSERT_EQ(r.edtsubgrupo_inicial->nome->text(), "SUB 1.1");
    telasteste::digitarESair(r.edtgrupo_inicial->edit, QStringLiteral("3"), telasteste::Saida::Tab);
    ASSERT_EQ(r.edtgrupo_inicial->nome->text(), "GRUPO 3");
    ASSERT_TRUE(d.shown().empty());
    d.answerOk();
    telasteste::clicar(r.btnImprimir);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith("O código 1 não está cadastrado em Subgrupo Inicial. Verifique..."))
        << d.lastText().toStdString();
    EXPECT_EQ(r.edtsubgrupo_inicial->edit->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), r.edtsubgrupo_inicial->edit);
    EXPECT_TRUE(d.dialogsShown().empty());
    // Typed again within the group: taken, and the report runs.
    telasteste::digitarESair(r.edtsubgrupo_inicial->edit, QStringLiteral("7"), telasteste::Saida::Tab);
    telasteste::digitarESair(r.edtsubgrupo_final->edit, QStringLiteral("7"), telasteste::Saida::Tab);
    EXPECT_EQ(r.edtsubgrupo_final->nome->text(), "SUB 3.7");
    d.answerOk();
    telasteste::clicar(r.btnImprimir);
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

// Whatever moved the product's stock after the day is undone, each source
// by what it posted: MESA (4 today) at the 10th after each document is
// stored, one after the other.
TEST_P(EstoqueProdutoGrupo, EveryPostingAfterTheDayIsUndone)
{
    ScriptedDialogs d;
    const int e = EmpresaAtual;
    const auto em = [](int dia, int h) { return QDateTime(QDate(2024, 3, dia), QTime(h, 0)); };
    const auto ordem = [&](int numero, const QDateTime& emissao, const char* status, const char* movimenta,
                           const char* baixado, double quantidade, double baixada) {
        inserir("ORDEM_PRODUCAO", {{"EMPRESA", e}, {"NUMERO", numero}, {"EMISSAO", emissao}, {"STATUS", status},
                                   {"MOVIMENTA_ESTOQUE", movimenta}, {"ESTOQUE_BAIXADO", baixado}});
        inserir("IT_ORDEM_PRODUCAO", {{"EMPRESA", e}, {"NUMERO", numero}, {"SEQ", 1}, {"PRODUTO", 1},
                                      {"QUANTIDADE", quantidade}, {"QUANTIDADE_BAIXADA", baixada}});
    };
    const auto nota = [&](int numero, const char* status, const char* entrada, QVariant estoque) {
        inserir("NOTA", {{"EMPRESA", e}, {"SERIE", 2}, {"NUMERO", numero}, {"STATUS", status}, {"NOTA_ENTRADA", entrada},
                         {"NATUREZA_OPERACAO", "V1"}, {"EMISSAO", em(12, 10)}});
        inserir("IT_NOTA", {{"EMPRESA", e}, {"SERIE", 2}, {"NUMERO", numero}, {"SEQ", 1}, {"PRODUTO", 1},
                            {"QUANTIDADE", 2.0}, {"ESTOQUE_PRODUTO", estoque.isNull() ? QVariant() : QVariant(1)},
                            {"ESTOQUE_QUANTIDADE", estoque}});
    };
    const auto compra = [&](int numero, const QDateTime& recebimento, const char* movimenta, double quantidade) {
        inserir("ENTRADA", {{"EMPRESA", e}, {"NUMERO", numero}, {"STATUS", "Lançada"}, {"EMISSAO", recebimento},
                            {"RECEBIMENTO", recebimento}});
        inserir("IT_ENTRADA", {{"EMPRESA", e}, {"NUMERO", numero}, {"SEQ", 1}, {"MATERIA_PRIMA", 1},
                               {"QUANTIDADE", quantidade}, {"MOVIMENTA_ESTOQUE", movimenta}});
    };
    const struct {
        const char* caso;
        std::function<void()> inserirDocumento;
        double mesa;
    } casos[] = {
        {"an order written off after the day entered 3", [&] { ordem(1, em(12, 9), "Fechada", "2", "1", 3, 3); }, 1},
        {"an order closed after the day issued its 2", [&] { ordem(2, em(12, 9), "Fechada", "1", "2", 2, 0); }, 3},
        {"an order that moved nothing", [&] { ordem(3, em(12, 9), "Pendente", "1", "1", 5, 0); }, 3},
        {"an order written off on the day itself", [&] { ordem(4, em(10, 15), "Fechada", "2", "1", 7, 7); }, 3},
        {"a sale not yet authorised took 2 from stock", [&] { nota(1, "Pendente", "1", 2.0); }, 5},
        {"an entry invoice put 1 in", [&] { nota(2, "NFE Autorizada", "2", 1.0); }, 4},
        {"an authorised sale of 2 stored before items recorded their posting", [&] {
             nota(3, "NFE Autorizada", "1", QVariant());
         }, 6},
        {"a pending sale with no posting recorded", [&] { nota(4, "Pendente", "1", QVariant()); }, 6},
        {"a purchase received at midnight after the day entered 1", [&] { compra(1, em(11, 0), "2", 1); }, 5},
        {"a purchase item that moved no stock", [&] { compra(2, em(11, 0), "1", 10); }, 5},
        {"a purchase received on the day", [&] { compra(3, em(10, 15), "2", 6); }, 5},
        {"a day's production control after the day entered 2",
         [&] {
             inserir("CONTROLE_PRODUCAO_DIARIA", {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", em(14, 8)}});
             inserir("IT_CONTROLE_PRODUCAO_DIARIA",
                     {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 1}, {"QUANTIDADE", 2}});
         },
         3},
        {"adjustments after the day: 5 taken out, 1 put in",
         [&] {
             for (const auto& [seq, tipo, quantidade] : {std::tuple{1, "Saída", 5.0}, std::tuple{2, "Entrada", 1.0}})
                 inserir("ACERTO_ESTOQUE_MATERIA_PRIMA", {{"EMPRESA", e}, {"MATERIA_PRIMA", 1}, {"SEQ", seq},
                                                          {"DATA", em(11, 0)}, {"TIPO", QString::fromUtf8(tipo)},
                                                          {"QUANTIDADE", quantidade}});
         },
         7},
    };
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    r.show();
    r.cbempresa->setChecked(true);
    r.edtdata->definir(QDate(2024, 3, 10));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.inserirDocumento();
        EXPECT_EQ(saldos(r)[1], c.mesa);
    }
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    // Today nothing is undone.
    r.edtdata->definir(QDate(2024, 3, 15));
    EXPECT_EQ(saldos(r)[1], 4);
}

TEST_P(EstoqueProdutoGrupo, VolumesValuesAndTotals)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    r.show();
    r.cbempresa->setChecked(true);
    r.edtdata->definir(QDate(2024, 3, 10));
    ASSERT_TRUE(r.PrepararRelatorio());
    // The figures from the fixture: balances at the 10th and the cost price.
    double pecas = 0, volume = 0, valor = 0;
    const std::map<int, double> saldo{{1, 4}, {2, 3}, {3, 4}};
    for (const auto& p : estoque_produto_grupo_teste::produtos) {
        if (!saldo.count(p.codigo))
            continue;
        const double s = saldo.at(p.codigo);
        pecas += s;
        volume += p.cubagem * s;
        valor += p.cubagem != 0 ? p.cubagem * s * p.custo : s * p.custo;
    }
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    // MESA: cubage 2,5 × 4 = volume 10,000, × 10,00 = 100,000.
    for (const QString& esperado :
         {QStringLiteral("1 - GRUPO 1"), QStringLiteral("SUB 1.1"), QStringLiteral("Preço Custo"),
          QStringLiteral("10,000"), QStringLiteral("100,000"), QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"),
          os::formatNumber(pecas, 3), os::formatNumber(volume, 3), QStringLiteral("R$ ") + os::formatNumber(valor, 3)})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    // The filter lines: company and day, one line each.
    EXPECT_TRUE(t.contains(QStringLiteral("Empresa ==>\rData ==>"))) << t.join(QLatin1Char('|')).toStdString();
    // No price chosen: no caption and every value 0.
    r.cbpreco_custo->setChecked(false);
    ASSERT_TRUE(r.PrepararRelatorio());
    const QStringList semPreco = textos(r.layoutRelatorio(QStringLiteral("rlestrutura")));
    EXPECT_FALSE(semPreco.contains(QStringLiteral("Preço Custo")));
    EXPECT_FALSE(semPreco.contains(QStringLiteral("100,000")));
    EXPECT_TRUE(semPreco.contains(QStringLiteral("R$ 0,000")));

    // Refusals before any query.
    const struct {
        std::function<void()> preparar;
        const char* mensagem;
    } casos[] = {{[&r] { r.edtdata->edit->setText(QStringLiteral("32/03/2024")); },
                  "Data não Informada ou Inválida. Verifique..."},
                 {[&r] { r.empresa->definir(QString(), QString()); },
                  "Empresa não Informado. Preencha o Campo para Continuar..."},
                 {[&r] {
                      r.cbgrupo->setChecked(true);
                      r.edtgrupo_final->definir(QStringLiteral("9"), QString());
                  },
                  "Grupo de Produto Final não Informado. Preencha o Campo para Continuar..."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        r.Limpar();
        r.cbempresa->setChecked(true);
        c.preparar();
        d.answerOk();
        EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
    }
}

// A material as the material screen stores it (classified "Acabado", not a
// product) is no product of this map, today or at a past day when a
// posting of it after the day is undone; a material also marked as a
// product is listed.
// A product bought without a standard cost is valued at the cost its last
// purchase left.
TEST_P(EstoqueProdutoGrupo, WithoutAStandardCostTheLastPurchaseCostValuesIt)
{
    sql(QStringLiteral("UPDATE PRODUTO SET PRECO_CUSTO = NULL, COMPRA_ULTIMO_CUSTO = 6 WHERE EMPRESA = %1 AND "
                       "CADASTRO = 1")
            .arg(EmpresaAtual));
    ScriptedDialogs d;
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    r.show();
    r.cbempresa->setChecked(true);
    r.edtdata->definir(QDate(2024, 3, 10));
    ASSERT_TRUE(r.PrepararRelatorio());
    // MESA: cubage 2,5 × 4 = volume 10,000, × 6,00 = 60,000.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    EXPECT_TRUE(t.contains(QStringLiteral("60,000"))) << t.join(QLatin1Char('|')).toStdString();
}

TEST_P(EstoqueProdutoGrupo, MaterialsAreListedOnlyWhenAlsoProducts)
{
    ScriptedDialogs d;
    const int e = EmpresaAtual;
    for (const auto& [codigo, descricao, produto, saldo] :
         {std::tuple{5, "CHAPA", "1", 50.0}, std::tuple{6, "PUXADOR", "2", 2.0}})
        inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", descricao}, {"UNIDADE", "KG"},
                            {"GRUPO", 2}, {"SUBGRUPO", 1}, {"CLASSIFICACAO_PRODUTO", "Acabado"}, {"SALDO", saldo},
                            {"INATIVO", "1"}, {"TIPO_PRODUTO", produto}, {"TIPO_MATERIA_PRIMA", "2"}});
    for (int material : {5, 6})
        inserir("ACERTO_ESTOQUE_MATERIA_PRIMA",
                {{"EMPRESA", e}, {"MATERIA_PRIMA", material}, {"SEQ", 1},
                 {"DATA", QDateTime(QDate(2024, 3, 12), QTime(9, 0))}, {"TIPO", QStringLiteral("Entrada")},
                 {"QUANTIDADE", 1.0}});
    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo r;
    r.show();
    r.cbempresa->setChecked(true);
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {3, 5}, {6, 2}}));
    r.edtdata->definir(QDate(2024, 3, 10));
    EXPECT_EQ(saldos(r), (std::map<int, double>{{1, 4}, {2, 3}, {3, 4}, {6, 1}}));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

KELMARIS_ON_BOTH_ENGINES(EstoqueProdutoGrupo);
