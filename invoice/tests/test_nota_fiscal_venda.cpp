// The invoice header on a real database: numbering with its lock, the save
// with its refusals, the delete with its guards and reversals, and the
// header field rules of customer, representative, carrier and days.
#include "invoice/nota_fiscal_venda.h"
#include "invoice/itens_nota.h"
#include "invoice/registro_nota.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"

#include <QDateTime>
#include <thread>
#include <tuple>

using testsupport::ScriptedDialogs;

namespace {

// Seeds the same small world before a test body runs: nature 5102, representative 1 and customer
// 1, who points at both. A test that chooses customer 1 therefore gets a complete header. The
// derived fixtures further down add to these rows and rely on their codes.
class NotaFiscal : public TesteComModulo {
protected:
    // Handed to the invoice objects that nota() builds. Tests that need another setting change it
    // first and build the invoice afterwards, as the first test does with utilizaNfe.
    ConfiguracaoNota cfg;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Has to agree with the series 1 that nota() passes and that coluna() has written into its
        // SQL.
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
        cfg.marca = QStringLiteral("MARCA");
        cfg.especie = QStringLiteral("VOLUMES");
        // The array counts from zero, so index 3 is the text that arrives in OBSERVACAO_EXTRA_04.
        cfg.observacoes[3] = QStringLiteral("OBS 4");
        // In these flag columns "2" stands for yes and "1" for no. Nature 5102 thus earns
        // commission and accepts payment days, which the tests on commission and days depend on.
        natureza(QStringLiteral("5102"), {{"GERA_COMISSAO", "2"}, {"GERA_DUPLICATA", "2"}});
        // The four decimals let the first test see the rounding: 2.3456 here is stored on the
        // invoice as 2.35.
        representante(1, 2.3456);
        cliente(1);
    }

    // Takes the map by value, so adding keys does not touch the caller's. The code and description
    // go in last and would replace the same keys in extra. Code 5102 gets the description "VENDA
    // 5102".
    void natureza(const QString& codigo, QVariantMap extra = {})
    {
        extra.insert(QStringLiteral("CADASTRO"), codigo);
        extra.insert(QStringLiteral("DESCRICAO"), QStringLiteral("VENDA ") + codigo);
        inserirNaEmpresa(QStringLiteral("NATUREZA_OPERACAO"), extra);
    }
    // The default "1" means an active representative; passing "2" makes an inactive one, which the
    // customer load refuses to put on the invoice.
    void representante(int codigo, double comissao, const QString& inativo = QStringLiteral("1"))
    {
        inserirNaEmpresa(QStringLiteral("REPRESENTANTE_VENDA"), {{"CADASTRO", codigo},
                                                                  {"NOME", QStringLiteral("REP %1").arg(codigo)},
                                                                  {"COMISSAO", comissao},
                                                                  {"TIPO_COMISSAO", QStringLiteral("Fatura")},
                                                                  {"INATIVO", inativo}});
    }
    // Builds a customer that passes the registration checks, then lays extra over it. A test can
    // so spoil one column at a time: an empty BAIRRO for the incomplete registration, INATIVO "2"
    // for the inactive one.
    void cliente(int codigo, QVariantMap extra = {})
    {
        QVariantMap v{{"CADASTRO", codigo},        {"NOME", QStringLiteral("CLIENTE %1").arg(codigo)},
                      {"BAIRRO", QStringLiteral("CENTRO")}, {"NUMERO_ENDERECO", QStringLiteral("10")},
                      {"ESTADO", QStringLiteral("SC")},     {"INATIVO", QStringLiteral("1")},
                      {"NATUREZA", QStringLiteral("5102")}, {"VENDEDOR", 1}};
        // QVariantMap::insert replaces the value of an existing key, so extra wins over the
        // defaults. An entry holding an empty QVariant turns a default into null, as customer 13
        // does with NATUREZA.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        inserirNaEmpresa(QStringLiteral("CLIENTE"), v);
    }
    // Takes the connection as a parameter so that the two-station test can open a second invoice
    // on its own connection. The other tests use the overload below, which passes the fixture's.
    std::unique_ptr<NotaFiscalVenda> nota(const db::Database& b)
    {
        auto n = std::make_unique<NotaFiscalVenda>(b, EmpresaAtual, cfg, 1);
        // Puts the invoice into insert state with the next number already shown. That number is a
        // proposal and reserves nothing: two invoices prepared one after the other can show the
        // same one.
        n->Limpar();
        return n;
    }
    std::unique_ptr<NotaFiscalVenda> nota() { return nota(banco); }
    // A new invoice of customer 1, ready to be stored.
    void preencher(NotaFiscalVenda& n, int cli = 1)
    {
        // Choosing the customer also brings nature, representative and commission, which is why
        // this one call is enough for Gravar to accept the invoice.
        n.EscolherCliente(cli);
    }
    // Adds the company to the parameters, so the SQL given here has to name :E. Keeping to the
    // company matters because the database may hold rows of others.
    QString valor(const QString& sql, QVariantMap p = {})
    {
        p.insert(QStringLiteral("E"), EmpresaAtual);
        return ler(sql, p);
    }
    // Reads one stored column of an invoice in series 1, past the invoice object, so it shows what
    // reached the database. Numbers come back as text without trailing zeros, such as "28" or
    // "52.5", and are compared that way.
    QString coluna(const char* col, int numero)
    {
        // The column name is spliced into the text because SQL parameters can stand for values but
        // not for identifiers.
        return valor(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                         .arg(QString::fromLatin1(col)),
                     {{"N", numero}});
    }
};

TEST_P(NotaFiscal, FirstInvoiceTakesNumberAndNsuOneWithItsDefaults)
{
    // Holds the answers for the message boxes the invoice opens. Answers are queued before the
    // call that will ask, since the box opens inside that call.
    ScriptedDialogs dialogos;
    auto n = nota();
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 1);
    EXPECT_EQ(n->ModoInclusao, 1);
    EXPECT_EQ(n->query1.field("MODELO_DOCUMENTO_FISCAL").asString(), QStringLiteral("01"));
    preencher(*n);
    ASSERT_TRUE(n->Gravar(false));
    // The mode goes from 1 on a new invoice to 0 once it is stored. A later Gravar on the same
    // object then updates the row instead of numbering a new one.
    EXPECT_EQ(n->ModoInclusao, 0);
    EXPECT_EQ(coluna("NSU_NOTA_FISCAL", 1), QStringLiteral("1"));
    EXPECT_EQ(coluna("STATUS", 1), QStringLiteral("Pendente"));
    EXPECT_EQ(coluna("OBSERVACAO_EXTRA_04", 1), QStringLiteral("OBS 4"));
    EXPECT_EQ(coluna("COMISSAO", 1), QStringLiteral("2.35"));
    EXPECT_EQ(coluna("TIPO_COMISSAO", 1), QStringLiteral("Fatura"));

    // The fourth observation line keeps what the insert gave it.
    n->query1.field("OBSERVACAO_EXTRA_04").setString(QStringLiteral("OUTRA"));
    // Changed in the same save as the fourth line. Its new text arriving in the table shows that
    // the update does write observation lines and that the fourth is the exception.
    n->query1.field("OBSERVACAO_EXTRA_01").setString(QStringLiteral("LINHA 1"));
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(coluna("OBSERVACAO_EXTRA_04", 1), QStringLiteral("OBS 4"));
    EXPECT_EQ(coluna("OBSERVACAO_EXTRA_01", 1), QStringLiteral("LINHA 1"));

    // Set before a fresh invoice is built, whose proposed model then turns from 01 to 55.
    cfg.utilizaNfe = true;
    EXPECT_EQ(nota()->query1.field("MODELO_DOCUMENTO_FISCAL").asString(), QStringLiteral("55"));
}

