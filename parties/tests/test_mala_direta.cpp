// The mailing screen: the address list of a customer, the filter, entries
// typed in the grid, the save's checks, the send request and the list.
#include "parties/mala_direta.h"
#include "parties/tests/mala_direta_teste.h"
#include "parties/umov_mala_direta.h"
#include "services/envio_mala_direta.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using testsupport::ScriptedDialogs;

// Each address taken over is followed by "; ", the last one too, so a full list ends in a
// separator and a list with nothing to take is the empty text rather than a lone semicolon.
TEST(MontarEmailsCliente, TickedNonBlankAddressesInOrder)
{
    // The ticks stand in the same order as the three addresses: {true, false, true} keeps
    // principal and financeiro and drops compras.
    struct Caso {
        EmailsMalaDireta marcados;
        const char* principal;
        const char* compras;
        const char* financeiro;
        const char* esperado;
    };
    const Caso casos[] = {
        {{true, true, true}, "a@x.com", "b@x.com", "c@x.com", "a@x.com; b@x.com; c@x.com; "},
        {{true, false, true}, "a@x.com", "b@x.com", "c@x.com", "a@x.com; c@x.com; "},
        {{false, true, false}, "a@x.com", "b@x.com", "c@x.com", "b@x.com; "},
        {{true, true, false}, " ", "b@x.com", "", "b@x.com; "},    // a blank main address is none
        {{true, true, true}, "", "", "", ""},
        {{false, false, false}, "a@x.com", "b@x.com", "c@x.com", ""},
        {{true, true, false}, "a@x.com;", "b@x.com;d@x.com", "", "a@x.com; b@x.com; d@x.com; "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MontarEmailsCliente(c.marcados, c.principal, c.compras, c.financeiro), QString(c.esperado))
            << c.principal << "|" << c.compras << "|" << c.financeiro;
    // The filter stores each list once more through the same replacement.
    EXPECT_EQ(ListaDestinatarioMalaDireta("a@x.com; b@x.com; "), QString("a@x.com;  b@x.com;  "));
}

// Works on a small register in which each party differs from the others by one reason to be listed
// or left out. The expected rows in the tests depend on these codes, so a party added here can
// change what an unrestricted filter returns.
class MalaDiretaTela : public TesteMalaDireta {
protected:
    void SetUp() override
    {
        TesteMalaDireta::SetUp();
        concederAcesso({"frmmov_mala_direta"});
        for (int r : {1, 2})
            executar("INSERT INTO RAMO_ATIVIDADE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", r}, {"D", r == 1 ? "METALURGIA" : "VAREJO"}});
        // After the main address come the mailing choice ("1" refuses, "2" accepts), the state
        // ("1" active, "2" inactive) and the line of business. Customer 1 passes all of them and
        // also has a purchasing address.
        parte("CLIENTE", 1, "ANA METAIS", "ana@ana.com.br", "2", "1", 1, "compras@ana.com.br");
        parte("CLIENTE", 2, "BRUNO RECUSA", "bruno@b.com.br", "1", "1", 1);
        parte("CLIENTE", 3, "CARLA INATIVA", "carla@c.com.br", "2", "2", 1);
        parte("CLIENTE", 4, "DANI VAREJO", "dani@d.com.br", "2", "1", 2);
        // With a blank main address this customer is listed only while the purchasing address is
        // ticked.
        parte("CLIENTE", 5, "EVA SEM EMAIL", " ", "2", "1", 1, "compras@eva.com.br");
        parte("FORNECEDOR", 10, "SUL ACOS", "sul@sul.com.br", "2", "1", 1);
        parte("FORNECEDOR", 11, "NORTE RECUSA", "norte@n.com.br", "1", "1", 1);
        parte("REPRESENTANTE_VENDA", 20, "RITA REPRESENTANTE", "rita@r.com.br", "2", "1", 2);
        parte("REPRESENTANTE_VENDA", 21, "RUI INATIVO", "rui@r.com.br", "2", "2", 2);
    }
    void TearDown() override
    {
        // Both are globals that outlive a test. The send test stores a lambda holding a reference
        // to its local list, which would dangle if the hook were not emptied here.
        MalaDiretaEmExecucao = false;
        IniciarEnvioMalaDireta = nullptr;
        TesteMalaDireta::TearDown();
    }
    // A new mailing of the kind with a description, stored as entering the grid does.
    int novaMalaDireta(Tfrmmov_mala_direta& t, const QString& tipo)
    {
        // Clearing first lets one test create several mailings on the same screen.
        t.limpar();
        telasteste::digitar(t.edtdescricao, "oferta " + tipo);
        telasparties::focarCampo(t, t.edtemissao); // today's date on entering
        const int i = t.cbfiltro->findText(tipo);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the screen react to the kind.
        t.cbfiltro->setCurrentIndex(i);
        emit t.cbfiltro->activated(i);
        if (tipo == "Cliente")
            t.cbemail_nfe->click(); // a customer mailing needs a kind of address
        // The number is read only after this call, because entering the grid is what stores the
        // mailing.
        EXPECT_TRUE(t.entrarGrade());
        return t.edtnumero->text().toInt();
    }
    // The newest history row: status, reference and remark.
    QString ultimoHistorico()
    {
        // The columns come back joined by "|". With no history row, value(0) gives an empty text
        // instead of failing on the index.
        return linhas("SELECT FIRST 1 STATUS, REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E "
                      "ORDER BY DATA DESC, NUMERO DESC",
                      {{"E", EmpresaAtual}})
            .value(0);
    }
    QStringList entradas(int numero)
    {
        // Ordering by SEQ gives the rows in the order they were entered, so the tests can tell
        // entries added by a later filter from the earlier ones.
        return linhas("SELECT CLIENTE, EMAIL FROM IT_MALA_DIRETA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"N", numero}});
    }
    void filtrar(Tfrmmov_mala_direta& t, ScriptedDialogs& d, const QString& ramo)
    {
        // An empty code means every line of business. The Yes has to be queued before the filter
        // runs, since its question is answered from the script.
        telasteste::digitar(t.edtramo_atividade->codeEdit(), ramo);
        d.answer(ui::Button::Yes);
        t.filtrar();
    }
    // "&Gravar" as the user presses it.
    void gravarPeloBotao(Tfrmmov_mala_direta& t)
    {
        // click() alone does not move the focus in Qt, so it is moved first, as a real press
        // would.
        telasparties::focarCampo(t, t.btnGravar);
        try {
            t.btnGravar->click();
        } catch (const ui::SilentAbort&) {
            // Ended after its message, as the program's event dispatch does.
        }
    }
};

