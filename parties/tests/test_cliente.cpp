// The customer screen: the rules it derives, the checks of the save in their
// order, the state registration and its kind, the reference fields, the copy
// into the other companies, deletion, the credit-bureau files, the sale-block
// reason and the address screen.
#include "parties/cnpj_cpf.h"
#include "parties/regras_cliente.h"
#include "parties/tests/clientes_teste.h"
#include "parties/ucad_cliente_endereco_cobranca.h"
#include "parties/ucad_cliente_motivo_bloquear_venda.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"
#include "frames/grade_detalhe.h"
#include "platform/ui/table_model.h"

#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTemporaryDir>

#include <functional>

using testsupport::ScriptedDialogs;
using namespace clientesteste;

namespace {

// Exercises the customer screen, from the plain rules behind it to the rows, history entries and
// files it leaves. Many tests follow one path: preencherCliente fills a new row, a column is
// changed or typed in, gravar runs the checks, and the outcome is read back with SQL or from the
// dialogs ScriptedDialogs recorded. Answers are queued before the action that raises the dialogs.
// Some tests also set globals such as ClienteAtual and PastaServidor, which must hold their value
// before the screen that uses them acts.
const QString faltaCliente = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Writes straight to the dataset field, without keystrokes or a change of focus, so the save meets
// the value before any check made on leaving the field. An empty QVariant is how the cases clear a
// column.
void valorCliente(Tfrmcad_cliente& t, const char* coluna, const QVariant& v)
{
    t.query1->field(QString::fromLatin1(coluna)).setValue(v);
}

// Shows null as "<null>", so that a cleared column and one holding an empty text give different
// results in a comparison.
QString textoCampo(Tfrmcad_cliente& t, const char* coluna)
{
    const db::Field f = t.query1->field(QString::fromLatin1(coluna));
    return f.isNull() ? QStringLiteral("<null>") : f.asString();
}

} // namespace

// ---- Rules without a screen ------------------------------------------------------------------

TEST(RegrasCliente, DerivationsAndTheStateRegistration)
{
    // The kind of person comes from a complete number in its mask. The same eleven CPF digits
    // without punctuation give no kind, and neither does a number cut short.
    EXPECT_EQ(TipoPessoaCliente(CpfValido), "Física");
    EXPECT_EQ(TipoPessoaCliente(CnpjValido), "Jurídica");
    EXPECT_EQ(TipoPessoaCliente("11144477735"), "");
    EXPECT_EQ(TipoPessoaCliente("111.444"), "");
    // Both spellings end as "ISENTO" in capitals, while a real registration number passes through
    // unchanged.
    EXPECT_EQ(IeRgAoGravar("ISENTA"), "ISENTO");
    EXPECT_EQ(IeRgAoGravar("isento"), "ISENTO");
    EXPECT_EQ(IeRgAoGravar("251.040.852"), "251.040.852");

    // One call of IeRgDigitada: the text typed, the kind chosen so far and the tax id, followed by
    // the registration and the kind that must come back.
    struct Caso {
        const char* digitado;
        const char* tipo;
        QString cnpj;
        const char* ie;
        const char* tipoFinal;
    };
    // In the second row the kind already chosen wins over the number typed. In the last one the
    // number stays, but the CPF turns "CONTRIBUINTE" into "NÃO CONTRIBUINTE".
    const Caso casos[] = {
        {"ISENTA", "", CnpjValido, "ISENTO", "ISENTO"},
        {"251.040.852", "ISENTO", CnpjValido, "ISENTO", "ISENTO"},
        {"251.040.852", "", CnpjValido, "251.040.852", "CONTRIBUINTE"},
        {"1234567", "CONTRIBUINTE", CpfValido, "1234567", "NÃO CONTRIBUINTE"},
    };
    for (const Caso& c : casos) {
        const InscricaoCliente r = IeRgDigitada(c.digitado, c.tipo, c.cnpj);
        EXPECT_EQ(r.ieRg, c.ie) << c.digitado;
        EXPECT_EQ(r.tipoIe, c.tipoFinal) << c.digitado;
    }
    // Here the kind is what changes. "ISENTO" replaces the number, and "CONTRIBUINTE" clears the
    // word "ISENTO", which is no number, but leaves a real number alone.
    EXPECT_EQ(TipoIeEscolhido("ISENTO", "251.040.852").ieRg, "ISENTO");
    EXPECT_EQ(TipoIeEscolhido("CONTRIBUINTE", "ISENTO").ieRg, "");
    EXPECT_EQ(TipoIeEscolhido("CONTRIBUINTE", "251.040.852").ieRg, "251.040.852");
}

TEST(RegrasCliente, FilesCopiesAndTheLookupFilter)
{
    // Only the company is padded to two digits: company 1, customer 250, query 1 give
    // "Cliente_01_250_1.pdf", and company 12 stays "12".
    EXPECT_EQ(ArquivoConsultaSerasa(1, 250, 1), "Cliente_01_250_1.pdf");
    EXPECT_EQ(ArquivoConsultaSerasa(12, 7, 30), "Cliente_12_7_30.pdf");
    // The second argument is the tax id found under the same code in the other company, and
    // nullopt means that the code is free there.
    EXPECT_EQ(DecidirCopiaCliente(CnpjValido, std::nullopt), DestinoCopiaCliente::Gravar);
    // Punctuation does not count: the bare digits are the same CNPJ, so the copy may overwrite
    // that row.
    EXPECT_EQ(DecidirCopiaCliente(CnpjValido, QString("11222333000181")), DestinoCopiaCliente::Gravar);
    EXPECT_EQ(DecidirCopiaCliente(CnpjValido, CpfValido), DestinoCopiaCliente::CodigoDeOutro);
    // Two empty tax ids do not prove that both rows are the same customer, so the code counts as
    // someone else's and the row is left alone.
    EXPECT_EQ(DecidirCopiaCliente(QString(), QString()), DestinoCopiaCliente::CodigoDeOutro);
    EXPECT_EQ(MensagemCopiaRecusada({"2", "5"}),
              "Cliente não copiado para a(s) empresa(s) 2, 5: o código pertence a outro cliente.");

    FiltroCliente f;
    EXPECT_TRUE(CondicoesFiltroCliente(f).sql.isEmpty());
    f.vendedor = 7;
    f.estado = "SC";
    f.cidade = "SANTA BARBARA D'OESTE";
    f.ramoAtividade = 3;
    const CondicoesConsulta c = CondicoesFiltroCliente(f);
    // Every value bound: an apostrophe never reaches the statement.
    EXPECT_FALSE(c.sql.contains("OESTE"));
    EXPECT_EQ(c.valores.value("FILTRO_CIDADE").toString(), "SANTA BARBARA D'OESTE");
    // Four filter fields were set, so four values are bound; the fields left unset add none.
    EXPECT_EQ(c.valores.size(), 4);
}

// ---- The save -------------------------------------------------------------------------------

namespace {

// One attempt to save a customer and the way it must end. The loop in the test below fills a
// complete customer, lets alterar change it, saves, and compares the dialogs, the focus and the
// stored rows with the other members.
struct CasoGravacaoCliente {
    const char* caso;
    // Runs after preencherCliente, so it needs to touch just the columns its case is about.
    std::function<void(Tfrmcad_cliente&)> alterar;
    // Answers in the order the dialogs appear. The size is also the number of dialogs expected, so
    // an entry too many or too few fails the case.
    std::vector<ui::Button> respostas;
    QString mensagem; // the last text shown; empty: none
    // The field the save stopped in; null: the customer was stored.
    std::function<QWidget*(Tfrmcad_cliente&)> foco;
    int pagina = -1; // the page shown when it stopped (-1: not checked)
    // Company switches turned on for this case. The loop turns off those of its list that are not
    // named here, so nothing carries over from the case before.
    std::vector<const char*> chaves = {};
};

} // namespace

