// The return invoice made from an authorised invoice of another company of
// the installation: natures the customer allows, the new invoice with its
// reference and items in one transaction, and the refusals that leave nothing.
#include "invoice/importacao_devolucao_nota.h"
#include "invoice_flow/devolucao_nota.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_devolucao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>

using testsupport::ScriptedDialogs;

namespace {

// Calls the nature check directly, with no database, and holds the company's state at SC. A row
// varies only the code, the two flags, the customer's state and the delivery state.
TEST(NaturezaDevolucao, AcceptedByCustomerAndDeliveryState)
{
    // Codes starting with 1 or 3 are refused as entry natures, but only when `existe` is true:
    // 1202 passes with false and is refused with true. With `cliente` false the states are not
    // compared, so 5202 passes on its own. Otherwise the first digit is held against the states: 5
    // for SC, 6 for another state, 7 for EX.
    const struct {
        const char* codigo;
        bool existe;
        bool cliente;
        const char* estado;
        const char* entrega;
        const char* inicioRecusa; // empty: accepted
    } casos[] = {
        {"1202", false, true, "SC", "", ""},
        {"1202", true, true, "SC", "", "A Natureza de Operação  1202  Somente é Utilizada na Nota Fiscal de Entrada."},
        {"3201", true, false, "SC", "", "A Natureza de Operação  3201  Somente"},
        {"5202", true, false, "SC", "", ""},
        {"7201", true, true, "EX", "", ""},
        {"5202", true, true, "EX", "", "A Natureza de Operação  5202  Somente é Utilizada na Nota Fiscal de Mercado Interno."},
        {"6202", true, true, "PR", "", ""},
        {"6202", true, true, "PR", "RS", ""},
        {"5202", true, true, "PR", "", "O Cliente C está cadastrado no estado de PR.\nA Natureza de Operação 5202 somente é utilizada para Clientes que Residem no Estado de SC"},
        {"7201", true, true, "PR", "", "A Natureza de Operação  7201  Somente é Utilizada na Nota Fiscal de Exportação."},
        {"5202", true, true, "SC", "SC", ""},
        {"6202", true, true, "SC", "", "O Cliente C está cadastrado no estado de SC.\nA Natureza de Operação 6202 somente é utilizada para Clientes que Residem Fora do Estado de SC"},
        {"7201", true, true, "SC", "", "A Natureza de Operação  7201  Somente é Utilizada na Nota Fiscal de Exportação."},
        // One of the two states is the company's: 5, 6 and 7 alike.
        {"5202", true, true, "SC", "PR", ""},
        {"6202", true, true, "SC", "PR", ""},
        {"7201", true, true, "PR", "SC", ""},
    };
    for (const auto& c : casos) {
        // Filled by position, so a change in the order of the struct's members would silently swap
        // the customer's state and the delivery state, both of them strings.
        ClienteNaturezaDevolucao cliente{c.cliente, QStringLiteral("C"), QString::fromLatin1(c.estado),
                                         QString::fromLatin1(c.entrega)};
        const QString r = RecusaNaturezaDevolucao(QString::fromLatin1(c.codigo), c.existe, cliente, QStringLiteral("SC"));
        const QString esperado = QString::fromUtf8(c.inicioRecusa);
        // An accepted row needs its own comparison: every string starts with the empty string, so
        // the prefix check below would pass whatever refusal came back.
        if (esperado.isEmpty())
            EXPECT_EQ(r, QString()) << c.codigo << " " << c.estado << " " << c.entrega;
        else
            EXPECT_TRUE(r.startsWith(esperado)) << c.codigo << " " << c.estado << " -> " << r.toStdString();
    }
}

// Fixture with two companies: `origem` holds the authorised invoice 1/42, and EmpresaAtual
// receives the return. Tests pick the source with escolha(), run ImportaNotaDevolucao and read the
// result back through nota() and contar().
class DevolucaoNota : public TesteComModulo {
protected:
    // Set in SetUp, because the company is created anew for each test.
    int origem = 0;
    // Written to the source invoice and expected back in IT_NOTA_REFERENCIADA of the new one,
    // while the new header's own IDENTIFICACAO_XML has to stay null.
    const QString chave = QStringLiteral("42260399999999000100550010000000421000000424");

