/*
 * Checks the copy of tables from one company to another, against a real database and with scripted
 * dialogs. The fixture creates an origin and a destination with rows that tell them apart, and
 * makes the same person administrator in both under different user codes. A test then opens a
 * screen, lets preparar fill in the companies and marcar tick the tables, queues the answers and
 * presses the export button. Afterwards it compares the destination's rows, the list entries, the
 * messages and the history. Administrator flag, proven persons and the CNPJ list are global state,
 * so the fixture or the test sets them before use.
 */
#include "maintenance/cadastros_sistema.h"
#include "maintenance/exportacao_empresas.h"
#include "maintenance/umov_exportacao_dados_entre_empresas.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <QPushButton>

using testsupport::ScriptedDialogs;

namespace {

// Holds the two companies and the helpers that change rights, tick tables and read results. Both
// screen variants are covered, because rights are granted for both form names.
class ExportacaoEmpresas : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base class comes first: the origin is the EmpresaAtual found after it has run.
        TesteComModulo::SetUp();
        origem = EmpresaAtual;
        destino = proximaEmpresa();
        // MATCHING (EMPRESA) updates a row that is already there, so the company gets the expected
        // name either way.
        for (const auto& [e, nome] : {std::pair{origem, "ORIGEM"}, std::pair{destino, "DESTINO"}})
            executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, CNPJ) VALUES (:E, :N, '1', :C) "
                     "MATCHING (EMPRESA)",
                     {{"E", e}, {"N", QString::fromLatin1(nome)}, {"C", QStringLiteral("11.222.333/0001-81")}});
        // The origin has centres 1 and 2 and the destination only 9. A finished copy therefore
        // reads 1 and 2, and an untouched destination reads "9|DO DESTINO"; most tests decide by
        // this.
        for (int c : {1, 2})
            executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'DA ORIGEM')",
                     {{"E", origem}, {"C", c}});
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 9, 'DO DESTINO')", {{"E", destino}});
        // Both customers have code 1, so only the name shows whose row is in the destination.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'CLIENTE DA ORIGEM')", {{"E", origem}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'CLIENTE DO DESTINO')", {{"E", destino}});
        // The copy needs the destination's administrator holding the screen's
        // right in both companies: the same person (the user ADMIN), whose
        // user in the destination has a code of its own.
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (:E, :U, 'ADMIN', '1')",
                 {{"E", origem}, {"U", UsuarioAtual}});
        // The code differs by 40 on purpose: code that looked the person up by UsuarioAtual in the
        // destination would miss this row.
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (:E, :U, 'ADMIN', '1')",
                 {{"E", destino}, {"U", UsuarioAtual + 40}});
        // An UPDATE on the rows just inserted, so it has to come after both of them.
        administrador(true);
        // The returned screen codes are kept for revogarEm and for the check on the granted
        // rights.
        telas = concederAcessoEmpresa(origem, telasExportacao);
        concederAcessoEmpresa(destino, telasExportacao);
        // His password in the destination was typed earlier in the run.
        pessoaComprovadaEm(destino);
    }
    // The flag of the same person in the destination; his login company's
    // flag follows it and decides nothing.
    void administrador(bool sim)
    {
        // '2' sets the flag and '1' clears it. Matching by login reaches the person in both
        // companies in one statement, although the codes differ.
        executar("UPDATE USUARIO_SISTEMA SET ADMINISTRADOR_SISTEMA = :A WHERE LOGIN = 'ADMIN' AND EMPRESA IN (:O, :D)",
                 {{"O", origem}, {"D", destino}, {"A", sim ? QStringLiteral("2") : QStringLiteral("1")}});
        UsuarioAdministrador = sim;
    }
    // Takes the screens' rights from the person in one company, using the code the person has
    // there, and leaves the other company alone.
    void revogarEm(int empresa)
    {
        for (int tela : telas)
            executar("DELETE FROM PRIVILEGIO WHERE EMPRESA = :E AND USUARIO = :U AND TELA = :T",
                     {{"E", empresa}, {"U", usuarioDaPessoaEm(empresa)}, {"T", tela}});
    }
    // Each history row comes back as one text with its columns joined by "|", for the person's own
    // user in that company. An entry written under another user would not appear.
    QStringList historico(int empresa)
    {
        return linhas("SELECT REFERENCIA, STATUS, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E AND USUARIO = :U",
                      {{"E", empresa}, {"U", usuarioDaPessoaEm(empresa)}});
    }
    void TearDown() override
    {
        // The list is global and the product merge test fills it; left in place, it would change
        // which copy later tests take.
        CnpjsExportacaoProdutosEspecifica.clear();
        TesteComModulo::TearDown();
    }
    // Ordered by code, so two companies can be compared list against list.
    QStringList centros(int empresa)
    {
        return linhas("SELECT CADASTRO, DESCRICAO FROM CENTRO_CUSTO WHERE EMPRESA = :E ORDER BY CADASTRO", {{"E", empresa}});
    }
    // Only the entries of these tables stay checked.
    static void marcar(Tfrmmov_exportacao_dados_entre_empresas& tela, const QStringList& tabelas)
    {
        // Goes through every entry and unticks what is not named, so the screen's initial ticks
        // cannot add tables to a test.
        for (int i = 0; i < tela.clblista_tabelas->count(); ++i) {
            QListWidgetItem* item = tela.clblista_tabelas->item(i);
            item->setCheckState(tabelas.contains(TabelaDaEntrada(item->text())) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Finds an entry by table even after the walk has put its result in front. From "(Item
    // Desmarcado) Cadastro ... (USUARIO_SISTEMA)" the part after the first ")" still ends in the
    // table name. An entry without such a prefix is found by the second comparison, and a table
    // not in the list gives an empty text.
    static QString entrada(Tfrmmov_exportacao_dados_entre_empresas& tela, const QString& tabela)
    {
        for (int i = 0; i < tela.clblista_tabelas->count(); ++i)
            if (TabelaDaEntrada(tela.clblista_tabelas->item(i)->text().section(QLatin1Char(')'), 1)) == tabela
                || TabelaDaEntrada(tela.clblista_tabelas->item(i)->text()) == tabela)
                return tela.clblista_tabelas->item(i)->text();
        return {};
    }
    // setText does not make a field lose focus, so the exit handlers are called by hand; they load
    // the company names.
    void preparar(Tfrmmov_exportacao_dados_entre_empresas& tela)
    {
        tela.show();
        tela.edtempresa_origem->setText(QString::number(origem));
        tela.edtempresa_origemExit();
        tela.edtempresa_destino->setText(QString::number(destino));
        tela.edtempresa_destinoExit();
    }

    int origem = 0, destino = 0;
    QList<int> telas;
    // Form names of the menu variant and the support variant, in the form the rights helpers take.
    const QStringList telasExportacao{QStringLiteral("frmmov_exportacao_dados_entre_empresas"),
                                      QStringLiteral("frmmov_exportacao_dados_entre_empresas_suporte")};
};

// The screens of these copies check the user's rights: each must be in the
// catalogue that a new installation and every start register, or it opens
// only as "Não foi Possível Encontrar a Tela do Sistema".
TEST(TelasCopiasEmpresa, EveryScreenIsInTheSystemsCatalogue)
{
    // Collected into a set first, so each class below is a simple lookup by its form name.
    QSet<QString> catalogo;
    for (const TelaCatalogo& t : CatalogoTelasSistema())
        catalogo.insert(t.nomeFormulario);
    // NomeFormulario turns the class name into the name the catalogue uses, the same conversion
    // for every screen.
    for (const char* classe : {"Tfrmespelho_banco_dados", "Tfrmmov_exportacao_dados_entre_empresas",
                               "Tfrmmov_exportacao_dados_entre_empresas_suporte", "Tfrmexportar_dados_csv"})
        EXPECT_TRUE(catalogo.contains(NomeFormulario(QString::fromLatin1(classe)))) << classe;
}

// Runs three ticked tables of which the second cannot be replaced, to show what happens before, at
// and after the failure.
TEST_P(ExportacaoEmpresas, TableInUseAtTheDestinationIsKeptWholeAndTheWalkStops)
{
    // The destination's customer has a title: its customers stay.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ) VALUES (:E, 'NF', 1, 1, 1, 1)",
             {{"E", destino}});
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas_suporte tela;
    preparar(tela);
    EXPECT_EQ(tela.edtnome_empresa_destino->text(), QString("DESTINO"));
    // In list order the cost centres are copied, the customers fail on the title inserted above,
    // and the products are never reached.
    marcar(tela, {"CENTRO_CUSTO", "CLIENTE", "PRODUTO"});
    // Yes accepts the warning that the destination's rows will be deleted; the OK closes the error
    // message. No other dialog may appear.
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(tela.btnexportarClick());
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith("ATENÇÃO!!! Será excluido todos as informações das tabelas "
                                                    "selecionadas, na empresa de destino."));
    EXPECT_TRUE(dialogos.lastText().startsWith("Ocorreram Erros Durante a Exportação. \r\n\r\n"));
    EXPECT_TRUE(dialogos.lastText().contains("RECEBER"));

    // The table finished before the failure stays copied, so the walk is not undone as a whole;
    // only the failing table keeps its old rows.
    EXPECT_EQ(centros(destino), centros(origem));
    EXPECT_EQ(linhas("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E", {{"E", destino}}), QStringList{"CLIENTE DO DESTINO"});
    // The entries double as the report of the walk. Entry 0 was passed over as unticked, 2 was
    // copied, 4 failed and has the reason added to its text.
    const QListWidget& l = *tela.clblista_tabelas;
    EXPECT_EQ(l.item(0)->text(), "(Item Desmarcado)                  Cadastro de Natureza da Operação (NATUREZA_OPERACAO)");
    EXPECT_EQ(l.item(2)->text(), "(Exportado com Sucesso!)        Cadastro de Centro de Custo (CENTRO_CUSTO)");
    EXPECT_TRUE(l.item(4)->text().startsWith("(Ocorreram Erros!)                   Cadastro de Cliente (CLIENTE) - "));
    // After the failure nothing more is touched.
    EXPECT_EQ(l.item(6)->text(), "Cadastro de Produto (PRODUTO)");
    // The button stays disabled after the walk, so the same screen cannot start it a second time.
    EXPECT_FALSE(tela.btnexportar->isEnabled());
    tela.close();
}

