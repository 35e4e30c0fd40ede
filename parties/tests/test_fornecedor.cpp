// The supplier screen: the checks of the save in their order, the CNPJ/CPF
// typed, the postal code, city and nature rules, deletion, and the
// participant code the database gives.
#include "parties/cnpj_cpf.h"
#include "frames/formularios.h"
#include "parties/tests/fornecedores_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <thread>

using testsupport::ScriptedDialogs;
using namespace fornecedoresteste;

namespace {

const QString faltaFornecedor = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

struct CasoGravacao {
    const char* caso;
    std::function<void(Tfrmcad_fornecedor&)> alterar;
    std::vector<ui::Button> respostas;
    QString mensagem; // the last text shown; empty: none
    // The field the save stopped in; null: the supplier was stored.
    std::function<QWidget*(Tfrmcad_fornecedor&)> foco;
    bool sped = false;
    bool obrigaPlano = false;
};

void valor(Tfrmcad_fornecedor& t, const char* coluna, const QVariant& v)
{
    t.query1->field(QString::fromLatin1(coluna)).setValue(v);
}

} // namespace

TEST_P(Fornecedores, TheSaveChecksInTheirOrder)
{
    using B = ui::Button;
    const auto ok = B::Ok;
    const QString cnpjSped = QStringLiteral("O CNPJ/CPF do Fornecedor não foi Informado. Este campo é Obrigatório\r"
                                            "para a Geração do SPED FISCAL. Desejas Informar o CNPJ/CPF do Fornecedor ?");
    const QString cnpj =
        QStringLiteral("O CNPJ/CPF do Fornecedor não foi Informado. Desejas Informar o CNPJ/CPF do Fornecedor ?");
    const QString ie = QStringLiteral(
        "A Inscrição Estadual do Fornecedor não foi Informado. Desejas Informar a Inscrição Estadual do Fornecedor ?");
    const QString numero = QStringLiteral("Não foi informado número do endereço para o Fornecedor. Deseja cadastrar?");
    const QString fone = QStringLiteral("Não foi informado número do telefone para o Fornecedor. Deseja cadastrar?");
    const QString soAnalitico = QStringLiteral("\rSomente é permitido lançar Plano de Contas do Tipo Analítico. Verifique...");
    const CasoGravacao casos[] = {
        {"complete", [](auto&) {}, {}, {}, {}},
        {"inactive with a name only",
         [](auto& t) {
             for (const char* c : {"ENDERECO", "NUMERO_ENDERECO", "CEP", "CIDADE", "PAIS", "CNPJ_CPF", "IE_RG", "FONE",
                                   "TIPO_FORNECEDOR", "PLANO_CONTAS"})
                 valor(t, c, QVariant());
             valor(t, "INATIVO", "2");
         },
         {}, {}, {}, false, true},
        {"no name", [](auto& t) { valor(t, "NOME", "  "); }, {ok}, "Nome do Fornecedor" + faltaFornecedor,
         [](auto& t) { return t.edtnome; }},
        {"no street", [](auto& t) { valor(t, "ENDERECO", " "); }, {ok}, "Endereço do Fornecedor" + faltaFornecedor,
         [](auto& t) { return t.edtendereco; }},
        {"no number, answered yes", [](auto& t) { valor(t, "NUMERO_ENDERECO", QVariant()); }, {B::Yes}, numero,
         [](auto& t) { return t.edtnumero_endereco; }},
        {"no number, answered no", [](auto& t) { valor(t, "NUMERO_ENDERECO", QVariant()); }, {B::No}, numero, {}},
        {"no city",
         [](auto& t) {
             valor(t, "CIDADE", QVariant());
             valor(t, "CEP", " ");
         },
         {ok}, "Cidade do Fornecedor" + faltaFornecedor, [](auto& t) { return t.edtcidade->codeEdit(); }},
        {"postal code of another city", [](auto& t) { valor(t, "CIDADE", Curitiba); }, {ok},
         "O CEP  89.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...",
         [](auto& t) { return t.edtcep->codeEdit(); }},
        {"postal code of the mask only", [](auto& t) { valor(t, "CEP", "  .   -   "); }, {}, {}, {}},
        {"no country", [](auto& t) { valor(t, "PAIS", QVariant()); }, {ok}, "País do Fornecedor" + faltaFornecedor,
         [](auto& t) { return t.edtpais->codeEdit(); }},
        {"abroad, without tax numbers",
         [](auto& t) {
             valor(t, "CIDADE", Miami);
             valor(t, "PAIS", 2496);
             valor(t, "CEP", QVariant());
             valor(t, "CNPJ_CPF", QVariant());
             valor(t, "IE_RG", QVariant());
         },
         {}, {}, {}},
        {"no CNPJ/CPF, answered yes", [](auto& t) { valor(t, "CNPJ_CPF", QVariant()); }, {B::Yes}, cnpj,
         [](auto& t) { return t.edtcnpj_cpf; }},
        {"no CNPJ/CPF, answered no", [](auto& t) { valor(t, "CNPJ_CPF", QVariant()); }, {B::No}, cnpj, {}},
        {"no CNPJ/CPF in a SPED company", [](auto& t) { valor(t, "CNPJ_CPF", QVariant()); }, {B::Yes}, cnpjSped,
         [](auto& t) { return t.edtcnpj_cpf; }, true},
        {"a CPF is never asked for its registration",
         [](auto& t) {
             valor(t, "CNPJ_CPF", "111.444.777-35");
             valor(t, "IE_RG", "NAO CONFERE");
         },
         {}, {}, {}},
        {"no registration, answered yes", [](auto& t) { valor(t, "IE_RG", QVariant()); }, {B::Yes}, ie,
         [](auto& t) { return t.edtie_rg; }},
        {"no registration, answered no", [](auto& t) { valor(t, "IE_RG", QVariant()); }, {B::No}, ie, {}},
        {"registration refused", [](auto& t) { valor(t, "IE_RG", "251.040.853"); }, {ok},
         "Inscrição Estadual Inválida. Vefique...", [](auto& t) { return t.edtie_rg; }},
        {"no phone, answered yes", [](auto& t) { valor(t, "FONE", "(   )     -    "); }, {B::Yes}, fone,
         [](auto& t) { return t.edtfone; }},
        {"no phone, answered no", [](auto& t) { valor(t, "FONE", " "); }, {B::No}, fone, {}},
        {"no supplier type", [](auto& t) { valor(t, "TIPO_FORNECEDOR", QVariant()); }, {ok},
         "Tipo do Fornecedor" + faltaFornecedor, [](auto& t) { return t.edttipo_fornecedor->codeEdit(); }},
        {"no account, none required", [](auto& t) { valor(t, "PLANO_CONTAS", QVariant()); }, {}, {}, {}},
        {"no account, required", [](auto& t) { valor(t, "PLANO_CONTAS", "  .  .  .  .   "); }, {ok},
         "Plano de Contas" + faltaFornecedor, [](auto& t) { return t.edtplano_contas->codeEdit(); }, false, true},
        {"account absent", [](auto& t) { valor(t, "PLANO_CONTAS", "09.09.09.09.999"); }, {ok},
         "O Plano de Contas 09.09.09.09.999  é do Tipo " + soAnalitico,
         [](auto& t) { return t.edtplano_contas->codeEdit(); }},
        {"account synthetic", [](auto& t) { valor(t, "PLANO_CONTAS", ContaSintetica); }, {ok},
         "O Plano de Contas 01.01.00.00.000 ATIVO é do Tipo Sintético" + soAnalitico,
         [](auto& t) { return t.edtplano_contas->codeEdit(); }},
        {"CNPJ with wrong check digits", [](auto& t) { valor(t, "CNPJ_CPF", "11.222.333/0001-82"); }, {ok},
         "C.N.P.J.  inválido.  Verifique...", [](auto& t) { return t.edtcnpj_cpf; }},
        {"CNPJ unformatted is stored formatted", [](auto& t) { valor(t, "CNPJ_CPF", "11222333000181"); }, {}, {}, {}},
    };
    for (const CasoGravacao& c : casos) {
        SCOPED_TRACE(c.caso);
        parametros(c.sped, c.obrigaPlano);
        executar("DELETE FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        for (ui::Button b : c.respostas)
            d.answer(b);
        Tfrmcad_fornecedor t;
        t.show();
        const int codigo = t.edtCadastro->text().toInt();
        preencher(t);
        c.alterar(t);
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(d.shown().size(), c.respostas.size());
        if (c.foco) {
            EXPECT_EQ(contarFornecedores(), 0);
            EXPECT_EQ(t.focusWidget(), c.foco(t));
            EXPECT_EQ(t.query1->state(), db::DatasetState::Insert); // what was typed stays
        } else {
            EXPECT_EQ(linhas("SELECT CADASTRO, CNPJ_CPF FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}})
                          .value(0)
                          .section('|', 0, 0)
                          .toInt(),
                      codigo);
            EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|FORNECEDOR TESTE ( %1 )").arg(codigo));
            const QString guardado = linhas("SELECT CNPJ_CPF FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}})
                                         .value(0);
            EXPECT_TRUE(guardado.isEmpty() || guardado == CnpjValido || guardado == "111.444.777-35") << guardado.toStdString();
        }
        t.close();
    }
}

TEST_P(Fornecedores, SavingMarksTheSpedReviewAndStampsTheDate)
{
    ScriptedDialogs d;
    {
        Tfrmcad_fornecedor t;
        t.show();
        const int codigo = t.edtCadastro->text().toInt();
        preencher(t);
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(linhas("SELECT ACERTO_CADASTRO_SPED_FISCAL, DATA_CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND "
                         "CADASTRO = :C",
                         {{"E", EmpresaAtual}, {"C", codigo}}),
                  QStringList{"1|10/05/2024 09:30:00"});
        EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|FORNECEDOR TESTE ( %1 )").arg(codigo));
        // A code chosen by the user keeps an empty date; a SPED company marks it reviewed.
        parametros(true, false);
        telasparties::digitarCodigo(t, QString::number(codigo + 1));
        ASSERT_EQ(t.query1->state(), db::DatasetState::Insert);
        preencher(t);
        valor(t, "CNPJ_CPF", "111.444.777-35");
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(linhas("SELECT ACERTO_CADASTRO_SPED_FISCAL, DATA_CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND "
                         "CADASTRO = :C",
                         {{"E", EmpresaAtual}, {"C", codigo + 1}}),
                  QStringList{"2|"});
    }
    // The SPED code shows only in a SPED company.
    Tfrmcad_fornecedor sped;
    sped.show();
    // Entering an empty registration date puts today's date there.
    telasparties::focarCampo(sped, sped.edtdata_cadastro);
    EXPECT_EQ(sped.query1->field("DATA_CADASTRO").asDateTime(), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    EXPECT_EQ(sped.edtdata_cadastro->text(), "10/05/2024");
    EXPECT_TRUE(sped.formulario()->isRowVisible(sped.edtparticipante_sped_fiscal));
    parametros(false, true);
    Tfrmcad_fornecedor outra;
    outra.show();
    EXPECT_FALSE(outra.formulario()->isRowVisible(outra.edtparticipante_sped_fiscal));
    EXPECT_EQ(qobject_cast<QLabel*>(outra.formulario()->labelForField(outra.edtplano_contas))->styleSheet(),
              "color: red;");
}

TEST_P(Fornecedores, TypingTheCnpjOfAnotherSupplier)
{
    const int dono = gravarFornecedor(40, "DONO DO CNPJ", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    const auto digitarCnpj = [&t](const QString& numero) {
        telasparties::focarCampo(t, t.edtcnpj_cpf);
        telasteste::digitar(t.edtcnpj_cpf, numero);
        telasparties::focarCampo(t, t.edtie_rg);
    };

    // Nothing else typed: that supplier comes, without a question.
    digitarCnpj("11222333000181");
    EXPECT_EQ(t.edtCadastro->text().toInt(), dono);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    EXPECT_EQ(t.edtnome->text(), "DONO DO CNPJ");
    EXPECT_TRUE(d.shown().empty());

    // Typed data would be lost: asked; "Não" empties the number and keeps the rest.
    t.limpar();
    telasparties::focarCampo(t, t.edtnome);
    telasteste::digitar(t.edtnome, "outro fornecedor");
    d.answer(ui::Button::No);
    digitarCnpj("11222333000181");
    EXPECT_EQ(d.lastText(), QStringLiteral("O CNPJ/CPF 11.222.333/0001-81 já pertence ao fornecedor %1 - DONO DO CNPJ. "
                                           "Deseja abrir esse cadastro? Os dados digitados serão descartados.")
                                .arg(dono));
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    EXPECT_TRUE(t.query1->field("CNPJ_CPF").isNull());
    EXPECT_EQ(t.edtcnpj_cpf->text(), "");
    EXPECT_EQ(t.query1->field("NOME").asString(), "OUTRO FORNECEDOR");
    // "Sim" opens it.
    d.answer(ui::Button::Yes);
    digitarCnpj("11.222.333/0001-81");
    EXPECT_EQ(t.edtCadastro->text().toInt(), dono);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);

    // The number of its own row is no other supplier's.
    digitarCnpj("11.222.333/0001-81");
    EXPECT_EQ(t.edtCadastro->text().toInt(), dono);
    EXPECT_EQ(d.shown().size(), 2u);
}

TEST_P(Fornecedores, LeavingTheCnpjField)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    telasteste::digitar(t.edtcnpj_cpf, "11144477735");
    telasparties::focarCampo(t, t.edtie_rg);
    EXPECT_EQ(t.edtcnpj_cpf->text(), "111.444.777-35");
    EXPECT_EQ(t.query1->field("CNPJ_CPF").asString(), "111.444.777-35");
    EXPECT_TRUE(d.shown().empty());

    // Five digits: told, and the focus comes back with the text selected.
    d.answerOk();
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    telasteste::digitar(t.edtcnpj_cpf, "12345");
    telasparties::focarCampo(t, t.edtie_rg);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), t.edtcnpj_cpf);
    EXPECT_EQ(t.edtcnpj_cpf->selectedText(), "12345");
    // F10 from there does not save: the field refused the number first.
    d.answerOk();
    telasparties::pressionar(t, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(contarFornecedores(), 0);
    QApplication::processEvents();
    // Towards "&Sair" or "&Limpar" nothing is said.
    const size_t antes = d.shown().size();
    telasparties::focarCampo(t, t.btnlimpar);
    EXPECT_EQ(d.shown().size(), antes);
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    telasteste::digitar(t.edtcnpj_cpf, "111.444.777-36");
    telasparties::focarCampo(t, t.btnSair);
    EXPECT_EQ(d.shown().size(), antes);
    // Punctuation only is emptied.
    d.answerOk();
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    telasteste::digitar(t.edtcnpj_cpf, "./-");
    telasparties::focarCampo(t, t.edtie_rg);
    EXPECT_EQ(d.lastText(), "C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(t.edtcnpj_cpf->text(), "");
    EXPECT_TRUE(t.query1->field("CNPJ_CPF").isNull());
    QApplication::processEvents();
}

// Tab goes through the fields in their order of entry, the two of a shared
// row one after the other where they stand, on the screen as the menu makes
// it at 1366x768: nothing typed after a Tab lands in a field further on (a
// number typed after the street landed in "País").
TEST_P(Fornecedores, TabFollowsTheOrderOfEntryThroughTheSharedRows)
{
    ScriptedDialogs d;
    std::unique_ptr<QWidget> janela(CriarFormulario(QStringLiteral("Tfrmcad_fornecedor")));
    auto* t = qobject_cast<Tfrmcad_fornecedor*>(janela.get());
    ASSERT_NE(t, nullptr);
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
    telasparties::focarCampo(*t, t->edtcnpj_cpf);
    const QList<QWidget*> ordem = {t->edtie_rg, t->edtnome, t->edtfantasia, t->edtendereco, t->edtnumero_endereco,
                                   t->edtcomplemento, t->edtbairro, t->edtcep->codeEdit(), t->edtcidade->codeEdit(),
                                   t->edtpais->codeEdit(), t->edtfone, t->edtfone_02, t->edtfax, t->edtcelular,
                                   t->edttipo_fornecedor->codeEdit()};
    for (QWidget* esperado : ordem) {
        const QString de = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        telasparties::pressionar(*t, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), esperado)
            << "Tab from " << de.toStdString() << " reached "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

TEST_P(Fornecedores, ANumberStoredMeanwhileByAnotherStationIsRefusedBySave)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    preencher(t);
    const int outro = gravarFornecedor(t.edtCadastro->text().toInt() + 50, "DA OUTRA ESTACAO", CnpjValido);
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O CNPJ/CPF 11.222.333/0001-81 já pertence ao fornecedor %1 - DA OUTRA "
                                           "ESTACAO. Verifique...")
                                .arg(outro));
    EXPECT_EQ(t.focusWidget(), t.edtcnpj_cpf);
    EXPECT_EQ(contarFornecedores(), 1);
    // Its own number when it is changed is no duplicate.
    t.limpar();
    telasparties::digitarCodigo(t, QString::number(outro));
    valor(t, "NOME", "MESMA ESTACAO");
    valor(t, "INATIVO", "2");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", outro}}),
              QStringList{"MESMA ESTACAO"});
}

