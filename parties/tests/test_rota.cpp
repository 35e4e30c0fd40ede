// Routes and their ordered states: the route is stored before its states,
// each state is numbered when it is stored, and the lookup.
#include "parties/tests/telas_parties_teste.h"
#include "services/numeracao.h"
#include "parties/ucad_rota.h"
#include "parties/ucons_rota.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>

using testsupport::ScriptedDialogs;

namespace {

// Types a state into a new row of the grid and stores it.
void adicionarEstado(Tfrmcad_rota& t, const QString& sigla)
{
    auto& estados = t.dbrota->dados;
    estados.append();
    estados.field("ESTADO").setText(sigla);
    estados.post();
}

} // namespace

class Rotas : public TelasParties {
protected:
    QStringList estadosDaRota(int rota)
    {
        return linhas("SELECT SEQ, ESTADO, NOME_ESTADO FROM IT_ROTA WHERE CADASTRO = :C ORDER BY SEQ", {{"C", rota}});
    }
    // A route stored through the screen, with the description given; its code.
    int novaRota(Tfrmcad_rota& t, const QString& descricao)
    {
        t.limpar();
        telasteste::digitar(t.edtdescricao, descricao);
        EXPECT_TRUE(t.entrarGrade());
        return t.edtCadastro->text().toInt();
    }
};

TEST_P(Rotas, StatesAreNumberedInTheOrderTheyAreStored)
{
    ScriptedDialogs d;
    Tfrmcad_rota t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro de Rota...");
    const int rota = novaRota(t, "rota do sul");
    for (const char* sigla : {"sp", "RJ", "xx", "mg"}) // "xx" is no state: the row goes
        adicionarEstado(t, QString::fromLatin1(sigla));
    EXPECT_EQ(estadosDaRota(rota), (QStringList{"1|SP|SAO PAULO", "2|RJ|RIO DE JANEIRO", "3|MG|MINAS GERAIS"}));
    EXPECT_EQ(t.dbrota->dados.recordCount(), 3);

    // The second goes; the next one is numbered after the highest stored.
    t.dbrota->dados.first();
    t.dbrota->dados.next();
    d.answer(ui::Button::Yes);
    t.dbrota->excluirLinha();
    adicionarEstado(t, "ba");
    EXPECT_EQ(estadosDaRota(rota), (QStringList{"1|SP|SAO PAULO", "3|MG|MINAS GERAIS", "4|BA|BAHIA"}));

    // Read again in their order when the route is loaded.
    t.limpar();
    EXPECT_EQ(t.dbrota->dados.recordCount(), 0);
    telasparties::digitarCodigo(t, QString::number(rota));
    ASSERT_EQ(t.dbrota->dados.recordCount(), 3);
    t.dbrota->dados.last();
    EXPECT_EQ(t.dbrota->dados.field("ESTADO").asString(), "BA");

    // Deleting the route deletes its states first.
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(estadosDaRota(rota), QStringList{});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM ROTA WHERE CADASTRO = :C", {{"C", rota}}), QStringList{"0"});
    EXPECT_EQ(historico().value(0), QStringLiteral("Exclusão|ROTA DO SUL ( %1 )").arg(rota));
}

