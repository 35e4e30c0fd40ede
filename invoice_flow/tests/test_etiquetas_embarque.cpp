// Shipping labels, delivery receipts and packing labels: one graphic label
// per unit (a half to the even number), the company settings that offer
// shipping labels and volume ranges, every document of a run in the one
// output, the values in template order, a range of volumes 4..6 of 10, and
// an output that cannot be written.
#include "invoice_flow/etiquetas_embarque.h"
#include "invoice_flow/umov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem.h"

#include "platform/os/cp1252.h"
#include "platform/os/desktop.h"
#include "platform/report/document.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A template of 40-character text fields, one line per value.
QByteArray modeloCampos(int campos)
{
    // Each value gets a line of its own, 40 underscores between brackets. The brackets stay in the
    // output, so a line whose value is empty is still not an empty line, and the reader below can
    // find fields by position.
    QByteArray m;
    for (int i = 0; i < campos; ++i)
        m += "[" + QByteArray(40, '_') + "]\n";
    return m;
}

// The documents of an output written from modeloCampos: the values of each.
QList<QStringList> documentosSaida(const QString& caminho, int campos)
{
    // The output is decoded from code page 1252 so that accented text compares as Unicode.
    // Carriage returns go first; otherwise a blank CR LF line would not count as empty and would
    // shift the grouping of every later document.
    const QStringList linhas =
        os::fromCp1252(testearquivos::ler(caminho)).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QStringList> docs;
    // Lines are cut into groups of campos, so campos must be the number the template was made
    // with: 27 lines with 9 fields give 3 documents. An incomplete group at the end is dropped,
    // which shows up as a lower document count.
    for (int i = 0; i + campos <= linhas.size(); i += campos) {
        QStringList valores;
        // Position 0 is the opening bracket, so the value is the 40 characters from position 1,
        // less its padding.
        for (int c = 0; c < campos; ++c)
            valores << linhas.at(i + c).mid(1, 40).trimmed();
        docs << valores;
    }
    return docs;
}