TEST_P(Fornecedores, PostalCodeAndCityFillEachOther)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    QLineEdit* cep = t.edtcep->codeEdit();
    QLineEdit* cidade = t.edtcidade->codeEdit();
    telasparties::focarCampo(t, cep);
    telasteste::digitar(cep, "89010000");
    telasparties::focarCampo(t, cidade);
    EXPECT_EQ(t.query1->field("CEP").asString(), CepBlumenau);
    EXPECT_EQ(t.query1->field("CIDADE").asInt(), Blumenau);
    EXPECT_EQ(t.query1->field("PAIS").asInt(), 1058);
    EXPECT_EQ(t.edtcidade->descriptionText(), "BLUMENAU");
    EXPECT_EQ(t.cbestado->currentText(), "SC");
    EXPECT_EQ(t.edtpais->descriptionText(), "BRASIL");
    EXPECT_TRUE(d.shown().empty());

    // A city the postal code does not belong to: told, city, state and country cleared.
    d.answerOk();
    telasteste::digitar(cidade, QString::number(Curitiba));
    telasparties::focarCampo(t, t.edtfone);
    EXPECT_EQ(d.lastText(), "O CEP  89.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...");
    EXPECT_TRUE(t.query1->field("CIDADE").isNull());
    EXPECT_TRUE(t.query1->field("PAIS").isNull());
    EXPECT_EQ(t.edtcidade->descriptionText(), "");
    EXPECT_EQ(t.cbestado->currentText(), "");
    // The lookup's choice is held against the postal code too.
    RegistrarFormulario(QStringLiteral("Tfrmcons_cidade"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolher = Curitiba;
    d.answerOk();
    t.edtcidade->runLookup(ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "O CEP  89.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...");
    EXPECT_TRUE(t.query1->field("CIDADE").isNull());
    ConsultaRoteirizada::escolher = Blumenau;
    t.edtcidade->runLookup(ui::Trigger::Key);
    EXPECT_EQ(t.query1->field("CIDADE").asInt(), Blumenau);
    EXPECT_EQ(t.query1->field("PAIS").asInt(), 1058);
    ConsultaRoteirizada::escolher = 0;
    RegistrarTelasParties();

    // An unknown postal code declined: refused with the typing kept and the
    // focus back in it; the address stored stays. Emptied, it is left and
    // the city goes with it.
    d.answer(ui::Button::No).answerOk();
    telasparties::focarCampo(t, cep);
    telasteste::digitar(cep, "89999111");
    telasparties::focarCampo(t, cidade);
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text, "CEP  89.999-111  Inexistente.\r\rDesejas Cadastrar o CEP ?");
    EXPECT_EQ(d.lastText(), "CEP  89.999-111  Inexistente. Verifique...\r\nF3 - Abre tela de cadastro");
    EXPECT_EQ(QApplication::focusWidget(), cep);
    EXPECT_EQ(cep->displayText(), "89.999-111");
    EXPECT_EQ(t.query1->field("CEP").asString(), CepBlumenau);
    EXPECT_EQ(t.query1->field("CIDADE").asInt(), Blumenau);
    telasteste::digitar(cep, "");
    telasparties::focarCampo(t, cidade);
    EXPECT_TRUE(t.query1->field("CEP").isNull());
    EXPECT_TRUE(t.query1->field("CIDADE").isNull());
    // A city without a postal code, then the postal code emptied: no question, all cleared.
    telasteste::digitar(cidade, QString::number(Curitiba));
    telasparties::focarCampo(t, cep);
    EXPECT_EQ(t.query1->field("CIDADE").asInt(), Curitiba);
    EXPECT_EQ(t.cbestado->currentText(), "PR");
    telasteste::digitar(cep, "89010000");
    telasparties::focarCampo(t, cidade);
    EXPECT_EQ(t.query1->field("CIDADE").asInt(), Blumenau);
    const size_t antes = d.shown().size();
    telasparties::focarCampo(t, cep);
    telasteste::digitar(cep, "");
    telasparties::focarCampo(t, cidade);
    EXPECT_EQ(d.shown().size(), antes);
    EXPECT_TRUE(t.query1->field("CEP").isNull());
    EXPECT_TRUE(t.query1->field("CIDADE").isNull());
    EXPECT_TRUE(t.query1->field("PAIS").isNull());
}