// Makes the copy fail after the destination's rows have been deleted, which is the moment when
// they could be lost.
TEST_P(ExportacaoEmpresas, FailureDuringTheCopyLeavesTheDestinationAsItWas)
{
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas_suporte tela;
    preparar(tela);
    marcar(tela, {"CENTRO_CUSTO"});
    // The progress window names each statement as it runs.
    QStringList textos;
    // The hook notes the window's text before it throws, so the text of the failing step is
    // recorded too. It throws only at the step "copia", letting the deletion before it run.
    tela.gancho = [&textos](const QString&, const QString& passo) {
        textos << (frmbarra_progresso ? frmbarra_progresso->lbtexto->text() : QString());
        if (passo == QLatin1String("copia"))
            throw db::Error(QStringLiteral("falha na cópia"));
    };
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(tela.btnexportarClick());
    // The order shows that the delete had already been carried out when the copy failed.
    EXPECT_EQ(textos, (QStringList{"Excluindo Cadastro de Centro de Custo (CENTRO_CUSTO)",
                                   "Exportando Cadastro de Centro de Custo (CENTRO_CUSTO)"}));
    // The text of the db::Error is placed between the fixed opening and the request to contact
    // support.
    EXPECT_EQ(dialogos.lastText(), QString("Ocorreram Erros Durante a Exportação. \r\n\r\nfalha na cópia\r\n\r\n"
                                           "Por favor, entre em Contato com o Suporte Técnico."));
    // Row 9 is back although its deletion ran, so delete and copy of a table are undone together.
    EXPECT_EQ(centros(destino), QStringList{"9|DO DESTINO"});
    tela.close();
}

