// The shop-floor and trade documents through the print hubs on a real
// database: the internal control on the text printer byte for byte, the
// assembly order, the purchase order's copies and refusal, the service
// order's grid blocks and two-copy layout, the garment order's graphic path
// and the internal control's instalment grid.
#include "printing/ficha_controle_interno.h"
#include "printing/layouts_ordens.h"
#include "printing/ordem_montagem.h"
#include "printing/ordem_servico_texto.h"
#include "printing/uimprimir_dos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "frames/dialogos.h"
#include "platform/os/desktop.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/relatorios_teste.h"

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>

using relatoriosteste::RelatorioTeste;

namespace {

// Prints shop-floor and trade documents through the two print hubs and compares what comes out
// with the seeded rows. For the text path a test inserts its rows, writes a template with modelo,
// sets the mode, destination and document in globals, clicks a hub button and reads the output
// with TextoImpresso. Graphic layouts are built directly or caught at the preview, and their item
// texts are checked. SetUp points the server folder at a temporary one and the printer port at a
// text preview. TearDown clears those settings, since they outlive the fixture.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty, which then fails the comparison with the
    // expected bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Generates the report and returns the trimmed, non-blank texts of one page in item order. A page
// past the end gives an empty list and not an error, so a check that a text is absent should be
// paired with one that finds something.
QStringList textosPagina(report::Report& r, int pagina = 0)
{
    QStringList t;
    const auto documento = r.generate();
    if (pagina < static_cast<int>(documento->pages.size()))
        for (const auto& item : documento->pages.at(static_cast<size_t>(pagina)).items)
            if (!item.text.trimmed().isEmpty())
                t << item.text.trimmed();
    return t;
}

// Holds the server folder, the template writer and the seed of internal control 31 that several
// tests share. Its set-up changes globals, which is why it needs a tear-down of its own.
class DocumentosOrdens : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The text documents' templates are looked up in the docs folder under this path, where
        // modelo writes them.
        PastaServidor = pasta.path();
        // Opening a file for writing does not create its folder, so docs has to exist before the
        // first call of modelo.
        QDir(pasta.path()).mkpath(QStringLiteral("docs"));
        // The text printer as a preview, read as it is shown.
        PortaImpressora1 = QStringLiteral("lpt1.TXT");
    }
    void TearDown() override
    {
        // A test may have installed a handler that captures one of its local lists by reference;
        // that list is gone by now, so the handler must not stay behind.
        os::setDesktopHandOver(nullptr);
        PastaServidor.clear();
        PortaImpressora1.clear();
        // The base tear-down runs last, in the reverse order of SetUp.
        RelatorioTeste::TearDown();
    }
    // Writes a template as raw bytes, without the text flag, so the line ends stay exactly as
    // given. A failed open ends only this function and not the calling test, which goes on with
    // the failure recorded.
    void modelo(const char* nome, const QByteArray& texto)
    {
        QFile f(pasta.filePath(QStringLiteral("docs/") + QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The company number as text, ready to be joined into the SQL strings below.
    QString e() const { return QString::number(EmpresaAtual); }

    // Internal control 31 of customer 40: two items and, with titulos,
    // the two titles it generated.
    void controleInterno(bool titulos = true)
    {
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO) "
            "VALUES (" + e() + ", 40, 'ALFA', 'RUA A', '12', 'CENTRO', '88300-000', 'ITAJAI', 'SC')");
        // The header agrees with its items: 1200 + 100 is 1300 of products, plus 25 freight less 5
        // discount is 1320, and 2 + 4 is the quantity 6.
        sql("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, DIAS_01, DIAS_02, TOTAL_PRODUTO, "
            "VALOR_FRETE, VALOR_DESCONTO, TOTAL, QUANTIDADE, OBSERVACAO) VALUES (" + e() +
            ", 31, 40, '2026-03-02', 30, 60, 1300, 25, 5, 1320, 6, 'OBS')");
        sql("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, LOTE, QUANTIDADE, "
            "VALOR, TOTAL) VALUES (" + e() + ", 31, 1, 900, 'PORTA', 'UN', '7', 2, 600, 1200)");
        // No lot is given here, unlike on the first item, so the printed line must leave that
        // field blank and still keep its width.
        sql("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, "
            "TOTAL) VALUES (" + e() + ", 31, 2, 901, 'BATENTE', 'UN', 4, 25, 100)");
        if (!titulos)
            return;
        // Each string supplies the sequence, due date and days of one title. The two titles of 660
        // add up to the control's total of 1320.
        for (const char* t : {"1, '2026-04-01', 30", "2, '2026-05-01', 60"})
            sql("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, EMISSAO, SEQ, VENCIMENTO, DIAS, "
                "VALOR, SALDO) VALUES (" + e() + ", 'CI', 40, 31, 1, '2026-03-02', " + QString::fromLatin1(t) +
                ", 660, 660)");
    }

    QTemporaryDir pasta;
    // Records the previews that are opened, so a test can also show that none was.
    testsupport::PreviasMostradas previas;
};

