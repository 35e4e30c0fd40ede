// From the order and entry paths to the purchasing reports: an order stored
// line by line through the order rules, imported into a purchase entry,
// billed, then listed among the invoiced orders and summed as a purchase.
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"
#include "purchasing/pedido_compra.h"
#include "reports/purchasing/telas_reports_purchasing.h"
#include "reports/purchasing/urel_mapa_pedido_compra_resumido.h"
#include "reports/purchasing/urel_mapa_resumo_compras.h"
#include "reports/purchasing/tests/compras_teste.h"

using comprasteste::mil;
using comprasteste::reais;
using relatoriosteste::coluna;
using relatoriosteste::textos;

namespace {

class ComprasIntegracao : public comprasteste::RelatorioCompras {
protected:
    void SetUp() override
    {
        RelatorioCompras::SetUp();
        RegistrarTelasReportsPurchasing();
        permitir(QStringLiteral("frmrel_mapa_pedido_compra_resumido"), 39101);
        permitir(QStringLiteral("frmrel_mapa_resumo_compras"), 39105);
    }

    QString ler(const QString& sql)
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.open();
        const QString r = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
        tr.commit();
        return r;
    }
};

} // namespace

TEST_P(ComprasIntegracao, OrderBilledIntoAnEntryReachesBothReports)
{
    fornecedor(10, QStringLiteral("METAIS DO SUL"));
    inserir(QStringLiteral("NATUREZA_OPERACAO"),
            {{"EMPRESA", EmpresaAtual}, {"CADASTRO", QStringLiteral("1101")}, {"DESCRICAO", QStringLiteral("COMPRA")},
             {"GERA_FATURAMENTO_OPERACIONAL", QStringLiteral("2")}, {"CONTROLA_ESTOQUE", QStringLiteral("2")},
             {"INCIDE_ICMS", QStringLiteral("1")}});
    inserir(QStringLiteral("UNIDADE_MEDIDA"),
            {{"EMPRESA", EmpresaAtual}, {"CADASTRO", QStringLiteral("UN")}, {"FATOR_CONVERSAO", 0.0}});
    estrutura(QStringLiteral("05.  .  .   "), QStringLiteral("METAIS"));
    inserir(QStringLiteral("PRODUTO"),
            {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 6}, {"DESCRICAO", QStringLiteral("CHAPA 3MM")},
             {"UNIDADE", QStringLiteral("UN")}, {"UNIDADE_COMPRA", QStringLiteral("UN")}, {"UNIDADE_CONVERSAO", 0.0},
             {"TIPO_MATERIA_PRIMA", QStringLiteral("2")}, {"INATIVO", QStringLiteral("1")},
             {"ESTRUTURA", QStringLiteral("05.01.  .   ")}, {"COMPRA_PRECO", 40.5}, {"CONTROLA_ESTOQUE", QStringLiteral("2")}});

    // The order: its header as the order screen stores it, its line through the line rules.
    inserir(QStringLiteral("PEDIDO_COMPRA"),
            {{"EMPRESA", EmpresaAtual}, {"NUMERO", 77}, {"FORNECEDOR", 10}, {"STATUS", QStringLiteral("Pendente")},
             {"EMISSAO", QDateTime(QDate(2024, 3, 4), QTime(8, 0))},
             {"DATA_EMBARQUE", QDateTime(QDate(2024, 3, 20), QTime(17, 0))},
             {"NATUREZA_OPERACAO", QStringLiteral("1101")}});
    pedidocompra::Parametros p;
    p.estadoEmpresa = QStringLiteral("SC");
    p.tipoPreco = QStringLiteral("Preço de Compra");
    pedidocompra::Item linha;
    linha.empresa = EmpresaAtual;
    linha.numero = 77;
    linha.natureza = QStringLiteral("1101");
    {
        db::Transaction tr(banco);
        tr.start();
        pedidocompra::AplicarMaterial(tr, linha, QStringLiteral("6"), pedidocompra::EntradaMaterial::Codigo, p);
        tr.commit();
    }
    linha.linha.quantidadeCompra = 3;
    const pedidocompra::ResultadoItem gravado = pedidocompra::GravarItemPedidoCompra(banco, linha, p);
    ASSERT_TRUE(gravado.gravado) << gravado.mensagem.toStdString();
    const double valor = ler(QStringLiteral("SELECT VALOR FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 77"))
                             .toDouble();
    ASSERT_GT(valor, 0);

    // The entry: the order's line chosen and imported, the order billed.
    inserir(QStringLiteral("ENTRADA"),
            {{"EMPRESA", EmpresaAtual}, {"NUMERO", 5}, {"FORNECEDOR", 10}, {"NOTA", 4321}, {"SERIE", QStringLiteral("1")},
             {"EMISSAO", QDateTime(QDate(2024, 3, 21), QTime(0, 0))},
             {"RECEBIMENTO", QDateTime(QDate(2024, 3, 22), QTime(14, 0))}, {"NATUREZA", QStringLiteral("1101")},
             {"STATUS", QStringLiteral("Pendente")}, {"TIPO_NOTA_FISCAL", QStringLiteral("Compra")}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_TRUE(pedidos_entrada::EscolherItemPedido(tr, EmpresaAtual, {77, linha.seq, 3}, QStringLiteral("Integral"), 0));
        const QList<int> seqs = pedidos_entrada::ImportarPedidosEntrada(
            tr, EmpresaAtual, 5, {{77, linha.seq, 3}}, itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
        ASSERT_EQ(seqs.size(), 1);
        tr.commit();
    }
    ASSERT_TRUE(pedidocompra::FaturarPedidoCompra(banco, EmpresaAtual, 77));
    const double compra =
        ler(QStringLiteral("SELECT SUM(TOTAL + COALESCE(VALOR_IPI, 0)) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5"))
            .toDouble();
    ASSERT_GT(compra, 0);

    testsupport::ScriptedDialogs d;
    {
        Tfrmrel_mapa_pedido_compra_resumido r;
        r.show();
        r.rgexibir.escolher(2);
        EXPECT_EQ(coluna(r, QStringLiteral("P_NUMERO")), QStringList{"77"});
        const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
        EXPECT_TRUE(t.contains("10 - METAIS DO SUL"));
        EXPECT_TRUE(t.contains(mil(3 * valor))) << mil(3 * valor).toStdString();
        // Billed: nothing left among the open orders.
        r.rgexibir.escolher(1);
        d.answerOk();
        EXPECT_EQ(coluna(r, QStringLiteral("P_NUMERO")), QStringList{"<nada>"});
    }
    {
        Tfrmrel_mapa_resumo_compras r;
        r.show();
        coluna(r, QStringLiteral("TIPO"), true);
        QStringList compras;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
            if (r.tbtemp->field(QStringLiteral("TIPO")).asString() == "Compras")
                compras << r.tbtemp->field(QStringLiteral("ESTRUTURA")).asString().trimmed() + QLatin1Char('|') +
                               reais(r.tbtemp->field(QStringLiteral("TOTAL_COLUNA_02")).asDouble());
        EXPECT_EQ(compras, QStringList{"05.  .  .|" + reais(compra)});
        EXPECT_TRUE(textos(r.layoutRelatorio(QStringLiteral("qr_windows"))).contains(reais(compra)));
    }
}

KELMARIS_ON_BOTH_ENGINES(ComprasIntegracao);
