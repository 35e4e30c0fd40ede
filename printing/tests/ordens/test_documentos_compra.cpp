// The graphic purchasing documents of the print hub read back from their PDF
// on a real database: the purchase order in its boxes with the payment terms,
// line remarks and the code or reference column, the return request, the
// assembly purchase budget with its quantities summed, and the company's logo
// on each of them and on the customer hub's quotation request.
#include "printing/ficha_cotacao.h"
#include "printing/ficha_orcamento_compra_montagem.h"
#include "printing/ficha_pedido_compra.h"
#include "printing/ficha_solicitacao_devolucao.h"
#include "printing/uimprimir_dos.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/logomarca_teste.h"
#include "tests/support/relatorios_teste.h"

#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

namespace {

// Seeds purchasing rows in a test database, builds the forms from them and checks the text,
// positions and images of what they generate. SetUp lays down the company's master rows, and each
// test adds its document with pedido, devolucao or orcamentoMontagem before it constructs a form.
// The text checks go through pdf, which saves into the fixture's folder and reads the text back
// for contem. Layout checks call generate and look at the page items directly. Tests that pass
// through the hub hand it the document, mode and destination in globals, so these must be set
// before the click.
class DocumentosCompra : public RelatorioTeste {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the company number is read after it, and the inserts go
        // through the sql and inserir helpers inherited from it.
        RelatorioTeste::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs without a folder to write its PDFs in.
        ASSERT_TRUE(pasta.isValid());
        const int e = EmpresaAtual;
        // The city has no company column, so its row may already be there; the upsert on CADASTRO
        // keeps a second run from failing on a duplicate key.
        sql("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (9900301, 'JARAGUA DO SUL', 'SC') "
            "MATCHING (CADASTRO)");
        // Name and phone come out joined in the footer the tests look for: "Desenvolvido por
        // Suporte Ltda - (47) 3000-0000".
        sql("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01) VALUES (1, 'Suporte Ltda', "
            "'(47) 3000-0000') MATCHING (CADASTRO)");
        // The supplier holds its city as a key, so "JARAGUA DO SUL" in a PDF proves the lookup in
        // CIDADE. Its EMAIL is also the address the mail test expects the order to go to.
        inserir("FORNECEDOR", {{"EMPRESA", e}, {"CADASTRO", 10}, {"NOME", "ACOS DO NORTE LTDA"},
                               {"CNPJ_CPF", "11.222.333/0001-81"}, {"IE_RG", "251.040.852"},
                               {"ENDERECO", "RUA DAS INDUSTRIAS"}, {"NUMERO_ENDERECO", "450"},
                               {"COMPLEMENTO", "GALPAO 2"}, {"BAIRRO", "DISTRITO"}, {"CEP", "89250-000"},
                               {"CIDADE", 9900301}, {"FONE", "(47) 3370-1000"}, {"EMAIL", "vendas@acosnorte.com"}});
        inserir("TRANSPORTADORA", {{"EMPRESA", e}, {"CADASTRO", 4}, {"NOME", "RODOVIARIO SUL"},
                                   {"CNPJ_CPF", "22.333.444/0001-05"}});
        inserir("TIPO_FRETE", {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", "CIF"}});
        // Purchase order 7 uses nature 1.101 and return request 5 uses 5.201; the documents print
        // the code and description together, as in "1.101 - COMPRA INDUSTRIALIZACAO".
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "1.101"}, {"DESCRICAO", "COMPRA INDUSTRIALIZACAO"}});
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "5.201"}, {"DESCRICAO", "DEVOLUCAO DE COMPRA"}});
        inserir("REPRESENTANTE_COMPRA", {{"EMPRESA", e}, {"CADASTRO", 3}, {"NOME", "CARLOS REPRESENTACOES"},
                                         {"FONE", "(47) 9999-0000"}});
        // The user's full name and e-mail print as the issuer's contact on the order and the
        // return request. The return test later clears this e-mail to reach the company's own
        // address.
        inserir("USUARIO_SISTEMA", {{"EMPRESA", e}, {"CADASTRO", 1}, {"LOGIN", "COMPRAS"},
                                    {"NOME_COMPLETO", "ANA COMPRADORA"}, {"EMAIL", "ana@malharia.com"}});
        // Code and reference differ on purpose (5 against AC-05), so a test can tell which of the
        // two the order's first column lists.
        for (const auto& m : {std::tuple{5, "AC-05", "BARRA CHATA"}, std::tuple{6, "AC-06", "CHAPA FINA"}})
            inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", std::get<0>(m)}, {"REFERENCIA", std::get<1>(m)},
                                {"DESCRICAO", std::get<2>(m)}, {"UNIDADE", "KG"}, {"TIPO_PRODUTO", "1"}});
        // Loads the user after the row above exists. A test that changes USUARIO_SISTEMA has to
        // call it again before building its next form.
        CarregarUsuario();
    }

    // Purchase order 7: two lines, the second with a remark of its own.
    void pedido()
    {
        const int e = EmpresaAtual;
        // The stored amounts agree with each other: 1500 of material less 12.50 discount plus 80
        // freight is 1567.50. Days 30 and 60 with the condition BOLETO print as "30/60 Dias -
        // BOLETO", and the shipping date is what appears as the delivery forecast.
        inserir("PEDIDO_COMPRA", {{"EMPRESA", e}, {"NUMERO", 7}, {"FORNECEDOR", 10}, {"CONTATO", "MARCOS"},
                                  {"EMISSAO", "2024-03-01"}, {"DATA_EMBARQUE", "2024-03-20"}, {"STATUS", "Liberado"},
                                  {"NATUREZA_OPERACAO", "1.101"}, {"REPRESENTANTE", 3}, {"TRANSPORTADORA", 4},
                                  {"TIPO_FRETE", 1}, {"DIAS_01", 30}, {"DIAS_02", 60},
                                  {"CONDICAO_PAGAMENTO", "BOLETO"}, {"TOTAL_MATERIA_PRIMA", 1500},
                                  {"VALOR_DESCONTO_MATERIA_PRIMA", 12.5}, {"VALOR_FRETE", 80}, {"TOTAL", 1567.5},
                                  {"PESO_BRUTO", 310.25}, {"OBSERVACAO", "ENTREGAR NO PORTAO 3"}});
        inserir("IT_PEDIDO_COMPRA", {{"EMPRESA", e}, {"NUMERO", 7}, {"SEQ", 1}, {"MATERIA_PRIMA", 5},
                                     {"DESCRICAO", "BARRA CHATA"}, {"UNIDADE_COMPRA", "KG"}, {"QUANTIDADE_COMPRA", 100},
                                     {"VALOR", 10}, {"TOTAL", 1000}, {"ALIQUOTA_IPI", 5}, {"ALIQUOTA_ICMS", 12}});
        // This line has the remark and the first has none, which lets the layout test compare the
        // heights of the two.
        inserir("IT_PEDIDO_COMPRA", {{"EMPRESA", e}, {"NUMERO", 7}, {"SEQ", 2}, {"MATERIA_PRIMA", 6},
                                     {"DESCRICAO", "CHAPA FINA"}, {"UNIDADE_COMPRA", "KG"}, {"QUANTIDADE_COMPRA", 50},
                                     {"VALOR", 10}, {"TOTAL", 500}, {"OBSERVACAO", "CORTAR EM 1 METRO"}});
    }

    // Return request 5 with a single line: 2 at 10.005 is 20.01, and 10 per cent IPI on it (2.001)
    // gives the stored total of 22.01 after rounding.
    void devolucao()
    {
        const int e = EmpresaAtual;
        inserir("SOLICITACAO_DEVOLUCAO", {{"EMPRESA", e}, {"NUMERO", 5}, {"FORNECEDOR", 10}, {"CONTATO", "MARCOS"},
                                          {"EMISSAO", "2024-03-02"}, {"PREVISAO", "2024-03-09"},
                                          {"NATUREZA_OPERACAO", "5.201"}, {"TRANSPORTADORA", 4}, {"TIPO_FRETE", 1},
                                          {"TOTAL_MATERIA_PRIMA", 20.01}, {"TOTAL", 22.01}, {"PESO_LIQUIDO", 2},
                                          {"OBSERVACAO", "MATERIAL FORA DE ESPECIFICACAO"}});
        // The line carries no description, so "CHAPA FINA" on the document has to come from
        // product 6. The price has three decimals to show that the column prints four: "10,0050".
        inserir("IT_SOLICITACAO_DEVOLUCAO", {{"EMPRESA", e}, {"NUMERO", 5}, {"SEQ", 1}, {"MATERIA_PRIMA", 6},
                                             {"QUANTIDADE", 2}, {"VALOR", 10.005}, {"TOTAL", 20.01},
                                             {"ALIQUOTA_ICMS", 12}, {"ALIQUOTA_IPI", 10}});
    }

    // Assembly budget 3: the bar in two assemblies, the sheet in one.
    void orcamentoMontagem()
    {
        const int e = EmpresaAtual;
        inserir("ORCAMENTO_COMPRA_MONTAGEM", {{"EMPRESA", e}, {"NUMERO", 3}, {"DATA", "2024-03-05"},
                                              {"DATA_INICIAL", "2024-02-01"}, {"DATA_FINAL", "2024-02-29"},
                                              {"ORCAMENTO_INICIAL", 101}, {"ORCAMENTO_FINAL", 118},
                                              {"OBSERVACAO", "COMPRAR ATE SEXTA"}});
        // The bar's two lines are kept apart by the sheet's, so summing only neighbouring rows
        // would not do: 12.25 + 7.5 must come out as one 19,75.
        const struct {
            int seq, materia;
            const char* descricao;
            double quantidade;
        } itens[] = {{1, 5, "BARRA CHATA", 12.25}, {2, 6, "CHAPA FINA", 3}, {3, 5, "BARRA CHATA", 7.5}};
        for (const auto& i : itens)
            inserir("IT_ORCAMENTO_COMPRA_MONTAGEM",
                    {{"EMPRESA", e}, {"NUMERO", 3}, {"SEQ", i.seq}, {"MATERIA_PRIMA", i.materia},
                     {"DESCRICAO_MATERIA_PRIMA", i.descricao}, {"UNIDADE_MATERIA_PRIMA", "KG"},
                     {"QUANTIDADE", i.quantidade}});
    }

    // Saves the form's report under the fixture's folder and returns the text read back from that
    // file. The save is checked with EXPECT because an ASSERT cannot be used in a function that
    // returns a value. Give each document of a test its own file name, or the later one replaces
    // the earlier.
    QString pdf(FichaCadastro& ficha, const QString& nome)
    {
        const QString caminho = pasta.filePath(nome);
        QString erro;
        EXPECT_TRUE(ficha.relatorio().savePdf(caminho, &erro)) << erro.toStdString();
        return relatoriosteste::textoPdf(caminho);
    }

    // Looks for each expected piece anywhere in the text, whatever the order, so a very short
    // piece proves little. A miss does not stop the loop: one run lists every missing piece, each
    // with the full text beside it.
    static void contem(const QString& texto, std::initializer_list<const char*> esperados)
    {
        for (const char* esperado : esperados)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }

    // GoogleTest builds a new fixture for each test, so every test gets its own folder, removed
    // with its files when the fixture is destroyed.
    QTemporaryDir pasta;
};

