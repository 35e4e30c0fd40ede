// The monthly sales statements by representative (summary) and by customer
// of one representative (detailed) over the invoice fixture: every month
// cell summed here from the fixture items.
#include "reports/sales_analysis/regras_faturamento.h"
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_representante.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <map>

using namespace faturamentoteste;

namespace {

class DemonstrativoMensal : public RelatoriosFaturamento {
protected:
    // The month cells of the fixture: commission items of billed invoices of 2024, by key.
    template <typename Chave>
    std::map<Chave, MesesAno> esperado(bool quantidade, const std::function<std::optional<Chave>(const Nota&, const Item&)>& chave)
    {
        std::map<Chave, MesesAno> r;
        for (const Item& i : itens) {
            const Nota& n = notaDe(i);
            const bool comissao = operacional(i.natureza) || QLatin1String(i.natureza) == QLatin1String("5949");
            if (!faturada(n) || !comissao || n.emissao.year() != 2024)
                continue;
            const auto k = chave(n, i);
            if (!k)
                continue;
            const double desconto = (!i.outraEmpresa && i.serie == 1 && i.numero == 1 && i.seq == 2) ? 8 : 0;
            r[*k].somar(n.emissao.month(), quantidade ? i.quantidade : i.total - i.descontoIcms - desconto);
        }
        return r;
    }

    static void comparar(db::MemoryTable& t, int linha, const MesesAno& m, const std::string& onde)
    {
        t.first();
        for (int k = 0; k < linha; ++k)
            t.next();
        for (int i = 0; i < 12; ++i) {
            const db::Field campo = t.field(QString::fromLatin1(CamposMeses()[size_t(i)]));
            EXPECT_EQ(campo.isNull(), !m.meses[size_t(i)].has_value()) << onde << " month " << i + 1;
            if (m.meses[size_t(i)])
                EXPECT_DOUBLE_EQ(campo.asDouble(), *m.meses[size_t(i)]) << onde << " month " << i + 1;
        }
        EXPECT_DOUBLE_EQ(t.field(QStringLiteral("TOTAL")).asDouble(), m.total()) << onde;
    }
};

} // namespace

TEST_P(DemonstrativoMensal, SummaryRowsSharesTotalRowAndSubgroupOfItsGroup)
{
    prepararComissao();
    // Representative 1 of the other company goes by another name.
    executar(QStringLiteral("UPDATE REPRESENTANTE_VENDA SET NOME = 'UM DA OUTRA', CIDADE = 'OUTRA CIDADE' "
                            "WHERE EMPRESA = :E AND CADASTRO = 1"),
             {{"E", outra}});
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido r;
    r.show();
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(r.rglistar.indice(), 1);
    digitar(r.edtempresa_b, QStringLiteral("0"));
    r.Gerar();
    using Chave = int; // representative: of one code in both companies, one row
    const auto porRepresentante = esperado<Chave>(false, [](const Nota& n, const Item&) {
        return std::optional<Chave>(n.representante);
    });
    ASSERT_EQ(porRepresentante.size(), 2u);
    // The shared row takes the name and city of the lowest company's representative.
    const bool atualPrimeiro = EmpresaAtual < outra;
    const QString nomeUm = atualPrimeiro ? QStringLiteral("REPRESENTANTE UM") : QStringLiteral("UM DA OUTRA");
    double geral = 0;
    for (const auto& [k, m] : porRepresentante)
        geral += m.total();
    // Rows by share, largest first, then the total row.
    std::vector<std::pair<double, Chave>> ordem;
    for (const auto& [k, m] : porRepresentante)
        ordem.emplace_back(m.total(), k);
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    ASSERT_EQ(r.tbtemp->recordCount(), 3);
    for (int linha = 0; linha < 2; ++linha) {
        const Chave k = ordem[size_t(linha)].second;
        comparar(*r.tbtemp, linha, porRepresentante.at(k), "row " + std::to_string(linha));
        EXPECT_EQ(r.tbtemp->field(QStringLiteral("REPRESENTANTE")).asInt(), k);
        if (k == 1)
            EXPECT_EQ(r.tbtemp->field(QStringLiteral("NOME")).asString(), nomeUm);
        EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble(),
                         std::round(ordem[size_t(linha)].first / geral * 10000.0) / 100.0);
    }
    r.tbtemp->last();
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("CIDADE")).asString(), QStringLiteral("T.O.T.A.L. ==>"));
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("TOTAL")).asDouble(), std::round(geral * 100) / 100);
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("JANEIRO")).asDouble(), 0.0); // every month shows a value

    // The printed page: the total row's year total.
    const QStringList t = relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_TRUE(t.contains(dinheiro(geral)));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Demostrativo das Vendas Mensais dos Representantes Resumido do "
                                              "Ano de 2024 dos Valores Financeiros"));

    // A typed subgroup is read by its code alone, and the filter takes that
    // code under every group: group 1's subgroup 1 (product 10) and group 2's (product 20).
    digitar(r.edtempresa_b, QString::number(EmpresaAtual));
    digitar(r.edtsubgrupo, QStringLiteral("1"));
    EXPECT_EQ(r.edtsubgrupo->nome->text(), QStringLiteral("MANGA CURTA"));
    r.rglistar.escolher(0);
    r.Gerar();
    double quantidade = 0;
    for (const auto& [k, m] : esperado<int>(true, [](const Nota& n, const Item& i) {
             return i.outraEmpresa || (i.produto != 10 && i.produto != 20) ? std::nullopt
                                                                           : std::optional<int>(n.representante);
         }))
        quantidade += m.total();
    r.tbtemp->last();
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("TOTAL")).asDouble(), quantidade);
}

TEST_P(DemonstrativoMensal, DetailedCustomersOfOneRepresentative)
{
    prepararComissao();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado r;
    r.show();
    // Without a representative: refused.
    d.answerOk();
    EXPECT_THROW(r.Gerar(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Representante não Informado ou Inexistente. Verifique..."));

    r.edtrepresentante->buscar(1);
    r.Gerar();
    const auto porCliente = esperado<int>(false, [](const Nota& n, const Item& i) {
        return i.outraEmpresa || n.representante != 1 ? std::nullopt : std::optional<int>(n.cliente);
    });
    // By state, city and name: ALFA MODAS (SC, BLUMENAU) before GAMA LTDA (SC, no city).
    ASSERT_EQ(r.tbtemp->recordCount(), int(porCliente.size()) + 1);
    QList<int> clientes;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        clientes << r.tbtemp->field(QStringLiteral("CLIENTE")).asInt();
    EXPECT_EQ(clientes, (QList<int>{3, 1, 99999999}));
    for (int i = 0; i < 2; ++i)
        comparar(*r.tbtemp, i, porCliente.at(clientes[i]), "customer " + std::to_string(clientes[i]));
    r.tbtemp->last();
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("ESTADO")).asString(), QStringLiteral("Z"));
}

KELMARIS_ON_BOTH_ENGINES(DemonstrativoMensal);
