// Warranty terms: the warranty date, the search text, the save checks, the
// record with its occurrences, the term document from its template and the
// record sheet, and the screen's main paths.
#include "sales/telas_sales.h"
#include "sales/termo_garantia.h"
#include "sales/ucons_termo_garantia.h"
#include "sales/umov_termo_garantia.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/mensagem_programas.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include "platform/os/desktop.h"
#include "platform/report/datasource.h"
#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

using testsupport::ScriptedDialogs;

// Checks warranty terms at three levels: the rules that need no database, the functions that
// store, read, delete and print a term, and the two screens driven as a user drives them. The
// database tests share a fixture that seeds one company with a reseller, four products and an
// invoice, and turns files and desktop openings to places the test can read. Most of them store a
// term through the fixture first, then act on it through the functions or a screen and compare the
// rows left in the tables. Dialog answers are queued before the step that raises the dialog.
// Changes by another station are played by writing straight to the tables after the screen has
// loaded its term.
TEST(TermoGarantiaRegras, WarrantyDateAndSearchText)
{
    // The first date wins when both are given: 15/03/2024 plus one year gives 15/03/2025, and
    // 02/01/2024 is ignored.
    EXPECT_EQ(DataGarantiaTermo(QDate(2024, 3, 15), QDate(2024, 1, 2)), QDate(2025, 3, 15));
    EXPECT_EQ(DataGarantiaTermo(QDate(), QDate(2024, 1, 2)), QDate(2025, 1, 2));
    // With neither date there is no warranty date at all, rather than one counted from some
    // default day.
    EXPECT_FALSE(DataGarantiaTermo(QDate(), QDate()));
    // One year after 29 February falls in a year without that day, so the result steps back to
    // 28/02/2025 and not on to 1 March.
    EXPECT_EQ(DataGarantiaTermo(QDate(2024, 2, 29), QDate()), QDate(2025, 2, 28));

    // The text is cut at its last slash, as a reference may hold slashes itself: "A/B/15" gives
    // reference "A/B" and serial 15. Without a slash, with nothing after it, or with something
    // other than a number there, no key comes back.
    const auto chave = [](const char* texto) { return LerReferenciaSerieTermo(QString::fromUtf8(texto)); };
    EXPECT_EQ(chave("ABC/15"), (std::pair<QString, int>{"ABC", 15}));
    EXPECT_EQ(chave("A/B/15"), (std::pair<QString, int>{"A/B", 15}));
    EXPECT_FALSE(chave("ABC15"));
    EXPECT_FALSE(chave("ABC/"));
    EXPECT_FALSE(chave("ABC/X1"));
}

