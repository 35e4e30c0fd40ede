// EAN-13 codes given to the sizes of a product's grid, in one transaction per
// run, with two stations drawing from the same range.
#include "printing/geracao_codigo_barra.h"
#include "printing/ppla.h"
#include "services/funcoes_negocio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"

#include <future>
#include <thread>

using testsupport::ScriptedDialogs;

// Gives each test a company with prefix 789555, colour 7 and two products, 10 and 11, on the same
// size grid. The second product lets another station or a later run draw codes without touching
// the rows of the first.
class GeracaoCodigoBarra : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, GERA_CODIGO_BARRA, PREFIXO_CODIGO_BARRA_EAN_13) "
                 "VALUES (:E, '2', 789555)", e);
        // The third size is only blanks. It must get no code, so a full run over this grid yields
        // three codes, not four.
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03, "
                 "TAMANHO_04) VALUES (:E, 1, 'ADULTO', 'P', 'M', '  ', 'GG')", e);
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 7, 'AZUL')", e);
        for (int p : {10, 11})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRADE_PRODUTO, TIPO_PRODUTO, "
                     "INATIVO) VALUES (:E, :P, 'CAMISA POLO', :R, 1, '2', '1')",
                     {{"E", EmpresaAtual}, {"P", p}, {"R", QStringLiteral("POLO-%1").arg(p)}});
    }

    // One string per row in SEQ order, with the columns joined by "|". An empty column leaves
    // nothing between the bars, as the balance does in a row inserted without one.
    QStringList codigos(int produto)
    {
        return linhas("SELECT SEQ, TAMANHO, COR, CODIGO_BARRA, SALDO FROM PRODUTO_CODIGO_BARRA "
                      "WHERE EMPRESA = :E AND PRODUTO = :P ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"P", produto}});
    }
};

TEST_P(GeracaoCodigoBarra, SizesNamedInTheGridGetConsecutiveCodesAfterTheHighestSeq)
{
    // Size P is already coded, but in colour 3, so the run for colour 7 must still give it a code.
    // SEQ 4 and the code ending in 0043 are the highest in use, so the run goes on with SEQ 5 and
    // sequence 000005, whose check digit is 0.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO) "
             "VALUES (:E, 10, 4, '7895550000043', 3, 'P')",
             {{"E", EmpresaAtual}});
    {
        // The inner block ends this transaction object before the rows are read and the second run
        // opens its own.
        db::Transaction tr(banco, ParametrosTransacaoGeracao());
        const QStringList criados = GerarCodigosGrade(tr, 10, 7);
        tr.commit();
        EXPECT_EQ(criados.size(), 3);
        for (const QString& c : criados)
            EXPECT_TRUE(ppla::CodigoEan13Valido(c)) << c.toStdString();
    }
    EXPECT_EQ(codigos(10), QStringList({"4|P|3|7895550000043|", "5|P|7|7895550000050|0", "6|M|7|7895550000067|0",
                                        "7|GG|7|7895550000074|0"}));
    // A second run finds every size coded.
    db::Transaction tr(banco, ParametrosTransacaoGeracao());
    EXPECT_TRUE(GerarCodigosGrade(tr, 10, 7).isEmpty());
    tr.commit();
    EXPECT_EQ(codigos(10).size(), 4);
}

TEST_P(GeracaoCodigoBarra, ARangeEndingMidRunLeavesNothing)
{
    // Prefix of 9 digits: three digits of sequence, 999 codes; 998 are taken.
    executar("UPDATE PARSIS SET PREFIXO_CODIGO_BARRA_EAN_13 = 789555123 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // One code is left for a grid that needs three: P can take 999 and M finds the range used up.
    // The check digit is computed so that the stored code is a valid one.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 11, 1, :C)",
             {{"E", EmpresaAtual}, {"C", QStringLiteral("789555123998") + QString::number(DigitoVerificadorEan13("789555123998"))}});
    // While the warning is read, another station may use the company's
    // parameters: the run was discarded before it was told.
    db::Database outraEstacao = open();
    bool parametrosLivres = false;
    ScriptedDialogs dialogos;
    // This runs while the warning is on screen. Setting the column to its own value changes
    // nothing, so it only tests whether the row can be written from the other connection.
    dialogos.answer(ui::Button::Ok, [&] {
        parametrosLivres = testsupport::RegistroLivre(
            outraEstacao, QStringLiteral("UPDATE PARSIS SET GERA_CODIGO_BARRA = GERA_CODIGO_BARRA WHERE EMPRESA = :E"),
            {{"E", EmpresaAtual}});
    });
    {
        db::Transaction tr(banco, ParametrosTransacaoGeracao());
        // The limit reaches the caller as SilentAbort, since the user has already been told by the
        // dialog.
        EXPECT_THROW(GerarNaTransacao(tr, [&] { GerarCodigosGrade(tr, 10, 7); }), ui::SilentAbort);
    }
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Sistema Atingiu o Limite Máximo de 999 Códigos")));
    EXPECT_TRUE(parametrosLivres);
    // The code drawn for P before the range ended must be gone as well: a run stores all its codes
    // or none.
    EXPECT_TRUE(codigos(10).isEmpty());
    outraEstacao.detach();
}