TEST_P(DocumentosCompra, PurchaseOrderInItsBoxesWithTermsRemarksAndTheCodeColumn)
{
    pedido();
    FichaPedidoCompra ficha(EmpresaAtual, 7);
    ASSERT_TRUE(ficha.encontrado());
    const QString texto = pdf(ficha, QStringLiteral("pedido.pdf"));
    contem(texto, {"Pedido de Compra Nº", "PREVISÃO DE ENTREGA", "20/03/2024", "DATA DA EMISSÃO", "01/03/2024",
                   "EMITENTE", "ana@malharia.com", "ANA COMPRADORA", "DESTINATÁRIO", "10 - ACOS DO NORTE LTDA",
                   "11.222.333/0001-81", "RUA DAS INDUSTRIAS", "GALPAO 2", "JARAGUA DO SUL", "vendas@acosnorte.com",
                   "MARCOS", "INFORMAÇÕES DO PEDIDO", "1.101 - COMPRA INDUSTRIALIZACAO", "3 - CARLOS REPRESENTACOES",
                   "(47) 9999-0000", "30/60 Dias - BOLETO", "PRODUTOS/SERVIÇOS", "% IPI", "% ICMS", "BARRA CHATA",
                   "1.000,00", "100,000", "CORTAR EM 1 METRO", "DESC. MAT. PRIMA", "12,50", "VALOR DO FRETE", "80,00",
                   "TOTAL PEDIDO", "1.567,50", "310,25000", "TRANSPORTADORA", "4 - RODOVIARIO SUL", "TIPO DO FRETE",
                   "CIF", "OBSERVAÇÕES DO PEDIDO", "ENTREGAR NO PORTAO 3", "Desenvolvido por Suporte Ltda - (47) 3000-0000"});
    // The order is seeded with the status "Liberado", an internal matter that the supplier's copy
    // must not show.
    EXPECT_FALSE(texto.contains(QStringLiteral("Liberado")));

    // The code column, right-justified; a line with a remark is taller.
    const auto documento = ficha.relatorio().generate();
    // This is a reference into the generated document, so documento has to stay in scope for as
    // long as itens and the lambda below are used.
    const auto& itens = documento->pages.at(0).items;
    // Returns a copy of the first item on the page whose whole text equals t, so "5" does not
    // match "50". When there is none the test is marked as failed and an empty item comes back,
    // which lets the remaining checks run.
    const auto item = [&itens](const QString& t) {
        for (const auto& i : itens)
            if (i.text == t)
                return i;
        ADD_FAILURE() << t.toStdString();
        return report::Item{};
    };
    // An item that was not found comes back with empty text, so a non-empty text shows the column
    // head is there.
    EXPECT_TRUE(item(QStringLiteral("Código")).text.size() > 0);
    // Tests the one flag instead of comparing the whole value, since an alignment can also carry a
    // vertical part.
    EXPECT_TRUE(item(QStringLiteral("5")).alignment & Qt::AlignRight);
    // The distance from the first line to the second is the height of a line without a remark. The
    // second line, which has one, must then leave more than this height plus 6 before the totals.
    const double linha = item(QStringLiteral("CHAPA FINA")).y - item(QStringLiteral("BARRA CHATA")).y;
    EXPECT_GT(item(QStringLiteral("CORTAR EM 1 METRO")).y, item(QStringLiteral("CHAPA FINA")).y);
    EXPECT_GT(item(QStringLiteral("TOTAIS")).y - item(QStringLiteral("CHAPA FINA")).y, linha + 6);

    // A long order repeats the column heads atop its next page.
    for (int seq = 3; seq <= 80; ++seq)
        inserir("IT_PEDIDO_COMPRA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 7}, {"SEQ", seq}, {"MATERIA_PRIMA", 5},
                                     {"DESCRICAO", QStringLiteral("BARRA %1").arg(seq)}, {"QUANTIDADE_COMPRA", 1}});
    // A new form is built now that the order has 80 lines; the earlier ones were constructed when
    // it had two.
    FichaPedidoCompra longo(EmpresaAtual, 7);
    const auto paginas = longo.relatorio().generate();
    // Fatal on purpose: on a single page the loop below would pass without showing that the heads
    // are repeated.
    ASSERT_GE(paginas->pageCount(), 2);
    for (const auto& pagina : paginas->pages) {
        // Each match adds one, so the check fails both for a page without the heads and for a page
        // that prints them twice.
        int cabecalhos = 0;
        for (const auto& i : pagina.items)
            cabecalhos += i.text == QStringLiteral("DESCRIÇÃO DO PRODUTO/SERVIÇO");
        EXPECT_EQ(cabecalhos, 1);
    }
    // Back to the two seeded lines, so the document by reference is checked on the short order
    // again.
    sql(QStringLiteral("DELETE FROM IT_PEDIDO_COMPRA WHERE EMPRESA = %1 AND NUMERO = 7 AND SEQ > 2").arg(EmpresaAtual));

    // The company that buys by reference lists references, left-justified.
    sql(QStringLiteral("UPDATE PARSIS SET UTILIZA_REFERENCIA_MATERIAL = '2' WHERE EMPRESA = %1").arg(EmpresaAtual));
    // The parameters are opened again after the update so that the change of column is in force
    // when the next form is built.
    AbrirParametrosEmpresa();
    FichaPedidoCompra porReferencia(EmpresaAtual, 7);
    const QString referencias = pdf(porReferencia, QStringLiteral("referencia.pdf"));
    contem(referencias, {"Referência", "AC-05", "AC-06"});
    EXPECT_FALSE(referencias.contains(QStringLiteral("Código")));
}