// The print values are a plain list whose order is the contract with the printed template, so
// positions are checked as well as texts. The save checks run from a table in which each row
// spoils one thing in a term that would otherwise pass.
TEST(TermoGarantiaRegras, PrintValuesAndSaveChecks)
{
    TermoGarantia t;
    t.referencia = "CAD-01";
    t.numeroSerie = 4512;
    t.numeroNotaFiscal = 900;
    t.emissao = QDate(2024, 3, 2);
    t.fabricacao = QDate(2023, 5, 1);
    t.descricaoProduto = "CADEIRA";
    t.nomeRevendedora = "LOJA";
    t.enderecoRevendedora = "RUA A  CENTRO";
    t.cidadeRevendedora = "89000-000  BLUMENAU  SC";
    // Eight values in the order the template takes them: reseller, address, city line, invoice
    // number, issue date, reference with product description, serial number, and the manufacture
    // date cut to month and year.
    EXPECT_EQ(ValoresImpressaoTermoGarantia(t),
              (QStringList{"LOJA", "RUA A  CENTRO", "89000-000  BLUMENAU  SC", "900", "02/03/2024", "CAD-01 CADEIRA",
                           "4512", "05/2023"}));
    // A missing date or invoice number prints as empty text, not as 0 or a broken date, and keeps
    // its place: the list still has an entry at 3 and at 7, so the values after a gap do not move
    // into the wrong blanks.
    t.fabricacao = QDate();
    t.numeroNotaFiscal.reset();
    EXPECT_EQ(ValoresImpressaoTermoGarantia(t).at(7), "");
    EXPECT_EQ(ValoresImpressaoTermoGarantia(t).at(3), "");

    // One save check. The manufacture date is given as the text typed, since a half-filled mask
    // such as "  /05/2023" must be told from a date. An empty message means the term is accepted,
    // and then the field to focus is empty too.
    struct Caso {
        const char* caso;
        std::function<void(TermoGarantia&)> ajuste;
        const char* fabricacao;
        std::optional<QString> refProduto;
        const char* mensagem;
        const char* campo;
    };
    const QString suf = " não informado. Preencha o campo para poder salvar o registro...";
    // The rows pin some choices that are easy to lose: serial 0 sends the focus to "referencia",
    // an invoice makes the reseller optional, and a product whose reference is MESA-9 is refused
    // on a term for CAD-01.
    const Caso casos[] = {
        {"complete", [](auto&) {}, "01/05/2023", QString("CAD-01"), "", ""},
        {"no reference", [](auto& x) { x.referencia.clear(); }, "01/05/2023", {},
         "Referência do Termo de Garantia", "referencia"},
        {"serial 0", [](auto& x) { x.numeroSerie = 0; }, "01/05/2023", {}, "Número de Série do Termo de Garantia",
         "referencia"},
        {"no manufacture date", [](auto&) {}, "  /05/2023", {},
         "Data da Fabricação não Informada ou Inválida. Verifique...", "fabricacao"},
        {"no invoice, no reseller", [](auto& x) { x.numeroNotaFiscal.reset(); x.revendedora.reset(); },
         "01/05/2023", {}, "Revendedora do Termo de Garantia", "revendedora"},
        {"invoice, no reseller", [](auto& x) { x.revendedora.reset(); }, "01/05/2023", QString("CAD-01"), "", ""},
        {"no product", [](auto& x) { x.produto.reset(); }, "01/05/2023", {}, "Produto do Termo de Garantia",
         "produto"},
        {"reference differs", [](auto&) {}, "01/05/2023", QString("MESA-9"),
         "O Produto CADEIRA possuí a Referência MESA-9 . Verifique...", "produto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Built afresh for each row so that one row's change cannot leak into the next; the row's
        // own change is made last, over values that pass.
        TermoGarantia x;
        x.referencia = "CAD-01";
        x.numeroSerie = 7;
        x.numeroNotaFiscal = 900;
        x.revendedora = 3;
        x.produto = 10;
        c.ajuste(x);
        const VerificacaoTermo v = VerificarTermoGarantia(x, c.fabricacao, c.refProduto, "CADEIRA");
        QString esperada = QString::fromUtf8(c.mensagem);
        // Messages that end in "..." are complete in the table; the others hold just the field's
        // name and get the common ending here. The empty message of an accepted term must stay
        // empty.
        if (!esperada.isEmpty() && !esperada.endsWith("..."))
            esperada += suf;
        EXPECT_EQ(v.mensagem, esperada);
        EXPECT_EQ(v.campo, QString::fromUtf8(c.campo));
    }
}

// Fixture for the tests that need a database. It is parameterised, so each TEST_P below runs once
// for each engine named by the macro at the end, and has to hold on both.
class TermoGarantiaBanco : public TesteComModulo {
protected:
    // The base set-up comes first because the inserts use its connection and its company number.
    // Every row is written under EmpresaAtual, which is what the tests filter by when they count
    // rows.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 44;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE) VALUES (:E, 'FABRICA', 1)",
                 {{"E", EmpresaAtual}});
        // Opened after the PARSIS row is inserted, so that the company's parameters are there to
        // be read.
        AbrirParametrosEmpresa();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO) "
                 "VALUES (:E, 3, 'LOJA', 'RUA A', 'CENTRO', '89.000-000', 'BLUMENAU', 'SC')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'CAD-01', 'CADEIRAS')",
                 {{"E", EmpresaAtual}});
        // Code, description, reference, product type and inactive flag. Product 10 is the one that
        // fits the term; 11 has another reference, 12 is of the type the screen refuses as a
        // material, and 13 is inactive.
        const char* produtos[][5] = {{"10", "CADEIRA", "CAD-01", "2", "1"},
                                     {"11", "MESA", "MESA-9", "2", "1"},
                                     {"12", "PARAFUSO", "CAD-01", "1", "1"},
                                     {"13", "CADEIRA VELHA", "CAD-01", "2", "2"}};
        for (const auto& p : produtos)
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO) "
                     "VALUES (:E, :C, :D, :R, :T, :I)",
                     {{"E", EmpresaAtual}, {"C", p[0]}, {"D", p[1]}, {"R", p[2]}, {"T", p[3]}, {"I", p[4]}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, EMISSAO) VALUES (:E, 1, 900, 3, '2024-03-02')",
                 {{"E", EmpresaAtual}});
        // The item's description differs from the product's own "CADEIRA" on purpose: the screen
        // test can then tell whether the text shown came from the invoice or from the product
        // table.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO) "
                 "VALUES (:E, 1, 900, 1, 10, 'CADEIRA DA NOTA')",
                 {{"E", EmpresaAtual}});
        // The server folder and the printer port both point into the temporary folder, so
        // templates, the error log and printed output stay out of real paths.
        PastaServidor = pasta.path();
        PortaImpressora2 = pasta.filePath("saida.txt");
        // Takes the place of the desktop: a file that would be opened for the user is noted in
        // abertos instead, and true tells the caller that the opening worked. The function holds
        // this, so it must not outlive the fixture.
        os::setDesktopHandOver([this](const QUrl& url) {
            abertos << url.toLocalFile();
            return true;
        });
    }
    // Undoes the process-wide settings before the base tears down. Left in place, the desktop
    // function would point to a destroyed fixture, and the next test would find a folder that no
    // longer exists.
    void TearDown() override
    {
        os::setDesktopHandOver(nullptr);
        PastaServidor.clear();
        PortaImpressora2.clear();
        TesteComModulo::TearDown();
    }
    // A complete term in memory, not yet stored. The argument is the product's serial number; the
    // invoice's series stays 1. The reseller's name and the product's description are left blank,
    // because they belong to other tables: a test that reads them back proves the lookup, and one
    // that prints without reading fills them in itself.
    TermoGarantia termo(int serie)
    {
        TermoGarantia t;
        t.empresa = EmpresaAtual;
        t.referencia = "CAD-01";
        t.numeroSerie = serie;
        t.serieNotaFiscal = 1;
        t.numeroNotaFiscal = 900;
        t.emissao = QDate(2024, 3, 2);
        t.fabricacao = QDate(2023, 5, 1);
        t.produto = 10;
        t.revendedora = 3;
        t.nomeConsumidor = "JOAO";
        t.dataGarantia = QDate(2025, 3, 2);
        return t;
    }
    // Stores in a transaction of its own and commits, so other connections and the screens can see
    // the term. When the write throws, as with a key already taken, the commit is never reached.
    // Pass novo as false to change a stored term.
    void gravar(const TermoGarantia& t, bool novo = true)
    {
        db::Transaction tr(banco);
        tr.start();
        GravarTermoGarantia(tr, t, novo);
        tr.commit();
    }
    QTemporaryDir pasta;
    QStringList abertos;
};