TEST_P(Clientes, TheSaveChecksInTheirOrder)
{
    using B = ui::Button;
    const auto ok = B::Ok;
    const QString cnpj = QStringLiteral("O CNPJ/CPF do Cliente não foi Informado. Desejas Informar o CNPJ/CPF do Cliente ?");
    // Takes the place of the wording above when GERA_SPED_FISCAL is on. The \r inside it is part
    // of the text compared.
    const QString cnpjSped = QStringLiteral("O CNPJ/CPF do Cliente não foi Informado. Este campo é Obrigatório\r"
                                            "para a Geração do SPED FISCAL. Desejas Informar o CNPJ/CPF do Cliente ?");
    const QString ie = QStringLiteral(
        "A Inscrição Estadual do Cliente não foi Informado. Desejas Informar a Inscrição Estadual do Cliente ?");
    const QString fone = QStringLiteral("Não foi informado número do telefone para o Cliente. Deseja cadastrar?");
    const QString email = QStringLiteral("Não foi informado endereço de e-mail para o Cliente. Deseja cadastrar?");
    const QString enquadramento = QStringLiteral("Tipo do Enquadramento Tributário Inválido. Verifique...");
    // Moves the customer abroad (state "EX", another country) and empties the postal code, tax
    // ids, tax framework and district. The save accepts these gaps abroad, except for the district
    // when UTILIZA_NFE is on.
    const auto exterior = [](Tfrmcad_cliente& t) {
        valorCliente(t, "CODIGO_CIDADE", Miami);
        valorCliente(t, "CIDADE", "MIAMI");
        valorCliente(t, "ESTADO", "EX");
        valorCliente(t, "PAIS", 2496);
        for (const char* c : {"CEP", "CNPJ_CPF", "IE_RG", "ENQUADRAMENTO_TRIBUTARIO", "BAIRRO"})
            valorCliente(t, c, QVariant());
    };
    Tfrmcad_cliente* u = nullptr;
    // Indexes of the tab pages that hold the refused fields. Comparing them with the current page
    // shows that the save brought the right page forward before setting the focus.
    const int vendas = 0, frete = 1;
    // Each row spoils little more than the column it is about, so the check that stops the save is
    // the one named. No message and no foco means stored silently; a message without foco means
    // the question was answered "No" and the save went on.
    const CasoGravacaoCliente casos[] = {
        {"complete", [](auto&) {}, {}, {}, {}},
        {"inactive with a name only",
         [](auto& t) {
             // Empties the columns whose absence stops or questions an active customer in the
             // cases below. With INATIVO at "2" the name alone is enough, and not one dialog
             // appears.
             for (const char* c : {"ENDERECO", "NUMERO_ENDERECO", "CEP", "CODIGO_CIDADE", "PAIS", "CNPJ_CPF", "IE_RG",
                                   "FONE", "PLANO_CONTAS", "EMAIL", "ENQUADRAMENTO_TRIBUTARIO"})
                 valorCliente(t, c, QVariant());
             valorCliente(t, "INATIVO", "2");
         },
         {}, {}, {}},
        {"no name", [](auto& t) { valorCliente(t, "NOME", " "); }, {ok}, "Nome do Cliente" + faltaCliente,
         [](auto& t) { return t.edtnome; }},
        {"no street", [](auto& t) { valorCliente(t, "ENDERECO", " "); }, {ok}, "Endereço do Cliente" + faltaCliente,
         [](auto& t) { return t.edtendereco; }},
        {"no number", [](auto& t) { valorCliente(t, "NUMERO_ENDERECO", QVariant()); }, {ok},
         "Número do Endereço do Cliente" + faltaCliente, [](auto& t) { return t.edtnumero_endereco; }},
        {"no city",
         [](auto& t) {
             // The postal code is emptied with the city, so the check of one against the other has
             // nothing to compare and the city itself is what is refused.
             valorCliente(t, "CODIGO_CIDADE", QVariant());
             valorCliente(t, "CEP", QVariant());
         },
         {ok}, "Cidade do Cliente" + faltaCliente, [](auto& t) { return t.edtcodigo_cidade->codeEdit(); }},
        {"postal code of another city",
         [](auto& t) {
             // The postal code stays 89.010-000, which belongs to Blumenau, while the city becomes
             // Curitiba. The message names the city the customer has, not the one of the postal
             // code.
             valorCliente(t, "CODIGO_CIDADE", Curitiba);
             valorCliente(t, "CIDADE", "CURITIBA");
             valorCliente(t, "ESTADO", "PR");
         },
         {ok}, "O CEP  89.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...",
         [](auto& t) { return t.edtcep->codeEdit(); }},
        {"no country", [](auto& t) { valorCliente(t, "PAIS", QVariant()); }, {ok}, "Pais do Cliente" + faltaCliente,
         [](auto& t) { return t.edtpais->codeEdit(); }},
        {"a company without tax framework",
         [](auto& t) { valorCliente(t, "ENQUADRAMENTO_TRIBUTARIO", QVariant()); }, {ok}, enquadramento,
         [](auto& t) { return t.cbenquadramento_tributario; }, vendas},
        {"an individual passes with none",
         [](auto& t) {
             // The CPF makes this customer an individual: the save then neither demands a tax
             // framework nor asks about the empty registration, so no answer is queued.
             valorCliente(t, "ENQUADRAMENTO_TRIBUTARIO", QVariant());
             valorCliente(t, "CNPJ_CPF", CpfValido);
             valorCliente(t, "IE_RG", QVariant());
         },
         {}, {}, {}},
        {"abroad skips district and tax ids", exterior, {}, {}, {}},
        {"no CNPJ/CPF, answered yes", [](auto& t) { valorCliente(t, "CNPJ_CPF", QVariant()); }, {B::Yes}, cnpj,
         [](auto& t) { return t.edtcnpj_cpf; }},
        {"no CNPJ/CPF, answered no", [](auto& t) { valorCliente(t, "CNPJ_CPF", QVariant()); }, {B::No}, cnpj, {}},
        {"no CNPJ/CPF in a SPED company", [](auto& t) { valorCliente(t, "CNPJ_CPF", QVariant()); }, {B::Yes},
         cnpjSped, [](auto& t) { return t.edtcnpj_cpf; }, -1, {"GERA_SPED_FISCAL"}},
        {"no registration, answered yes", [](auto& t) { valorCliente(t, "IE_RG", QVariant()); }, {B::Yes}, ie,
         [](auto& t) { return t.edtie_rg; }},
        {"no registration, answered no", [](auto& t) { valorCliente(t, "IE_RG", QVariant()); }, {B::No}, ie, {}},
        {"registration refused", [](auto& t) { valorCliente(t, "IE_RG", "251.040.853"); }, {ok},
         "Inscrição Estadual Inválida. Vefique...", [](auto& t) { return t.edtie_rg; }},
        {"no phone, answered yes", [](auto& t) { valorCliente(t, "FONE", "(   )     -    "); }, {B::Yes}, fone,
         [](auto& t) { return t.edtfone; }},
        {"abroad still asked for the phone",
         [&exterior](auto& t) {
             // A null phone counts as missing just like the one in the case before, which holds
             // nothing but the blanks and signs of its mask.
             exterior(t);
             valorCliente(t, "FONE", QVariant());
         },
         {B::Yes}, fone, [](auto& t) { return t.edtfone; }},
        {"no account", [](auto& t) { valorCliente(t, "PLANO_CONTAS", "  .  .  .  .   "); }, {ok},
         "Plano de Contas" + faltaCliente, [](auto& t) { return t.edtplano_contas->codeEdit(); }, vendas},
        {"account synthetic", [](auto& t) { valorCliente(t, "PLANO_CONTAS", ContaSintetica); }, {ok},
         "O Plano de Contas 01.01.00.00.000 ATIVO é do Tipo Sintético\rSomente é permitido lançar Plano de Contas do "
         "Tipo Analítico. Verifique...",
         [](auto& t) { return t.edtplano_contas->codeEdit(); }, vendas},
        {"no e-mail, answered yes", [](auto& t) { valorCliente(t, "EMAIL", " "); }, {B::Yes}, email,
         [](auto& t) { return t.edtemail; }, frete},
        {"no e-mail, answered no", [](auto& t) { valorCliente(t, "EMAIL", QVariant()); }, {B::No}, email, {}},
        {"sales nature required", [](auto&) {}, {ok}, "Natureza de Operação" + faltaCliente,
         [](auto& t) { return t.edtnatureza->codeEdit(); }, vendas, {"CLIENTE_OBRIGA_CFOP_VENDA"}},
        {"representative required", [](auto&) {}, {ok}, "Representante" + faltaCliente,
         [](auto& t) { return t.edtvendedor->codeEdit(); }, vendas, {"CLIENTE_OBRIGA_REPRESENTANTE"}},
        {"carrier switch without electronic invoices", [](auto&) {}, {}, {}, {}, -1, {"OBRIGA_TRANSPORTADORA_CLI"}},
        {"carrier required", [](auto&) {}, {ok}, "Transportadora" + faltaCliente,
         [](auto& t) { return t.edttransportadora->codeEdit(); }, frete, {"UTILIZA_NFE", "OBRIGA_TRANSPORTADORA_CLI"}},
        {"freight modality required", [](auto&) {}, {ok}, "Modalidade de Frete" + faltaCliente,
         [](auto& t) { return t.edtmodalidade_frete->codeEdit(); }, frete,
         {"UTILIZA_NFE", "OBRIGA_MODALIDADE_FRETE_CLI"}},
        {"freight modality 0 is a modality", [](auto& t) { valorCliente(t, "MODALIDADE_FRETE", 0); }, {}, {}, {}, -1,
         {"UTILIZA_NFE", "OBRIGA_MODALIDADE_FRETE_CLI"}},
        {"collection instruction required", [](auto&) {}, {ok}, "Instrução de Cobrança" + faltaCliente,
         [](auto& t) { return t.edtinstrucao_cobranca->codeEdit(); }, vendas,
         {"UTILIZA_NFE", "OBRIGA_INSTRUCAO_COBRANCA_CLI"}},
        {"electronic invoices need a district abroad too", exterior, {ok}, "Bairro" + faltaCliente,
         [](auto& t) { return t.edtbairro; }, -1, {"UTILIZA_NFE"}},
        {"CNPJ with wrong check digits", [](auto& t) { valorCliente(t, "CNPJ_CPF", "11.222.333/0001-82"); }, {ok},
         "C.N.P.J.  inválido.  Verifique...", [](auto& t) { return t.edtcnpj_cpf; }},
    };
    // Must hold each switch that a case names in chaves, because the loop turns on only what it
    // finds here. A name absent from this list would leave its case running with the switch off.
    const char* chaves[] = {"GERA_SPED_FISCAL",          "CLIENTE_OBRIGA_CFOP_VENDA",   "CLIENTE_OBRIGA_REPRESENTANTE",
                            "UTILIZA_NFE",               "OBRIGA_TRANSPORTADORA_CLI",   "OBRIGA_MODALIDADE_FRETE_CLI",
                            "OBRIGA_INSTRUCAO_COBRANCA_CLI"};
    (void)u;
    for (const CasoGravacaoCliente& c : casos) {
        // Adds the case's name to each failure inside the loop; without it the line numbers would
        // be the same for all cases.
        SCOPED_TRACE(c.caso);
        // Each switch is written for each case, on or off, and before the screen is created.
        for (const char* chave : chaves)
            parametro(chave, std::find_if(c.chaves.begin(), c.chaves.end(), [chave](const char* k) {
                                 // Compares the texts, not the pointers: two equal string literals
                                 // need not have the same address.
                                 return QString::fromLatin1(k) == QString::fromLatin1(chave);
                             }) != c.chaves.end());
        // Removes the customer a former case stored, so that the count below is 0 or 1 for this
        // case alone.
        executar("DELETE FROM CLIENTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        for (ui::Button b : c.respostas)
            d.answer(b);
        Tfrmcad_cliente t;
        t.show();
        preencherCliente(t);
        c.alterar(t);
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem);
        // The last text alone would hide an extra question asked earlier, so the number of dialogs
        // is checked as well.
        EXPECT_EQ(d.shown().size(), c.respostas.size());
        // The presence of foco selects the outcome: stopped, with nothing stored, the row still
        // new and the focus in the refused field, or saved, with exactly one customer in the
        // table.
        if (c.foco) {
            EXPECT_EQ(contarClientes(), 0);
            // Asks the screen for its own focus widget, which Qt remembers for each window, so the
            // check does not depend on the window being the active one.
            EXPECT_EQ(t.focusWidget(), c.foco(t));
            if (c.pagina >= 0)
                EXPECT_EQ(t.pc->currentIndex(), c.pagina);
            EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        } else {
            EXPECT_EQ(contarClientes(), 1);
        }
        t.close();
    }
}

