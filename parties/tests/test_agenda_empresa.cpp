// The phone book (shared, without history rows, stepping only from the code
// field) and the company lookup (every company, its sliding window).
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_agenda_telefonica.h"
#include "parties/ucons_empresa.h"
#include "frames/uconsulta.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using testsupport::ScriptedDialogs;


class Agenda : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        executar("DELETE FROM AGENDA_TELEFONICA");
    }
};

TEST_P(Agenda, ContactsAreNumberedFromOneAndLeaveNoHistory)
{
    ScriptedDialogs d;
    Tfrmcad_agenda_telefonica t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Agenda Telefônica...");
    EXPECT_EQ(t.btnlimpar->text(), "&Cancelar");
    EXPECT_EQ(t.edtCadastro->text(), "1");
    const int historicoAntes = historico().size();

    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Nome do Contato não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));

    telasteste::digitar(t.edtdescricao, "maria");
    telasteste::digitar(t.edtfantasia, "silva");
    telasparties::focarCampo(t, t.edtfone_comercial);
    QTest::keyClick(t.edtfone_comercial, Qt::Key_Home);
    QTest::keyClicks(t.edtfone_comercial, "0112345678");
    telasteste::digitar(t.edtemail, "Maria@Exemplo.com");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME, FANTASIA, FONE_COMERCIAL, EMAIL FROM AGENDA_TELEFONICA"),
              QStringList{"1|MARIA|SILVA|(011) 2345-678|maria@exemplo.com"});
    EXPECT_EQ(t.edtCadastro->text(), "2");

    telasparties::digitarCodigo(t, "1");
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM AGENDA_TELEFONICA"), QStringList{"0"});
    EXPECT_EQ(historico().size(), historicoAntes);
}

TEST_P(Agenda, StepsOnlyFromTheCodeFieldF2AndNovoDoNothing)
{
    for (const auto& [codigo, nome] : {std::pair{1, "ANA"}, {2, "BRUNO"}})
        executar("INSERT INTO AGENDA_TELEFONICA (CADASTRO, NOME) VALUES (:C, :N)", {{"C", codigo}, {"N", nome}});
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [] { return new ConsultaRoteirizada; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_agenda_telefonica"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::aberturas = 0;
    ConsultaRoteirizada::escolher = 0;
    ScriptedDialogs d;
    Tfrmcad_agenda_telefonica t;
    t.show();
    telasparties::focarCampo(t, t.edtCadastro);
    telasteste::digitar(t.edtCadastro, "2");
    telasparties::focarCampo(t, t.edtdescricao);
    ASSERT_EQ(t.edtdescricao->text(), "BRUNO");

    t.btnAnterior->click(); // the focus is in the name
    EXPECT_EQ(t.edtCadastro->text(), "2");
    telasparties::focarCampo(t, t.edtCadastro);
    t.btnAnterior->click();
    EXPECT_EQ(t.edtCadastro->text(), "1");
    telasparties::pressionar(t, Qt::Key_F8);
    EXPECT_EQ(t.edtCadastro->text(), "2");

    telasparties::pressionar(t, Qt::Key_F2);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);

    // "Novo" in the contact lookup leaves the screen on its contact.
    ConsultaRoteirizada::pedirNovo = true;
    telasparties::focarCampo(t, t.edtfantasia);
    telasparties::pressionar(t, Qt::Key_F4);
    ConsultaRoteirizada::pedirNovo = false;
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
    EXPECT_EQ(t.edtCadastro->text(), "2");
    EXPECT_EQ(t.edtdescricao->text(), "BRUNO");
    EXPECT_NE(t.query1->state(), db::DatasetState::Insert);
}

TEST_P(Agenda, TheRemarkTakesOneLineBreakASecondEnterMovesOn)
{
    ScriptedDialogs d;
    Tfrmcad_agenda_telefonica t;
    t.show();
    telasparties::focarCampo(t, t.meobservacao);
    QTest::keyClicks(t.meobservacao, "linha um");
    QTest::keyClick(t.meobservacao, Qt::Key_Return);
    QTest::keyClicks(t.meobservacao, "linha dois");
    QTest::keyClick(t.meobservacao, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.meobservacao));
    QTest::keyClick(t.meobservacao, Qt::Key_Return);
    EXPECT_NE(t.focusWidget(), static_cast<QWidget*>(t.meobservacao));
    EXPECT_EQ(t.meobservacao->toPlainText(), "linha um\nlinha dois");
}