// Gives each test a temporary server folder, an output file inside it, two customers and four
// invoices. A test first calls parametros, then modelo if it prints from a template, and only then
// creates the screen. Prints are checked by reading the output file back, and abertos tells which
// files were handed to the desktop.
class EtiquetasEmbarque : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        ReiniciarGlobaisImpressao();
        PastaServidor = pasta.path();
        PortaImpressora2 = pasta.filePath(QStringLiteral("saida.TXT"));
        // Files are recorded instead of opened, and true reports the hand-over as done. The lambda
        // holds this, so TearDown has to remove it before the fixture is destroyed.
        os::setDesktopHandOver([this](const QUrl& url) {
            abertos << url.toLocalFile();
            return true;
        });
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (:E, 1, 'CONFECCOES ALFA LTDA', 'ALFA')",
                 {{"E", EmpresaAtual}});
        // The trade name is two spaces rather than empty, to check that blanks count as no trade
        // name.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (:E, 2, 'BETA MODAS', '  ')",
                 {{"E", EmpresaAtual}});
        // All four numbers fall within the range that filtrar asks for, but the cancelled 23 is
        // not listed, hence the 3 records the tests expect. Volumes 3, 0 and 10 of the others add
        // up to 13 packing labels.
        nota(20, "Faturada", 1, "CONFECCOES ALFA LTDA", 3);
        nota(21, "NFE Autorizada", 2, "BETA MODAS", 0);
        nota(22, "Faturada", 2, "BETA MODAS", 10);
        nota(23, "Cancelada", 2, "BETA MODAS", 5);
        // Quantities chosen for the rounding: 2.5 goes down to 2 and 3.5 up to 4, both to the even
        // number, while 0 gives no label.
        item(20, 1, "CAMISA", "R1", 3);
        item(20, 2, "CALCA", "", 2.5);
        item(20, 3, "MEIA", "R3", 0);
        item(21, 1, "BONE", "R4", 3.5);
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem")});
    }
    void TearDown() override
    {
        os::setDesktopHandOver(nullptr);
        PastaServidor.clear();
        PortaImpressora2.clear();
        SerieDocumento.clear();
        ReiniciarGlobaisImpressao();
        TesteComModulo::TearDown();
    }
    // The company's settings, read by the screen when it is created.
    void parametros(bool embarque, bool volumes)
    {
        // Both settings are stored as text, "2" for on and "1" for off.
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CIDADE, FONE, NOTA_SERIE, EMITE_ETIQUETA_EMBARQUE, "
                 "ETIQUETA_EMBALAGEM_VOLUMES) VALUES (:E, 'TECELAGEM GAMA', 'BRUSQUE', '(47) 3351-0000', 1, :EB, :V)",
                 {{"E", EmpresaAtual}, {"EB", embarque ? "2" : "1"}, {"V", volumes ? "2" : "1"}});
        // Comes after the insert, so that the row just written is there to be read.
        AbrirParametrosEmpresa();
    }
    void nota(int numero, const char* status, int cliente, const char* nome, double volume)
    {
        // The order number is ten times the invoice number, so invoice 22 carries order 220 and a
        // swapped field would be noticed.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, CIDADE_CLIENTE, "
                 "ESTADO_CLIENTE, CEP_CLIENTE, ENDERECO_CLIENTE, NUMERO_ENDERECO_CLIENTE, BAIRRO_CLIENTE, "
                 "NOME_TRANSPORTADORA, NUMERO_PEDIDO, VOLUME) VALUES (:E, 1, :N, :S, :C, :NO, 'JOINVILLE', 'SC', "
                 "'89200-000', 'RUA XV', '120', 'CENTRO', 'TRANSLOG', :P, :V)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"S", status},
                  {"C", cliente},
                  {"NO", nome},
                  {"P", numero * 10},
                  {"V", volume}});
    }
    void item(int numero, int seq, const char* descricao, const char* referencia, double quantidade)
    {
        // The items' order is 300 whatever the invoice, unlike the order on the invoice itself
        // (200 for invoice 20), so a test can tell which of the two a label took.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, DESCRICAO, REFERENCIA, QUANTIDADE, PEDIDO_NUMERO) "
                 "VALUES (:E, 1, :N, :Q, :D, :R, :QT, 300)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"Q", seq},
                  {"D", descricao},
                  {"R", referencia},
                  {"QT", quantidade}});
    }
    void modelo(const char* nome, int campos)
    {
        // The folder docs_cliente lies below the server folder set in SetUp. The number of fields
        // must match the one later given to documentosSaida.
        testearquivos::escrever(pasta.filePath(QStringLiteral("docs_cliente/") + QLatin1String(nome)), modeloCampos(campos));
    }
    void filtrar(Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem& tela)
    {
        tela.edtnumero_inicial->setText(QStringLiteral("20"));
        tela.edtnumero_final->setText(QStringLiteral("23"));
        tela.btnFiltrarClick();
    }
    QTemporaryDir pasta;
    QStringList abertos;
};

TEST_P(EtiquetasEmbarque, UmaEtiquetaGraficaPorUnidade)
{
    parametros(true, false);
    NotaExpedicao n20, n21;
    n20.serie = n21.serie = 1;
    n20.numero = 20;
    n21.numero = 21;
    QList<EtiquetaEmbarque> etiquetas;
    {
        // The transaction ends with this block; the labels are declared outside it and the report
        // is built from them afterwards.
        db::Transaction tr(dm->Interbase);
        etiquetas = LerEtiquetasEmbarque(tr, EmpresaAtual, {n20, n21}, QDate(2024, 5, 2));
        tr.commit();
    }
    // 3 units give 3 labels, 2.5 two, 0 none, 3.5 four.
    QStringList tipos;
    // The text joins description and reference with a dash, and drops the dash when the reference
    // is empty, as for CALCA.
    for (const EtiquetaEmbarque& e : etiquetas)
        tipos << e.tipo;
    EXPECT_EQ(tipos, (QStringList{"CAMISA - R1", "CAMISA - R1", "CAMISA - R1", "CALCA", "CALCA", "BONE - R4", "BONE - R4",
                                  "BONE - R4", "BONE - R4"}));
    // The trade name when the customer has one.
    EXPECT_EQ(etiquetas.first().nomeCliente, QStringLiteral("ALFA"));
    EXPECT_EQ(etiquetas.last().nomeCliente, QStringLiteral("BETA MODAS"));
    // Taken from the item, not from the invoice, whose own order is 200.
    EXPECT_EQ(etiquetas.first().numeroPedido, 300);
    EXPECT_EQ(etiquetas.first().data, QDate(2024, 5, 2));

    RelatorioEtiquetasEmbarque r(etiquetas, EmpresaEtiquetaAtual());
    const auto doc = r.relatorio().generate();
    EXPECT_EQ(doc->orientation, QPageLayout::Landscape);
    QStringList t;
    // Texts of all pages go into one list, so the counts below do not depend on how many labels
    // fit a page.
    for (const report::Page& p : doc->pages)
        for (const report::Item& i : p.items)
            t << i.text;
    // One per label: 3 + 2 + 0 + 4 = 9.
    EXPECT_EQ(t.count(QStringLiteral("CUIDADO! FRÁGIL")), 9);
    EXPECT_EQ(t.count(QStringLiteral("TECELAGEM GAMA")), 9);
    EXPECT_EQ(t.count(QStringLiteral("OF 300")), 9);
    EXPECT_TRUE(t.contains(QStringLiteral("BRUSQUE   Fone: (47) 3351-0000")));
    EXPECT_TRUE(t.contains(QStringLiteral("02/05/2024")));
}