// One line per value group of the internal control's template: the
// header, the items after the first "<repete>", the totals, the titles
// after the second, the two signature runs.
const QByteArray modeloControleInterno =
    "N ____ C ____________________ E ______________________________\r\n"
    "______________________ _ _ _ __________ _ ___ _ ______________________________\r\n"
    "<repete>\r\n"
    "____ ___ ________ __ _____ ______ ________ __\r\n"
    "_____ _______ _______ _______ _______ _____ ________ ___ __________________ ________ ___ _ _\r\n"
    "<repete>\r\n"
    "P ___ __________ __________ ___ ______\r\n"
    "____________________ ____________________\r\n";

} // namespace

TEST_P(DocumentosOrdens, InternalControlOnTheTextPrinterItemsThenTitles)
{
    controleInterno();
    modelo("controle_interno.kvp", modeloControleInterno);
    // The key is number, document type, series and customer, the same values the seeded titles
    // carry in RECEBER.
    DefinirChaveDocumento({31, QStringLiteral("CI"), QStringLiteral("1"), 40});
    // Mode 2 is the text form and destination 2 the printer, which the port set in SetUp turns
    // into a text that can be read back.
    ImpressaoDos = 2;
    DestinoImpressao = 2;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_TRUE(hub.btncontrole_internoClick());
    }
    // Values are padded to their run of underscores: "N ____" with 31 gives "31" and two blanks.
    // The 0,38 agrees with the discount of 5 as a percentage of 1300. The place and date line is
    // neither the customer's city nor the issue date. The ç is one byte, E7, because the output is
    // Latin-1 and not UTF-8.
    const QByteArray esperado =
        "N 31   C 40 - ALFA            E RUA A, 12 - CENTRO            \r\n"
        "88300-000  ITAJAI - SC       30/60 Dias    -    Blumenau, 15 de Mar\xE7o de 2024 \r\n"
        "900      PORTA    UN 2,000 600,00 1.200,00 7 \r\n"
        "901      BATENTE  UN 4,000 25,00  100,00     \r\n"
        " 0,38    5,00   25,00    0,00    0,00 6,000 1.300,00     __________________ 1.320,00 OBS    \r\n"
        "P 1   02/03/2026 01/04/2026 30  660,00\r\n"
        "P 2   02/03/2026 01/05/2026 60  660,00\r\n"
        "____________________ ____________________\r\n"
        "\r\n";
    EXPECT_EQ(testsupport::TextoImpresso(), esperado);

    // The preview goes to a file of the user's temporary folder, shown in
    // the editor, whatever the printer port.
    QList<QUrl> abertos;
    // Stands in for the desktop: it notes the address it is asked to open and answers true, so no
    // editor is started.
    os::setDesktopHandOver([&abertos](const QUrl& u) {
        abertos << u;
        return true;
    });
    DestinoImpressao = 1;
    {
        // The first run used the per-customer hub and this one uses the fixed hub; both must give
        // the same bytes for the same key.
        Tfrmimprimir_dos hub;
        EXPECT_TRUE(hub.btncontrole_internoClick());
    }
    // Fatal because first() below needs an entry.
    ASSERT_EQ(abertos.size(), 1);
    const QString previa = abertos.first().toLocalFile();
    EXPECT_TRUE(previa.endsWith(QStringLiteral("/Controle_Interno_31.txt"))) << previa.toStdString();
    EXPECT_TRUE(previa.startsWith(QDir::tempPath())) << previa.toStdString();
    EXPECT_EQ(lerArquivo(previa), esperado);
    // The preview lies in the system's temporary folder and not in the fixture's, so nothing else
    // here would remove it.
    QFile::remove(previa);
}