TEST_P(NotaFiscal, TableHoldsExactlyTheCataloguedColumns)
{
    // Firebird pads the names in its system tables with blanks, so without TRIM no name would
    // equal its entry in the catalogue.
    QStringList tabela = linhas("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'NOTA' "
                                "ORDER BY RDB$FIELD_POSITION");
    QStringList catalogo = registro_nota::nomesColunas();
    // Sorting both lists takes the column order out of the comparison. What remains is strict both
    // ways: a column missing from the catalogue fails the test, and so does a catalogued one
    // missing from the table.
    tabela.sort();
    catalogo.sort();
    EXPECT_EQ(tabela, catalogo);
}

TEST_P(NotaFiscal, TypedNumberTakenMeanwhileIsStoredUnderTheNextOne)
{
    ScriptedDialogs dialogos;
    // Written with plain SQL so that the series starts with a gap: 7 is taken, 1 to 6 are free.
    // The next number counts from the highest one, hence the 8 below.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 7, 'Pendente')", {{"E", EmpresaAtual}});
    auto n = nota();
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 8);
    // Marks the number as typed before the field is left. NumeroExit then finds 5 free and
    // switches to mode 2, in which the save tries the number shown.
    n->NumeroDigitado();
    n->NumeroExit(QStringLiteral("5"));
    EXPECT_EQ(n->ModoInclusao, 2);
    preencher(*n);
    // Another station stores number 5 first.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 5, 'Pendente')", {{"E", EmpresaAtual}});
    dialogos.answerOk();
    ASSERT_TRUE(n->Gravar(false));
    // The save does not look for the nearest free number. With 5 and 7 taken it stores under 8,
    // the highest plus one, not under 6, and tells the user because the number had been typed.
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O número 5 já estava em uso. A Nota Fiscal foi gravada com o número 8."));
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 8);
    EXPECT_EQ(coluna("NOME_CLIENTE", 8), QStringLiteral("CLIENTE 1"));
}

TEST_P(NotaFiscal, SaveFailingAfterTheInsertLeavesNoGap)
{
    ScriptedDialogs dialogos;
    auto n = nota();
    preencher(*n);
    // The hook runs inside the save's transaction, so an exception from it stands for a failure
    // halfway. Gravar lets it through to the caller after undoing the row.
    n->aoNumerarCabecalho = [](db::Transaction&) { throw std::runtime_error("falha"); };
    EXPECT_THROW(n->Gravar(false), std::runtime_error);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("0"));
    n->aoNumerarCabecalho = nullptr;
    // The same object is saved again without Limpar, so the failed attempt must have left it in a
    // state that can still be stored. A number or NSU used up by the first try would show as 2 in
    // the checks below.
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(valor("SELECT MAX(NUMERO) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT MAX(NSU_NOTA_FISCAL) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));
}

TEST_P(NotaFiscal, SaveRefusals)
{
    // One refusal: how to spoil the invoice, a piece of the message expected, and the field that
    // should receive the focus.
    struct Caso {
        const char* nome;
        std::function<void(NotaFiscalVenda&)> preparar;
        const char* mensagem;
        CampoNota campo;
    };
    // Nature 6102 must exist so that its case is refused for the state and not as unregistered,
    // the way 5999 is. Codes starting with 6 are for sales to another state, while customer 1 is
    // in SC like the company.
    natureza(QStringLiteral("6102"));
    natureza(QStringLiteral("3102"));
    // Apart from the first case, the entries choose customer 1 and then break one thing. The rest
    // of the header stays valid, so the refusal seen can be tied to that one change.
    const Caso casos[] = {
        {"sem cliente", [](NotaFiscalVenda&) {}, "Cliente da Nota Fiscal", CampoNota::Cliente},
        {"sem emissao", [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("EMISSAO").setNull(); },
         "Data da Emissão não Informada ou Inválida. Verifique...", CampoNota::Emissao},
        {"sem natureza", [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("NATUREZA_OPERACAO").setNull(); },
         "Natureza de Operação da Nota Fiscal", CampoNota::Natureza},
        {"natureza inexistente",
         [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("NATUREZA_OPERACAO").setString("5999"); },
         "Natureza de Operação 5999 não Cadastrada. Verifique...", CampoNota::Natureza},
        {"natureza de outro estado",
         [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("NATUREZA_OPERACAO").setString("6102"); },
         "O Cliente CLIENTE 1 está cadastrado no estado de SC.", CampoNota::Natureza},
        {"cliente inexistente",
         [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("CLIENTE").setInt(77); },
         "Cliente 77 não Cadastrado. Verifique...", CampoNota::Cliente},
        {"sem representante", [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("REPRESENTANTE").setNull(); },
         "Representante da Nota Fiscal", CampoNota::Representante},
        {"importacao", [](NotaFiscalVenda& n) {
             n.EscolherCliente(1);
             // Marks the invoice as an import and gives it a document number but no date, so the
             // check gets past the number and stops at the date.
             n.query1.field("NOTA_FISCAL_IMPORTACAO").setString("2");
             n.query1.field("NUMERO_DOCUMENTO_IMPORTACAO").setString("DI1");
         },
         "Data do (DI/DSI/DA) não Informado ou Inválido. Verifique...", CampoNota::Importacao},
        {"numero vazio", [](NotaFiscalVenda& n) { n.EscolherCliente(1); n.query1.field("NUMERO").setInt(0); },
         "Número da Nota Fiscal", CampoNota::Numero},
    };
    // Dialogs and invoice are built anew for each case, so neither an unused answer nor a field
    // left over from one refusal can influence the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        auto n = nota();
        CampoNota focado = CampoNota::Nenhum;
        // Records the field the invoice asks to focus. Starting from Nenhum, a refusal that asks
        // for no focus would fail the comparison below.
        n->focar = [&](CampoNota campo) { focado = campo; };
        c.preparar(*n);
        EXPECT_FALSE(n->Gravar(true));
        // Compared by content, because several entries hold just the distinguishing part of the
        // message. The text is read as UTF-8 for the sake of its accents.
        EXPECT_TRUE(dialogos.lastText().contains(QString::fromUtf8(c.mensagem))) << dialogos.lastText().toStdString();
        EXPECT_EQ(focado, c.campo);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("0"));
    }

    // A stored invoice keeps its nature; a cancelled one is not saved.
    ScriptedDialogs dialogos;
    auto n = nota();
    preencher(*n);
    ASSERT_TRUE(n->Gravar(false));
    // On a new invoice 6102 is refused because of the customer's state. On a stored one the
    // message is about changing the nature at all, so that rule is the one to answer here.
    n->query1.field("NATUREZA_OPERACAO").setString("6102");
    dialogos.answerOk();
    EXPECT_FALSE(n->Gravar(false));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Impossível alterar a Natureza de Operação da Nota Fiscal. Verifique..."));
    for (const char* status : {"Cancelada", "NFE Inutilizada", "NFE Denegada"}) {
        // The status is changed behind the object's back and the invoice opened again, which is
        // when NotaEditavel takes its value from it.
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"S", QString::fromUtf8(status)}});
        n->AbrirCabecalho(1);
        EXPECT_FALSE(n->NotaEditavel);
        dialogos.answerOk();
        EXPECT_FALSE(n->Gravar(false));
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal.")
                                           .arg(QString::fromUtf8(status)));
    }
}

