// Finished products entered into stock with their composition issued, and
// the stock adjustment of materials: each case ends with the ledger closing
// on the balances.
#include "stock/acerto_estoque.h"
#include "stock/itens_entrada_produto.h"
#include "stock/tests/estoque_teste.h"

namespace {

// Drives product-entry lines and material adjustments through the save functions against a test
// database, then reads balances, ledger rows and item tables back to see what was stored. The
// first fixture seeds products, materials and one composition; its tests build a line, save it,
// change the same object and save it again, so each step depends on the one before. The adjustment
// cases first check the calculation alone, then the same kinds saved to the database. Each save
// runs in its own committed transaction, so the checks read stored data.
class EntradaProduto : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        item(1, QStringLiteral("CAMISA"), "P", 0);
        item(2, QStringLiteral("CALCA"), "P", 0);
        item(5, QStringLiteral("TECIDO"), "M", 100);
        item(6, QStringLiteral("LINHA"), "M", 100);
        // One unit of product 1 issues 0.5 of material 5: entering 10 takes 5 from the 100 in
        // stock and leaves 95.
        composicao(1, 1, 5, 0.5);
        // The header that every line built by linha() belongs to, through its numero of 1.
        executar("INSERT INTO ENTRADA_ESTOQUE_PRODUTO (EMPRESA, NUMERO) VALUES (:E, 1)", {{"E", EmpresaAtual}});
    }
    void composicao(int produto, int seq, int material, double quantidade)
    {
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, :P, :S, :M, :Q)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"M", material}, {"Q", quantidade}});
    }
    // The product is named twice, by number and by bar code, so a test that changes the product
    // has to change both values.
    ItemMovimento linha(int produto, double quantidade)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.valores = {{"PRODUTO", produto}, {"CODIGO_BARRA", QString::number(produto)}, {"QUANTIDADE", quantidade}};
        return i;
    }
    // The clock is fixed to keep posted times repeatable; passing false turns off the issue of the
    // composition for that save only.
    RegrasItemMovimento regras(bool composicao = true)
    {
        ParametrosEntradaProduto p;
        p.baixaComposicao = composicao;
        p.agora = [] { return AgoraTeste; };
        return RegrasEntradaProduto(p);
    }
    // The item is taken by reference because the tests save the same object again to change its
    // line. The commit runs whatever the result, so when a refused line leaves no rows it is the
    // save that stored nothing, not a rollback here.
    ResultadoItemMovimento gravar(ItemMovimento& i, bool composicao = true)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r = GravarItemMovimento(tr, DeclaracaoEntradaProduto(), i, regras(composicao));
        tr.commit();
        return r;
    }
    void excluir(const ItemMovimento& i)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // A failed ASSERT leaves only this helper, before the commit, and the calling test goes
        // on; its later balance checks then fail as well.
        ASSERT_EQ(ExcluirItemMovimento(tr, DeclaracaoEntradaProduto(), i, regras()).situacao,
                  SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    // Covers only the four items seeded in SetUp; a test that adds another item checks its ledger
    // itself.
    bool razoesFecham()
    {
        for (int p : {1, 2, 5, 6})
            if (!razaoFecha(p))
                return false;
        return true;
    }
};

} // namespace