TEST_P(DocumentosOrdens, InternalControlWithoutTitlesKeepsTheSignatureRuns)
{
    controleInterno(false);
    modelo("controle_interno.kvp", modeloControleInterno);
    DefinirChaveDocumento({31, QStringLiteral("CI"), QStringLiteral("1"), 40});
    ImpressaoDos = 2;
    DestinoImpressao = 2;
    {
        Tfrmimprimir_dos hub;
        EXPECT_TRUE(hub.btncontrole_internoClick());
    }
    // Splitting at the line feed leaves the carriage return on each line. Nine parts are two
    // header lines, two items, the totals, one title line, the signatures, a blank line and the
    // empty rest after the last break.
    const QList<QByteArray> linhas = testsupport::TextoImpresso().split('\n');
    ASSERT_EQ(linhas.size(), 9) << testsupport::TextoImpresso().toStdString();
    // With no titles the repeated line is still printed once, its fixed P kept and its fields
    // blank, so the signatures below do not move up.
    EXPECT_EQ(linhas[5], "P                                     \r");
    EXPECT_EQ(linhas[6], "____________________ ____________________\r");

    // Not found: told, nothing written.
    previas.abertos.clear();
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    // Setting the number alone is enough to leave control 31, which the key above had selected.
    NumeroDocumento = 99;
    {
        Tfrmimprimir_dos hub;
        EXPECT_FALSE(hub.btncontrole_internoClick());
    }
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Controle Interno a imprimir não informado ou inexistente. Verifique..."));
    EXPECT_TRUE(previas.abertos.isEmpty());
}

