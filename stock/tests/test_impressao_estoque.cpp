// The printed stock documents: the requisition's PDF carries the customer
// and the items with totals the test adds up itself, the e-mail hands that
// PDF to the mail program, and a failing mail program is told.
#include "frames/dialogos.h"
#include "frames/relatorio_base.h"
#include "services/mensagem_programas.h"
#include "stock/impressao_estoque.h"
#include "stock/tests/estoque_teste.h"
#include "tests/support/relatorios_teste.h"

#include <QFile>
#include <QRadioButton>

using testsupport::ScriptedDialogs;

namespace {

// Fills the tables with known documents, prints them through the stock print classes to PDF files
// and searches the extracted text for the expected values. The e-mail path replaces the sending
// function with one that records its arguments, then with one that throws. Dialog answers are
// queued before each print that asks for a destination, since the print call does not return until
// they are used.
class ImpressaoEstoque : public TesteEstoque {
protected:
    // Writes the rows directly, so the header's total of 19.5 must be kept equal to the sum of the
    // items by hand: 10 + 9.5.
    void requisicao()
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CIDADE, EMAIL) VALUES (:E, 3, 'OFICINA BETA', "
                 "'JOINVILLE', 'compras@beta.com.br')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, EQUIPAMENTO, "
                 "TOTAL) VALUES (:E, 12, 3, '2024-03-15', 'Pendente', 'TORNO CNC', 19.5)",
                 {{"E", EmpresaAtual}});
        // The sequence also serves as the material number. The second price is chosen to need
        // rounding: 3 x 3.1666 = 9.4998, stored as 9.50.
        const struct {
            int seq;
            const char* descricao;
            double quantidade, preco;
        } itens[] = {{1, "CABO FLEXIVEL", 4, 2.5}, {2, "PARAFUSO M8", 3, 3.1666}};
        for (const auto& i : itens)
            executar("INSERT INTO IT_REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, "
                     "QUANTIDADE, PRECO, TOTAL) VALUES (:E, 12, :S, :S, :D, :Q, :P, :T)",
                     {{"E", EmpresaAtual}, {"S", i.seq}, {"D", i.descricao}, {"Q", i.quantidade}, {"P", i.preco},
                      {"T", os::roundHalfAway(i.quantidade * i.preco, 2)}});
    }
};

} // namespace

TEST_P(ImpressaoEstoque, RequisitionPrintAndMail)
{
    requisicao();
    QTemporaryDir pasta;
    {
        ImpressaoRequisicaoCliente ficha(EmpresaAtual, 12, true);
        // An ASSERT, because printing a requisition that was not found would make the text checks
        // below meaningless.
        ASSERT_TRUE(ficha.encontrado());
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf));
        const QString texto = relatoriosteste::textoPdf(pdf);
        // 4 x 2,50 + 3 x 3,1666 (9,50): 7 units, 19,50.
        for (const char* esperado : {"INDUSTRIA TESTE LTDA", "12", "OFICINA BETA", "JOINVILLE", "TORNO CNC",
                                     "CABO FLEXIVEL", "PARAFUSO M8", "10,00", "9,50", "7,00", "19,50", "Pendente"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
    {
        // Without the equipment switch the equipment line is left out.
        ImpressaoRequisicaoCliente ficha(EmpresaAtual, 12, false);
        const QString pdf = pasta.filePath(QStringLiteral("s.pdf"));
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf));
        EXPECT_FALSE(relatoriosteste::textoPdf(pdf).contains(QStringLiteral("TORNO CNC")));
    }
    // Only number 12 was inserted, so 13 has to report that it was not found.
    EXPECT_FALSE(ImpressaoRequisicaoCliente(EmpresaAtual, 13, true).encontrado());

    QStringList anexos, destinatarios;
    // The function keeps references to the two local lists, so it must be replaced before the test
    // ends; the reset at the end leaves nothing pointing at them.
    DefinirEnvioEmailRelatorio([&](const QString& assunto, const QString&, const QStringList& para, const QStringList& a) {
        EXPECT_EQ(assunto, QStringLiteral("Requisição de Materiais"));
        destinatarios = para;
        anexos = a;
    });
    ScriptedDialogs d;
    d.onDialog(relatoriosteste::destinoEmail());
    // Set to the printed requisition's number before the print; the attachment is expected to be
    // named Requisicao_12.pdf.
    NumeroDocumento = 12;
    {
        ImpressaoRequisicaoCliente ficha(EmpresaAtual, 12, true);
        db::Transaction tr(banco);
        // The recipient comes from the customer's row, which is how the seeded address reaches the
        // sending function.
        const QString para = LerEmailCliente(tr, EmpresaAtual, 3);
        tr.commit();
        EXPECT_TRUE(ImprimirDocumentoEstoque(ficha, true, QStringLiteral("Requisicao_"),
                                             QStringLiteral("Requisição de Materiais"), {para}, nullptr));
    }
    EXPECT_EQ(destinatarios, QStringList{QStringLiteral("compras@beta.com.br")});
    // Stops the test here on an empty list, since first() below needs an element.
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Requisicao_12.pdf")));
    // The attachment is opened after the print object is gone, so the file has to outlive it.
    EXPECT_TRUE(relatoriosteste::textoPdf(anexos.first()).contains(QStringLiteral("OFICINA BETA")));

    // The mail program fails: the user is told.
    DefinirEnvioEmailRelatorio([](const QString&, const QString&, const QStringList&, const QStringList&) {
        throw std::runtime_error("sem programa de e-mail");
    });
    d.onDialog(relatoriosteste::destinoEmail());
    // Two answers are needed this time: the destination, then the OK to the error message.
    d.answerOk();
    {
        ImpressaoRequisicaoCliente ficha(EmpresaAtual, 12, true);
        // What counts is that the exception does not escape this call and that its text reaches
        // the dialog.
        ImprimirDocumentoEstoque(ficha, true, QStringLiteral("Requisicao_"), QStringLiteral("Requisição de Materiais"),
                                 {}, nullptr);
    }
    DefinirEnvioEmailRelatorio({});
    EXPECT_EQ(d.lastText(), QStringLiteral("Não foi possível enviar o e-mail: sem programa de e-mail"));
}