TEST_P(GeracaoCodigoBarra, TwoStationsAtOnceGetDistinctCodes)
{
    db::Database segunda = open();
    db::Transaction primeira(banco, ParametrosTransacaoGeracao());
    // Drawn but not committed, so the range stays held while the other station tries.
    const QString a = InserirCodigoBarraGerado(primeira, 10, QStringLiteral("CAMISA POLO"), 0, QString(), false);
    // The second station waits for the range until the first one commits.
    std::promise<void> comecou;
    // The async policy forces a thread of its own. A deferred task would not start before get, and
    // wait_for would not report a timeout.
    auto outra = std::async(std::launch::async, [&] {
        db::Transaction tr(segunda, ParametrosTransacaoGeracao());
        comecou.set_value();
        const QString b = InserirCodigoBarraGerado(tr, 11, QStringLiteral("CAMISA POLO"), 0, QString(), false);
        tr.commit();
        return b;
    });
    // Waits until the other thread is about to draw, so the 700 ms measure the wait for the range
    // and not the start of the thread.
    comecou.get_future().wait();
    EXPECT_EQ(outra.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    // Has to come before get, which would otherwise wait for a thread that is itself waiting for
    // this commit.
    primeira.commit();
    const QString b = outra.get();
    EXPECT_NE(a, b);
    EXPECT_EQ(a, QStringLiteral("7895550000012"));
    EXPECT_EQ(b, QStringLiteral("7895550000029"));
    // SEQ starts at 1 for each product, while the codes run on across products.
    EXPECT_EQ(codigos(11), QStringList({"1|||7895550000029|0"}));
    segunda.detach();
}

TEST_P(GeracaoCodigoBarra, CodesStoredByOtherStationsCountForTheNext)
{
    // Another station stored the next code by hand while the run was open.
    db::Transaction tr(banco, ParametrosTransacaoGeracao());
    const QString primeiro = InserirCodigoBarraGerado(tr, 10, QStringLiteral("X"), 0, QString(), false);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 11, 9, '7895550000029')",
             {{"E", EmpresaAtual}});
    // Sequence 2 was taken in the meantime, so the draw must give 3. Adding one to the last code
    // of this run, without looking at the table again, would repeat 7895550000029.
    const QString segundo = InserirCodigoBarraGerado(tr, 10, QStringLiteral("X"), 0, QString(), false);
    tr.commit();
    EXPECT_EQ(primeiro, QStringLiteral("7895550000012"));
    EXPECT_EQ(segundo, QStringLiteral("7895550000036"));
}

// A code handed out is never handed out again: deleting the highest code
// (labels printed, the GTIN sent) does not give it to the next product.
// The whole description goes with the generated code.
TEST_P(GeracaoCodigoBarra, ADeletedCodeIsNeverDrawnAgain)
{
    const QString longa = QStringLiteral("CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASCULINA");
    db::Transaction tr(banco, ParametrosTransacaoGeracao());
    const QString primeiro = InserirCodigoBarraGerado(tr, 10, longa, 0, QString(), false);
    tr.commit();
    EXPECT_EQ(primeiro, QStringLiteral("7895550000012"));
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              longa);
    // Leaves the table without codes for the company. A draw based only on the highest stored code
    // would start again at 7895550000012; the 7895550000029 expected below shows that the last
    // number is remembered apart from these rows.
    executar("DELETE FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    db::Transaction outra(banco, ParametrosTransacaoGeracao());
    const QString segundo = InserirCodigoBarraGerado(outra, 11, longa, 0, QString(), false);
    outra.commit();
    EXPECT_EQ(segundo, QStringLiteral("7895550000029"));
}

// TEST_P bodies run only once they are instantiated, so without this line none of the tests above
// would be executed.
KELMARIS_ON_BOTH_ENGINES(GeracaoCodigoBarra);