TEST_P(DocumentosOrdens, InternalControlGridShowsEveryInstalmentAndHidesForCards)
{
    // No titles in RECEBER: the grid under test is filled from the control's own due-date rows.
    controleInterno(false);
    // Billing instruction 3 is the card sale; the last case ties the control to it and expects the
    // grid to vanish.
    sql("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, VENDA_CARTAO_CREDITO) VALUES (" + e() +
        ", 3, 'CARTAO', '2')");
    struct Caso {
        int parcelas;
        bool cartao;
    };
    // The counts sit at the edges of rows of five slots: 10 fills the minimum of two rows exactly,
    // 11 opens a third and gives 15 slots, and 26 needs a sixth and gives 30. With a card even
    // three stored instalments must not show.
    for (const Caso& c : {Caso{10, false}, Caso{11, false}, Caso{26, false}, Caso{3, true}}) {
        // Puts the number of instalments into any failure message, since every case runs the same
        // checks.
        SCOPED_TRACE(c.parcelas);
        // Clears the previous case's instalments, which would otherwise clash with the new
        // sequence numbers.
        sql("DELETE FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = " + e());
        // Instalment n falls n months after 2 March 2026 and is worth 100 + n, so each can be told
        // from the rest. The eleventh is due on 2 February 2027 with 111,00.
        for (int n = 1; n <= c.parcelas; ++n)
            sql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, VENCIMENTO, VALOR) "
                               "VALUES (%1, 31, %2, DATEADD(%2 MONTH TO DATE '2026-03-02'), %3)")
                    .arg(EmpresaAtual)
                    .arg(n)
                    .arg(100 + n));
        // Writes NULL for the cases without a card, so the outcome does not depend on the order of
        // the cases.
        sql("UPDATE CONTROLE_INTERNO SET INSTRUCAO_COBRANCA = " + QString::fromLatin1(c.cartao ? "3" : "NULL") +
            " WHERE EMPRESA = " + e());
        FichaControleInterno ficha(EmpresaAtual, 31);
        QStringList t;
        const auto documento = ficha.relatorio().generate();
        // Goes through every page, so an instalment that has moved on to a later page is found as
        // well.
        for (const auto& pagina : documento->pages)
            for (const auto& item : pagina.items)
                t << item.text.trimmed();
        EXPECT_EQ(t.contains(QStringLiteral("VENCIMENTOS DO CONTROLE INTERNO")), !c.cartao);
        if (c.cartao) {
            EXPECT_FALSE(t.contains(QStringLiteral("PARC.")));
            // The checks below look for instalments, which a card sale does not print.
            continue;
        }
        // Every instalment, the last one too, with its date and value.
        const QDate ultima = QDate(2026, 3, 2).addMonths(c.parcelas);
        EXPECT_TRUE(t.contains(QString::number(c.parcelas)));
        EXPECT_TRUE(t.contains(ultima.toString(QStringLiteral("dd/MM/yy"))));
        EXPECT_TRUE(t.contains(QStringLiteral("%1,00").arg(100 + c.parcelas)));
        // Whole rows of five slots, never fewer than two.
        EXPECT_EQ(t.count(QStringLiteral("PARC.")), 5 * std::max(2, (c.parcelas + 4) / 5));
    }

    // The delivery address only when the customer has one.
    const auto temEntrega = [] {
        // Builds a new form at each call, so the second call is made on the customer's row as
        // updated in between.
        FichaControleInterno ficha(EmpresaAtual, 31);
        return textosPagina(ficha.relatorio()).contains(QStringLiteral("ENDEREÇO DE ENTREGA DO DESTINATÁRIO"));
    };
    EXPECT_FALSE(temEntrega());
    sql("UPDATE CLIENTE SET ENDERECO_ENTREGA = 'RUA DA OBRA' WHERE EMPRESA = " + e());
    EXPECT_TRUE(temEntrega());
}

TEST_P(DocumentosOrdens, AssemblyOrderWithoutPricesInTextAndLayout)
{
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA) VALUES (" + e() + ", 7, 'MOVEIS SA', 'MOVEIS')");
    sql("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO) VALUES (" + e() +
        ", 900, 'MESA', 'M-1', 'UN', '2')");
    // The second term is zero and has to be skipped: 30, 0 and 60 print as "30 / 60 Dias". The two
    // remarks differ so that the layout's and the text run's can be told apart.
    sql("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, PREVISAO_ENTREGA, DIAS_01, DIAS_02, DIAS_03, "
        "OBSERVACAO, OBSERVACAO_PRODUCAO, VOLUME) VALUES (" + e() +
        ", 55, 7, '2024-03-01', '2024-03-20', 30, 0, 60, 'MONTAR NO LOCAL', 'COLA BRANCA', 3)");
    // The prices are stored so that their absence means something: 2 at 987.65 is 1975.30, and
    // neither figure may appear in the layout.
    sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, "
        "VALOR, TOTAL, LOTE) VALUES (" + e() + ", 55, 1, 900, 'MESA', 'UN', 2, 987.65, 1975.3, 9)");
    sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, "
        "VALOR, TOTAL) VALUES (" + e() + ", 55, 2, 900, 'MESA', 'UN', 1.5, 987.65, 1481.48)");

    // The layout: the heading, the products with their quantities and total,
    // the payment terms, no price.
    const QList<QVariantMap> linhas = LinhasOrdemMontagem(EmpresaAtual, 55);
    ASSERT_EQ(linhas.size(), 2);
    LayoutOrdemMontagem layout(linhas);
    const QStringList t = textosPagina(layout.relatorio());
    // The list matches whole texts, so "3,500" must stand alone as the total of 2 and 1.5.
    for (const char* esperado : {"Ordem Produção Nº 00055", "20/03/2024", "MOVEIS", "7 - MOVEIS SA", "M-1", "2,000",
                                 "1,500", "3,500", "30 / 60 Dias", "MONTAR NO LOCAL", "T.O.T.A.L."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.join('|').toStdString();
    // Here the texts are joined first, so a price inside a longer text would be found too.
    for (const char* preco : {"987,65", "1.975,30"})
        EXPECT_FALSE(t.join('|').contains(QString::fromLatin1(preco))) << preco;

    // The text run: one line per item after "<repete>", the production remark.
    QByteArray m;
    // Values go into the runs by position: 19 in the header, 5 per item, then 11 more before the
    // production remark in the 36th. Adding or dropping a run would shift everything after it.
    for (int i = 0; i < 19; ++i)
        m += "_ ";
    m += "\r\n<repete>\r\n___ ____ _________ ______ ___\r\n";
    for (int i = 0; i < 11; ++i)
        m += "_ ";
    m += "\r\nOBS ______________________________\r\n";
    modelo("ordem_montagem.kvp", m);
    NumeroDocumento = 55;
    ImpressaoDos = 2;
    DestinoImpressao = 2;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_TRUE(hub.btnordem_montagemClick());
    }
    const QList<QByteArray> saida = testsupport::TextoImpresso().split('\n');
    ASSERT_GE(saida.size(), 5);
    // Unit, reference, quantity, description and lot, each padded to its run. The next item has no
    // lot, and its line keeps the same width.
    EXPECT_EQ(saida[1], "UN  M-1  2,000     MESA   9  \r");
    EXPECT_EQ(saida[2], "UN  M-1  1,500     MESA      \r");
    // After the header, two items and the totals line comes the fifth line, with the production
    // remark and not the order's general one.
    EXPECT_EQ(saida[4], "OBS COLA BRANCA                   \r");

    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    // There is no sales order 56, so the click must return false and show the message.
    NumeroDocumento = 56;
    {
        Tfrmimprimir_dos hub;
        EXPECT_FALSE(hub.btnordem_montagemClick());
    }
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Pedido de Venda a imprimir não informado ou inexistente. Verifique..."));
}

