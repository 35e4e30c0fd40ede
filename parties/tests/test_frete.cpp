// Freight modalities and freight-type indicators: 0 is a code of both, -1
// answers "nothing chosen", and a modality's indicator must exist.
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_indicador_tipo_frete.h"
#include "parties/ucad_modalidade_frete.h"
#include "parties/ucons_modalidade_frete.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QColor>
#include <QPushButton>
#include <QTableView>

using testsupport::ScriptedDialogs;

namespace {

const QString faltaFrete = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Shows the lookup through the protocol as a caller of a modality field
// does (-1 before, an empty search text) and lets agir act on it.
template <typename Tela>
RespostaPesquisa pesquisarFrete(const QString& modo, const QString& texto, const std::function<void(Tela&)>& agir)
{
    PedidoPesquisa pedido;
    pedido.modo = modo;
    pedido.texto = texto;
    pedido.codigoInicial = -1;
    return Pesquisar(pedido, [&] {
        Tela tela;
        tela.show();
        agir(tela);
        tela.close();
    });
}

int linhaDoCodigo(TfrmConsultaBase& c, int codigo)
{
    for (int i = 0; i < c.janela().rowCount(); ++i)
        if (c.janela().codigo(i) == codigo)
            return i;
    return -1;
}

} // namespace

class Frete : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        executar("UPDATE OR INSERT INTO INDICADOR_TIPO_FRETE (CADASTRO, DESCRICAO, INATIVO) "
                 "VALUES (0, 'CONTA DO REMETENTE (CIF)', '1') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO INDICADOR_TIPO_FRETE (CADASTRO, DESCRICAO, INATIVO) "
                 "VALUES (1, 'CONTA DO DESTINATARIO (FOB)', '1') MATCHING (CADASTRO)");
    }
};

TEST_P(Frete, TheSixModalitiesComeWithANewDatabase)
{
    // Each modality's SPED freight indicator is its NF-e code, as the SPED
    // Fiscal layouts since 2018 read the freight indicator.
    EXPECT_EQ(linhas("SELECT CADASTRO, INDICADOR_TIPO_FRETE, INATIVO FROM MODALIDADE_FRETE ORDER BY CADASTRO"),
              (QStringList{"0|0|1", "1|1|1", "2|2|1", "3|3|1", "4|4|1", "9|9|1"}));
    EXPECT_EQ(linhas("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO IN (0, 9) ORDER BY CADASTRO"),
              (QStringList{"CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)", "SEM OCORRÊNCIA DE TRANSPORTE"}));
}

TEST_P(Frete, ModalityZeroIsReachedChosenAndSaved)
{
    ScriptedDialogs d;
    Tfrmcad_modalidade_frete t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro da Modalidade do Frete da NFe");
    EXPECT_EQ(t.edtCadastro->text(), "10"); // after the standard 9

    // F7 from 1 is 0, and before 0 there is nothing.
    telasparties::focarCampo(t, t.edtCadastro);
    telasteste::digitar(t.edtCadastro, "1");
    telasparties::pressionar(t, Qt::Key_F7);
    EXPECT_EQ(t.edtCadastro->text(), "0");
    EXPECT_EQ(t.edtdescricao->text().toStdString(), "CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)");
    EXPECT_EQ(t.edtindicador_tipo_frete->descriptionText(), "CONTA DO REMETENTE (CIF)");
    telasparties::pressionar(t, Qt::Key_F7);
    EXPECT_EQ(t.edtCadastro->text(), "0");

    // Chosen in the real lookup from a new row, then changed and saved.
    t.limpar();
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<TfrmConsultaBase*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        c->selecionarOrdem(-1);
        c->grade->setCurrentIndex(c->modelo().index(linhaDoCodigo(*c, 0), 0));
        c->btnVoltar->click();
    });
    t.pesquisar();
    ASSERT_EQ(t.edtCadastro->text(), "0");
    EXPECT_EQ(t.ModoCadastro, 0);
    telasteste::digitar(t.edtdescricao, "cif do remetente");
    t.gravar();
    EXPECT_EQ(linhas("SELECT DESCRICAO, INDICADOR_TIPO_FRETE FROM MODALIDADE_FRETE WHERE CADASTRO = 0"),
              QStringList{"CIF DO REMETENTE|0"});
    EXPECT_EQ(historico().value(0), "Alteração|CIF DO REMETENTE ( 0 )");
    executar("UPDATE MODALIDADE_FRETE SET DESCRICAO = 'CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)' "
             "WHERE CADASTRO = 0");
}

