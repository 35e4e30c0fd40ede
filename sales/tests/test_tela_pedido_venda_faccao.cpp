// The garment order screen's main path: a customer brings its defaults and
// rate, the order is numbered when the grid is entered, an item gets its
// sizes in the size-grid dialog and the totals follow, an out-of-sequence
// number asks first, and the order goes with its titles.
#include "sales/umov_pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_grade_produto.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>

namespace {

using testsupport::ScriptedDialogs;

class TelaPedidoFaccao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, UTILIZA_GRADE_PRODUTO, TIPO_LOTE, REGIME_TRIBUTARIO) "
                 "VALUES (:E, 'SP', '2', 'Lote Producao', 3)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_PESSOA, IE_RG, INATIVO, NATUREZA, "
                 "VENDEDOR, MODALIDADE_FRETE, CONTATO) VALUES (:E, 1, 'LOJA RJ', 'RJ', 'Jurídica', '123', '1', '6101', 7, "
                 "0, 'ANA')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'RJ', 18, 12)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, "
                 "GERA_COMISSAO) VALUES (:E, '6101', 'VENDA FORA', '2', '2', '000', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_REPRESENTANTE) "
                 "VALUES (:E, 7, 'JOAO', 5, 'REPRESENTANTE')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                 "VALUES (:E, 3, 'P', 'M', 'G')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, GRADE_PRODUTO, "
                 "IPI, PRECO_VENDA, TRIBUTO) VALUES (:E, 10, 'CAMISA', 'CAM-1', '2', '1', 3, 10, 15, '000')",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    double cab(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toDouble();
    }
};

TEST_P(TelaPedidoFaccao, CustomerDefaultsSizesTotalsAndDeletion)
{
    Tfrmmov_pedido_venda_faccao t;
    t.show();
    QApplication::setActiveWindow(&t);
    QApplication::processEvents();
    ASSERT_TRUE(t.isVisible());
    EXPECT_LE(t.width(), 1366);
    EXPECT_LE(t.height(), 768);
    EXPECT_EQ(t.edtnumero->text(), "1");

    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    t.edtdata_emissao->setFocus();
    EXPECT_EQ(t.edtnome_cliente->text(), "LOJA RJ");
    EXPECT_EQ(t.edtnatureza->text(), "6101");
    EXPECT_EQ(t.edtrepresentante->text(), "7");
    EXPECT_EQ(t.edtcomissao->text(), "5,00");
    // Code 0 is a modality.
    EXPECT_EQ(t.edtdescricao_modalidade_frete->text(), ler("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = 0"));
    EXPECT_FALSE(t.edtdescricao_modalidade_frete->text().isEmpty());
    EXPECT_EQ(t.edtaliquota_icms->text(), "12,00");

    // Entering the grid stores the order.
    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cab("ALIQUOTA_ICMS", 1), 12);
    ASSERT_EQ(t.itens.size(), 1u);

    t.itemDigitado(0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    EXPECT_EQ(t.itens[0].descricaoProduto, "CAMISA");
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 15);
    EXPECT_DOUBLE_EQ(t.itens[0].comissao, 5);
    {
        ScriptedDialogs d;
        d.onDialog([](QDialog& dialogo) {
            auto& g = dynamic_cast<Tfrmmov_pedido_venda_grade_produto&>(dialogo);
            g.show();
            QApplication::processEvents();
            EXPECT_TRUE(g.edtquantidade[2]->isEnabled());
            EXPECT_FALSE(g.edtquantidade[3]->isEnabled());
            g.edtquantidade[0]->setText("2");
            g.edtquantidade[1]->setText("5");
            g.edtquantidade[2]->setText("3");
            g.gravar();
            return g.result();
        });
        t.informarGrade(0);
    }
    EXPECT_DOUBLE_EQ(t.itens[0].quantidade, 10);
    ASSERT_TRUE(t.gravarLinha(0));
    // 150 + 10 % IPI; ICMS 12 % of 150.
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    EXPECT_DOUBLE_EQ(cab("VALOR_ICMS", 1), 18);
    EXPECT_EQ(t.edttotal->text(), "165,00");
    // Saving the stored order again writes every item again: nothing moves twice.
    EXPECT_TRUE(t.gravar(false));
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    EXPECT_DOUBLE_EQ(cab("QUANTIDADE", 1), 10);

    // A price below the product's minimum asks; "Não" takes the product's price.
    executar("UPDATE PRODUTO SET PRECO_MINIMO = 12, PRECO_MAXIMO = 20 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}});
    {
        ScriptedDialogs d;
        d.answer(ui::Button::No);
        t.itemDigitado(0, Tfrmmov_pedido_venda_faccao::ColValor, "10");
        EXPECT_TRUE(d.lastText().startsWith("O Produto CAMISA se encontra abaixo do Preço Mínimo.")) << d.lastText().toStdString();
    }
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 15);

    // A number past the sequence asks; "Não" keeps the next free one.
    QApplication::setActiveWindow(&t);
    {
        ScriptedDialogs d;
        d.onDialog([](QDialog& dialogo) {
            dialogo.findChild<QPushButton*>("btnNao")->click();
            return 0;
        });
        t.edtnumero->setFocus();
        telasteste::digitar(t.edtnumero, "500");
        t.edtcliente->setFocus();
    }
    EXPECT_EQ(t.edtnumero->text(), "2");
    EXPECT_EQ(t.ModoRegistro, 1);

    t.edtnumero->setFocus();
    telasteste::digitar(t.edtnumero, "1");
    t.edtcliente->setFocus();
    EXPECT_EQ(t.ModoRegistro, 0);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) VALUES (:E, 'PV', 1, 1, 1, 1, 165)",
             {{"E", EmpresaAtual}});
    {
        ScriptedDialogs d;
        d.answer(ui::Button::Yes);
        t.excluir();
        EXPECT_EQ(d.shown().front().text, "Confirma a exclusão permanente do registro?");
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    t.close();
}

KELMARIS_ON_BOTH_ENGINES(TelaPedidoFaccao);

} // namespace
