// The movement frame: the number protocol of its header, and item rows
// stored, refused and deleted in one step with what they post (a recording
// posting stands in for the stock).
#include "frames/movimento_base.h"
#include "frames/uselecao_cadastro_novo.h"
#include "stock/regras_estoque.h"
#include "stock/tests/estoque_teste.h"
#include "stock/umov_baixa_estoque_produto.h"
#include "tests/support/dinheiro_teste.h"

#include <QPushButton>

using testsupport::ScriptedDialogs;

namespace {

// A document of its own over the inventory tables: its items carry a value
// whose sum the header keeps.
DeclaracaoMovimento documentoTeste()
{
    // TOTAL is a column of both tables here: SUM(TOTAL) over the items goes into the TOTAL of the
    // header. It is left out of colunasLast, so the earlier values kept for an item are its
    // product and quantity.
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("INVENTARIO");
    d.tabelaItens = QStringLiteral("IT_INVENTARIO");
    d.colunasItens = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")};
    d.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE")};
    d.colunaTotal = QStringLiteral("TOTAL");
    d.somaTotal = QStringLiteral("SUM(TOTAL)");
    return d;
}

// Records what would be posted; with `ledger`, writes it to the stock ledger
// as well, as the real postings do.
struct Lancamentos {
    // In call order. This is plain memory, so an entry stays even when the transaction it was made
    // in is rolled back.
    QStringList feitos;
    bool ledger = false;
    bool falhar = false;
    // The rules capture this, so the Lancamentos must outlive them. The flags are read when a
    // posting runs, not when the rules are made, so a test can switch them between saves.
    RegrasItemMovimento regras()
    {
        RegrasItemMovimento r;
        // An empty string accepts the row, any other text refuses it and becomes the message. 100
        // still passes, 101 is refused.
        r.conferir = [](db::Transaction&, ItemMovimento& i) -> QString {
            return i.numeroDe(QStringLiteral("QUANTIDADE")) > 100 ? QStringLiteral("Demais") : QString();
        };
        // Gets the new values and, through anterior(), the stored ones. A new row has 0 before;
        // changing 3 to 5 records "lancar 10 5 (antes 3)", which lets a real posting work out the
        // difference.
        r.lancar = [this](db::Transaction& tr, const ItemMovimento& i) {
            feitos << QStringLiteral("lancar %1 %2 (antes %3)")
                          .arg(i.inteiroDe(QStringLiteral("PRODUTO")))
                          .arg(i.numeroDe(QStringLiteral("QUANTIDADE")))
                          .arg(i.anterior(QStringLiteral("QUANTIDADE")));
            if (ledger)
                GravarMovimentacaoEstoque(tr, i.inteiroDe(QStringLiteral("PRODUTO")), QStringLiteral("Teste"),
                                          i.numeroDe(QStringLiteral("QUANTIDADE")), 0, AgoraTeste);
            // Thrown after the ledger write, so a test can see that the ledger row is undone along
            // with the item.
            if (falhar)
                throw std::runtime_error("posting failed");
        };
        // Uses the earlier values, not the edited ones: what has to be reversed is what was stored
        // and posted.
        r.estornar = [this](db::Transaction&, const ItemMovimento& i) {
            feitos << QStringLiteral("estornar %1 %2")
                          .arg(i.inteiroAnterior(QStringLiteral("PRODUTO")))
                          .arg(i.anterior(QStringLiteral("QUANTIDADE")));
        };
        return r;
    }
};

// Makes a handler that answers the sequence question by clicking its button, Sim when manter is
// true. The cast is to a reference, so a different dialog turning up raises std::bad_cast instead
// of being answered by mistake.
ScriptedDialogs::DialogHandler responderSequencia(bool manter)
{
    return [manter](QDialog& d) {
        auto& p = dynamic_cast<Tfrmselecao_cadastro_novo&>(d);
        (manter ? p.btnSim : p.btnNao)->click();
        return p.result();
    };
}

class MovimentoBase : public TesteEstoque {
protected:
    void documento(int numero)
    {
        executar("INSERT INTO INVENTARIO (EMPRESA, NUMERO, TOTAL) VALUES (:E, :N, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    ItemMovimento novo(int numero, int produto, double quantidade)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        // The value is always twice the quantity, so the header totals expected below are twice
        // the sum of the quantities.
        i.valores = {{"PRODUTO", produto}, {"QUANTIDADE", quantidade}, {"TOTAL", quantidade * 2}};
        return i;
    }
    // Commits after a refusal too, since that is an ordinary result. When a posting or a write
    // throws, the commit is skipped and the exception reaches the test.
    ResultadoItemMovimento gravar(ItemMovimento& i, Lancamentos& l)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r = GravarItemMovimento(tr, documentoTeste(), i, l.regras());
        tr.commit();
        return r;
    }
    double total(int numero)
    {
        return numero_("SELECT TOTAL FROM INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N", numero);
    }
    double numero_(const char* sql, int n) { return numero(QString::fromLatin1(sql), {{"N", n}}); }
    // Header, items and ledger together, so that one comparison shows whether a failed save left a
    // trace in any of them.
    QStringList retrato()
    {
        return testedinheiro::retratoEmpresa(banco, {"INVENTARIO", "IT_INVENTARIO", "MOVIMENTACAO_ESTOQUE"},
                                             EmpresaAtual);
    }
    // The screen comes back already in mode 1 with a proposed number in its field; the tests rely
    // on both.
    std::unique_ptr<Tfrmmov_baixa_estoque_produto> abrir()
    {
        auto t = std::make_unique<Tfrmmov_baixa_estoque_produto>();
        t->show();
        return t;
    }
};

} // namespace

