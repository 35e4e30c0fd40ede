// Purchase return requests: an item's taxes through the tax engine, the
// header summed from the stored items and the freight, the refusals, and
// the nature that must fit the supplier's state; printed and mailed.
#include "frames/relatorio_base.h"
#include "printing/ficha_solicitacao_devolucao.h"
#include "purchasing/solicitacao_devolucao.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_solicitacao_devolucao.h"
#include "services/globais.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <QTemporaryDir>

namespace devolucao {
namespace {

// Each test starts from request 1 of supplier 10, with nature 6202 and no freight. Supplier 10,
// material 6 and the city behind cidade aren't inserted here, so the base fixture has to provide
// them.
class SolicitacaoDevolucao : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI) "
                 "VALUES (:E, '6202', '2', '2')", {{"E", EmpresaAtual}});
        executar("INSERT INTO SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, NATUREZA_OPERACAO, "
                 "VALOR_FRETE, STATUS) VALUES (:E, 1, 10, '2026-12-01', '6202', 0, 'Pendente')",
                 {{"E", EmpresaAtual}});
    }
    // Stores one item on request 1 through GravarItem. A seq of 0 adds an item, and the number of
    // a stored item edits it. The result is returned unchecked, so a test can look at a refusal as
    // well.
    ResultadoItem item(int material, double quantidade, double valor, double ipi, double icms = 0, int seq = 0)
    {
        ItemDevolucao i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.seq = seq;
        i.materiaPrima = material;
        i.natureza = QStringLiteral("6202");
        i.quantidade = quantidade;
        i.valor = valor;
        i.aliquotaIpi = ipi;
        i.aliquotaIcms = icms;
        const ResultadoItem r = GravarItem(banco, i);
        // GravarItem leaves the item's number in i.seq. Each call overwrites seq_, refused ones
        // too, so a test that needs a number later has to copy it first.
        seq_ = i.seq;
        return r;
    }
    // The column is pasted into the text because SQL can't bind a column name as a parameter. An
    // expression works as well: the deletion test passes COUNT(*).
    QString cab(const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 1")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}});
    }
    // Sets the freight, replacing the old amount, and sums the header again. Recalcular runs in
    // the same transaction as the UPDATE, so it sees the new freight before the commit.
    void frete(double valor)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("UPDATE SOLICITACAO_DEVOLUCAO SET VALOR_FRETE = :F WHERE EMPRESA = :E AND NUMERO = 1"));
        q.setDouble(QStringLiteral("F"), valor);
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.execute();
        Recalcular(tr, EmpresaAtual, 1);
        tr.commit();
    }
    int seq_ = 0;
};

TEST_P(SolicitacaoDevolucao, ItemComImpostosETotaisDoCabecalho)
{
    // 2 × 10.005 gives 20.01. IPI at 10 % is 2.001, stored as 2.00, and ICMS at 12 % is 2.4012,
    // stored as 2.40. The header total is 20.01 + 2.00 = 22.01: the IPI is added on top, the ICMS
    // is not.
    ASSERT_TRUE(item(6, 2, 10.005, 10, 12).gravado);
    const auto itemValor = [this](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 1")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(itemValor("TOTAL"), 20.01);
    EXPECT_DOUBLE_EQ(itemValor("BASE_IPI"), 20.01);
    EXPECT_DOUBLE_EQ(itemValor("VALOR_IPI"), 2.00);
    EXPECT_DOUBLE_EQ(itemValor("VALOR_ICMS"), 2.40);
    EXPECT_DOUBLE_EQ(itemValor("PESO_BRUTO"), 1.0);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 22.01);
    // Copied now because the calls to item() below overwrite seq_, and this number is needed for
    // the edit and for the deletion at the end.
    const int seq = seq_;
    // Quantity 2 -> 3: the header follows; the freight adds and takes off.
    ASSERT_TRUE(item(6, 3, 10.005, 10, 12, seq).gravado);
    // 3 × 10.005 is 30.015, and the half cent goes up to 30.02. Had the edit added a second item
    // instead, the quantity would be 5 and not 3.
    EXPECT_DOUBLE_EQ(cab("TOTAL_MATERIA_PRIMA").toDouble(), 30.02);
    EXPECT_DOUBLE_EQ(cab("QUANTIDADE").toDouble(), 3);
    // Read while the freight is still 0, so that the checks below measure the freight alone.
    const double semFrete = cab("TOTAL").toDouble();
    frete(15);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), semFrete + 15);
    // The second freight replaces the first: the total is 10 above the base, not 25. This fails if
    // the recalculation starts from the previous total instead of from the items.
    frete(10);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), semFrete + 10);
    // A refused item leaves the header as it was.
    const ResultadoItem semValor = item(6, 1, 0, 0);
    EXPECT_FALSE(semValor.gravado);
    EXPECT_EQ(semValor.mensagem, QStringLiteral("Valor do Produto não informado. Verifique..."));
    // A quantity of zero has its own message. An unknown material, 999, is turned down without
    // one, so a caller can't take an empty message to mean that the item was stored.
    EXPECT_EQ(item(6, 0, 5, 0).mensagem, QStringLiteral("Quantidade do Produto não informado. Verifique..."));
    EXPECT_TRUE(item(999, 1, 5, 0).mensagem.isEmpty());
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), semFrete + 10);
    // With no items left the total is just the freight of 10. In SQL a SUM over no rows is null,
    // and adding the freight to a null would lose the 10.
    ExcluirItem(banco, EmpresaAtual, 1, seq);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 10);
    EXPECT_DOUBLE_EQ(cab("PESO_BRUTO").toDouble(), 0);
}

