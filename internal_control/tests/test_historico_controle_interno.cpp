// The customer's internal controls, one at a time, and their receivable titles.
#include "frames/menu_principal.h"
#include "internal_control/ucons_historico_cliente_controle_interno.h"
#include "internal_control/ucons_historico_cliente_controle_interno_vencimentos.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

// Opens the history screens of a customer's internal controls on a real database and reads their
// fields and lists as the user would see them. The screens take no arguments: they read globals
// such as ClienteAtual, NumeroDocumento, TipoDocumento and SerieDocumento, so a test must set
// these before it builds a screen. The fixture mixes the documents of two customers to show what
// is left out. One test steps through the documents; the other follows the path from the document
// to its due dates, first with a substitute dialog and then with the real screen.
class HistoricoControleInterno : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CNPJ_CPF) "
                 "VALUES (:E, 5, 'CLIENTE CINCO', 'RUA A', 'CENTRO', 'JOINVILLE', 'SC', '11.222.333/0001-81')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 6, 'OUTRO')", {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'REPRES TRES')",
                 {{"E", EmpresaAtual}});
        // Documents 10, 12 and 14 are the customer's; 11 and 13 another's.
        for (const auto& [numero, cliente] : {std::pair{10, 5}, {11, 6}, {12, 5}, {13, 6}, {14, 5}})
            executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, EMISSAO, TOTAL, "
                     "VALOR_DESPESA, DIAS_01, DIAS_02, OBSERVACAO) VALUES (:E, :N, :C, 3, '2026-11-02', :T, 1.5, 30, "
                     "60, 'ENTREGAR CEDO')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}, {"T", numero * 10.0}});
        // Only document 12 has an item, so moving to another document must empty the item list.
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, "
                 "VALOR, TOTAL, PERCENTUAL_COMISSAO) VALUES (:E, 12, 1, 7, 'PARAFUSO', 'UN', 2.5, 4, 10, 3)",
                 {{"E", EmpresaAtual}});
        // The screens take the customer from this global, so it is set before a test builds one.
        ClienteAtual = 5;
    }
    // Finds the field by its object name. The name must belong to a QLineEdit of the screen, since
    // the pointer is used without a test.
    static QString texto(QWidget& tela, const char* nome)
    {
        return tela.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    }
    // Reads the displayed text of one column, row by row, so number and date formats are compared
    // too.
    static QStringList coluna(QTableView* lista, int c)
    {
        QStringList valores;
        for (int l = 0; l < lista->model()->rowCount(); ++l)
            valores << lista->model()->index(l, c).data().toString();
        return valores;
    }
};

TEST_P(HistoricoControleInterno, ShowsTheDocumentAndStepsOnlyThroughTheCustomersOwn)
{
    // Set before the screen is built, because the constructor already loads this document.
    NumeroDocumento = 12;
    Tfrmcons_historico_cliente_controle_interno t;
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("12"));
    EXPECT_EQ(texto(t, "edtnome_cliente"), QStringLiteral("CLIENTE CINCO"));
    // The address is put together from four columns of the customer, joined with " - ".
    EXPECT_EQ(texto(t, "edtendereco_cliente"), QStringLiteral("RUA A - CENTRO - JOINVILLE - SC"));
    EXPECT_EQ(texto(t, "edtnome_representante"), QStringLiteral("REPRES TRES"));
    EXPECT_EQ(texto(t, "edtemissao"), QStringLiteral("02/11/2026"));
    EXPECT_EQ(texto(t, "edtvalor_despesa"), QStringLiteral("1,50"));
    EXPECT_EQ(texto(t, "edttotal"), QStringLiteral("120,00"));
    EXPECT_EQ(texto(t, "edtdias_02"), QStringLiteral("60"));
    EXPECT_EQ(t.findChild<QPlainTextEdit*>("meobservacao")->toPlainText(), QStringLiteral("ENTREGAR CEDO"));
    EXPECT_EQ(coluna(t.dbit_controle_interno, 1), QStringList({"PARAFUSO"}));
    // Quantities show three decimals and a comma, so 2.5 reads "2,500", while money shows two.
    EXPECT_EQ(coluna(t.dbit_controle_interno, 4), QStringList({"2,500"}));

    // Another customer's documents are passed over; past either end nothing changes.
    const struct {
        bool proximo;
        const char* esperado;
    } passos[] = {{true, "14"}, {true, "14"}, {false, "12"}, {false, "10"}, {false, "10"}};
    // Starting at 12, the steps go to 14 over document 13, stay at 14, come back to 12, reach 10
    // over document 11 and stay at 10.
    for (const auto& p : passos) {
        p.proximo ? t.proximo() : t.anterior();
        EXPECT_EQ(t.edtnumero->text(), QString::fromLatin1(p.esperado));
        // The number is left selected after each step, including those that find no further
        // document.
        EXPECT_EQ(t.edtnumero->selectedText(), t.edtnumero->text());
    }
    // The screen is now at document 10, which has no items: the line of document 12 must not
    // remain in the list.
    EXPECT_TRUE(coluna(t.dbit_controle_interno, 1).isEmpty());
    EXPECT_EQ(texto(t, "edttotal"), QStringLiteral("100,00"));
}