    void SetUp() override
    {
        // The base fixture goes first: the statements below run through its helpers and use
        // EmpresaAtual.
        TesteComModulo::SetUp();
        origem = testsupport::novaEmpresa();
        // The values are chosen so that a wrong copy shows: customer 9 is not the return's
        // customer 5, the rate 17.5 has to be rounded, commission 3 has to become 0, and the
        // electronic fields are filled so that their absence from the new invoice means something.
        // The header total 250 also differs from the items' 100 + 200.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, ALIQUOTA_ICMS, COMISSAO, "
                 "TIPO_COMISSAO, TOTAL, TOTAL_PRODUTO, IDENTIFICACAO_XML, PROTOCOLO_ENVIO_NFE, LOTE_NFE, "
                 "MOTIVO_CANCELAMENTO, MODELO_DOCUMENTO_FISCAL, OBSERVACAO_EXTRA_01) VALUES (:E, 1, 42, "
                 "'NFE Autorizada', 9, 'MATRIZ', 17.5, 3, 'Fatura', 250, 250, :K, '1420000', 7, 'X', '55', 'OBS')",
                 {{"E", origem}, {"K", chave}});
        // Item 1 is product 10 with quantity 2 and total 100, item 2 is product 20 with quantity 4
        // and total 200. The NCM differs per item (61091001, 61091002), so items swapped or mixed
        // up would be noticed.
        for (int seq : {1, 2})
            executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, VALOR, TOTAL, "
                     "NATUREZA_OPERACAO, CODIGO_NCM, CLASSIFICACAO_FISCAL, ALIQUOTA_ICMS) VALUES (:E, 1, 42, :S, :P, "
                     ":D, :Q, 50, :T, '5102', :N, '61091000', 12)",
                     {{"E", origem}, {"S", seq}, {"P", 10 * seq}, {"D", QStringLiteral("PRODUTO %1").arg(seq)},
                      {"Q", seq * 2}, {"T", seq * 100}, {"N", 61091000 + seq}});
        // Customer 5 lives in SC, which nature 5202 asks for, and its delivery CNPJ is null, which
        // is what the new invoice must show. VENDEDOR 1 leads to the representative inserted next.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO, VENDEDOR, CNPJ_CPF_ENTREGA) "
                 "VALUES (:E, 5, 'DEVOLVE', 'SC', '1', 1, NULL)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, TIPO_REPRESENTANTE) VALUES (:E, 1, 'REP', 'Interno')",
                 {{"E", EmpresaAtual}});
        // The commission setting of this nature decides the new header's COMISSAO: the source's 3
        // is expected to end as 0.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, DEVOLUCAO) "
                 "VALUES (:E, '5202', 'DEVOLUCAO', '1', '2')",
                 {{"E", EmpresaAtual}});
        // The two companies share their product register (same code, same description).
        for (int e : {EmpresaAtual, origem})
            for (int p : {10, 20})
                executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CLASSIFICACAO_FISCAL) VALUES (:E, :P, 'P', "
                         "'00')",
                         {{"E", e}, {"P", p}});
    }
    // Builds the choice the dialog would hand over, from the source invoice as it stands now, so a
    // change a test makes to the source is picked up by the next call. It counts on the two items
    // of SetUp.
    importacao::DevolucaoEscolhida escolha()
    {
        // Local to the helper, so it is gone before ImportaNotaDevolucao starts its own work on
        // the same connection.
        db::Transaction tr(banco);
        NotaOrigemDevolucao n = LerNotaOrigemDevolucao(tr, origem, 1, 42);
        EXPECT_TRUE(n.achada);
        importacao::DevolucaoEscolhida d{origem, 1, 42, 5, QStringLiteral("5202"), n.itens};
        // Only the second item gets the return's nature. The first keeps 5102, which lets a test
        // tell the item's own nature from the header's 5202.
        d.itens[1].insert(QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("5202"));
        return d;
    }
    // The same choice for the source after it was moved to series 977, number 600; here both items
    // keep the nature they were read with.
    importacao::DevolucaoEscolhida escolha977()
    {
        db::Transaction tr(banco);
        NotaOrigemDevolucao n = LerNotaOrigemDevolucao(tr, origem, 977, 600);
        EXPECT_TRUE(n.achada);
        return {origem, 977, 600, 5, QStringLiteral("5202"), n.itens};
    }
    // Fixes the day, so the expected issue date does not depend on when the test runs.
    // sequencialUnico keeps its default, which numbers within the company.
    ParametrosDevolucaoNota parametros()
    {
        ParametrosDevolucaoNota p;
        p.empresa = EmpresaAtual;
        p.hoje = QDate(2026, 12, 13);
        return p;
    }
    // Reads one column of a series 1 invoice of the receiving company. The name is pasted into the
    // SQL, so an expression works as well as a column, and it must come from the test itself. A
    // null value reads as "<null>".
    QString nota(const char* coluna, int numero = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Counts the company's rows over every series, so a row left under an unexpected number is
    // found too.
    QString contar(const char* tabela)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(tabela)),
                   {{"E", EmpresaAtual}});
    }
};

