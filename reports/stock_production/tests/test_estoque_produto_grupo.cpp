// Product stock by group and subgroup or structure at a day: today's
// balances with the documents after the day undone (issues and sales given
// back, entries taken off), companies added up, and the volume and value
// totals against the test's own figures.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"

#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QLineEdit>

#include <map>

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
        // of 1 and a sale not authorised.
        inserir("ENTRADA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", em(11, 0)}});
        inserir("IT_ENTRADA_ESTOQUE_PRODUTO", {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 3}, {"QUANTIDADE", 2.0}});
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "V1"}, {"DESCRICAO", "VENDA"}, {"CONTROLA_ESTOQUE", "2"}});
        const struct {
            int numero;
            const char* status;
        } notas[] = {{1, "NFE Autorizada"}, {2, "NFE Pendente"}};
        for (const auto& n : notas) {
            inserir("NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"STATUS", n.status},
                             {"NOTA_ENTRADA", "1"}, {"NATUREZA_OPERACAO", "V1"}, {"EMISSAO", em(13, 10)}});
            inserir("IT_NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", n.numero}, {"SEQ", 1}, {"PRODUTO", 3},
                                {"QUANTIDADE", 1.0}});
        }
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
    EXPECT_EQ(r.consultasDocumentos(), 3);
    EXPECT_EQ(TituloRelatorio, "Mapa do Estoque dos Produtos do Dia: 10/03/2024");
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

KELMARIS_ON_BOTH_ENGINES(EstoqueProdutoGrupo);
