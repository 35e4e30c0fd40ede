// From the quote to the orders by representative through the programs that
// write each step: a quote saved and approved on its own save, made into an
// order, the order written off against an invoice that carries it; the
// report's PDF then lists the order among those billed in the month, with
// the invoice's number, and not among those still to bill.
#include "reports/sales_orders/telas_sales_orders.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_por_representante.h"
#include "sales/faturamento_manual_pedido.h"
#include "sales/importacao_orcamento.h"
#include "sales/orcamento.h"
#include "services/globais_vendas.h"

#include "tests/support/relatorios_teste.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

namespace {

class PedidosRepresentantePonta : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasSalesOrders();
        permitir(QStringLiteral("frmrel_mapa_pedido_venda_por_representante"), 38501);
        executar("UPDATE PARSIS SET ESTADO = 'SC', REGIME_TRIBUTARIO = 3, NOTA_SERIE = 1 WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'PR', 18, 12)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI, "
                 "INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO, GERA_COMISSAO) VALUES (:E, '6101', '2', '2', '1', '000', '2')",
                 {{"E", EmpresaAtual}});
        inserir("REPRESENTANTE_VENDA", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 3}, {"NOME", "CARLOS"}, {"INATIVO", "1"}});
        inserir("CLIENTE", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 7}, {"NOME", "ANA MOVEIS"}, {"ESTADO", "PR"},
                            {"TIPO_SUBSTITUICAO_TRIBUTARIA", "Normal"}, {"VENDEDOR", 3}});
        inserir("PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 10}, {"DESCRICAO", "MESA"}, {"TIPO_PRODUTO", "2"},
                            {"INATIVO", "1"}, {"PESO_BRUTO", 2}, {"PRECO_CUSTO", 3}, {"IPI", 10}, {"TRIBUTO", "000"}});
    }
};

} // namespace

TEST_P(PedidosRepresentantePonta, ApprovedQuoteBilledThroughAnInvoice)
{
    testsupport::ScriptedDialogs dialogos; // any question fails the test
    const QDate hoje(2024, 3, 15);
    CabecalhoOrcamento c = NovoCabecalhoOrcamento(EmpresaAtual, hoje);
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = "ANA MOVEIS";
    c.valores["CNPJ_CPF_CLIENTE"] = "111.444.777-35";
    c.valores["CIDADE_CLIENTE"] = "CURITIBA";
    c.valores["ESTADO_CLIENTE"] = "PR";
    c.valores["NATUREZA_OPERACAO"] = "6101";
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
    c.valores["ENQUADRAMENTO_TRIBUTARIO"] = "Lucro Real";
    ResultadoOrcamento gravado = GravarOrcamento(banco, c, true, false, hoje);
    ASSERT_TRUE(gravado.gravado) << (gravado.recusa ? gravado.recusa->mensagem.toStdString() : std::string());
    const int orcamento = gravado.numero;
    // The quote follows its customer's representative.
    EXPECT_EQ(ler("SELECT REPRESENTANTE FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", orcamento}}),
              "3");
    ItemOrcamento i;
    i.empresa = EmpresaAtual;
    i.numero = orcamento;
    i.produto = 10;
    i.descricao = "MESA";
    i.naturezaOperacao = "6101";
    i.aliquotaIcms = 12;
    i.quantidade = 2;
    i.valor = 100;
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);

    // Approved on its own save, then made into an order.
    c.valores["NUMERO"] = orcamento;
    c.valores["STATUS"] = StatusOrcamentoAprovado;
    c.valores["DATA_APROVACAO"] = hoje;
    c.statusGuardado = QStringLiteral("Pendente");
    gravado = GravarOrcamento(banco, c, false, false, hoje);
    ASSERT_TRUE(gravado.gravado) << (gravado.recusa ? gravado.recusa->mensagem.toStdString() : std::string());
    OrcamentoParaPedido = orcamento;
    const ResultadoImportacaoOrcamento importado =
        ImportarOrcamento(banco, EmpresaAtual, orcamento, PedidoImportacaoOrcamento{3, 4.5}, hoje);
    ASSERT_TRUE(importado.importado) << importado.mensagem.toStdString();
    const int pedido = importado.numeroPedido;

    // The invoice that carries the order, and the order written off against it.
    inserir("NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 4321}, {"STATUS", "Faturada"},
                     {"CLIENTE", 7}, {"EMISSAO", hoje}});
    inserir("IT_NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 4321}, {"SEQ", 1}, {"PRODUTO", 10},
                        {"QUANTIDADE", 2}, {"PEDIDO_NUMERO", pedido}});
    const ResultadoPedidoManual baixa =
        BaixarPedidoVendaManual(banco, EmpresaAtual, pedido, QStringLiteral("Pendente"), FaturamentoManual{4321, hoje, 1});
    ASSERT_TRUE(baixa.gravado) << baixa.mensagem.toStdString();

    Tfrmrel_mapa_pedido_venda_por_representante r;
    r.show();
    ASSERT_TRUE(r.PrepararRelatorio());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("representantes.pdf"));
    ASSERT_TRUE(r.layoutRelatorio(QStringLiteral("qr"))->relatorio.savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    const int faturados = texto.indexOf(QStringLiteral("Faturados no Mês"));
    ASSERT_GE(faturados, 0) << texto.toStdString();
    // The order's line: number, billing date, the invoice.
    const QRegularExpression linha(QStringLiteral("\\b%1\\s+15/03/2024\\s+4321\\b").arg(pedido));
    EXPECT_TRUE(texto.mid(faturados).contains(linha)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Carteira a Faturar"))) << texto.toStdString();
    // Issued today too: among the month's sales with its delivery forecast, not its invoice.
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas do Mês")));
}

KELMARIS_ON_BOTH_ENGINES(PedidosRepresentantePonta);