TEST_P(NotaFiscal, LockedInvoiceStoresOnlyItsOpenFields)
{
    ScriptedDialogs dialogos;
    auto n = nota();
    preencher(*n);
    ASSERT_TRUE(n->Gravar(false));
    // The total of 50 has nothing behind it: the invoice has no items and no amounts. If saving a
    // locked invoice recalculated the totals, the 50 would be lost, so finding it later shows that
    // they were left alone.
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada', TOTAL = 50 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ASSERT_TRUE(n->AbrirCabecalho(1));
    EXPECT_FALSE(n->NotaEditavel);
    // The lock sits on the field itself. Writing a closed field throws at the assignment and does
    // not wait for the save to reject it.
    EXPECT_THROW(n->query1.field("CONTATO").setString("X"), db::Error);
    n->query1.field("VOLUME").setDouble(3);
    n->query1.field("VALOR_FRETE").isNull();
    // An authorised invoice still saves, with its open fields alone. That sets it apart from the
    // cancelled, voided and denied ones, where Gravar returns false.
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(coluna("VOLUME", 1), QStringLiteral("3"));
    EXPECT_EQ(coluna("TOTAL", 1), QStringLiteral("50"));
    // The customer is not reloaded on a locked invoice.
    n->RecarregarCliente();
    EXPECT_EQ(n->query1.field("CLIENTE").asInt(), 1);
}

TEST_P(NotaFiscal, TotalCarriesHeaderAmountsAndNatureAdditionsOnce)
{
    ScriptedDialogs dialogos;
    // SOMA_ICMS_TOTAL_NOTA "2" makes the nature add the ICMS to the invoice total. Customer 2
    // carries this nature, so choosing the customer brings the rule along.
    natureza(QStringLiteral("5101"), {{"SOMA_ICMS_TOTAL_NOTA", "2"}, {"GERA_COMISSAO", "2"}});
    cliente(2, {{"NATUREZA", QStringLiteral("5101")}});
    auto n = nota();
    preencher(*n, 2);
    n->query1.field("VALOR_ICMS").setDouble(18);
    n->query1.field("VALOR_FRETE").setDouble(10);
    ASSERT_TRUE(n->Gravar(false));
    // There are no items, so the total is the ICMS of 18 plus the freight of 10.
    EXPECT_EQ(coluna("TOTAL", 1), QStringLiteral("28"));
    // Repeated saves would expose a total built on the previous one: adding the ICMS again would
    // give 46 after the first repeat.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(coluna("TOTAL", 1), QStringLiteral("28"));
    // The discount lowers the total from 28 to 23, which is the figure the second object must
    // arrive at as well.
    n->query1.field("VALOR_DESCONTO").setDouble(5);
    ASSERT_TRUE(n->Gravar(false));
    // Read again from the database, the total still counts the ICMS once.
    auto outra = nota();
    ASSERT_TRUE(outra->AbrirCabecalho(1));
    ASSERT_TRUE(outra->Gravar(false));
    EXPECT_EQ(coluna("TOTAL", 1), QStringLiteral("23"));
}

TEST_P(NotaFiscal, CustomerLoad)
{
    ScriptedDialogs dialogos;
    // Carrier 7 has a plate of SC and carrier 8 has none. The customers below combine them with
    // differing states to show when the plate is taken over.
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 7}, {"NOME", "TRANSP"}, {"PLACA", "ABC1234"}, {"ESTADO_PLACA", "SC"}});
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 8}, {"NOME", "REDESP"}});
    representante(2, 5, QStringLiteral("2"));
    cliente(10, {{"INATIVO", "2"}});
    cliente(11, {{"BAIRRO", ""}});
    cliente(12, {{"TRANSPORTADORA", 7}, {"REDESPACHO", 8}});
    // The empty QVariant removes the default nature, so this customer brings none and the invoice
    // still shows 5102 after the load.
    cliente(13, {{"TRANSPORTADORA", 7}, {"ESTADO", "PR"}, {"NATUREZA", QVariant()}});
    cliente(14, {{"REDESPACHO", 8}});
    cliente(15, {{"VENDEDOR", 2}});
    cliente(16, {{"TRANSPORTADORA", 7}, {"ESTADO", "EX"}});

    auto n = nota();
    // The customers are loaded one after another into the same invoice. What an earlier one left
    // behind is therefore part of the later checks, and changing the order would change the
    // expected values.
    n->EscolherCliente(12);
    EXPECT_EQ(n->query1.field("NOME_TRANSPORTADORA").asString(), QStringLiteral("TRANSP"));
    EXPECT_EQ(n->query1.field("PLACA").asString(), QStringLiteral("ABC1234"));
    EXPECT_EQ(n->query1.field("NOME_REDESPACHO").asString(), QStringLiteral("REDESP"));
    EXPECT_EQ(n->query1.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5102"));
    // A redispatch without a carrier is not taken: the invoice keeps its own.
    n->EscolherCliente(14);
    EXPECT_EQ(n->query1.field("CLIENTE").asInt(), 14);
    EXPECT_EQ(n->query1.field("NOME_REDESPACHO").asString(), QStringLiteral("REDESP"));
    EXPECT_EQ(n->query1.field("NOME_TRANSPORTADORA").asString(), QStringLiteral("TRANSP"));

    // Another state: the carrier's plates do not come (the invoice keeps its own).
    n->query1.field("PLACA").setString(QStringLiteral("OLD0001"));
    n->EscolherCliente(13);
    EXPECT_EQ(n->query1.field("PLACA").asString(), QStringLiteral("OLD0001"));
    EXPECT_EQ(n->query1.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5102"));
    EXPECT_TRUE(n->query1.field("NOTA_FISCAL_EXPORTACAO").isNull());
    // Customer 16 has state EX, which differs from the plate's SC just as PR does, yet here the
    // carrier's plate is taken and replaces OLD0001. The state comparison makes an exception for
    // EX.
    n->EscolherCliente(16);
    EXPECT_EQ(n->query1.field("PLACA").asString(), QStringLiteral("ABC1234"));

    // Inactive representative: emptied, commission 0.
    n->EscolherCliente(15);
    // Customer 15 is accepted although its representative 2 is inactive. The customer stays on the
    // invoice and the representative alone is dropped.
    EXPECT_TRUE(n->query1.field("REPRESENTANTE").isNull());
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 0);

    // An empty district: the question, then the warning; the invoice keeps the customer it had.
    dialogos.answer(ui::Button::No).answerOk();
    n->EscolherCliente(11);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Campo Bairro do Cadastro do Cliente está Vazio")));
    // The question named what the registration lacks.
    ASSERT_GE(dialogos.shown().size(), 2u);
    // The warning is the last box shown, so the question is the one before it. The size check
    // above keeps this index from running below zero.
    const QString pergunta = dialogos.shown()[dialogos.shown().size() - 2].text;
    EXPECT_TRUE(pergunta.startsWith(QStringLiteral("O Cliente informado está com o cadastro incompleto."))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("\rFalta informar no Cadastro do Cliente: Bairro"))) << pergunta.toStdString();
    // Number 15 is the customer chosen just before. Declining the incomplete registration leaves
    // that choice whole, whereas the inactive customer below empties the customer fields.
    EXPECT_EQ(n->query1.field("CLIENTE").asInt(), 15);
    EXPECT_EQ(n->query1.field("NOME_CLIENTE").asString(), QStringLiteral("CLIENTE 15"));

    // Inactive: warned and the customer part emptied.
    dialogos.answerOk();
    n->EscolherCliente(10);
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("Está configurado como Inativo. Verifique...")));
    EXPECT_TRUE(n->query1.field("CLIENTE").isNull());
    EXPECT_TRUE(n->query1.field("NOME_CLIENTE").isNull());
    EXPECT_EQ(n->query1.field("VENDA_A_CONSUMIDOR_FINAL").asString(), QStringLiteral("1"));

    // Typed: an empty field clears the customer part too.
    n->EscolherCliente(1);
    // setText enters the value as the user would, with the reactions of typing. Clearing the code
    // therefore also takes the commission to 0.
    n->query1.field("CLIENTE").setText(QString());
    EXPECT_TRUE(n->query1.field("CLIENTE").isNull());
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 0);
}