TEST_P(Rotas, EnteringTheGridStoresTheRouteOnceAndKeepsItF10Clears)
{
    ScriptedDialogs d;
    Tfrmcad_rota t;
    t.show();
    const int proposto = t.edtCadastro->text().toInt();

    // No description: told so, and the focus goes back to it.
    d.answerOk();
    telasparties::focarCampo(t, t.dbrota);
    EXPECT_EQ(d.lastText(), "Descrição da Rota não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM ROTA WHERE CADASTRO = :C", {{"C", proposto}}), QStringList{"0"});

    telasteste::digitar(t.edtdescricao, "rota norte");
    telasparties::focarCampo(t, t.dbrota);
    EXPECT_EQ(t.edtCadastro->text().toInt(), proposto);
    EXPECT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|ROTA NORTE ( %1 )").arg(proposto));
    telasparties::focarCampo(t, t.edtdescricao);
    telasparties::focarCampo(t, t.dbrota);
    EXPECT_EQ(linhas("SELECT DESCRICAO, INATIVO FROM ROTA WHERE CADASTRO = :C", {{"C", proposto}}),
              QStringList{"ROTA NORTE|1"});

    // F10 stores and clears the screen.
    telasparties::focarCampo(t, t.edtsigla);
    telasteste::digitar(t.edtsigla, "rn");
    telasparties::pressionar(t, Qt::Key_F10);
    EXPECT_EQ(linhas("SELECT SIGLA FROM ROTA WHERE CADASTRO = :C", {{"C", proposto}}), QStringList{"RN"});
    EXPECT_EQ(t.edtCadastro->text().toInt(), proposto + 1);
    EXPECT_EQ(t.edtdescricao->text(), "");
    EXPECT_EQ(t.dbrota->dados.recordCount(), 0);
}