TEST_P(Frete, AnUnknownIndicatorIsRefusedAndStopsTheSave)
{
    ScriptedDialogs d;
    Tfrmcad_modalidade_frete t;
    t.show();
    ASSERT_EQ(t.edtCadastro->text(), "10");
    telasteste::digitar(t.edtdescricao, "frete de teste");
    // Read as typed: 0 is an indicator, 77 is none.
    telasteste::digitar(t.edtindicador_tipo_frete->codeEdit(), "0");
    t.dsquery->storeAll();
    EXPECT_EQ(t.edtindicador_tipo_frete->descriptionText(), "CONTA DO REMETENTE (CIF)");
    EXPECT_EQ(t.query1->field("INDICADOR_TIPO_FRETE").asInt(), 0);
    telasteste::digitar(t.edtindicador_tipo_frete->codeEdit(), "77");
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    // What was typed reaches the row on the save (F10): refused naming the
    // field, the typing kept; the save stops.
    telasteste::teclaDeFuncao(&t, Qt::Key_F10);
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("O código 77 não está cadastrado em Indicador Frete. Verifique...\r\n"
                                              "F3 - Abre tela de cadastro"));
    EXPECT_EQ(t.edtindicador_tipo_frete->codeEdit()->text(), "77");
    EXPECT_EQ(t.edtindicador_tipo_frete->descriptionText(), "");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM MODALIDADE_FRETE WHERE CADASTRO = 10"), QStringList{"0"});
    // Emptied, the save stops at the required indicator.
    telasteste::digitar(t.edtindicador_tipo_frete->codeEdit(), "");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Indicador do Tipo de Frete do SPED FISCAL" + faltaFrete);
    EXPECT_TRUE(t.query1->field("INDICADOR_TIPO_FRETE").isNull());
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM MODALIDADE_FRETE WHERE CADASTRO = 10"), QStringList{"0"});
}

TEST_P(Frete, SairEscAndAnEmptyListAnswerMinusOne)
{
    ScriptedDialogs d;
    const auto sair = [](Tfrmcons_modalidade_frete& c) { c.btnSair->click(); };
    const auto esc = [](Tfrmcons_modalidade_frete& c) { QTest::keyClick(c.grade, Qt::Key_Escape); };
    const auto voltar = [](Tfrmcons_modalidade_frete& c) {
        EXPECT_EQ(c.janela().rowCount(), 0);
        c.btnVoltar->click();
    };
    EXPECT_FALSE(pesquisarFrete<Tfrmcons_modalidade_frete>("n", "", sair).escolheu());
    EXPECT_EQ(CodigoSelecionado, -1);
    EXPECT_FALSE(pesquisarFrete<Tfrmcons_modalidade_frete>("n", "", esc).escolheu());
    EXPECT_EQ(CodigoSelecionado, -1);
    EXPECT_FALSE(pesquisarFrete<Tfrmcons_modalidade_frete>("n", "ZZZZ", voltar).escolheu());
    EXPECT_EQ(CodigoSelecionado, -1);
    // The first row of the code order is 0, and it is an answer.
    const RespostaPesquisa r = pesquisarFrete<Tfrmcons_modalidade_frete>("s", "", [](auto& c) { c.btnVoltar->click(); });
    EXPECT_TRUE(r.escolheu());
    EXPECT_EQ(r.codigo, 0);
    // The indicators answer the same way.
    EXPECT_EQ(pesquisarFrete<Tfrmcons_indicador_tipo_frete>("n", "", [](auto& c) { c.btnSair->click(); }).codigo,
              -1);
}

TEST_P(Frete, InactiveModalitiesWaitForF5AndAreRed)
{
    executar("UPDATE MODALIDADE_FRETE SET INATIVO = '2' WHERE CADASTRO = 4");
    ScriptedDialogs d;
    pesquisarFrete<Tfrmcons_modalidade_frete>("s", "", [](Tfrmcons_modalidade_frete& c) {
        EXPECT_EQ(c.windowTitle(), "Consulta da Modalidade do Frete da NFe");
        EXPECT_EQ(linhaDoCodigo(c, 4), -1);
        EXPECT_EQ(c.janela().rowCount(), 5);
        QTest::keyClick(c.grade, Qt::Key_F5);
        EXPECT_TRUE(c.ckInativos->isChecked());
        const int linha = linhaDoCodigo(c, 4);
        ASSERT_GE(linha, 0);
        EXPECT_EQ(c.modelo().data(c.modelo().index(linha, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(c.modelo().data(c.modelo().index(linhaDoCodigo(c, 3), 1), Qt::ForegroundRole).value<QColor>()
                         == QColor(Qt::red));
        c.btnSair->click();
    });
    executar("UPDATE MODALIDADE_FRETE SET INATIVO = '1' WHERE CADASTRO = 4");
}

TEST_P(Frete, IndicatorScreenStartsAtZeroWhenEmptyAndNumbersOn)
{
    ScriptedDialogs d;
    Tfrmcad_indicador_tipo_frete t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro do Indicador do Tipo de Frete");
    // The next code after the highest (the SPED indicators come with the database).
    const QString proximo = QString::number(linhas("SELECT MAX(CADASTRO) FROM INDICADOR_TIPO_FRETE").value(0).toInt() + 1);
    EXPECT_EQ(t.edtCadastro->text(), proximo);
    telasteste::digitar(t.edtdescricao, "outros");
    t.gravar();
    EXPECT_EQ(linhas("SELECT DESCRICAO, INATIVO FROM INDICADOR_TIPO_FRETE WHERE CADASTRO = " + proximo),
              QStringList{"OUTROS|1"});
    executar("DELETE FROM INDICADOR_TIPO_FRETE WHERE CADASTRO = " + proximo);
}

KELMARIS_ON_BOTH_ENGINES(Frete);