TEST_P(SolicitacaoDevolucao, NaturezaPeloEstadoDoFornecedorEAliquotaDoItem)
{
    // CIDADE has no company column, so the row may already be there from an earlier run, and a
    // plain INSERT would then fail. The offset of 100000 keeps this city in PR apart from the
    // fixture's own.
    executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'CURITIBA', 'PR')", {{"C", cidade + 100000}});
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
             "VALUES (:E, 'PR', 19, 12)", {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CIDADE, REGIME_TRIBUTACAO) "
             "VALUES (:E, 20, 'LOCAL LTDA', :C, 'Normal')", {{"E", EmpresaAtual}, {"C", cidade + 100000}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CIDADE, REGIME_TRIBUTACAO) "
             "VALUES (:E, 21, 'SIMPLES LTDA', :C, 'Simples Federal')", {{"E", EmpresaAtual}, {"C", cidade}});
    db::Transaction tr(banco);
    // The first digit of the nature decides: 1 and 5 are for operations within the state, 2 and 6
    // for those between states. Seen from PR, supplier 10 is outside, so 5102 is refused and 6202
    // passes. Supplier 20 is inside, so 2202 is refused. Without a supplier, code 0, there is no
    // state to compare and the nature passes.
    const struct {
        int fornecedor;
        const char* natureza;
        const char* recusa; // empty: passes
    } casos[] = {
        {10, "5102", "fora do estado"}, {10, "6202", ""},  {20, "1202", ""},
        {20, "5202", ""},               {20, "2202", "dentro do estado"}, {0, "5102", ""},
    };
    for (const auto& c : casos) {
        const auto r = RecusaNatureza(tr, EmpresaAtual, c.fornecedor, QString::fromLatin1(c.natureza), QStringLiteral("PR"));
        if (QByteArray(c.recusa).isEmpty()) {
            EXPECT_FALSE(r.has_value()) << c.fornecedor << " " << c.natureza;
        } else {
            // ASSERT and not EXPECT, because the next lines dereference the optional, which is
            // undefined when it is empty.
            ASSERT_TRUE(r.has_value()) << c.fornecedor << " " << c.natureza;
            EXPECT_TRUE(r->contains(QString::fromLatin1(c.recusa))) << r->toStdString();
            EXPECT_TRUE(r->endsWith(QStringLiteral("Impossível utilizar a Natureza de Operação ") +
                                    QString::fromLatin1(c.natureza)));
        }
    }
    // Supplier 20, within PR, gets the state's origin rate of 19, and supplier 10, from another
    // state, gets 12. Supplier 21 shares supplier 10's city but is under the Simples regime, which
    // brings the rate to 0. Nature 2949 also gives 0 for supplier 10, so the rate depends on the
    // nature too.
    EXPECT_DOUBLE_EQ(AliquotaIcmsFornecedor(tr, EmpresaAtual, 10, QStringLiteral("6202"), QStringLiteral("PR")), 12);
    EXPECT_DOUBLE_EQ(AliquotaIcmsFornecedor(tr, EmpresaAtual, 20, QStringLiteral("6202"), QStringLiteral("PR")), 19);
    EXPECT_DOUBLE_EQ(AliquotaIcmsFornecedor(tr, EmpresaAtual, 21, QStringLiteral("6202"), QStringLiteral("PR")), 0);
    EXPECT_DOUBLE_EQ(AliquotaIcmsFornecedor(tr, EmpresaAtual, 10, QStringLiteral("2949"), QStringLiteral("PR")), 0);
    // Only an active raw material is taken.
    EXPECT_TRUE(AceitarMaterial(tr, EmpresaAtual, 6).aceito);
    // The first transaction ends before the products are changed and tr2 starts after it, so the
    // checks below read the changed rows whatever the isolation level.
    tr.commit();
    // Type '1' marks material 5 as a product only, and INATIVO '2' marks material 6 as inactive.
    // Each has its own message, while a material not on file gets none.
    executar("UPDATE PRODUTO SET TIPO_MATERIA_PRIMA = '1' WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}});
    db::Transaction tr2(banco);
    EXPECT_EQ(AceitarMaterial(tr2, EmpresaAtual, 5).mensagem,
              QStringLiteral("O Item  PARAFUSO 6MM\nestá configurado somente como Produto. Para utilizá-lo, configure-o "
                             "para Matéria-Prima."));
    EXPECT_EQ(AceitarMaterial(tr2, EmpresaAtual, 6).mensagem, QStringLiteral("O Item  CHAPA 3MM  está inativo."));
    EXPECT_TRUE(AceitarMaterial(tr2, EmpresaAtual, 999).mensagem.isEmpty());
}

