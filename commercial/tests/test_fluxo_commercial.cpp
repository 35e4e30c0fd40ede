#include "commercial/posicao_venda.h"
#include "commercial/telas_commercial.h"
#include "commercial/ucad_representante_venda.h"
#include "commercial/umov_lista_tabela_preco.h"
#include "invoice/importacao_nota.h"
#include "invoice/impressao_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "parties/tests/fornecedores_teste.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/funcoes_negocio.h"
#include "services/importacao_documentos.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

using namespace fornecedoresteste;
using testsupport::ScriptedDialogs;

namespace {

class FluxoCommercial : public Fornecedores {
protected:
    void SetUp() override
    {
        Fornecedores::SetUp();
        RegistrarTelasCommercial();
        concederAcesso({QStringLiteral("frmcad_representante_venda"), QStringLiteral("frmmov_lista_tabela_preco")});
    }
};

// A representative whose supplier is registered from it, a price list typed
// on its screen, the list's price taken by an order item, the order billed
// into an invoice and its internal control of the same month: the sales
// position shows both.
TEST_P(FluxoCommercial, RepresentativeListPriceSaleAndPosition)
{
    ScriptedDialogs d;
    // The representative: no supplier yet, "&Sim" registers it from the representative.
    {
        Tfrmcad_representante_venda t;
        t.show();
        for (const auto& [c, v] : {std::pair{"NOME", QVariant("BETA VENDAS")}, std::pair{"CNPJ_CPF", QVariant(CnpjValido)},
                                   std::pair{"CIDADE", QVariant("BLUMENAU")}, std::pair{"ESTADO", QVariant("SC")},
                                   std::pair{"CEP", QVariant(CepBlumenau)},
                                   std::pair{"ENDERECO", QVariant("RUA DAS FLORES")}, std::pair{"NUMERO_ENDERECO", QVariant("12")},
                                   std::pair{"BAIRRO", QVariant("CENTRO")}, std::pair{"IE_RG", QVariant(IeSc)},
                                   std::pair{"FONE", QVariant("(047)11111-1111")}, std::pair{"COMISSAO", QVariant(3.0)}})
            t.query1->field(QString::fromLatin1(c)).setValue(v);
        d.answer(ui::Button::Yes);
        telasteste::aoAbrirModal([](QWidget* janela) {
            auto& f = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
            EXPECT_EQ(f.query1->field("NOME").asString(), "BETA VENDAS");
            EXPECT_EQ(f.query1->field("CIDADE").asInt(), Blumenau);
            f.query1->field("TIPO_FORNECEDOR").setInt(1);
            f.gravar(ui::Trigger::Button);
            f.close();
        });
        t.gravar(ui::Trigger::Program);
    }
    const QStringList rep = linhas("SELECT R.CADASTRO, F.NOME, F.CNPJ_CPF FROM REPRESENTANTE_VENDA R JOIN FORNECEDOR F "
                                   "ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FORNECEDOR WHERE R.EMPRESA = :E",
                                   {{"E", EmpresaAtual}});
    ASSERT_EQ(rep.size(), 1) << d.lastText().toStdString();
    EXPECT_EQ(rep[0].section('|', 1), "BETA VENDAS|" + CnpjValido);

    // The price list with one item, typed on its screen.
    executar("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, PRECO_VENDA, INATIVO, REFERENCIA) "
             "VALUES (:E, 10, 'CADEIRA', 'PC', 80, '1', 'R1')",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    d.clear();
    {
        Tfrmmov_lista_tabela_preco t;
        t.show();
        EXPECT_EQ(t.edtCadastro->text(), "1");
        t.query1->field("NUMERO_LISTA").setString("L1");
        t.query1->field("DESCRICAO_LISTA").setString("LISTA DE DEZEMBRO");
        t.query1->field("DATA_INICIO_VIGENCIA").setValue(QDate(2026, 12, 1));
        ASSERT_TRUE(GravarAntesDaGrade(t));
        auto& itens = t.dbproduto->dados;
        itens.append();
        itens.field("PRODUTO").setText("10");
        EXPECT_EQ(itens.field("DESCRICAO").asString(), "CADEIRA");
        itens.field("PRECO_VENDA").setDouble(95.5);
        itens.field("VALOR_FRETE").setDouble(4.5);
        t.recalcularItem(CelulaListaPreco::PrecoVenda);
        itens.post();
        t.trquery1->commitRetaining();
    }
    EXPECT_EQ(linhas("SELECT PRODUTO, PRECO_VENDA, VALOR_VENDA_TOTAL FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"10|95.5|100"});

    // The sale: an order item priced from the list, the order picked into a
    // new invoice through the invoice's own import, the invoice billed; its
    // internal control of the same month beside it.
    const double preco = ObterPrecoTabelaVenda(10, "CADEIRA", 1, 80, "NAO");
    EXPECT_DOUBLE_EQ(preco, 95.5);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (:E, '5101', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, VENDEDOR, TABELA_PRECO_VENDA) "
             "VALUES (:E, 3, 'LOJA', 'SC', 1, 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, NATUREZA_OPERACAO, REPRESENTANTE, "
             "TABELA_PRECO_VENDA, COMISSAO, TOTAL) VALUES (:E, 1, 3, 'Pendente', '2026-12-09', '5101', 1, 1, 3, 0)",
             {{"E", EmpresaAtual}});
    ItemPedidoVenda item;
    item.empresa = EmpresaAtual;
    item.numero = 1;
    item.produto = 10;
    item.descricaoProduto = "CADEIRA";
    item.naturezaOperacao = "5101";
    item.quantidade = 2;
    item.valor = preco;
    const ResultadoItemPedido gravado = GravarItemPedidoVenda(banco, item, ParametrosItemPedidoAtual());
    ASSERT_TRUE(gravado.gravado) << gravado.mensagem.toStdString();

    ConfiguracaoNota cfg = ConfiguracaoNota::daEmpresaAtual();
    cfg.serieNota = 1;
    NotaFiscalVenda nota(banco, EmpresaAtual, cfg, 1);
    nota.definirHoje(QDate(2026, 12, 10));
    nota.Limpar();
    {
        ListaImportacaoPedido lista(banco, EmpresaAtual, ParametrosListaPedido::daEmpresaAtual());
        ASSERT_EQ(lista.FiltrarPorNumero(1), QString());
        importacao::IniciarSelecao();
        ASSERT_TRUE(lista.Importar());
        DialogosImportacaoNota perguntas;
        perguntas.confirmar = [](const QString&) { return true; };
        nota.EmImportacao = true;
        ASSERT_TRUE(ImportaPedidoVenda(nota, *importacao::RegistrosEscolhidos(), importacao::PedidosSelecionados(),
                                       ParametrosImportacaoNota::daEmpresaAtual(), perguntas))
            << d.lastText().toStdString();
        nota.EmImportacao = false;
    }
    const int numeroNota = nota.query1.field("NUMERO").asInt();
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        const QString status = nota.query1.field("STATUS").asString();
        ASSERT_TRUE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, numeroNota, status)) << status.toStdString();
        tr.commit();
    }
    EXPECT_EQ(linhas("SELECT N.CLIENTE, N.REPRESENTANTE, N.STATUS, N.TOTAL_PRODUTO, I.PRODUTO, I.QUANTIDADE, I.VALOR, "
                     "I.NUMERO_PEDIDO_VENDA, P.QUANTIDADE_FATURADA FROM NOTA N JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA "
                     "AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO JOIN IT_PEDIDO_VENDA P ON P.EMPRESA = N.EMPRESA "
                     "AND P.NUMERO = I.NUMERO_PEDIDO_VENDA AND P.SEQ = I.SEQ_PEDIDO_VENDA WHERE N.EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"3|1|Faturada|191|10|2|95.5|1|2"});
    executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, EMISSAO, CLIENTE, REPRESENTANTE, TOTAL_PRODUTO, TOTAL, "
             "COMISSAO) VALUES (:E, 1, '2026-12-11', 3, 1, :P, :P, 3)",
             {{"E", EmpresaAtual}, {"P", preco}});
    executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL) "
             "VALUES (:E, 1, 1, 10, 'CADEIRA', 'PC', 1, :P)",
             {{"E", EmpresaAtual}, {"P", preco}});

    db::Transaction tr(dm->Interbase);
    tr.start();
    const PosicaoVenda p = CalcularPosicaoVenda(tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_DOUBLE_EQ(p.totais.totalNota01, 191);
    EXPECT_DOUBLE_EQ(p.totais.totalNota02, 95.5);
    EXPECT_DOUBLE_EQ(p.totais.faturamento, 286.5);
    ASSERT_EQ(p.referencias.size(), 1);
    EXPECT_DOUBLE_EQ(p.referencias[0].quantidadeNf, 2);
    EXPECT_DOUBLE_EQ(p.referencias[0].quantidadeCi, 1);
    const QList<LinhaProdutoPosicao> produtos =
        ProdutosPosicaoVenda(tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("R1"));
    ASSERT_EQ(produtos.size(), 1);
    const QList<LinhaDocumentoPosicao> docs =
        DocumentosPosicaoVenda(tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), produtos[0]);
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].documento + "|" + docs[0].nome + "|" + QString::number(docs[0].total), "NF|LOJA|191");
    EXPECT_EQ(docs[1].documento + "|" + docs[1].nome + "|" + QString::number(docs[1].total), "CI|LOJA|95.5");
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(FluxoCommercial);
