// The issued invoices map over the invoice fixture: which invoices each
// choice lists, the line classes summed here against the page totals, the
// company field behind its box and the filter description.
#include "reports/sales_analysis/tests/notas_teste.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda.h"

#include "invoice/status_relatorio_nota.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>

using namespace notasteste;

namespace {

class MapaNotasEmitidas : public RelatoriosNotas {
protected:
    // "serie/numero" of the rows, in the report's order.
    QStringList listadas(Tfrmrel_mapa_nota_fiscal_venda& r)
    {
        QStringList series = coluna(r, QStringLiteral("SERIE"));
        if (series.size() == 1 && series[0].startsWith('<'))
            return series;
        const QStringList numeros = coluna(r, QStringLiteral("NUMERO"));
        for (int i = 0; i < series.size(); ++i)
            series[i] += QLatin1Char('/') + numeros[i];
        return series;
    }
};

} // namespace

TEST_P(MapaNotasEmitidas, ChoicesListTheirInvoices)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda r;
    r.show();
    EXPECT_TRUE(r.cbfiltrar_empresa->isChecked());
    EXPECT_EQ(r.edtempresa->valor(), EmpresaAtual);
    EXPECT_EQ(r.periodo.inicial->texto(), "01/03/2024");
    EXPECT_EQ(r.periodo.final->texto(), "31/03/2024");

    // Defaults: the month's billed invoices of operational natures with an
    // outgoing CFOP, without the returned one (11); the complement (13) is
    // billed and listed too.
    EXPECT_EQ(listadas(r), (QStringList{"1/1", "1/13", "2/1"}));

    // Every status box, or none: no status condition.
    for (QWidget* w : r.status.todas())
        qobject_cast<QCheckBox*>(w)->setChecked(true);
    const QStringList todas = listadas(r);
    for (QWidget* w : r.status.todas())
        qobject_cast<QCheckBox*>(w)->setChecked(false);
    EXPECT_EQ(listadas(r), todas);
    EXPECT_EQ(todas, (QStringList{"1/1", "1/3", "1/4", "1/5", "1/6", "1/7", "1/8", "1/9", "1/13", "2/1"}));

    // Billed and complementary; the returned invoice when "Devolvidas" is ticked.
    r.status.faturada->setChecked(true);
    r.status.complementar->setChecked(true);
    r.cblistar_devolvida->setChecked(true);
    EXPECT_EQ(listadas(r), (QStringList{"1/1", "1/11", "1/13", "2/1"}));

    // Without the operational filter the other operation and the bonus count.
    r.status.complementar->setChecked(false);
    r.cblistar_faturamento_operacional->setChecked(false);
    r.cblistar_devolvida->setChecked(false);
    EXPECT_EQ(listadas(r), (QStringList{"1/1", "1/2", "1/10", "1/12", "1/13", "2/1"}));

    // The item nature: invoice 1 has one item under 6101; its quantity is that item's only.
    r.cbfiltrar_natureza_operacao_item->setChecked(true);
    r.edtnatureza_operacao_item->buscarTexto(QStringLiteral("6101"));
    EXPECT_EQ(listadas(r), (QStringList{"1/1"}));
    r.query1->first();
    EXPECT_DOUBLE_EQ(r.query1->field(QStringLiteral("QUANTIDADE")).asDouble(), 5);
    r.cbfiltrar_natureza_operacao_item->setChecked(false);

    // Unticking the company lists the other company's invoice 1 as well (and any other company's).
    r.status.faturada->setChecked(true);
    r.cblistar_faturamento_operacional->setChecked(true);
    EXPECT_EQ(listadas(r).count(QStringLiteral("1/1")), 1);
    r.cbfiltrar_empresa->setChecked(false);
    EXPECT_GE(listadas(r).count(QStringLiteral("1/1")), 2);
}