// Follows one term through its life: stored, refused as a duplicate, changed, read, stepped
// through, given occurrences and deleted with them.
TEST_P(TermoGarantiaBanco, RecordOccurrencesAndDelete)
{
    gravar(termo(15));
    gravar(termo(0)); // no serial number: not stored
    // A second station's new term of the same key fails on the key; the
    // stored one is changed only as a stored one.
    TermoGarantia outraEstacao = termo(15);
    outraEstacao.nomeConsumidor = "MARIA";
    EXPECT_THROW(gravar(outraEstacao), db::Error);
    // No serial number in the condition: one stored term is expected here, since serial 0 was not
    // written and the second insert failed.
    EXPECT_EQ(ler("SELECT NOME_CONSUMIDOR FROM TERMO_GARANTIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "JOAO");
    gravar(outraEstacao, false);
    EXPECT_EQ(ler("SELECT NOME_CONSUMIDOR FROM TERMO_GARANTIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "MARIA");
    dm->trgeral->ensureActive();
    auto lido = LerTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 15);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->serieNotaFiscal, 1);
    // The reseller's name, its city line and the product's description were blank in what was
    // stored, so these values come from the customer and product rows. The city line joins postal
    // code, city and state with two spaces.
    EXPECT_EQ(lido->nomeRevendedora, "LOJA");
    EXPECT_EQ(lido->cidadeRevendedora, "89.000-000  BLUMENAU  SC");
    EXPECT_EQ(lido->descricaoProduto, "CADEIRA");
    EXPECT_FALSE(LerTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 0));
    gravar(termo(20));
    // With 15 and 20 stored, -1 steps down and 1 steps up. From 19, which is not stored, 0 lands
    // on 15, and 0 as the answer means there is no term that way.
    EXPECT_EQ(NavegarTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 20, -1), 15);
    EXPECT_EQ(NavegarTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 15, 1), 20);
    EXPECT_EQ(NavegarTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 19, 0), 15);
    EXPECT_EQ(NavegarTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 20, 1), 0);

    EXPECT_EQ(ProximaSeqOcorrenciaTermo(*dm->trgeral, EmpresaAtual, "CAD-01", 15), 1);
    // The fields are sequence, date, recall and description. Each incomplete occurrence is refused
    // with a returned message and not an exception; empty text means it was stored. A description
    // of blanks counts as missing.
    const OcorrenciaTermo semRecall{1, QDate(2024, 6, 1), std::nullopt, "troca"};
    EXPECT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, semRecall, true),
              "Recall da Ocorrência não Informado. Verifique...");
    EXPECT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {1, QDate(), 3, "TROCA"}, true),
              "Data de Emissão não Informado ou Inválido. Verifique...");
    EXPECT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {1, QDate(2024, 6, 1), 3, " "}, true),
              "Descrição da Ocorrência não Informado. Verifique...");
    EXPECT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {1, QDate(2024, 6, 1), 3, "troca do pé"}, true), "");
    // The occurrence was stored through banco, not through this transaction, so trgeral is ended
    // and begun again before it reads. A transaction still on an older view of the data would
    // answer 1 again.
    dm->trgeral->commit();
    dm->trgeral->start();
    EXPECT_EQ(ProximaSeqOcorrenciaTermo(*dm->trgeral, EmpresaAtual, "CAD-01", 15), 2);
    EXPECT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {2, QDate(2024, 7, 1), 4, "AJUSTE"}, true), "");
    // Another station's occurrence of a number taken fails on the key.
    EXPECT_THROW(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {2, QDate(2024, 7, 2), 9, "OUTRA"}, true),
                 db::Error);
    // The refused recall 9 left nothing behind, and the description typed in small letters was
    // stored in capitals, the accented letter included.
    EXPECT_EQ(linhas("SELECT SEQ, RECALL, DESCRICAO FROM IT_TERMO_GARANTIA WHERE EMPRESA = :E ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|3|TROCA DO PÉ", "2|4|AJUSTE"}));

    EXPECT_TRUE(ExcluirTermoGarantia(banco, EmpresaAtual, "CAD-01", 15));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_TERMO_GARANTIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    // The term left is number 20: the delete took term 15 with both its occurrences and did not
    // reach its neighbour under the same reference.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM TERMO_GARANTIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    // Deleting a term that is no longer there is reported by false, without an exception.
    EXPECT_FALSE(ExcluirTermoGarantia(banco, EmpresaAtual, "CAD-01", 15));
}

