// The supplier lookup, the supplier representatives' screen and lookup, and
// the supplier sheet printed from the supplier screen.
#include "parties/tests/fornecedores_teste.h"
#include "parties/ucad_representante_compra.h"
#include "parties/ucons_fornecedor.h"
#include "parties/ucons_representante_compra.h"
#include "frames/dialogos.h"
#include "frames/uconsulta.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "platform/report/preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using testsupport::ScriptedDialogs;
using namespace fornecedoresteste;

namespace {

QString celula(TfrmConsultaBase& c, int linha, const char* campo)
{
    return c.janela().value(linha, c.janela().columnIndex(QString::fromLatin1(campo))).toString().trimmed();
}

QStringList coluna(TfrmConsultaBase& c, const char* campo)
{
    QStringList r;
    for (int i = 0; i < c.janela().rowCount(); ++i)
        r << celula(c, i, campo);
    return r;
}

} // namespace

TEST_P(Fornecedores, SupplierLookupOrdersAndAnswers)
{
    gravarFornecedor(1, "ZULU MADEIRAS", CnpjValido);
    gravarFornecedor(2, "ALFA TECIDOS", "111.444.777-35");
    gravarFornecedor(3, "BETA INATIVA", QVariant(), "2");
    executar("UPDATE FORNECEDOR SET CIDADE = :C WHERE EMPRESA = :E AND CADASTRO = 2",
             {{"C", Curitiba}, {"E", EmpresaAtual}});
    executar("UPDATE FORNECEDOR SET CIDADE = NULL WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    // Whatever it is handed, it opens at the first name.
    TextoPesquisa = QStringLiteral("ZULU");
    ModoPesquisa = QStringLiteral("n");
    CnpjCpfSelecionado = QStringLiteral("antigo");
    Tfrmcons_fornecedor c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "Consulta de Fornecedores...");
    EXPECT_TRUE(c.cbnome->isChecked());
    EXPECT_EQ(CnpjCpfSelecionado, "");
    EXPECT_EQ(coluna(c, "NOME"), (QStringList{"ALFA TECIDOS", "ZULU MADEIRAS"}));
    EXPECT_EQ(coluna(c, "CIDADE"), (QStringList{"CURITIBA", ""}));

    // City order: without a city first; "*" and letters search the city's name.
    QTest::keyClick(c.grade, Qt::Key_F4);
    EXPECT_TRUE(c.cbcidade->isChecked());
    EXPECT_FALSE(c.cbnome->isChecked());
    EXPECT_EQ(coluna(c, "NOME"), (QStringList{"ZULU MADEIRAS", "ALFA TECIDOS"}));
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(RotuloPesquisa, "Cidade");
        prompt.show();
        prompt.edtprocura->setText("*RITI");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(c.grade, Qt::Key_Asterisk);
    EXPECT_EQ(coluna(c, "NOME"), QStringList{"ALFA TECIDOS"});

    // CNPJ/CPF order: the prompt takes any text, the list starts at it.
    QTest::keyClick(c.grade, Qt::Key_F5);
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(RotuloPesquisa, "CNPJ / CPF");
        EXPECT_EQ(ModoPesquisa, "n");
        EXPECT_EQ(TextoPesquisa, "1");
        prompt.show();
        prompt.edtprocura->setText("11.2");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(c.grade, Qt::Key_1);
    EXPECT_EQ(coluna(c, "CNPJ_CPF"), (QStringList{CnpjValido, "111.444.777-35"}));

    // Inactive suppliers on request, chosen like any other; F6 lists again from
    // the start, whatever search was in force.
    QTest::keyClick(c.grade, Qt::Key_F2);
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        prompt.show();
        prompt.edtprocura->setText("ZU");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(c.grade, Qt::Key_Z);
    EXPECT_EQ(coluna(c, "NOME"), QStringList{"ZULU MADEIRAS"});
    QTest::keyClick(c.grade, Qt::Key_F6);
    EXPECT_TRUE(c.ckInativos->isChecked());
    EXPECT_EQ(coluna(c, "NOME"), (QStringList{"ALFA TECIDOS", "BETA INATIVA", "ZULU MADEIRAS"}));
    c.janela().setCurrentRow(2);
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 1);
    EXPECT_EQ(CnpjCpfSelecionado, CnpjValido);
}

