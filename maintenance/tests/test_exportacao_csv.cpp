/*
 * Checks the CSV export of a company's data, first the text of a single field and line, then whole
 * exports made through the screen. The fixture writes one small company into the database, with
 * values picked to hit the conversion rules, and each test queues the dialog answers before it
 * presses the export button, because the click runs through the dialogs before it returns. The
 * files are then read back with the layout's own reader and compared with the seeded rows. The
 * tests also follow the folder the screen proposes and remembers, which depends on the global
 * PastaServidor, so they put its old value back.
 */
#include "maintenance/exportacao_csv.h"
#include "maintenance/tests/validador_csv.h"
#include "maintenance/uexportar_dados_csv.h"
#include "services/globais.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

TEST(LinhaCsv, FieldsFollowTheLayoutsRules)
{
    // The expected text is held as UTF-8 and converted in the loop, which also prints it when a
    // case fails.
    struct Caso {
        QVariant valor;
        const char* texto;
    };
    // Null, empty and all-blank values come out as one blank, so a field is never zero characters
    // long. A semicolon would end the field early, so it becomes a comma, and CR LF counts as one
    // break: "linha 1\r\nlinha 2" gets a single blank. 0.1 + 0.2 is 0.30000000000000004 as a
    // double and must still be written "0,3". A date with time keeps the date alone.
    const Caso casos[] = {
        {QVariant(), " "},
        {QString(), " "},
        {QString("   "), " "},
        {QString("RUA A; FUNDOS"), "RUA A, FUNDOS"},
        {QString("linha 1\r\nlinha 2"), "linha 1 linha 2"},
        {QString("\"ACME\" LTDA "), "ACME LTDA"},
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {QVariant::fromValue<qlonglong>(42), "42"},
        {QDate(2024, 3, 1), "01/03/2024"},
        {QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)), "01/03/2024"},
        // A text a spreadsheet would run as a formula is shown as text; a number keeps its sign.
        {QString("=HYPERLINK(\"http://x\")"), "'=HYPERLINK(http://x)"},
        {QString("  +5511999"), "'+5511999"},
        {QString("-1+1"), "'-1+1"},
        {QString("@SUM(A1)"), "'@SUM(A1)"},
        {QString("A=B"), "A=B"},
        {-12.5, "-12,5"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CampoExportacaoCsv(c.valor), QString::fromUtf8(c.texto)) << c.texto;
    // Windows-1252 bytes, every field ended by ";", CR LF.
    EXPECT_EQ(LinhaExportacaoCsv({QString("AÇÃO"), QVariant()}), QByteArray("A\xC7\xC3O; ;\r\n"));
}