TEST_P(SolicitacaoDevolucao, ImpressaEEnviadaAoFornecedor)
{
    executar("UPDATE FORNECEDOR SET EMAIL = 'vendas@acodagua.com.br' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ASSERT_TRUE(item(6, 2, 10.005, 10, 12).gravado);
    QTemporaryDir pasta;
    QString assunto;
    QStringList para, anexos;
    // The handler stands in for the real mailing and keeps what it was given. It captures this
    // test's local variables by reference.
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList& p, const QStringList& x) {
        assunto = a;
        para = p;
        anexos = x;
    });
    DestinoImpressao = 4;
    testsupport::ScriptedDialogs dialogos;
    ImprimirSolicitacaoDevolucao(EmpresaAtual, 1, nullptr);
    // Removed as soon as the mail is caught, since the handler refers to local variables that are
    // gone once the test returns.
    DefinirEnvioEmailRelatorio({});
    // The subject pads the number to six digits, while the attachment's file name carries it
    // unpadded.
    EXPECT_EQ(assunto, QStringLiteral("Solicitação de Devolucao de Compra Nº 000001"));
    EXPECT_EQ(para, QStringList{QStringLiteral("vendas@acodagua.com.br")});
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Solicitacao_Devolucao_1.pdf")));
    const QString texto = pdfteste::textoPdf(anexos.first());
    // The form shows the item total of 20,01 and the request total of 22,01 with a decimal comma.
    // The text is read as UTF-8 because of the accents in the supplier's name.
    for (const char* esperado : {"AÇO D'ÁGUA LTDA", "CHAPA 3MM", "6202", "20,01", "22,01"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // A request without items is not printed.
    executar("INSERT INTO SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 2, 10)", {{"E", EmpresaAtual}});
    anexos.clear();
    // The answer is queued before the call that opens the dialog, since the call returns only
    // after the dialog is answered.
    dialogos.answerOk();
    ImprimirSolicitacaoDevolucao(EmpresaAtual, 2, nullptr);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
    EXPECT_TRUE(anexos.isEmpty());
}

// The screen: refused without a supplier; with one, the header is stored on
// entering the grid, and a line typed up to its quantity is stored by Alt+G
// with the header's totals.
TEST_P(SolicitacaoDevolucao, TelaGravaCabecalhoELinhaEmDigitacao)
{
    UsuarioAtual = 1;
    RegistrarTelasPurchasing();
    concederAcesso({QStringLiteral("frmmov_solicitacao_devolucao")});
    executar("INSERT INTO PARSIS (EMPRESA, ESTADO, INSTITUICAO) VALUES (:E, 'PR', 'METALURGICA TESTE')",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    auto t = std::make_unique<Tfrmmov_solicitacao_devolucao>();
    t->show();
    // QApplication::focusWidget(), which receives the keys further down, returns a widget only
    // while one of the application's windows is active.
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    // Request 1 comes from SetUp, so the screen offers 2. The offered number is not stored yet, as
    // the count of 0 below shows.
    ASSERT_EQ(t->edtnumero->text(), QStringLiteral("2"));
    const auto cabecalhos = [this] {
        return ler(QStringLiteral("SELECT COUNT(*) FROM SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 2"),
                   {{"E", EmpresaAtual}})
            .toInt();
    };
    dialogos.answerOk();
    EXPECT_FALSE(GravarAntesDaGrade(*t));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Fornecedor da Solicitação não informado. Preencha o campo para poder "
                                                  "salvar o registro..."));
    EXPECT_EQ(cabecalhos(), 0);
    for (const auto& [campo, texto] : {std::pair{t->edtfornecedor, "10"}, std::pair{t->edtnatureza, "6202"}}) {
        campo->codeEdit()->setFocus();
        telasteste::digitar(campo->codeEdit(), QString::fromLatin1(texto));
        QTest::keyClick(campo->codeEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    GradeDetalhe* g = t->dbitens;
    // The pointer is taken before the grid gets the focus and is used afterwards, so storing the
    // header must not replace the grid's model.
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    g->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(cabecalhos(), 1);
    // The last row is the empty line in which a new item is typed.
    g->setCurrentIndex(m->index(m->rowCount() - 1, 0));
    telasteste::teclar(g, QStringLiteral("6"));
    // Two Returns lead from the material to the quantity. The focused widget is asked for each
    // time because the editor can change from cell to cell. The column is then asserted, since the
    // 2 would otherwise land in another field.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_EQ(m->column(g->currentIndex().column()).field, QStringLiteral("QUANTIDADE"));
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("2"));
    dialogos.answer(ui::Button::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    // Waits up to 200 × 10 ms, about two seconds, for the screen to move on to number 3, which
    // shows that request 2 is finished.
    for (int i = 0; i < 200 && t->edtnumero->text() != QLatin1String("3"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("3"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Imprimir o Solicitação de Devolução ?"));
    const auto itemDe = [this](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 2")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}})
            .toDouble();
    };
    // 2 × 40,1234 at 5 % IPI.
    EXPECT_DOUBLE_EQ(itemDe("QUANTIDADE"), 2);
    // 2 × 40.1234 is 80.2468, stored as 80.25. 5 % of that is 4.0125, stored as 4.01, and the
    // header adds up to 84.26. Neither price nor rate was typed: both were filled in from the
    // material.
    EXPECT_DOUBLE_EQ(itemDe("TOTAL"), 80.25);
    EXPECT_DOUBLE_EQ(itemDe("VALOR_IPI"), 4.01);
    EXPECT_DOUBLE_EQ(ler(QStringLiteral("SELECT TOTAL FROM SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 2"),
                         {{"E", EmpresaAtual}})
                         .toDouble(),
                     84.26);
    // Opened again, the stored request shows its supplier's data line.
    executar("UPDATE SOLICITACAO_DEVOLUCAO SET OBSERVACAO = 'DEVOLVER ' WHERE EMPRESA = :E AND NUMERO = 2",
             {{"E", EmpresaAtual}});
    // The remark was changed directly in the database, so the screen shows it only after this
    // load. Its trailing blank has to survive the load, as the text expected below has a space
    // before the typed word.
    t->carregar(2);
    EXPECT_TRUE(t->lbfornecedor_dados->text().contains(QStringLiteral("11.222.333/0001-81")))
        << t->lbfornecedor_dados->text().toStdString();
    // Entering the remark puts the caret after its text; it is typed in
    // capitals, accented letters too.
    t->meobservacao->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    telasteste::teclar(QApplication::focusWidget(), QString::fromUtf8("peça"));
    EXPECT_EQ(t->meobservacao->toPlainText(), QString::fromUtf8("DEVOLVER PEÇA"));
    // The typed remark has not been stored, so No is queued for the question that closing may ask.
    dialogos.answer(ui::Button::No);
    t->close();
}

// "Excluir" takes the request's items with it, so the next request, which
// takes the number again, neither shows nor sums them.
TEST_P(SolicitacaoDevolucao, ExcluirLevaOsItens)
{
    // The same material may stand twice on a return request, and the count of 2 below depends on
    // it.
    item(6, 2, 10, 0);
    item(6, 1, 5, 0);
    UsuarioAtual = 1;
    RegistrarTelasPurchasing();
    concederAcesso({QStringLiteral("frmmov_solicitacao_devolucao")});
    executar("INSERT INTO PARSIS (EMPRESA, ESTADO, INSTITUICAO) VALUES (:E, 'PR', 'METALURGICA TESTE')",
             {{"E", EmpresaAtual}});
    const auto itens = [this] {
        return ler(QStringLiteral("SELECT COUNT(*) FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :E AND NUMERO = 1"),
                   {{"E", EmpresaAtual}})
            .toInt();
    };
    ASSERT_EQ(itens(), 2);
    testsupport::ScriptedDialogs dialogos;
    auto t = std::make_unique<Tfrmmov_solicitacao_devolucao>();
    t->show();
    QApplication::processEvents();
    t->carregar(1);
    dialogos.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    // The header and its items must both be gone. Number 1 is then offered again, and any item
    // left behind would turn up on the next request.
    EXPECT_EQ(cab("COUNT(*)"), QStringLiteral("0"));
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("1"));
    t->close();
}

// A TEST_P runs only once its suite is instantiated, so without this line none of the tests above
// would be executed.
KELMARIS_ON_BOTH_ENGINES(SolicitacaoDevolucao);

} // namespace
} // namespace devolucao