// The invoice shows the customer's address in one line and the state
// registration as its type describes it.
TEST_P(NotaFiscal, CustomerAddressLineAndStateRegistrationAsShown)
{
    ScriptedDialogs dialogos;
    struct Caso {
        const char* tipoIe;
        const char* mostrado;
    };
    int numero = 0;
    for (const Caso& c : {Caso{"ISENTO", "ISENTO"}, Caso{"NÃO CONTRIBUINTE", "NÃO CONTRIBUINTE"},
                          Caso{"Contribuinte", "123.456"}}) {
        SCOPED_TRACE(c.tipoIe);
        ++numero;
        // The address is written on the invoice row and customer 1 has no street of its own, so
        // the line shown must come from the invoice. The two fields checked below are not in this
        // insert; they are composed from the columns that are.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, ENDERECO_CLIENTE, BAIRRO_CLIENTE, "
                 "CIDADE_CLIENTE, ESTADO_CLIENTE, IE_RG_CLIENTE, TIPO_IE) VALUES (:E, 1, :N, 'Pendente', 1, 'RUA A', "
                 "'CENTRO', 'JOINVILLE', 'SC', '123.456', :T)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", QString::fromUtf8(c.tipoIe)}});
        auto n = nota();
        ASSERT_TRUE(n->AbrirCabecalho(numero));
        EXPECT_EQ(n->query1.field("ENDERECO_COMPLETO_CLIENTE").asString(), QStringLiteral("RUA A, CENTRO JOINVILLE - SC"));
        // The registration number 123.456 is the same in the three rows. The first two types are
        // shown in its place, and just the contributor shows the number.
        EXPECT_EQ(n->query1.field("TIPO_IE_DESCRICAO").asString(), QString::fromUtf8(c.mostrado));
    }
}

// The customer load takes the header ICMS rate for the product of the item
// row the user is on: its differentiated rate when it uses one.
TEST_P(NotaFiscal, CustomerLoadRateFollowsTheCurrentItemsProduct)
{
    ScriptedDialogs dialogos;
    // Switches ICMS on for the natures of the company; the rows from SetUp do not set this column.
    executar("UPDATE NATUREZA_OPERACAO SET INCIDE_ICMS = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // UPDATE OR INSERT copes with a rate row for SC that already exists, where a plain insert
    // would break on the key. The general rates are 17 and the differentiated one is 7, so the
    // result tells which was used.
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
             "ALIQUOTA_DIFERENCIADA) VALUES (:E, 'SC', 17, 17, 7)",
             {{"E", EmpresaAtual}});
    inserirNaEmpresa(QStringLiteral("PRODUTO"), {{"CADASTRO", 10}, {"DESCRICAO", QStringLiteral("COMUM")},
                                                 {"USA_ALIQUOTA_DIFERENCIADA", QStringLiteral("1")}});
    inserirNaEmpresa(QStringLiteral("PRODUTO"), {{"CADASTRO", 11}, {"DESCRICAO", QStringLiteral("DIFERENCIADO")},
                                                 {"USA_ALIQUOTA_DIFERENCIADA", QStringLiteral("2")}});
    struct Caso {
        int produto;
        double aliquota;
    };
    // Product 0 stands for an invoice without a current item. It and product 10, which has no
    // differentiated rate, give 17; product 11 gives 7.
    for (const Caso& c : {Caso{0, 17}, Caso{10, 17}, Caso{11, 7}}) {
        SCOPED_TRACE(c.produto);
        auto n = nota();
        // The invoice asks for the current product through this callback while it loads the
        // customer, so it has to be set before EscolherCliente.
        n->produtoItemAtual = [&c] { return c.produto; };
        n->EscolherCliente(1);
        EXPECT_EQ(n->query1.field("ALIQUOTA_ICMS").asDouble(), c.aliquota);
        // The nature's own rule takes no product into account.
        n->EscolherNatureza(QStringLiteral("5102"));
        EXPECT_EQ(n->query1.field("ALIQUOTA_ICMS").asDouble(), 17);
    }
}

TEST_P(NotaFiscal, CarrierVehiclesAndDriver)
{
    ScriptedDialogs dialogos;
    // Three carriers for three situations: 20 has no vehicle, 21 has one tractor with a driver and
    // one trailer, 22 has two tractors and so no obvious plate.
    for (int t : {20, 21, 22})
        inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", t}, {"NOME", QStringLiteral("T%1").arg(t)}});
    inserirNaEmpresa("IT_TRANSPORTADORA_MOTORISTA", {{"CADASTRO", 21}, {"SEQ", 1}, {"NOME", "JOAO"}});
    inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 21}, {"CODIGO_INTERNO", 1}, {"TIPO", "Tração"},
                                                   {"PLACA", "AAA1111"}, {"ESTADO_PLACA", "SC"}, {"MOTORISTA", 1}});
    inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 21}, {"CODIGO_INTERNO", 2}, {"TIPO", "Reboque"},
                                                   {"PLACA", "RRR1111"}, {"ESTADO_PLACA", "SC"}});
    for (int i : {1, 2})
        inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 22}, {"CODIGO_INTERNO", i}, {"TIPO", "Tração"},
                                                       {"PLACA", QStringLiteral("BBB000%1").arg(i)}, {"ESTADO_PLACA", "SC"}});
    auto n = nota();
    preencher(*n);
    // With a single tractor and a single trailer there is nothing to choose, so both plates are
    // filled in, and the driver comes from the tractor's record.
    n->EscolherTransportadora(21);
    EXPECT_EQ(n->query1.field("PLACA").asString(), QStringLiteral("AAA1111"));
    EXPECT_EQ(n->query1.field("PLACA_REBOQUE").asString(), QStringLiteral("RRR1111"));
    EXPECT_EQ(n->query1.field("NOME_MOTORISTA").asString(), QStringLiteral("JOAO"));
    // Two tractors: the plate stays empty and the driver as it was.
    n->EscolherTransportadora(22);
    EXPECT_TRUE(n->query1.field("PLACA").isNull());
    // Driver 1 belongs to carrier 21, chosen before. With two tractors the plate is cleared but
    // this driver stays, unlike with carrier 20, where both go.
    EXPECT_EQ(n->query1.field("MOTORISTA").asInt(), 1);
    // No tractor at all: plate and driver empty.
    n->EscolherTransportadora(20);
    EXPECT_TRUE(n->query1.field("PLACA").isNull());
    EXPECT_TRUE(n->query1.field("MOTORISTA").isNull());
    // The plate lookup closed without a choice changes nothing; an unchanged
    // plate keeps a driver chosen by hand.
    n->EscolherTransportadora(21);
    n->query1.field("MOTORISTA").setInt(9);
    n->EscolherPlaca(QString(), false);
    // PlacaEnter notes the plate on entering the field, and PlacaExit compares with it. Leaving
    // with the same AAA1111 counts as no change; otherwise the vehicle's driver 1 would replace
    // the 9.
    n->PlacaEnter();
    n->PlacaExit(QStringLiteral("AAA1111"));
    EXPECT_EQ(n->query1.field("MOTORISTA").asInt(), 9);
    // An empty plate is a real change: the state of the plate and the driver are cleared along
    // with it.
    n->PlacaExit(QString());
    EXPECT_TRUE(n->query1.field("UF_PLACA").isNull());
    EXPECT_TRUE(n->query1.field("MOTORISTA").isNull());
}