TEST_P(MovimentoBase, ItemsAreStoredWithTheirPostingsAndTheHeaderSum)
{
    documento(1);
    Lancamentos l;
    // 3 and 4 are worth 6 and 8, which gives the header 14.
    ItemMovimento a = novo(1, 10, 3);
    ItemMovimento b = novo(1, 11, 4);
    ASSERT_EQ(gravar(a, l).situacao, SituacaoItemMovimento::Gravado);
    ASSERT_EQ(gravar(b, l).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(a.seq, 1);
    EXPECT_EQ(b.seq, 2);
    EXPECT_EQ(total(1), 14);
    // No rule here works TOTAL out from the quantity, so the test changes both. The header becomes
    // 10 + 8 = 18.
    a.valores["QUANTIDADE"] = 5.0;
    a.valores["TOTAL"] = 10.0;
    ASSERT_EQ(gravar(a, l).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(total(1), 18);
    // A refused row writes nothing and posts nothing.
    ItemMovimento c = novo(1, 12, 101);
    const ResultadoItemMovimento recusa = gravar(c, l);
    EXPECT_EQ(recusa.situacao, SituacaoItemMovimento::Recusado);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("Demais"));
    // Still marked as new, so the same object can be corrected and saved as an insert.
    EXPECT_TRUE(c.novo);
    EXPECT_EQ(l.feitos, (QStringList{"lancar 10 3 (antes 0)", "lancar 11 4 (antes 0)", "lancar 10 5 (antes 3)"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_INVENTARIO WHERE EMPRESA = :E"), 2);
}

TEST_P(MovimentoBase, ARefusedRowLeavesNoLockBehind)
{
    documento(1);
    Lancamentos l;
    // Kept open on purpose until the end: committing it would release whatever the refused save
    // had locked, and the test would prove nothing.
    db::Transaction tela(banco, db::readCommittedNoWait());
    ItemMovimento c = novo(1, 12, 101);
    ASSERT_EQ(GravarItemMovimento(tela, documentoTeste(), c, l.regras()).situacao, SituacaoItemMovimento::Recusado);
    // The screen's transaction stays open; another station writes the header at once.
    db::Database outra = open();
    // Without waiting, a header still locked by the other transaction makes the UPDATE fail at
    // once instead of hanging the test.
    db::Transaction tr(outra, db::readCommittedNoWait());
    db::Query q(tr, "UPDATE INVENTARIO SET REFERENCIA = 'OUTRA' WHERE EMPRESA = :E AND NUMERO = 1");
    q.setInt("E", EmpresaAtual);
    EXPECT_NO_THROW(q.execute());
    tr.commit();
    tela.commit();
}

TEST_P(MovimentoBase, AFailureAfterTheWriteOrThePostingLeavesNothing)
{
    // The ledger is really written in this test, so product 10 has to exist.
    item(10, QStringLiteral("LINHA"), "M", 0);
    documento(1);
    Lancamentos l;
    l.ledger = true;
    ItemMovimento a = novo(1, 10, 3);
    ASSERT_EQ(gravar(a, l).situacao, SituacaoItemMovimento::Gravado);
    const QStringList antes = retrato();
    {
        // The posting fails after the row was written.
        l.falhar = true;
        ItemMovimento b = novo(1, 10, 4);
        EXPECT_THROW(gravar(b, l), std::runtime_error);
        // The row was inserted and then undone, so the object must not believe it is stored;
        // otherwise the next save would try to update a row that isn't there.
        EXPECT_TRUE(b.novo);
        l.falhar = false;
    }
    EXPECT_EQ(retrato(), antes);
    {
        // The header total fails after the row and its posting.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("INVENTARIO"), EmpresaAtual, 1);
        a.valores["QUANTIDADE"] = 9.0;
        EXPECT_THROW(gravar(a, l), db::Error);
        // The typed 9 survives the failure while last still holds the stored 3, so the edit isn't
        // lost and a later save would compare with the right row.
        EXPECT_EQ(a.valores["QUANTIDADE"].toDouble(), 9.0);
        EXPECT_EQ(a.last["QUANTIDADE"].toDouble(), 3.0);
    }
    EXPECT_EQ(retrato(), antes);
    // One ledger row, from the first save; neither failed attempt added another.
    EXPECT_EQ(razao(10).size(), 1u);
}

TEST_P(MovimentoBase, ARowAnotherStationChangedIsRefusedAndShownAsStored)
{
    documento(1);
    Lancamentos l;
    ItemMovimento a = novo(1, 10, 3);
    ASSERT_EQ(gravar(a, l).situacao, SituacaoItemMovimento::Gravado);
    // Changes the row behind the object, whose last still says 3.
    executar("UPDATE IT_INVENTARIO SET QUANTIDADE = 7 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    a.valores["QUANTIDADE"] = 4.0;
    const ResultadoItemMovimento r = gravar(a, l);
    EXPECT_EQ(r.situacao, SituacaoItemMovimento::Alterado);
    EXPECT_EQ(r.mensagem, QStringLiteral("O Item foi alterado por outro usuário. Verifique..."));
    // The result hands back the stored 7, so that the screen can show it in place of the typed 4.
    EXPECT_EQ(r.guardado.value("QUANTIDADE").toDouble(), 7.0);
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM IT_INVENTARIO WHERE EMPRESA = :E"), 7);
    // Nor is it deleted from what was read.
    db::Transaction tr(banco, db::readCommittedNoWait());
    // Deleting makes the same comparison, since reversing the 3 that was read would be wrong for a
    // row that now holds 7.
    EXPECT_EQ(ExcluirItemMovimento(tr, documentoTeste(), a, l.regras()).situacao, SituacaoItemMovimento::Alterado);
    tr.commit();
    EXPECT_EQ(l.feitos, QStringList{"lancar 10 3 (antes 0)"});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_INVENTARIO WHERE EMPRESA = :E"), 1);
}

TEST_P(MovimentoBase, ADocumentOfThreeItemsGoesInOneCommit)
{
    documento(1);
    Lancamentos l;
    for (int p = 1; p <= 3; ++p) {
        // Product and quantity share the number p, so each entry expected below, such as "estornar
        // 2 2", belongs to one item alone.
        ItemMovimento i = novo(1, p, p);
        ASSERT_EQ(gravar(i, l).situacao, SituacaoItemMovimento::Gravado);
    }
    l.feitos.clear();
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(ExcluirDocumentoMovimento(tr, documentoTeste(), EmpresaAtual, 1, l.regras()), 3);
    // Counted on another transaction, which still sees the three rows until the commit; the
    // deletion therefore has not committed anything on its own.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_INVENTARIO WHERE EMPRESA = :E"), 3); // not yet committed
    tr.commit();
    EXPECT_EQ(l.feitos, (QStringList{"estornar 1 1", "estornar 2 2", "estornar 3 3"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_INVENTARIO WHERE EMPRESA = :E"), 0);
}

TEST_P(MovimentoBase, NumberFieldModes)
{
    // Numbers 1 and 3 leave a gap at 2 and make 4 the next number to propose.
    executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO) VALUES (:E, 1)", {{"E", EmpresaAtual}});
    executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO) VALUES (:E, 3)", {{"E", EmpresaAtual}});
    struct Caso {
        const char* digitado; // nullptr: the field is passed through untouched
        int resposta;         // -1 no question; 0 "&Não"; 1 "&Sim"
        int modo;
        const char* numero;
    };
    // Mode 0 is a stored document, mode 1 a new one under the proposed number, mode 2 a typed
    // number. The free 2 is taken without a question; 54, beyond the next number, is asked about:
    // "Sim" keeps it, "Não" goes back to 4 and mode 1.
    const Caso casos[] = {
        {nullptr, -1, 1, "4"}, {"3", -1, 0, "3"}, {"2", -1, 2, "2"},
        {"54", 1, 2, "54"},    {"54", 0, 1, "4"},
    };
    for (const Caso& c : casos) {
        ScriptedDialogs d;
        auto t = abrir();
        EXPECT_EQ(t->ModoCadastro, 1);
        // Entering the field sets mode 2 and leaving it decides the final mode, so the test calls
        // the two in that order with the typing between them. The answer is set up first because
        // the question opens on leaving.
        t->entrouCodigo();
        EXPECT_EQ(t->ModoCadastro, 2);
        if (c.resposta >= 0)
            d.onDialog(responderSequencia(c.resposta == 1));
        if (c.digitado)
            telasteste::digitar(t->edtCadastro, QString::fromLatin1(c.digitado));
        t->saiuCodigo();
        EXPECT_EQ(t->ModoCadastro, c.modo) << (c.digitado ? c.digitado : "-");
        EXPECT_EQ(t->edtCadastro->text(), QString::fromLatin1(c.numero));
    }
    // Navigation finding nothing keeps what is shown.
    auto t = abrir();
    // 3 is the last document, so going forward stays there; going back skips the unused 2 and
    // lands on 1.
    t->edtCadastro->setText(QStringLiteral("3"));
    t->proximo();
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("3"));
    t->anterior();
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("1"));
    EXPECT_EQ(t->ModoCadastro, 0);
}

TEST_P(MovimentoBase, TwoStationsSavingOneProposedNumber)
{
    funcionario(1, QStringLiteral("ANA"));
    ScriptedDialogs d;
    auto primeira = abrir();
    // A second station on a connection of its own; whatever it does, opening its screen included,
    // goes through agir().
    EstacaoComModulo outra(open());
    std::unique_ptr<Tfrmmov_baixa_estoque_produto> segunda;
    outra.agir([&] { segunda = abrir(); });
    // Nothing is stored yet, so both screens propose 1. The proposal reserves nothing, and the
    // clash only shows when the second one saves.
    EXPECT_EQ(primeira->edtCadastro->text(), "1");
    EXPECT_EQ(segunda->edtCadastro->text(), "1");
    for (auto* t : {primeira.get(), segunda.get()})
        telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    primeira->gravar(ui::Trigger::Button);
    // Set only after the first station has saved, as the message is expected from the second one
    // alone.
    d.answerOk();
    outra.agir([&] { segunda->gravar(ui::Trigger::Button); });
    EXPECT_EQ(d.lastText(), QStringLiteral("O número 1 já estava em uso. A baixa foi gravada com o número 2."));
    // Both documents carry the employee, so the second save neither overwrote the first nor lost
    // its own data.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E AND FUNCIONARIO = 1"), 2);
    EXPECT_EQ(contar("SELECT MAX(NUMERO) FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E"), 2);
}

KELMARIS_ON_BOTH_ENGINES(MovimentoBase);
