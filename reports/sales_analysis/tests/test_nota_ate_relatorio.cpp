// From the invoice to the reports through the programs that write each
// step: an invoice stored as the invoice screen stores it, billed by the
// invoice's billing rule, then cancelled. The issued invoices map then
// prints it as "NF Cancelada" with zero amounts, and the taxes report,
// which listed it while billed, no longer does.
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_imposto.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_produto.h"

#include "invoice/grade_itens_nota.h"
#include "invoice/impressao_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "internal_control/itens_controle_interno.h"
#include "platform/report/format.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QTemporaryDir>

namespace {

class NotaAteRelatorio : public relatoriosteste::RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_venda"), 29201);
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_venda_imposto"), 29202);
        permitir(QStringLiteral("frmrel_mapa_curva_abc_venda_por_produto"), 29203);
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE PARSIS SET NOTA_SERIE = 1, ESTADO = 'SC', UTILIZA_NFE = '1' WHERE EMPRESA = :E", e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES "
                 "(:E, '5102', 'VENDA', '2')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, NUMERO_ENDERECO, ESTADO, INATIVO, NATUREZA) "
                 "VALUES (:E, 8, 'LOJA OITO', 'CENTRO', '10', 'SC', '1', '5102')",
                 e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 1, 'JOAO', '1')", e);
        const QString ncm = QStringLiteral("6109.%1").arg(EmpresaAtual);
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_PRODUTO, "
                 "CLASSIFICACAO_FISCAL, PRECO_VENDA) VALUES (:E, 10, 'CAMISETA', 'UN', '1', '2', :C, 100)",
                 {{"E", EmpresaAtual}, {"C", ncm}});
        dm->AbrirParametrosEmpresa();
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
    }

    int emitirNota(double quantidade)
    {
        NotaFiscalVenda n(banco, EmpresaAtual, cfg, 1);
        n.definirHoje(QDate(2024, 3, 5));
        n.Limpar();
        n.EscolherCliente(8);
        n.EscolherRepresentante(1);
        n.query1.field("MODALIDADE_FRETE").setInt(9);
        n.query1.field("INDICADOR_FORMA_PAGAMENTO").setInt(1);
        const int numero = n.query1.field("NUMERO").asInt();
        EXPECT_TRUE(n.Gravar(false));
        itens_nota::CabecalhoEscolha cab = itens_nota::CabecalhoEscolhaNota(n);
        QVariantMap item{{"NATUREZA_OPERACAO", "5102"}};
        EXPECT_EQ(itens_nota::EscolherProdutoCodigo(n.trnota, EmpresaAtual, item, QStringLiteral("10"), false, &cab),
                  QString());
        item.insert(QStringLiteral("QUANTIDADE"), quantidade);
        EXPECT_TRUE(
            itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, numero, item, itens_nota::ParametrosItemNota()).gravado);
        n.RelerCabecalho();
        return numero;
    }

    ConfiguracaoNota cfg;
};

} // namespace

