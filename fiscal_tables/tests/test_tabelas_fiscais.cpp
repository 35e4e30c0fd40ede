/*
 * Checks the reference rows and the operation nature view of a new database, then the screen that
 * moves a company's products from one NCM to another. The first fixture reads single values
 * straight from the tables; the second derives from it and adds sample NCM codes, products and
 * scripted dialogs. Dialog answers are queued before the action that opens the dialogs, and the
 * record of what was shown is cleared between cases. The screen tests compare messages, product
 * codes and log count together, so a refused save must leave both tables as they were.
 */
#include "services/globais.h"
#include "tests/support/modulo_teste.h"
#include "fiscal_tables/ucad_produto_classificacao_fiscal.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

class TabelasFiscaisTest : public TesteComModulo {
protected:

    // Returns the first column of the first row as text. A query without rows gives "<nenhum>", so
    // a missing row cannot be mistaken for an empty value.
    QString valor(const QString& sql, const QVariantMap& parametros = {})
    {
        // Each call starts its own transaction, so it reads the data as it stands now and not a
        // view opened before the screen saved.
        db::Transaction tr(banco);
        tr.start();
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        return q.isEmpty() ? QStringLiteral("<nenhum>") : q.field(0).asString();
    }
};

TEST_P(TabelasFiscaisTest, ANewDatabaseHoldsTheReferenceRows)
{
    // Counts sit beside single rows so that extra or lost rows are noticed too: the 42 items are
    // spread over eleven reasons, and reason 9 alone takes seven of them. Reason 2 is expected to
    // be absent.
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '600'",
         "PROD. IMP. SEM SIMILAR NAC. TRIBUTADO."},
        {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '700'",
         "PROD. IMP. SEM SIMILAR NAC. DE TERC. TRIBUTADO."},
        {"SELECT INCIDE FROM TRIBUTO_PIS WHERE EMPRESA = 1 AND CADASTRO = '01'", "2"},
        {"SELECT INCIDE FROM TRIBUTO_PIS WHERE EMPRESA = 1 AND CADASTRO = '56'", "2"},
        {"SELECT INCIDE FROM TRIBUTO_PIS WHERE EMPRESA = 1 AND CADASTRO = '04'", "1"},
        {"SELECT INCIDE FROM TRIBUTO_COFINS WHERE EMPRESA = 1 AND CADASTRO = '67'", "2"},
        {"SELECT INCIDE FROM TRIBUTO_COFINS WHERE EMPRESA = 1 AND CADASTRO = '70'", "1"},
        {"SELECT COUNT(*) FROM TRIBUTO_PIS WHERE EMPRESA = 1 AND INCIDE = '2'", "18"},
        {"SELECT COUNT(*) FROM MOTIVO_DESONERACAO_ICMS WHERE INATIVO = '1'", "11"},
        {"SELECT DESCRICAO FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = 6",
         "UTILITÁRIOS E MOTOCICLETAS DA AMAZÔNIA OCIDENTAL E ÁREAS DE LIVRE COMÉRCIO"},
        {"SELECT DESCRICAO FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = 2", "<nenhum>"},
        {"SELECT LIST(TRIBUTO_ICMS, ',') FROM (SELECT TRIBUTO_ICMS FROM IT_MOTIVO_DESONERACAO_ICMS "
         "WHERE CADASTRO = 9 ORDER BY SEQ)",
         "20,30,40,41,50,70,90"},
        {"SELECT COUNT(*) FROM IT_MOTIVO_DESONERACAO_ICMS", "42"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valor(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
}

TEST_P(TabelasFiscaisTest, NatureViewExposesTheCompanionColumnsInOrder)
{
    // The two flags get different values, 2 and 3, so a view that swapped their columns would fail
    // the last two checks.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, TIPO_OPERACAO_MERCADORIA) "
             "VALUES (:E, '5.102.01', 'VENDA', '2', '3')",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, "SELECT * FROM VIEW_NATUREZA_OPERACAO WHERE EMPRESA = :E");
    q.setInt("E", EmpresaAtual);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // SELECT * returns the columns in the view's own order, so adding, dropping or moving a column
    // in the view has to be matched here.
    const QStringList esperado = {
        "EMPRESA", "CADASTRO", "DESCRICAO", "CFOP_REMESSA_EXPORTACAO", "INCIDE_ICMS_SUFRAMA",
        "INCIDE_PIS_COFINS_SUFRAMA", "INCIDE_IPI_SUFRAMA", "DESCONTO_ICMS_SUFRAMA", "DESCONTO_PIS_COFINS_SUFRAMA",
        "DESCONTO_IPI_SUFRAMA", "INCIDE_IPI", "INCIDE_PIS_COFINS", "DESCONTA_ICMS_DO_PIS_COFINS", "CALCULA_DIFA_ST",
        "GERA_DUPLICATA", "GERA_COMISSAO", "RETENCAO_IR", "INCIDE_ICMS", "INCIDE_SUBSTITUICAO_TRIBUTARIA",
        "CONTROLA_ESTOQUE", "TIPO_OPERACAO_MERCADORIA"};
    // Stops the test on a different count, which keeps the loop below from asking for a field that
    // does not exist.
    ASSERT_EQ(q.fieldCount(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(q.fieldDef(i).name, esperado[i]);
    EXPECT_EQ(q.field("GERA_DUPLICATA").asString(), "2");
    EXPECT_EQ(q.field("TIPO_OPERACAO_MERCADORIA").asString(), "3");
}

// Adds three registered NCM codes and helpers to create products, read their code back and count
// log rows. Tests written on it do not repeat those of the base fixture.
class AlteracaoNcmTest : public TabelasFiscaisTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the inserts below need the database it prepares.
        TabelasFiscaisTest::SetUp();
        // MATCHING on the code makes this work whether or not the code is already registered, and
        // in both cases leaves the description 'Ncm', which the Tab test expects to see as "NCM".
        for (const char* codigo : {"1111.11.11", "2222.22.22", "3333.33.33"})
            executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO) VALUES (:C, 'Ncm') "
                     "MATCHING (CADASTRO)",
                     {{"C", codigo}});
    }
    // The kind decides whether the change applies: "2" is changed by the screen, while "1", a
    // material, is left alone.
    void produto(int empresa, int cadastro, const char* tipo, const char* ncm)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, TIPO_PRODUTO, CLASSIFICACAO_FISCAL) VALUES (:E, :C, :T, :N)",
                 {{"E", empresa}, {"C", cadastro}, {"T", tipo}, {"N", ncm}});
    }
    QString ncm(int empresa, int cadastro)
    {
        return valor("SELECT CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", empresa}, {"C", cadastro}});
    }
    // Counts the current company's entries alone, so a log written under another company would
    // show as a missing one.
    int logs()
    {
        return valor("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt();
    }
    // Fills both fields and saves, confirming the question.
    void gravar(Tfrmcad_produto_classificacao_fiscal& tela, const QString& atual, const QString& nova)
    {
        tela.edtclassificacao_fiscal_atual->setText(atual);
        tela.edtclassificacao_fiscal_nova->setText(nova);
        // Both answers are queued before the save because the dialogs open during the call: Yes
        // for the question, then OK for the message with the result.
        dialogos.answer(ui::Button::Yes).answerOk();
        tela.btnGravarClick();
    }
    // A member, so that `gravar` and the test body share one queue of answers and one record of
    // the dialogs shown.
    ScriptedDialogs dialogos;
};

