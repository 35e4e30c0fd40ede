// A sales order with a discount typed on its header, as the user types it:
// the customer, two items in the grid, the discount and "Gravar". Each item
// takes its share of the discount into its ICMS and IPI bases; billed whole
// through F12 on the invoice screen, the invoice spreads the same discount
// and carries the same shares, bases, taxes and total as the order.
#include "invoice/umov_nota_fiscal_venda.h"
#include "frames/cadastro_base.h"
#include "invoice/tests/importacao_f12_teste.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/telas_sales.h"
#include "sales/tests/item_pedido_teste.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "services/globais_vendas.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

using testsupport::ScriptedDialogs;

namespace {

// Fixture that keeps both documents in the database: digitarPedido returns an order number,
// faturarPedido takes it and returns an invoice number, and the four readers fetch single columns
// by those numbers. No screen object is passed between steps, so the invoice can only bill what
// the order screen has stored.
class PedidoDescontoNota : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasSales();
        RegistrarTelasInvoiceFlow();
        concederAcesso({QStringLiteral("frmmov_pedido_venda"),
                        QStringLiteral("frmmov_nota_fiscal_venda_importacao_pedido_venda")});
        // A fixed clock keeps the order and the invoice on the same day and time in every run. It
        // is global, as is the print hook below, so TearDown has to undo both.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); });
        AoImprimirDocumentoCliente = [](const QString&) { return true; };
        const QVariantMap e{{"E", EmpresaAtual}};
        // Sectors come from the products' composition, and these products have none.
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, NOTA_SERIE, FORMA_FATURAMENTO_NOTA_FISCAL, "
                 "USA_SETOR_COMPOSICAO_PRODUTO) VALUES (:E, 'SC', 1, 'Pedido Cliente', '2')",
                 e);
        // This insert has no company column, so the row may already be there from elsewhere; the
        // upsert on CADASTRO tolerates that where a plain INSERT could fail on a duplicate.
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (1, 'EMITENTE') MATCHING (CADASTRO)");
        // Origin and destination carry the same 17, so the expected ICMS does not depend on which
        // of the two rates a screen picks.
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'SC', 17, 17)",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
                 "CREDITO_DEBITO_ICMS, INCIDE_IPI, TRIBUTO) VALUES (:E, '5102', 'VENDA TRIBUTADA', '1', '1', '2', '2', "
                 "'2', '000')",
                 e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 0, '1')",
                 e);
        // The customer ties the seeds together: seller 7, nature 5102, freight mode 1 and state SC
        // all refer to rows inserted above, so change those codes in both places.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, BAIRRO, NUMERO_ENDERECO, ESTADO, VENDEDOR, "
                 "CONSUMIDOR_FINAL, NATUREZA, MODALIDADE_FRETE) VALUES (:E, 11, 'LOJA ONZE', '1', 'CENTRO', '10', 'SC', "
                 "7, '1', '5102', 1)",
                 e);
        // CLASSIFICACAO_FISCAL is filled without a company, so the code takes the company number
        // as its suffix to stay distinct: company 5 would give 9401.5.
        const QString ncm = QStringLiteral("9401.%1").arg(EmpresaAtual);
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
        // Both products have a sale price of 0, so the 100 and 50,5 in the order come from the
        // typing alone. The IPI rate of 10 set here is the one behind the expected IPI values.
        for (const auto& [codigo, descricao] : {std::pair{20, "CADEIRA"}, std::pair{21, "MESA"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO, INATIVO, "
                     "PRECO_VENDA, TRIBUTO, TRIBUTO_IPI, IPI, CLASSIFICACAO_FISCAL) VALUES (:E, :P, :D, :R, 'UN', '2', "
                     "'1', 0, '000', '50', 10, :N)",
                     {{"E", EmpresaAtual}, {"P", codigo}, {"D", descricao},
                      {"R", QStringLiteral("REF-%1").arg(codigo)}, {"N", ncm}});
        // Called after the inserts, so that parameters loaded here can reflect the rows seeded
        // above.
        dm->AbrirParametrosEmpresa();
    }
    // The hooks and sales globals outlive a single test, so they are reset here before the base
    // class tears down its own part.
    void TearDown() override
    {
        AoImprimirDocumentoCliente = nullptr;
        DefinirRelogioEstacao({});
        ReiniciarGlobaisVendas();
        TesteComModulo::TearDown();
    }

    // The order typed on its screen and stored by "Gravar"; its number.
    int digitarPedido()
    {
        Tfrmmov_pedido_venda_madereira t;
        telasteste::mostrar(t);
        // The number is read before anything is typed, because after "Gravar" the screen already
        // shows the next one.
        const int numero = t.codigoDigitado();
        ScriptedDialogs dialogos;
        FocarNaPagina(t.edtcliente->codeEdit());
        telasteste::digitarESair(t.edtcliente->codeEdit(), QStringLiteral("11"), telasteste::Saida::Tab);
        FocarNaPagina(t.edtordem_compra);
        telasteste::digitarESair(t.edtordem_compra, QStringLiteral("OC-77"), telasteste::Saida::Tab);
        FocarNaPagina(t.edtmodalidade_frete->codeEdit());
        telasteste::digitarESair(t.edtmodalidade_frete->codeEdit(), QStringLiteral("1"), telasteste::Saida::Tab);
        // Entering the grid stores the header; two items typed (the company
        // shows no lot column).
        itempedidoteste::entrarNaGrade(t);
        // Quantity then unit price, with a decimal comma: 3 x 100 = 300.00 here and 2 x 50,5 =
        // 101.00 on the next line, which gives the 401 the test expects as product total.
        itempedidoteste::digitarItem(t, dialogos, "20", "3", "100", nullptr, false, false);
        itempedidoteste::digitarItem(t, dialogos, "21", "2", "50,5", nullptr, false, false);
        // If an item failed to go in, the order is not saved; the caller checks HasFailure and
        // stops there too.
        if (HasFailure())
            return numero;
        // The discount, then "Gravar" (no print).
        FocarNaPagina(t.edtvalor_desconto);
        telasteste::digitarESair(t.edtvalor_desconto, QStringLiteral("25,00"), telasteste::Saida::Tab);
        // The answer is queued before the click because the print question opens while the click
        // is still being handled.
        dialogos.answer(ui::Button::No);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        QApplication::processEvents();
        // Checking the text shows that the queued "No" went to the print question and not to some
        // other dialog.
        EXPECT_EQ(dialogos.lastText().toStdString(), "Desejas Imprimir o Pedido do Cliente ? ");
        EXPECT_EQ(t.codigoDigitado(), numero + 1) << "a new order follows the stored one";
        return numero;
    }

    // F12 on a new invoice, "Pedido de Venda", the order picked by its number
    // and every item imported; entering the item grid then stores the header,
    // which spreads its amounts. The invoice's number.
    int faturarPedido(int pedido, const std::function<void(int nota)>& antesDaGrade = {})
    {
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        ScriptedDialogs dialogos;
        // One callback per dialog, in the order they open: the first chooses what to import, the
        // second picks the order. The returned class names are compared below to prove that
        // exactly these two opened.
        const QStringList abertas = importacaof12teste::importarPorF12<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda>(
            [](Tfrmmov_nota_fiscal_venda_opcao_impressao& opcao) {
                // The button is clicked without choosing an option, so this label check guards the
                // assumption that the first option is the sales order.
                EXPECT_EQ(opcao.rbprimeira->text().toStdString(), "Pedido de Venda");
                QTest::mouseClick(opcao.btnselecionar, Qt::LeftButton);
            },
            [&](Tfrmmov_nota_fiscal_venda_importacao_pedido_venda& picker) {
                telasteste::digitarESair(picker.edtnumero_pedido, QString::number(pedido), telasteste::Saida::Tab);
                QTest::mouseClick(picker.btnfiltrar_numero, Qt::LeftButton);
                QApplication::processEvents();
                // Two rows, one for each item of the order; a different count would mean the
                // filter found something else.
                EXPECT_EQ(picker.dbitens->rowCount(), 2);
                dialogos.answer(ui::Button::Yes);
                QTest::mouseClick(picker.btnImportar, Qt::LeftButton);
            });
        EXPECT_EQ(abertas, (QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao",
                                        "Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"}));
        // Read after the import, from the header record the screen holds.
        const int numero = t.nota().query1.field(QStringLiteral("NUMERO")).asInt();
        // The hook runs between the import and the grid entry, the only point where the imported
        // rows can be seen before the header is stored again. An empty function is skipped.
        if (antesDaGrade)
            antesDaGrade(numero);
        GradeDetalhe* g = t.dbnota_fiscal_produto;
        // Qt delivers focus events only within the active window, so the window is activated and
        // the grid's page shown before setFocus; otherwise entering the grid might not trigger the
        // store.
        QApplication::setActiveWindow(&t);
        t.pc->setCurrentWidget(g);
        g->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return numero;
    }

    QString pedido(const char* coluna, int numero)
    {
        // A column name cannot be a bound parameter, so it is spliced into the text; pass only
        // literals. The value comes back as text without trailing zeros, hence "18.7" and not
        // "18.70".
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString itemPedido(const char* coluna, int numero, int seq)
    {
        return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                       .arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
    QString nota(const char* coluna, int numero)
    {
        // Series 1 is the NOTA_SERIE seeded in PARSIS; changing one requires changing the other.
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString itemNota(const char* coluna, int numero, int pedido, int seq)
    {
        // The item is found by the order line it came from, not by its own position in the
        // invoice, so the comparison holds whatever order the import writes the lines in.
        return ler(QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                  "PEDIDO_NUMERO = :P AND PEDIDO_SEQ = :S")
                       .arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}, {"P", pedido}, {"S", seq}});
    }
};