TEST_P(EtiquetasEmbarque, EmbarqueSoComAConfiguracaoDaEmpresa)
{
    parametros(false, false);
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem tela;
    int destinos = 0;
    // Counts its calls and returns 0; the count shows below that printing stopped before a
    // destination was asked for.
    tela.escolherDestino = [&destinos] { return ++destinos, 0; };
    tela.show();
    EXPECT_TRUE(tela.rbembarque->isChecked());
    filtrar(tela);
    ASSERT_EQ(tela.tbnotas->recordCount(), 3);
    // Per-volume mode: "Volume Inicial" hidden, the last column "Volume".
    EXPECT_TRUE(tela.dbgrid->isColumnHidden(3));
    EXPECT_EQ(tela.modelo->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Volume"));
    // Answers are queued before the click, in the order the dialogs appear: Yes to the question,
    // then OK to the message.
    d.answer(ui::Button::Yes).answerOk();
    tela.btnImprimirClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não existem dados a serem exibidos. Verifique a sua seleção..."));
    EXPECT_EQ(destinos, 0);
    tela.close();
}

TEST_P(EtiquetasEmbarque, RecibosDeEntregaNumaSoSaida)
{
    parametros(true, false);
    modelo("etiqueta_embarque.kvp", 9);
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem tela;
    // Replaces the destination choice: it sets both printing globals as well as returning the
    // value.
    tela.escolherDestino = [] {
        ImpressaoDos = 2;
        return DestinoImpressao = 2;
    };
    tela.show();
    filtrar(tela);
    d.answer(ui::Button::Yes);
    tela.btnImprimirClick();
    const QList<QStringList> docs = documentosSaida(ArquivoImpressora.previa(), 9);
    // One receipt per listed invoice, whatever its volume: invoice 21 has none and still gets its
    // receipt.
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0].mid(0, 4), (QStringList{"CONFECCOES ALFA LTDA", "20", "TRANSLOG", "____/____/______"}));
    EXPECT_EQ(docs[2][1], QStringLiteral("22"));
    EXPECT_EQ(docs[0][4], QString(40, QLatin1Char('_')));
    // The ".TXT" output is shown once, holding every receipt.
    EXPECT_EQ(abertos, QStringList{ArquivoImpressora.previa()});
    tela.close();
}

TEST_P(EtiquetasEmbarque, EtiquetasDeEmbalagemPorVolumeEmOrdem)
{
    parametros(false, false);
    modelo("etiqueta_embalagem.kvp", 6);
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem tela;
    tela.show();
    filtrar(tela);
    tela.rbembalagem->setChecked(true);
    d.answer(ui::Button::Yes);
    tela.btnImprimirClick();
    const QList<QStringList> docs = documentosSaida(ArquivoImpressora.previa(), 6);
    // Invoice 20: 3 volumes, 21: none, 22: 10.
    ASSERT_EQ(docs.size(), 13);
    EXPECT_EQ(docs[0], (QStringList{"200", "CONFECCOES ALFA LTDA", "JOINVILLE", "SC", "20", "TRANSLOG"}));
    // The six-field template has no volume number, so the labels of one invoice are identical.
    EXPECT_EQ(docs[2], docs[0]);
    // Invoice 22 follows straight after the three labels of 20, which shows that 21 added nothing
    // and that the order is by invoice.
    EXPECT_EQ(docs[3][4], QStringLiteral("22"));
    EXPECT_EQ(abertos.size(), 1);
    tela.close();
}

