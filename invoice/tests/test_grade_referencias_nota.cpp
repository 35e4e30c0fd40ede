// The " Nota Fiscal Referenciada " page of the invoice screen: the model chosen,
// paper references checked, stored and dropped, the delete question, and keys
// of NF-e that bring the items of the company's own invoice or of a supplier's
// entry into the invoice.
#include "frames/grade_detalhe.h"
#include "invoice/chave_acesso.h"
#include "invoice/grade_referencias_nota.h"
#include "invoice/referencias_nota.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_fiscal.h"
#include "platform/ui/data_controls.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using referencias_nota::GradeReferenciasNota;
using namespace referencias_nota;

namespace {

// Drives the referenced-documents grid of the real invoice screen against a seeded database. The
// fixture stores a customer, products, one invoice of the company and one supplier's entry;
// abrir() then types a new invoice up to the grid, and the tests fill cells and post rows. Dialogs
// are modal, so each answer has to be queued, in the order of appearance, before the step that
// opens it. Results are read back with SQL as text, and compared with what the grid and the header
// show. One test needs no screen and checks how a key is split into a document.
const QString kCnpjEmpresaReferencias = QStringLiteral("12.345.678/0001-90");

// Holds the seeded data and the two access keys the tests type. Each test opens its own screen on
// this data, so a change to a seeded figure reaches the expected texts of several tests.
class GradeReferencias : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The invoice screen checks the user's right as it shows.
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda")});
        // The CNPJ has the same digits as the one inside the company's own key below; that match
        // is what tells an own invoice from a supplier's. Series 1 is the one the new invoice
        // gets, as the item queries read it.
        inserirNaEmpresa("PARSIS", {{"NOTA_SERIE", 1}, {"ESTADO", "SC"}, {"CNPJ", kCnpjEmpresaReferencias}});
        // USA_NOTA_FISCAL_REFERENCIADA "2" makes the page visible; abrir() checks this before it
        // goes there.
        inserirNaEmpresa("NATUREZA_OPERACAO", {{"CADASTRO", "5202"}, {"DESCRICAO", "DEVOLUCAO"},
                                               {"USA_NOTA_FISCAL_REFERENCIADA", "2"}});
        inserirNaEmpresa("REPRESENTANTE_VENDA", {{"CADASTRO", 1}, {"NOME", "REP"}, {"INATIVO", "1"}});
        // The customer carries the nature and the salesman, so typing code 1 is enough to bring
        // the nature that shows the page.
        inserirNaEmpresa("CLIENTE", {{"CADASTRO", 1}, {"NOME", "ACME"}, {"BAIRRO", "CENTRO"}, {"NUMERO_ENDERECO", "10"},
                                     {"ESTADO", "SC"}, {"INATIVO", "1"}, {"NATUREZA", "5202"}, {"VENDEDOR", 1}});
        for (int p : {10, 20})
            inserirNaEmpresa("PRODUTO", {{"CADASTRO", p}, {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(p)},
                                         {"UNIDADE", "UN"}, {"INATIVO", "1"}, {"PESO_BRUTO", 2}, {"PESO_LIQUIDO", 1.5}});
        // The state's name in the grid is looked up: "sc" typed in a row has to bring SANTA
        // CATARINA.
        inserirNaEmpresa("ALIQUOTA_ESTADO", {{"ESTADO", "SC"}, {"NOME", "SANTA CATARINA"}});
        // Overwrites a model code that is already there instead of failing on a duplicate.
        for (const auto& [codigo, descricao] : {std::pair{"55", "NOTA FISCAL ELETRONICA"}, {"01", "NOTA FISCAL"}})
            executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES (:C, :D) "
                     "MATCHING (CADASTRO)",
                     {{"C", codigo}, {"D", descricao}});
        // The company's own authorised invoice 1/345: an item of 2, one of nothing.
        propria = MontarChaveAcesso(42, QStringLiteral("2603"), QStringLiteral("12345678000190"),
                                    QStringLiteral("55"), 1, 345, 1, 5);
        // Shares series 1 with the invoice the screen creates, so the queries tell the two apart
        // by NUMERO <> 345 or by the new number.
        inserirNaEmpresa("NOTA", {{"SERIE", 1}, {"NUMERO", 345}, {"CLIENTE", 1}, {"STATUS", "NFE Autorizada"},
                                  {"IDENTIFICACAO_XML", propria}});
        // The unit value has four decimals on purpose: the import brings 12.3456 in as 12.35.
        inserirNaEmpresa("IT_NOTA", {{"SERIE", 1}, {"NUMERO", 345}, {"SEQ", 1}, {"PRODUTO", 10}, {"DESCRICAO", "PRODUTO 10"},
                                     {"UNIDADE", "UN"}, {"QUANTIDADE", 2}, {"VALOR", 12.3456}, {"TOTAL", 24.69}});
        // Quantity zero: the picker lists this item, yet the import leaves it out.
        inserirNaEmpresa("IT_NOTA", {{"SERIE", 1}, {"NUMERO", 345}, {"SEQ", 2}, {"PRODUTO", 20}, {"DESCRICAO", "PRODUTO 20"},
                                     {"UNIDADE", "UN"}, {"QUANTIDADE", 0}, {"VALOR", 1}, {"TOTAL", 0}});
        // A supplier's invoice 2/77, registered as entry 900: 4 of 10 billed back already.
        fornecedor = MontarChaveAcesso(35, QStringLiteral("2603"), QStringLiteral("11222333000181"),
                                       QStringLiteral("55"), 2, 77, 1, 3);
        // Stored with punctuation while the key holds bare digits, so finding the supplier depends
        // on the key's CNPJ being formatted first.
        inserirNaEmpresa("FORNECEDOR", {{"CADASTRO", 4}, {"NOME", "FORNECE"}, {"CNPJ_CPF", "11.222.333/0001-81"}});
        // Series, number and supplier repeat those in the key. The series is plain "2" here, while
        // a series taken from a key has three digits.
        inserirNaEmpresa("ENTRADA", {{"NUMERO", 900}, {"SERIE", "2"}, {"NOTA", 77}, {"FORNECEDOR", 4}});
        // Leaves 10 - 4 = 6 to bill, the quantity the picker has to offer. Importing it brings
        // QUANTIDADE_FATURADA up to 10.
        inserirNaEmpresa("IT_ENTRADA", {{"NUMERO", 900}, {"SEQ", 1}, {"MATERIA_PRIMA", 20}, {"DESCRICAO", "PRODUTO 20"},
                                        {"UNIDADE", "UN"}, {"QUANTIDADE", 10}, {"QUANTIDADE_FATURADA", 4}, {"VALOR", 3}});
        // These globals outlive a screen, so a document left by an earlier test would carry over
        // into this one.
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    // The invoice typed for customer 1, the given model chosen, the grid entered.
    GradeReferenciasNota* abrir(Tfrmmov_nota_fiscal_venda& t, const QString& modelo)
    {
        // The window has to be shown and active first, as Qt gives keyboard focus to widgets of
        // the active window.
        t.show();
        QApplication::setActiveWindow(&t);
        t.edtcliente->codeEdit()->setFocus();
        telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
        // Leaving the customer field makes the screen take the typed code; the events are then
        // processed so that what follows from it is done before the page is checked.
        t.edtcomissao->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(t.pc->isTabVisible(3)) << "the nature uses referenced documents";
        // The page must be the current one before its fields can take the focus.
        t.pc->setCurrentIndex(3);
        t.edtmodelo_nota_referenciada->codeEdit()->setFocus();
        telasteste::digitar(t.edtmodelo_nota_referenciada->codeEdit(), modelo);
        auto* g = t.dbnota_fiscal_referenciada;
        // Entering the grid has effects of its own: the header is stored and the first row opens
        // for insertion.
        g->setFocus();
        QApplication::processEvents();
        return g;
    }
    static void celula(GradeReferenciasNota* g, int coluna, const QString& texto)
    {
        // Writes to the row being worked on, or to the last row when the model has no current one.
        // The text goes straight into the model without key presses, so a test of the keyboard
        // path has to type instead.
        const int linha = g->modelo->currentRow() >= 0 ? g->modelo->currentRow() : g->model()->rowCount() - 1;
        g->model()->setData(g->model()->index(linha, coluna), texto, Qt::EditRole);
    }
    // The key as its cell's mask shows it, in groups of four.
    static QString mascarada(const QString& chave)
    {
        // A full key of 44 digits gives eleven groups; the 43 digits used for the error case end
        // in a group of three.
        QStringList grupos;
        for (int i = 0; i < chave.size(); i += 4)
            grupos << chave.mid(i, 4);
        return grupos.join(QLatin1Char(' '));
    }
    // Returns the first value as text, so counts are compared with "1" rather than 1. The query
    // can use :E and no other parameter.
    QString contar(const char* sql) { return ler(QString::fromLatin1(sql), {{"E", EmpresaAtual}}); }
    // The item picker the saved key opens: every listed item imported.
    static void importarTudo(testsupport::ScriptedDialogs& dialogos)
    {
        // The function runs when the dialog opens, so it has to be queued before the post that
        // leads there. Another kind of dialog is left alone, as the cast then gives null.
        dialogos.onDialog([](QDialog& d) {
            auto* s = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal*>(&d);
            if (!s)
                return 0;
            s->show();
            s->btnImportar->click();
            return 0;
        });
    }
    QString propria, fornecedor;
};