TEST_P(AlteracaoNcmTest, ChangesOnlyTheCompanysProductsAndCountsThem)
{
    const int outra = EmpresaAtual + 500;
    // Products 1 and 2 are the ones to change. Each of the others differs in one respect: 3 in
    // kind, 4 in its NCM, and the last in its company.
    produto(EmpresaAtual, 1, "2", "1111.11.11");
    produto(EmpresaAtual, 2, "2", "1111.11.11");
    produto(EmpresaAtual, 3, "1", "1111.11.11"); // a material
    produto(EmpresaAtual, 4, "2", "2222.22.22");
    produto(outra, 1, "2", "1111.11.11");
    UsuarioAtual = 1;
    TelaAtual = 7;

    Tfrmcad_produto_classificacao_fiscal tela;
    gravar(tela, "1111.11.11", "3333.33.33");
    // An ASSERT, because the next lines index both dialogs.
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[0].text, "Desejas Realmente Alterar o Código NCM dos Produtos p/ 3333.33.33 ?");
    EXPECT_EQ(dialogos.shown()[1].text, "2 Produtos Alterados p/ o NCM 3333.33.33.");
    EXPECT_EQ(ncm(EmpresaAtual, 1), "3333.33.33");
    EXPECT_EQ(ncm(EmpresaAtual, 2), "3333.33.33");
    EXPECT_EQ(ncm(EmpresaAtual, 3), "1111.11.11");
    EXPECT_EQ(ncm(EmpresaAtual, 4), "2222.22.22");
    EXPECT_EQ(ncm(outra, 1), "1111.11.11");
    EXPECT_EQ(logs(), 1);
    // In SQL a NULL makes the whole concatenation NULL, so this also checks that the empty
    // observation is stored as empty text.
    EXPECT_EQ(valor("SELECT REFERENCIA || ' | ' || OBSERVACAO || ' | ' || STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E",
                    {{"E", EmpresaAtual}}),
              "NCM Antiga: 1111.11.11 NCM Nova: 3333.33.33 |  | Alteração");
    // The fields are cleared for the next change.
    EXPECT_EQ(tela.edtclassificacao_fiscal_atual->text().remove('.'), QString());

    // No product on the code: said so, and the change is logged all the same.
    dialogos.clear();
    // Products 1 and 2 have moved on and product 3, still on the old code, is a material, so the
    // same change now finds nothing to alter.
    gravar(tela, "1111.11.11", "3333.33.33");
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[1].text, "Nenhum Produto com o NCM 1111.11.11 foi Encontrado. Nada foi Alterado.");
    EXPECT_EQ(logs(), 2);
    EXPECT_EQ(ncm(EmpresaAtual, 3), "1111.11.11");
}