TEST_P(DocumentosCompra, PurchaseOrderByMailToTheSupplierAndNotFoundInGraphicMode)
{
    pedido();
    QStringList para, anexos;
    // Takes the place of the mail sender and records recipients and attachments; the two texts it
    // receives first are ignored.
    DefinirEnvioEmailRelatorio([&](const QString&, const QString&, const QStringList& p, const QStringList& x) {
        para << p;
        anexos << x;
    });
    testsupport::ScriptedDialogs dialogos;
    // Mode 1 is the graphic form and destination 4 is e-mail. The hub takes no arguments for these
    // or for the order number, so all three are set before it is created.
    ImpressaoDos = 1;
    DestinoImpressao = 4;
    NumeroDocumento = 7;
    {
        Tfrmimprimir_dos hub;
        EXPECT_TRUE(hub.btnpedido_compraClick());
    }
    EXPECT_EQ(para, QStringList{QStringLiteral("vendas@acosnorte.com")});
    // Fatal because the next lines call first(), which must not be used on an empty list.
    ASSERT_EQ(anexos.size(), 1);
    // The attachment is named from the document's prefix and its number, here 7.
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Pedido_Compra_7.pdf")));
    contem(relatoriosteste::textoPdf(anexos.first()), {"Pedido de Compra Nº", "CHAPA FINA"});

    // No such order: the graphic hub's own words, and nothing sent.
    NumeroDocumento = 70;
    // Destination 1 is the preview. The OK is queued before the click because the message opens
    // while the click is still running.
    DestinoImpressao = 1;
    dialogos.answerOk();
    {
        Tfrmimprimir_dos hub;
        hub.btnpedido_compraClick();
    }
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
    // Still the one attachment from the first half, so the order that was not found added nothing.
    EXPECT_EQ(anexos.size(), 1);
}

