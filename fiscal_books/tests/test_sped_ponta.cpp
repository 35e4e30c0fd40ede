// A month's SPED Fiscal file from end to end: a purchase typed on the entry
// screen and saved by its save, its item stored by the item save, the entry
// posted; a physical inventory; the month generated and checked by the
// layout validator, the entry and the inventory found in blocks C and H,
// and as a SINTEGRA file checked by its own validator.
#include "fiscal_books/sintegra.h"
#include "fiscal_books/sped_fiscal.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Builds one company's March 2024 in the database and reads it back from two generated files.
// SetUp lays down the rows the entry refers to and fixes the clock; the test then writes through
// the screen, through GravarItemEntrada and through plain SQL. That order matters, because the
// item and the posting need the number the screen gave the entry. Both generators read the same
// rows, so a changed input changes the figures expected of both files.
class SpedPonta : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        // The clock stands inside the month under test, five days after the issue date typed
        // below, so the result does not depend on the day of the run.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra"});
        natureza("1.101", "Compra para industrialização", true);
        // MATCHING on the key overwrites a city already there instead of failing on a duplicate.
        // The supplier below points to this key.
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) VALUES (4205407, "
                 "'FLORIANOPOLIS', 'SC', 42) MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NOTA FISCAL') "
                 "MATCHING (CADASTRO)");
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
                 "'MATERIAIS', 'Analítico')",
                 {{"E", EmpresaAtual}});
        // The participant code 2001, not the key 40, is what C100 and 0150 show for this supplier.
        // The CNPJ is stored with punctuation but typed and expected as bare digits.
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG, INATIVO, PAIS, CIDADE, ENDERECO, "
                 "NUMERO_ENDERECO, BAIRRO, PARTICIPANTE_SPED_FISCAL, PLANO_CONTAS) VALUES (:E, 40, "
                 "'Fornecedora Sul Ltda', '11.444.777/0001-61', '251.111.229', '1', 1058, 4205407, "
                 "'Rua Felipe Schmidt', '9', 'Centro', 2001, '30.10.20.00.001')",
                 {{"E", EmpresaAtual}});
        // The company's state, as the program reads it at login.
        dm->AbrirParametrosEmpresa();
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
    }
    void TearDown() override
    {
        // The clock is set for the whole process; left in place, later tests would still see March
        // 2024.
        DefinirRelogioEstacao(nullptr);
        FixtureSped::TearDown();
    }
    // Enters a value as a user does: focus, typing, Return. Pending events are then processed, so
    // that what the screen does on leaving a field is done before the next one is typed.
    void campo(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        telasteste::digitar(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(SpedPonta, EntryFromItsScreenAndInventoryReachTheValidatedMonth)
{
    // No answer is scripted, since the save should open no dialog; one that did would show its
    // text in the failure below.
    testsupport::ScriptedDialogs d;
    // Declared outside the block because the screen is gone by the time the number is used. Text
    // that is no number also gives 0, which ASSERT_GT refuses.
    int numero = 0;
    {
        Tfrmmov_nota_fiscal_compra tela;
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        // Keyboard focus takes effect only in an active window, and campo relies on it.
        QApplication::setActiveWindow(&tela);
        campo(tela.edtcnpj_cpf_fornecedor, QStringLiteral("11444777000161"));
        campo(tela.edtnota, QStringLiteral("321"));
        campo(tela.edtserie, QStringLiteral("1"));
        campo(tela.edtemissao, QStringLiteral("15032024"));
        campo(tela.edtnatureza->codeEdit(), QStringLiteral("1.101"));
        // Checks that the code reached the dataset's field, not just the edit.
        EXPECT_EQ(tela.query1->field(QStringLiteral("NATUREZA")).asString(), "1.101");
        campo(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("01"));
        campo(tela.edttotal_produto, QStringLiteral("200"));
        campo(tela.edttotal, QStringLiteral("200"));
        tela.gravar(ui::Trigger::Button);
        QApplication::processEvents();
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        numero = tela.edtnumero->text().trimmed().toInt();
        tela.close();
    }
    ASSERT_GT(numero, 0);
    // Read back by a query of its own: the number shown on the screen must name a stored row
    // holding the typed note.
    ASSERT_EQ(ler("SELECT NOTA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}}),
              "321");
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The figures agree with each other and with the header: 4 units make the 200 typed as
        // total, and 12% of the base of 200 is the 24 that the UPDATE below also puts on the
        // entry.
        const QVariantMap item{{"MATERIA_PRIMA", 10},       {"UNIDADE", "UN"},          {"QUANTIDADE_COMPRA", 4.0},
                               {"TOTAL", 200.0},            {"DESCONTO", 0.0},          {"NATUREZA_OPERACAO", "1.101"},
                               {"TRIBUTO_ICMS", "000"},     {"ICMS", 12.0},             {"BASE_ICMS", 200.0},
                               {"VALOR_ICMS", 24.0},        {"TRIBUTO_IPI", "49"},      {"TRIBUTO_PIS", "70"},
                               {"TRIBUTO_COFINS", "70"},    {"VALOR_PIS", 0.0},         {"VALOR_COFINS", 0.0},
                               {"BASE_PIS", 0.0},           {"BASE_COFINS", 0.0},
                               {"INDICADOR_PERIODO_APURACAO_IPI", "Mensal"}};
        itens_entrada::GravarItemEntrada(tr, EmpresaAtual, numero, item,
                                         itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
        // The generators receive only banco, not this transaction, so the item must be committed
        // before they read.
        tr.commit();
    }
    // The closing's part (another screen's work) by hand: posted, with its fiscal situation and indicators.
    executar("UPDATE ENTRADA SET STATUS = 'Lançada', SITUACAO_DOCUMENTO_FISCAL = 0, MODALIDADE_FRETE = :E, "
             "INDICADOR_FORMA_PAGAMENTO = :E, BASE_ICMS = 200, VALOR_ICMS = 24 WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    // Number 4 is what both option sets ask for, and the final date is the one H005 shows as
    // 31032024.
    executar("INSERT INTO INVENTARIO (EMPRESA, NUMERO, DATA_INICIAL, DATA_FINAL) VALUES (:E, 4, '2024-03-01', "
             "'2024-03-31')",
             {{"E", EmpresaAtual}});
    // Product 20 is stored before product 10 on purpose of order: block H is expected by product,
    // not by SEQ. The totals are 3 x 2.5 = 7.50 and 10 x 1.25 = 12.50, which add up to the 20,00
    // of H005.
    for (const auto& [seq, produto, quantidade, custo] : {std::tuple{1, 20, 3.0, 2.5}, std::tuple{2, 10, 10.0, 1.25}})
        executar("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL) "
                 "VALUES (:E, 4, :S, :P, :Q, :C, :T)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"P", produto}, {"Q", quantidade}, {"C", custo},
                  {"T", quantidade * custo}});

    OpcoesSpedFiscal o;
    o.empresa = EmpresaAtual;
    o.inicial = QDate(2024, 3, 1);
    o.final_ = QDate(2024, 3, 31);
    o.pasta = pasta.path();
    o.listarInventario = true;
    o.numeroInventario = 4;
    QFile f(GerarArquivoSpedFiscal(banco, o).arquivo);
    // Opened without the Text flag, so the CRLF line ends reach the block H comparison untouched.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const auto achados = validador::ValidarEfdIcmsIpi(b);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();

    // Index 0 of a split line is the register's code, so index n is layout field n+1: in C100, 7
    // is the number and 11 the document's total; in C170, 2 is the item and 4 the quantity.
    const auto c100 = linhasDe(b, "C100");
    ASSERT_EQ(c100.size(), 1u);
    // IND_OPER 0 (entry), IND_EMIT 1 (third party), the supplier's participant, model 01, number 321.
    EXPECT_EQ(c100[0].mid(1, 4), (QStringList{"0", "1", "2001", "01"}));
    EXPECT_EQ(c100[0][7], "321");
    EXPECT_EQ(c100[0][11], "200,00");
    const auto c170 = linhasDe(b, "C170");
    ASSERT_EQ(c170.size(), 1u);
    EXPECT_EQ(c170[0][2], "10");
    EXPECT_EQ(c170[0][4], "4,000");
    EXPECT_TRUE(b.contains("|0150|2001|FORNECEDORA SUL LTDA|1058|11444777000161|"));
    // Matched as one run of bytes, so a line between these three, or another order of products,
    // fails as well.
    EXPECT_TRUE(b.contains("|H005|31032024|20,00|01|\r\n|H010|10|UN|10,000|1,250000|12,50|0||||12,50|\r\n"
                           "|H010|20|UN|3,000|2,500000|7,50|0||||7,50|\r\n"));

    // The same month as a SINTEGRA file: the entry as a third party's
    // document of its supplier, its item and the inventory.
    OpcoesSintegra s;
    s.empresa = EmpresaAtual;
    s.inicial = o.inicial;
    s.final_ = o.final_;
    s.pasta = pasta.path();
    // The number is the only inventory option set here; the two type 74 lines at the end show that
    // it is enough.
    s.numeroInventario = 4;
    QFile fs(GerarArquivoSintegra(banco, s).arquivo);
    ASSERT_TRUE(fs.open(QIODevice::ReadOnly));
    const QByteArray sintegra = fs.readAll();
    const auto achadosSintegra = validador::ValidarSintegra(sintegra);
    EXPECT_TRUE(achadosSintegra.empty()) << validador::DescreverAchados(achadosSintegra).toStdString();
    QStringList r50, r54, r74;
    // Splitting at LF leaves a CR that trimmed() removes. It also drops blanks at the end of a
    // record, so a check on a trailing text field would get a shortened line.
    for (const QByteArray& l : sintegra.split('\n')) {
        const QString t = QString::fromLatin1(l.trimmed());
        (t.startsWith(QLatin1String("50")) ? r50 : t.startsWith(QLatin1String("54")) ? r54 : r74) << t;
    }
    // Until here r74 holds whatever was neither 50 nor 54, including the empty piece after the
    // last line end.
    r74 = r74.filter(QRegularExpression(QStringLiteral("^74")));
    ASSERT_EQ(r50.size(), 1);
    EXPECT_EQ(validador::CampoSintegra(r50[0], QStringLiteral("EMITENTE")), QStringLiteral("T"));
    EXPECT_EQ(validador::CampoSintegra(r50[0], QStringLiteral("CNPJ")), QStringLiteral("11444777000161"));
    EXPECT_EQ(validador::CampoSintegra(r50[0], QStringLiteral("NUMERO")), QStringLiteral("000321"));
    EXPECT_EQ(validador::CampoSintegra(r50[0], QStringLiteral("MODELO")), QStringLiteral("01"));
    // Thirteen digits with two implied decimals: 200.00 becomes 20000, padded with zeros on the
    // left. The quantity below has eleven digits and three decimals, so 4 becomes 4000.
    EXPECT_EQ(validador::CampoSintegra(r50[0], QStringLiteral("VALOR_TOTAL")), QStringLiteral("0000000020000"));
    ASSERT_EQ(r54.size(), 1);
    EXPECT_EQ(validador::CampoSintegra(r54[0], QStringLiteral("CODIGO_PRODUTO")).trimmed(), QStringLiteral("10"));
    EXPECT_EQ(validador::CampoSintegra(r54[0], QStringLiteral("QUANTIDADE")), QStringLiteral("00000004000"));
    EXPECT_EQ(r74.size(), 2);
}

} // namespace

// A TEST_P body runs only once its suite is instantiated; without this line the test above would
// not run.
KELMARIS_ON_BOTH_ENGINES(SpedPonta);