TEST_P(NotaFiscal, DaysIndicatorCommissionAndOrder)
{
    ScriptedDialogs dialogos;
    // The opposite of 5102: this nature generates neither receivable titles nor commission.
    // Payment days are refused under it and the commission falls to 0.
    natureza(QStringLiteral("5949"), {{"GERA_DUPLICATA", "1"}, {"GERA_COMISSAO", "1"}});
    executar("UPDATE OR INSERT INTO INDICADOR_FORMA_PAGAMENTO (CADASTRO, DESCRICAO) VALUES (2, 'SEM PAGAMENTO')");
    auto n = nota();
    preencher(*n);
    // Entered while the nature is still 5102, under which days are accepted. The same text in
    // DIAS_02 is refused after the change of nature.
    n->query1.field("DIAS_01").setText(QStringLiteral("30"));
    EXPECT_EQ(n->query1.field("DIAS_01").asInt(), 30);
    n->EscolherNatureza(QStringLiteral("5949"));
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 0);
    dialogos.answerOk();
    // The refusal shows its message and then throws SilentAbort, which breaks off the entry
    // without a second message. The field keeps its 0.
    EXPECT_THROW(n->query1.field("DIAS_02").setText(QStringLiteral("30")), ui::SilentAbort);
    EXPECT_EQ(n->query1.field("DIAS_02").asInt(), 0);
    // Emptying the field is accepted even under this nature, without a message; no answer is
    // queued for one.
    n->query1.field("DIAS_02").setText(QString());
    EXPECT_EQ(n->query1.field("DIAS_02").asInt(), 0);
    n->EscolherIndicador(2);
    EXPECT_EQ(n->query1.field("INDICADOR_FORMA_PAGAMENTO").asInt(), 2);

    // The account: found by its code; a field emptied empties it and its description.
    inserirNaEmpresa(QStringLiteral("PLANO_CONTAS"), {{"CADASTRO", QStringLiteral("1.1")}, {"DESCRICAO", QStringLiteral("VENDAS")}});
    // The three texts run in this order so that the empty one finds an account to remove. The
    // unknown 9.9 ends the same way as the empty text, with both fields blank and no message.
    for (const auto& [texto, conta, descricao] :
         {std::tuple{"1.1", "1.1", "VENDAS"}, std::tuple{"", "", ""}, std::tuple{"9.9", "", ""}}) {
        SCOPED_TRACE(texto);
        n->PlanoContasExit(QLatin1String(texto));
        EXPECT_EQ(n->query1.field("PLANO_CONTAS").asString(), QLatin1String(conta));
        EXPECT_EQ(n->query1.field("DESCRICAO_PLANO_CONTAS").asString(), QLatin1String(descricao));
    }

    // Typed commission: rounded; a minus sign is refused.
    n->EscolherNatureza(QStringLiteral("5102"));
    // Typed with a decimal comma; 3,456 is rounded to 3.46, the same two places as the
    // representative's own percentage.
    n->query1.field("COMISSAO").setText(QStringLiteral("3,456"));
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 3.46);
    dialogos.answerOk();
    // Unlike the refused days, this refusal does not throw. The message is shown, the call returns
    // and the earlier 3.46 is still there.
    n->query1.field("COMISSAO").setText(QStringLiteral("-1"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 3.46);

    // The order's customer is loaded with its data.
    cliente(30, {{"CONTATO", "ANA"}});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 40, 30, 'Pendente')",
             {{"E", EmpresaAtual}});
    // Choosing the order brings its number and its customer 30, whose contact ANA shows that the
    // whole customer load ran and not just the code was copied.
    n->EscolherPedido(40);
    EXPECT_EQ(n->query1.field("NUMERO_PEDIDO").asInt(), 40);
    EXPECT_EQ(n->query1.field("CONTATO").asString(), QStringLiteral("ANA"));
    dialogos.answerOk();
    n->PedidoExit(QStringLiteral("41"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido Inexistente. Verifique!"));
}

TEST_P(NotaFiscal, CommittedCommissionKeepsRepresentativeAndPercentage)
{
    ScriptedDialogs dialogos;
    cfg.permiteAlterarComisEmpenhada = true;
    // The two settings disagree: cfg permits the change, while the company parameter holds "1",
    // the value for no. The refusals below show that the parameter is the one that counts.
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    representante(2, 4);
    auto n = nota();
    preencher(*n);
    ASSERT_TRUE(n->Gravar(false));
    // Before any commitment the representative changes freely.
    n->EscolherRepresentante(2);
    EXPECT_EQ(n->query1.field("REPRESENTANTE").asInt(), 2);
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 4);
    ASSERT_TRUE(n->Gravar(false));
    // The commitment is recorded on the receivable title and not on the invoice. The open invoice
    // is not read again afterwards, so the refusals below come from a look at the titles at the
    // moment of the change.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, STATUS_COMISSAO_FATURA) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 'Empenhado')",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    n->EscolherRepresentante(1);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Comissão do Representante REP 2\n já foi Empenhada. Impossível "
                                                  "Alterar o Representante na Nota Fiscal."));
    EXPECT_EQ(n->query1.field("REPRESENTANTE").asInt(), 2);
    dialogos.answerOk();
    // The percentage has its own guard with its own ending to the message. After it the commission
    // is still the 4 of representative 2.
    n->query1.field("COMISSAO").setText(QStringLiteral("1"));
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("Impossível Alterar o Percentual da Comissão na Nota Fiscal.")));
    EXPECT_DOUBLE_EQ(n->query1.field("COMISSAO").asDouble(), 4);
}