// Equal trade names and cities list by name, whatever the codes.
TEST_P(Fornecedores, SupplierLookupTiesGoByName)
{
    gravarFornecedor(1, "ZULU MADEIRAS", QVariant());
    gravarFornecedor(2, "ALFA MADEIRAS", QVariant());
    executar("UPDATE FORNECEDOR SET FANTASIA = 'MADEIRAS', CIDADE = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcons_fornecedor c;
    c.show();
    for (const Qt::Key tecla : {Qt::Key_F3, Qt::Key_F4}) {
        QTest::keyClick(c.grade, tecla);
        EXPECT_EQ(coluna(c, "NOME"), (QStringList{"ALFA MADEIRAS", "ZULU MADEIRAS"})) << tecla;
    }
}

TEST_P(Fornecedores, SupplierLookupOfAnEmptyListAnswersNothing)
{
    ScriptedDialogs d;
    CodigoSelecionado = 0;
    Tfrmcons_fornecedor c;
    c.show();
    EXPECT_EQ(c.janela().rowCount(), 0);
    c.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 0);
    EXPECT_EQ(CnpjCpfSelecionado, "");
}

// ---- Representatives -------------------------------------------------------------------

TEST_P(Fornecedores, RepresentativeNeedsOnlyNameCityAndState)
{
    executar("UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) "
             "VALUES ('89.020-000', :C, 'NOME GUARDADO NO CEP', 'RS') MATCHING (CADASTRO)",
             {{"C", Blumenau}});
    ScriptedDialogs d;
    Tfrmcad_representante_compra t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro dos Representantes dos Fornecedores...");
    const int codigo = t.edtCadastro->text().toInt();
    telasteste::digitar(t.edtdescricao, "joao representante");
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Cidade do Representante não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(t.focusWidget(), t.edtcidade);

    // A postal code fills city and state from its own row; an unknown one
    // empties them, as they were the former postal code's, and is refused
    // where it was typed; emptied, it is left.
    telasparties::focarCampo(t, t.edtcep->codeEdit());
    telasteste::digitar(t.edtcep->codeEdit(), "89020000");
    telasparties::focarCampo(t, t.edtcidade);
    EXPECT_EQ(t.query1->field("CIDADE").asString(), "NOME GUARDADO NO CEP");
    EXPECT_EQ(t.query1->field("ESTADO").asString(), "RS");
    telasparties::focarCampo(t, t.edtcep->codeEdit());
    telasteste::digitar(t.edtcep->codeEdit(), "11111111");
    d.answerOk();
    telasparties::focarCampo(t, t.edtcidade);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), "CEP  11.111-111  Inexistente. Verifique...\r\nF3 - Abre tela de cadastro");
    EXPECT_EQ(t.focusWidget(), t.edtcep->codeEdit());
    EXPECT_TRUE(t.query1->field("CIDADE").isNull());
    EXPECT_TRUE(t.query1->field("ESTADO").isNull());
    EXPECT_EQ(t.query1->field("CEP").asString(), "11.111-111");
    telasteste::digitar(t.edtcep->codeEdit(), "");
    telasparties::focarCampo(t, t.edtcidade);
    telasteste::digitar(t.edtcidade, "NOME GUARDADO NO CEP");

    t.query1->field("ESTADO").setString(" ");
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Estado do Representante não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(t.focusWidget(), t.cbestado);

    // Without phone, CNPJ/CPF or address it is stored; the date is not filled by itself.
    t.cbestado->setCurrentText("SC");
    t.query1->field("ESTADO").setString("SC");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT NOME, CIDADE, ESTADO, DATA_CADASTRO, INATIVO FROM REPRESENTANTE_COMPRA "
                     "WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"JOAO REPRESENTANTE|NOME GUARDADO NO CEP|SC||1"});
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|JOAO REPRESENTANTE ( %1 )").arg(codigo));

    // A number refused on leaving is refused by the save too.
    telasparties::digitarCodigo(t, QString::number(codigo));
    t.query1->field("CNPJ_CPF").setString("111.444.777-36");
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "C.P.F.  inválido.  Verifique...");

    // The own lookup starts from the trade name shown.
    RegistrarFormulario(QStringLiteral("Tfrmcons_representante_compra"), [] { return new ConsultaRoteirizada; });
    t.query1->field("FANTASIA").setString("JOAOZINHO");
    ConsultaRoteirizada::escolher = 0;
    t.pesquisar();
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, "JOAOZINHO");
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXNOME_REPRESENTANTE_COMPRA");
    RegistrarTelasParties();
}