TEST_P(TermoGarantiaBanco, TermDocumentFromItsTemplate)
{
    // This term is never stored, as printing works from the values in memory. Its address and city
    // line stay empty, which is why "End:" and "Cid:" print as blanks below.
    TermoGarantia t = termo(4512);
    t.descricaoProduto = "CADEIRA";
    t.nomeRevendedora = "LOJA";
    // Missing template: logged, reported, nothing printed.
    {
        ScriptedDialogs d;
        d.answerOk().answerOk();
        EXPECT_FALSE(ImprimirTermoGarantia(t, PastaServidor, PortaImpressora2));
        const QString caminho = pasta.filePath("docs_cliente/termo_garantia.kvp");
        // An assertion that stops the test, because the lines after it read the two dialogs by
        // position.
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.shown()[0].text, "ERRO: Arquivo de impressão inexistente.: " + caminho);
        EXPECT_EQ(d.shown()[1].text,
                  "O sistema não conseguiu localizar o arquivo de impressão do documento\nArquivo.: " + caminho);
        // Looks for the part of the message before its first accented letter, so the check does
        // not depend on how the log encodes accents.
        EXPECT_TRUE(QString::fromLatin1(testearquivos::ler(pasta.filePath("erros.log")))
                        .contains("Arquivo de impress"));
        EXPECT_TRUE(abertos.isEmpty());
    }
    // Each run of underscores takes the next print value and sets its width: "LOJA" in a run of
    // eight is followed by four blanks, so the text after it keeps its column. The accents are
    // single Latin-1 bytes and must come out as the same bytes.
    testearquivos::escrever(pasta.filePath("docs_cliente/termo_garantia.kvp"),
                            QByteArray("Revenda: ________ End: ____ Cid: ____\r\n"
                                       "NF: ______ Emiss\xe3o: __________\r\n"
                                       "Produto: ________________ S\xe9rie: ____ Fab.: _______ X: ___\r\n"));
    EXPECT_TRUE(ImprimirTermoGarantia(t, PastaServidor, PortaImpressora2));
    // Runs beyond the eighth print blank; one empty line closes the document.
    EXPECT_EQ(testearquivos::ler(ArquivoImpressora.previa()),
              QByteArray("Revenda: LOJA     End:      Cid:     \r\n"
                         "NF: 900    Emiss\xe3o: 02/03/2024\r\n"
                         "Produto: CAD-01 CADEIRA   S\xe9rie: 4512 Fab.: 05/2023 X:    \r\n"
                         "\r\n"));
    // The preview is handed to the desktop once. The earlier attempt without a template added
    // nothing to the list.
    EXPECT_EQ(abertos, QStringList{ArquivoImpressora.previa()});
}

// The sheet is built twice for the same term, before and after it has occurrences, to show that
// the term's own data does not depend on them.
TEST_P(TermoGarantiaBanco, RecordSheetWithAndWithoutOccurrences)
{
    gravar(termo(15));
    // Reads the term again on each call and lays out the sheet, giving back the number of data
    // rows and the texts on its first page.
    const auto pagina = [this] {
        report::MemoryDataSource dados;
        dm->trgeral->ensureActive();
        LerFichaTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 15, dados);
        report::Report r;
        MontarFichaTermoGarantia(r, dados);
        QStringList textos;
        const auto documento = r.generate();
        for (const auto& item : documento->pages.at(0).items)
            textos << item.text;
        return std::pair{dados.rowCount(), textos};
    };
    auto [semLinhas, semTextos] = pagina();
    // A term without occurrences still gives one row; with none the sheet would have no data from
    // which to print the term.
    EXPECT_EQ(semLinhas, 1);
    // The list is searched for whole texts, so "15" has to be an item by itself and is not
    // satisfied by being part of a longer one.
    for (const char* t : {"Termo de Garantia", "Referência...:", "CAD-01", "15", "LOJA", "CADEIRA", "JOAO",
                          "02/03/2025", "Descrição da Ocorrência"})
        EXPECT_TRUE(semTextos.contains(QString::fromUtf8(t))) << t;
    ASSERT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {1, QDate(2024, 6, 1), 3, "TROCA"}, true), "");
    ASSERT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 15, {2, QDate(2024, 7, 1), 8, "AJUSTE"}, true), "");
    // Ends the transaction the first reading used; the next call starts another, which can see the
    // two occurrences just stored.
    dm->trgeral->commit();
    auto [comLinhas, comTextos] = pagina();
    // One row for each occurrence, with the term's data repeated in both.
    EXPECT_EQ(comLinhas, 2);
    for (const char* t : {"TROCA", "AJUSTE", "01/06/2024", "8"})
        EXPECT_TRUE(comTextos.contains(QString::fromUtf8(t))) << t;
    // The term's data once on the page, over both occurrences.
    EXPECT_EQ(comTextos.count("JOAO"), 1);
}