// A document whose PDF cannot be written is told as not sent and nothing is
// mailed; written, it goes once to each group of recipients.
TEST_P(DocumentosCompra, ADocumentWhosePdfCannotBeWrittenIsNotSent)
{
    pedido();
    QList<QStringList> envios;
    // Keeps one entry per call, so the length of envios is the number of mails and not the number
    // of addresses.
    DefinirEnvioEmailRelatorio([&](const QString&, const QString&, const QStringList& p, const QStringList&) { envios << p; });
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    DestinoImpressao = 4;
    NumeroDocumento = 7;
    FichaPedidoCompra ficha(EmpresaAtual, 7);
    ASSERT_TRUE(ficha.encontrado());
    // The prefix points into a folder that does not exist, which makes the save fail. A valid
    // recipient is given all the same, so the empty envios can only be due to the missing PDF.
    EXPECT_FALSE(SaidaDocumentoImpressao(ficha, QStringLiteral("pasta_inexistente/Pedido_Compra_"),
                                         QStringLiteral("Pedido de Compra"), {QStringLiteral("compras@acosnorte.com")}, nullptr));
    EXPECT_TRUE(envios.isEmpty());
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("O documento não foi enviado."))) << dialogos.lastText().toStdString();
    // Two groups of one address each must give two sends; a single send to both addresses would
    // make the comparison below fail.
    EXPECT_TRUE(EnviarPdfDocumento(ficha.relatorio(), QStringLiteral("Pedido_Compra_7.pdf"), QStringLiteral("Pedido de Compra"),
                                   QString(), {{QStringLiteral("a@b.com")}, {QStringLiteral("c@d.com")}}));
    EXPECT_EQ(envios, (QList<QStringList>{{QStringLiteral("a@b.com")}, {QStringLiteral("c@d.com")}}));
}