TEST_P(Fornecedores, TheNatureMatchesWhereTheSupplierIs)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    preencher(t); // in the company's state
    QLineEdit* natureza = t.edtnatureza_operacao->codeEdit();
    const auto digitarNatureza = [&](const QString& codigo) {
        telasparties::focarCampo(t, natureza);
        telasteste::digitar(natureza, codigo);
        telasparties::focarCampo(t, t.edtplano_contas->codeEdit());
    };
    d.answerOk();
    digitarNatureza("2.102");
    EXPECT_EQ(d.lastText(), "O Fornecedor FORNECEDOR TESTE está cadastrado dentro do estado \r"
                            "Impossível utilizar a Natureza de Operação 2.102");
    EXPECT_TRUE(t.query1->field("NATUREZA_OPERACAO").isNull());
    EXPECT_EQ(t.edtnatureza_operacao->descriptionText(), "");
    digitarNatureza("1.102");
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString(), "1.102");
    EXPECT_EQ(t.edtnatureza_operacao->descriptionText(), "COMPRA NO ESTADO");

    // Another state.
    valor(t, "CIDADE", Curitiba);
    valor(t, "CEP", QVariant());
    d.answerOk();
    digitarNatureza("1.102");
    EXPECT_EQ(d.lastText(), "O Fornecedor FORNECEDOR TESTE está cadastrado fora do estado \r"
                            "Impossível utilizar a Natureza de Operação 1.102");
    EXPECT_TRUE(t.query1->field("NATUREZA_OPERACAO").isNull());
    // The lookup's choice is stored as chosen, and held to the rule when the field is left.
    RegistrarFormulario(QStringLiteral("Tfrmcons_natureza_operacao"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolherTexto = QStringLiteral("1.102");
    telasparties::focarCampo(t, natureza);
    const size_t antesEscolha = d.shown().size();
    t.edtnatureza_operacao->runLookup(ui::Trigger::Key);
    EXPECT_EQ(d.shown().size(), antesEscolha);
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString(), "1.102");
    d.answerOk();
    telasparties::focarCampo(t, t.edtplano_contas->codeEdit());
    EXPECT_EQ(d.lastText(), "O Fornecedor FORNECEDOR TESTE está cadastrado fora do estado \r"
                            "Impossível utilizar a Natureza de Operação 1.102");
    EXPECT_TRUE(t.query1->field("NATUREZA_OPERACAO").isNull());
    ConsultaRoteirizada::escolherTexto = QStringLiteral("2.102");
    t.edtnatureza_operacao->runLookup(ui::Trigger::Key);
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString(), "2.102");
    // Closed without a choice: the nature stays.
    ConsultaRoteirizada::escolherTexto = QString();
    t.edtnatureza_operacao->runLookup(ui::Trigger::Key);
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString(), "2.102");
    // Chosen with its "..." while the caret is in another field: held to the
    // rule at once, as the field is never left.
    telasparties::focarCampo(t, t.edtplano_contas->codeEdit());
    ConsultaRoteirizada::escolherTexto = QStringLiteral("1.102");
    d.answerOk();
    telasteste::clicar(t.edtnatureza_operacao->button());
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), "O Fornecedor FORNECEDOR TESTE está cadastrado fora do estado \r"
                            "Impossível utilizar a Natureza de Operação 1.102");
    EXPECT_TRUE(t.query1->field("NATUREZA_OPERACAO").isNull());
    ConsultaRoteirizada::escolherTexto.reset();
    RegistrarTelasParties();

    // A state the company has no rate for takes any nature.
    valor(t, "CIDADE", Miami);
    const size_t antes = d.shown().size();
    digitarNatureza("1.102");
    digitarNatureza("2.102");
    EXPECT_EQ(d.shown().size(), antes);
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString(), "2.102");
}

