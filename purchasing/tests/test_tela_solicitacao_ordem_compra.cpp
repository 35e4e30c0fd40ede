// The purchase request screen: numbering by record mode, the question for a
// number out of sequence, the deletion of a request with its items, and the
// purchase boxes of the material under the cursor.
#include "frames/uselecao_cadastro_novo.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_solicitacao_ordem_compra.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "platform/ui/table_model.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TelaSolicitacao : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPurchasing();
        concederAcesso({QStringLiteral("frmmov_solicitacao_ordem_compra")});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ORDEM_COMPRA_NAO_CADASTRADO, USA_PEDIDO_ORDEM_COMPRA) "
                 "VALUES (:E, 'METALURGICA TESTE', '2', '1')", {{"E", EmpresaAtual}});
    }
    int contar(const char* sql)
    {
        return ler(QString::fromLatin1(sql), {{"E", EmpresaAtual}}).toInt();
    }
    // Types a number into the number field and leaves it.
    void numero(Tfrmmov_solicitacao_ordem_compra& t, const QString& texto)
    {
        t.entrouCodigo();
        t.edtnumero->setText(texto);
        t.digitouCodigo();
        t.saiuCodigo();
    }
};

TEST_P(TelaSolicitacao, NumeracaoExclusaoEUltimasCompras)
{
    testsupport::ScriptedDialogs dialogos;
    auto t = std::make_unique<Tfrmmov_solicitacao_ordem_compra>();
    t->show();
    QApplication::processEvents();
    // A company without requests starts at 1; the supplier block is shown.
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("1"));
    EXPECT_FALSE(t->edtfornecedor->isHidden());
    EXPECT_TRUE(t->dbmateria_prima->isColumnHidden(5));
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 1"), 1);
    t->limpar();
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("2"));

    // Above the next number: the question; "Não" gives the next number.
    const auto responder = [&dialogos](bool sim) {
        dialogos.onDialog([sim](QDialog& d) {
            auto& p = static_cast<Tfrmselecao_cadastro_novo&>(d);
            (sim ? p.btnSim : p.btnNao)->click();
            return sim ? 1 : 0;
        });
    };
    responder(false);
    numero(*t, QStringLiteral("5"));
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("2"));
    responder(true);
    numero(*t, QStringLiteral("5"));
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("5"));
    EXPECT_EQ(t->ModoCadastro, 2);
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 5"), 1);

    // "Excluir" on a new request tells there is nothing to delete.
    t->limpar();
    dialogos.answerOk();
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));

    // A stored request goes with its items.
    executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, "
             "STATUS_ORDEM_COMPRA) VALUES (:E, 5, 1, 5, 2, 'Pendente')", {{"E", EmpresaAtual}});
    t->carregar(5);
    dialogos.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 5"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 5"), 0);

    // Bought once: the last purchase only.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO) VALUES (:E, 1, 10, '2026-11-01')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, VALOR) VALUES (:E, 1, 1, 5, 1.2345)",
             {{"E", EmpresaAtual}});
    t->MostrarUltimasCompras(5);
    EXPECT_EQ(t->edtfornecedor_compra[0]->text(), QStringLiteral("AÇO D'ÁGUA LTDA"));
    EXPECT_EQ(t->edtvalor_compra[0]->text(), QStringLiteral("1,2345"));
    EXPECT_TRUE(t->edtfornecedor_compra[1]->text().isEmpty());
    EXPECT_TRUE(t->edtvalor_compra[2]->text().isEmpty());
    t->MostrarUltimasCompras(6);
    EXPECT_TRUE(t->edtfornecedor_compra[0]->text().isEmpty());
    t->close();
}

// An entry launched on another station delivers an authorised line after
// the screen loaded it: the line's quantity corrected on the screen keeps
// the delivery.
// Importar (F12 e o rótulo) grava a solicitação antes: o fornecedor digitado
// e não deixado passa antes pela regra do campo, e a solicitação é gravada
// com o nome dele, não com o do fornecedor mostrado antes.
TEST_P(TelaSolicitacao, ImportarDeixaOFornecedorDigitadoAntesDeGravar)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CIDADE, REGIME_TRIBUTACAO) "
             "VALUES (:E, 22, 'BETA METAIS', :C, 'Normal')",
             {{"E", EmpresaAtual}, {"C", cidade}});
    // The production order lookup answers no order.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_ordem_producao"));
    ConsultaRoteirizada::escolher = 0;
    ConsultaRoteirizada::aberturas = 0;
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_solicitacao_ordem_compra t;
    telasteste::mostrar(t);
    QLineEdit* fornecedor = t.edtfornecedor->codeEdit();
    telasteste::digitarESair(fornecedor, QStringLiteral("10"), telasteste::Saida::Tab);
    const struct {
        const char* nome;
        std::function<void()> acionar;
        const char* digitado;
        const char* gravado;
    } caminhos[] = {
        {"F12", [&t] { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }, "22", "22|BETA METAIS"},
        {"rótulo", [&t] { QTest::mouseClick(t.lblimportar, Qt::LeftButton); }, "10", "10|AÇO D'ÁGUA LTDA"},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        fornecedor->setFocus();
        telasteste::digitar(fornecedor, QString::fromLatin1(c.digitado));
        c.acionar();
        QTest::qWait(1);
        EXPECT_EQ(ConsultaRoteirizada::aberturas, static_cast<int>(&c - caminhos) + 1);
        EXPECT_EQ(ler("SELECT FORNECEDOR || '|' || NOME_FORNECEDOR FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E "
                      "AND NUMERO = 1",
                      {{"E", EmpresaAtual}}),
                  QString::fromUtf8(c.gravado));
    }
    RegistrarFormulario(QStringLiteral("Tfrmcons_ordem_producao"), nullptr);
}

TEST_P(TelaSolicitacao, LinhaGravadaMantemOEntreguePorOutraEstacao)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 7, '2026-12-01')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, "
             "STATUS_ORDEM_COMPRA) VALUES (:E, 7, 1, 5, 2, 'Autorizado')",
             {{"E", EmpresaAtual}});
    auto t = std::make_unique<Tfrmmov_solicitacao_ordem_compra>();
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    t->carregar(7);
    GradeDetalhe* g = t->dbmateria_prima;
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    int coluna = 0;
    while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String("QUANTIDADE"))
        ++coluna;
    g->setCurrentIndex(m->index(0, coluna));
    QApplication::processEvents();
    executar("UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET STATUS_ORDEM_COMPRA = 'Entregue' WHERE EMPRESA = :E AND "
             "NUMERO = 7 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("3"));
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS INTEGER) || '|' || STATUS_ORDEM_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA "
                  "WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3|Entregue"));
    t->close();
}

KELMARIS_ON_BOTH_ENGINES(TelaSolicitacao);

} // namespace