TEST_P(NotaFiscal, DollarRateConvertsItemPricesAndSeriesStartsItsOwnNumbers)
{
    ScriptedDialogs dialogos;
    auto n = nota();
    preencher(*n);
    ASSERT_TRUE(n->Gravar(false));
    inserirNaEmpresa(QStringLiteral("PRODUTO"), {{"CADASTRO", 10}, {"DESCRICAO", QStringLiteral("PRODUTO")},
                                                 {"TIPO_PRODUTO", QStringLiteral("2")}, {"INATIVO", QStringLiteral("1")}});
    // Two items of quantity 3 at 10.00 and 3.333. The second price is there for the rounding: its
    // converted value does not fit in two decimals.
    for (const double v : {10.00, 3.333}) {
        QVariantMap i{{"PRODUTO", 10}, {"QUANTIDADE", 3}, {"VALOR", v}, {"ALIQUOTA_ICMS", 10}};
        // Items are stored through the item routine, in the invoice's own transaction, so that
        // their totals exist before the rate changes. The header is opened again below to pick
        // them up.
        ASSERT_TRUE(itens_nota::GravarItemNota(n->trnota, EmpresaAtual, 1, 1, i, itens_nota::ParametrosItemNota()).gravado);
    }
    n->AbrirCabecalho(1);
    // A header value typed and not stored yet survives the conversion.
    n->query1.field("CONTATO").setString(QStringLiteral("JOANA"));
    // The new rate goes into a field of its own beside the stored one, because the conversion
    // multiplies by new over old. Here the old rate is 1, so a price of 10 becomes 52.5.
    n->query1.field("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(5.25);
    n->TaxaConversaoDolarExit();
    // Items, their taxes and the header totals follow at once, before any save.
    EXPECT_EQ(valor("SELECT VALOR FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 1"), QStringLiteral("52.5"));
    EXPECT_EQ(valor("SELECT TOTAL FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 1"), QStringLiteral("157.5"));
    // The unit price keeps its decimals: 3.333 times 5.25 is 17.49825. The line total alone is
    // rounded, 52.49475 to 52.49; a price rounded first to 17.50 would have given 52.50.
    EXPECT_EQ(valor("SELECT VALOR FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 2"), QStringLiteral("17.49825"));
    EXPECT_EQ(valor("SELECT TOTAL FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 2"), QStringLiteral("52.49"));
    // The two line totals, 157.50 and 52.49, make 209.99 in the table and in the open header
    // alike.
    EXPECT_EQ(coluna("TOTAL_PRODUTO", 1), QStringLiteral("209.99"));
    EXPECT_EQ(n->query1.field("TOTAL_PRODUTO").asDouble(), 209.99);
    EXPECT_EQ(n->query1.field("CONTATO").asString(), QStringLiteral("JOANA"));
    // The rate is stored with the prices it converted, before any save.
    EXPECT_EQ(coluna("TAXA_CONVERSAO_DOLAR", 1), QStringLiteral("5.25"));
    // The save must not convert a second time. Rate and total are expected unchanged, while the
    // contact typed before the conversion is now stored.
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(coluna("TAXA_CONVERSAO_DOLAR", 1), QStringLiteral("5.25"));
    EXPECT_EQ(coluna("TOTAL", 1), QStringLiteral("209.99"));
    EXPECT_EQ(coluna("CONTATO", 1), QStringLiteral("JOANA"));
    // A rate of 0 or the same rate is set back.
    n->query1.field("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(0);
    n->TaxaConversaoDolarExit();
    EXPECT_DOUBLE_EQ(n->query1.field("TAXA_CONVERSAO_DOLAR_NOVA").asDouble(), 5.25);
    // A stored rate of 0 with items cannot be converted.
    executar("UPDATE NOTA SET TAXA_CONVERSAO_DOLAR = 0 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    n->AbrirCabecalho(1);
    n->query1.field("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(2);
    dialogos.answerOk();
    n->TaxaConversaoDolarExit();
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Taxa de Conversão do Dólar")));
    EXPECT_EQ(valor("SELECT VALOR FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 1"), QStringLiteral("52.5"));

    // Passing through the series unchanged keeps the invoice open, and a
    // new invoice what was typed in it.
    n->AbrirCabecalho(1);
    // Leaving the series field reacts to a changed value alone. If it started a new invoice here,
    // the open one would be lost, which the state and number below would reveal.
    ASSERT_TRUE(n->SerieExit(QStringLiteral("1")));
    EXPECT_NE(n->query1.state(), db::DatasetState::Insert);
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 1);
    n->Limpar();
    n->query1.field("CONTATO").setString(QStringLiteral("PEDRO"));
    ASSERT_TRUE(n->SerieExit(QStringLiteral("1")));
    EXPECT_EQ(n->query1.field("CONTATO").asString(), QStringLiteral("PEDRO"));

    // Another series numbers on its own and keeps the number shown.
    ASSERT_TRUE(n->SerieExit(QStringLiteral("2")));
    EXPECT_EQ(n->serie(), 2);
    // Series 2 is empty, so its first number is 1, although series 1 already holds a number 1. The
    // mode becomes 2, as after a typed number.
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 1);
    EXPECT_EQ(n->ModoInclusao, 2);
}

// Adds what a paid title touches: account 3 with an opening balance of 100 and a cash form of
// payment. The balance and the count of its lines show whether a delete reversed the payment, and
// how often.
class ExclusaoNota : public NotaFiscal {
protected:
    void SetUp() override
    {
        NotaFiscal::SetUp();
        // An administrator deletes (the password a user who is not one meets
        // has its own case).
        UsuarioAdministrador = true;
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 3, 'CAIXA', 'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        // The account is created with balance 0 and brought to 100 by a real posting, so that it
        // starts with one line in IT_CONTA matching its balance.
        LancarContaCorrente(3, QStringLiteral("Abertura"), QStringLiteral("Ref"), QStringLiteral("receita"),
                            QStringLiteral(" "), QStringLiteral("01/02/2024"), 100, 0);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
    }
    // A stored invoice with one title paid 30,00 in cash on account 3.
    std::unique_ptr<NotaFiscalVenda> notaPaga()
    {
        auto n = nota();
        preencher(*n);
        // EXPECT is used because the fatal ASSERT macros of GoogleTest need a function returning
        // void, and this one returns the invoice.
        EXPECT_TRUE(n->Gravar(false));
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                 "VALUES (:E, 'NF', 1, 1, 1, 1, 30, 0)",
                 {{"E", EmpresaAtual}});
        // The payment row is inserted directly and posts nothing, so account 3 stays at 100.
        // Reversing it on deletion therefore takes the balance to 70 and not back to a former
        // value.
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, CONTA, "
                 "FORMA_PAGAMENTO) VALUES (:E, 'NF', 1, 1, 1, 1, 1, '2024-03-01', 30, 3, 1)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NOTA_VENCIMENTOS (EMPRESA, SERIE, NUMERO, PARCELA, VALOR) VALUES (:E, 1, 1, 1, 30)",
                 {{"E", EmpresaAtual}});
        // The title and its payment were added behind the invoice object, so it is opened again
        // before being handed to the test.
        n->AbrirCabecalho(1);
        return n;
    }
    QString saldo() { return valor("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 3"); }
    QString linhasConta() { return valor("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 3"); }
};

// A pending invoice whose title was paid goes, with the payment, only past
// the password deleting a paid title asks of a user who is not an administrator.
TEST_P(ExclusaoNota, APaidTitleGoesWithTheInvoiceOnlyPastThePassword)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    bool pediu = false;
    // Answers the password prompt without the right password and notes that it was shown. The
    // delete then ends quietly, with no exception, and the checks below find everything in place.
    telasteste::responderSenhaPrevencao(&pediu);
    dialogos.answer(ui::Button::Yes);
    n->Excluir();
    EXPECT_TRUE(pediu);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), QStringLiteral("1"));
    EXPECT_EQ(saldo(), QStringLiteral("100"));
    n->AbrirCabecalho(1);
    // Reset so that the second check proves a second prompt. A password given once does not carry
    // over, and the earlier true would hide a missing question.
    pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    dialogos.answer(ui::Button::Yes);
    n->Excluir();
    EXPECT_TRUE(pediu);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("0"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), QStringLiteral("0"));
}

TEST_P(ExclusaoNota, CashPaidTitleIsReversedOnceAndAFailureKeepsEverything)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    // The hook is called during the delete, inside its transaction. Throwing from it shows that
    // titles, payment and account are undone together.
    n->passoExclusao = [](const QString&) { throw std::runtime_error("queda"); };
    dialogos.answer(ui::Button::Yes);
    EXPECT_THROW(n->Excluir(), std::runtime_error);
    EXPECT_EQ(saldo(), QStringLiteral("100"));
    EXPECT_EQ(linhasConta(), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));

    n->passoExclusao = nullptr;
    dialogos.answer(ui::Button::Yes);
    // The same object deletes after the failed attempt without being opened again, so the failure
    // must leave it usable.
    n->Excluir();
    // One reversal takes 100 to 70; a reversal left over from the failed attempt would make it 40.
    // The second account line is that reversal, added beside the opening one.
    EXPECT_EQ(saldo(), QStringLiteral("70"));
    EXPECT_EQ(linhasConta(), QStringLiteral("2"));
    for (const char* t : {"NOTA", "RECEBER", "IT_RECEBER", "NOTA_VENCIMENTOS"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(t))),
                  QStringLiteral("0"))
            << t;
    EXPECT_EQ(n->ModoInclusao, 1);
}

TEST_P(ExclusaoNota, Guards)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    // Declining the question clears the screen and deletes nothing.
    dialogos.answer(ui::Button::No);
    // After No the screen holds a new invoice. The next call relies on this: with nothing stored
    // on display, Excluir refuses at once and asks no question.
    n->Excluir();
    EXPECT_EQ(n->query1.state(), db::DatasetState::Insert);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));
    // An unsaved invoice.
    dialogos.answerOk();
    n->Excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    // A cheque of the titles that left the company.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, STATUS) VALUES (:E, 1, 'Repassado')", {{"E", EmpresaAtual}});
    // Ties the cheque to payment item 1 of the title. The delete has to follow this link from the
    // invoice to find a cheque that has been passed on.
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO) VALUES (:E, 'NF', 1, 1, 1, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    n->AbrirCabecalho(1);
    // Two answers, because the cheques are looked at after the user has confirmed: Yes for the
    // question, OK for the refusal.
    dialogos.answer(ui::Button::Yes).answerOk();
    n->Excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal possuí Cheques que já foram Repassados ao Fornecedor.\r"
                                                  "Impossível Excluir a Nota Fiscal do Cliente. Verifique..."));
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Depósito' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dialogos.answer(ui::Button::Yes).answerOk();
    // Called without opening the invoice again: the previous refusal left it on screen. The
    // cheque's new status is read afresh and quoted in the message.
    n->Excluir();
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("\"Depósito\"")));
    EXPECT_EQ(saldo(), QStringLiteral("100"));
    // Not pending.
    executar("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    n->AbrirCabecalho(1);
    // One answer is enough here, since the invoice's own status is checked before the question is
    // asked.
    dialogos.answerOk();
    n->Excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal Faturada. Impossível excluir a referida Nota Fiscal."));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));
}