TEST_P(Fornecedores, DeleteRefusedWhileMovementsNameTheSupplier)
{
    const int codigo = gravarFornecedor(7, "COM MOVIMENTO");
    const QString recusa = QStringLiteral(
        "O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");
    const char* movimentos[] = {
        "INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ) VALUES (:E, 'NF', :F, 1, '1', 1)",
        "INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO COTACAO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO ADIANTAMENTO_PAGAMENTO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
        "INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 1, :F)",
    };
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    for (const char* movimento : movimentos) {
        const QString sql = QString::fromLatin1(movimento);
        SCOPED_TRACE(sql.toStdString());
        executar(sql, {{"E", EmpresaAtual}, {"F", codigo}});
        telasparties::digitarCodigo(t, QString::number(codigo));
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(t.edtCadastro->text().toInt(), codigo); // still on the supplier
        EXPECT_EQ(contarFornecedores(), 1);
        const QString tabela = sql.section(' ', 2, 2);
        executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}});
    }

    // Free of movements: it goes, and its properties with it.
    executar("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO) VALUES (:E, :C, 1, 'SITIO')",
             {{"E", EmpresaAtual}, {"C", codigo}});
    executar("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO) VALUES (:E, :C, 2, 'FAZENDA')",
             {{"E", EmpresaAtual}, {"C", codigo}});
    t.limpar();
    telasparties::digitarCodigo(t, QString::number(codigo));
    EXPECT_EQ(t.dbpropriedade->dados.recordCount(), 2);
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(contarFornecedores(), 0);
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IT_FORNECEDOR_PROPRIEDADE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"0"});
    EXPECT_EQ(historico().value(0), QStringLiteral("Exclusão|COM MOVIMENTO ( %1 )").arg(codigo));
    // A later supplier under the same code starts without properties.
    gravarFornecedor(codigo, "NOVO NO MESMO CODIGO");
    telasparties::digitarCodigo(t, QString::number(codigo));
    EXPECT_EQ(t.edtnome->text(), "NOVO NO MESMO CODIGO");
    EXPECT_EQ(t.dbpropriedade->dados.recordCount(), 0);
}

KELMARIS_ON_BOTH_ENGINES(Fornecedores);