TEST_P(Clientes, SavingDerivesItsValuesAndLeavesOtherScreensColumns)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // Read before the save, because saving with the button moves the screen on to a new row and
    // the code would no longer be in the field.
    const int codigo = t.edtCadastro->text().toInt();
    preencherCliente(t);
    valorCliente(t, "CNPJ_CPF", CpfValido);
    // Typed in small letters: the save stores "ISENTO".
    t.query1->field("IE_RG").setText("isento");
    t.gravar(ui::Trigger::Button);
    // TIPO_PESSOA follows from the CPF. The registration date is compared to the second, which
    // needs a clock held still by the test setup. ACERTO_CADASTRO_SPED_FISCAL is 1 here and 2
    // after the later save with GERA_SPED_FISCAL on.
    EXPECT_EQ(linhas("SELECT TIPO_PESSOA, IE_RG, DATA_CADASTRO, ACERTO_CADASTRO_SPED_FISCAL, ENQUADRAMENTO_TRIBUTARIO, "
                     "TIPO_SUBSTITUICAO_TRIBUTARIA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"Física|ISENTO|10/05/2024 09:30:00|1|Lucro Real|Nenhuma"});
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|CLIENTE TESTE ( %1 )").arg(codigo));
    // The button's save starts a new row.
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);

    // The address screen and the reason screen wrote their columns meanwhile:
    // the next save of the customer keeps them.
    telasparties::digitarCodigo(t, QString::number(codigo));
    // ASSERT, since in a new row the steps below would store a second customer instead of changing
    // this one.
    ASSERT_EQ(t.query1->state(), db::DatasetState::Edit);
    // Written after the screen loaded its row, so the screen's values for these two columns are
    // out of date. A save that wrote back the whole row would wipe them out.
    executar("UPDATE CLIENTE SET ENDERECO_ENTREGA = 'RUA DA ENTREGA', MOTIVO_BLOQUEAR_VENDA = 'ATRASOS' "
             "WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", codigo}});
    valorCliente(t, "NOME", "CLIENTE RENOMEADO");
    // Turned on between the two saves so that the second one derives a different value, while
    // DATA_CADASTRO must keep the time of the first.
    parametro("GERA_SPED_FISCAL", true);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT NOME, ENDERECO_ENTREGA, MOTIVO_BLOQUEAR_VENDA, "
                     "ACERTO_CADASTRO_SPED_FISCAL, DATA_CADASTRO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"CLIENTE RENOMEADO|RUA DA ENTREGA|ATRASOS|2|10/05/2024 09:30:00"});
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(Clientes, TheStateRegistrationAndItsKindFollowEachOther)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // The CNPJ comes first because the kind depends on it: with a CPF, a typed number would give
    // "NÃO CONTRIBUINTE".
    valorCliente(t, "CNPJ_CPF", CnpjValido);
    // setText goes through the rules for typed text, which tie the two columns together. Each step
    // below starts from what the step before left, so their order matters.
    t.query1->field("IE_RG").setText(IeSc);
    EXPECT_EQ(textoCampo(t, "TIPO_IE"), "CONTRIBUINTE");
    t.query1->field("TIPO_IE").setText("ISENTO");
    EXPECT_EQ(textoCampo(t, "IE_RG"), "ISENTO");
    // Any number typed while the kind is "ISENTO" stays "ISENTO".
    t.query1->field("IE_RG").setText("123");
    EXPECT_EQ(textoCampo(t, "IE_RG"), "ISENTO");
    t.query1->field("TIPO_IE").setText("CONTRIBUINTE");
    // Leaving "ISENTO" clears the registration to null, not to an empty text, and the next number
    // typed is then accepted as it is.
    EXPECT_EQ(textoCampo(t, "IE_RG"), "<null>");
    t.query1->field("IE_RG").setText("ISENTA");
    EXPECT_EQ(textoCampo(t, "IE_RG"), "ISENTO");
    EXPECT_EQ(textoCampo(t, "TIPO_IE"), "ISENTO");
}

TEST_P(Clientes, ASecondEnterInTheRemarks)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // The page has to be in front before its editors can take the focus. It holds a tab widget of
    // its own, one tab for each kind of remark.
    t.pc->setCurrentIndex(t.paginaObservacoes);
    auto* sub = qobject_cast<QTabWidget*>(t.pc->widget(t.paginaObservacoes));
    // The cast gives null if the page is something other than a tab widget, and sub is
    // dereferenced right below.
    ASSERT_NE(sub, nullptr);
    // Sales remarks: the second Enter takes the first line break back.
    sub->setCurrentIndex(1);
    telasparties::focarCampo(t, t.mmobservacao_venda);
    QTest::keyClicks(t.mmobservacao_venda, "a");
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Return);
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Return);
    // The letter was typed small and is kept as a capital. No line break is left of the two
    // Enters, and the focus stays in the editor.
    EXPECT_EQ(t.mmobservacao_venda->toPlainText(), "A");
    EXPECT_EQ(QApplication::focusWidget(), t.mmobservacao_venda);
    // A click between two Enters: the second breaks the line where the caret
    // went, deleting nothing.
    t.mmobservacao_venda->selectAll();
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Delete);
    QTest::keyClicks(t.mmobservacao_venda, "ENTREGAR");
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Return);
    QTest::keyClicks(t.mmobservacao_venda, "LIGAR");
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Return);
    // textCursor returns a copy, so moving it does not move the caret. It is used just to find the
    // point on screen where the click has to land.
    QTextCursor inicio = t.mmobservacao_venda->textCursor();
    // "ENTREGAR" fills positions 0 to 7 and its line break is at 8, so 9 is the start of "LIGAR".
    // The Enter after the click breaks the line there and leaves an empty line between the two
    // words.
    inicio.setPosition(9);
    // The click goes to the viewport because cursorRect is given in the viewport's coordinates.
    QTest::mouseClick(t.mmobservacao_venda->viewport(), Qt::LeftButton, {},
                      t.mmobservacao_venda->cursorRect(inicio).center());
    QTest::keyClick(t.mmobservacao_venda, Qt::Key_Return);
    EXPECT_EQ(t.mmobservacao_venda->toPlainText(), "ENTREGAR\n\nLIGAR\n");
    EXPECT_EQ(QApplication::focusWidget(), t.mmobservacao_venda);
    // General remarks: the first break stays and the second Enter moves on.
    sub->setCurrentIndex(0);
    telasparties::focarCampo(t, t.mmobservacao);
    QTest::keyClicks(t.mmobservacao, "b");
    QTest::keyClick(t.mmobservacao, Qt::Key_Return);
    QTest::keyClick(t.mmobservacao, Qt::Key_Return);
    EXPECT_EQ(t.mmobservacao->toPlainText(), " B\n"); // after the blank of a new customer
    // Unlike in the sales remarks, the second Enter acts as a move to the next control, here the
    // sale-block box.
    EXPECT_EQ(QApplication::focusWidget(), t.ckbloquear_venda);
}