TEST_P(DocumentosCompra, ReturnRequestInItsBoxes)
{
    devolucao();
    FichaSolicitacaoDevolucao ficha(EmpresaAtual, 5);
    ASSERT_TRUE(ficha.encontrado());
    const QString texto = pdf(ficha, QStringLiteral("devolucao.pdf"));
    // Number 5 prints padded to six digits. Decimals differ by column: quantity and price have
    // four, rates and totals two, weight five.
    contem(texto, {"Solicitação de Devolução Nº", "000005", "DATA DA EMISSÃO", "02/03/2024", "PREVISÃO", "09/03/2024",
                   "EMITENTE", "ana@malharia.com", "ANA COMPRADORA", "10 - ACOS DO NORTE LTDA", "11.222.333/0001-81",
                   "450", "JARAGUA DO SUL", "vendas@acosnorte.com", "MARCOS", "INFORMAÇÕES DA DEVOLUÇÃO",
                   "NATUREZA DE OPERAÇÃO", "5.201 - DEVOLUCAO DE COMPRA", "PRODUTOS", "DESCRIÇÃO DO PRODUTO",
                   "CHAPA FINA", "2,0000", "10,0050", "12,00", "10,00", "20,01", "TOTAIS", "PESO LIQUIDO", "2,00000",
                   "TOTAL PRODUTO", "22,01", "4 - RODOVIARIO SUL", "22.333.444/0001-05", "TIPO DO FRETE", "CIF",
                   "OBSERVAÇÕES DA DEVOLUÇÃO", "MATERIAL FORA DE ESPECIFICACAO",
                   "Desenvolvido por Suporte Ltda - (47) 3000-0000"});

    // A user without e-mail: the company's address stands for the issuer.
    sql(QStringLiteral("UPDATE USUARIO_SISTEMA SET EMAIL = NULL WHERE EMPRESA = %1").arg(EmpresaAtual));
    sql(QStringLiteral("UPDATE PARSIS SET EMAIL = 'contato@malharia.com' WHERE EMPRESA = %1").arg(EmpresaAtual));
    // The e-mail was changed in both the user's and the company's row, so both are loaded again
    // before the next form is built.
    AbrirParametrosEmpresa();
    CarregarUsuario();
    FichaSolicitacaoDevolucao semEmail(EmpresaAtual, 5);
    const QString outro = pdf(semEmail, QStringLiteral("devolucao2.pdf"));
    EXPECT_TRUE(outro.contains(QStringLiteral("contato@malharia.com"))) << outro.toStdString();
    // The old address must be gone as well: finding it would mean that the user's earlier data was
    // still in use.
    EXPECT_FALSE(outro.contains(QStringLiteral("ana@malharia.com")));
}