TEST_P(DocumentosOrdens, PurchaseOrderCopiesInOneOutputAndRefusedWhenTooLong)
{
    sql("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (" + e() + ", 10, 'ACO')");
    sql("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, STATUS, TOTAL) VALUES (" + e() +
        ", 3, 10, '2024-03-01', 'Pendente', 99.5)");
    // Adds items de to ate, item k with k kilograms, so the sum shows which items were counted.
    // The marker %2 stands three times in the statement and a single arg replaces all three.
    const auto itens = [this](int de, int ate) {
        for (int k = de; k <= ate; ++k)
            sql(QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, "
                               "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, UNIDADE_CONSUMO) VALUES (%1, 3, %2, 1, 'MAT %2', "
                               "1, %2, 'KG')")
                    .arg(EmpresaAtual)
                    .arg(k));
    };
    // Twenty-five items fill the form exactly, so this run must still print.
    itens(1, 25);
    // Position 3 (the order), then 292 runs of one character, then 296 (the
    // kilograms) and 299 (the total).
    QByteArray m = "_ _ PEDIDO ____\r\n";
    // The first line uses runs 1 to 3, and the loop adds runs 4 to 295, one to a line. The next
    // line then begins at 296, and after two single runs its total is 299.
    for (int i = 4; i < 296; ++i)
        m += "_\r\n";
    m += "KG __________ _ _ TOTAL ______\r\n";
    modelo("pedido_compra.kvp", m);
    ImpressaoDos = 2;
    DestinoImpressao = 2;
    // The copies dialog is modal and blocks the click, so the handler that fills in and confirms
    // it has to be registered beforehand.
    const auto copias = [](int n) {
        telasteste::aoAbrirModal([n](QWidget* janela) {
            auto* d = dynamic_cast<Tfrmselecao_copias_imprimir*>(janela);
            // Stops the handler when another window opens, before the null pointer would be used.
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->edtcopias->maximum(), 255);
            d->edtcopias->setValue(n);
            d->btnSim->click();
        });
    };
    copias(3);
    NumeroDocumento = 3;
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnpedido_compraClick();
    }
    const QByteArray saida = testsupport::TextoImpresso();
    // The number is padded to its run of four. Three matches in one output mean the copies were
    // joined and not printed as separate jobs.
    EXPECT_EQ(saida.count("PEDIDO 3   "), 3) << saida.left(200).toStdString();
    // 1 + 2 + ... + 25 kilograms, each copy from value 1.
    EXPECT_EQ(saida.count("KG 325,000   "), 3);
    EXPECT_EQ(saida.count("TOTAL 99,50 "), 3);

    // The 26th item has no place: refused before the copies are asked.
    itens(26, 26);
    // Drops what the first run opened, so the empty list at the end speaks for the refused order
    // alone.
    previas.abertos.clear();
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    {
        Tfrmimprimir_dos hub;
        hub.btnpedido_compraClick();
    }
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("O Pedido possui mais itens do que o formulário comporta (25). Imprima no modo gráfico."));
    EXPECT_TRUE(previas.abertos.isEmpty());
}