TEST_P(ImpressaoEstoque, EntryAndInventoryPrints)
{
    funcionario(5, QStringLiteral("CARLA"));
    // The fiscal classification is set on this item alone, and the inventory print is expected to
    // show it.
    item(1, QStringLiteral("LINHA AZUL"), "M", 0, {{"CLASSIFICACAO_FISCAL", "52041100"}});
    item(2, QStringLiteral("TECIDO"), "M", 0);
    executar("INSERT INTO ENTRADA_ESTOQUE_MATERIAL (EMPRESA, NUMERO, EMISSAO, FUNCIONARIO) VALUES (:E, 4, "
             "'2024-03-15', 5)",
             {{"E", EmpresaAtual}});
    // The two quantities, 2.5 and 1.25, add up to the 3,750 looked for in the print, with three
    // decimals.
    executar("INSERT INTO IT_ENTRADA_ESTOQUE_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
             "VALUES (:E, 4, 1, 1, 2.5)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ENTRADA_ESTOQUE_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
             "VALUES (:E, 4, 2, 2, 1.25)",
             {{"E", EmpresaAtual}});
    // The header's total is left at 0 while the print must show 21,50, so that figure has to come
    // from the items: 15 + 6.5.
    executar("INSERT INTO INVENTARIO (EMPRESA, NUMERO, REFERENCIA, TOTAL) VALUES (:E, 8, 'ANUAL 2024', 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL) "
             "VALUES (:E, 8, 1, 1, 10, 1.5, 15)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL) "
             "VALUES (:E, 8, 2, 2, 2, 3.25, 6.5)",
             {{"E", EmpresaAtual}});
    QTemporaryDir pasta;
    // Accepts either print class through their common base; each call passes its own file name so
    // that no PDF overwrites another.
    const auto texto = [&pasta](FichaCadastro& f, const char* nome) {
        const QString pdf = pasta.filePath(QString::fromLatin1(nome));
        EXPECT_TRUE(f.relatorio().savePdf(pdf));
        return relatoriosteste::textoPdf(pdf);
    };
    ImpressaoEntradaMaterial entrada(EmpresaAtual, 4);
    const QString e = texto(entrada, "e.pdf");
    for (const char* esperado : {"Entrada Estoque Materiais Nº 4", "CARLA", "LINHA AZUL", "TECIDO", "3,750"})
        EXPECT_TRUE(e.contains(QString::fromUtf8(esperado))) << esperado << "\n" << e.toStdString();
    // Both items are of type "M", so the total by item type and the general total are the same
    // 21,50 and only the label tells the layouts apart.
    for (const bool agrupar : {false, true}) {
        ImpressaoInventario inventario(EmpresaAtual, 8, agrupar);
        const QString i = texto(inventario, agrupar ? "g.pdf" : "i.pdf");
        for (const char* esperado : {"ANUAL 2024", "000001", "52041100", "21,50",
                                     agrupar ? "TOTAL TIPO DE ITEM:" : "TOTAL GERAL:"})
            EXPECT_TRUE(i.contains(QString::fromUtf8(esperado))) << esperado << "\n" << i.toStdString();
    }
}

KELMARIS_ON_BOTH_ENGINES(ImpressaoEstoque);