TEST_P(MalaDiretaTela, FilterTakesActivePartiesThatAcceptMailingsOnceEach)
{
    ScriptedDialogs d;
    Tfrmmov_mala_direta t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Emissão da Mala Direta...");

    const int clientes = novaMalaDireta(t, "Cliente");
    EXPECT_EQ(status(clientes), "Pendente");
    EXPECT_FALSE(t.gbtipo_email->isHidden());
    // novaMalaDireta has already ticked the main address, so both kinds are now on.
    t.cbemail_compras->click();
    filtrar(t, d, "1");
    EXPECT_EQ(entradas(clientes), (QStringList{"1|ana@ana.com.br;  compras@ana.com.br;", "5|compras@eva.com.br;"}));
    // The kind is locked as soon as there are entries, because their codes belong to that kind's
    // register.
    EXPECT_FALSE(t.cbfiltro->isEnabled());
    EXPECT_EQ(t.lblcontador->text(), "2 registros");
    // Run again for every line of business: only the parties not listed yet.
    filtrar(t, d, "");
    // Customer 4 comes after 5: the second run appends to the list and neither repeats nor
    // reorders what was there.
    EXPECT_EQ(entradas(clientes), (QStringList{"1|ana@ana.com.br;  compras@ana.com.br;", "5|compras@eva.com.br;",
                                               "4|dani@d.com.br;"}));

    const int fornecedores = novaMalaDireta(t, "Fornecedor");
    EXPECT_TRUE(t.gbtipo_email->isHidden());
    EXPECT_TRUE(t.cbfiltro->isEnabled());
    filtrar(t, d, "");
    // A supplier's single address is stored as it stands, without the semicolon that customer
    // lists end with.
    EXPECT_EQ(entradas(fornecedores), (QStringList{"10|sul@sul.com.br"}));

    const int representantes = novaMalaDireta(t, "Representante");
    filtrar(t, d, "2");
    EXPECT_EQ(entradas(representantes), (QStringList{"20|rita@r.com.br"}));
    // The entries show the register of the mailing's kind.
    EXPECT_EQ(t.dbmala_direta->dados.field("NOME_REPRESENTANTE_VENDA").asString(), "RITA REPRESENTANTE");
    EXPECT_EQ(t.dbmala_direta->modelo->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Representante");
}

TEST_P(MalaDiretaTela, TypedCodesFillOrClearTheEntryAndTheKindListFollowsTheEntries)
{
    ScriptedDialogs d;
    Tfrmmov_mala_direta t;
    t.show();
    const int numero = novaMalaDireta(t, "Cliente");
    // This second click unticks the main address set by novaMalaDireta, so only the purchasing
    // address remains.
    t.cbemail_nfe->click();
    t.cbemail_compras->click();
    EXPECT_TRUE(t.cbfiltro->isEnabled());
    auto& e = t.dbmala_direta->dados;
    // The address is read before post(), since an entry whose code was cleared is dropped there
    // and could not be read afterwards.
    auto tentar = [&](const QString& codigo) {
        e.append();
        e.field("CLIENTE").setText(codigo);
        const QString email = e.field("EMAIL").asString();
        e.post();
        return email;
    };
    // Refusing, inactive and unknown codes clear the entry, which is dropped.
    EXPECT_EQ(tentar("2"), "");
    EXPECT_EQ(tentar("3"), "");
    EXPECT_EQ(tentar("99"), "");
    EXPECT_EQ(entradas(numero), QStringList{});
    EXPECT_TRUE(t.cbfiltro->isEnabled());
    // A typed code keeps the single blank after the semicolon; the wider spacing belongs to the
    // filter.
    EXPECT_EQ(tentar("1"), "compras@ana.com.br; ");
    EXPECT_EQ(entradas(numero), QStringList{"1|compras@ana.com.br;"});
    EXPECT_FALSE(t.cbfiltro->isEnabled());
    EXPECT_EQ(e.field("NOME_CLIENTE").asString(), "ANA METAIS");
    // The last entry deleted frees the kind again.
    e.first();
    d.answer(ui::Button::Yes);
    t.dbmala_direta->excluirLinha();
    EXPECT_EQ(entradas(numero), QStringList{});
    EXPECT_TRUE(t.cbfiltro->isEnabled());
}

TEST_P(MalaDiretaTela, SaveChecksInOrderAndNeverTouchesTheStatus)
{
    ScriptedDialogs d;
    Tfrmmov_mala_direta t;
    t.show();
    // From here each step mends only the fault just reported, so the next message shows which
    // check follows it.
    t.limpar();
    // Description, date, kinds of address, then (by the button) subject and body.
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(), "Descrição da Mala Direta não informado. Preencha o campo para poder salvar o registro...");
    telasteste::digitar(t.edtdescricao, "natal");
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(), "Emissão da Mala Direta não Informado ou Inválido. Verifique...");
    telasparties::focarCampo(t, t.edtemissao);
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(), "Informe pelo menos 1 tipo de e-mail");
    t.cbemail_nfe->click();
    // Entering the grid stores the mailing without subject or body.
    ASSERT_TRUE(t.entrarGrade());
    const int numero = t.edtnumero->text().toInt();
    EXPECT_EQ(status(numero), "Pendente");
    // The description typed as "natal" is recorded in capitals, with the mailing's number in
    // brackets.
    EXPECT_EQ(ultimoHistorico(), QStringLiteral("Inclusão|NATAL ( %1 )|NATAL ( %1 )").arg(numero));
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(), "Assunto do Email da Mala Direta não informado. Preencha o campo para poder salvar o registro...");
    telasteste::digitar(t.edtassunto, "Feliz Natal");
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(),
              "Texto Exibido no Corpo do Email da Mala Direta não informado. Preencha o campo para poder salvar o registro...");
    t.metexto_corpo_email->setPlainText("Boas festas!");
    t.query1->field("TEXTO_CORPO_EMAIL").setString("Boas festas!");

    // A sent mailing saved again stays sent; the request stops without
    // entries and the screen stays on the mailing.
    executar("UPDATE MALA_DIRETA SET STATUS = 'Enviado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    // This OK is for the send request's message: reaching it shows that the save passed its own
    // checks and went on to sending.
    d.answerOk();
    gravarPeloBotao(t);
    EXPECT_EQ(d.lastText(), "Não existem destinatários válidos. Verifique...");
    EXPECT_EQ(status(numero), "Enviado");
    // The subject is already stored although the request stopped, so the save comes before the
    // request and is not undone by it.
    EXPECT_EQ(ler("SELECT ASSUNTO FROM MALA_DIRETA WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "Feliz Natal");
    EXPECT_EQ(t.edtnumero->text().toInt(), numero);
}

TEST_P(MalaDiretaTela, SendRequestChecksRunningEntriesSettingsAndAttachmentInOrder)
{
    ScriptedDialogs d;
    Tfrmmov_mala_direta t;
    t.show();
    const int numero = novaMalaDireta(t, "Fornecedor");
    QList<int> iniciados;
    // The hook only records the number, so the test sees whether a send would start without
    // running a sender.
    IniciarEnvioMalaDireta = [&iniciados](int n) { iniciados << n; };

    MalaDiretaEmExecucao = true;
    d.answerOk();
    // Recusado stands for a pass already running or a No to the question; a failed check of
    // entries, settings or attachment gives Interrompido.
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Recusado);
    EXPECT_EQ(d.lastText(), "A mala direta já está em executão, aguarde finalizar para realizar um novo envio.");
    MalaDiretaEmExecucao = false;

    d.answerOk();
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Interrompido);
    EXPECT_EQ(d.lastText(), "Não existem destinatários válidos. Verifique...");

    filtrar(t, d, "");
    d.answerOk();
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Interrompido);
    EXPECT_EQ(d.lastText(), "Configuração de email inválida. Verifique...");

    contaEmail(2525, "x");
    // Nothing creates this file in the test's folder, so the check must miss it.
    const QString ausente = pasta.filePath("nao_existe.pdf");
    t.query1->edit();
    t.query1->field("ARQUIVO_ANEXO").setString(ausente);
    t.query1->post();
    d.answerOk();
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Interrompido);
    EXPECT_EQ(d.lastText(), "Arquivo anexo não encontrado: " + ausente + ". Verifique...");

    t.query1->edit();
    t.query1->field("ARQUIVO_ANEXO").setNull();
    t.query1->post();
    d.answer(ui::Button::No);
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Recusado);
    // None of the five requests so far may have reached the hook.
    EXPECT_TRUE(iniciados.isEmpty());
    d.answer(ui::Button::Yes);
    EXPECT_EQ(t.SolicitarEnvio(), Tfrmmov_mala_direta::ResultadoEnvio::Iniciado);
    EXPECT_EQ(d.lastText(), "Deseja enviar a mala direta?");
    EXPECT_EQ(iniciados, QList<int>{numero});
}

