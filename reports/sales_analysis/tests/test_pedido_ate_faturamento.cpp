// From the sales order to the billing reports through the programs that
// write each step: an order item saved by the order's item rule, part of it
// picked into a new invoice by the invoice's own import and the invoice
// billed by its billing rule. The billing summary, opened from its menu
// entry, printed to the preview and saved as PDF before and after, moves the
// billed part from "Pedido Pendente" to "Faturamento"; the representatives'
// sales list the invoice with its commission.
#include "reports/sales_analysis/telas_sales_analysis.h"
#include "reports/sales_analysis/urel_mapa_resumo_faturamento.h"
#include "reports/sales_analysis/urel_mapa_venda_representante_resumido.h"

#include "invoice/importacao_nota.h"
#include "invoice/impressao_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "platform/report/format.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/importacao_documentos.h"
#include "tests/support/relatorios_teste.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace pedidoatefaturamento {

constexpr int Cliente = 8;
constexpr int Representante = 3;
constexpr int Grupo = 4;
constexpr int Produto = 10;
constexpr int NumeroPedido = 71;
constexpr double Quantidade = 5, Preco = 20, AFaturar = 3, Comissao = 4;

QString dinheiro(double v) { return report::formatNumber(v, QStringLiteral(",0.00")); }

class PedidoAteFaturamento : public relatoriosteste::RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasSalesAnalysis();
        permitir(QStringLiteral("frmrel_mapa_resumo_faturamento"), 29231);
        permitir(QStringLiteral("frmrel_mapa_venda_representante_resumido"), 29232);
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE PARSIS SET NOTA_SERIE = 1, ESTADO = 'SC', UTILIZA_NFE = '1' WHERE EMPRESA = :E", e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL, "
                 "GERA_COMISSAO) VALUES (:E, '5102', 'VENDA', '2', '2')",
                 e);
        inserir(QStringLiteral("REPRESENTANTE_VENDA"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", Representante}, {"NOME", QStringLiteral("JOAO VENDAS")},
                 {"INATIVO", QStringLiteral("1")}, {"COMISSAO", Comissao}});
        inserir(QStringLiteral("CLIENTE"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", Cliente}, {"NOME", QStringLiteral("LOJA OITO")},
                 {"BAIRRO", QStringLiteral("CENTRO")}, {"NUMERO_ENDERECO", QStringLiteral("10")},
                 {"ESTADO", QStringLiteral("SC")}, {"INATIVO", QStringLiteral("1")},
                 {"NATUREZA", QStringLiteral("5102")}, {"VENDEDOR", Representante}});
        inserir(QStringLiteral("GRUPO_PRODUTO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", Grupo}, {"DESCRICAO", QStringLiteral("CAMISETAS")}});
        const QString ncm = QStringLiteral("6109.%1").arg(EmpresaAtual);
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
        inserir(QStringLiteral("PRODUTO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", Produto}, {"DESCRICAO", QStringLiteral("CAMISETA")},
                 {"UNIDADE", QStringLiteral("UN")}, {"INATIVO", QStringLiteral("1")}, {"TIPO_PRODUTO", QStringLiteral("2")},
                 {"CLASSIFICACAO_FISCAL", ncm}, {"GRUPO", Grupo}, {"PRECO_VENDA", Preco}});
        dm->AbrirParametrosEmpresa();
    }

    // The order of the 4th: its header as the order screen leaves it, its
    // item through the order's item rule.
    void gravarPedido()
    {
        inserir(QStringLiteral("PEDIDO_VENDA"),
                {{"EMPRESA", EmpresaAtual}, {"NUMERO", NumeroPedido}, {"CLIENTE", Cliente},
                 {"STATUS", QStringLiteral("Pendente")}, {"EMISSAO", QDateTime(QDate(2024, 3, 4), QTime())},
                 {"NATUREZA_OPERACAO", QStringLiteral("5102")}, {"REPRESENTANTE", Representante},
                 {"COMISSAO", Comissao}, {"TOTAL", 0}});
        ItemPedidoVenda item;
        item.empresa = EmpresaAtual;
        item.numero = NumeroPedido;
        item.produto = Produto;
        item.descricaoProduto = QStringLiteral("CAMISETA");
        item.naturezaOperacao = QStringLiteral("5102");
        item.quantidade = Quantidade;
        item.valor = Preco;
        // The order's rate, as the item screen fills it on choosing the product.
        item.comissao = Comissao;
        const ResultadoItemPedido gravado = GravarItemPedidoVenda(banco, item, ParametrosItemPedidoAtual());
        ASSERT_TRUE(gravado.gravado) << gravado.mensagem.toStdString();
    }

    // Part of the order picked into a new invoice of the 12th by the
    // invoice's import, then billed; the invoice's number, none when a step
    // was refused.
    std::optional<int> faturarParte(testsupport::ScriptedDialogs& d)
    {
        ConfiguracaoNota cfg = ConfiguracaoNota::daEmpresaAtual();
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
        NotaFiscalVenda nota(banco, EmpresaAtual, cfg, 1);
        nota.definirHoje(QDate(2024, 3, 12));
        nota.Limpar();
        {
            ListaImportacaoPedido lista(banco, EmpresaAtual, ParametrosListaPedido::daEmpresaAtual());
            const QString recusa = lista.FiltrarPorNumero(NumeroPedido);
            if (!recusa.isEmpty() || lista.lista->recordCount() != 1) {
                ADD_FAILURE() << "order list: " << recusa.toStdString();
                return std::nullopt;
            }
            EXPECT_EQ(lista.DefinirAFaturar(0, AFaturar), QString());
            importacao::IniciarSelecao();
            if (!lista.Importar())
                return std::nullopt;
            DialogosImportacaoNota perguntas;
            perguntas.confirmar = [](const QString&) { return true; };
            nota.EmImportacao = true;
            const bool importado = ImportaPedidoVenda(nota, *importacao::RegistrosEscolhidos(),
                                                      importacao::PedidosSelecionados(),
                                                      ParametrosImportacaoNota::daEmpresaAtual(), perguntas);
            nota.EmImportacao = false;
            if (!importado) {
                ADD_FAILURE() << "import refused: " << d.lastText().toStdString();
                return std::nullopt;
            }
        }
        const int numero = nota.query1.field("NUMERO").asInt();
        db::Transaction tr(banco, db::readCommittedNoWait());
        if (!impressao_nota::FaturarNota(tr, EmpresaAtual, 1, numero, nota.query1.field("STATUS").asString())) {
            ADD_FAILURE() << "billing refused: " << d.lastText().toStdString();
            return std::nullopt;
        }
        tr.commit();
        return numero;
    }

    // "Imprimir" to the preview of the screen opened from the menu entry,
    // saved there as PDF; the text of the PDF.
    template <class Tela>
    QString imprimir(const QString& entrada, const std::function<void(Tela&)>& preencher, const QString& arquivo)
    {
        testsupport::ScriptedDialogs d;
        QMainWindow janela;
        QPointer<Tela> tela = relatoriosteste::abrirPeloMenu<Tela>(janela, entrada);
        if (tela.isNull()) {
            ADD_FAILURE() << "no screen opened by " << entrada.toStdString();
            return {};
        }
        preencher(*tela);
        const QString pdf = pasta.filePath(arquivo);
        bool salvo = false;
        d.onDialog(relatoriosteste::destinoVideo());
        relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
        tela->btnImprimir->click();
        if (tela)
            tela->close();
        EXPECT_TRUE(salvo) << d.lastText().toStdString();
        return salvo ? relatoriosteste::textoPdf(pdf) : QString();
    }

    QString resumo(const QString& arquivo)
    {
        return imprimir<Tfrmrel_mapa_resumo_faturamento>(
            QStringLiteral("3.4.5.1 - Resumo de Faturamento..."),
            [](Tfrmrel_mapa_resumo_faturamento& t) {
                t.periodo.inicial->definir(QDate(2024, 3, 1));
                t.periodo.final->definir(QDate(2024, 3, 31));
            },
            arquivo);
    }

    QTemporaryDir pasta;
};