TEST_P(Clientes, CompanySwitchesShowTheirFields)
{
    // Opened with the parameters the test starts with: credit limit and price table shown,
    // equipment page and SPED participant hidden.
    Tfrmcad_cliente com;
    com.show();
    EXPECT_TRUE(com.edtlimite_credito->isVisible());
    EXPECT_TRUE(com.edttabela_preco_venda->isVisible());
    EXPECT_FALSE(com.pc->isTabVisible(com.paginaEquipamento));
    EXPECT_FALSE(com.edtparticipante_sped_fiscal->isVisible());
    com.close();
    // In these columns "2" turns a feature on and "1" turns it off, so this one update reverses
    // all four expectations checked above.
    executar("UPDATE PARSIS SET UTILIZA_LIMITE_CREDITO = '1', UTILIZA_TABELA_PRECO_VENDA = '1', "
             "USA_EQUIPAMENTO_CAD_CLIENTE = '2', GERA_SPED_FISCAL = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // The table was written directly, so the loaded parameters have to be read again before the
    // next screen is shown.
    dm->AbrirParametrosEmpresa();
    Tfrmcad_cliente sem;
    sem.show();
    EXPECT_FALSE(sem.edtlimite_credito->isVisible());
    EXPECT_FALSE(sem.edttabela_preco_venda->isVisible());
    EXPECT_TRUE(sem.pc->isTabVisible(sem.paginaEquipamento));
    EXPECT_TRUE(sem.edtparticipante_sped_fiscal->isVisible());
}

TEST_P(Clientes, OpenedBesideATimberOrderShowsItsCustomer)
{
    gravarCliente(57, "CLIENTE DO PEDIDO");
    executar("UPDATE PARSIS SET TIPO_PEDIDO_VENDA = 'Madereira' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    QWidget pedido;
    // A plain widget registered under the order's form name is enough: the customer screen needs
    // the name to be open, not a working order.
    RegistrarFormularioAberto(&pedido, QStringLiteral("Tfrmmov_pedido_venda_madereira"));
    // With the order registered and the company's order type "Madereira", the screen opens on this
    // customer instead of on a new row.
    ClienteAtual = 57;
    {
        Tfrmcad_cliente t;
        t.show();
        EXPECT_EQ(t.edtCadastro->text().toInt(), 57);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    }
    // The order is still registered here, so the zero alone is what makes the next screen start
    // with a new row.
    ClienteAtual = 0;
    Tfrmcad_cliente novo;
    novo.show();
    EXPECT_EQ(novo.query1->state(), db::DatasetState::Insert);
}

// ---- Reference fields ---------------------------------------------------------------------------

TEST_P(Clientes, ReferenceFieldsReadTheirRows)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'TRANSPORTES TRES')", e);
    // Code 0 is a real row in this table and in INDICADOR_FORMA_PAGAMENTO, not a sign for "nothing
    // chosen". It has to exist before the field can find it.
    garantirCodigoZero("MODALIDADE_FRETE");
    executar("INSERT INTO RAMO_ATIVIDADE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'VAREJO')", e);
    // This table has no company column, so the row is shared by all companies and may be there
    // already; a plain INSERT would then fail on the duplicate key.
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (9901, 'BANCO TESTE') MATCHING (CADASTRO)");
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'PROTESTAR')", e);
    executar("INSERT INTO REGIAO (EMPRESA, CADASTRO, NOME) VALUES (:E, 6, 'NORTE')", e);
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 8, 'LEI', 'Venda')", e);
    garantirCodigoZero("INDICADOR_FORMA_PAGAMENTO");
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, DESCRICAO_LISTA) VALUES (:E, 9, 'LISTA NOVE')", e);
    executar("UPDATE OR INSERT INTO MOTIVO_DESONERACAO_ICMS (CADASTRO, DESCRICAO) VALUES (9998, 'OUTROS') "
             "MATCHING (CADASTRO)");
    gravarCliente(2, "CLIENTE ASSOCIADO");

    // The description of row 0 is read from the table, not written here, so the test holds
    // whatever text that row carries.
    const QString modalidade = descricaoZero("MODALIDADE_FRETE");
    const QString indicador = descricaoZero("INDICADOR_FORMA_PAGAMENTO");
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // A code field with the column it fills, a code that is on file and the description that must
    // appear beside it.
    struct Caso {
        ui::DataCodeEdit* campo;
        const char* coluna;
        const char* codigo;
        QString descricao;
    };
    // Two of the fields, carrier and redispatch, read the same table, so both find row 3.
    // Representative 7 and country 1058 are not inserted above and must already be there.
    const Caso casos[] = {
        {t.edtvendedor, "VENDEDOR", "7", "VENDEDOR SETE"},
        {t.edttransportadora, "TRANSPORTADORA", "3", "TRANSPORTES TRES"},
        {t.edtredespacho, "REDESPACHO", "3", "TRANSPORTES TRES"},
        {t.edtmodalidade_frete, "MODALIDADE_FRETE", "0", modalidade},
        {t.edtramo_atividade, "RAMO_ATIVIDADE", "4", "VAREJO"},
        {t.edtbanco, "BANCO", "9901", "BANCO TESTE"},
        {t.edtinstrucao_cobranca, "INSTRUCAO_COBRANCA", "5", "PROTESTAR"},
        {t.edtassociado, "ASSOCIADO", "2", "CLIENTE ASSOCIADO"},
        {t.edtregiao, "REGIAO", "6", "NORTE"},
        {t.edtpais, "PAIS", "1058", "BRASIL"},
        {t.edtlegislacao, "LEGISLACAO", "8", "LEI"},
        {t.edtindicador_forma_pagamento, "INDICADOR_FORMA_PAGAMENTO", "0", indicador},
        {t.edttabela_preco_venda, "TABELA_PRECO_VENDA", "9", "LISTA NOVE"},
        {t.edtmotivo_desoneracao_icms, "MOTIVO_DESONERACAO_ICMS", "9998", "OUTROS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Starts from the first page each time, so the pages opened for the field before do not
        // influence this one.
        t.pc->setCurrentWidget(t.pc->widget(0));
        // Walks up from the field and brings forward each tab page it lies in, as a field on a
        // hidden page cannot take the focus. A page's parent is the stack inside the QTabWidget
        // and the tab widget is the parent of that stack, hence the two steps up. The inner test
        // covers the top of the chain, where there is no parent.
        for (QWidget* w = c.campo; w; w = w->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                abas->setCurrentWidget(w);
        QLineEdit* codigo = c.campo->codeEdit();
        telasparties::focarCampo(t, codigo);
        telasteste::digitar(codigo, c.codigo);
        // Leaving the field is what looks the code up, so the focus has to move to the name before
        // the column and the description are compared.
        telasparties::focarCampo(t, t.edtnome);
        EXPECT_EQ(textoCampo(t, c.coluna), c.codigo);
        EXPECT_EQ(c.campo->descriptionText(), c.descricao);
        // A code that is not on file is refused naming the field, with F3's
        // hint: the typing stays and the focus comes back to it.
        const size_t mensagens = d.shown().size();
        telasparties::focarCampo(t, codigo);
        // Must be a code that none of the tables in the list holds, or the refusal would not come.
        telasteste::digitar(codigo, "777");
        // Queued before the focus moves, since the refusal is raised while the field is being
        // left.
        d.answerOk();
        telasparties::focarCampo(t, t.edtnome);
        // ASSERT, because the text checked next would otherwise be that of an older message.
        ASSERT_EQ(d.shown().size(), mensagens + 1);
        EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 777 não está cadastrado em ")))
            << d.lastText().toStdString();
        // F3's hint where F3 registers the field's rows (its tooltip says so).
        const bool f3 = codigo->toolTip().contains(QStringLiteral("F3"));
        EXPECT_TRUE(d.lastText().endsWith(f3 ? QStringLiteral(" Verifique...\r\nF3 - Abre tela de cadastro")
                                             : QStringLiteral(" Verifique...")))
            << d.lastText().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        EXPECT_EQ(codigo->text().trimmed(), "777");
        EXPECT_EQ(c.campo->descriptionText(), "");
        // Emptied, it is left without a word.
        telasteste::digitar(codigo, "");
        telasparties::focarCampo(t, t.edtnome);
        EXPECT_EQ(d.shown().size(), mensagens + 1);
        // Null and not 0: for the freight modality and the payment indicator a 0 would mean a row
        // that exists.
        EXPECT_EQ(textoCampo(t, c.coluna), "<null>");
    }
}

TEST_P(Clientes, AccountWithBlankGroupsIsReadWhole)
{
    // The masked code keeps its blank positions: "01.02.__.__.___" is the account typed.
    const QString conta = QStringLiteral("01.02.  .  .   ");
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, :C, 'RECEITAS', 'Analítico')",
             {{"E", EmpresaAtual}, {"C", conta}});
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // Brings the tab pages around the account field forward, from the inside out, so that it can
    // take the focus.
    for (QWidget* w = t.edtplano_contas; w; w = w->parentWidget())
        if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            abas->setCurrentWidget(w);
    QLineEdit* codigo = t.edtplano_contas->codeEdit();
    telasparties::focarCampo(t, codigo);
    // Four digits are enough: the mask adds the dots and leaves the other groups blank, which
    // gives the code stored above.
    telasteste::digitar(codigo, "0102");
    telasparties::focarCampo(t, t.edtnome);
    // Trimming takes off only the blanks at the ends. The blank groups between the dots remain in
    // the comparison, so an account cut down to "01.02" would still fail.
    EXPECT_EQ(textoCampo(t, "PLANO_CONTAS").trimmed(), conta.trimmed());
    EXPECT_EQ(t.edtplano_contas->descriptionText(), "RECEITAS");
    // Tabbing through the field again keeps it.
    telasparties::focarCampo(t, codigo);
    telasparties::focarCampo(t, t.edtnome);
    EXPECT_EQ(textoCampo(t, "PLANO_CONTAS").trimmed(), conta.trimmed());
    EXPECT_EQ(t.edtplano_contas->descriptionText(), "RECEITAS");
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(Clientes, LookupsOfReferenceFields)
{
    garantirCodigoZero("MODALIDADE_FRETE");
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 8, 'LEI', 'Venda')",
             {{"E", EmpresaAtual}});
    // Replaces the real lookups before any of them is run. The scripted one answers with the
    // static member escolher and keeps the filter and the text it was given, so both can be
    // checked afterwards.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_modalidade_frete"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_legislacao"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_representante_venda"));
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // Modality 0 chosen is stored; leaving the lookup without a choice (-1) changes nothing.
    ConsultaRoteirizada::escolher = 0;
    t.edtmodalidade_frete->runLookup(ui::Trigger::Button);
    EXPECT_EQ(textoCampo(t, "MODALIDADE_FRETE"), "0");
    EXPECT_EQ(t.edtmodalidade_frete->descriptionText(), descricaoZero("MODALIDADE_FRETE"));
    ConsultaRoteirizada::escolher = -1;
    t.edtmodalidade_frete->runLookup(ui::Trigger::Button);
    EXPECT_EQ(textoCampo(t, "MODALIDADE_FRETE"), "0");
    // The legislation lookup lists sales texts only.
    ConsultaRoteirizada::escolher = 8;
    t.edtlegislacao->runLookup(ui::Trigger::Button);
    EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toString(), "Venda");
    EXPECT_EQ(textoCampo(t, "LEGISLACAO"), "8");
    // The representative lookup gets the name shown and leaves the customer index behind.
    ConsultaRoteirizada::escolher = 7;
    t.edtvendedor->runLookup(ui::Trigger::Button);
    EXPECT_EQ(textoCampo(t, "VENDEDOR"), "7");
    EXPECT_EQ(IndicePesquisaNome, "IDXNOME_CLIENTE");
    // For the representative a 0 is no choice, unlike for the modality above, so the field keeps
    // 7. The run still shows that the lookup received the name on display.
    ConsultaRoteirizada::escolher = 0;
    t.edtvendedor->runLookup(ui::Trigger::Button);
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, "VENDEDOR SETE");
    EXPECT_EQ(textoCampo(t, "VENDEDOR"), "7");
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(Clientes, TheSalesNatureMustMatchTheCustomersState)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    preencherCliente(t);
    // Enters a nature of operation as a user would. The sales page is opened first because a field
    // on a hidden page cannot take the focus, and moving on to the bank field is what sets off the
    // check against the customer's state.
    const auto digitarNatureza = [&t](const QString& natureza) {
        t.pc->setCurrentIndex(t.paginaVendas);
        telasparties::focarCampo(t, t.edtnatureza->codeEdit());
        telasteste::digitar(t.edtnatureza->codeEdit(), natureza);
        telasparties::focarCampo(t, t.edtbanco->codeEdit());
    };
    // Natures starting with 5 are for sales within the state and those with 6 for sales to another
    // one. For this customer in PR, 5102 is refused and leaves the column null, and 6102 is
    // stored.
    valorCliente(t, "ESTADO", "PR");
    d.answerOk();
    digitarNatureza("5102");
    EXPECT_EQ(d.lastText(), "O Cliente CLIENTE TESTE está cadastrado fora do estado \r"
                            "Impossível utilizar a Natureza de Operação 5102");
    EXPECT_EQ(textoCampo(t, "NATUREZA"), "<null>");
    digitarNatureza("6102");
    EXPECT_EQ(textoCampo(t, "NATUREZA"), "6102");
    // Within the state only the state's natures.
    valorCliente(t, "ESTADO", "SC");
    // The same 6102 that was accepted a moment ago is refused once the state is SC, so the check
    // goes by the customer's current state.
    d.answerOk();
    digitarNatureza("6102");
    EXPECT_EQ(d.lastText(), "O Cliente CLIENTE TESTE está cadastrado dentro do estado \r"
                            "Impossível utilizar a Natureza de Operação 6102");
    // A state without a rate row accepts any nature.
    valorCliente(t, "ESTADO", "RS");
    digitarNatureza("5102");
    EXPECT_EQ(textoCampo(t, "NATUREZA"), "5102");
    // Four natures were entered and two refused; the accepted ones must not have shown anything.
    EXPECT_EQ(d.shown().size(), 2u);
}