// Imports the same source several times: first the full content of the new invoice is checked,
// then only rounding and numbering. The later steps depend on the invoices the earlier ones
// stored.
TEST_P(DevolucaoNota, NewPendingInvoiceWithReferenceAndItems)
{
    // Kept to show that reading from another company does not leave the program switched to it.
    const int empresa = EmpresaAtual;
    const ResultadoDevolucaoNota r = ImportaNotaDevolucao(banco, escolha(), parametros());
    // Checked before the number, so that a failure prints the reason for the refusal and not just
    // a 0.
    ASSERT_EQ(r.recusa, QString());
    ASSERT_EQ(r.numero, 1);
    EXPECT_EQ(EmpresaAtual, empresa);
    EXPECT_EQ(nota("STATUS") + "/" + nota("STATUS_FATURAMENTO"), "Pendente/Pendente");
    EXPECT_EQ(nota("NSU_NOTA_FISCAL"), "1");
    // Only the beginning is compared, since the column can carry a time after the date.
    EXPECT_TRUE(nota("EMISSAO").startsWith("13/12/2026"));
    // A whole rate, the half to the even one; a nature without commission
    // writes 0 and keeps the kind.
    EXPECT_EQ(nota("ALIQUOTA_ICMS") + "/" + nota("COMISSAO") + "/" + nota("TIPO_COMISSAO"), "18/0/Fatura");
    EXPECT_EQ(nota("FINALIDADE_EMISSAO_NFE"), "Devolução");
    // Customer and representative are this company's, taken from its registers; the source's
    // customer 9 'MATRIZ' must not come through.
    EXPECT_EQ(nota("CLIENTE") + "/" + nota("NOME_CLIENTE") + "/" + nota("NOME_REPRESENTANTE"), "5/DEVOLVE/REP");
    // The source's items add up to 300, so 250 shows that the total is the header's and not a new
    // sum.
    EXPECT_EQ(nota("TOTAL") + "/" + nota("OBSERVACAO_EXTRA_01"), "250/OBS");
    // Nothing of the source's electronic life.
    for (const char* c : {"IDENTIFICACAO_XML", "PROTOCOLO_ENVIO_NFE", "LOTE_NFE", "MOTIVO_CANCELAMENTO", "CNPJ_CPF_ENTREGA"})
        EXPECT_EQ(nota(c), "<null>") << c;
    // The source is model 55; the new invoice starts again as 01.
    EXPECT_EQ(nota("MODELO_DOCUMENTO_FISCAL"), "01");
    EXPECT_NE(nota("CODIGO_NUMERICO"), "<null>");
    EXPECT_EQ(ler("SELECT IDENTIFICACAO_ARQUIVO_XML FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              chave);
    // The rows are sorted in the inner select because LIST joins them as they arrive. The casts
    // drop the decimals, so the expected text does not depend on the scale. Nature 5102 against
    // 5202 shows that each item keeps the nature chosen for it.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ';' || PRODUTO || ';' || CAST(QUANTIDADE AS INTEGER) || ';' || NATUREZA_OPERACAO "
                  "|| ';' || CODIGO_NCM || ';' || CAST(ALIQUOTA_ICMS AS INTEGER), '|') FROM (SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND "
                  "NUMERO = 1 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "1;10;2;5102;61091001;12|2;20;4;5202;61091002;12");
    // Another company's invoice leaves this company's products as they are; the source is untouched.
    EXPECT_EQ(ler("SELECT LIST(CADASTRO || ':' || CLASSIFICACAO_FISCAL, ' ') FROM (SELECT CADASTRO, "
                  "CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)",
                  {{"E", EmpresaAtual}}),
              "10:00 20:00");
    EXPECT_EQ(ler("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}}), "NFE Autorizada");

    // The next one follows; with numbers running over every company it follows the highest of all
    // (a series of this test's own: the source company's invoice 600).
    executar("UPDATE NOTA SET ALIQUOTA_ICMS = 16.5 WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    // Number 1 of this series was taken by the first import, so the next one is 2, although the
    // source company already has a 42 in the same series.
    EXPECT_EQ(ImportaNotaDevolucao(banco, escolha(), parametros()).numero, 2);
    EXPECT_EQ(nota("ALIQUOTA_ICMS", 2), "16");
    // Header and items are moved together, so that the source can still be read whole under its
    // new series and number.
    executar("UPDATE NOTA SET SERIE = 977, NUMERO = 600 WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    executar("UPDATE IT_NOTA SET SERIE = 977, NUMERO = 600 WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    importacao::DevolucaoEscolhida d = escolha977();
    // This company has nothing in series 977 yet, so its own numbering starts at 1 in spite of the
    // other company's 600.
    EXPECT_EQ(ImportaNotaDevolucao(banco, d, parametros()).numero, 1);
    ParametrosDevolucaoNota unico = parametros();
    unico.sequencialUnico = true;
    // With one sequence for the whole installation the highest number of the series counts: 600 at
    // the source against the 1 just stored here, hence 601.
    EXPECT_EQ(ImportaNotaDevolucao(banco, d, unico).numero, 601);
}

// Three attempts fail for different reasons: a refusal for a product, an exception in the middle
// of writing, and a refusal for the status. The tables are counted once at the end, so a row left
// by any of them fails the test.
TEST_P(DevolucaoNota, RefusalsAndFailuresLeaveNothing)
{
    // A product this company does not have.
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    // A refusal comes back as number 0 plus a text, without an exception.
    ResultadoDevolucaoNota r = ImportaNotaDevolucao(banco, escolha(), parametros());
    EXPECT_EQ(r.numero, 0);
    EXPECT_TRUE(r.recusa.startsWith("O Produto 20 - PRODUTO 2 da Empresa")) << r.recusa.toStdString();
    // Put back so that the next attempts get past the product check and fail for their own reason.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 20, 'P')", {{"E", EmpresaAtual}});

    // A failure after the header was written (two items of one number) takes the header back too.
    auto d = escolha();
    // Both items now carry SEQ 1 under the same invoice. The database rejects the second, and this
    // reaches the caller as an exception and not as a refusal text.
    d.itens[1].insert(QStringLiteral("SEQ"), 1);
    EXPECT_ANY_THROW(ImportaNotaDevolucao(banco, d, parametros()));

    // An invoice no longer authorised.
    executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    // The cancelled invoice can still be read, as escolha() itself expects, so it is the import
    // that turns it down by its status.
    r = ImportaNotaDevolucao(banco, escolha(), parametros());
    EXPECT_EQ(r.recusa, MensagemStatusDevolucao(QStringLiteral("NFE Cancelada")));
    for (const char* t : {"NOTA", "IT_NOTA", "IT_NOTA_REFERENCIADA"})
        EXPECT_EQ(contar(t), "0") << t;
}

// Another company's product code may be another product here: the item is
// this company's product of the same code and description, else of the
// source product's reference, else of the item's bar code; none is refused,
// and nothing of this company's registers is written from the other's.
TEST_P(DevolucaoNota, AnotherCompanysItemsAreMatchedToThisCompanysOwnProducts)
{
    // Code 10 now means different things in the two companies, 'TINTA AZUL' here and 'ARRUELA'
    // there, so a match by code alone would bill the wrong product.
    executar("UPDATE PRODUTO SET DESCRICAO = 'TINTA AZUL' WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET DESCRICAO = 'ARRUELA', REFERENCIA = 'ARR-1' WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", origem}});
    // Code 20 is 'P' here and 'PARAFUSO' there. The source product has no reference, so only the
    // bar code set on item 2 can lead to a match.
    executar("UPDATE PRODUTO SET DESCRICAO = 'PARAFUSO' WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", origem}});
    executar("UPDATE IT_NOTA SET CODIGO_BARRA = '7890000000020' WHERE EMPRESA = :E AND NUMERO = 42 AND SEQ = 2",
             {{"E", origem}});
    // Cost centre and lot are filled at the source to show that they are dropped, as both belong
    // to the other company's registers.
    executar("UPDATE NOTA SET CENTRO_CUSTO = 3 WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    executar("UPDATE IT_NOTA SET LOTE = '5' WHERE EMPRESA = :E AND NUMERO = 42", {{"E", origem}});
    // The reference is stored with a leading blank, ' ARR-1' against 'ARR-1', and must match all
    // the same. PLANO_CONTAS is set here only, so finding it on the new item shows that it came
    // from this company's product.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CLASSIFICACAO_FISCAL, PLANO_CONTAS) "
             "VALUES (:E, 77, 'ARRUELA LISA', ' ARR-1', '00', '03.01')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CLASSIFICACAO_FISCAL) VALUES (:E, 88, 'PARAFUSO "
             "SEXTAVADO', '00')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 88, 1, '7890000000020')",
             {{"E", EmpresaAtual}});
    // Used before and after the import: the same list both times means that no product was added
    // and no fiscal classification changed.
    const QString produtos = QStringLiteral("SELECT LIST(CADASTRO || ':' || CLASSIFICACAO_FISCAL, ' ') FROM (SELECT "
                                            "CADASTRO, CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E ORDER BY "
                                            "CADASTRO)");
    const QString antes = ler(produtos, {{"E", EmpresaAtual}});

    const ResultadoDevolucaoNota r = ImportaNotaDevolucao(banco, escolha(), parametros());
    ASSERT_EQ(r.recusa, QString());
    // Item 1 goes to product 77 by reference and item 2 to 88 by bar code, while the descriptions
    // stay those of the source items. COALESCE is needed because a null in the concatenation would
    // make the row null and LIST would leave it out.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ';' || PRODUTO || ';' || DESCRICAO || ';' || COALESCE(PLANO_CONTAS, '-') || ';' || "
                  "COALESCE(LOTE, '-'), '|') FROM (SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "1;77;PRODUTO 1;03.01;-|2;88;PRODUTO 2;-;-");
    EXPECT_EQ(ler(produtos, {{"E", EmpresaAtual}}), antes);
    EXPECT_EQ(nota("CENTRO_CUSTO"), "<null>");

    // Nothing here is that product: refused, nothing written.
    executar("DELETE FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    const ResultadoDevolucaoNota recusada = ImportaNotaDevolucao(banco, escolha(), parametros());
    EXPECT_EQ(recusada.numero, 0);
    // The text quotes the product by the source's code and item description and names the source
    // company, since that is the invoice the user has in hand.
    EXPECT_EQ(recusada.recusa, QStringLiteral("O Produto 20 - PRODUTO 2 da Empresa %1 não corresponde a um Produto "
                                              "desta Empresa (mesmo código e descrição, referência ou código de "
                                              "barras). Cadastre o Produto antes de importar a Nota Fiscal. "
                                              "Verifique...")
                                   .arg(origem));
    // The one invoice is the import that succeeded above.
    EXPECT_EQ(contar("NOTA"), "1");
}

// The exit handlers are called directly here, because setText alone does not make a field be left.
TEST_P(DevolucaoNota, SourceCompanyOnlyWhereTheUserMayOpenInvoices)
{
    ScriptedDialogs dialogos;
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MATRIZ')", {{"E", origem}});
    Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao tela;
    tela.edtempresa->setText(QString::number(origem));
    // The answer is queued before the handler runs, because the dialog opens inside that call.
    dialogos.answerOk();
    tela.EmpresaExit();
    EXPECT_TRUE(dialogos.lastText().startsWith("Usuário sem Permissão")) << dialogos.lastText().toStdString();
    // A company without permission is wiped from the field, unlike a code that is not on file,
    // whose typing is kept.
    EXPECT_EQ(tela.edtempresa->text(), QString());

    // Allowed there: the company and then its authorised invoice are taken.
    const int atual = EmpresaAtual;
    // The right is granted in the source company and for the invoice screen itself, not for this
    // dialog.
    concederAcessoEmpresa(origem, {QStringLiteral("frmmov_nota_fiscal_venda")});
    tela.edtempresa->setText(QString::number(origem));
    tela.EmpresaExit();
    EXPECT_EQ(tela.edtnome_empresa->text(), QStringLiteral("MATRIZ"));
    tela.edtserie->setText(QStringLiteral("1"));
    tela.edtnumero->setText(QStringLiteral("42"));
    tela.NotaExit();
    EXPECT_EQ(tela.origem().itens.size(), 2);
    // Looking up the other company's invoice must not switch the program to that company.
    EXPECT_EQ(EmpresaAtual, atual);
}

// A company or a nature typed that is not on file is refused as it is
// left, naming the field (F3's hint where F3 registers it), the typing kept
// and the caret back in it, and again by "Importar"; a company on file is
// then taken.
TEST_P(DevolucaoNota, ACompanyOrNatureNotOnFileIsRefusedWithTheTypingKept)
{
    ScriptedDialogs dialogos;
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MATRIZ')", {{"E", origem}});
    concederAcessoEmpresa(origem, {QStringLiteral("frmmov_nota_fiscal_venda")});
    Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao tela;
    // The window has to be shown, because the test follows the keyboard focus and a hidden window
    // has none.
    telasteste::mostrar(tela);
    const struct {
        QLineEdit* campo;
        QLineEdit* descricao;
        const char* recusa;
    } casos[] = {
        {tela.edtempresa, tela.edtnome_empresa, "O código 9999 não está cadastrado em Empresa. Verifique..."},
        {tela.edtnatureza, tela.edtdescricao_natureza,
         "O código 9999 não está cadastrado em Natureza. Verifique...\r\nF3 - Abre tela de cadastro"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        // Restarts the count of dialogs for each field, so the checks below can expect exactly one
        // and then two.
        dialogos.clear();
        c.campo->setFocus(Qt::TabFocusReason);
        telasteste::digitar(c.campo, QStringLiteral("9999"));
        dialogos.answerOk();
        telasteste::teclaNoCampo(c.campo, Qt::Key_Tab);
        // Lets pending events run before the focus is checked, in case the caret is put back only
        // after the key event is over.
        QApplication::processEvents();
        // Exactly one dialog: moving the focus back must not raise the refusal a second time.
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.recusa));
        EXPECT_EQ(c.campo->text(), QStringLiteral("9999"));
        EXPECT_EQ(c.descricao->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        // "Importar" then meets the same refusal and the screen stays.
        dialogos.answerOk();
        telasteste::clicar(tela.btnImportar);
        QApplication::processEvents();
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.recusa));
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        EXPECT_TRUE(tela.isVisible());
        // Emptied, so that this refusal does not meet the next field or the steps after the loop.
        telasteste::digitar(c.campo, QString());
    }
    dialogos.clear();
    tela.edtempresa->setFocus(Qt::TabFocusReason);
    telasteste::digitar(tela.edtempresa, QString::number(origem));
    telasteste::teclaNoCampo(tela.edtempresa, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(tela.edtnome_empresa->text(), QStringLiteral("MATRIZ"));

    // A nature typed into an item's row that is not on file is told; the row
    // keeps its own.
    telasteste::digitar(tela.edtserie, QStringLiteral("1"));
    telasteste::digitar(tela.edtnumero, QStringLiteral("42"));
    // Leaving the number field loads the source invoice and fills the grid.
    telasteste::teclaNoCampo(tela.edtnumero, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(tela.origem().itens.size(), 2) << dialogos.lastText().toStdString();
    dialogos.clear();
    dialogos.answerOk();
    // Column 2 of the first row is the item's nature. The cell is typed into like any field, but
    // here the message comes without the F3 hint.
    telasteste::digitarNaCelula(tela.dbproduto, tela.dbproduto->model()->index(0, 2), QStringLiteral("9999"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QString::fromUtf8("O código 9999 não está cadastrado em Natureza. Verifique..."));
    EXPECT_EQ(tela.origem().itens[0].value(QStringLiteral("NATUREZA_OPERACAO")).toString(), QStringLiteral("5102"));
}

// The product check already runs when "Importar" is pressed, so the user can register the product
// and press again without losing what was chosen.
TEST_P(DevolucaoNota, MissingProductIsToldWhileTheDialogStaysOpen)
{
    ScriptedDialogs dialogos;
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MATRIZ')", {{"E", origem}});
    concederAcessoEmpresa(origem, {QStringLiteral("frmmov_nota_fiscal_venda")});
    Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao tela;
    tela.show();
    tela.edtempresa->setText(QString::number(origem));
    tela.EmpresaExit();
    tela.edtserie->setText(QStringLiteral("1"));
    tela.edtnumero->setText(QStringLiteral("42"));
    tela.NotaExit();
    ASSERT_EQ(tela.origem().itens.size(), 2);
    // Codes and descriptions are set side by side, since setText does not run the lookups that
    // would fill the descriptions.
    tela.edtcliente->setText(QStringLiteral("5"));
    tela.edtnome_cliente->setText(QStringLiteral("DEVOLVE"));
    tela.edtnatureza->setText(QStringLiteral("5202"));
    tela.edtdescricao_natureza->setText(QStringLiteral("DEVOLUCAO"));
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    // Drops any choice left by an earlier test; DevolucaoEntregue() is state shared by the whole
    // process.
    importacao::IniciarSelecao();
    dialogos.answerOk();
    tela.btnImportarClick();
    EXPECT_TRUE(dialogos.lastText().startsWith("O Produto 20 - PRODUTO 2 da Empresa"))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(tela.isVisible());
    // The screen stays open and nothing is handed over, so a caller would have no choice to import
    // yet.
    EXPECT_FALSE(importacao::DevolucaoEntregue());
    // Registered, the same choice is handed back.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 20, 'P')", {{"E", EmpresaAtual}});
    tela.btnImportarClick();
    EXPECT_FALSE(tela.isVisible());
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(importacao::DevolucaoEntregue());
    EXPECT_EQ(importacao::DevolucaoEntregue()->itens.size(), 2);
}

// Parameterised tests do not run until they are instantiated; this runs the fixture's tests on
// each engine.
KELMARIS_ON_BOTH_ENGINES(DevolucaoNota);

} // namespace