TEST_P(ExportacaoEmpresas, CompaniesAreCheckedAndCodesTakeDigitsOnly)
{
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas_suporte tela;
    preparar(tela);
    // Typed or pasted, text that is not a code does not get in.
    tela.edtempresa_destino->selectAll();
    // insert offers the whole text at once, as a paste does, and it is refused as a whole: the old
    // code stays.
    tela.edtempresa_destino->insert("1 OR 1=1");
    EXPECT_EQ(tela.edtempresa_destino->text(), QString::number(destino));
    tela.edtempresa_destino->clear();
    // Typed key by key, each character is judged alone, so the three digits of "1 OR 1=1" remain
    // and make "111".
    QTest::keyClicks(tela.edtempresa_destino, "1 OR 1=1");
    EXPECT_EQ(tela.edtempresa_destino->text(), QString("111"));

    struct Caso {
        QString origem, destino;
        const char* mensagem;
    };
    // A company number just drawn and never written to PARSIS, so no company answers to it.
    const QString nenhuma = QString::number(proximaEmpresa());
    // Each case breaks one condition: unknown origin, unknown destination, or the same company on
    // both sides.
    const Caso casos[] = {
        {nenhuma, QString::number(destino), "Empresa de Origem não informada. Preencha o campo para continuar..."},
        {QString::number(origem), nenhuma, "Empresa de destino não informada. Preencha o campo para continuar..."},
        {QString::number(origem), QString::number(origem),
         "Empresa de origem e destino devem ser diferentes. Preencha corretamente para continuar..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The exit handlers are not called here, so the names still shown are those loaded by
        // preparar. The click has to check the codes itself and may not rely on those names.
        tela.edtempresa_origem->setText(c.origem);
        tela.edtempresa_destino->setText(c.destino);
        // Cleared for each case, so the count of one below is about this case alone. No Yes is
        // queued, because the refusal must come before the question.
        dialogos.clear();
        dialogos.answerOk();
        EXPECT_FALSE(tela.btnexportarClick());
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
    }
    // Checked once after the loop, since a copy in any of the cases would have replaced this row.
    EXPECT_EQ(centros(destino), QStringList{"9|DO DESTINO"});
    tela.close();
}

// A company code typed that the installation does not have is refused where
// it was typed, naming the field, and the typing stays: "&Exportar" clicked
// straight away tells it once and asks and copies nothing; clicked again, it
// tells it again. Both variants, both fields.
TEST_P(ExportacaoEmpresas, ACompanyNotOnFileIsRefusedWhereItWasTyped)
{
    // Shared by both screens, so it is cleared before each attempt to keep the count of messages
    // exact.
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas menu;
    Tfrmmov_exportacao_dados_entre_empresas_suporte suporte;
    const QString nenhuma = QString::number(proximaEmpresa());
    for (Tfrmmov_exportacao_dados_entre_empresas* tela :
         std::initializer_list<Tfrmmov_exportacao_dados_entre_empresas*>{&menu, &suporte}) {
        preparar(*tela);
        // A widget has focus only in the active window, and both the exit check and hasFocus below
        // depend on it.
        QApplication::setActiveWindow(tela);
        for (const auto& [edit, rotulo] : {std::pair{tela->edtempresa_origem, "Empresa Origem"},
                                          std::pair{tela->edtempresa_destino, "Empresa Destino"}}) {
            // A plain variable, because a lambda cannot portably capture a name from a structured
            // binding before C++20.
            QLineEdit* const campo = edit;
            SCOPED_TRACE(tela->windowTitle().toStdString() + " / " + rotulo);
            const QString mensagem = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...")
                                         .arg(nenhuma, QString::fromUtf8(rotulo));
            // One message, the wrong code still in the field and the focus back on it: the same
            // result is required however the field was left. An ASSERT that fails here ends only
            // the lambda.
            const auto recusadoUmaVez = [&] {
                ASSERT_EQ(dialogos.shown().size(), 1u);
                EXPECT_EQ(dialogos.lastText(), mensagem);
                EXPECT_EQ(campo->text(), nenhuma);
                EXPECT_TRUE(campo->hasFocus());
            };
            dialogos.clear();
            dialogos.answerOk();
            // First way out of the field, by Tab.
            telasteste::digitarESair(campo, nenhuma, telasteste::Saida::Tab);
            recusadoUmaVez();
            dialogos.clear();
            dialogos.answerOk();
            // Second way, by clicking the export button. The field's refusal and the click could
            // each show a message, so exactly one is required.
            telasteste::digitarESair(campo, nenhuma, telasteste::Saida::Clique, tela->btnexportar);
            recusadoUmaVez();
            dialogos.clear();
            dialogos.answerOk();
            // The field still has the wrong code and the focus, so this second click must report
            // it again and not go through.
            telasteste::clicar(tela->btnexportar);
            // Delivers what is still pending, so a late second message would be counted as well.
            QApplication::processEvents();
            recusadoUmaVez();
            // The company typed again: taken, its name shown.
            telasteste::digitarESair(campo, QString::number(campo == tela->edtempresa_origem ? origem : destino),
                                     telasteste::Saida::Tab);
            // The name is filled in only for a company that was found, which shows that the field
            // works again after the refusals.
            EXPECT_FALSE((campo == tela->edtempresa_origem ? tela->edtnome_empresa_origem
                                                          : tela->edtnome_empresa_destino)
                             ->text()
                             .isEmpty());
        }
        tela->close();
    }
    // None of the clicks on either screen may have copied anything.
    EXPECT_EQ(centros(destino), QStringList{"9|DO DESTINO"});
}

// Calls the product merge directly, without the screen. Unlike the table copy, it must not delete
// the destination's products.
TEST_P(ExportacaoEmpresas, ProductMergeTakesTheOriginsColumnsAndKeepsBalances)
{
    const int terceira = proximaEmpresa();
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_VENDA, SALDO) VALUES (:E, 1, 'DA TERCEIRA', 7, 99)",
             {{"E", terceira}});
    // This product is missing in the destination, so it has to be inserted; its balance 5 and cost
    // 3 must not come along.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO, PRECO_CUSTO) VALUES (:E, 2, 'SO NA TERCEIRA', 5, 3)",
             {{"E", terceira}});
    // The same code exists in both companies: this row has to be updated while its balance of 10
    // stays.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_VENDA, SALDO) VALUES (:E, 1, 'VELHO', 1, 10)",
             {{"E", destino}});
    // Known only to the destination; it must survive the merge unchanged.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 8, 'SO NO DESTINO', 4)",
             {{"E", destino}});
    CnpjsExportacaoProdutosEspecifica = {QStringLiteral("11.222.333/0001-81")};
    // The merge is used only for a CNPJ on the list; one that is not listed takes the ordinary
    // copy.
    EXPECT_TRUE(UsaExportacaoProdutosEspecifica(QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(UsaExportacaoProdutosEspecifica(QStringLiteral("99.222.333/0001-81")));

    const PassoExportacao r = ExportarProdutosEspecifico(banco, terceira, destino);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // Product 1 takes description and price 7 from the origin but keeps balance 10 and not 99.
    // Product 2 is new and starts with balance 0 and cost 0, its price staying null as in the
    // origin. Product 8 is as it was.
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO, PRECO_VENDA, SALDO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E "
                     "ORDER BY CADASTRO",
                     {{"E", destino}}),
              (QStringList{"1|DA TERCEIRA|7|10|", "2|SO NA TERCEIRA||0|0", "8|SO NO DESTINO||4|"}));
}