// A part left empty (a consumer without postal code, a reseller whose
// district and postal code were never stored) leaves the rest of its line.
TEST_P(TermoGarantiaBanco, RecordSheetLinesKeepTheirPartsWhenOneIsEmpty)
{
    // District and postal code are given no value. In SQL, joining text to NULL with || gives
    // NULL, so a line put together without allowing for that would lose its street or city as
    // well.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, CIDADE, ESTADO) "
             "VALUES (:E, 4, 'LOJA VELHA', 'RUA B', 'JOINVILLE', 'SC')",
             {{"E", EmpresaAtual}});
    TermoGarantia t = termo(16);
    t.revendedora = 4;
    t.cidadeConsumidor = "CURITIBA";
    t.estadoConsumidor = "PR";
    gravar(t);
    report::MemoryDataSource dados;
    dm->trgeral->ensureActive();
    LerFichaTermoGarantia(*dm->trgeral, EmpresaAtual, "CAD-01", 16, dados);
    ASSERT_TRUE(dados.first());
    // Finds a column by its name in the current row, which is why first() has to succeed before it
    // is called.
    const auto valor = [&dados](const char* campo) {
        return dados.value(int(dados.fieldNames().indexOf(QString::fromLatin1(campo)))).toString();
    };
    // The parts present are joined without a leading blank where the postal code would have been.
    EXPECT_EQ(valor("T_CIDADE_CONSUMIDOR"), "CURITIBA PR");
    EXPECT_EQ(valor("CL_ENDERECO"), "RUA B");
    EXPECT_EQ(valor("CL_CIDADE"), "JOINVILLE SC");
}

// Enter, from either key and from the cell being typed, goes along an
// occurrence; in an empty recall the occurrences are done: on to "Gravar".
// The grid taking the focus back from its cell's editor is no entering of
// the occurrences (which stores the term and starts over at the first cell).
TEST_P(TermoGarantiaBanco, EnterGoesAlongTheOccurrencesAndEndsOnGravar)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    gravar(termo(77));
    Tfrmmov_termo_garantia t;
    telasteste::mostrar(t);
    // No answers are queued: the test expects no dialog, and the check at its end proves that none
    // was shown.
    ScriptedDialogs d;
    ASSERT_TRUE(t.CarregarTermo("CAD-01", 77));
    const auto celula = [&t] { return std::pair{t.RxDBGrid1->currentRow(), t.RxDBGrid1->currentColumn()}; };
    t.RxDBGrid1->setFocus(); // entering the occurrences stores the term
    // The last row is the empty one kept for a new occurrence. This term has no occurrences, so
    // the grid should open on it.
    const int vazia = t.RxDBGrid1->rowCount() - 1;
    EXPECT_EQ(celula(), std::pair(vazia, 0));
    // The keypad's Enter and the main Return are different key codes in Qt, so both are tried
    // along the row.
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(celula(), std::pair(vazia, 1));
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_TRUE(t.btnGravar->hasFocus());

    // Back in the occurrences the row begun is dropped, with no message.
    t.RxDBGrid1->setFocus();
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    ASSERT_EQ(celula(), std::pair(vazia, 1));
    ASSERT_NE(QApplication::focusWidget(), t.RxDBGrid1); // the recall's editor
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("5"));
    telasteste::tecla(t.RxDBGrid1, Qt::Key_Return);
    // The same key that led to Gravar from an empty recall now moves on to the description,
    // because the recall holds 5.
    EXPECT_EQ(celula(), std::pair(vazia, 2));
    EXPECT_EQ(t.RxDBGrid1->item(vazia, 1)->text(), QStringLiteral("5"));
    EXPECT_TRUE(d.shown().empty());
}

// Another station changes an occurrence of a term this station has on its
// screen: this station's change of the same occurrence is refused naming it,
// the other station's stays and comes back to the grid.
TEST_P(TermoGarantiaBanco, AnOccurrenceChangedByAnotherStationIsNotWrittenOver)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    gravar(termo(77));
    ASSERT_EQ(GravarOcorrenciaTermo(banco, EmpresaAtual, "CAD-01", 77, {1, QDate(2024, 6, 1), 3, "TROCA"}, true), "");
    Tfrmmov_termo_garantia t;
    telasteste::mostrar(t);
    ScriptedDialogs d;
    ASSERT_TRUE(t.CarregarTermo("CAD-01", 77));
    ASSERT_EQ(t.ocorrencias().size(), 1);
    // The recall is typed but its row not yet stored, which leaves time for the other station's
    // change below.
    telasteste::digitarNaCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, 1), QStringLiteral("9"));
    // The other station changes the description while this one is changing the recall. The columns
    // differ, yet the save is still refused: the whole occurrence is compared, not just the column
    // typed.
    executar("UPDATE IT_TERMO_GARANTIA SET DESCRICAO = 'TROCA DO ENCOSTO' WHERE EMPRESA = :E AND NUMERO_SERIE = 77",
             {{"E", EmpresaAtual}});
    d.answerOk();
    telasteste::tecla(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item 1 das Ocorrências do Termo de Garantia foi alterado por outro "
                                           "usuário. Verifique..."));
    // The recall is still 3, so the 9 typed here was not merged into the other station's row.
    EXPECT_EQ(linhas("SELECT SEQ, RECALL, DESCRICAO FROM IT_TERMO_GARANTIA WHERE EMPRESA = :E ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|3|TROCA DO ENCOSTO"}));
    EXPECT_EQ(t.RxDBGrid1->item(0, 2)->text(), QStringLiteral("TROCA DO ENCOSTO"));
}