// A code typed and left by Tab: a registered one shows its description; one
// not registered, whole or half-typed, is refused naming the field, with
// F3's hint, the typing kept and the focus back; emptied, it is left. The
// save clicked from a refused field meets the same refusal and changes no
// product.
TEST_P(AlteracaoNcmTest, ACodeTypedThatIsNotRegisteredIsRefusedWithTheTypingKept)
{
    produto(EmpresaAtual, 1, "2", "1111.11.11");
    concederAcesso({"frmcad_produto_classificacao_fiscal"});
    Tfrmcad_produto_classificacao_fiscal tela;
    telasteste::mostrar(tela);
    QLineEdit* nova = tela.edtclassificacao_fiscal_nova;
    const QString dica = QStringLiteral("\r\nF3 - Abre tela de cadastro");
    // The order matters: the last check of this test reuses the refusal of casos[2]. In "84713"
    // the mask puts in the dots, which is why the message shows 8471.3. with one at the end.
    const struct {
        const char* digitado;
        QString recusa; // empty: taken
        const char* descricao;
    } casos[] = {
        {"33333333", {}, "NCM"},
        {"84713", QString::fromUtf8("O código 8471.3. não está cadastrado em NCM Nova. Verifique...") + dica, ""},
        {"88888888", QString::fromUtf8("O código 8888.88.88 não está cadastrado em NCM Nova. Verifique...") + dica, ""},
        {"", {}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        dialogos.clear();
        nova->setFocus(Qt::MouseFocusReason);
        telasteste::digitar(nova, QString::fromLatin1(c.digitado));
        // Taken after typing and before Tab, so it holds the masked form that must still be there
        // after the refusal.
        const QString mostrado = nova->displayText();
        // An answer is queued only where a refusal is expected; a dialog in an accepted case is
        // caught by the check on `shown()`.
        if (!c.recusa.isEmpty())
            dialogos.answerOk();
        telasteste::tecla(nova, Qt::Key_Tab);
        // Lets pending events run before the focus is checked, in case it is given back through
        // the event queue.
        QApplication::processEvents();
        // On a refusal the description must be empty too; the first case left "NCM" there, so a
        // stale text would be noticed.
        EXPECT_EQ(tela.edtdescricao_nova->text(), QString::fromLatin1(c.descricao));
        if (c.recusa.isEmpty()) {
            EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
            EXPECT_NE(QApplication::focusWidget(), nova);
            continue;
        }
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), c.recusa);
        EXPECT_EQ(QApplication::focusWidget(), nova);
        EXPECT_EQ(nova->displayText(), mostrado);
    }
    // Gravar clicked from a refused code.
    tela.edtclassificacao_fiscal_atual->setFocus(Qt::MouseFocusReason);
    telasteste::digitar(tela.edtclassificacao_fiscal_atual, QStringLiteral("11111111"));
    telasteste::tecla(tela.edtclassificacao_fiscal_atual, Qt::Key_Tab);
    dialogos.clear();
    nova->setFocus(Qt::MouseFocusReason);
    telasteste::digitar(nova, QStringLiteral("88888888"));
    dialogos.answerOk();
    // A real click takes the focus from the field, so leaving it and saving happen together. One
    // dialog in total proves that the refusal is not repeated and the question is never asked.
    telasteste::clicar(tela.btnGravar);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), casos[2].recusa);
    EXPECT_EQ(QApplication::focusWidget(), nova);
    EXPECT_EQ(nova->displayText(), QStringLiteral("8888.88.88"));
    EXPECT_EQ(ncm(EmpresaAtual, 1), "1111.11.11");
    EXPECT_EQ(logs(), 0);
    tela.close();
}