TEST_P(EntradaProduto, LinesEnterTheirDifferenceAndIssueTheCompositionAgainstWhatTheyRecorded)
{
    ItemMovimento i = linha(1, 10);
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 10);
    EXPECT_EQ(saldo(5), 95);
    i.valores["QUANTIDADE"] = 12.0;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(razao(1).back().historico, QStringLiteral("Entrada - Entrada do Estoque dos Produtos"));
    // Saving 12 over 10 posts the difference of 2, not 12 again, and issues 1 more of the
    // material: 95 becomes 94.
    EXPECT_EQ(razao(1).back().entrada, 2);
    EXPECT_EQ(saldo(5), 94);
    i.valores["QUANTIDADE"] = 9.0;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(razao(1).back().historico, QStringLiteral("Estorno Entrada - Entrada do Estoque dos Produtos"));
    // Going from 12 down to 9 is posted as an exit of 3 under the reversal text, and 1.5 of the
    // material comes back: 94 becomes 95.5.
    EXPECT_EQ(razao(1).back().saida, 3);
    EXPECT_EQ(saldo(5), 95.5);
    // The composition changes before the line is deleted: the line still
    // gives back what it issued (4.5 of TECIDO), nothing of LINHA.
    executar("UPDATE PRODUTO_COMPOSICAO SET MATERIA_PRIMA = 6, QUANTIDADE = 2 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Had the deletion worked from the changed composition, it would return 9 x 2 = 18 of LINHA,
    // ending at 118, and leave TECIDO at 95.5.
    excluir(i);
    EXPECT_EQ(saldo(1), 0);
    EXPECT_EQ(saldo(5), 100);
    EXPECT_EQ(saldo(6), 100);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_ENTRADA_ESTOQUE_PROD_COMPOS WHERE EMPRESA = :E"), 0);
    EXPECT_TRUE(razoesFecham());
}

TEST_P(EntradaProduto, AProductChangeReversesTheOldLineAndItsComposition)
{
    // Product 2 uses a different material from product 1, so the reversal and the new issue show
    // on separate balances.
    composicao(2, 1, 6, 1);
    ItemMovimento i = linha(1, 5);
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    i.valores["PRODUTO"] = 2;
    i.valores["CODIGO_BARRA"] = "2";
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    // The old line gives back its 5 units and the 2.5 of TECIDO it had issued; the new one enters
    // 5 and issues 5 of LINHA.
    EXPECT_EQ(saldo(1), 0);
    EXPECT_EQ(saldo(2), 5);
    EXPECT_EQ(saldo(5), 100);
    EXPECT_EQ(saldo(6), 95);
    // Without the switch a line keeps what it issued until it goes.
    i.valores["QUANTIDADE"] = 7.0;
    ASSERT_EQ(gravar(i, false).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(6), 95);
    // This deletion runs with the switch on, yet returns the 5 recorded at the earlier save.
    // Recalculating from the quantity of 7 would end at 102 instead of 100.
    excluir(i);
    EXPECT_EQ(saldo(2), 0);
    EXPECT_EQ(saldo(6), 100);
    EXPECT_TRUE(razoesFecham());
}