// Seeds one company for each test and offers two helpers: exportar drives the screen, lerPasta
// reads back what it wrote. The company comes from the base fixture, so EmpresaAtual is read only
// after the base SetUp has run.
class ExportacaoCsv : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        concederAcesso({QStringLiteral("frmexportar_dados_csv")});
        e = EmpresaAtual;
        // Two cities share the name SANTA ROSA, one in RS and one in PR, so a lookup by name alone
        // would find both. CIDADE is filled without a company here, and proximaEmpresa serves as
        // the source of unused codes.
        cidadeRs = proximaEmpresa();
        cidadePr = proximaEmpresa();
        // CLASSIFICACAO_FISCAL is filled without a company too, so its code is built from the
        // company number to keep it apart: company 12 gives "712".
        ncm = QStringLiteral("7%1").arg(e);
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO) VALUES (:E, 'CSV', '1') MATCHING (EMPRESA)",
                 {{"E", e}});
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'SANTA ROSA', 'RS')", {{"C", cidadeRs}});
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'SANTA ROSA', 'PR')", {{"C", cidadePr}});
        // This customer carries the awkward values in one row: quotes in the name, a semicolon in
        // the address, a line break in the note and a time of day in the registration date.
        // INATIVO '2' must come out as "True".
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, OBSERVACAO, INATIVO, DATA_CADASTRO, "
                 "CODIGO_CIDADE) VALUES (:E, 1, 'AÇÚCAR \"DOCE\" LTDA', 'RUA A; FUNDOS', :O, '2', "
                 "'2024-03-01 10:20:30', :C)",
                 {{"E", e}, {"O", QString("primeira linha\r\nsegunda linha")}, {"C", cidadeRs}});
        // Only the key and the name are given, so the other columns show how an almost empty row
        // is exported.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'SEM DADOS')", {{"E", e}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CIDADE, CNPJ_CPF) VALUES (:E, 1, 'FORNECEDOR', :C, "
                 "'11.222.333/0001-81')",
                 {{"E", e}, {"C", cidadePr}});
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'GRUPO')", {{"E", e}});
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, ALIQUOTA_IPI) VALUES (:N, 'NCM DO TESTE', 5.5)",
                 {{"N", ncm}});
        // The carrier stores its city as name and state, not as a code, so the export has to find
        // the code from both.
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CIDADE, ESTADO, INATIVO) VALUES "
                 "(:E, 1, 'TRANSPORTES', 'SANTA ROSA', 'RS', '1')",
                 {{"E", e}});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) VALUES "
                 "(:E, 'KG', 'QUILO', '2')",
                 {{"E", e}});
        // The classification is NULL and no supplier is given, so the exported product has to fall
        // back on the fixed codes. The negative balance tests that a number keeps its minus sign.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_VENDA, SALDO, CLASSIFICACAO_FISCAL, GRUPO) "
                 "VALUES (:E, 10, 'PRODUTO', 12.75, -3.5, NULL, 3)",
                 {{"E", e}});
        // This title has balance 0, while the payable below still has its whole 50 open. The two
        // rows give the opposite True and False values expected in the files.
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO) "
                 "VALUES (:E, 'NF', 1, 100, 1, 1, '2024-03-01', '2024-04-01', 1000.1, 0)",
                 {{"E", e}});
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO) VALUES (:E, 'NE', 1, 200, 1, 1, '2024-03-02', '2024-04-02', 50, 50)",
                 {{"E", e}});
    }
    void TearDown() override
    {
        // These rows have no company number to be found by, so they are deleted by the keys kept
        // in the fixture, before the base class tears down.
        executar("DELETE FROM CIDADE WHERE CADASTRO IN (:A, :B)", {{"A", cidadeRs}, {"B", cidadePr}});
        executar("DELETE FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :N", {{"N", ncm}});
        TesteComModulo::TearDown();
    }
    // Every file of the folder through the layout's reader.
    std::map<QString, std::vector<QStringList>> lerPasta(const QString& pasta)
    {
        // Keyed by section name, so a test can pick a file without knowing the order of SecoesCsv.
        std::map<QString, std::vector<QStringList>> r;
        for (const SecaoCsv& s : SecoesCsv()) {
            QFile f(QDir(pasta).filePath(s.nome + ".csv"));
            // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
            // value. A file that fails to open is reported and the loop goes on to the next
            // section.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << s.nome.toStdString();
            QString erro;
            r[s.nome] = layoutcsv::ler(s.nome, f.readAll(), &erro);
            EXPECT_TRUE(erro.isEmpty()) << s.nome.toStdString() << ": " << erro.toStdString();
        }
        return r;
    }
    // The screen's export into the folder chosen in its dialog.
    bool exportar(Tfrmexportar_dados_csv& tela, const QString& empresa, const QString& pasta, ScriptedDialogs& dialogos)
    {
        // The code goes in through setText, without key events; the typed path is covered by the
        // shared folder test.
        tela.edtcodigo_empresa->setText(empresa);
        dialogos.answer(ui::Button::Yes);
        // An empty folder means that the person gives the dialog up. The folder is captured by
        // value, so the handler does not depend on the argument staying alive.
        dialogos.onDialog([pasta](QDialog& d) {
            if (pasta.isEmpty())
                return int(QDialog::Rejected);
            static_cast<QFileDialog&>(d).selectFile(pasta);
            return int(QDialog::Accepted);
        });
        dialogos.answerOk();
        // The result of the click is handed on, so the caller decides whether a refusal ends the
        // test.
        return tela.btnexportarClick();
    }

    int e = 0, cidadeRs = 0, cidadePr = 0;
    QString ncm;
};