TEST_P(Clientes, TypingTheCnpjOfAnotherCustomerOpensIt)
{
    gravarCliente(15, "DONO DO CNPJ", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    // Typed as bare digits, while the stored customer has the number in its mask; the match has to
    // work all the same.
    telasteste::digitar(t.edtcnpj_cpf, "11222333000181");
    telasparties::focarCampo(t, t.edtie_rg);
    EXPECT_EQ(t.edtCadastro->text().toInt(), 15);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    EXPECT_TRUE(d.shown().empty());
    // Where the company lets customers share a number, nothing jumps.
    parametro("GRAVA_CNPJ_IGUAL_CLIENTE", true);
    // Starts again from a new row, so that the same typing now differs from the first round in the
    // parameter alone.
    t.limpar();
    telasparties::focarCampo(t, t.edtcnpj_cpf);
    telasteste::digitar(t.edtcnpj_cpf, "11222333000181");
    telasparties::focarCampo(t, t.edtie_rg);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
}

// ---- Copy, delete, credit limit ---------------------------------------------------------------------

// The customer saved on the way into a detail grid (the credit-bureau
// queries), then left with nothing more typed, reaches the other company too.
TEST_P(Clientes, ASaveOnTheWayIntoAGridIsCopiedToo)
{
    // Copies go to the active companies, so the others are set inactive. This has to come before
    // the receiving company is added, or it would be switched off with them.
    executar("UPDATE PARSIS SET INATIVO = '2' WHERE EMPRESA <> :E", {{"E", EmpresaAtual}});
    const int livre = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, INATIVO) VALUES (:E, 'OUTRA', 'SC', '1')",
             {{"E", livre}});
    // The copy needs the user's right to the customer screen in the receiving company too, not
    // just in the current one.
    concederAcessoEmpresa(livre, {QStringLiteral("frmcad_cliente")});
    pessoaComprovadaEm(livre);
    parametro("DUPLICA_CADASTRO_CLIENTE", true);
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    telasteste::mostrar(t);
    const int codigo = t.edtCadastro->text().toInt();
    preencherCliente(t);
    // Entering the grid saves the customer, without gravar being called here. The save is
    // therefore not the button's, and the copy has to follow from it as well.
    FocarNaPagina(t.dbconsulta_serasa);
    // Lets the work queued by the change of focus run before the tables are read.
    QApplication::processEvents();
    const QString sql = QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C");
    // ASSERT, because without the customer in this company an absent copy would say nothing about
    // the copying.
    ASSERT_EQ(linhas(sql, {{"E", EmpresaAtual}, {"C", codigo}}), QStringList{"CLIENTE TESTE"});
    EXPECT_EQ(linhas(sql, {{"E", livre}, {"C", codigo}}), QStringList{"CLIENTE TESTE"});
}