TEST_P(DocumentosOrdens, ServiceOrderGridBlocksAndTwoCopiesOnTheSheet)
{
    sql("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (" + e() + ", 8, 'OFICINA')");
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (" + e() + ", 9, 'LOJA BETA')");
    sql("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e() + ", 1, 'AZUL')");
    // The grid names two sizes, P and M; an item's quantities are matched to them by the number at
    // the end of the column name.
    sql("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02) VALUES (" + e() +
        ", 1, 'PMG', 'P', 'M')");
    // The header agrees with its items: 3 + 4 is 7 pieces, and 7 at 1.50 is 10.50.
    sql("INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, EMISSAO, FORNECEDOR, CLIENTE, QUANTIDADE, TOTAL, OBSERVACAO) "
        "VALUES (" + e() + ", 42, '2024-05-10', 8, 9, 7, 10.5, 'COSTURA REFORCADA')");
    sql("INSERT INTO IT_ORDEM_SERVICO (EMPRESA, NUMERO, SEQ, REFERENCIA, COR, GRADE_PRODUTO, QUANTIDADE, VALOR, "
        "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (" + e() + ", 42, 1, 'CAM', 1, 1, 3, 1.5, 1, 2)");
    sql("INSERT INTO IT_ORDEM_SERVICO (EMPRESA, NUMERO, SEQ, REFERENCIA, COR, GRADE_PRODUTO, QUANTIDADE, VALOR, "
        "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (" + e() + ", 42, 2, 'CAL', 1, 1, 4, 1.5, 4, 0)");

    // The template's item block: "<repete>" and six lines; the first, third
    // and fifth print per item, never the others.
    QByteArray m = "OS ________ ";
    // With the number as run 1, this makes 17 header runs. The item lines that follow have 15 runs
    // each for the sizes, although the grid uses just two.
    for (int i = 2; i <= 17; ++i)
        m += "_ ";
    m += "\r\n<repete>\r\nA ";
    for (int i = 0; i < 15; ++i)
        m += "_____ ";
    m += "___ ____\r\nx\r\nB ";
    for (int i = 0; i < 15; ++i)
        m += "_ ";
    m += "_____ _____\r\ny\r\nC ---\r\nz\r\nT ______ _____ __________________\r\n";
    modelo("ordem_servico.kvp", m);
    NumeroDocumento = 42;
    ImpressaoDos = 2;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_TRUE(hub.btnordem_servicoClick());
    }
    const QString saida = QString::fromLatin1(testsupport::TextoImpresso());
    // Splits at the full line end, so the lines carry no carriage return and can be compared
    // whole.
    const QStringList l = saida.split(QStringLiteral("\r\n"));
    // Fatal because the checks below read up to the eighth line.
    ASSERT_GE(l.size(), 8) << saida.toStdString();
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("OS 00000042 "))) << l[0].toStdString();
    // simplified folds the thirteen blank size slots into a single space, so this checks the
    // values and their order, not their columns.
    EXPECT_EQ(l[1].simplified(), QStringLiteral("A P M CAM AZUL"));
    // The quantities as stored: sizes without one stay blank.
    EXPECT_EQ(l[2].simplified(), QStringLiteral("B 1 2 1,500 3,000"));
    EXPECT_EQ(l[3], QStringLiteral("C ---"));
    EXPECT_EQ(l[4].simplified(), QStringLiteral("A P M CAL AZUL"));
    // The M quantity is stored as 0 and prints as 0, unlike the slots that have no quantity at
    // all.
    EXPECT_EQ(l[5].simplified(), QStringLiteral("B 4 0 1,500 4,000"));
    EXPECT_EQ(l[6], QStringLiteral("C ---"));
    EXPECT_EQ(l[7].simplified(), QStringLiteral("T 10,500 7,000 COSTURA REFORCADA"));
    // These are the second, fourth and sixth lines of the item block. The comparison is with whole
    // lines, so the same letters inside other text do not count.
    for (const char* nunca : {"x", "y", "z"})
        EXPECT_FALSE(l.contains(QString::fromLatin1(nunca))) << nunca;

    // The layout: the order's header twice on one sheet.
    LayoutOrdemServico layout(LinhasOrdemServico(EmpresaAtual, 42));
    const QStringList t = textosPagina(layout.relatorio());
    // The counts cover the first page only, so both copies must be on the same sheet.
    EXPECT_EQ(t.count(QStringLiteral("ORDEM DE SERVIÇO Nº:")), 2) << t.join('|').toStdString();
    EXPECT_EQ(t.count(QStringLiteral("LOJA BETA")), 2);
    EXPECT_EQ(t.count(QStringLiteral("10/05/2024")), 2);
}