// The line classes, summed here from the fixture rows, against the page totals.
TEST_P(MapaNotasEmitidas, TotalsFollowTheLineClasses)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda r;
    r.show();
    // Every status of the company's month, every nature, returned ones too.
    r.cblistar_faturamento_operacional->setChecked(false);
    r.cblistar_devolvida->setChecked(true);
    for (QWidget* w : r.status.todas())
        qobject_cast<QCheckBox*>(w)->setChecked(false);
    double q = 0, m3 = 0, produtos = 0, outras = 0, ipi = 0, icms = 0, st = 0, vendas = 0;
    for (const Nota& n : notas) {
        // Only pending, generated, cancelled on paper and voided numbers print zeros.
        const QString situacao = QString::fromLatin1(n.status);
        if (n.outraEmpresa || !emMarco(n) ||
            QStringList{"Pendente", "NFE Gerada", "Cancelada", "NFE Inutilizada"}.contains(situacao))
            continue;
        double quantidade = 0;
        for (const Item& i : itens)
            if (&notaDe(i) == &n)
                quantidade += i.quantidade;
        q += quantidade;
        m3 += n.cubagem;
        ipi += n.ipi;
        icms += n.icms;
        st += n.st;
        if (faturada(n) && operacional(n.natureza)) {
            produtos += n.totalProduto;
            vendas += n.total;
        } else {
            outras += n.totalProduto;
        }
    }
    const QStringList t = paginas(r, QStringLiteral("rl"));
    EXPECT_EQ(apos(t, QStringLiteral("TOTAL  GERAL ==>"), 7),
              (QStringList{qtd(q), dinheiro(produtos), dinheiro(outras), dinheiro(ipi), dinheiro(icms), dinheiro(st),
                           dinheiro(vendas)}));
    // Cancelled and voided invoices print their displayed status.
    EXPECT_TRUE(t.contains("NF Cancelada"));
    EXPECT_TRUE(t.contains("NFE Denegada"));

    r.cblistar_cubagem->setChecked(true);
    const QStringList c = paginas(r, QStringLiteral("rl"));
    EXPECT_TRUE(c.contains(QStringLiteral("M³")));
    EXPECT_FALSE(c.contains(QStringLiteral("Qtde")));
    EXPECT_EQ(apos(c, QStringLiteral("TOTAL  GERAL ==>"), 1), QStringList{qtd(m3)});

    // By nature: each nature's sales add up to the grand total.
    r.cblistar_cubagem->setChecked(false);
    r.cbagrupar_natureza->setChecked(true);
    EXPECT_FALSE(r.cbagrupar_nenhum->isChecked());
    const QStringList g = paginas(r, QStringLiteral("rlnatureza"));
    double somaNaturezas = 0;
    for (int k = 0; apos(g, QStringLiteral("TOTAL  NATUREZA ==>"), 7, k).size() == 7; ++k)
        somaNaturezas += QLocale(QLocale::Portuguese, QLocale::Brazil)
                             .toDouble(apos(g, QStringLiteral("TOTAL  NATUREZA ==>"), 7, k).last());
    EXPECT_DOUBLE_EQ(somaNaturezas, vendas);
    EXPECT_EQ(apos(g, QStringLiteral("TOTAL  GERAL ==>"), 7).last(), dinheiro(vendas));
}

TEST_P(MapaNotasEmitidas, CompanyFieldAndFilterDescription)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda r;
    r.show();
    // A company that does not exist empties the field; printing then refuses.
    r.edtempresa->edit->setText(QStringLiteral("99999"));
    r.edtempresa->buscarDigitado();
    EXPECT_EQ(r.edtempresa->edit->text(), "");
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Empresa não Informada. Preencha o Campo para Continuar...");

    r.edtempresa->buscar(EmpresaAtual);
    r.status.faturada->setChecked(true);
    r.status.cancelada->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio, "Mapa das Notas Fiscais Emitidas de 01/03/2024 à 31/03/2024");
    EXPECT_EQ(FiltroRelatorio1.split('\r'),
              (QStringList{"Empresa ==>", "Emissão ==>", "Notas Fiscais Status ==>", "Faturamento Operacional ==>", ""}));
    EXPECT_EQ(FiltroRelatorio3.split('\r').at(2),
              "( )Pend. (X)Fatur. (X)Cancel. ( )Gerada ( )Enviada ( )Inut. ( )Compl.");

    // Without electronic invoices the status boxes change nothing.
    sql(QStringLiteral("UPDATE PARSIS SET UTILIZA_NFE = '1' WHERE EMPRESA = %1").arg(EmpresaAtual));
    dm->AbrirParametrosEmpresa();
    r.cbfiltrar_data->setChecked(false);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio, "Mapa das Notas Fiscais Emitidas.");
    EXPECT_EQ(FiltroRelatorio3.split('\r').at(1), "");
}

KELMARIS_ON_BOTH_ENGINES(MapaNotasEmitidas);