TEST_P(DocumentosCompra, AssemblyBudgetSumsEachMaterialOnce)
{
    orcamentoMontagem();
    FichaOrcamentoCompraMontagem ficha(EmpresaAtual, 3);
    ASSERT_TRUE(ficha.encontrado());
    const QString texto = pdf(ficha, QStringLiteral("montagem.pdf"));
    contem(texto, {"Orçamento de Compras por Montagem", "ORÇAMENTO DE COMPRA Nº:", "DATA DE CRIAÇÃO", "05/03/2024",
                   "EMITENTE", "Malharia Teste", "FILTRO", "NÚMERO INICIAL:", "101", "NÚMERO FINAL:", "118",
                   "DATA INICIAL:", "01/02/2024", "DATA FINAL:", "29/02/2024", "MATERIAIS", "CÓDIGO",
                   "DESCRIÇÃO DA MATÉRIA-PRIMA", "QTDE. TOTAL", "19,75", "3,00", "OBSERVAÇÕES", "COMPRAR ATE SEXTA",
                   "Desenvolvido por Suporte Ltda - (47) 3000-0000"});
    // Two of the three seeded rows are bars, so a count of one shows they were merged and not just
    // listed beside a total.
    EXPECT_EQ(texto.count(QStringLiteral("BARRA CHATA")), 1) << texto.toStdString();
    // The issuer without the e-mail and contact of a document sent out.
    EXPECT_FALSE(texto.contains(QStringLiteral("NOME DO CONTATO")));

    // Through the hub to the preview the caller chose.
    QStringList textos;
    // Collects the texts of the report handed to the preview; it has to be in place before the
    // click that opens it.
    relatoriosteste::aoVisualizar(textos);
    DestinoImpressao = 1;
    NumeroDocumento = 3;
    {
        Tfrmimprimir_dos hub;
        EXPECT_TRUE(hub.btnorcamento_compra_montagemClick());
    }
    // The list matches whole entries, so the summed quantity must stand as a text of its own.
    EXPECT_TRUE(textos.contains(QStringLiteral("19,75"))) << textos.join('|').toStdString();

    // A budget without materials is told, not printed.
    inserir("ORCAMENTO_COMPRA_MONTAGEM", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 4}});
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    DestinoImpressao = 1;
    // Budget 4 has a header row and no items. It is printed through the function directly, not
    // through a hub, so the message is shown to come without one.
    ImprimirOrcamentoCompraMontagem(EmpresaAtual, 4, nullptr);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
}