TEST_P(Clientes, CopyIntoTheOtherCompanies)
{
    // Only this test's companies are active.
    executar("UPDATE PARSIS SET INATIVO = '2' WHERE EMPRESA <> :E", {{"E", EmpresaAtual}});
    // One company for each outcome: in livre the code is free, in outro it belongs to another tax
    // id, in mesmo it is the same customer, and in alheia the same customer lies where the user
    // has no right to write.
    const int livre = testsupport::novaEmpresa();
    const int outro = testsupport::novaEmpresa();
    const int mesmo = testsupport::novaEmpresa();
    // The same customer, in a company where the person may not write customers.
    const int alheia = testsupport::novaEmpresa();
    for (int e : {livre, outro, mesmo, alheia})
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, INATIVO) VALUES (:E, 'OUTRA', 'SC', '1')",
                 {{"E", e}});
    for (int e : {livre, outro, mesmo}) {
        concederAcessoEmpresa(e, {QStringLiteral("frmcad_cliente")});
        pessoaComprovadaEm(e);
    }
    // The right given here is to another screen, so the user has access in this company but not to
    // its customers.
    concederAcessoEmpresa(alheia, {QStringLiteral("frmcad_produto")});
    pessoaComprovadaEm(alheia);
    // The representative exists only where the code is free.
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'VENDEDOR')", {{"E", livre}});
    parametro("DUPLICA_CADASTRO_CLIENTE", true);

    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    // The other companies' rows must clash with exactly this code, so it is read from the new row
    // before they are written.
    const int codigo = t.edtCadastro->text().toInt();
    gravarCliente(codigo, "OUTRO CLIENTE", CpfValido, outro);
    // Stored without punctuation, yet it is the CNPJ of the customer being saved, so this row gets
    // overwritten.
    gravarCliente(codigo, "NOME ANTIGO", "11222333000181", mesmo);
    gravarCliente(codigo, "NOME ALHEIO", "11222333000181", alheia);
    preencherCliente(t);
    valorCliente(t, "VENDEDOR", 7);
    // Two refusals are expected, one for the code in use and one for the absent right, and each
    // needs its Ok.
    d.answerOk().answerOk();
    t.gravar(ui::Trigger::Button);
    ASSERT_GE(d.shown().size(), 2u);
    // Counted from the end, because the two refusals are the last messages: first the company
    // whose code is taken, then the one without access.
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text,
              QStringLiteral("Cliente não copiado para a(s) empresa(s) %1: o código pertence a outro cliente.").arg(outro));
    EXPECT_EQ(d.lastText(), QStringLiteral("Cliente não copiado para a(s) empresa(s) %1: Usuário sem Permissão de "
                                           "Acesso ao cadastro de clientes nela(s).")
                                .arg(alheia));
    const QString sql = QStringLiteral("SELECT NOME, VENDEDOR, PLANO_CONTAS FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C");
    // Representative 7 exists in livre and is copied there, while in mesmo the column is left
    // empty. The account is left empty in both.
    EXPECT_EQ(linhas(sql, {{"E", livre}, {"C", codigo}}), QStringList{"CLIENTE TESTE|7|"});
    EXPECT_EQ(linhas(sql, {{"E", outro}, {"C", codigo}}), QStringList{"OUTRO CLIENTE||"});
    EXPECT_EQ(linhas(sql, {{"E", mesmo}, {"C", codigo}}), QStringList{"CLIENTE TESTE||"});
    EXPECT_EQ(linhas(sql, {{"E", alheia}, {"C", codigo}}), QStringList{"NOME ALHEIO||"});
    EXPECT_EQ(historico().value(0), QStringLiteral("Cópia|CLIENTE TESTE ( %1 )").arg(codigo));

    // Another station holds the customer in one of the companies: the
    // customer is stored here, and the user is told the copy was not made.
    {
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        // Setting the name to itself changes no value, but the open transaction holds the row
        // until the rollback. The save below therefore cannot write to this company.
        db::Query u(segura, "UPDATE CLIENTE SET NOME = NOME WHERE EMPRESA = :E AND CADASTRO = :C");
        u.setInt("E", mesmo);
        u.setInt("C", codigo);
        u.execute();
        t.carregar(codigo);
        valorCliente(t, "NOME", "NOME NOVO");
        d.answerOk();
        t.gravar(ui::Trigger::Button);
        // Released only after the save, since the row has to be held during the whole attempt to
        // copy.
        segura.rollback();
        executar("UPDATE PARSIS SET INATIVO = '2' WHERE EMPRESA = :E", {{"E", alheia}});
    }
    EXPECT_TRUE(d.lastText().startsWith("O Cliente foi gravado nesta empresa, mas a cópia para as outras empresas não "
                                        "foi feita: "))
        << d.lastText().toStdString();
    EXPECT_TRUE(d.lastText().endsWith("Grave novamente para copiar.")) << d.lastText().toStdString();
    // Only the name matters here, so the part before the first "|" is compared.
    EXPECT_EQ(linhas(sql, {{"E", EmpresaAtual}, {"C", codigo}}).value(0).section('|', 0, 0), "NOME NOVO");
    // This company was not held by the other station and still keeps the old name: one failed copy
    // undoes the others.
    EXPECT_EQ(linhas(sql, {{"E", livre}, {"C", codigo}}), QStringList{"CLIENTE TESTE|7|"});

    // A failure in the last company leaves every company as it was.
    executar("UPDATE CLIENTE SET NOME = 'ALTERADO' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", codigo}});
    // The callback receives each company's number and throws at mesmo. The name was changed to
    // "ALTERADO" beforehand, so a copy that had gone through in livre on its own would be seen
    // there.
    EXPECT_ANY_THROW(CopiarClienteOutrasEmpresas(EmpresaAtual, codigo, [mesmo](int empresa) {
        if (empresa == mesmo)
            throw std::runtime_error("falha");
    }));
    EXPECT_EQ(linhas(sql, {{"E", livre}, {"C", codigo}}), QStringList{"CLIENTE TESTE|7|"});
    // A save not started by the user's button copies nothing.
    executar("UPDATE PARSIS SET INATIVO = '2' WHERE EMPRESA IN (:A, :B, :C)", {{"A", livre}, {"B", outro}, {"C", mesmo}});
}

TEST_P(Clientes, DeleteRefusedWhileADocumentNamesTheCustomer)
{
    // Each of these tables must block the deletion by itself, so every round puts a single row
    // into a single table.
    const char* tabelas[] = {"RECEBER", "NOTA", "CONTROLE_INTERNO", "PEDIDO_VENDA", "ORCAMENTO",
                             "REQUISICAO_MATERIAL_CLIENTE", "ADIANTAMENTO_RECEBIMENTO", "DUPLICATA", "EBCT",
                             "CHEQUE_RECEBIDO"};
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    int codigo = 300;
    for (const char* tabela : tabelas) {
        SCOPED_TRACE(tabela);
        // A new customer for each table, 301 to 310. The one before cannot be deleted, and the row
        // naming it must not be the reason for the next refusal.
        ++codigo;
        gravarCliente(codigo, "CLIENTE MOVIMENTADO");
        // Only the columns the check reads: NOT NULL keys take their defaults.
        const QStringList chave = linhas(QStringLiteral(
            "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME "
            "= C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = '%1' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
                                             .arg(QString::fromLatin1(tabela)));
        // Company and customer come first, and the key columns read from the catalogue are added
        // only if they are not one of these two.
        QStringList colunas{"EMPRESA", "CLIENTE"}, valores{QString::number(EmpresaAtual), QString::number(codigo)};
        for (const QString& c : chave)
            if (!colunas.contains(c)) {
                colunas << c;
                // SERIE and DOCUMENTO get the 1 in quotes, as text; the remaining key columns get
                // the bare number.
                valores << (c == "SERIE" || c == "DOCUMENTO" ? "'1'" : "1");
            }
        // Names of tables and columns cannot be bound as parameters, so the statement is put
        // together from the list above and the database's own catalogue.
        executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QString::fromLatin1(tabela), colunas.join(", "), valores.join(", ")));
        telasparties::digitarCodigo(t, QString::number(codigo));
        // An Ok and no Yes: the refusal is told instead of the question that an allowed deletion
        // asks.
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(),
                  "O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");
        EXPECT_EQ(contarClientes() > 0, true);
        EXPECT_EQ(ler("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", codigo}}),
                  "CLIENTE MOVIMENTADO");
    }
}

TEST_P(Clientes, DeletingMovesTheCreditBureauFilesAside)
{
    QTemporaryDir servidor;
    // Must be set before the folders are built from it and before the screen moves files. It is
    // cleared at the end, since the temporary folder disappears with servidor.
    PastaServidor = servidor.path();
    gravarCliente(250, "CLIENTE CONSULTADO");
    executar("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ) VALUES (:E, 250, 1)", {{"E", EmpresaAtual}});
    const QString pasta = PastaConsultaSerasa(PastaServidor);
    QDir().mkpath(pasta);
    // Built with the screen's own naming functions, so that the deletion finds this file as the
    // one of query 1.
    const QString arquivo = QDir(pasta).filePath(ArquivoConsultaSerasa(EmpresaAtual, 250, 1));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 consulta");
    }
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    telasparties::digitarCodigo(t, "250");
    // Shows that the query row was loaded with the customer, before both are deleted.
    EXPECT_EQ(t.dbconsulta_serasa->dados.recordCount(), 1);
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(contarClientes(), 0);
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"0"});
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    const QStringList guardados = QDir(PastaConsultaSerasaExcluidos(PastaServidor)).entryList(QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    // The file keeps its name at the end, and endsWith leaves room for something put in front of
    // it. Together with the check above, this shows that it was moved and not erased.
    EXPECT_TRUE(guardados.first().endsWith(ArquivoConsultaSerasa(EmpresaAtual, 250, 1)));
    // A new customer of that code finds no file of the old one.
    PastaServidor.clear();
}