// The quantity and total a type's footer prints.
bool totalTipo(const QString& texto, const QString& tipo, double quantidade, double total)
{
    const QRegularExpression linha(QStringLiteral("TOTAL \"") + QRegularExpression::escape(tipo) +
                                   QStringLiteral("\": +") + QRegularExpression::escape(dinheiro(quantidade)) +
                                   QStringLiteral(" +") + QRegularExpression::escape(dinheiro(total)) +
                                   QStringLiteral("\\s"));
    return linha.match(texto).hasMatch();
}

TEST_P(PedidoAteFaturamento, BilledPartMovesFromPendingToBillingAndReachesTheRepresentative)
{
    gravarPedido();
    ASSERT_FALSE(HasFatalFailure());
    const double pedido = Quantidade * Preco, faturado = AFaturar * Preco;

    const QString antes = resumo(QStringLiteral("antes.pdf"));
    EXPECT_TRUE(antes.contains(QRegularExpression(QStringLiteral("Mapa do Resumo de Faturamento de 01/03/2024 +à +31/03/2024"))))
        << antes.toStdString();
    EXPECT_TRUE(antes.contains(QStringLiteral("CAMISETAS")));
    EXPECT_TRUE(totalTipo(antes, QStringLiteral("Faturamento"), 0, 0)) << antes.toStdString();
    EXPECT_TRUE(totalTipo(antes, QStringLiteral("Pedido"), Quantidade, pedido)) << antes.toStdString();
    EXPECT_TRUE(totalTipo(antes, QStringLiteral("Pedido Pendente"), Quantidade, pedido)) << antes.toStdString();

    testsupport::ScriptedDialogs d;
    const std::optional<int> nota = faturarParte(d);
    ASSERT_TRUE(nota.has_value());
    const int numero = *nota;
    // What the invoice rules wrote: the billed part on the order item and on the invoice.
    EXPECT_EQ(ler(QStringLiteral("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
                  {{"E", EmpresaAtual}, {"N", NumeroPedido}})
                  .toDouble(),
              AFaturar);
    EXPECT_EQ(ler(QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("Faturada"));

    const QString depois = resumo(QStringLiteral("depois.pdf"));
    EXPECT_TRUE(totalTipo(depois, QStringLiteral("Faturamento"), AFaturar, faturado)) << depois.toStdString();
    EXPECT_TRUE(totalTipo(depois, QStringLiteral("Pedido"), Quantidade, pedido)) << depois.toStdString();
    EXPECT_TRUE(totalTipo(depois, QStringLiteral("Pedido Pendente"), Quantidade - AFaturar, pedido - faturado))
        << depois.toStdString();
    // The only group holds the whole billing.
    EXPECT_TRUE(depois.contains(QRegularExpression(QStringLiteral("CAMISETAS +100,000 +") +
                                                   QRegularExpression::escape(dinheiro(AFaturar)) + QStringLiteral(" +") +
                                                   QRegularExpression::escape(dinheiro(faturado)))))
        << depois.toStdString();

    // The representatives' sales of March: the invoice, its base and its
    // commission at the representative's rate (no abatement).
    const QString vendas = imprimir<Tfrmrel_mapa_venda_representante_resumido>(
        QStringLiteral("3.4.3.7 - Vendas ( Resumido )..."),
        [](Tfrmrel_mapa_venda_representante_resumido& t) {
            t.periodo.inicial->definir(QDate(2024, 3, 1));
            t.periodo.final->definir(QDate(2024, 3, 31));
            t.cadastro.inicial->buscar(Representante);
            t.cadastro.final->buscar(Representante);
        },
        QStringLiteral("vendas.pdf"));
    EXPECT_TRUE(vendas.contains(QStringLiteral("Representante..: %1 - JOAO VENDAS").arg(Representante)))
        << vendas.toStdString();
    EXPECT_TRUE(vendas.contains(QRegularExpression(
        QStringLiteral("NF +%1 +%2 +12/03/2024 +LOJA OITO.* %3 +%4 +%5 ")
            .arg(numero)
            .arg(NumeroPedido)
            .arg(QRegularExpression::escape(dinheiro(faturado)), QRegularExpression::escape(dinheiro(Comissao)),
                 QRegularExpression::escape(dinheiro(faturado * Comissao / 100))))))
        << vendas.toStdString();
}

KELMARIS_ON_BOTH_ENGINES(PedidoAteFaturamento);

} // namespace pedidoatefaturamento
