// Export documents: lines computed from a timber order's items, the header
// sums, a second generation replacing the lines, and the three English
// papers written to PDF and read back.
#include "transport/documento_exportacao.h"

#include "services/funcoes_texto.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/pdf_teste.h"

#include <QTemporaryDir>

// Pure calculations only: these checks use no database, so a failure here lies in the rules and
// not in what was stored.
TEST(RegrasExportacao, DatasOrdinaisConteineresEFob)
{
    EXPECT_EQ(DataPorExtensoExportacao(QDate(2024, 3, 1)), "March, 01st 2024.");
    // The suffix follows the last digit except for 11, 12 and 13, which take "th" like 4; 21, 22
    // and 23 go back to "st", "nd" and "rd". Days below 10 keep a leading zero.
    const struct {
        int dia;
        const char* ordinal;
    } ordinais[] = {{1, "01st"},  {2, "02nd"},  {3, "03rd"},  {4, "04th"},  {11, "11th"}, {12, "12th"},
                    {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    for (const auto& o : ordinais)
        EXPECT_EQ(DataPorExtensoExportacao(QDate(2023, 12, o.dia)), QStringLiteral("December, %1 2023.").arg(o.ordinal));
    // Each piece between semicolons is trimmed and blank pieces are dropped, so the doubled and
    // trailing separators add no container.
    EXPECT_EQ(ListaConteineresExportacao(" 40HC ; 20DC;;  "), (QStringList{"40HC", "20DC"}));
    EXPECT_EQ(ListaConteineresExportacao(""), QStringList());
    // Fumigation is charged per container: 1000 + 2 x 150 = 1300. With either factor at zero the
    // goods' total stays as it was.
    EXPECT_DOUBLE_EQ(TotalFobExportacao(1000, 2, 150), 1300);
    EXPECT_DOUBLE_EQ(TotalFobExportacao(1000, 2, 0), 1000);
    EXPECT_DOUBLE_EQ(TotalFobExportacao(1000, 0, 150), 1000);

    // Pieces from the product's volume, cubic from its cubage, weight and
    // total from the item's cubage; no pallet count gives no bundles.
    ItemPedidoExportacao i;
    i.seq = 3;
    i.quantidade = 10;
    i.valor = 250.555;
    i.cubagem = 1.2345;
    i.volumeProduto = 45.5;
    i.cubagemProduto = 0.12345;
    i.pesoMetroCubico = 600;
    i.numeroPallets = 4;
    i.descricaoExportacao = "PLYWOOD";
    LinhaExportacao l = CalcularLinhaExportacao(i);
    EXPECT_EQ(l.seq, 3);
    // 10 x 45.5 = 455 pieces.
    EXPECT_DOUBLE_EQ(l.quantidade, 455);
    // 10 x 0.12345 = 1.2345, kept to three decimals with the half rounded up.
    EXPECT_DOUBLE_EQ(l.cubagem, 1.235);
    // 250.555 x 1.2345 = 309.3101, kept to cents. The cubage goes in unrounded: with 1.235 the
    // total would come to 309.44.
    EXPECT_DOUBLE_EQ(l.total, 309.31);
    // 600 x 1.2345 = 740.7, again from the unrounded cubage; 1.235 would give 741.
    EXPECT_DOUBLE_EQ(l.peso, 740.7);
    // 10 / 4: the quantity over the pallet count, with the fraction kept.
    EXPECT_DOUBLE_EQ(l.bundles, 2.5);
    i.numeroPallets = 0;
    EXPECT_DOUBLE_EQ(CalcularLinhaExportacao(i).bundles, 0);
}

// Sets up one order with three items. The tests add a document header with novoDocumento, let
// GerarItensDocumentoExportacao fill its lines and sums, then read the result back through
// cabecalho or the printed papers.
class DocumentoExportacao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The country row carries no company, so its code is derived from the company number to
        // keep companies apart, and UPDATE OR INSERT lets the same code be written again.
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (:P, 'ESTADOS UNIDOS') ", {{"P", 9000 + EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, CIDADE) VALUES (:E, 1, 'BUYER INC', '5TH "
                 "AVENUE', 'NEW YORK')",
                 {{"E", EmpresaAtual}});
        // The final client has a country and the buyer has none; the invoice is later expected to
        // show "MIAMI - ESTADOS UNIDOS" from this row.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CIDADE, PAIS, CONTATO) VALUES (:E, 2, 'NOTIFY LLC', "
                 "'MIAMI', :P, 'JOHN')",
                 {{"E", EmpresaAtual}, {"P", 9000 + EmpresaAtual}});
        // These weights differ on purpose from the lines' own 600 + 550 + 600 = 1750 kg, which
        // shows that the header takes its weights from the order.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, CLIENTE_FINAL, PESO_BRUTO, PESO_LIQUIDO) VALUES "
                 "(:E, 50, 1, 2, 21000, 20000)",
                 {{"E", EmpresaAtual}});
        // product: volume, cubage, weight per m³, pallets
        const struct {
            int produto;
            double volume, cubagem, pesoM3, pallets;
            const char* descricao;
        } produtos[] = {{10, 45, 0.1, 600, 5, "PINE PLYWOOD 18MM"},
                        {11, 30, 0.2, 550, 0, "PINE PLYWOOD 12MM"},
                        {12, 20, 0.3, 500, 2, "PINE PLYWOOD 9MM"}};
        // DESCRICAO is the same for the three products and differs from DESCRICAO_EXPORTACAO, so a
        // line showing "PINE PLYWOOD" must have come from the export description.
        for (const auto& p : produtos)
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, DESCRICAO_EXPORTACAO, VOLUME, CUBAGEM, "
                     "PESO_METRO_CUBICO, NUMERO_PALLETS) VALUES (:E, :C, 'COMPENSADO', :D, :V, :CU, :P, :PA)",
                     {{"E", EmpresaAtual},
                      {"C", p.produto},
                      {"D", QString::fromUtf8(p.descricao)},
                      {"V", p.volume},
                      {"CU", p.cubagem},
                      {"P", p.pesoM3},
                      {"PA", p.pallets}});
        // seq, product, quantity, price, item cubage
        const struct {
            // Sequence 3 is left out so that renumbered lines would be noticed. Each item's cubage
            // equals its quantity times the product's, as in 4 x 0.3 = 1.2.
            int seq, produto;
            double quantidade, valor, cubagem;
        } itens[] = {{1, 10, 10, 300, 1.0}, {2, 11, 5, 280, 1.0}, {4, 12, 4, 250, 1.2}};
        for (const auto& i : itens)
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, CUBAGEM) VALUES "
                     "(:E, 50, :S, :P, :Q, :V, :C)",
                     {{"E", EmpresaAtual}, {"S", i.seq}, {"P", i.produto}, {"Q", i.quantidade}, {"V", i.valor},
                      {"C", i.cubagem}});
    }
    // Inserts the header alone, without lines or sums. Containers and fumigation default to zero,
    // which means no charge.
    int novoDocumento(int numero, double containers = 0, double fumigation = 0)
    {
        executar("INSERT INTO DOCUMENTO_EXPORTACAO (EMPRESA, NUMERO, EMISSAO, CLIENTE, NOME_CLIENTE, CLIENTE_FINAL, "
                 "NOME_CLIENTE_FINAL, NUMERO_INVOICE, YOUR_ORDEM, MARKS_NUMBERS, VESSEL_NAME, NOME_PORTO_ORIGEM, "
                 "NOME_PORTO_DESTINO, CONTAINER, CONTAINER_NUMBER, PAYMENT, PRODUCT_DESCRIPTION, CONTAINER_QUANTIDADE, "
                 "FUMIGATION, PLEASE_CREDIT, FINAL_CREDIT) VALUES (:E, :N, '2024-03-01', 1, 'BUYER INC', 2, "
                 "'NOTIFY LLC', 'INV-77', 'PO-9', 'KLM', 'MSC ANNA', 'PARANAGUA', 'HOUSTON', '40HC;20DC', "
                 "'MSCU1;MSCU2', :PAY, :PD, :CQ, :F, 'BANK ABROAD', 'OUR ACCOUNT')",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"PAY", PaymentPadraoExportacao},
                  {"PD", ProductDescriptionPadraoExportacao},
                  {"CQ", containers},
                  {"F", fumigation}});
        return numero;
    }
    // Joins the header sums as cubic|pieces|bundles|FOB|gross|net. The casts fix the decimals so
    // the text compares exactly, and a single NULL column would make the whole text NULL.
    QString cabecalho(int numero)
    {
        return ler("SELECT CAST(CUBAGEM AS NUMERIC(15,3)) || '|' || QUANTIDADE || '|' || PALLETS || '|' || "
                   "CAST(TOTAL_FOB AS NUMERIC(15,2)) || '|' || CAST(PESO_BRUTO AS INTEGER) || '|' || "
                   "CAST(PESO_LIQUIDO AS INTEGER) FROM DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(DocumentoExportacao, LinhasDoPedidoESomasDoCabecalho)
{
    const int numero = novoDocumento(7000 + EmpresaAtual, 2, 150);
    {
        db::Transaction tr(banco);
        // A lower bound, since the next number only has to lie beyond the document just inserted.
        EXPECT_GE(ProximoNumeroDocumentoExportacao(tr), numero + 1);
        const auto linhas = GerarItensDocumentoExportacao(tr, numero, 50);
        ASSERT_EQ(linhas.size(), 3);
        EXPECT_EQ(linhas[2].seq, 4);
        EXPECT_DOUBLE_EQ(linhas[1].bundles, 0); // no pallet count
        tr.commit();
    }
    // pieces 450+150+80, cubic 1+1+1.2, bundles 2+0+2, FOB 300+280+300 + 2 x 150
    EXPECT_EQ(cabecalho(numero), "3.200|680|4|1180.00|21000|20000");
    // The inner query sorts by SEQ before LIST joins the rows. Weights are weight per m³ times
    // item cubage, so the last line is 500 x 1.2 = 600.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || CAST(PESO AS NUMERIC(15,2)) || ':' || DESCRICAO, ',') FROM (SELECT * FROM "
                  "IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "1:600.00:PINE PLYWOOD 18MM,2:550.00:PINE PLYWOOD 12MM,4:600.00:PINE PLYWOOD 9MM");

    // Generating again replaces the lines instead of colliding with them.
    executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND SEQ = 2", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        EXPECT_EQ(GerarItensDocumentoExportacao(tr, numero, 50).size(), 2);
        tr.commit();
    }
    EXPECT_EQ(cabecalho(numero), "2.200|530|4|900.00|21000|20000");
    {
        db::Transaction tr(banco);
        ExcluirDocumentoExportacao(tr, numero);
        tr.commit();
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(DocumentoExportacao, TresPapeisEmPdf)
{
    const int numero = novoDocumento(8000 + EmpresaAtual, 2, 150);
    // This header never gets lines; it serves the header-only print at the end.
    const int semLinhas = novoDocumento(8500 + EmpresaAtual);
    {
        db::Transaction tr(banco);
        GerarItensDocumentoExportacao(tr, numero, 50);
        // The pdf helper reads in a transaction of its own, so the lines must be committed first.
        tr.commit();
    }
    EmpresaExportacao empresa;
    empresa.instituicao = "MADEIRAS EXEMPLO LTDA";
    empresa.cidade = "Guarapuava";
    empresa.estado = "PR";
    QTemporaryDir dir;
    // Loads the rows into memory, ends the transaction, then prints from that memory, which has to
    // outlive savePdf because the report gets its address. The file name joins document and paper
    // so the prints don't overwrite each other. The checks inside are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    const auto pdf = [&](int doc, PapelExportacao papel, bool copia) {
        report::MemoryDataSource linhas;
        db::Transaction tr(banco);
        const int n = LerLinhasImpressaoExportacao(tr, doc, linhas);
        tr.commit();
        EXPECT_GE(n, 1);
        report::Report r;
        MontarPapelExportacao(r, papel, empresa, copia);
        r.setDataSource(&linhas);
        const QString caminho = dir.filePath(QStringLiteral("%1_%2.pdf").arg(doc).arg(int(papel)));
        EXPECT_TRUE(r.savePdf(caminho));
        // Runs of spaces and line breaks are collapsed, so the phrases sought below match however
        // the layout spaced them.
        return pdfteste::textoPdf(caminho).simplified();
    };
    const QString invoice = pdf(numero, PapelExportacao::CommercialInvoice, false);
    // Amounts print in the Brazilian format: 1.180,00 is 880 of goods plus the 300,00 of
    // fumigation. The last argument of pdf chooses between "ORIGINAL" here and "COPY" on the
    // packing list.
    for (const char* t : {"COMERCIAL INVOICE Nr.INV-77", "SOLD TO", "BUYER INC", "NOTIFY LLC", "MIAMI - ESTADOS UNIDOS",
                          "Guarapuava - PR - BRASIL", "PARANAGUA", "HOUSTON", "MSC ANNA", "PINE PLYWOOD 9MM",
                          "FUMIGATION", "300,00", "1.180,00", "Guarapuava, March, 01st 2024.", "Export Maneger",
                          "ORIGINAL", "Telegrafic transfer against fax of original shipping documents"})
        EXPECT_TRUE(invoice.contains(QString::fromUtf8(t))) << t << "\n" << invoice.toStdString();
    const QString packing = pdf(numero, PapelExportacao::PackingList, true);
    for (const char* t : {"PACKING LIST", "COMMERCIAL INVOICE Nr. INV-77", "40HC", "20DC", "MSCU1", "MSCU2", "KLM",
                          "COPY"})
        EXPECT_TRUE(packing.contains(QString::fromUtf8(t))) << t << "\n" << packing.toStdString();
    // The stored list has to be split into separate containers, so its raw text with the semicolon
    // must not reach the paper.
    EXPECT_FALSE(packing.contains("40HC;20DC"));
    const QString declaracao = pdf(numero, PapelExportacao::DeclaracaoPackaging, false);
    // The 4 bundles and 680 sheets are the header sums of the generated lines. The city is in
    // capitals on this paper, while the invoice prints it as typed.
    for (const char* t : {"DECLARATION OF EXEMPTED PACKAGING", "SELLER: MADEIRAS EXEMPLO LTDA", "IMPORTER: BUYER INC",
                          "ELLIOTTIS PINE PLYWOOD C+/C+ O&ES WBP", "being 4 bundles", "680 sheets covering Invoice INV-77",
                          "GUARAPUAVA, March, 01st 2024."})
        EXPECT_TRUE(declaracao.contains(QString::fromUtf8(t))) << t << "\n" << declaracao.toStdString();
    // A document without lines still prints its header.
    EXPECT_TRUE(pdf(semLinhas, PapelExportacao::CommercialInvoice, false).contains("BUYER INC"));
    // A document that does not exist has no rows.
    report::MemoryDataSource nenhuma;
    db::Transaction tr(banco);
    // Zero rows tells a missing document from one without lines, which still gives at least one
    // row.
    EXPECT_EQ(LerLinhasImpressaoExportacao(tr, 999999, nenhuma), 0);
    tr.commit();
}

// TEST_P bodies run only once their suite is instantiated, so this line must stay for the
// fixture's tests to run.
KELMARIS_ON_BOTH_ENGINES(DocumentoExportacao);