TEST_P(ExportacaoCsv, ElevenFilesInTheLayoutWithTheValueRules)
{
    QTemporaryDir pasta;
    ScriptedDialogs dialogos;
    Tfrmexportar_dados_csv tela;
    tela.show();
    EXPECT_EQ(tela.cmb_layout->currentText(), QString("Layout Padrão de Importação"));
    // ASSERT, because everything after it reads files that exist only if the export went through.
    ASSERT_TRUE(exportar(tela, QString::number(e), pasta.path(), dialogos));
    auto arquivos = lerPasta(pasta.path());
    // The message lists each file with the rows written into it.
    QString esperado = QStringLiteral("Arquivos gerados com sucesso!!!\n");
    // The expected counts come from the rows read back, so the message is compared with what is
    // really in the files. The check on "Cliente.csv: 2" below then pins one count to the seeded
    // data.
    for (const SecaoCsv& s : SecoesCsv())
        esperado += QStringLiteral("\n%1.csv: %2 registro(s)").arg(s.nome).arg(arquivos[s.nome].size());
    EXPECT_EQ(dialogos.lastText(), esperado);
    EXPECT_TRUE(esperado.contains(QStringLiteral("\nCliente.csv: 2 registro(s)")));
    // The company's data, readable by the person who exported it alone.
    for (const SecaoCsv& s : SecoesCsv())
        EXPECT_EQ(QFileInfo(QDir(pasta.path()).filePath(s.nome + ".csv")).permissions() & 0x7077,
                  QFile::ReadOwner | QFile::WriteOwner)
            << s.nome.toStdString();

    // The reference stays valid while other sections are looked up, since std::map does not move
    // its elements on insertion.
    const auto& clientes = arquivos["Cliente"];
    ASSERT_EQ(clientes.size(), 2u);
    // ";" as ",", quotes gone, line breaks a blank, the date alone, "ç" written as E7.
    EXPECT_EQ(clientes[0][1], QString::fromLatin1("A\xC7\xDA" "CAR DOCE LTDA"));
    EXPECT_EQ(clientes[0][3], QString("RUA A, FUNDOS"));
    // The stored value is 2024-03-01 10:20:30; the time must be gone.
    EXPECT_EQ(clientes[0][15], QString("01/03/2024"));
    EXPECT_EQ(clientes[0][22], QString("True"));
    EXPECT_EQ(clientes[0][27], QString("primeira linha segunda linha"));
    EXPECT_EQ(clientes[0][31], QString::number(cidadeRs));
    // The second customer left INATIVO null, which must read as "False" and not as a blank.
    EXPECT_EQ(clientes[1][22], QString("False"));
    // The reader has already decoded the fields, so the raw bytes are checked once as well:
    // encoding, separators and the blank written for the null third field.
    QFile bruto(QDir(pasta.path()).filePath("Cliente.csv"));
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    // The literal is split after \xDA because a hex escape takes every hex digit that follows, and
    // the C and A of "CAR" would be swallowed by it.
    EXPECT_TRUE(bruto.readAll().startsWith("1;A\xC7\xDA" "CAR DOCE LTDA; ;RUA A, FUNDOS;"));

    // The fixed supplier and the root group, in the order of their codes.
    const auto& fornecedores = arquivos["Fornecedor"];
    // One supplier was inserted; the other is the fixed 999999 that stands in where a record has
    // none.
    ASSERT_EQ(fornecedores.size(), 2u);
    // City and state come from the CIDADE row behind the stored code, here the one in PR.
    EXPECT_EQ(fornecedores[0].mid(0, 6), (QStringList{"1", "FORNECEDOR", " ", " ", "SANTA ROSA", "PR"}));
    EXPECT_EQ(fornecedores[1].mid(0, 2), (QStringList{"999999", QString::fromLatin1("FORNECEDOR N\xC3O CADASTRADO")}));
    // The inserted group names no parent, so it hangs under the root: its second column is "0",
    // while the root's own is blank.
    EXPECT_EQ(arquivos["Grupo de Produtos"],
              (std::vector<QStringList>{{"0", " ", "0", "PRODUTOS"}, {"3", "0", "1", "GRUPO"}}));
    const auto& ncms = arquivos["NCM"];
    // Searched for and not compared as a whole, because the classification table is not tied to
    // the test's company and may hold other rows.
    EXPECT_NE(std::find(ncms.begin(), ncms.end(), QStringList{ncm, "NCM DO TESTE", " ", "5,5"}), ncms.end());
    EXPECT_NE(std::find(ncms.begin(), ncms.end(), QStringList{"99999999", "OUTROS", " ", "0"}), ncms.end());
    // A city name of two states: the carrier's own state, once.
    ASSERT_EQ(arquivos["Transportadora"].size(), 1u);
    // Joining on the city name alone would give two rows here, one for each state. The single row
    // must carry RS and, below, the code of the RS city.
    EXPECT_EQ(arquivos["Transportadora"][0].mid(3, 2), (QStringList{"SANTA ROSA", "RS"}));
    EXPECT_EQ(arquivos["Transportadora"][0][15], QString::number(cidadeRs));
    // The text code "KG" moves to the third column, and the first column holds a number instead.
    EXPECT_EQ(arquivos["Unidade de Medida"], (std::vector<QStringList>{{"1", "QUILO", "KG", "False"}}));
    ASSERT_EQ(arquivos["Produto"].size(), 1u);
    const QStringList& produto = arquivos["Produto"][0];
    // Supplier 999999 and classification 99999999 replace the missing values. Both codes exist in
    // the Fornecedor and NCM files checked above, so the references inside the export can be
    // resolved.
    EXPECT_EQ(produto.mid(0, 8), (QStringList{"10", "PRODUTO", " ", "999999", "0", "12,75", "10", "99999999"}));
    // The balance is a number, so "-3,5" has no apostrophe in front, unlike a text that starts
    // with a minus.
    EXPECT_EQ(arquivos["Produto Empresa"], (std::vector<QStringList>{{"10", QString::number(e), "-3,5", " ", " ", " "}}));
    ASSERT_EQ(arquivos["Contas a Receber"].size(), 1u);
    EXPECT_EQ(arquivos["Contas a Receber"][0].mid(5, 3), (QStringList{"01/03/2024", "01/04/2024", "1000,1"}));
    EXPECT_EQ(arquivos["Contas a Receber"][0][13], QString("True"));
    ASSERT_EQ(arquivos["Contas a Pagar"].size(), 1u);
    // The title stores only the supplier's code; the CNPJ in this column is taken from the
    // supplier's record.
    EXPECT_EQ(arquivos["Contas a Pagar"][0].mid(2, 2), (QStringList{"11.222.333/0001-81", "1"}));
    EXPECT_EQ(arquivos["Contas a Pagar"][0][11], QString("False"));
    tela.close();
}