TEST_P(ExportacaoEmpresas, OnlyAnAdministratorWithTheRightInBothCompaniesMayCopy)
{
    // A third company where the user holds no right at all.
    const int terceira = proximaEmpresa();
    // The company has to be on file, or the copy would be refused for an unknown origin before any
    // right is looked at.
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO) VALUES (:E, 'TERCEIRA', '1') "
             "MATCHING (EMPRESA)",
             {{"E", terceira}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'DA TERCEIRA')", {{"E", terceira}});
    // One attempt: the person's flag, the origin used, whether the right in the destination is
    // kept, and the refusal expected.
    struct Caso {
        bool administrador;
        int origem;
        bool direitoDestino;
        QString mensagem;
    };
    const QString titulo = VarianteExportacaoMenu().titulo;
    // Builds the refusal with the screen's title and the number of the company where the right is
    // missing.
    const auto semDireito = [&](int empresa) {
        return QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" na empresa %2. Consulte o "
                              "Administrador do Sistema.")
            .arg(titulo)
            .arg(empresa);
    };
    // Every case meets all conditions but one, so the message shows which check refused it. The
    // last one changes the origin to the third company, where the person has no right.
    const Caso casos[] = {
        {false, origem, true, QStringLiteral("Somente o administrador do sistema pode exportar dados entre empresas.")},
        {true, origem, false, semDireito(destino)},
        {true, terceira, true, semDireito(terceira)},
    };
    // Whoever has his code in the third company holds the right there: not his.
    outraPessoaComOCodigo(terceira, telasExportacao);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        administrador(c.administrador);
        if (!c.direitoDestino)
            revogarEm(destino);
        ScriptedDialogs dialogos;
        Tfrmmov_exportacao_dados_entre_empresas tela;
        // Fills in the usual companies first; the origin is then replaced by the one of the case,
        // which loads its name again.
        preparar(tela);
        tela.edtempresa_origem->setText(QString::number(c.origem));
        tela.edtempresa_origemExit();
        marcar(tela, {"CENTRO_CUSTO"});
        dialogos.answer(ui::Button::Yes).answerOk();
        EXPECT_FALSE(tela.btnexportarClick());
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        EXPECT_EQ(centros(destino), QStringList{"9|DO DESTINO"});
        // A refused copy leaves no entry in the destination's history either.
        EXPECT_TRUE(historico(destino).isEmpty());
        tela.close();
        // Gives the right back, so the next case cannot fail for the reason of this one.
        if (!c.direitoDestino)
            concederAcessoEmpresa(destino, telasExportacao);
    }

    // The administrator of the company he logged into, not of the destination.
    administrador(true);
    // Only the destination's flags are cleared, while the global flag and the origin's stay set.
    // The login company's flag must not be enough.
    executar("UPDATE USUARIO_SISTEMA SET ADMINISTRADOR_SISTEMA = '1' WHERE EMPRESA = :D", {{"D", destino}});
    // Another person with his code in the destination is its administrator.
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO, ADMINISTRADOR_SISTEMA) VALUES "
             "(:E, :U, 'MARIA', '1', '2')",
             {{"E", destino}, {"U", UsuarioAtual}});
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas tela;
    preparar(tela);
    marcar(tela, {"CENTRO_CUSTO"});
    dialogos.answer(ui::Button::Yes).answerOk();
    // Refused although both companies have the right granted and an administrator with the same
    // user code exists there: the person is matched, not the code.
    EXPECT_FALSE(tela.btnexportarClick());
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Somente o administrador do sistema pode exportar dados entre empresas."));
    EXPECT_EQ(centros(destino), QStringList{"9|DO DESTINO"});
    tela.close();
}