TEST_P(DocumentosCompra, TheCompanyLogoHeadsEveryPurchasingDocument)
{
    pedido();
    devolucao();
    orcamentoMontagem();
    inserir("COTACAO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 12}, {"EMISSAO", "2024-03-01"}});
    inserir("IT_COTACAO_FORNECEDOR", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 12}, {"SEQ", 1}, {"FORNECEDOR", 10},
                                      {"NOME_FORNECEDOR", "ACOS DO NORTE LTDA"}});
    inserir("IT_COTACAO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 12}, {"SEQ", 1}, {"MATERIA_PRIMA", 5},
                           {"DESCRICAO", "BARRA CHATA"}, {"QUANTIDADE_COMPRA", 3}});
    // Counts the images on the first page only, which is where the logo is expected.
    const auto imagens = [](FichaCadastro& f) {
        int n = 0;
        const auto documento = f.relatorio().generate();
        for (const auto& i : documento->pages.at(0).items)
            n += i.type == report::Item::Image;
        return n;
    };
    // Constructs every document anew at each call. The second round therefore uses forms created
    // after the logo was stored, not the ones that were checked without it.
    const auto documentos = [] {
        std::vector<std::unique_ptr<FichaCadastro>> d;
        d.push_back(std::make_unique<FichaPedidoCompra>(EmpresaAtual, 7));
        d.push_back(std::make_unique<FichaSolicitacaoDevolucao>(EmpresaAtual, 5));
        d.push_back(std::make_unique<FichaOrcamentoCompraMontagem>(EmpresaAtual, 3));
        d.push_back(std::make_unique<FichaCotacao>(EmpresaAtual, 12, 1, true));
        d.push_back(std::make_unique<FichaCotacao>(EmpresaAtual, 12, 1, false)); // the customer hub's request
        return d;
    };
    for (auto& f : documentos())
        EXPECT_EQ(imagens(*f), 0) << "no logo stored, none printed";

    // The same five documents are then expected to show exactly one image each, where the round
    // before found none.
    logomarcateste::gravarLogomarca(banco, EmpresaAtual, Qt::blue);
    int i = 0;
    for (auto& f : documentos())
        EXPECT_EQ(imagens(*f), 1) << "document " << i++;
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated, so the tests above depend on this
// line.
KELMARIS_ON_BOTH_ENGINES(DocumentosCompra);
