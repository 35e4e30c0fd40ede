// The events of an authorised invoice on its authorisation page: one row of
// each kind by date, and what opening each row does.
#include "invoice/eventos_nota.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTabWidget>

namespace {

// Surrounds authorised invoice 10 with one document of each kind. The return and the transport
// bill refer to it by access key, the correction letter and the freight entry by series and
// number. They are inserted out of date order, so a sorted list cannot come from the order of
// insertion.
class EventosNota : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QString chave = QStringLiteral("42260312345678000190550010000000101000000052");
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE) VALUES (:E, 1)", {{"E", EmpresaAtual}});
        const auto dia = [](int d) { return QDateTime(QDate(2026, 3, d), QTime(15, 30)); };
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, IDENTIFICACAO_XML) "
                 "VALUES (:E, 1, 10, 'NFE Autorizada', :D, :K)",
                 {{"E", EmpresaAtual}, {"D", dia(2)}, {"K", chave}});
        // The return is itself an invoice and still pending, which later hides the authorisation
        // page when it is opened.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO) VALUES (:E, 1, 11, 'Pendente', :D)",
                 {{"E", EmpresaAtual}, {"D", dia(6)}});
        executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML, "
                 "SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) VALUES (:E, 1, 11, 1, :K, 1, 10)",
                 {{"E", EmpresaAtual}, {"K", chave}});
        executar("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO) VALUES (:E, 1, 10, 1, :D)",
                 {{"E", EmpresaAtual}, {"D", dia(5)}});
        executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO) VALUES (:E, 3, 50, :D)",
                 {{"E", EmpresaAtual}, {"D", dia(3)}});
        // The link to the invoice is in the item of the transport bill; its header knows nothing
        // of the key.
        executar("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE) "
                 "VALUES (:E, 3, 50, 1, :K)",
                 {{"E", EmpresaAtual}, {"K", chave}});
        // An entry that names the outgoing invoice is also listed as "CTE", next to the transport
        // bill.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, RECEBIMENTO, SERIE_NOTA_FISCAL_SAIDA, NUMERO_NOTA_FISCAL_SAIDA) "
                 "VALUES (:E, 900, :D, 1, 10)",
                 {{"E", EmpresaAtual}, {"D", dia(4)}});
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda"), QStringLiteral("frmmov_conhecimento_transporte"),
                        QStringLiteral("frmmov_nota_fiscal_compra")});
        // The screen takes the document to open from these two globals, so they must be set before
        // it is shown.
        SerieDocumento.clear();
        NumeroDocumento = 10;
    }
};

// Compares the whole list first, then opens its rows one after another on the same screen. The
// return comes last because it replaces the invoice shown.
TEST_P(EventosNota, OneRowOfEachKindByDateAndWhatEachOpens)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    ASSERT_EQ(t.nota().query1.field("NUMERO").asInt(), 10);
    EXPECT_TRUE(t.pc->isTabVisible(6));
    auto* g = t.dbnota_fiscal_eventos;
    auto* m = g->model();
    QStringList linhas;
    // Joins number, kind and date of each row, so one comparison covers content and order.
    for (int l = 0; l < m->rowCount(); ++l)
        linhas << m->index(l, 0).data().toString() + " " + m->index(l, 1).data().toString() + " " +
                      m->index(l, 2).data().toString();
    EXPECT_EQ(linhas.join(QLatin1Char('|')),
              QStringLiteral("50 CTE 03/03/2026|900 CTE 04/03/2026|10 CCE 05/03/2026|11 NFD 06/03/2026"));

    // The transport bill and the freight entry open their screens with their numbers.
    struct Caso {
        int linha;
        const char* tela;
        const char* serie;
        int numero;
    };
    // An entry has no series, so an empty one is expected, and not one left over from the case
    // before.
    for (const Caso& c : {Caso{0, "frmmov_conhecimento_transporte", "3", 50},
                          Caso{1, "frmmov_nota_fiscal_compra", "", 900}}) {
        QString aberta, serie;
        // No document has the number -1, so a window that never opens fails the check.
        int numero = -1;
        // Set before AbrirEvento, because the modal window holds that call until it closes. The
        // globals are read while the window is open, since they are cleared afterwards.
        telasteste::aoAbrirModal([&](QWidget* janela) {
            aberta = janela->objectName();
            serie = SerieDocumento;
            numero = NumeroDocumento;
            janela->close();
        });
        g->setCurrentIndex(m->index(c.linha, 0));
        g->AbrirEvento();
        EXPECT_TRUE(aberta.contains(QLatin1String(c.tela))) << aberta.toStdString();
        EXPECT_EQ(serie, QString::fromLatin1(c.serie));
        EXPECT_EQ(numero, c.numero);
        // A number left behind would make the next screen open on this document.
        EXPECT_TRUE(SerieDocumento.isEmpty());
        EXPECT_EQ(NumeroDocumento, 0);
    }
    // The correction letter opens nothing; the return is shown on the products page.
    g->setCurrentIndex(m->index(2, 0));
    g->AbrirEvento();
    EXPECT_EQ(t.nota().query1.field("NUMERO").asInt(), 10);
    g->setCurrentIndex(m->index(3, 0));
    g->AbrirEvento();
    // The same screen now holds invoice 11; no second window is opened.
    EXPECT_EQ(t.nota().query1.field("NUMERO").asInt(), 11);
    EXPECT_EQ(t.pc->currentIndex(), 1);
    EXPECT_FALSE(t.pc->isTabVisible(6)) << "a pending invoice has no authorisation page";
    EXPECT_EQ(NumeroDocumento, 0);
}

// Two returns share the number 11, so opening by number alone could load the wrong one.
TEST_P(EventosNota, AReturnOfAnotherSeriesOpensThatSeriesInvoice)
{
    // Series 2 has its own invoice 11, a return of invoice 10; series 1's 11 is another return.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO) VALUES (:E, 2, 11, 'Pendente', :D)",
             {{"E", EmpresaAtual}, {"D", QDateTime(QDate(2026, 3, 7), QTime(8, 0))}});
    // Only the access key links this return to invoice 10; the series and number columns stay
    // empty.
    executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
             "VALUES (:E, 2, 11, 1, '42260312345678000190550010000000101000000052')",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto* g = t.dbnota_fiscal_eventos;
    auto* m = g->model();
    // Four events from SetUp and the new one, which is last because of its date, 7 March.
    ASSERT_EQ(m->rowCount(), 5);
    ASSERT_EQ(m->index(4, 1).data().toString() + " " + m->index(4, 2).data().toString(), "NFD 07/03/2026");
    g->setCurrentIndex(m->index(4, 0));
    g->AbrirEvento();
    EXPECT_EQ(t.nota().query1.field("SERIE").asInt(), 2);
    EXPECT_EQ(t.nota().query1.field("NUMERO").asInt(), 11);
    // The date tells the two apart: invoice 11 of series 1 was issued on 6 March.
    EXPECT_EQ(t.nota().query1.field("EMISSAO").asDate(), QDate(2026, 3, 7));
    EXPECT_EQ(t.pc->currentIndex(), 1);
}

// Without this instantiation GoogleTest would not run the two cases above.
KELMARIS_ON_BOTH_ENGINES(EventosNota);

} // namespace