// Another station changes a warranty term this station has on its screen:
// this station's save of another consumer's phone is refused as the register
// screens refuse it, the other station's change stays and the stored term
// comes back to the screen.
TEST_P(TermoGarantiaBanco, ATermChangedByAnotherStationIsNotWrittenOver)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    gravar(termo(77));
    Tfrmmov_termo_garantia t;
    telasteste::mostrar(t);
    ScriptedDialogs d;
    ASSERT_TRUE(t.CarregarTermo("CAD-01", 77));
    // Written after the screen has loaded the term, so the name it remembers is no longer the one
    // stored.
    executar("UPDATE TERMO_GARANTIA SET NOME_CONSUMIDOR = 'JOAO DA SILVA' WHERE EMPRESA = :E AND NUMERO_SERIE = 77",
             {{"E", EmpresaAtual}});
    d.answerOk();
    // The phone is left by clicking Gravar, so leaving the field and saving happen in one user
    // action. One answer is queued, as the refusal ends the save before any print question.
    telasteste::digitarESair(t.edtfone_consumidor, QStringLiteral("4833330000"), telasteste::Saida::Clique, t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    // The phone is NULL in the table; without COALESCE the whole joined text would be NULL.
    // Nothing after the bar shows that the phone typed was not stored.
    EXPECT_EQ(ler("SELECT NOME_CONSUMIDOR || '|' || COALESCE(FONE_CONSUMIDOR, '') FROM TERMO_GARANTIA WHERE EMPRESA = "
                  ":E AND NUMERO_SERIE = 77",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("JOAO DA SILVA|"));
    EXPECT_EQ(t.edtnome_consumidor->text(), QStringLiteral("JOAO DA SILVA"));
}

// Calls the screen's field-exit methods directly after setting the texts, in the order a user
// would leave the fields. That order matters: the serial number decides between a new and a stored
// term, and the invoice decides which products are accepted.
TEST_P(TermoGarantiaBanco, ScreenChecksInvoiceProductAndSave)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    Tfrmmov_termo_garantia t;
    t.show();
    ScriptedDialogs d;
    // Serial number 0: the required message, nothing stored, no print question.
    t.edtreferencia->setText("CAD-01");
    t.referenciaSaida();
    t.edtnumero_serie->setText("0");
    t.numeroSerieSaida();
    d.answerOk();
    EXPECT_FALSE(t.Gravar(true));
    EXPECT_EQ(d.lastText(),
              "Número de Série do Termo de Garantia não informado. Preencha o campo para poder salvar o registro...");

    t.edtnumero_serie->setText("77");
    t.numeroSerieSaida();
    // 1 marks a new term, as no term 77 is stored yet; the same screen shows 0 further down, once
    // the term is reopened.
    EXPECT_EQ(t.ModoRegistro, 1);
    // An invoice of another number is emptied and the reseller stays open.
    t.edtnumero_nota_fiscal->setText("901");
    t.notaFiscalSaida();
    EXPECT_EQ(t.edtnumero_nota_fiscal->text(), "");
    EXPECT_TRUE(t.edtrevendedora->isEnabled());
    // Without an invoice: materials and inactive items refused with their
    // messages; a product not on file refused naming the field, kept as typed.
    d.answerOk().answerOk();
    t.edtproduto->setText("12");
    t.produtoSaida();
    EXPECT_EQ(t.edtproduto->text(), "");
    t.edtproduto->setText("13");
    t.produtoSaida();
    EXPECT_EQ(d.lastText(), "O Item  CADEIRA VELHA  está inativo.");
    d.answerOk();
    t.edtproduto->setText("99");
    t.produtoSaida();
    EXPECT_EQ(d.lastText(), "O código 99 não está cadastrado em Produto. Verifique...\r\nF3 - Abre tela de cadastro");
    EXPECT_EQ(t.edtproduto->text(), "99");
    // The invoice fills the reseller and its date; products must be its items.
    t.edtnumero_nota_fiscal->setText("900");
    t.notaFiscalSaida();
    EXPECT_FALSE(t.edtrevendedora->isEnabled());
    EXPECT_EQ(t.edtnome_revendedora->text(), "LOJA");
    EXPECT_EQ(t.edtdata_emissao->text(), "02/03/2024");
    // With no resale date the warranty counts from the invoice's issue date, 02/03/2024.
    EXPECT_EQ(t.edtdata_garantia->text(), "02/03/2025");
    // A product on file that is not one of the invoice's items is not taken there.
    d.answerOk();
    t.edtproduto->setText("11");
    t.produtoSaida();
    EXPECT_EQ(d.lastText(), "O código 11 está cadastrado, mas não é aceito em Produto. Verifique...");
    EXPECT_EQ(t.edtproduto->text(), "11");
    EXPECT_EQ(t.edtdescricao_produto->text(), "");
    t.edtproduto->setText("10");
    t.produtoSaida();
    EXPECT_EQ(t.edtdescricao_produto->text(), "CADEIRA DA NOTA");
    // A resale date takes over from the invoice's date: 29/02/2024 gives 28/02/2025, where the
    // invoice alone had given 02/03/2025.
    t.edtemissao_revenda->setText("29/02/2024");
    t.recalcularGarantia();
    EXPECT_EQ(t.edtdata_garantia->text(), "28/02/2025");
    t.edtdata_fabricacao->setText("01/05/2023");

    // Gravar: stored, the print question (no), then a new term.
    d.answer(ui::Button::No);
    EXPECT_TRUE(t.Gravar(true));
    EXPECT_EQ(d.lastText(), "Desejas Imprimir o Termo de Garantia ?");
    EXPECT_EQ(t.edtnumero_serie->text(), "");
    // The cast drops any time of day, so that both engines give the date in the same form.
    EXPECT_EQ(linhas("SELECT REFERENCIA, NUMERO_SERIE, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL, REVENDEDORA, PRODUTO, "
                     "CAST(DATA_GARANTIA AS DATE) FROM TERMO_GARANTIA WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"CAD-01|77|1|900|3|10|28/02/2025"});
    EXPECT_EQ(ler("SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "Inclusão");

    // Reopened: a product of another reference is refused at save.
    EXPECT_TRUE(t.CarregarTermo("CAD-01", 77));
    EXPECT_EQ(t.ModoRegistro, 0);
    EXPECT_FALSE(t.edtrevendedora->isEnabled());
    // The invoice is emptied first; while it stands, product 11 would be refused in its own field
    // and the reference check at the save would not be reached.
    t.edtnumero_nota_fiscal->clear();
    t.notaFiscalSaida();
    t.edtproduto->setText("11");
    t.produtoSaida();
    d.answerOk();
    EXPECT_FALSE(t.Gravar(false));
    EXPECT_EQ(d.lastText(), "O Produto MESA possuí a Referência MESA-9 . Verifique...");

    // An occurrence without a recall keeps what was typed.
    EXPECT_TRUE(t.CarregarTermo("CAD-01", 77));
    const int nova = t.RxDBGrid1->rowCount() - 1;
    t.RxDBGrid1->item(nova, 2)->setText("troca");
    d.answerOk();
    EXPECT_EQ(t.postarOcorrencia(nova), "Recall da Ocorrência não Informado. Verifique...");
    EXPECT_EQ(t.RxDBGrid1->item(nova, 2)->text(), "TROCA");
    t.RxDBGrid1->item(nova, 1)->setText("5");
    EXPECT_EQ(t.postarOcorrencia(nova), "");
    ASSERT_EQ(t.ocorrencias().size(), 1);
    // The refused attempt used up no number: the first occurrence stored is still number 1.
    EXPECT_EQ(t.ocorrencias()[0].seq, 1);

    // A new term whose key another station stored meanwhile is refused with
    // the duplicate message; the other station's term stays as it was.
    t.btnLimparClick();
    t.edtreferencia->setText("CAD-01");
    t.referenciaSaida();
    t.edtnumero_serie->setText("78");
    t.numeroSerieSaida();
    t.edtnumero_nota_fiscal->setText("900");
    t.notaFiscalSaida();
    t.edtproduto->setText("10");
    t.produtoSaida();
    t.edtdata_fabricacao->setText("01/05/2023");
    // Stored after the screen has left the serial number and found 78 free, so the clash can come
    // to light only when the screen writes.
    TermoGarantia outraEstacao = termo(78);
    outraEstacao.nomeConsumidor = "MARIA";
    gravar(outraEstacao);
    d.clear();
    d.answerOk();
    EXPECT_FALSE(t.Gravar(true));
    EXPECT_EQ(d.lastText(), "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
    EXPECT_EQ(ler("SELECT NOME_CONSUMIDOR FROM TERMO_GARANTIA WHERE EMPRESA = :E AND NUMERO_SERIE = 78",
                  {{"E", EmpresaAtual}}),
              "MARIA");
}

// A stored term keeps its invoice's series: a history opened with F2 that
// opens a document of another series (which sets the documents' shared
// series) does not move the term's invoice to that series when it is saved.
// A reseller typed that is not on file is refused where it was typed, naming
// the field with F3's line, the typing kept and the focus back; F10 stores
// nothing past it. One on file shows its name.
TEST_P(TermoGarantiaBanco, AResellerOrReferenceNotOnFileIsRefusedWhereItWasTyped)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    Tfrmmov_termo_garantia t;
    telasteste::mostrar(t);
    ScriptedDialogs d;
    struct Caso {
        QLineEdit* campo;
        QString digitado, rotulo, correcao;
        QLineEdit* nome; // shown for the code corrected (null: the field itself)
        QString mostrado;
    };
    // The rows hold pointers to the screen's own fields, so they are good only while t exists. The
    // reference has no separate name field and is checked on itself.
    const Caso casos[] = {
        {t.edtrevendedora, "77", "Revendedora", "3", t.edtnome_revendedora, "LOJA"},
        {t.edtreferencia, "XYZ-9", "Referência", "CAD-01", nullptr, "CAD-01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotulo.toStdString());
        const QString esperado = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\n"
                                                "F3 - Abre tela de cadastro")
                                     .arg(c.digitado, c.rotulo);
        // Emptied for each field, so that the counts below start again: one message for Tab, a
        // second for F10, and none for the corrected code.
        d.clear();
        d.answerOk();
        telasteste::digitarESair(c.campo, c.digitado, telasteste::Saida::Tab);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        d.answerOk();
        telasteste::teclaNoCampo(c.campo, Qt::Key_F10);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM TERMO_GARANTIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  QStringLiteral("0"));
        telasteste::digitarESair(c.campo, c.correcao, telasteste::Saida::Tab);
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_EQ((c.nome ? c.nome : c.campo)->text(), c.mostrado);
    }
    t.hide();
}

TEST_P(TermoGarantiaBanco, ATermKeepsItsInvoiceSeriesWhateverTheHistoryOpens)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_termo_garantia")});
    // Invoice 900 exists in series 9 too, for the same customer. If the term took the wrong series
    // it would still name a real invoice, and nothing but the stored series would show it.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, EMISSAO) VALUES (:E, 9, 900, 3, '2024-04-01')",
             {{"E", EmpresaAtual}});
    gravar(termo(77));
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), []() -> QWidget* {
        SerieDocumento = QStringLiteral("9"); // a document of series 9 opened from the history
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    Tfrmmov_termo_garantia t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtreferencia, QStringLiteral("CAD-01"));
    telasteste::entrar(t.edtnumero_serie, QStringLiteral("77"));
    ASSERT_EQ(t.ModoRegistro, 0);
    telasteste::teclaNoCampo(t.edtdata_fabricacao, Qt::Key_F2);
    ScriptedDialogs d;
    d.answer(ui::Button::No); // no print
    t.btnGravar->click();
    EXPECT_EQ(ler("SELECT SERIE_NOTA_FISCAL || '/' || NUMERO_NOTA_FISCAL FROM TERMO_GARANTIA WHERE EMPRESA = :E "
                  "AND NUMERO_SERIE = 77",
                  {{"E", EmpresaAtual}}),
              "1/900");
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr);
}