// Another station transmits the invoice after this one opened it, before
// "Excluir" or while its question is read: the stored status refuses the
// delete and nothing of the invoice goes.
TEST_P(ExclusaoNota, AnInvoiceTransmittedMeanwhileIsNotDeleted)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    // Changes the status as another station would, leaving the open invoice object with what it
    // read before.
    auto transmitir = [&](const char* status) {
        executar(QStringLiteral("UPDATE NOTA SET STATUS = '%1' WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1")
                     .arg(QString::fromLatin1(status)),
                 {{"E", EmpresaAtual}});
    };
    transmitir("NFE Gerada");
    dialogos.answerOk();
    // The object still believes the invoice is pending. The refusal with the new status shows that
    // Excluir reads the stored one, before asking its question.
    n->Excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal NFE Gerada. Impossível excluir a referida Nota Fiscal."));

    transmitir("Pendente");
    n->AbrirCabecalho(1);
    // The function runs while the question is being answered, so the status changes after the
    // first check has passed. A second check after the answer has to catch it, and the queued OK
    // is for its message.
    dialogos.answer(ui::Button::Yes, [&] { transmitir("NFE Autorizada"); }).answerOk();
    n->Excluir();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Nota Fiscal NFE Autorizada. Impossível excluir a referida Nota Fiscal."));
    for (const char* t : {"NOTA", "RECEBER", "IT_RECEBER", "NOTA_VENCIMENTOS"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(t))),
                  QStringLiteral("1"))
            << t;
    EXPECT_EQ(coluna("STATUS", 1), QStringLiteral("NFE Autorizada"));
    EXPECT_EQ(saldo(), QStringLiteral("100"));
}

// Payments of the invoice's own instalments (before its authorisation) go
// back out of their accounts with the invoice, each as it was posted: a
// receipt on a cash account, an expense on a customer-advance account.
TEST_P(ExclusaoNota, InstalmentPaymentsAreReversedAsTheyWerePosted)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 5, 'ADIANT', "
             "'Adiantamento Cliente', 0)",
             e);
    // The instalment of 70 is split into two payments, 50 on cash account 3 and 20 on advance
    // account 5, so one delete has to reverse postings of both directions.
    executar("INSERT INTO IT_NOTA_PARCELA (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, DIAS) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 70, 0)",
             e);
    executar("INSERT INTO IT_NOTA_PARCELA_PAGAMENTO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, "
             "VALOR, CONTA, FORMA_PAGAMENTO) VALUES (:E, 'NF', 1, 1, 1, 1, 1, '2024-03-01', 50, 3, 1)",
             e);
    executar("INSERT INTO IT_NOTA_PARCELA_PAGAMENTO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, "
             "VALOR, CONTA, FORMA_PAGAMENTO) VALUES (:E, 'NF', 1, 1, 1, 1, 2, '2024-03-01', 20, 5, 1)",
             e);
    // A receipt raises a balance and an expense lowers it: account 3 goes from 100 to 150 and
    // account 5 from 0 to -20. The history text is what the last check will find beside the
    // reversal.
    LancarContaCorrente(3, QStringLiteral("Cobrança NF 1/1 Parc. 1"), QStringLiteral("ACME ( 1 )"),
                        QStringLiteral("receita"), QString(), QStringLiteral("01/03/2024"), 50, 1);
    LancarContaCorrente(5, QStringLiteral("Cobrança NF 1/1 Parc. 1"), QStringLiteral("ACME ( 1 )"),
                        QStringLiteral("despesa"), QString(), QStringLiteral("01/03/2024"), 20, 1);
    const QString saldoAdiantamento = QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 5");
    ASSERT_EQ(saldo(), QStringLiteral("150"));
    ASSERT_EQ(valor(saldoAdiantamento), QStringLiteral("-20"));

    // A failure after the reversals leaves the accounts as they were.
    n->AbrirCabecalho(1);
    n->passoExclusao = [](const QString&) { throw std::runtime_error("queda"); };
    dialogos.answer(ui::Button::Yes);
    EXPECT_THROW(n->Excluir(), std::runtime_error);
    EXPECT_EQ(saldo(), QStringLiteral("150"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E"), QStringLiteral("2"));

    n->passoExclusao = nullptr;
    dialogos.answer(ui::Button::Yes);
    n->Excluir();
    // The title's 30 (never posted here) and the instalment's 50 leave account 3.
    EXPECT_EQ(saldo(), QStringLiteral("70"));
    EXPECT_EQ(valor(saldoAdiantamento), QStringLiteral("0"));
    // The inner query sorts before LIST joins, which gives a predictable text. It shows that the
    // original line is kept and a reversal is added beside it.
    EXPECT_EQ(valor("SELECT LIST(HISTORICO, ' | ') FROM (SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND "
                    "CONTA = 5 ORDER BY HISTORICO)"),
              QStringLiteral("Cobrança NF 1/1 Parc. 1 | Estorno NF 1 Parc. 1"));
    for (const char* t : {"NOTA", "IT_NOTA_PARCELA", "IT_NOTA_PARCELA_PAGAMENTO"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(t))),
                  QStringLiteral("0"))
            << t;
}