// Runs one screen through a series of exports, and the order matters: each step depends on the
// folder that the step before it left remembered.
TEST_P(ExportacaoCsv, CompanyWithoutParametersRowAndTheRememberedFolder)
{
    QTemporaryDir pasta;
    ScriptedDialogs dialogos;
    Tfrmexportar_dados_csv tela;
    tela.show();
    // The dialog given up on the first export: the company's folder of the
    // server folder, which it opened on.
    const QString servidorAntes = PastaServidor;
    // The global is changed only around this export, so the later steps cannot fall back on the
    // temporary folder through it.
    PastaServidor = pasta.path();
    ASSERT_TRUE(exportar(tela, QString::number(e), QString(), dialogos));
    PastaServidor = servidorAntes;
    // The number is padded to three digits at least: company 7 gives "Empresa_007", and 1234 stays
    // "Empresa_1234".
    const QString daEmpresa = QDir(pasta.path()).filePath(QStringLiteral("Empresa_%1").arg(e, 3, 10, QChar('0')));
    EXPECT_EQ(tela.pasta(), daEmpresa);
    EXPECT_TRUE(QFile::exists(QDir(daEmpresa).filePath("Cliente.csv")));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Arquivos gerados com sucesso!!!\n\nCliente.csv: 2 "
                                                              "registro(s)\n")));

    // Not digits: refused before anything.
    tela.edtcodigo_empresa->setText("1 OR 1=1");
    // Only the OK of the message is queued, since the refusal must come before the question and
    // the folder dialog.
    dialogos.answerOk();
    EXPECT_FALSE(tela.btnexportarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Código da empresa inválido"));

    // A fresh company number with no rows anywhere, not even in PARSIS. The export still succeeds
    // and writes the files, and it leaves this folder as the remembered one for the later step.
    const QString semLinha = QString::number(proximaEmpresa());
    ASSERT_TRUE(exportar(tela, semLinha, pasta.path(), dialogos));
    const auto arquivos = lerPasta(pasta.path());
    for (const auto& [secao, linhas] : arquivos)
        EXPECT_TRUE(linhas.empty()) << secao.toStdString();
    // Empty files are not told as a success.
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Nenhum registro da empresa %1 foi encontrado: os arquivos "
                                                              "foram gerados vazios. Verifique...\n\nCliente.csv: 0 "
                                                              "registro(s)\n").arg(semLinha)))
        << dialogos.lastText().toStdString();

    // Nothing ticked: nothing to export, nothing asked.
    for (QCheckBox* c : tela.caixas)
        if (c->isChecked())
            c->click();
    // A valid company again, so the refusal can only come from the empty selection.
    tela.edtcodigo_empresa->setText(QString::number(e));
    dialogos.answerOk();
    EXPECT_FALSE(tela.btnexportarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Nenhuma informação selecionada. Verifique..."));
    // Every box is unticked at this point, so one click on each ticks them all again.
    for (QCheckBox* c : tela.caixas)
        c->click();

    // The dialog given up: the folder of the previous export again.
    QFile::remove(QDir(pasta.path()).filePath("Cliente.csv"));
    // The customer file was removed just before, so finding it again proves that this export wrote
    // into the remembered folder.
    ASSERT_TRUE(exportar(tela, QString::number(e), QString(), dialogos));
    EXPECT_EQ(tela.pasta(), pasta.path());
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath("Cliente.csv")));

    // Without the layout: nothing is written.
    tela.cmb_layout->setCurrentIndex(0);
    // Removed beforehand, or the file of the previous export would make the last check
    // meaningless.
    QFile::remove(QDir(pasta.path()).filePath("Cliente.csv"));
    dialogos.answer(ui::Button::Yes);
    dialogos.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    dialogos.answerOk();
    EXPECT_FALSE(tela.btnexportarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Nenhum layout informado"));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("Cliente.csv")));
    tela.close();
}