TEST_P(EntradaProduto, RefusedLinesStoreAndPostNothing)
{
    struct Caso {
        int produto;
        double quantidade;
        QString mensagem;
    };
    const Caso casos[] = {
        {1, 0, QStringLiteral("Quantidade do Produto não informado. Verifique...")},
        {99, 1, QString()},
    };
    for (const Caso& c : casos) {
        ItemMovimento i = linha(c.produto, c.quantidade);
        const ResultadoItemMovimento r = gravar(i);
        // Both refusals come back as Removido: a zero quantity, and product 99, which is not
        // registered.
        EXPECT_EQ(r.situacao, SituacaoItemMovimento::Removido) << c.produto;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.produto;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_ENTRADA_ESTOQUE_PRODUTO WHERE EMPRESA = :E"), 0);
    // Product 1 has a composition, so an untouched material balance shows that the refusal also
    // kept the issue from being posted.
    EXPECT_EQ(saldo(5), 100);
    EXPECT_EQ(saldo(1), 0);
}

// Named by a bar code, a reference or the lookup's choice, a registered
// product enters whatever its register says; a typed code is checked where
// it is typed, so the line's store posts any product it names.
TEST_P(EntradaProduto, AProductNamedByItsBarCodeEntersEvenWhenInactive)
{
    item(3, QStringLiteral("BOTAO"), "P", 0, {{"INATIVO", "2"}});
    ItemMovimento i = linha(3, 4);
    const ResultadoItemMovimento r = gravar(i);
    EXPECT_EQ(r.situacao, SituacaoItemMovimento::Gravado) << r.mensagem.toStdString();
    EXPECT_EQ(saldo(3), 4);
    // Product 3 is outside razoesFecham(), so its ledger is checked directly.
    EXPECT_TRUE(razaoFecha(3));
}

TEST_P(EntradaProduto, ALockedProductStoresNothing)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    PrazoEsperaRegistroMs = 300;
    db::Database outra = open();
    db::Transaction trava(outra, db::readCommittedNoWait());
    // The update stays uncommitted, so this second connection holds the row of product 1 until the
    // rollback below.
    db::Query u(trava, "UPDATE PRODUTO SET PRECO_VENDA = 1 WHERE EMPRESA = :E AND CADASTRO = 1");
    u.setInt("E", EmpresaAtual);
    u.execute();
    ItemMovimento i = linha(1, 10);
    // The answer has to be queued before the save, because the message appears while
    // GravarItemMovimento is still running.
    testsupport::ScriptedDialogs d;
    d.answerOk();
    {
        // The posting tells the user and abandons the save.
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_THROW(GravarItemMovimento(tr, DeclaracaoEntradaProduto(), i, regras()), ui::SilentAbort);
        // EXPECT_THROW catches the abort, so this commit is reached. Anything the save had left
        // half written would be stored here and found by the counts below.
        tr.commit();
    }
    EXPECT_TRUE(d.lastText().startsWith(MensagemRegistroEmUso)) << d.lastText().toStdString();
    // Frees the product row and drops the price change before the balances are read.
    trava.rollback();
    outra.detach();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_ENTRADA_ESTOQUE_PRODUTO WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_ENTRADA_ESTOQUE_PROD_COMPOS WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(saldo(1), 0);
    EXPECT_EQ(saldo(5), 100);
    EXPECT_TRUE(razoesFecham());
}

KELMARIS_ON_BOTH_ENGINES(EntradaProduto);

// ---- Stock adjustment ----------------------------------------------------------------

TEST(AcertoEstoque, KindTable)
{
    struct Caso {
        TipoAcerto tipo;
        double saldo, quantidade;
        const char* registrado;
        double movido, depois;
    };
    // With EstoqueAtual the quantity is a count, and the movement is its distance from the
    // balance: from -4 to 3 is an entry of 7. An equal count is registered as an exit of 0.
    const Caso casos[] = {
        {TipoAcerto::Saida, 10, 4, "Saída", 4, 6},
        {TipoAcerto::Saida, 2, 5, "Saída", 5, -3},
        {TipoAcerto::Entrada, 10, 4, "Entrada", 4, 14},
        {TipoAcerto::EstoqueAtual, 10, 12.5, "Entrada", 2.5, 12.5},
        {TipoAcerto::EstoqueAtual, 10, 10, "Saída", 0, 10},
        {TipoAcerto::EstoqueAtual, 10, 0, "Saída", 10, 0},
        {TipoAcerto::EstoqueAtual, -4, 3, "Entrada", 7, 3},
        // Compared with three decimals: 10.0004 is the balance of 10.
        {TipoAcerto::EstoqueAtual, 10, 10.0004, "Saída", 0, 10},
    };
    for (const Caso& c : casos) {
        const MovimentoAcerto m = CalcularAcerto(c.tipo, c.saldo, c.quantidade);
        EXPECT_EQ(m.tipo, QString::fromUtf8(c.registrado)) << c.saldo << " " << c.quantidade;
        // Exact comparison of doubles works because the expected values, such as 2.5 and 12.5,
        // have exact binary forms.
        EXPECT_EQ(m.quantidade, c.movido) << c.saldo << " " << c.quantidade;
        EXPECT_EQ(m.saldoAtual, c.depois) << c.saldo << " " << c.quantidade;
    }
}