TEST_P(NotaAteRelatorio, CancelledInvoicePrintsZerosAndLeavesTheTaxesReport)
{
    testsupport::ScriptedDialogs d;
    const int numero = emitirNota(3);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_TRUE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, numero, QStringLiteral("Pendente")));
        tr.commit();
    }
    const QString total = ler(QStringLiteral("SELECT TOTAL FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                              {{"E", EmpresaAtual}, {"N", numero}});
    ASSERT_GT(total.toDouble(), 0);
    const QString totalTexto = report::formatNumber(total.toDouble(), QStringLiteral(",0.00"));

    Tfrmrel_mapa_nota_fiscal_venda_imposto impostos;
    impostos.show();
    impostos.cbfiltrar_empresa->setChecked(true);
    ASSERT_TRUE(impostos.PrepararRelatorio());
    EXPECT_EQ(impostos.query1->field(QStringLiteral("N_NUMERO")).asInt(), numero);

    Tfrmrel_mapa_nota_fiscal_venda mapa;
    mapa.show();
    QTemporaryDir pasta;
    const auto pdf = [&](const QString& nome) {
        EXPECT_TRUE(mapa.PrepararRelatorio());
        QString erro;
        EXPECT_TRUE(mapa.layoutRelatorio(QStringLiteral("rl"))->relatorio.savePdf(pasta.filePath(nome), &erro))
            << erro.toStdString();
        return relatoriosteste::textoPdf(pasta.filePath(nome));
    };
    const QString faturada = pdf(QStringLiteral("faturada.pdf"));
    EXPECT_TRUE(faturada.contains(totalTexto)) << faturada.toStdString();
    EXPECT_TRUE(faturada.contains(QStringLiteral("Faturada")));

    // Cancelled as the invoice's status records it.
    executar("UPDATE NOTA SET STATUS = 'Cancelada' WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    const QString cancelada = pdf(QStringLiteral("cancelada.pdf"));
    EXPECT_TRUE(cancelada.contains(QStringLiteral("NF Cancelada"))) << cancelada.toStdString();
    EXPECT_FALSE(cancelada.contains(totalTexto)) << cancelada.toStdString();
    bool linhaZerada = false;
    for (const QString& l : cancelada.split('\n'))
        linhaZerada = linhaZerada || (l.contains(QStringLiteral("NF Cancelada")) && l.contains(QStringLiteral("0,00")));
    EXPECT_TRUE(linhaZerada) << cancelada.toStdString();

    d.answerOk();
    EXPECT_FALSE(impostos.PrepararRelatorio());
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

// A product sold on a billed invoice and on an internal control document,
// each stored by its own item rule: the product curve ranks it once with
// the sum of both, and so does its printed page.
TEST_P(NotaAteRelatorio, ProductCurveRanksTheBilledInvoiceAndTheInternalControlSaleAsOneLine)
{
    testsupport::ScriptedDialogs d;
    const int numero = emitirNota(3);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_TRUE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, numero, QStringLiteral("Pendente")));
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(ler("SELECT SUM(TOTAL - COALESCE(VALOR_DESCONTO_RATEADO, 0)) FROM IT_NOTA "
                         "WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}})
                         .toDouble(),
                     300);

    executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, VALOR_FRETE, VALOR_DESCONTO) "
             "VALUES (:E, 1, 8, :D, 0, 0)",
             {{"E", EmpresaAtual}, {"D", QDateTime(QDate(2024, 3, 6), QTime(9, 0))}});
    ItemControleInterno item;
    item.empresa = EmpresaAtual;
    item.numero = 1;
    item.produto = 10;
    item.descricao = QStringLiteral("CAMISETA AVULSA");
    item.quantidade = 2;
    item.valor = 62.5;
    const ResultadoItemControleInterno gravado = GravarItemControleInterno(banco, item, ParametrosItemControleInterno());
    ASSERT_TRUE(gravado.gravado) << gravado.mensagem.toStdString();
    EXPECT_DOUBLE_EQ(
        ler("SELECT TOTAL FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}).toDouble(), 125);

    Tfrmrel_mapa_curva_abc_venda_por_produto curva;
    curva.show();
    curva.periodo.inicial->definir(QDate(2024, 3, 1));
    curva.periodo.final->definir(QDate(2024, 3, 31));
    curva.edtempresa->buscar(EmpresaAtual);
    curva.Gerar();
    ASSERT_EQ(curva.tbtemp->recordCount(), 1);
    curva.tbtemp->first();
    EXPECT_EQ(curva.tbtemp->field(QStringLiteral("PRODUTO")).asInt(), 10);
    EXPECT_DOUBLE_EQ(curva.tbtemp->field(QStringLiteral("QUANTIDADE")).asDouble(), 5);
    EXPECT_DOUBLE_EQ(curva.tbtemp->field(QStringLiteral("TOTAL")).asDouble(), 425);
    EXPECT_EQ(curva.tbtemp->field(QStringLiteral("REGIAO")).asString(), QStringLiteral("C"));

    QTemporaryDir pasta;
    QString erro;
    ASSERT_TRUE(curva.layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.savePdf(pasta.filePath("curva.pdf"), &erro))
        << erro.toStdString();
    const QString texto = relatoriosteste::textoPdf(pasta.filePath("curva.pdf"));
    EXPECT_TRUE(texto.contains(QStringLiteral("425,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("5,000"))) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("CAMISETA")), 1) << texto.toStdString();
}

KELMARIS_ON_BOTH_ENGINES(NotaAteRelatorio);