TEST_P(GradeReferencias, PaperReferencesCheckedStoredAndDropped)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    auto* g = abrir(t, QStringLiteral("01"));
    // The description comes from the model table after the code is typed.
    EXPECT_EQ(t.nota().query1.field("DESCRICAO_NOTA_REFERENCIADA").asString(), QStringLiteral("NOTA FISCAL"));
    // The seeded invoice 345 is left out of the count, so the one found is the new header.
    ASSERT_EQ(contar("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND NUMERO <> 345"), QStringLiteral("1"))
        << "entering the grid stored the header";
    ASSERT_EQ(g->dados.state(), db::DatasetState::Insert);
    // A paper model hides the key and the columns that do not apply to it, and leaves the other
    // six of the ten visible.
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(g->isColumnHidden(c), c == Chave || c == Inscricao || c == Coo || c == Ccf) << c;

    // With a series but no number the row is refused. Without a series it would be dropped
    // silently, as a later step shows.
    celula(g, Serie, QStringLiteral("1"));
    dialogos.answerOk();
    // The abort leaves the row open with what was typed, and the steps below go on filling the
    // same row.
    EXPECT_THROW(g->dados.post(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Número da Nota Fiscal não Informado. Verifique..."));
    dialogos.answerOk();
    // The last digit is one off the valid 11222333000181 used further down, so the check digits
    // fail. The value is not kept and the field stays null.
    celula(g, CnpjCpf, QStringLiteral("11222333000182"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("CNPJ Inválido. Verifique..."));
    EXPECT_TRUE(g->dados.field("CNPJ_CPF").isNull());
    celula(g, Numero, QStringLiteral("5"));
    celula(g, Emissao, QStringLiteral("01/03/2026"));
    celula(g, CnpjCpf, QStringLiteral("11222333000181"));
    // Typed in lower case; the name is found all the same and the stored row holds "SC".
    celula(g, Estado, QStringLiteral("sc"));
    EXPECT_EQ(g->dados.field("NOME_ESTADO").asString(), QStringLiteral("SANTA CATARINA"));
    g->dados.post();
    // The row is the first of the invoice, so SEQ is 1, and the CNPJ typed as bare digits is
    // stored with its punctuation.
    EXPECT_EQ(contar("SELECT SEQ || ';' || CNPJ_CPF || ';' || ESTADO FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E"),
              QStringLiteral("1;11.222.333/0001-81;SC"));

    // A row without a series goes right after it was stored.
    g->novaLinha();
    celula(g, Numero, QStringLiteral("9"));
    g->dados.post();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E"), QStringLiteral("1"));
    // The dropped row has to leave the grid's own data as well as the table.
    EXPECT_EQ(g->dados.recordCount(), 1);

    // Moves to the stored row, so that the question names number 5.
    g->dados.first();
    dialogos.answer(ui::Button::No);
    g->excluirLinha();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Realmente Excluir a Nota Fiscal Referenciada Nº 5 ?"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E"), QStringLiteral("1"));
    g->cancelar();

    // Past the state's name a paper row goes on to the series of the next row.
    g->setFocus();
    g->dados.first();
    // The state's name is the last stop of a paper row, so Enter from here has to open a new one.
    g->setCurrentIndex(g->model()->index(0, NomeEstado));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), int(Serie));
    EXPECT_EQ(g->dados.state(), db::DatasetState::Insert);

    // Enter on the number of the last, empty row leaves for the carrier.
    g->novaLinha();
    // The key goes to the focused widget, so the cell is made current first. An empty number is
    // how the user says there are no more references.
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, Numero));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), t.edttransportadora->codeEdit());
    EXPECT_EQ(t.pc->tabText(t.pc->currentIndex()), QStringLiteral(" Transportadora "));
    // Checks the globals cleared in SetUp: working with references must leave them as they were.
    EXPECT_EQ(NumeroDocumento, 0);
    EXPECT_TRUE(SerieDocumento.isEmpty()) << "the working series of later invoices is not touched";
}