namespace {

// Repeats the adjustments against stored balances, each call committed so that the next one starts
// from its result.
class AcertoEstoqueBanco : public TesteEstoque {
protected:
    ResultadoAcerto acertar(int material, TipoAcerto tipo, double quantidade, double custo)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoAcerto r = GravarAcertoEstoque(tr, EmpresaAtual, material, tipo, quantidade, custo, 1, AgoraTeste);
        tr.commit();
        return r;
    }
};

} // namespace

TEST_P(AcertoEstoqueBanco, AdjustmentsKeepTheLedgerAndStartFromTheStoredBalance)
{
    item(1, QStringLiteral("ARAME"), "M", 10);
    item(2, QStringLiteral("SOLDA"), "M", 4);
    ResultadoAcerto r = acertar(1, TipoAcerto::Saida, 4, 3.5);
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.seq, 1);
    EXPECT_EQ(saldo(1), 6);
    // The cost given with the adjustment also replaces the material's cost price.
    EXPECT_EQ(numero("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1"), 3.5);
    // The ledger text has no accent, unlike the kind "Saída" that the calculation returns, so the
    // two cannot be compared as they are.
    EXPECT_EQ(razao(1).back().historico, QStringLiteral("Saida - Acerto do Estoque dos Materiais"));
    EXPECT_TRUE(razaoFecha(1));
    // Another station posts between the choice on screen and the save: the
    // count starts from what is stored, and that posting stays.
    {
        db::Transaction tr(banco);
        // Takes the stored balance from 6 to 4 without going through an adjustment, so it uses no
        // adjustment number.
        LancarSaidaEstoque(tr, 1, 0, QStringLiteral("Outra Estação"), 2, 0, AgoraTeste);
        tr.commit();
    }
    // Against the stored 4, a count of 5 is an entry of 1. Worked out from the earlier 6 it would
    // be an exit of 1, leaving 3.
    r = acertar(1, TipoAcerto::EstoqueAtual, 5, 3.5);
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.saldoAnterior, 4);
    EXPECT_EQ(r.movimento.tipo, QStringLiteral("Entrada"));
    EXPECT_EQ(r.movimento.quantidade, 1);
    EXPECT_EQ(r.seq, 2);
    EXPECT_EQ(saldo(1), 5);
    const QString linha = QStringLiteral(" FROM ACERTO_ESTOQUE_MATERIA_PRIMA WHERE EMPRESA = :E AND MATERIA_PRIMA = 1 "
                                         "AND SEQ = 2");
    EXPECT_EQ(numero("SELECT SALDO_ANTERIOR" + linha), 4);
    EXPECT_EQ(ler("SELECT TIPO" + linha, {{"E", EmpresaAtual}}), QStringLiteral("Entrada"));
    EXPECT_EQ(numero("SELECT QUANTIDADE" + linha), 1);
    EXPECT_EQ(numero("SELECT SALDO_ATUAL" + linha), 5);
    EXPECT_TRUE(razaoFecha(1));
    // A count equal to the balance records nothing moved, and no ledger row.
    const size_t linhas = razao(1).size();
    // The adjustment still reports itself as saved; only the ledger stays the same size.
    ASSERT_TRUE(acertar(1, TipoAcerto::EstoqueAtual, 5, 3.5).gravado);
    EXPECT_EQ(razao(1).size(), linhas);
    // An exit below zero is allowed; the other material numbers from 1.
    r = acertar(2, TipoAcerto::Saida, 6, 0);
    EXPECT_EQ(r.seq, 1);
    // 4 in stock less 6 gives -2, and the ledger has to close on the negative balance too.
    EXPECT_EQ(saldo(2), -2);
    EXPECT_TRUE(razaoFecha(2));
    // Material 99 was never registered, so the adjustment is turned down with a message.
    EXPECT_EQ(acertar(99, TipoAcerto::Entrada, 1, 0).mensagem, MensagemMaterialInexistente);
}

KELMARIS_ON_BOTH_ENGINES(AcertoEstoqueBanco);