// A garment company's production order in graphic mode: the per-customer
// hub hands it to the fixed one, which previews it with each item's grid.
TEST_P(DocumentosOrdens, GarmentProductionOrderInItsGraphicForm)
{
    sql("UPDATE PARSIS SET TIPO_ORDEM_PRODUCAO = 'Facção' WHERE EMPRESA = " + e());
    sql("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) VALUES (" + e() +
        ", 3, 'ADULTO', 'PP', 'GG', '')");
    sql("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e() + ", 4, 'VERMELHO')");
    sql("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO, TIPO_TECIDO, QUANTIDADE_FOLHAS, OBSERVACAO) VALUES (" + e() +
        ", 5, '2024-03-12', 'MALHA PV', 40, 'CORTE URGENTE')");
    // Order 6 gets no items and serves the refusal at the end of the test.
    sql("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO) VALUES (" + e() + ", 6)");
    // The size quantities 12 and 24 add up to the item's 36.
    sql("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, REFERENCIA, COR, GRADE_PRODUTO, QUANTIDADE, "
        "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (" + e() + ", 5, 1, 'CAM-77', 4, 3, 36, 12, 24)");
    testsupport::ScriptedDialogs dialogos;
    QStringList textos;
    // Gathers the texts of the preview and must be set before the click.
    relatoriosteste::aoVisualizar(textos);
    NumeroDocumento = 5;
    ImpressaoDos = 1;
    DestinoImpressao = 1;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_TRUE(hub.btnordem_producaoClick());
    }
    // No dialog may have appeared up to here; the OK for the refused order is queued later.
    EXPECT_TRUE(dialogos.shown().empty());
    // Joining with a bar makes neighbouring texts testable: "PP|12|GG|24" is found only when each
    // size is followed directly by its quantity.
    const QString t = textos.join(QLatin1Char('|'));
    for (const char* esperado : {"Ordem Produção Nº 00005", "MALHA PV", "CAM-77", "VERMELHO", "PP|12|GG|24", "36,000",
                                 "CORTE URGENTE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();

    // An order without items is not printed.
    NumeroDocumento = 6;
    dialogos.answerOk();
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_FALSE(hub.btnordem_producaoClick());
    }
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção..."));
}

// Without this instantiation the TEST_P bodies above would not be run.
KELMARIS_ON_BOTH_ENGINES(DocumentosOrdens);