TEST_P(MalaDiretaTela, MarkAllUnsentDeleteAndTheList)
{
    ScriptedDialogs d;
    Tfrmmov_mala_direta t;
    t.show();
    const int numero = novaMalaDireta(t, "Cliente");
    // Only the main address is ticked, so customer 5 stays out and the entries are customers 1 and
    // 4, as SEQ 1 and 2.
    filtrar(t, d, "");
    executar("UPDATE IT_MALA_DIRETA SET EMAIL_ENVIADO = 'Sim' WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 1",
             {{"E", EmpresaAtual}, {"N", numero}});
    // The mark was changed directly in the database, so the mailing is opened again by its number
    // to load the entries as they now stand.
    t.limpar();
    telasparties::digitarCodigo(t, QString::number(numero));
    d.answer(ui::Button::Yes).answerOk();
    t.marcarNaoEnviado();
    EXPECT_EQ(d.lastText(), "Registros alterados com sucesso, clique em gravar para reenviar");
    EXPECT_EQ(marcas(numero), (QStringList{"1|Não", "2|Não"}));

    // The list: one line per entry under the mailing's header.
    d.answer(ui::Button::Yes);
    d.onDialog([](QDialog& destino) { // cancelled: no output
        DestinoImpressao = 0;
        destino.reject();
        return 0;
    });
    t.imprimir();
    EXPECT_EQ(d.shown()[d.shown().size() - 1].text, "Desejas imprimir a lista de Clientes do registro selecionado?");
    const QString pdf = pasta.filePath("lista.pdf");
    // The destination dialog was cancelled, so the report is written to a file directly and its
    // text is checked from there.
    ASSERT_TRUE(t.relatorioLista().savePdf(pdf));
    const QString texto = pdfteste::textoPdf(pdf);
    for (const char* s : {"Mala Direta Nº", "FILTRO", "DATA DA EMISSÃO", "Razão Social / Nome do Cliente", "ANA METAIS",
                          "ana@ana.com.br", "DANI VAREJO", "Enviado"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();

    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(entradas(numero), QStringList{});
    // The header goes together with its entries, and the status helper answers "<nenhum>" for a
    // mailing that no longer exists.
    EXPECT_EQ(status(numero), "<nenhum>");
    EXPECT_EQ(ultimoHistorico(), QStringLiteral("Exclusão|OFERTA CLIENTE ( %1 )|OFERTA CLIENTE ( %1 )").arg(numero));
}

// TEST_P bodies run only once the suite is instantiated, which this does for both database
// engines.
KELMARIS_ON_BOTH_ENGINES(MalaDiretaTela);
