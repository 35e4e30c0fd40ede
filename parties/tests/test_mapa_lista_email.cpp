// The e-mail contact list: which addresses each kind lists, the two orders,
// the code ranges and inactive parties, on the rows and in the PDF.
#include "parties/tests/mala_direta_teste.h"
#include "parties/urel_mapa_lista_email.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using testsupport::ScriptedDialogs;

class MapaListaEmail : public TesteMalaDireta {
protected:
    void SetUp() override
    {
        TesteMalaDireta::SetUp();
        concederAcesso({"frmrel_mapa_lista_email"});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'Metalúrgica Exemplo')", {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
        // Customers: Zeta with all three addresses, Alfa with only the finance one.
        parte("CLIENTE", 1, "ZETA COMERCIO", "nfe@zeta.com.br", "2", "1", QVariant(), "compras@zeta.com.br",
              "fin@zeta.com.br");
        parte("CLIENTE", 2, "ALFA INDUSTRIA", " ", "2", "1", QVariant(), QString(), "fin@alfa.com.br");
        parte("CLIENTE", 3, "BETA INATIVA", "nfe@beta.com.br", "2", "2");
        parte("FORNECEDOR", 5, "FORNECEDORA SUL", "vendas@sul.com.br");
        parte("REPRESENTANTE_VENDA", 9, "CARLOS REPRESENTANTE", "carlos@rep.com.br");
    }
    // "TIPO|CADASTRO|ORDEM|TIPO_EMAIL|EMAIL" of the rows the report prints.
    QStringList imprimir(Tfrmrel_mapa_lista_email& t)
    {
        if (!t.PrepararRelatorio())
            return {};
        QStringList r;
        auto& q = *t.query1;
        for (q.first(); !q.eof(); q.next())
            r << QStringList{q.field("TIPO").asString(), q.field("CADASTRO").asString(), q.field("ORDEM").asString(),
                             q.field("TIPO_EMAIL").asString(), q.field("EMAIL").asString()}
                     .join('|');
        return r;
    }
};

TEST_P(MapaListaEmail, FiveBlocksInBothOrdersAndTheInactives)
{
    Tfrmrel_mapa_lista_email t;
    t.show();
    EXPECT_EQ(t.edtcliente_inicial->edit->text(), "1");
    EXPECT_EQ(t.edtcliente_final->edit->text(), "3");
    EXPECT_EQ(t.edtrepresentante_final->nome->text(), "CARLOS REPRESENTANTE");

    // By name: Alfa before Zeta; each customer's addresses main, purchasing, finance.
    const QStringList porNome{"Cliente|2|3|Depto Financeiro:|fin@alfa.com.br",
                              "Cliente|1|1|NFe:|nfe@zeta.com.br",
                              "Cliente|1|2|Depto de Compras:|compras@zeta.com.br",
                              "Cliente|1|3|Depto Financeiro:|fin@zeta.com.br",
                              "Fornecedor|5|1|Fornecedor:|vendas@sul.com.br",
                              "Representante|9|1|Representante:|carlos@rep.com.br"};
    EXPECT_EQ(imprimir(t), porNome);

    t.cbordem->setChecked(false);
    EXPECT_EQ(imprimir(t), (QStringList{porNome[1], porNome[2], porNome[3], porNome[0], porNome[4], porNome[5]}));

    // Only the finance addresses; the inactive customer only when asked for.
    for (QCheckBox* c : {t.cbcliente_nfe, t.cbcliente_compras, t.cbfornecedor, t.cbrepresentante})
        c->setChecked(false);
    EXPECT_EQ(imprimir(t), (QStringList{"Cliente|1|3|Depto Financeiro:|fin@zeta.com.br",
                                        "Cliente|2|3|Depto Financeiro:|fin@alfa.com.br"}));
    t.cbcliente_nfe->setChecked(true);
    t.cbinativo->setChecked(true);
    EXPECT_TRUE(imprimir(t).contains("Cliente|3|1|NFe:|nfe@beta.com.br"));

    // The page: the party's heading line, then its addresses.
    const QString pdf = pasta.filePath("lista.pdf");
    ASSERT_TRUE(t.qr_lista_email->relatorio.savePdf(pdf));
    const QString texto = pdfteste::textoPdf(pdf);
    for (const char* s : {"Mapa dos Emails para Contato", "Razão Social / Nome", "Fone 01", "Celular", "ZETA COMERCIO",
                          "(047)3333-0002", "Depto Financeiro:", "fin@zeta.com.br", "BETA INATIVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    EXPECT_LT(texto.indexOf("ZETA COMERCIO"), texto.indexOf("nfe@zeta.com.br"));
}

TEST_P(MapaListaEmail, RangesNoKindAndNoRows)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_lista_email t;
    t.show();
    // An emptied initial code starts at 0; an emptied final code sets no bound.
    t.edtcliente_inicial->limpar();
    t.edtcliente_final->limpar();
    t.edtfornecedor_final->edit->setText("4");
    const QStringList r = imprimir(t);
    EXPECT_EQ(r.filter("Cliente|").size(), 4);
    EXPECT_TRUE(r.filter("Fornecedor|").isEmpty());

    for (QCheckBox* c : {t.cbcliente_nfe, t.cbcliente_compras, t.cbcliente_financeiro, t.cbfornecedor,
                         t.cbrepresentante})
        c->setChecked(false);
    d.answerOk();
    t.btnImprimir->click();
    EXPECT_EQ(d.lastText(), "Nenhum tipo de Email selecionado. Verifique...");
    EXPECT_EQ(d.dialogsShown().size(), 0u); // no destination asked

    t.cbfornecedor->setChecked(true);
    d.answerOk();
    EXPECT_FALSE(t.PrepararRelatorio());
    EXPECT_EQ(d.lastText(), "Não existem dados a serem exibidos no relatório. Verifique a sua seleção...");
}

KELMARIS_ON_BOTH_ENGINES(MapaListaEmail);