TEST_P(EtiquetasEmbarque, FaixaDeVolumesQuatroASeisDeDez)
{
    parametros(false, true);
    // With volume ranges on, the label has eight values, among them the company, the full address
    // and the volume's number.
    modelo("etiqueta_embalagem.kvp", 8);
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem tela;
    tela.show();
    EXPECT_FALSE(tela.dbgrid->isColumnHidden(3));
    EXPECT_EQ(tela.modelo->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Volume Final"));
    filtrar(tela);
    ASSERT_EQ(tela.tbnotas->recordCount(), 3);
    // Only invoice 22 (10 volumes) is left, narrowed to volumes 4..6.
    tela.dbgrid->setCurrentIndex(tela.modelo->index(0, 3));
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    tela.ExcluirLinha();
    tela.ExcluirLinha();
    ASSERT_EQ(tela.tbnotas->recordCount(), 1);
    ASSERT_TRUE(tela.modelo->setData(tela.modelo->index(0, 4), QStringLiteral("6")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(tela.modelo->setData(tela.modelo->index(0, 3), QStringLiteral("4")));
    QCoreApplication::processEvents();
    // An initial volume above the final one is refused and undone.
    d.answerOk();
    // 8 is within the invoice's 10 volumes but above the final volume of 6, so the check is
    // against the edited range. setData still returns true; the refusal is seen in the message and
    // in the value going back to 4.
    ASSERT_TRUE(tela.modelo->setData(tela.modelo->index(0, 3), QStringLiteral("8")));
    QCoreApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Volume Inicial Não pode ser Maior que o Volume Final. Verifique..."));
    EXPECT_DOUBLE_EQ(tela.NotasListadas().first().volumeInicial, 4);

    tela.rbembalagem->setChecked(true);
    d.answer(ui::Button::Yes);
    tela.btnImprimirClick();
    const QList<QStringList> docs = documentosSaida(ArquivoImpressora.previa(), 8);
    // Volumes 4 to 6 make 3 labels. The total after the slash stays 10, the invoice's volume,
    // although the final volume was edited to 6.
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0], (QStringList{"TECELAGEM GAMA", "BETA MODAS", "RUA XV, 120 - CENTRO", "89200-000, JOINVILLE - SC",
                                    "22", "220", "4/10", "TRANSLOG"}));
    EXPECT_EQ(docs[1][6], QStringLiteral("5/10"));
    EXPECT_EQ(docs[2][6], QStringLiteral("6/10"));
    tela.close();
}

TEST_P(EtiquetasEmbarque, SaidaQueNaoAbreDizQuantasForamEnviadas)
{
    parametros(false, false);
    modelo("etiqueta_embalagem.kvp", 6);
    PortaImpressora2 = pasta.path(); // a folder cannot be written as a file
    testsupport::ScriptedDialogs d;
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem tela;
    tela.show();
    filtrar(tela);
    tela.rbembalagem->setChecked(true);
    d.answer(ui::Button::Yes).answerOk();
    tela.btnImprimirClick();
    // The 13 is the whole run (3 + 0 + 10), known even though the first document could not be
    // sent.
    EXPECT_TRUE(d.lastText().endsWith(QStringLiteral("Documentos enviados: 0 de 13."))) << d.lastText().toStdString();
    EXPECT_TRUE(abertos.isEmpty());

    // Without the template: told with its path, nothing written.
    QFile::remove(pasta.filePath(QStringLiteral("docs_cliente/etiqueta_embalagem.kvp")));
    d.answer(ui::Button::Yes).answerOk().answerOk();
    tela.btnImprimirClick();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema não conseguiu localizar o arquivo de impressão do documento\nArquivo.: ")));
    tela.close();
}

} // namespace

// TEST_P cases run only once instantiated with a parameter; this line does that for the whole
// fixture.
KELMARIS_ON_BOTH_ENGINES(EtiquetasEmbarque);