// Two terms are enough to show the order of the list, the search by reference and serial, the
// search by reseller and what the lookup hands back.
TEST_P(TermoGarantiaBanco, LookupSearchesReferenceAndSerial)
{
    gravar(termo(15));
    TermoGarantia outro = termo(3);
    outro.referencia = "A/B";
    outro.revendedora = 999; // names no customer
    gravar(outro);
    PermiteNovoCadastro = false;
    Tfrmcons_termo_garantia c;
    c.show();
    ASSERT_EQ(c.linhas().size(), 2);
    // The rows come in order of reference, so "A/B" is row 0 and "CAD-01" row 1; the checks below
    // count on it. A term whose reseller is not on file is still listed, with an empty name.
    EXPECT_EQ(c.linhas()[0].referencia, "A/B");
    EXPECT_EQ(c.linhas()[0].nomeCliente, "");
    EXPECT_FALSE(c.btnNovo->isVisible());
    ScriptedDialogs d;
    c.pesquisar("CAD-01/15");
    EXPECT_EQ(c.DBGrid1->currentRow(), 1);
    c.pesquisar("A/B/3");
    EXPECT_EQ(c.DBGrid1->currentRow(), 0);
    // One answer for each search that fails: a text without a slash, and one with no serial after
    // it. The row chosen before, 0, stays chosen.
    d.answerOk().answerOk();
    c.pesquisar("CAD-01");
    c.pesquisar("CAD-01/");
    EXPECT_EQ(d.lastText(), "Referência / Numero de Série não encontrado. Verifique...");
    EXPECT_EQ(c.DBGrid1->currentRow(), 0);
    // Reseller mode: no match keeps the row, no message.
    c.escolherModo(1);
    c.DBGrid1->selectRow(1);
    c.pesquisar("ZZZ");
    EXPECT_EQ(c.DBGrid1->currentRow(), 1);
    c.escolherModo(0);
    c.DBGrid1->selectRow(1);
    // Set to 0 first, so the 15 found at the end can only have been put there by btnVoltarClick.
    // The choice goes back through two globals, the reference in TextoPesquisa and the serial in
    // CodigoSelecionado.
    CodigoSelecionado = 0;
    c.btnVoltarClick();
    EXPECT_EQ(TextoPesquisa, "CAD-01");
    EXPECT_EQ(CodigoSelecionado, 15);
}

} // namespace

// Tests written with TEST_P do not run until their fixture is instantiated, which this does for
// both engines. The TermoGarantiaRegras tests are plain ones and run once, without a database.
KELMARIS_ON_BOTH_ENGINES(TermoGarantiaBanco);
