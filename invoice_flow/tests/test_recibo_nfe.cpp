// The freight receipt: two copies of the same receipt on one page with the
// amount three times and its words on two lines, the invoice read in the
// company's series on leaving the number, and clearing that forgets the
// last invoice's tax id.
#include "invoice_flow/recibo_frete_nfe.h"
#include "invoice_flow/umov_recibo_nfe.h"

#include "platform/report/document.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Shared fixture for the receipt tests. It seeds one company whose series is 1 and two invoices
// that differ in series: 77 in series 1 and 78 in series 2. That pair lets a test tell a lookup by
// number and series from one by number alone.
class ReciboFreteNFe : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        ReiniciarGlobaisImpressao();
        // The clock is fixed because the tests compare the printed date with 19/07/2024.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 7, 19), QTime(9, 0)); });
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE, CIDADE) VALUES (:E, 'FIACAO DELTA', 1, 'GASPAR')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOME_CLIENTE, CNPJ_CPF_CLIENTE) "
                 "VALUES (:E, 1, 77, 'NFE Autorizada', 'CLIENTE DO FRETE', '11.222.333/0001-81')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOME_CLIENTE, CNPJ_CPF_CLIENTE) "
                 "VALUES (:E, 2, 78, 'Faturada', 'SERIE DOIS', '222.333.444-05')",
                 {{"E", EmpresaAtual}});
        // Opened only after the PARSIS insert, so the row with series 1 and city GASPAR already
        // exists.
        AbrirParametrosEmpresa();
        concederAcesso({QStringLiteral("frmmov_recibo_nfe")});
    }
    void TearDown() override
    {
        // The station clock and the print globals outlive a single test, so both are put back
        // before the base class tears down.
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisImpressao();
        TesteComModulo::TearDown();
    }
};

TEST_P(ReciboFreteNFe, DuasViasComValorTresVezesEExtensoEmDuasLinhas)
{
    // This test feeds the report directly, without the screen or the invoice table. The values
    // given to appendRecord are positional and must follow the order of the addField calls.
    db::MemoryTable recibo;
    recibo.addField(QStringLiteral("nome_cliente"), db::FieldType::VarChar, 70);
    recibo.addField(QStringLiteral("cnpj_cpf_cliente"), db::FieldType::VarChar, 18);
    recibo.addField(QStringLiteral("numero_nota"), db::FieldType::Integer);
    recibo.addField(QStringLiteral("nome_motorista"), db::FieldType::VarChar, 50);
    recibo.addField(QStringLiteral("valor_frete"), db::FieldType::Double);
    recibo.open();
    recibo.appendRecord({QStringLiteral("CLIENTE DO FRETE"), QStringLiteral("11.222.333/0001-81"), 77,
                         QStringLiteral("JOAO MOTORISTA"), 150.0});
    const LinhasExtenso extenso = LinhasExtensoRecibo(EscreverValorExtenso(150));
    RelatorioReciboFrete r(recibo, {extenso, QStringLiteral("GASPAR"), QDate(2024, 7, 19)});
    const auto doc = r.relatorio().generate();
    ASSERT_EQ(doc->pageCount(), 1);
    QStringList negritos, todos;
    for (const report::Item& i : doc->pages[0].items) {
        todos << i.text;
        if (doc->fonts.at(i.font).bold())
            negritos << i.text;
    }
    // Per copy: after "à importância de R$", the service value and the net value.
    EXPECT_EQ(negritos.count(QStringLiteral("150,00")), 6);
    // The words, then " *" filling as far as the line goes; the second line
    // all filling.
    const QString palavras = EscreverValorExtenso(150).trimmed();
    // The words are escaped to match literally, and at least one " *" must follow them. One such
    // line per copy gives 2.
    EXPECT_EQ(negritos.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(palavras)
                                                 + QStringLiteral("( \\*)+$")))
                  .size(),
              2);
    EXPECT_EQ(negritos.filter(QRegularExpression(QStringLiteral("^\\*( \\*)+$"))).size(), 2);
    // QStringList::count compares whole strings, so "77" must be an item of its own, apart from
    // the label "Frete / NF ".
    for (const char* negrito : {"CLIENTE DO FRETE", "77", "GASPAR", "19/07/2024", "JOAO MOTORISTA"})
        EXPECT_EQ(negritos.count(QString::fromUtf8(negrito)), 2) << negrito;
    for (const char* texto : {"Recibo de Pagamento de Frete", "Frete / NF ", ", à importância de R$ ",
                              ", conforme discriminado abaixo:", "Matrícula (CNPJ ou INSS)", "11.222.333/0001-81"})
        EXPECT_EQ(todos.count(QString::fromUtf8(texto)), 2) << texto;
    // The second copy starts half-way down the page.
    QList<float> topos;
    for (const report::Item& i : doc->pages[0].items)
        if (i.text == QLatin1String("Recibo de Pagamento de Frete"))
            topos << i.y;
    // Stops the test here if a title is missing, since topos[1] would otherwise be out of range.
    ASSERT_EQ(topos.size(), 2);
    EXPECT_NEAR(topos[1] - topos[0], r.relatorio().layout().page.contentRect().height() / 2, 1);
}