// The origin's administrator may give a user of his the login of the
// destination's administrator: the copy then asks that user's own password in
// the destination, once in the run, and copies nothing without it.
TEST_P(ExportacaoEmpresas, TheDestinationsAdministratorIsProvenByHisOwnPasswordThere)
{
    // Takes back the proof that SetUp recorded, so the password is asked for again in this test.
    UsuariosComprovados.erase(destino);
    senhaDaPessoaEm(destino, QStringLiteral("DESTINO"));
    const QString invalida = QStringLiteral("Senha inválida. Tente novamente...");
    // Without a list of attempts no password window is expected; an empty list means that it opens
    // and is given up.
    struct Caso {
        const char* descricao;
        std::optional<QStringList> tentativas; // none: nothing asked
        bool copia;
        QStringList mensagens;
    };
    // The order counts, since the proof lasts for the run. The first two cases must leave the
    // person unproven, the third proves the person, and only because of that the fourth copies
    // without being asked. The third also types in small letters a password stored in capitals.
    // The destination's history grows to one entry after the third and two after the fourth.
    const Caso casos[] = {
        {"three wrong passwords", QStringList{"ADMIN", "ORIGEM", "1234"}, false,
         {invalida, invalida, invalida,
          QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\nContate ao Administrador do "
                         "Sistema da sua Empresa."),
          MensagemPessoaNaoComprovada(destino)}},
        {"given up", QStringList{}, false, {MensagemPessoaNaoComprovada(destino)}},
        {"his password there", QStringList{"destino"}, true, {QStringLiteral("Exportação Concluída com Sucesso!!!")}},
        {"asked once in the run", std::nullopt, true, {QStringLiteral("Exportação Concluída com Sucesso!!!")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        // One OK for each expected message; the Yes queued before them answers the opening
        // question.
        for (int i = 0; i < c.mensagens.size(); ++i)
            dialogos.answerOk();
        // The handler is set only when a password window is expected.
        if (c.tentativas)
            dialogos.onDialog(testsupport::digitarSenhaEmpresa(*c.tentativas));
        Tfrmmov_exportacao_dados_entre_empresas tela;
        preparar(tela);
        marcar(tela, {"CENTRO_CUSTO"});
        EXPECT_EQ(tela.btnexportarClick(), c.copia);
        QStringList mostradas;
        // Starts at 1 because the first text is the question before the copy, which is the same in
        // every case.
        for (size_t i = 1; i < dialogos.shown().size(); ++i)
            mostradas << dialogos.shown()[i].text;
        EXPECT_EQ(mostradas, c.mensagens);
        // Before the third case the destination must still have its own centre; after it, the
        // origin's.
        EXPECT_EQ(centros(destino), c.copia ? centros(origem) : QStringList{"9|DO DESTINO"});
        // The destination's history names his own user there.
        EXPECT_EQ(historico(destino).size(), c.copia ? (c.tentativas ? 1 : 2) : 0);
        tela.close();
    }
}

// Ticks the users and rights tables by hand in the menu variant, which must still pass over them
// and record the copy in both companies.
TEST_P(ExportacaoEmpresas, MenuCopyLeavesUsersAndRightsAndIsInBothHistories)
{
    // Gives a code from 900000 to 909999, for example 902345 for destination 12345, well above the
    // small codes used for other rows here.
    const int usuario = 900000 + destino % 10000;
    // A user that exists only in the origin; finding this login in the destination would mean that
    // the users were copied.
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (:E, :U, 'DA ORIGEM')",
             {{"E", origem}, {"U", usuario}});
    ScriptedDialogs dialogos;
    Tfrmmov_exportacao_dados_entre_empresas tela;
    preparar(tela);
    // Checked by hand all the same: the walk still leaves them out.
    marcar(tela, {"CENTRO_CUSTO", "USUARIO_SISTEMA", "PRIVILEGIO"});
    dialogos.answer(ui::Button::Yes).answerOk();
    // Two ticked tables are left out, yet the copy counts as a success, since leaving them out is
    // not a failure.
    EXPECT_TRUE(tela.btnexportarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Exportação Concluída com Sucesso!!!"));
    EXPECT_EQ(centros(destino), centros(origem));
    // The entry is reported as unticked although marcar had ticked it, so the report matches what
    // was really done.
    EXPECT_EQ(entrada(tela, "USUARIO_SISTEMA"),
              "(Item Desmarcado)                  Cadastro dos Usuários do Sistema (USUARIO_SISTEMA)");
    // The destination's users are its own: only the person's, none of the origin's.
    EXPECT_EQ(linhas("SELECT LOGIN FROM USUARIO_SISTEMA WHERE EMPRESA = :E", {{"E", destino}}), QStringList{"ADMIN"});
    // The rights granted in the destination are its own, still there.
    for (int t : telas)
        EXPECT_EQ(ler("SELECT CONSULTAR FROM PRIVILEGIO WHERE EMPRESA = :E AND USUARIO = :U AND TELA = :T",
                      {{"E", destino}, {"U", usuarioDaPessoaEm(destino)}, {"T", t}}),
                  "2");
    // Title, status and remark as historico joins them. The list of tables names CENTRO_CUSTO
    // alone, so the tables left out are not recorded as copied.
    const QString esperado = VarianteExportacaoMenu().titulo + QStringLiteral("|Exportado|Empresa de origem: %1 - "
                                                                              "Empresa de destino: %2 - Tabelas: "
                                                                              "CENTRO_CUSTO")
                                                                   .arg(origem)
                                                                   .arg(destino);
    // The same text is required in both companies, each time under the user the person has there.
    EXPECT_EQ(historico(origem), QStringList{esperado});
    EXPECT_EQ(historico(destino), QStringList{esperado});
    tela.close();
}

} // namespace

// Instantiates the fixture's TEST_P cases; the catalogue check is a plain TEST and needs no
// database parameter.
KELMARIS_ON_BOTH_ENGINES(ExportacaoEmpresas);