TEST_P(HistoricoControleInterno, DueDatesOfTheDocumentShownAsReceivableTitles)
{
    // Titles of document 12: two of series 1 (the first received), one of
    // another series and one of another kind that are not its own.
    const struct {
        const char* documento;
        int serie, seq;
        bool recebido;
    } titulos[] = {{"CI", 1, 1, true}, {"CI", 1, 2, false}, {"CI", 2, 3, false}, {"NF", 1, 4, false}};
    // Every title has the same customer and number, so only the kind and the series can keep the
    // last two rows out. A null date of receipt marks a title as still open.
    for (const auto& ti : titulos)
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, DIAS, VENCIMENTO, "
                 "VALOR, DATA_RECEBIMENTO) VALUES (:E, :D, 5, 12, :S, :Q, '2026-11-02', 30, '2026-12-02', 60, :R)",
                 {{"E", EmpresaAtual}, {"D", QString::fromLatin1(ti.documento)}, {"S", ti.serie}, {"Q", ti.seq},
                  {"R", ti.recebido ? QVariant(QDate(2026, 12, 1)) : QVariant()}});
    // "Vencto" names the document of the view, whatever the caller had set.
    struct Aberto {
        QString tipo, serie;
        int cliente, numero;
    };
    std::vector<Aberto> abertos;
    // Replaces the due dates screen with a plain dialog and copies the globals at the moment it is
    // created, which is when the real screen would read them.
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente_controle_interno_vencimentos"),
                        [&abertos]() -> QWidget* {
                            abertos.push_back({TipoDocumento, SerieDocumento, ClienteAtual, NumeroDocumento});
                            auto* d = new QDialog;
                            // The timer fires once the dialog's event loop runs and closes it, so
                            // a modal call returns without a user.
                            QTimer::singleShot(0, d, &QDialog::accept);
                            return d;
                        });
    NumeroDocumento = 12;
    // Kind and series are set wrong on purpose; the click must replace them with "CI" and "1".
    TipoDocumento = QStringLiteral("NF");
    SerieDocumento = QStringLiteral("3");
    {
        Tfrmcons_historico_cliente_controle_interno t;
        t.btnvencimentoClick();
        // After the dialog closes, the active title must again be that of the screen that opened
        // it.
        EXPECT_EQ(TituloTelaAtiva, t.windowTitle());
    }
    // Stops the test if the dialog was not opened exactly once, since the next lines read the
    // first entry.
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].tipo, QStringLiteral("CI"));
    EXPECT_EQ(abertos[0].serie, QStringLiteral("1"));
    EXPECT_EQ(abertos[0].cliente, 5);
    EXPECT_EQ(abertos[0].numero, 12);
    // Puts the real screen back in the registry. The substitute refers to the local abertos and
    // must not be called after this test.
    RegistrarFormulario<Tfrmcons_historico_cliente_controle_interno_vencimentos>(
        QStringLiteral("Tfrmcons_historico_cliente_controle_interno_vencimentos"));

    // Built directly, it uses the kind, series, customer and number that the click left in the
    // globals.
    Tfrmcons_historico_cliente_controle_interno_vencimentos v;
    EXPECT_EQ(coluna(v.dbreceber, 0), QStringList({"1", "2"}));
    EXPECT_EQ(coluna(v.dbreceber, 3), QStringList({"02/12/2026", "02/12/2026"}));
    auto* m = v.dbreceber->model();
    // Received titles are drawn in grey; an open one gives no colour of its own, which reads here
    // as an invalid QColor.
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>().isValid());
    // A document whose titles were made under another series shows none.
    SerieDocumento = QStringLiteral("7");
    Tfrmcons_historico_cliente_controle_interno_vencimentos vazia;
    EXPECT_EQ(vazia.dbreceber->model()->rowCount(), 0);
}

KELMARIS_ON_BOTH_ENGINES(HistoricoControleInterno);
