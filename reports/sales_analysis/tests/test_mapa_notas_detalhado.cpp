// The detailed invoice map and the invoices by group and subgroup over the
// invoice fixture: lines of products and services, equal lines kept apart,
// two series under one number, and sums computed here from the fixture.
#include "reports/sales_analysis/tests/notas_teste.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_grupo_subgrupo.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_detalhado.h"

#include <QCheckBox>
#include <QSet>
#include <QLineEdit>

#include <map>

using namespace notasteste;

namespace {

class MapaNotasDetalhado : public RelatoriosNotas {};

} // namespace

TEST_P(MapaNotasDetalhado, DetailedMapListsProductAndServiceLines)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda_detalhado r;
    r.show();
    EXPECT_FALSE(r.cbfiltrar_data->isChecked());
    EXPECT_TRUE(r.status.faturada->isChecked());
    // Billed invoices of the company, of any date: every product and service line.
    double quantidade = 0, total = 0;
    int linhas = 0;
    std::map<QString, double> porNota;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        if (n.outraEmpresa || !faturada(n))
            continue;
        quantidade += i.quantidade;
        total += i.total;
        ++linhas;
        porNota[QStringLiteral("%1/%2").arg(n.serie).arg(n.numero)] += i.total;
    }
    for (const Servico& s : servicos) {
        quantidade += s.quantidade;
        total += s.total;
        ++linhas;
        porNota[QStringLiteral("%1/%2").arg(s.serie).arg(s.numero)] += s.total;
    }
    const QStringList t = paginas(r, QStringLiteral("qr"));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), 2), (QStringList{qtd(quantidade), dinheiro(total)}));
    // Every line prints, the two equal lines of 2/1 included.
    EXPECT_EQ(r.query1->recordCount(), linhas);
    EXPECT_TRUE(t.contains(QStringLiteral("BORDADO DO LOGOTIPO")));
    // Customer 1's invoice 1 and customer 2's invoice 1 of series 2 have one number but two totals.
    QStringList totaisNotas;
    for (int k = 0; apos(t, QStringLiteral("Total da Nota Fiscal ==>"), 2, k).size() == 2; ++k)
        totaisNotas << apos(t, QStringLiteral("Total da Nota Fiscal ==>"), 2, k).last();
    EXPECT_TRUE(totaisNotas.contains(dinheiro(porNota["1/1"])));
    EXPECT_TRUE(totaisNotas.contains(dinheiro(porNota["2/1"])));

    // By instruction: invoices without one under the heading of their own.
    r.cbagrupar_instrucao_cobranca->setChecked(true);
    const QStringList g = paginas(r, QStringLiteral("qr_instrucao_cobranca"));
    EXPECT_TRUE(g.join('|').contains(QStringLiteral("NOTAS SEM INSTRUÇÃO DE COBRANÇA INFORMADA")));
    EXPECT_TRUE(g.contains(QStringLiteral("NOTAS SEM INSTRUÇÃO DE COBRANÇA INFORMADA ==>")));

    // The product range takes the service lines whose code lies in it.
    r.cbfiltrar_produto->setChecked(true);
    r.edtproduto->buscar(90);
    r.edtproduto_final->buscar(90);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.query1->recordCount(), 1);
    EXPECT_EQ(FiltroRelatorio1.split('\r').first(), "Produto ==>");
    EXPECT_TRUE(FiltroRelatorio3.endsWith(QStringLiteral("   ( )Pendente (X)Faturada ( )Cancelada ( )Gerada ( )Enviada "
                                                         "( )Inutilizada ")));
}