// Exports into the shared folder of several companies: each company's files
// go into its own folder there, so the second company's "Cliente.csv" never
// replaces the first's; a folder chosen in the dialog is kept for the next
// export while the screen is open, whatever the company.
TEST_P(ExportacaoCsv, EachCompanysFilesGoIntoItsOwnFolderOfTheSharedFolder)
{
    QTemporaryDir servidor;
    QTemporaryDir escolhida;
    const QString servidorAntes = PastaServidor;
    PastaServidor = servidor.path();
    // The second company has a single customer with a name of its own, so the content of a file
    // tells which company wrote it.
    const int outra = proximaEmpresa();
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'CLIENTE DA OUTRA')", {{"E", outra}});
    ScriptedDialogs dialogos;
    Tfrmexportar_dados_csv tela;
    tela.show();
    // Lets the window finish showing before keys are sent to it.
    QApplication::processEvents();
    // Types the company, presses "Exportar", says yes and takes the folder
    // the dialog opens on (or the one given); the folder it opened on.
    auto exportarDigitando = [&](int empresa, const QString& pastaEscolhida) {
        // Filled inside the dialog handler through a reference. That is sound because the dialog
        // runs during the mouse click below, before this lambda returns.
        QString aberta;
        tela.edtcodigo_empresa->setFocus();
        // Selects the previous code so that the typed digits replace it and are not added to it.
        tela.edtcodigo_empresa->selectAll();
        QTest::keyClicks(tela.edtcodigo_empresa, QString::number(empresa));
        dialogos.answer(ui::Button::Yes);
        dialogos.onDialog([&](QDialog& d) {
            auto& dialogo = static_cast<QFileDialog&>(d);
            aberta = dialogo.directory().absolutePath();
            // With no folder given, the dialog's own folder is accepted as it stands. This differs
            // from giving the dialog up, which exportar covers.
            dialogo.selectFile(pastaEscolhida.isEmpty() ? aberta : pastaEscolhida);
            return int(QDialog::Accepted);
        });
        dialogos.answerOk();
        QTest::mouseClick(tela.btnexportar, Qt::LeftButton);
        EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Arquivos gerados com sucesso!!!")))
            << dialogos.lastText().toStdString();
        return aberta;
    };
    // Gives the names in a company's customer file, or an empty list when there is no file, so a
    // missing file shows up as a failed comparison.
    const auto clientes = [&](const QString& pasta) {
        QStringList nomes;
        QFile f(QDir(pasta).filePath("Cliente.csv"));
        if (!f.open(QIODevice::ReadOnly))
            return nomes;
        QString erro;
        // value(1) gives an empty string for a line that is too short, where an index would be out
        // of range.
        for (const QStringList& linha : layoutcsv::ler("Cliente", f.readAll(), &erro))
            nomes << linha.value(1);
        return nomes;
    };
    const QString daPrimeira = QDir(servidor.path()).filePath(QStringLiteral("Empresa_%1").arg(e, 3, 10, QChar('0')));
    const QString daOutra = QDir(servidor.path()).filePath(QStringLiteral("Empresa_%1").arg(outra, 3, 10, QChar('0')));

    EXPECT_EQ(exportarDigitando(e, {}), daPrimeira);
    // The first export accepted its proposed folder, and that must not count as a choice: the
    // second company is offered its own folder.
    EXPECT_EQ(exportarDigitando(outra, {}), daOutra);
    EXPECT_EQ(clientes(daPrimeira), (QStringList{"AÇÚCAR DOCE LTDA", "SEM DADOS"}));
    EXPECT_EQ(clientes(daOutra), QStringList{"CLIENTE DA OUTRA"});
    EXPECT_FALSE(QFile::exists(QDir(servidor.path()).filePath("Cliente.csv")));

    // A folder of the person's choice stays for the next export.
    EXPECT_EQ(exportarDigitando(e, escolhida.path()), daPrimeira);
    // Now a different folder was picked, so it is proposed even though the company has changed.
    // The second export replaces the customer file there, as the next check shows.
    EXPECT_EQ(exportarDigitando(outra, {}), escolhida.path());
    EXPECT_EQ(clientes(escolhida.path()), QStringList{"CLIENTE DA OUTRA"});
    PastaServidor = servidorAntes;
    tela.close();
}

} // namespace

// The TEST_P cases run only once the suite is instantiated with its parameters; the plain TEST at
// the top does not depend on this.
KELMARIS_ON_BOTH_ENGINES(ExportacaoCsv);
