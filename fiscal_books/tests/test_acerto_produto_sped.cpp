// The SPED review of products: the save's checks in their order, a stock
// balance and a price another station posted between load and save kept,
// and the worklist that passes over a reviewed product.
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class AcertoProdutoSped : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasFiscalBooks();
        concederAcesso({QStringLiteral("frmcad_produto_acerto_sped_fiscal"), QStringLiteral("frmcad_produto")});
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'FIXADORES')", {{"E", EmpresaAtual}});
        executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 1, 1, 'PARAFUSOS')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '000', 'TRIBUTADA')", {{"E", EmpresaAtual}});
        executar("UPDATE PRODUTO SET GRUPO = 1, SUBGRUPO = 1, TRIBUTO = '000', ACERTO_CADASTRO_SPED_FISCAL = '1', "
                 "SALDO = 10, PRECO_VENDA = 5 WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        // Product 30 is a material only.
        executar("UPDATE PRODUTO SET TIPO_PRODUTO = '1', TIPO_MATERIA_PRIMA = '2' WHERE EMPRESA = :E AND CADASTRO = 30", {{"E", EmpresaAtual}});
    }
};

TEST_P(AcertoProdutoSped, VerificacoesNaOrdem)
{
    const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
    const struct {
        int produto;
        const char* coluna;
        QString mensagem;
    } casos[] = {
        {10, nullptr, {}},
        {30, nullptr, QStringLiteral("O Item  Arruela lisa\restá configurado somente como Material. Para utilizá-lo, "
                                     "configure-o para Produto.")},
        {10, "DESCRICAO", "Descrição do Produto" + falta},
        {10, "GRUPO", "Grupo do Produto" + falta},
        {10, "SUBGRUPO", "SubGrupo do Produto" + falta},
        {10, "TRIBUTO", "Tributo do Icms" + falta},
        {10, "CLASSIFICACAO_FISCAL", "Classificação Fiscal" + falta},
        {10, "TIPO_ITEM_PRODUTO", "Tipo do Item do Produto" + falta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna ? c.coluna : "sem alteração");
        executar("UPDATE PRODUTO SET ACERTO_CADASTRO_SPED_FISCAL = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs d;
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_produto_acerto_sped_fiscal t;
        t.show();
        t.carregar(c.produto);
        if (c.coluna)
            t.query1->field(QString::fromLatin1(c.coluna)).setValue(QVariant());
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem) << d.lastText().toStdString();
        EXPECT_EQ(linhas("SELECT ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", c.produto}}).value(0),
                  c.mensagem.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
        t.close();
    }
}

TEST_P(AcertoProdutoSped, SaldoDeOutraEstacaoPreservadoEListaQueEncolhe)
{
    testsupport::ScriptedDialogs d;
    d.answerOk();
    Tfrmcad_produto_acerto_sped_fiscal t;
    t.show();
    t.proximo();
    ASSERT_EQ(t.edtCadastro->text(), QStringLiteral("10"));
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("IPI").setValue(5);
    // A stock posting and a price change by another station meanwhile: the
    // save is told and shows the row as it now stands, the balance untouched.
    executar("UPDATE PRODUTO SET SALDO = SALDO - 3, PRECO_VENDA = 6 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    EXPECT_EQ(linhas("SELECT SALDO, PRECO_VENDA, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("7|6|1"));
    EXPECT_EQ(t.edtestoque->text().remove(QLatin1Char('.')).toDouble(), 7.0) << t.edtestoque->text().toStdString();
    // Saved again over the row shown: the SPED fields written, the balance and price kept.
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("IPI").setValue(5);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(linhas("SELECT SALDO, PRECO_VENDA, IPI, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("7|6|5|2"))
        << t.edtipi->text().toStdString();
    // The reviewed product and the material are passed over.
    t.carregar(QVariant());
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("20"));
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("20"));
    t.close();
}

KELMARIS_ON_BOTH_ENGINES(AcertoProdutoSped);

} // namespace