TEST_P(Clientes, TheCreditLimitNeedsTheSupervisorPassword)
{
    gravarCliente(80, "CLIENTE COM LIMITE");
    executar("UPDATE CLIENTE SET LIMITE_CREDITO = 500 WHERE EMPRESA = :E AND CADASTRO = 80", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    telasparties::digitarCodigo(t, "80");
    int pedidas = 0;
    bool aceitar = false;
    // Takes the place of the password prompt: it counts the requests and returns whatever aceitar
    // holds at that moment, as both are captured by reference.
    t.senhaSupervisor = [&] {
        ++pedidas;
        return aceitar;
    };
    t.pc->setCurrentIndex(t.paginaVendas);
    telasparties::focarCampo(t, t.edtlimite_credito);
    telasteste::digitar(t.edtlimite_credito, "900");
    d.answerOk();
    // Leaving the field with 900 asks for the password. As it is refused, the column goes back to
    // the 500 stored.
    telasparties::focarCampo(t, t.edtcodigo_ttd);
    EXPECT_EQ(d.lastText(), "Favor Informar a Senha de Administrador.");
    EXPECT_DOUBLE_EQ(t.query1->field("LIMITE_CREDITO").asDouble(), 500);
    aceitar = true;
    telasparties::focarCampo(t, t.edtlimite_credito);
    // Typed once more, because the refusal had put the old limit back.
    telasteste::digitar(t.edtlimite_credito, "900");
    telasparties::focarCampo(t, t.edtcodigo_ttd);
    EXPECT_DOUBLE_EQ(t.query1->field("LIMITE_CREDITO").asDouble(), 900);
    EXPECT_EQ(pedidas, 2);
    // Every exit with a value other than the stored one asks again; the
    // stored value asks nothing.
    telasparties::focarCampo(t, t.edtlimite_credito);
    telasparties::focarCampo(t, t.edtcodigo_ttd);
    // The customer has not been saved, so the stored limit is still 500. Passing through the field
    // with 900 asks a third time, although that value was accepted before.
    EXPECT_EQ(pedidas, 3);
    telasparties::focarCampo(t, t.edtlimite_credito);
    telasteste::digitar(t.edtlimite_credito, "500");
    telasparties::focarCampo(t, t.edtcodigo_ttd);
    EXPECT_EQ(pedidas, 3);
}

// ---- Credit bureau, sale block, addresses -----------------------------------------------------------

TEST_P(Clientes, CreditBureauFilesGoUnderTheirQueryRow)
{
    QTemporaryDir servidor, origem;
    PastaServidor = servidor.path();
    const QString pdf = QDir(origem.path()).filePath("consulta.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 resultado");
    }
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherCliente(t);
    QString escolhido = pdf;
    // Takes the place of the file dialog. escolhido is captured by reference, so emptying it later
    // plays the user who closes the dialog without a choice.
    t.escolherArquivo = [&escolhido] { return escolhido; };
    // The new customer is saved first and stays on the screen.
    t.anexarConsultaSerasa();
    EXPECT_EQ(contarClientes(), 1);
    // Saving with the button would have moved on to a new row. Here the customer has to stay,
    // since the query row hangs on it.
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    EXPECT_EQ(t.edtCadastro->text().toInt(), codigo);
    const QString primeiro =
        QDir(PastaConsultaSerasa(PastaServidor)).filePath(ArquivoConsultaSerasa(EmpresaAtual, codigo, 1));
    EXPECT_TRUE(QFileInfo::exists(primeiro));
    EXPECT_EQ(linhas("SELECT SEQ FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E AND CLIENTE = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"1"});
    // Another station took number 2 meanwhile: this one gets 3.
    executar("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ) VALUES (:E, :C, 2)",
             {{"E", EmpresaAtual}, {"C", codigo}});
    // Numbers 1 and 2 are in the table by now, although the screen itself stored only the first,
    // so the number has to come from the table and not from the rows on the screen.
    EXPECT_TRUE(t.anexarArquivoSerasa(pdf));
    EXPECT_EQ(linhas("SELECT SEQ FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E AND CLIENTE = :C ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              (QStringList{"1", "2", "3"}));
    // Another station stores the number drawn just before this one does:
    // the next number is drawn, and each row has its own file.
    t.aoNumerarConsulta = [this, codigo](int seq) {
        // Called with the number drawn, before the screen stores its row. It takes number 4 only,
        // so the first try collides and the second, with 5, goes through.
        if (seq == 4)
            executar("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ) VALUES (:E, :C, 4)",
                     {{"E", EmpresaAtual}, {"C", codigo}});
    };
    EXPECT_TRUE(t.anexarArquivoSerasa(pdf));
    EXPECT_EQ(linhas("SELECT SEQ FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E AND CLIENTE = :C ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(PastaConsultaSerasa(PastaServidor)).filePath(ArquivoConsultaSerasa(EmpresaAtual, codigo, 5))));
    // Number 4 is the other station's row, and the failed try must not leave a file under it.
    EXPECT_FALSE(QFileInfo::exists(
        QDir(PastaConsultaSerasa(PastaServidor)).filePath(ArquivoConsultaSerasa(EmpresaAtual, codigo, 4))));
    // Taken twice: told, and nothing stored.
    t.aoNumerarConsulta = [this, codigo](int seq) {
        // Takes whatever number is drawn, so the second try collides as well and the attachment is
        // given up.
        executar("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ) VALUES (:E, :C, :S)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"S", seq}});
    };
    d.answerOk();
    EXPECT_FALSE(t.anexarArquivoSerasa(pdf));
    EXPECT_EQ(d.lastText(), "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
    t.aoNumerarConsulta = {};
    // Takes out everything above 3, the rows the callback stored included, so that the counts
    // below start from three rows again.
    executar("DELETE FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E AND CLIENTE = :C AND SEQ > 3",
             {{"E", EmpresaAtual}, {"C", codigo}});
    // A file that cannot be copied leaves no query row.
    d.answerOk();
    EXPECT_FALSE(t.anexarArquivoSerasa(QDir(origem.path()).filePath("nao_existe.pdf")));
    EXPECT_EQ(d.lastText(), "Erro ao copiar o arquivo da consulta. Verifique...");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E AND CLIENTE = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"3"});
    // Attaching again to a stored query: a copy that fails keeps the file it had.
    auto& consultas = t.dbconsulta_serasa->dados;
    consultas.first();
    // The file compared below belongs to number 1, so the current row has to be that one.
    ASSERT_EQ(consultas.field("SEQ").asInt(), 1);
    // With the stored row in edit, the file is attached to this row and not to a new one.
    consultas.edit();
    d.answerOk();
    EXPECT_FALSE(t.anexarArquivoSerasa(QDir(origem.path()).filePath("nao_existe.pdf")));
    EXPECT_EQ(d.lastText(), "Erro ao copiar o arquivo da consulta. Verifique...");
    ASSERT_TRUE(QFileInfo::exists(primeiro));
    {
        QFile f(primeiro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The content is compared, not just the existence: a copy that emptied or cut the old file
        // before failing would be noticed here.
        EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 resultado"));
    }
    // No file chosen: nothing happens.
    escolhido.clear();
    const size_t mostradas = d.shown().size();
    t.anexarConsultaSerasa();
    EXPECT_EQ(d.shown().size(), mostradas);
    // Enter in the file column of a stored row starts a new row.
    consultas.cancel();
    GradeDetalhe* g = t.dbconsulta_serasa;
    FocarNaPagina(g);
    QApplication::processEvents();
    const auto* modelo = static_cast<const ui::DataTableModel*>(g->model());
    const int linhasAntes = modelo->rowCount();
    // The file column is the last one, and the Enter has to be pressed there to start a new row.
    g->setCurrentIndex(modelo->index(0, modelo->columnCount() - 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(modelo->rowCount(), linhasAntes + 1);
    // Rows count from 0, so the former number of rows is the index of the row just added.
    EXPECT_EQ(g->currentIndex().row(), linhasAntes);
    EXPECT_EQ(consultas.state(), db::DatasetState::Insert);
    consultas.cancel();
    PastaServidor.clear();
}

TEST_P(Clientes, TheSaleBlockReasonIsAskedForAStoredCustomer)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherCliente(t);
    int aberturas = 0;
    // Takes the place of opening the reason screen. It runs inside bloquearVenda, so its checks
    // see the state at that moment, and then it works the real reason screen as a user would.
    t.abrirMotivoBloqueio = [&] {
        ++aberturas;
        // The reason screen takes no argument; it reads from this global which customer it is for.
        EXPECT_EQ(ClienteAtual, codigo);
        // Stored by then: the reason screen finds the row.
        EXPECT_EQ(contarClientes(), 1);
        Tfrmcad_cliente_motivo_bloquear_venda motivo;
        motivo.show();
        EXPECT_EQ(motivo.edtnome->text(), "CLIENTE TESTE");
        // Another station renames the customer while the reason is typed.
        executar("UPDATE CLIENTE SET NOME = 'RENOMEADO' WHERE EMPRESA = :E AND CADASTRO = :C",
                 {{"E", EmpresaAtual}, {"C", codigo}});
        telasparties::focarCampo(motivo, motivo.mmmotivo_bloquear_venda);
        // Each event carries its character as text, so the accented letters arrive as they are;
        // the key code is the same for all letters. The reason is stored in capitals.
        for (const QChar ch : QStringLiteral("não paga à vista")) {
            QKeyEvent tecla(QEvent::KeyPress, ch == ' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(motivo.mmmotivo_bloquear_venda, &tecla);
        }
        QTest::keyClick(motivo.mmmotivo_bloquear_venda, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), motivo.btnGravar);
        // Down and Up leave the reason for the next and the previous control.
        telasparties::focarCampo(motivo, motivo.mmmotivo_bloquear_venda);
        QTest::keyClick(motivo.mmmotivo_bloquear_venda, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), motivo.btnGravar);
        telasparties::focarCampo(motivo, motivo.mmmotivo_bloquear_venda);
        QTest::keyClick(motivo.mmmotivo_bloquear_venda, Qt::Key_Up);
        // Only says that the focus has left the reason, without fixing which control comes before
        // it.
        EXPECT_NE(QApplication::focusWidget(), motivo.mmmotivo_bloquear_venda);
        motivo.gravar();
    };
    t.query1->field("BLOQUEAR_VENDA").setValue("2");
    t.bloquearVenda();
    EXPECT_EQ(aberturas, 1);
    // Both changes stand: the reason screen stored its reason without writing back the name it had
    // read before the other station's change.
    EXPECT_EQ(linhas("SELECT NOME, MOTIVO_BLOQUEAR_VENDA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"RENOMEADO|NÃO PAGA À VISTA"});
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    // A failed check opens nothing.
    t.limpar();
    // After limpar the row has no name, so the save stops at its first check and the callback must
    // not be reached. The count therefore stays at 1.
    d.answerOk();
    t.query1->field("BLOQUEAR_VENDA").setValue("2");
    t.bloquearVenda();
    EXPECT_EQ(d.lastText(), "Nome do Cliente" + faltaCliente);
    EXPECT_EQ(aberturas, 1);
}

TEST_P(Clientes, DeliveryAndBillingAddresses)
{
    ScriptedDialogs d;
    Tfrmcad_cliente t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherCliente(t);
    // Runs in place of opening the address screen, inside enderecos, and fills in and saves the
    // real screen.
    t.abrirEnderecos = [&] {
        Tfrmcad_cliente_endereco_cobranca e;
        e.show();
        EXPECT_EQ(e.edtnome->text(), "CLIENTE TESTE");
        // A postal code of another city than the delivery city is refused on save.
        e.query1->field("ENDERECO_ENTREGA").setValue("RUA DA ENTREGA");
        // setText sets off the search for the postal code, which fills in the delivery city and
        // state: 89.010-000 gives Blumenau, SC.
        e.query1->field("CEP_ENTREGA").setText("89.010-000");
        EXPECT_EQ(e.query1->field("CODIGO_CIDADE_ENTREGA").asInt(), Blumenau);
        EXPECT_EQ(e.query1->field("ESTADO_ENTREGA").asString(), "SC");
        // Changes the city without touching the postal code, which makes the two disagree.
        e.query1->field("CODIGO_CIDADE_ENTREGA").setValue(Curitiba);
        e.query1->field("CIDADE_ENTREGA").setValue("CURITIBA");
        e.query1->field("ESTADO_ENTREGA").setValue("PR");
        d.answerOk();
        EXPECT_FALSE(e.gravar());
        EXPECT_EQ(d.lastText(), "O CEP  89.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...");
        e.query1->field("CODIGO_CIDADE_ENTREGA").setValue(Blumenau);
        e.query1->field("CIDADE_ENTREGA").setValue("BLUMENAU");
        e.query1->field("ESTADO_ENTREGA").setValue("SC");
        e.query1->field("ENDERECO_COBRANCA").setValue("RUA DA COBRANCA");
        // Looks up the billing postal code, which is where the billing city and state read back
        // below come from; only the street was written by hand.
        e.cepCobranca(CepBlumenau);
        EXPECT_TRUE(e.gravar());
    };
    t.enderecos();
    // No tax id was entered for either address, and both end up with the customer's own CNPJ.
    EXPECT_EQ(linhas("SELECT NOME, ENDERECO_ENTREGA, CNPJ_CPF_ENTREGA, ENDERECO_COBRANCA, CIDADE_COBRANCA, "
                     "ESTADO_COBRANCA, CNPJ_CPF_COBRANCA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"CLIENTE TESTE|RUA DA ENTREGA|" + CnpjValido + "|RUA DA COBRANCA|BLUMENAU|SC|" + CnpjValido});
    // The screen read the row again: the next save keeps the addresses.
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    valorCliente(t, "NOME", "CLIENTE ALTERADO");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT NOME, ENDERECO_ENTREGA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"CLIENTE ALTERADO|RUA DA ENTREGA"});
}

TEST_P(Clientes, TheAddressScreensTaxIdsAndPostalCodes)
{
    gravarCliente(90, "CLIENTE DO ENDERECO", CnpjValido);
    // Set before the screen is created, because that is how it learns which customer to load.
    ClienteAtual = 90;
    ScriptedDialogs d;
    {
        Tfrmcad_cliente_endereco_cobranca e;
        e.show();
        // Without a postal code nothing is checked and no tax id defaulted;
        // a billing street takes the customer's own.
        e.query1->field("ENDERECO_ENTREGA").setValue("RUA SEM CEP");
        e.query1->field("ENDERECO_COBRANCA").setValue("RUA DA COBRANCA");
        EXPECT_TRUE(e.gravar());
    }
    EXPECT_EQ(linhas("SELECT CNPJ_CPF_ENTREGA, CNPJ_CPF_COBRANCA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 90",
                     {{"E", EmpresaAtual}}),
              QStringList{"|" + CnpjValido});
    Tfrmcad_cliente_endereco_cobranca e;
    e.show();
    // Letters without digits are left as typed, without a word.
    {
        const size_t antes = d.shown().size();
        telasparties::focarCampo(e, e.edtcnpj_cpf_cobranca);
        telasteste::digitar(e.edtcnpj_cpf_cobranca, "ISENTO");
        telasparties::focarCampo(e, e.edtie_rg_cobranca);
        // A refusal could still be waiting in the event queue after the focus moved, so the queue
        // is emptied before the dialogs are counted.
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), antes);
        EXPECT_EQ(e.edtcnpj_cpf_cobranca->text(), "ISENTO");
        EXPECT_EQ(e.focusWidget(), e.edtie_rg_cobranca);
    }
    // A tax id of 12 digits is refused on leaving and by the save.
    telasparties::focarCampo(e, e.edtcnpj_cpf_entrega);
    // Twelve digits are neither the 11 of a CPF nor the 14 of a CNPJ.
    telasteste::digitar(e.edtcnpj_cpf_entrega, "123456789012");
    d.answerOk();
    telasparties::focarCampo(e, e.edtie_local_entrega);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    QApplication::processEvents();
    // The refused number is still in its field, so the save meets it again and a second Ok is
    // needed.
    d.answerOk();
    EXPECT_FALSE(e.gravar());
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    // A CPF typed without punctuation is stored in its mask.
    e.query1->field("CNPJ_CPF_ENTREGA").setValue("11144477735");
    // A postal code without digits clears itself without a question.
    e.query1->field("CEP_ENTREGA").setText("  .   -   ");
    EXPECT_TRUE(e.query1->field("CEP_ENTREGA").isNull());
    // The save keeps the text without digits as its field did.
    EXPECT_TRUE(e.gravar());
    // The bare CPF digits come back in their mask, while "ISENTO", which has no digits, is stored
    // as it was typed.
    EXPECT_EQ(linhas("SELECT CNPJ_CPF_ENTREGA, CNPJ_CPF_COBRANCA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 90",
                     {{"E", EmpresaAtual}}),
              QStringList{CpfValido + "|ISENTO"});
}

// A postal code typed that stays without its city (the question to register
// it, or its city, answered "Não") is refused as the address check tells it,
// with F3's hint: the typing stays in the field, the focus comes back to it,
// the address already stored is left as it was.
TEST_P(Clientes, APostalCodeLeftWithoutItsCityIsRefusedWithTheTypingKept)
{
    // The two codes lack a city in different ways: the first is not registered at all, the second
    // has a row whose city is null. Each leads to its own question and its own refusal.
    executar("DELETE FROM CEP WHERE CADASTRO IN ('89.999-111', '89.999-222')");
    executar("INSERT INTO CEP (CADASTRO, CODIGO_CIDADE) VALUES ('89.999-222', NULL)");
    // One postal code as typed, the question it raises and the refusal that follows once the
    // question is answered "No".
    const struct {
        const char* nome;
        const char* digitado;
        const char* pergunta;
        const char* recusa;
    } casos[] = {
        {"not registered", "89999111", "CEP  89.999-111  Inexistente.\r\rDesejas Cadastrar o CEP ?",
         "CEP  89.999-111  Inexistente. Verifique..."},
        {"registered without a city", "89999222",
         "O CEP  89.999-222  Não possue a Cidade Cadastrada.\r\rDesejas Alterar o Cadastro do CEP ?",
         "O CEP  89.999-222  Não possue a Cidade Cadastrada. Verifique..."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs d;
        Tfrmcad_cliente t;
        telasteste::mostrar(t);
        QLineEdit* cep = t.edtcep->codeEdit();
        const QString guardado = textoCampo(t, "CEP");
        telasparties::focarCampo(t, cep);
        telasteste::digitar(cep, QString::fromLatin1(c.digitado));
        // displayText is what the user sees, mask included, so the later comparison shows that the
        // typing was left exactly as it was.
        const QString mostrado = cep->displayText();
        // The "No" declines the offer to register the code or its city, and the Ok closes the
        // refusal that comes after it.
        d.answer(ui::Button::No).answerOk();
        telasteste::tecla(cep, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.shown()[0].text, QString::fromUtf8(c.pergunta));
        EXPECT_EQ(d.shown()[1].text, QString::fromUtf8(c.recusa) + QStringLiteral("\r\nF3 - Abre tela de cadastro"));
        EXPECT_EQ(QApplication::focusWidget(), cep);
        EXPECT_EQ(cep->displayText(), mostrado);
        // The typed code may be in the field, but the column must still hold what it had before
        // the typing.
        EXPECT_EQ(textoCampo(t, "CEP"), guardado);
        // Emptied, it is left without a word.
        telasteste::digitar(cep, QString());
        telasteste::tecla(cep, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_NE(QApplication::focusWidget(), cep);
    }
}

KELMARIS_ON_BOTH_ENGINES(Clientes);
