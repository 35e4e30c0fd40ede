// The cut control end to end: garment sales orders, a production order and a
// service order stored through their own save paths, the map opened from its
// menu item, generated, previewed and its PDF read back.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_producao_controle_corte.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/movimento_base.h"
#include "production/ordem_servico.h"
#include "production/producao_faccao.h"
#include "sales/pedido_venda_faccao.h"
#include "tests/support/relatorios_teste.h"
#include "reports/stock_production/tests/integracao_mapas.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

namespace mapasproducaointegracao {

QuantidadesTamanho grade(std::initializer_list<double> v)
{
    QuantidadesTamanho q{};
    size_t n = 0;
    for (double x : v)
        q[n++] = x;
    return q;
}

class MapasProducaoIntegracao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_producao_controle_corte"), 38271);
    }
};

} // namespace mapasproducaointegracao

using mapasproducaointegracao::grade;
using mapasproducaointegracao::MapasProducaoIntegracao;
namespace im = integracaomapas;

TEST_P(MapasProducaoIntegracao, CutControlFromTheSavedOrdersToThePdf)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (:E, 1, 'LOJA', 'SC')", e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, LEGISLACAO) "
             "VALUES (:E, '5101', '2', '2', '000', 0)",
             e);
    executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
             "VALUES (:E, 1, 'ADULTO', 'P', 'M', 'G')",
             e);
    executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'AZUL')", e);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO, INATIVO, "
             "CONTROLA_LOTE, GRADE_PRODUTO, IPI, REDUCAO_ALIQUOTA_12, PESO_BRUTO, PESO_LIQUIDO, PRECO_CUSTO, TRIBUTO, "
             "LEGISLACAO) VALUES (:E, 10, 'CAMISA', 'CAM10', 'PC', '2', '1', '1', 1, 0, 0, 0, 0, 6, '000', 0)",
             e);
    executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'BORDADO')", e);
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 40, 'FACCAO SILVA')", e);
    // The stock of size M, as the product's bar codes keep it.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO) "
             "VALUES (:E, 10, 1, '7890000000010', 3, 'M', 2)",
             e);

    // Two garment orders of March through the order's save: 10/6/4 and 5/5/0.
    const struct {
        QDate emissao;
        QuantidadesTamanho tamanhos;
    } vendas[] = {{QDate(2024, 3, 4), grade({10, 6, 4})}, {QDate(2024, 3, 8), grade({5, 5})}};
    std::vector<int> pedidos;
    ParametrosItemFaccao p;
    p.utilizaGrade = true;
    for (const auto& v : vendas) {
        CabecalhoPedidoFaccao c;
        c.empresa = EmpresaAtual;
        c.numero = static_cast<int>(pedidos.size()) + 1;
        c.cliente = 1;
        c.naturezaOperacao = QStringLiteral("5101");
        c.emissao = v.emissao;
        const ResultadoCabecalhoFaccao r = GravarPedidoFaccao(banco, c, true, true, false, false);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        ItemPedidoFaccao i;
        i.empresa = EmpresaAtual;
        i.numero = r.numero;
        i.produto = 10;
        i.gradeProduto = 1;
        i.descricaoProduto = QStringLiteral("CAMISA");
        i.referencia = QStringLiteral("CAM10");
        i.cor = 3;
        i.tamanhos = v.tamanhos;
        for (double t : v.tamanhos)
            i.quantidade += t;
        i.valor = 15;
        i.gradeConfirmada = true;
        const ResultadoItemFaccao ri = GravarItemPedidoFaccao(banco, i, p);
        ASSERT_TRUE(ri.gravado) << ri.mensagem.toStdString();
        pedidos.push_back(r.numero);
    }

    // The first order cut: its production order opened, 2 pieces of P written
    // off (they become the order's pieces to invoice).
    int ordem = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ordem = AbrirOrdemProducaoLote(tr, EmpresaAtual, false, 0, std::nullopt, {pedidos[0]}, QDate(2024, 3, 5));
        ASSERT_EQ(BaixarGradeOrdemProducao(tr, EmpresaAtual, ordem, 1, grade({2}), false), QString());
        tr.commit();
    }
    ASSERT_GT(ordem, 0);

    // A service order of the embroidery with 3 P and 2 M, its item through the
    // order screen's rules.
    executar("INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, EMISSAO, PREVISAO_ENTREGA, FORNECEDOR, CLIENTE, "
             "PROCESSO_PRODUCAO, STATUS) VALUES (:E, 1, '2024-03-06', '2024-03-20', 40, 1, 1, 'Pendente')",
             e);
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.novo = true;
        i.valores.insert(QStringLiteral("PRODUTO"), 10);
        i.valores.insert(QStringLiteral("COR"), 3);
        const QuantidadesTamanho s = grade({3, 2});
        for (int n = 1; n <= TamanhosOrdemServico; ++n)
            i.valores.insert(QStringLiteral("QUANTIDADE_TAMANHO_GRADE_%1").arg(n, 2, 10, QLatin1Char('0')),
                             s[static_cast<size_t>(n - 1)]);
        i.valores.insert(QStringLiteral("VALOR"), 1.5);
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r =
            GravarItemMovimento(tr, DeclaracaoItensOrdemServico(false), i, RegrasItemOrdemServico({}));
        tr.commit();
        ASSERT_EQ(r.situacao, SituacaoItemMovimento::Gravado) << r.mensagem.toStdString();
    }

    // The figures the map must show, from what was stored above.
    // Orders: 15/11/4 less 2 P to invoice; stock M 2; cut 10/6/4 (8/6/4 open);
    // embroidery 3/2; still to cut 13-10, 11-2-6, 4-4.
    const QStringList pedidosEsperados{"13", "11", "4", "28"}, estoque{"", "2", "", "2"}, corte{"8", "6", "4", "18"},
        bordado{"3", "2", "", "5"}, falta{"3", "3", "", "6"};

    testsupport::ScriptedDialogs d;
    QMainWindow janela;
    MontarMenuPrincipal(
        &janela, nullptr, nullptr,
        [](const EntradaMenu& m, QObject* remetente) { AbrirFormulario(ClasseFormularioEntrada(m), remetente, false); },
        {});
    QAction* item = nullptr;
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == QStringLiteral("5.4.4.1 - Controle dos Cortes..."))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    QPointer<Tfrmrel_mapa_producao_controle_corte> tela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Tfrmrel_mapa_producao_controle_corte*>(w); t && t->isVisible())
            tela = t;
    ASSERT_FALSE(tela.isNull());
    // The station's month is the default period.
    EXPECT_EQ(tela->periodo.inicial->texto(), "01/03/2024");
    EXPECT_EQ(tela->periodo.final->texto(), "31/03/2024");
    tela->btngerar->click();
    QMap<int, QStringList> linhas;
    for (tela->tbtemp->first(); !tela->tbtemp->eof(); tela->tbtemp->next()) {
        QStringList v;
        for (const char* c : {"TAMANHO_01", "TAMANHO_02", "TAMANHO_03", "TOTAL"})
            v << tela->tbtemp->field(QString::fromLatin1(c)).asString();
        linhas[tela->tbtemp->field("SEQ").asInt()] = v;
    }
    EXPECT_EQ(linhas.value(1).mid(0, 3), (QStringList{"P", "M", "G"}));
    EXPECT_EQ(linhas.value(2), pedidosEsperados);
    EXPECT_EQ(linhas.value(3), estoque);
    EXPECT_EQ(linhas.value(4), corte);
    EXPECT_EQ(linhas.value(5), bordado);
    EXPECT_EQ(linhas.value(6), falta);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("controle_corte.pdf"));
    bool salvo = false;
    d.onDialog(relatoriosteste::destinoVideo());
    im::salvarPrevia(pdf, salvo);
    tela->btnImprimir->click();
    ASSERT_TRUE(salvo);
    EXPECT_FALSE(tela.isNull()) << "the screen stays for another request";

    const QString texto = pdfteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mapa do Controle de Produção do Corte de 01/03/2024 à 31/03/2024")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 5.4.4.1")));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("CAM10 / AZUL\\s+P\\s+M\\s+G"))));
    const auto linhaPdf = [&](const QString& legenda, const QStringList& valores) {
        QStringList v;
        for (const QString& x : valores)
            if (!x.isEmpty())
                v << x;
        QStringList partes;
        for (const QString& parte : legenda.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            partes << QRegularExpression::escape(parte);
        partes << v;
        return QRegularExpression(partes.join(QStringLiteral("\\s+")) + QStringLiteral("\\s"));
    };
    EXPECT_TRUE(texto.contains(linhaPdf(QStringLiteral("S.A.L.D.O.  P.E.D.I.D.O.S. ==>"), pedidosEsperados)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(linhaPdf(QStringLiteral("E.S.T.O.Q.U.E. ==>"), estoque)));
    EXPECT_TRUE(texto.contains(linhaPdf(QStringLiteral("S.A.L.D.O.  C.O.R.T.E. ==>"), corte)));
    EXPECT_TRUE(texto.contains(linhaPdf(QStringLiteral("S.A.L.D.O. BORDADO ==>"), bordado)));
    EXPECT_TRUE(texto.contains(linhaPdf(QStringLiteral("F.A.L.T.A. P/ C.O.R.T.A.R. ==>"), falta)));
    tela->close();
}

KELMARIS_ON_BOTH_ENGINES(MapasProducaoIntegracao);