TEST_P(MapaNotasDetalhado, DetailedMapStatusBoxesAndSubgroup)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda_detalhado r;
    r.show();
    const auto numeros = [&] {
        QSet<int> s;
        if (!r.PrepararRelatorio())
            return s;
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            s.insert(r.query1->field(QStringLiteral("N_NUMERO")).asInt() * 10 +
                     r.query1->field(QStringLiteral("N_SERIE")).asInt());
        return s;
    };
    // Faturadas and Canceladas take the electronic pairs.
    r.status.cancelada->setChecked(true);
    const QSet<int> fc = numeros();
    EXPECT_TRUE(fc.contains(31) && fc.contains(41)); // NFE Cancelada, Cancelada
    EXPECT_FALSE(fc.contains(51));                   // NFE Pendente
    // Every box or none: every status, the denied one (no items) aside.
    for (QWidget* w : r.status.todas())
        qobject_cast<QCheckBox*>(w)->setChecked(false);
    const QSet<int> todas = numeros();
    EXPECT_TRUE(todas.contains(91) && todas.contains(51) && todas.contains(71));
    // Limpar ticks Faturadas again and leaves the others as they were.
    r.status.gerada->setChecked(true);
    r.Limpar();
    EXPECT_TRUE(r.status.faturada->isChecked());
    EXPECT_TRUE(r.status.gerada->isChecked());

    // Chosen under group 2, subgroup 1 filters by its code alone: group 1's
    // subgroup 1 (product 10) comes with group 2's (product 20).
    for (QWidget* w : r.status.todas())
        qobject_cast<QCheckBox*>(w)->setChecked(false);
    r.status.faturada->setChecked(true);
    r.cbfiltrar_subgrupo->setChecked(true);
    r.grupoSubgrupo = 2;
    r.edtsubgrupo->buscar(1);
    ASSERT_TRUE(r.PrepararRelatorio());
    QSet<int> produtos;
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        produtos << r.query1->field(QStringLiteral("I_PRODUTO")).asInt();
    EXPECT_EQ(produtos, (QSet<int>{10, 20}));
}

TEST_P(MapaNotasDetalhado, GroupSubgroupMapSumsProducts)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_grupo_subgrupo r;
    r.show();
    EXPECT_TRUE(r.cbordem_alfabetica->isChecked());
    // Billed, outgoing item CFOP, operational header nature; services never count.
    std::map<int, double> quantidade, total;
    double q = 0, v = 0;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        if (n.outraEmpresa || !faturada(n) || !operacional(n.natureza) || !CfopSaida(QString::fromLatin1(i.natureza)))
            continue;
        for (const Produto& p : produtos)
            if (p.codigo == i.produto) {
                quantidade[p.grupo] += i.quantidade;
                total[p.grupo] += i.total;
            }
        q += i.quantidade;
        v += i.total;
    }
    const QStringList t = paginas(r, QStringLiteral("qr"));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), 2), (QStringList{qtd(q), dinheiro(v)}));
    EXPECT_EQ(apos(t, QStringLiteral("CALCAS ==>"), 2), (QStringList{qtd(quantidade[2]), dinheiro(total[2])}));
    // A product without group is totalled under an empty heading.
    EXPECT_EQ(apos(t, QStringLiteral(" ==>"), 2), (QStringList{qtd(quantidade[0]), dinheiro(total[0])}));

    // Listing invoices without operational billing adds the other operation (5949).
    r.cblistar_notas_sem_faturamento_operacional->setChecked(true);
    double q2 = 0;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        if (!n.outraEmpresa && faturada(n) && CfopSaida(QString::fromLatin1(i.natureza)))
            q2 += i.quantidade;
    }
    EXPECT_EQ(apos(paginas(r, QStringLiteral("qr")), QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), 1),
              QStringList{qtd(q2)});
    // Limpar keeps that box.
    r.Limpar();
    EXPECT_TRUE(r.cblistar_notas_sem_faturamento_operacional->isChecked());

    // By NCM.
    r.cbagrupar_codigo_ncm->setChecked(true);
    r.cblistar_notas_sem_faturamento_operacional->setChecked(false);
    const QStringList n = paginas(r, QStringLiteral("qr_agrupado"));
    EXPECT_EQ(apos(n, QStringLiteral("CALCAS DE ALGODAO ==>"), 2), (QStringList{qtd(quantidade[2]), dinheiro(total[2])}));

    // Subgroup range within the final group.
    r.cbfiltrar_subgrupo->setChecked(true);
    r.edtgrupo_final->buscar(1);
    r.edtsubgrupo_inicial->buscar(2);
    r.edtsubgrupo_final->buscar(2);
    ASSERT_TRUE(r.PrepararRelatorio());
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        EXPECT_EQ(r.query1->field(QStringLiteral("I_PRODUTO")).asInt(), 11);
    // Another group: subgroup 2 of group 1 no longer passes the check.
    r.edtgrupo_final->buscar(2);
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Subgrupo de Produto Inicial não Informado. Preencha o Campo para Continuar..."));
}

KELMARIS_ON_BOTH_ENGINES(MapaNotasDetalhado);