TEST_P(ReciboFreteNFe, NotaNaSerieDaEmpresaELimparEsqueceOCnpj)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_recibo_nfe tela;
    QVariantList impresso;
    // Stands in for the choice of destination and copies the receipt's record while the table
    // still holds it; after printing, tbtemp is expected to be empty.
    tela.escolherDestino = [&tela, &impresso] {
        impresso.clear();
        for (int i = 0; i < tela.tbtemp->fieldCount(); ++i)
            impresso << tela.tbtemp->field(i).value();
        return 0;
    };
    tela.show();
    tela.edtnumero_nota->setText(QStringLiteral("77"));
    // Setting the text from code does not move the focus, so the exit handler is called by hand.
    tela.edtnumero_notaExit();
    EXPECT_EQ(tela.edtnome_cliente_nota_fiscal->text(), QStringLiteral("CLIENTE DO FRETE"));
    EXPECT_EQ(tela.CnpjCpfCliente(), QStringLiteral("11.222.333/0001-81"));
    // A number of another series is not found on leaving: nothing changes.
    tela.edtnumero_nota->setText(QStringLiteral("78"));
    tela.edtnumero_notaExit();
    // Invoice 78 does exist, under SERIE DOIS, so a search that ignored the series would change
    // the name here.
    EXPECT_EQ(tela.edtnome_cliente_nota_fiscal->text(), QStringLiteral("CLIENTE DO FRETE"));
    EXPECT_EQ(tela.CnpjCpfCliente(), QStringLiteral("11.222.333/0001-81"));

    // The exit handler is not called again: the tax id printed below is the one kept from the
    // first lookup of 77.
    tela.edtnumero_nota->setText(QStringLiteral("77"));
    tela.edtnome_motorista->setText(QStringLiteral("PEDRO"));
    // The dot groups thousands and the comma marks decimals, so "1.250,5" must reach the record as
    // 1250.5.
    tela.edtvalor->setText(QStringLiteral("1.250,5"));
    tela.btnImprimirClick();
    ASSERT_EQ(impresso.size(), 5);
    EXPECT_EQ(impresso[1].toString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(impresso[2].toInt(), 77);
    EXPECT_DOUBLE_EQ(impresso[4].toDouble(), 1250.5);
    EXPECT_TRUE(tela.tbtemp->isEmpty());

    // Cleared: every field empty and the kept tax id forgotten; a receipt
    // printed then has no invoice number and no tax id.
    tela.btnLimparClick();
    for (QLineEdit* e : {tela.edtnumero_nota, tela.edtnome_cliente_nota_fiscal, tela.edtnome_motorista, tela.edtvalor})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(tela.CnpjCpfCliente().isEmpty());
    tela.btnImprimirClick();
    // The callback clears impresso on each call. Had it not run this time, the values of the first
    // receipt would still be there and these checks would fail.
    EXPECT_TRUE(impresso[1].toString().isEmpty());
    // Checks for null rather than 0: an empty number field must not become invoice zero.
    EXPECT_TRUE(impresso[2].isNull());
    // Covers the whole test: neither the number from another series nor printing with empty fields
    // may show a dialog.
    EXPECT_TRUE(d.shown().empty());
    tela.close();
}

TEST_P(ReciboFreteNFe, ImprimirAteAVisualizacao)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_recibo_nfe tela;
    // Sets the global DestinoImpressao and returns the same 1, so both agree on the destination.
    tela.escolherDestino = [] { return DestinoImpressao = 1; };
    tela.show();
    tela.edtnumero_nota->setText(QStringLiteral("77"));
    tela.edtnumero_notaExit();
    tela.edtnome_motorista->setText(QStringLiteral("PEDRO"));
    tela.edtvalor->setText(QStringLiteral("150"));
    QStringList vistos;
    // Has to be set up before the print click, which fills vistos with the texts checked below.
    relatoriosteste::aoVisualizar(vistos);
    tela.btnImprimirClick();
    // Same count as in the direct report test: three amounts on each of two copies, now with "150"
    // typed on the screen and shown as "150,00".
    EXPECT_EQ(vistos.count(QStringLiteral("150,00")), 6) << vistos.join('|').toStdString();
    EXPECT_EQ(vistos.count(QStringLiteral("GASPAR")), 2);
    EXPECT_EQ(vistos.count(QStringLiteral("19/07/2024")), 2);
    EXPECT_EQ(vistos.count(QStringLiteral("PEDRO")), 2);
    tela.close();
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(ReciboFreteNFe);