TEST_P(Fornecedores, DeletingARepresentativeNamedBySuppliersIsNotRefused)
{
    executar("INSERT INTO REPRESENTANTE_COMPRA (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, FONE, INATIVO) "
             "VALUES (:E, 4, 'REPRESENTANTE UM', 'RUA X', 'CENTRO', 'BLUMENAU', 'SC', '(047)12345-6789', '1')",
             {{"E", EmpresaAtual}});
    const int fornecedor = gravarFornecedor(12, "REPRESENTADO");
    executar("UPDATE FORNECEDOR SET REPRESENTANTE = 4 WHERE EMPRESA = :E AND CADASTRO = :F",
             {{"E", EmpresaAtual}, {"F", fornecedor}});
    ScriptedDialogs d;
    {
        Tfrmcad_fornecedor f;
        f.show();
        telasparties::digitarCodigo(f, QString::number(fornecedor));
        EXPECT_EQ(f.edtrepresentante->descriptionText(), "REPRESENTANTE UM");
        EXPECT_EQ(f.edtendereco_representante->text(), "RUA X CENTRO");
        EXPECT_EQ(f.edtcidade_representante->text(), "BLUMENAU SC");
        EXPECT_EQ(f.edtfone_representante->text(), "(047)12345-6789");
    }
    Tfrmcad_representante_compra t;
    t.show();
    telasparties::digitarCodigo(t, "4");
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM REPRESENTANTE_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"0"});
    Tfrmcad_fornecedor f;
    f.show();
    telasparties::digitarCodigo(f, QString::number(fornecedor));
    EXPECT_EQ(f.query1->field("REPRESENTANTE").asInt(), 4);
    EXPECT_EQ(f.edtrepresentante->descriptionText(), "");
    EXPECT_EQ(f.edtendereco_representante->text(), "");
}

TEST_P(Fornecedores, RepresentativeLookupHidesTheInactive)
{
    const QString sql = QStringLiteral("INSERT INTO REPRESENTANTE_COMPRA (EMPRESA, CADASTRO, NOME, FANTASIA, INATIVO) "
                                       "VALUES (:E, :C, :N, :F, :I)");
    executar(sql, {{"E", EmpresaAtual}, {"C", 1}, {"N", "ATIVO"}, {"F", "ZE"}, {"I", "1"}});
    executar(sql, {{"E", EmpresaAtual}, {"C", 2}, {"N", "BAIXADO"}, {"F", "AL"}, {"I", "2"}});
    ScriptedDialogs d;
    IndicePesquisaNome = QStringLiteral("IDXNOME_REPRESENTANTE_COMPRA");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_REPRES_COMPRA");
    TextoPesquisa.clear();
    Tfrmcons_representante_compra c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "Consulta dos Representantes de Compra...");
    EXPECT_EQ(coluna(c, "NOME"), QStringList{"ATIVO"});
    QTest::keyClick(c.grade, Qt::Key_F5);
    EXPECT_EQ(coluna(c, "NOME"), (QStringList{"ATIVO", "BAIXADO"}));
    QTest::keyClick(c.grade, Qt::Key_F3); // by trade name
    EXPECT_EQ(coluna(c, "NOME"), (QStringList{"BAIXADO", "ATIVO"}));
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 2);
}

// ---- Printing --------------------------------------------------------------------------

TEST_P(Fornecedores, PrintingDropsWhatWasNotSavedThenPrintsTheStoredSheet)
{
    const int codigo = gravarFornecedor(21, "ANTES DE IMPRIMIR");
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    telasparties::digitarCodigo(t, QString::number(codigo));
    preencher(t);
    t.query1->field("NOME").setString("DEPOIS DE IMPRIMIR");
    // Not even a failed check is met: nothing is saved.
    t.query1->field("TIPO_FORNECEDOR").setNull();

    // The sheet of what is stored, on screen; the change is gone.
    d.answer(ui::Button::Yes);
    d.onDialog([](QDialog& dlg) {
        dlg.show();
        EXPECT_FALSE(dynamic_cast<TfrmDestino&>(dlg).cbDOS->isEnabled()); // no text layout
        return relatoriosteste::destinoVideo()(dlg);
    });
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    t.btnImprimir->click();
    EXPECT_EQ(d.lastText(), "Confirma a impressão do registro?");
    EXPECT_EQ(linhas("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"ANTES DE IMPRIMIR"});
    EXPECT_EQ(t.query1->field("NOME").asString(), "ANTES DE IMPRIMIR");
    EXPECT_TRUE(textos.contains("FICHA DO FORNECEDOR")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("ANTES DE IMPRIMIR")) << textos.join('|').toStdString();
    EXPECT_FALSE(textos.contains("DEPOIS DE IMPRIMIR")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Nº %1").arg(codigo))) << textos.join('|').toStdString();
    EXPECT_EQ(t.edtCadastro->text().toInt(), codigo); // still on the supplier

    // "&Não" prints nothing.
    d.answer(ui::Button::No);
    t.btnImprimir->click();
    EXPECT_EQ(d.dialogsShown().size(), 1u);
}