// Calls the save directly with texts set by code, so no field is left and the checks have to come
// from the save itself.
TEST_P(AlteracaoNcmTest, RequiresBothCodesAndTheConfirmation)
{
    produto(EmpresaAtual, 1, "2", "1111.11.11");
    Tfrmcad_produto_classificacao_fiscal tela;
    const struct {
        const char *atual, *nova, *mensagem;
    } casos[] = {
        {"", "3333.33.33", "NCM Atual não informado. Preencha o campo para poder salvar o registro..."},
        {"1111.11.11", "", "NCM Nova não informado. Preencha o campo para poder salvar o registro..."},
        // Saved without leaving the field (Alt+G): a code not registered or
        // half-typed is refused naming its field.
        {"1111.11.11", "8888.88.88",
         "O código 8888.88.88 não está cadastrado em NCM Nova. Verifique...\r\nF3 - Abre tela de cadastro"},
        {"1111.11.", "3333.33.33",
         "O código 1111.11. não está cadastrado em NCM Atual. Verifique...\r\nF3 - Abre tela de cadastro"},
    };
    for (const auto& c : casos) {
        dialogos.clear();
        tela.edtclassificacao_fiscal_atual->setText(c.atual);
        tela.edtclassificacao_fiscal_nova->setText(c.nova);
        dialogos.answerOk();
        tela.btnGravarClick();
        // One dialog means that the save stopped at the refusal, before the question and the
        // result message.
        ASSERT_EQ(dialogos.shown().size(), 1u) << c.nova;
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(ncm(EmpresaAtual, 1), "1111.11.11");
    // "No" to the question changes nothing.
    dialogos.clear();
    tela.edtclassificacao_fiscal_atual->setText("1111.11.11");
    tela.edtclassificacao_fiscal_nova->setText("3333.33.33");
    dialogos.answer(ui::Button::No);
    tela.btnGravarClick();
    EXPECT_EQ(ncm(EmpresaAtual, 1), "1111.11.11");
    // After a "No" the typing stays, unlike after a completed change, which clears the fields.
    EXPECT_EQ(tela.edtclassificacao_fiscal_nova->text(), "3333.33.33");
    EXPECT_EQ(logs(), 0);
}

// The derived fixture needs a line of its own: tests are tied to the fixture they name, and
// instantiating the base does not cover them.
KELMARIS_ON_BOTH_ENGINES(TabelasFiscaisTest);
KELMARIS_ON_BOTH_ENGINES(AlteracaoNcmTest);

} // namespace
