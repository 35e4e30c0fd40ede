// The representatives' sales by state, group and subgroup over the invoice
// fixture: each line and each representative's total summed here from the
// fixture items.
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/urel_venda_representante_por_estado_grupo_subgrupo.h"

#include <QCheckBox>
#include <QLineEdit>

#include <map>
#include <tuple>

using namespace faturamentoteste;

namespace {

class VendaEstadoGrupo : public RelatoriosFaturamento {};

int subgrupoDe(int produto)
{
    for (const Produto& p : produtos)
        if (p.codigo == produto)
            return p.subgrupo;
    return 0;
}

} // namespace

TEST_P(VendaEstadoGrupo, LinesPerProductAndSubgroupWithRepresentativeTotals)
{
    prepararComissao();
    testsupport::ScriptedDialogs d;
    Tfrmrel_venda_representante_por_estado_grupo_subgrupo r;
    r.show();
    // No default period: the first run stops at the start date.
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique..."));
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));

    using Chave = std::tuple<int, QString, int, int, int>; // representative, state, group, subgroup, product
    std::map<Chave, std::pair<double, double>> esperado;
    std::map<int, std::pair<double, double>> porRepresentante;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        const bool comissao = operacional(i.natureza) || QLatin1String(i.natureza) == QLatin1String("5949");
        if (i.outraEmpresa || !emMarco(n) || !faturada(n) || !comissao)
            continue;
        const QString estado = n.cliente == 1 ? QStringLiteral("SC") : n.cliente == 2 ? QStringLiteral("PR") : QString();
        const double desconto = (i.serie == 1 && i.numero == 1 && i.seq == 2) ? 8 : 0;
        const double v = i.total - i.descontoIcms - desconto;
        auto& e = esperado[{n.representante, estado, grupoDe(i.produto), subgrupoDe(i.produto), i.produto}];
        e.first += i.quantidade;
        e.second += v;
        porRepresentante[n.representante].first += i.quantidade;
        porRepresentante[n.representante].second += v;
    }
    const QStringList t = paginas(r, QStringLiteral("qr"));
    std::map<Chave, std::pair<double, double>> lido;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const auto f = [&r](const char* c) { return r.tbtemp->field(QString::fromLatin1(c)); };
        lido[{f("REPRESENTANTE").asInt(), f("ESTADO").asString(), f("GRUPO_PRODUTO").asInt(),
              f("SUBGRUPO_PRODUTO").asInt(), f("PRODUTO").asInt()}] = {f("QUANTIDADE").asDouble(), f("TOTAL").asDouble()};
    }
    EXPECT_EQ(lido, esperado);
    // Representative 2 ("DOIS") prints first; each representative's totals after its label.
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L. ==>"), 2, 0),
              (QStringList{qtd(porRepresentante[2].first), dinheiro(porRepresentante[2].second)}));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L. ==>"), 2, 1),
              (QStringList{qtd(porRepresentante[1].first), dinheiro(porRepresentante[1].second)}));
    EXPECT_TRUE(t.contains(QStringLiteral("SANTA CATARINA ==>")));
    EXPECT_TRUE(FiltroRelatorio1.startsWith(QStringLiteral("Emissão ==>\r")));

    // The summary listing: one line per subgroup, the same representative totals.
    r.cblistar_resumido->setChecked(true);
    const QStringList s = paginas(r, QStringLiteral("qr"));
    std::map<std::tuple<int, QString, int, int>, double> subgrupos;
    for (const auto& [k, v] : esperado)
        subgrupos[{std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)}] += v.second;
    EXPECT_EQ(r.tbtemp->recordCount(), int(subgrupos.size()));
    EXPECT_EQ(apos(s, QStringLiteral("T.O.T.A.L. ==>"), 2, 1),
              (QStringList{qtd(porRepresentante[1].first), dinheiro(porRepresentante[1].second)}));

    // A ticked representative must exist; one that does reads only his lines.
    r.cbfiltrar_representante->setChecked(true);
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Representante não Informado. Preencha o Campo para Continuar..."));
    r.edtrepresentante->buscar(1);
    r.cblistar_resumido->setChecked(false);
    const QStringList u = paginas(r, QStringLiteral("qr"));
    EXPECT_EQ(apos(u, QStringLiteral("T.O.T.A.L. ==>"), 2),
              (QStringList{qtd(porRepresentante[1].first), dinheiro(porRepresentante[1].second)}));
    EXPECT_EQ(u.count(QStringLiteral("T.O.T.A.L. ==>")), 1);
}

// A subgroup is checked within the group field's group: one left from another
// group is refused, ticked group filter or not.
TEST_P(VendaEstadoGrupo, SubgroupLeftFromAnotherGroupIsRefused)
{
    prepararComissao();
    testsupport::ScriptedDialogs d;
    Tfrmrel_venda_representante_por_estado_grupo_subgrupo r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    r.cbfiltrar_subgrupo_produto->setChecked(true);
    r.edtgrupo_produto->buscar(1);
    r.edtsubgrupo_produto->buscar(2); // MANGA LONGA, of group 1 only
    ASSERT_EQ(r.edtsubgrupo_produto->nome->text(), QStringLiteral("MANGA LONGA"));
    EXPECT_TRUE(r.PrepararRelatorio());
    r.edtgrupo_produto->buscar(2);
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("SubGrupo do Produto não Informado. Preencha o Campo para Continuar..."));
}

KELMARIS_ON_BOTH_ENGINES(VendaEstadoGrupo);