// The titles go as the receivables undo their payments: a payment made by
// identifying an unidentified deposit gives the deposit its balance back,
// the pending-interest title a payment created goes with it, and a bank fee
// the payment posted is reversed: the account, the deposit and the titles
// as before the payments.
TEST_P(ExclusaoNota, TitlesGiveBackDepositsInterestTitlesAndFees)
{
    ScriptedDialogs dialogos;
    auto n = notaPaga();
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 2, 'DEPOSITO', "
             "'Contábil')",
             e);
    executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, 12, 3, "
             "'2024-03-01', 50, 50, 'Pendente')",
             e);
    // Packs what a delete must restore into one text: balance of account 3, balance and status of
    // deposit 12, number of JP titles. The casts fix two decimals, so it reads "100.00
    // 50.00Pendente 0" before the payments and can be compared as a whole.
    const auto situacao = [&] {
        return valor("SELECT (SELECT CAST(SALDO AS NUMERIC(15, 2)) FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 3) "
                     "|| ' ' || (SELECT CAST(SALDO AS NUMERIC(15, 2)) || STATUS FROM DEPOSITO WHERE EMPRESA = :E AND "
                     "NUMERO = 12) || ' ' || (SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP') "
                     "FROM RDB$DATABASE");
    };
    // Before the payments of the titles (the fixture's cash payment of
    // title 1 was never posted here).
    const QString antes = situacao();
    // What the receivables store and post for them: title 1 paid 30,00 in
    // cash with a fee of 2,00; title 2 paid 50,00 out of deposit 12, late,
    // its interest 4,00 as a pending-interest title.
    LancarContaCorrente(3, QStringLiteral("Cobrança NF 1 Parc. 1"), QStringLiteral("ACME ( 1 )"),
                        QStringLiteral("receita"), QString(), QStringLiteral("01/03/2024"), 30, 1);
    LancarContaCorrente(3, QStringLiteral("Tarifa Bancaria Referente: Cobrança NF 1 Parc. 1"), QString(),
                        QStringLiteral("despesa"), QString(), QStringLiteral("01/03/2024"), 2, 0);
    // Has to run before title 2 gets its payment, since it puts the fee on the NF payments present
    // at that moment, which is title 1's alone.
    executar("UPDATE IT_RECEBER SET TARIFA_BOLETO = 2 WHERE EMPRESA = :E AND DOCUMENTO = 'NF'", e);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) "
             "VALUES (:E, 'NF', 1, 1, 1, 2, 50, 0)",
             e);
    // The payment names deposit 12 and, in SEQ_JUROS_PENDENTE, the JP title with sequence 1. The
    // delete follows these two columns to restore the deposit and remove the interest title.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, CONTA, "
             "FORMA_PAGAMENTO, NUMERO_DEPOSITO, SEQ_JUROS_PENDENTE) VALUES (:E, 'NF', 1, 1, 1, 2, 1, '2024-03-01', 50, "
             "3, 2, 12, 1)",
             e);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) "
             "VALUES (:E, 'JP', 1, 1, 1, 1, 4, 4)",
             e);
    executar("UPDATE DEPOSITO SET SALDO = 0, STATUS = 'Baixado' WHERE EMPRESA = :E AND NUMERO = 12", e);
    const QString pago = situacao();
    // Makes sure the payments changed the text at all, here to 128.00 from 100 plus 30 minus 2.
    // Otherwise the final comparison could pass without any reversal.
    ASSERT_NE(pago, antes);

    // While the interest title has payments of its own the invoice stays,
    // and the user is told which title holds it.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, CONTA, "
             "FORMA_PAGAMENTO) VALUES (:E, 'JP', 1, 1, 1, 1, 1, '2024-03-05', 4, 3, 2)",
             e);
    n->AbrirCabecalho(1);
    dialogos.answer(ui::Button::Yes).answerOk();
    n->Excluir();
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Título de Juros Pendentes Nº 1 Parc. 1")))
        << dialogos.lastText().toStdString();
    // The refusal comes after the user has confirmed, yet nothing has moved: account, deposit and
    // interest title are as they were with the payments in place.
    EXPECT_EQ(situacao(), pago);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("1"));

    executar("DELETE FROM IT_RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP'", e);
    n->AbrirCabecalho(1);
    dialogos.answer(ui::Button::Yes);
    n->Excluir();
    // The 30 goes out and the fee of 2 comes back, so 128 returns to 100. The deposit has its 50
    // and its pending status again, and the JP title is gone.
    EXPECT_EQ(situacao(), antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("0"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), QStringLiteral("0"));
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 3));
    // The reversals name the invoice as its deletion always did.
    EXPECT_EQ(valor("SELECT LIST(HISTORICO, ' | ') FROM (SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND "
                    "CONTA = 3 AND HISTORICO STARTING WITH 'Estorno' ORDER BY HISTORICO)"),
              QStringLiteral("Estorno NF 1 Parc. 1 | Estorno Tarifa Bancaria Referente: Cobrança NF 1 Parc. 1"));
}

// Tests written with TEST_P do not run until their suite is instantiated. A derived fixture is a
// suite of its own, so ExclusaoNota and NumeracaoServidor need their own line.
KELMARIS_ON_BOTH_ENGINES(NotaFiscal);
KELMARIS_ON_BOTH_ENGINES(ExclusaoNota);

// Two stations on one database.
class NumeracaoServidor : public NotaFiscal {};

TEST_P(NumeracaoServidor, TwoStationsNeverStoreOneNumber)
{
    ScriptedDialogs dialogos;
    // A second connection, because two transactions on it and on the fixture's have to compete for
    // the numbering as two stations do.
    db::Database outraConexao = open();
    auto a = nota();
    auto b = nota(outraConexao);
    preencher(*a);
    preencher(*b);
    // Both invoices propose the same number. Without this the test would not show that the final
    // number is given at the save.
    ASSERT_EQ(a->query1.field("NUMERO").asInt(), b->query1.field("NUMERO").asInt());
    // Station A stores its invoice and holds its transaction open.
    db::Transaction trA(banco, db::readCommittedNoWait());
    // The routine settles number and NSU under the lock and passes them to the function, which
    // writes the row in the same transaction. The lock is held until that transaction ends, so
    // station B has to wait.
    const InclusaoNota ra = InserirNotaNumerada(trA, {EmpresaAtual, 1, false, false}, 0, [&](int numero, double nsu) {
        db::Query i(trA, "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NSU_NOTA_FISCAL) "
                         "VALUES (:E, 1, :N, 'Pendente', :NSU)");
        i.setInt("E", EmpresaAtual);
        i.setInt("N", numero);
        i.setDouble("NSU", nsu);
        i.execute();
    });
    EXPECT_EQ(ra.numero, 1);
    // Station B waits for the scope; A commits meanwhile.
    std::thread commitA([&] {
        // The pause gives station B time to run into the lock before it is released. Meanwhile the
        // main thread works on the other connection, so the two threads do not share one.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        trA.commit();
    });
    // The limit of 20 seconds is far above the 400 milliseconds station A holds the lock, so a
    // slow machine does not turn the wait into a failure.
    PrazoEsperaRegistroMs = 20000;
    PrimeiraEsperaRegistroMs = 100;
    const bool gravou = b->Gravar(false);
    // Joined before the first ASSERT, because a failing ASSERT leaves the function, and destroying
    // a thread that was not joined ends the program. The wait settings are also put back before
    // it.
    commitA.join();
    ReiniciarEsperaRegistro();
    ASSERT_TRUE(gravou);
    // The number shown was 1 and had not been typed, so the save moves on to 2 without the message
    // a typed number would bring.
    EXPECT_EQ(b->query1.field("NUMERO").asInt(), 2);
    EXPECT_EQ(coluna("NSU_NOTA_FISCAL", 2), QStringLiteral("2"));

    // A station that cannot get the scope in time stores nothing.
    db::Transaction trC(banco, db::readCommittedNoWait());
    // Takes the numbering lock and writes no invoice. It stays locked until the rollback, well
    // beyond the 300 milliseconds allowed to the next save.
    InserirNotaNumerada(trC, {EmpresaAtual, 1, false, false}, 0, [&](int, double) {});
    PrazoEsperaRegistroMs = 300;
    EXPECT_THROW(a->Gravar(false), ErroRegistroEmUso);
    ReiniciarEsperaRegistro();
    trC.rollback();
    // The two invoices are those of stations A and B. The save that ran out of time added none,
    // and neither did the rolled-back transaction.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), QStringLiteral("2"));
}

TEST_P(NumeracaoServidor, NumbersAcrossCompanies)
{
    ScriptedDialogs dialogos;
    // Makes the numbering of a series run across companies instead of starting anew in each.
    cfg.sequencialUnico = true;
    // A series of this test's own, so that other companies' invoices do not count.
    const int serie = 500000 + EmpresaAtual % 100000;
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, :S, 41, 'Pendente')",
             {{"E", outra}, {"S", serie}});
    // Built directly, because the helper nota() is tied to series 1. For the same reason the
    // results are read from the object and not through coluna().
    NotaFiscalVenda n(banco, EmpresaAtual, cfg, serie);
    n.Limpar();
    EXPECT_EQ(n.query1.field("NUMERO").asInt(), 42);
    n.EscolherCliente(1);
    // Typed 41, held by the other company: stored under 42 with the message.
    n.query1.field("NUMERO").setInt(41);
    // Sets by hand the mode in which the save tries the number shown. In the automatic mode the 41
    // would give way without the message expected below.
    n.ModoInclusao = modo_inclusao::NumeroMostrado;
    dialogos.answerOk();
    ASSERT_TRUE(n.Gravar(false));
    EXPECT_EQ(n.query1.field("NUMERO").asInt(), 42);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O número 41 já estava em uso. A Nota Fiscal foi gravada com o número 42."));
}

KELMARIS_ON_BOTH_ENGINES(NumeracaoServidor);

} // namespace