class EmpresasConsulta : public TelasParties {
protected:
    void empresa(int codigo, const QString& nome, const QString& inativo = QStringLiteral("1"))
    {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO) VALUES (:E, :N, :I) MATCHING (EMPRESA)",
                 {{"E", codigo}, {"N", nome}, {"I", inativo}});
    }
};

TEST_P(EmpresasConsulta, OpensAtTheFirstNameAndHidesInactiveCompanies)
{
    const int a = proximaEmpresa(), b = proximaEmpresa(), c = proximaEmpresa();
    empresa(a, QStringLiteral("   EMPRESA A PRIMEIRA"));
    empresa(b, QStringLiteral("   EMPRESA B INATIVA"), QStringLiteral("2"));
    empresa(c, QStringLiteral("   EMPRESA C OUTRA MARCA"), QStringLiteral("9"));
    ScriptedDialogs d;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = QStringLiteral("ZZZ"); // ignored: the list starts at the first name
    pedido.permiteNovo = true;
    const RespostaPesquisa r = Pesquisar(pedido, [&] {
        Tfrmcons_empresa l;
        l.show();
        EXPECT_EQ(l.windowTitle(), "Consulta de Empresas...");
        EXPECT_FALSE(l.btnNovo->isVisible());
        EXPECT_TRUE(l.caixasOrdem[0]->isChecked());
        ASSERT_GE(l.janela().rowCount(), 2);
        EXPECT_EQ(l.janela().codigo(0), a);
        EXPECT_EQ(l.janela().codigo(1), c);
        QTest::keyClick(l.grade, Qt::Key_F3);
        EXPECT_EQ(l.janela().codigo(1), b);
        QTest::keyClick(l.grade, Qt::Key_Down);
        l.btnVoltar->click();
    });
    EXPECT_EQ(r.codigo, b);
}

TEST_P(EmpresasConsulta, ATypedCodeAndTheArrowsSlideTheWindow)
{
    const int a = proximaEmpresa(), b = proximaEmpresa(), c = proximaEmpresa();
    empresa(a, QStringLiteral("EMPRESA A"));
    empresa(b, QStringLiteral("EMPRESA B"));
    empresa(c, QStringLiteral("EMPRESA C"));
    ScriptedDialogs d;
    d.onDialog([b](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(ModoPesquisa, "s");
        EXPECT_EQ(RotuloPesquisa, "Cadastro");
        prompt.show();
        QTest::keyClicks(prompt.edtprocura, QString::number(b).mid(1));
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    Tfrmcons_empresa l;
    l.show();
    QTest::keyClick(l.grade, Qt::Key(Qt::Key_0 + QString::number(b).at(0).digitValue()));
    EXPECT_FALSE(l.caixasOrdem[0]->isChecked());
    ASSERT_GE(l.janela().rowCount(), 2);
    EXPECT_EQ(l.janela().codigo(0), b);
    EXPECT_EQ(l.janela().currentRow(), 0);

    QTest::keyClick(l.grade, Qt::Key_Up); // past the first row: the companies before
    EXPECT_EQ(l.janela().direcao(), "Decrescente");
    EXPECT_EQ(l.janela().codigoAtual(), a);
    EXPECT_EQ(l.janela().currentRow(), l.janela().rowCount() - 1);

    QTest::keyClick(l.grade, Qt::Key_Down); // past the last: from that company onwards
    EXPECT_EQ(l.janela().direcao(), "Crescente");
    EXPECT_EQ(l.janela().codigo(0), a);
    EXPECT_EQ(l.janela().codigo(1), b);
    EXPECT_EQ(l.janela().codigo(2), c);
    l.close();
}

TEST_P(EmpresasConsulta, AnEmptyListAnswersNoCompany)
{
    ScriptedDialogs d;
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& l = dynamic_cast<Tfrmcons_empresa&>(*janela);
        TextoPesquisa = QStringLiteral("*ZZQQ NENHUMA");
        l.listar();
        EXPECT_EQ(l.janela().rowCount(), 0);
        l.btnVoltar->click();
    });
    // The login's F4 reads the answer; nothing chosen is no company.
    EXPECT_EQ(ConsultarEmpresaLogin(), 0);
    EXPECT_EQ(CodigoSelecionado, 0);
}

KELMARIS_ON_BOTH_ENGINES(Agenda);
KELMARIS_ON_BOTH_ENGINES(EmpresasConsulta);