TEST_P(GradeReferencias, KeysOfOwnAndSupplierInvoicesBringTheirItems)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    auto* g = abrir(t, QStringLiteral("55"));
    // Model 55 turns the columns round: the key is shown under its own title and the paper
    // columns, such as the series, go.
    EXPECT_EQ(g->model()->headerData(Chave, Qt::Horizontal).toString(), QStringLiteral("Chave da NFe"));
    EXPECT_FALSE(g->isColumnHidden(Chave));
    EXPECT_TRUE(g->isColumnHidden(Serie));
    // The header was stored on entering the grid, so the number exists already. It picks out this
    // invoice's items in the queries below.
    const int numero = t.nota().query1.field("NUMERO").asInt();

    // One digit short. The refused row stays open, and the full key is then written over the same
    // cell.
    celula(g, Chave, mascarada(propria.left(43)));
    dialogos.answerOk();
    EXPECT_THROW(g->dados.post(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Chave da NFe é Composto por 44 Dígitos. Verifique..."));

    // The company's own invoice: every item chosen; the one of nothing is skipped.
    celula(g, Chave, mascarada(propria));
    dialogos.answer(ui::Button::Yes);
    // Follows the yes in the queue, since the picker opens after the question.
    dialogos.onDialog([](QDialog& d) {
        auto* s = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal*>(&d);
        EXPECT_NE(s, nullptr);
        if (!s)
            return 0;
        s->show();
        // An own invoice fills the outgoing group of the picker; a supplier's fills the incoming
        // one.
        EXPECT_TRUE(s->gbsaida->isVisible());
        EXPECT_EQ(s->dbproduto->rowCount(), 2);
        s->btnImportar->click();
        return 0;
    });
    // Saving the reference sets off the question and the picker before post() returns, which is
    // why both are queued above.
    g->dados.post();
    EXPECT_EQ(dialogos.shown().at(dialogos.shown().size() - 1).text,
              QStringLiteral("Deseja Importar os Produtos da Nota Fiscal de Entrada?"));
    // Joins the items in SEQ order into one text. The casts fix the number of decimals, and
    // COALESCE is needed because a null link would make the whole item null and drop it from the
    // list.
    const auto itens = [&] {
        return ler("SELECT LIST(PRODUTO || ';' || CAST(QUANTIDADE AS NUMERIC(15, 3)) || ';' || CAST(VALOR AS NUMERIC(15, 4)) || ';' || COALESCE(NUMERO_NOTA_COMPRA, 0) "
                   "|| ';' || COALESCE(SEQ_NOTA_COMPRA, 0), '|') FROM (SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND "
                   "SERIE = 1 AND NUMERO = :N ORDER BY SEQ)",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    // One item of the two listed: quantity 2, 12.3456 brought in as 12.35, and no link to a
    // purchase, hence 0;0.
    EXPECT_EQ(itens(), QStringLiteral("10;2.000;12.3500;0;0"));
    EXPECT_EQ(t.dbnota_fiscal_produto->dados.recordCount(), 1) << "the item grid shows the new item";

    // A supplier's invoice: what is left to bill, pointing at the entry's item.
    g->novaLinha();
    celula(g, Chave, mascarada(fornecedor));
    dialogos.answer(ui::Button::Yes);
    dialogos.onDialog([](QDialog& d) {
        auto* s = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal*>(&d);
        if (!s)
            return 0;
        s->show();
        EXPECT_TRUE(s->gbentrada->isVisible());
        // 10 received less 4 already billed, shown with a decimal comma.
        EXPECT_EQ(s->dbproduto->item(0, Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal::AFaturar)->text(),
                  QStringLiteral("6,000"));
        s->btnImportar->click();
        return 0;
    });
    g->dados.post();
    // The supplier's item comes after the first one and carries entry 900, item 1, as its origin.
    EXPECT_EQ(itens(), QStringLiteral("10;2.000;12.3500;0;0|20;6.000;3.0000;900;1"));
    // The import also writes back to the entry: 4 + 6 = 10, so nothing is left to bill a second
    // time.
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 900",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("10"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E"), QStringLiteral("2"));

    // The first row holds the company's own key. A row with a key is named by that key in the
    // question, not by a number.
    g->dados.first();
    dialogos.answer(ui::Button::No);
    g->excluirLinha();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Desejas Realmente Excluir a Chave da NFe Referenciada Nº ") + propria + QStringLiteral(" ?"));
    g->cancelar();
}

TEST_P(GradeReferencias, ItemsOfAReferencedInvoiceAreSavedAsTypedOnes)
{
    // An export invoice needs the net weight or the cubage of every item,
    // and the referenced invoice's product has neither.
    executar("UPDATE NATUREZA_OPERACAO SET CFOP_REMESSA_EXPORTACAO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Product 10 is the item that would be imported. Both figures have to be zero, as either of
    // them would satisfy the export rule.
    executar("UPDATE PRODUTO SET PESO_LIQUIDO = 0, CUBAGEM = 0 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    auto* g = abrir(t, QStringLiteral("55"));
    const int numero = t.nota().query1.field("NUMERO").asInt();
    celula(g, Chave, mascarada(propria));
    dialogos.answer(ui::Button::Yes);
    importarTudo(dialogos);
    // Third in the queue, after the yes and the picker: the refusal of the item comes while the
    // import runs.
    dialogos.answerOk();
    // Returns normally although the item is refused; the refusal shows as a message and not as an
    // exception from the post.
    g->dados.post();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Para nota fiscal de exportação, é necessário informar o peso líquido ou a cubagem, "
                             "para que seja possível definir a unidade tributável. Verifique..."));
    // The import goes through the same rule as a typed item, so nothing may be left in the table.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("0"));
}

// Needs no database: the answer comes from the key and the company's CNPJ alone.
TEST(ReferenciasNotaChave, OnlyInvoiceKeysNameADocument)
{
    const QString empresa = kCnpjEmpresaReferencias;
    const auto chave = [](const char* cnpj, const char* modelo) {
        // State, month, series 3 and number 12 are fixed; the cases differ in CNPJ and model
        // alone.
        return MontarChaveAcesso(42, QStringLiteral("2603"), QString::fromLatin1(cnpj), QString::fromLatin1(modelo), 3,
                                 12, 1, 5);
    };
    const auto propria = DocumentoDaChave(chave("12345678000190", "55"), empresa);
    ASSERT_TRUE(propria);
    // The key's digits match the company's punctuated CNPJ, so this is an own invoice and no
    // entry.
    EXPECT_FALSE(propria->entrada);
    // The series keeps the three digits it has in the key, "003" for 3.
    EXPECT_EQ(propria->serie, QStringLiteral("003"));
    const auto outra = DocumentoDaChave(chave("11222333000181", "55"), empresa);
    ASSERT_TRUE(outra);
    EXPECT_TRUE(outra->entrada);
    // Given with punctuation, the form in which the supplier's register holds it.
    EXPECT_EQ(outra->cnpjFornecedor, QStringLiteral("11.222.333/0001-81"));
    // The CNPJ is the company's own, as in the first case, so model 57 is the one reason for
    // refusing the key.
    EXPECT_FALSE(DocumentoDaChave(chave("12345678000190", "57"), empresa)) << "a transport bill has no items";
    EXPECT_FALSE(DocumentoDaChave(QString(), empresa));
}

// The referenced documents go into the authorised invoice's file: a row
// typed while another station transmitted the invoice and got it authorised
// is not written, and the invoice is shown again as stored.
TEST_P(GradeReferencias, ARowTypedWhileAnotherStationGotTheInvoiceAuthorisedIsNotWritten)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    auto* g = abrir(t, QStringLiteral("01"));
    ASSERT_EQ(g->dados.state(), db::DatasetState::Insert);
    // Types through the cell's editor and leaves with Tab, as a user does, unlike celula(), which
    // sets the model directly.
    const auto tipo = [g](int coluna, const char* texto) {
        telasteste::digitarNaCelula(g, g->model()->index(g->model()->rowCount() - 1, coluna),
                                    QString::fromLatin1(texto), Qt::Key_Tab);
    };
    tipo(Serie, "1");
    tipo(Numero, "5");
    tipo(Emissao, "01/03/2026");
    tipo(CnpjCpf, "11222333000181");
    // Changes the status behind the screen, which still holds the invoice as editable. The refusal
    // therefore has to come from reading the stored status when the row is saved.
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO <> 345", {{"E", EmpresaAtual}});
    // Queued before the last cell is typed, so that the message finds its answer whichever of the
    // next keys stores the row.
    dialogos.answerOk();
    telasteste::digitarNaCelula(g, g->model()->index(g->model()->rowCount() - 1, Estado), QStringLiteral("SC"),
                                Qt::Key_Return);
    // Past the state's name: on to the next row, which stores this one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E"), QStringLiteral("0"));
    // One message and no more: the refusal must not be repeated as the focus moves on.
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Nota Fiscal NFE Autorizada. Impossível alterar a referida Nota Fiscal."));
    // The flag was set when the invoice was opened; it turning false shows that the header was
    // read again.
    EXPECT_FALSE(t.nota().NotaEditavel);
}

// Parameterised tests run when their suite is instantiated, so the TEST_P cases above depend on
// this line.
KELMARIS_ON_BOTH_ENGINES(GradeReferencias);

} // namespace