TEST_P(PedidoDescontoNota, TheOrdersDiscountSharesAndBasesAreTheInvoicesThatBillsIt)
{
    const int numero = digitarPedido();
    // The helper returns a value, so it can use only non-fatal checks; testing HasFailure here
    // turns any of them into a stop.
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(pedido("TOTAL_PRODUTO", numero).toStdString(), "401");

    // 25.00 over 300.00 and 101.00: 18.70 and 6.30. Each base is the item's
    // total less its share; ICMS at 17 %, IPI at 10 %.
    struct Esperado {
        int seq;
        const char *desconto, *base, *icms, *ipi;
    };
    // 25 x 300 / 401 = 18.703, so 18.70, and 25 x 101 / 401 = 6.297, so 6.30, together exactly
    // 25.00. ICMS is 281.30 x 0.17 = 47.821, so 47.82, and 94.70 x 0.17 = 16.099, so 16.10.
    const Esperado itens[] = {{1, "18.7", "281.3", "47.82", "28.13"}, {2, "6.3", "94.7", "16.1", "9.47"}};
    for (const Esperado& i : itens) {
        SCOPED_TRACE(i.seq);
        EXPECT_EQ(itemPedido("BASE_ICMS", numero, i.seq).toStdString(), i.base);
        EXPECT_EQ(itemPedido("VALOR_ICMS", numero, i.seq).toStdString(), i.icms);
        EXPECT_EQ(itemPedido("BASE_IPI", numero, i.seq).toStdString(), i.base);
        EXPECT_EQ(itemPedido("VALOR_IPI", numero, i.seq).toStdString(), i.ipi);
        EXPECT_EQ(itemPedido("VALOR_DESCONTO_RATEADO", numero, i.seq).toStdString(), i.desconto);
    }
    // The order's figures are the sums of its items; the total the products
    // and IPI less the discount.
    EXPECT_EQ(pedido("BASE_ICMS", numero).toStdString(), "376");
    // 47.82 + 16.10, the sum of the rounded item values.
    EXPECT_EQ(pedido("VALOR_ICMS", numero).toStdString(), "63.92");
    EXPECT_EQ(pedido("BASE_IPI", numero).toStdString(), "376");
    EXPECT_EQ(pedido("VALOR_IPI", numero).toStdString(), "37.6");
    // 401.00 + 37.60 - 25.00.
    EXPECT_EQ(pedido("TOTAL", numero).toStdString(), "413.6");

    // Stored by the import itself, before anything else saves the invoice:
    // the items already carry the order's shares and bases.
    const int nf = faturarPedido(numero, [&](int importada) {
        for (const Esperado& i : itens) {
            SCOPED_TRACE(i.seq);
            // TOTAL is left out at this stage and compared only after the grid has been entered.
            // The order's side was pinned to literal figures above, so matching it is not
            // circular.
            for (const char* coluna : {"VALOR_DESCONTO_RATEADO", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI"})
                EXPECT_EQ(itemNota(coluna, importada, numero, i.seq).toStdString(),
                          itemPedido(coluna, numero, i.seq).toStdString())
                    << coluna << " as imported";
        }
    });
    // Only fatal failures stop here, so a mismatch found by the hook still lets the final figures
    // be compared and reported.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(nf, 0);
    EXPECT_EQ(nota("VALOR_DESCONTO", nf).toStdString(), "25");
    for (const Esperado& i : itens) {
        SCOPED_TRACE(i.seq);
        for (const char* coluna : {"VALOR_DESCONTO_RATEADO", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI", "TOTAL"})
            EXPECT_EQ(itemNota(coluna, nf, numero, i.seq).toStdString(), itemPedido(coluna, numero, i.seq).toStdString())
                << coluna;
    }
    // Header figures are compared as well as items, since matching lines alone would not show that
    // the invoice sums them as the order does.
    for (const char* coluna : {"BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI", "TOTAL_PRODUTO", "TOTAL"})
        EXPECT_EQ(nota(coluna, nf).toStdString(), pedido(coluna, numero).toStdString()) << coluna;
}

// A TEST_P body runs only once its suite is instantiated, so without this line the test above
// would not run.
KELMARIS_ON_BOTH_ENGINES(PedidoDescontoNota);

} // namespace