TEST_P(Rotas, AStateNumberTakenByAnotherStationIsDrawnAgainOrTheRowStaysUnsaved)
{
    ScriptedDialogs d;
    Tfrmcad_rota t;
    t.show();
    const int rota = novaRota(t, "rota concorrida");
    adicionarEstado(t, "sp");

    // Another station stored the next number right after it was read here:
    // the following number is drawn.
    auto& estados = t.dbrota->dados;
    const auto proximo = estados.proximoNumero;
    bool antecipou = false;
    estados.proximoNumero = [&] {
        const int n = proximo();
        if (!antecipou) {
            antecipou = true;
            executar("INSERT INTO IT_ROTA (CADASTRO, SEQ, ESTADO, NOME_ESTADO) VALUES (:C, :S, 'PR', 'PARANA')",
                     {{"C", rota}, {"S", n}});
        }
        return n;
    };
    adicionarEstado(t, "rj");
    EXPECT_EQ(estadosDaRota(rota), (QStringList{"1|SP|SAO PAULO", "2|PR|PARANA", "3|RJ|RIO DE JANEIRO"}));
    estados.proximoNumero = proximo;

    // Another station holds the next number in its open transaction, which
    // the highest stored number does not show: the row goes past it.
    db::Database outra = open();
    db::Transaction pendente(outra);
    db::Query insere(pendente, "INSERT INTO IT_ROTA (CADASTRO, SEQ, ESTADO, NOME_ESTADO) VALUES (:C, 4, 'AC', 'ACRE')");
    insere.setInt("C", rota);
    insere.execute();
    adicionarEstado(t, "mg");
    pendente.commit();
    EXPECT_EQ(estadosDaRota(rota), (QStringList{"1|SP|SAO PAULO", "2|PR|PARANA", "3|RJ|RIO DE JANEIRO", "4|AC|ACRE",
                                                "5|MG|MINAS GERAIS"}));

    // Other stations take every number drawn: the user is told, and the row
    // stays in the grid as typed, unsaved, nothing else of the screen lost.
    estados.proximoNumero = [&] {
        const int n = proximo();
        executar("INSERT INTO IT_ROTA (CADASTRO, SEQ, ESTADO, NOME_ESTADO) VALUES (:C, :S, 'PA', 'PARA')",
                 {{"C", rota}, {"S", n}});
        return n;
    };
    d.answerOk();
    estados.append();
    estados.field("ESTADO").setText("ba");
    EXPECT_THROW(estados.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
    EXPECT_EQ(estados.state(), db::DatasetState::Insert);
    EXPECT_EQ(estados.field("ESTADO").asString(), "BA");
    EXPECT_TRUE(estados.field("SEQ").isNull());
    EXPECT_EQ(estados.recordCount(), 3); // the screen's SP, RJ and MG
    // Stored once the other stations let go.
    estados.proximoNumero = proximo;
    estados.post();
    // After the five stored and the numbers the other stations took.
    EXPECT_EQ(estadosDaRota(rota).last(), QStringLiteral("%1|BA|BAHIA").arg(5 + TentativasNumeroLivre + 1));
    EXPECT_EQ(estados.recordCount(), 4);
}

TEST_P(Rotas, LookupHidesInactiveRoutesUntilF7AndSearchesByDescription)
{
    for (const auto& [codigo, descricao, inativo] :
         {std::tuple{88000001, "ZQR BETA", "1"}, {88000002, "ZQR ALFA", "2"}, {88000003, "ZQR GAMA", "1"}})
        executar("UPDATE OR INSERT INTO ROTA (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, :I) MATCHING (CADASTRO)",
                 {{"C", codigo}, {"D", descricao}, {"I", inativo}});
    ScriptedDialogs d;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = QStringLiteral("ZQR");
    pedido.permiteNovo = true;
    const RespostaPesquisa r = Pesquisar(pedido, [] {
        Tfrmcons_rota c;
        c.show();
        EXPECT_EQ(c.windowTitle(), "Consulta da Rota...");
        EXPECT_TRUE(c.btnNovo->isVisible());
        EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
        EXPECT_EQ(c.janela().codigo(0), 88000001);
        EXPECT_EQ(TextoPesquisa, "");
        QTest::keyClick(c.grade, Qt::Key_F7);
        EXPECT_TRUE(c.ckInativos->isChecked());
        TextoPesquisa = QStringLiteral("ZQR");
        c.listar();
        EXPECT_EQ(c.janela().codigo(0), 88000002);
        EXPECT_EQ(c.modelo().data(c.modelo().index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // "*" in the value searches inside the descriptions.
        TextoPesquisa = QStringLiteral("*R GA");
        c.listar();
        ASSERT_EQ(c.janela().rowCount(), 1);
        // The code title lists every route from the lowest code.
        c.grade->horizontalHeader()->sectionClicked(0);
        EXPECT_FALSE(c.caixasOrdem[0]->isChecked());
        EXPECT_GT(c.janela().rowCount(), 2);
        TextoPesquisa = QStringLiteral("ZQR");
        c.selecionarOrdem(0);
        TextoPesquisa = QStringLiteral("ZQR");
        c.listar();
        c.btnVoltar->click();
    });
    EXPECT_EQ(r.codigo, 88000002);
    executar("DELETE FROM ROTA WHERE CADASTRO >= 88000001 AND CADASTRO <= 88000003");
}


TEST_P(Rotas, StatesTypedInTheGridWithTheKeyboard)
{
    ScriptedDialogs d;
    Tfrmcad_rota t;
    t.show();
    telasteste::digitar(t.edtdescricao, "rota digitada");
    auto* g = t.dbrota;
    telasparties::focarCampo(t, g); // stores the route
    const int rota = t.edtCadastro->text().toInt();
    for (const Qt::Key tecla : {Qt::Key_S, Qt::Key_P, Qt::Key_Return, Qt::Key_Return, Qt::Key_R, Qt::Key_J,
                                Qt::Key_Return, Qt::Key_Return})
        telasparties::pressionar(t, tecla);
    EXPECT_EQ(estadosDaRota(rota), (QStringList{"1|SP|SAO PAULO", "2|RJ|RIO DE JANEIRO"}));
    // Enter on the new row without a state leaves the grid for "Inativo".
    EXPECT_EQ(g->currentIndex().column(), 0);
    telasparties::pressionar(t, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.cbinativo));
    // Up on the first row goes back to the description.
    telasparties::focarCampo(t, g);
    g->setCurrentIndex(g->model()->index(0, 0));
    telasparties::pressionar(t, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM ROTA WHERE CADASTRO = :C", {{"C", rota}}), QStringList{"1"});
}

KELMARIS_ON_BOTH_ENGINES(Rotas);
