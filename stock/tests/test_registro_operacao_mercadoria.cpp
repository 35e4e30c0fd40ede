// Registering a purchase or sales invoice's goods under control after the
// fact, and releasing them: natures, statuses, kinds, repeated registering,
// and the give-back of a writing-off invoice.
#include "estoque_teste.h"

#include "services/operacao_mercadoria.h"
#include "stock/registro_operacao_mercadoria.h"

namespace {

// Reaches the control rows by two ways: from the supplier's register for a purchase, and from
// CNPJ_CPF_CLIENTE on the invoice itself for a sale.
const QString CnpjRegistro = QStringLiteral("11.222.333/0001-81");

// Builds small invoices directly in the tables and runs the registering functions on them. The
// screen tests further down derive from it and reuse the same helpers.
class RegistroOperacaoMercadoria : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        // Kind '2' registers goods, '3' writes them off and '1' does neither. The purchase natures
        // start with 1 and the sales natures with 5, so both sides have a registering and a
        // writing-off one.
        for (const auto& [natureza, tipo] : {std::pair{"1.949", "2"}, std::pair{"1.902", "3"}, std::pair{"5.101", "1"},
                                             std::pair{"5.949", "2"}, std::pair{"5.902", "3"}})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_OPERACAO_MERCADORIA) "
                     "VALUES (:E, :C, 'NATUREZA', :T)",
                     {{"E", EmpresaAtual}, {"C", natureza}, {"T", tipo}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 7, 'FORNECEDOR', :C)",
                 {{"E", EmpresaAtual}, {"C", CnpjRegistro}});
    }
    // The supplier's invoice number is the entry number plus 1000, so entry 1 appears as 1001 in
    // the control rows and a mix-up of the two numbers would show.
    void entrada(int numero, const char* natureza, int itens)
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, NATUREZA, STATUS) VALUES "
                 "(:E, :N, 7, :NOTA, 'U', :NAT, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", numero + 1000}, {"NAT", natureza}});
        // Quantities differ by line, 4 for the first and 8 for the second, so swapped lines would
        // be noticed. With itens at 0 the entry has a header and no lines.
        for (int s = 1; s <= itens; ++s)
            executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, :N, :S, 30, :Q)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", s}, {"Q", 4 * s}});
    }
    // A notaEntrada of "1" is an ordinary outgoing invoice, and "2" an entry invoice issued by the
    // company itself.
    void venda(int numero, const char* natureza, const char* status, const char* notaEntrada = "1")
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, NATUREZA_OPERACAO, CNPJ_CPF_CLIENTE, STATUS, "
                 "NOTA_ENTRADA) VALUES (:E, 1, :N, 9, :NAT, :C, :S, :NE)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NAT", natureza}, {"C", CnpjRegistro}, {"S", status},
                  {"NE", notaEntrada}});
        // One line of 6 units, enough for a registered sale to give exactly one control row.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, 1, :N, 1, 40, 6)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Runs one operation in its own transaction and commits it even when it was refused, so the
    // next call and the queries see whatever it wrote. A refusal that had left rows behind would
    // therefore be caught.
    template <class F> ResultadoRegistroOperacao agir(F&& f)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoRegistroOperacao r = f(tr);
        tr.commit();
        return r;
    }
    QStringList controles()
    {
        // The order is fixed so that whole lists can be compared. Counted from 0, the balance is
        // field 9, which the tests cut out with section('|', 9).
        return linhas("SELECT TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, NATUREZA_OPERACAO, CNPJ_CPF, "
                      "PRODUTO, CAST(QUANTIDADE AS INTEGER), CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA "
                      "WHERE EMPRESA = :E ORDER BY TIPO_NOTA_FISCAL, NUMERO, SEQ",
                      {{"E", EmpresaAtual}});
    }
};

TEST_P(RegistroOperacaoMercadoria, PurchaseRegisteredOnceUnderARegisteringNature)
{
    const int e = EmpresaAtual;
    // Three cases: two lines under a registering nature, one line under a writing-off nature, and
    // a registering nature with no lines at all.
    entrada(1, "1.949", 2);
    entrada(2, "1.902", 1);
    entrada(3, "1.949", 0);
    // A writing-off nature is refused.
    EXPECT_EQ(agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 2); }).recusa,
              "A Natureza de Operação 1.902 Não está Habilitada p/ fazer o Registro das Mercadorias...");
    // Whatever the status; the supplier's CNPJ/CPF from its register; series "U".
    EXPECT_EQ(agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 1); }).linhas, 2);
    // Each line gives its own row under the supplier's invoice number, with the balance starting
    // equal to the quantity: 4 and 8.
    EXPECT_EQ(controles(), (QStringList{"Compra/Entrada|1001|U|7|1|1.949|" + CnpjRegistro + "|30|4|4",
                                        "Compra/Entrada|1001|U|7|2|1.949|" + CnpjRegistro + "|30|8|8"}));
    // A second registering is refused as a whole, so the two rows are neither doubled nor reset.
    EXPECT_EQ(agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 1); }).recusa,
              "Os Itens da Nota Fiscal já se encontram Registrados. Verifique...");
    // No items: nothing written, and it can be registered later.
    EXPECT_TRUE(agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 3); }).feito());
    // Gives entry 3 its first line. The earlier call on it succeeded without leaving rows, so it
    // must not count as already registered.
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, 3, 1, 31, 2)",
             {{"E", e}});
    EXPECT_EQ(agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 3); }).linhas, 1);
    // Two rows from entry 1 and one from entry 3; the refused calls added none.
    EXPECT_EQ(controles().size(), 3);
}

TEST_P(RegistroOperacaoMercadoria, SalesStatusesAndKinds)
{
    const int e = EmpresaAtual;
    // An empty recusa means that the registering is expected to go through.
    struct Caso {
        int numero;
        const char* status;
        const char* notaEntrada;
        const char* recusa;
    };
    // The two refused statuses come first, then the two accepted ones. Invoice 13 also differs in
    // notaEntrada, which changes the kind of its control row and sorts it ahead of 12 in the list
    // checked below.
    const Caso casos[] = {
        {10, "Pendente", "1", "Nota Fiscal Pendente. Impossível alterar a referida Nota Fiscal..."},
        {11, "Cancelada", "1", "Nota Fiscal Cancelada. Impossível alterar a referida Nota Fiscal..."},
        {12, "Faturada", "1", ""},
        {13, "NFE Autorizada", "2", ""},
    };
    for (const Caso& c : casos) {
        venda(c.numero, "5.949", c.status, c.notaEntrada);
        const auto r = agir([&](auto& tr) { return RegistrarOperacaoNotaVenda(tr, e, 1, c.numero); });
        EXPECT_EQ(r.recusa, QString::fromUtf8(c.recusa)) << c.status;
        // Looks at the first character, so it is true only for the refused cases. For those,
        // releasing must be refused with the same text as registering.
        if (*c.recusa)
            EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaVenda(tr, e, 1, c.numero); }).recusa,
                      QString::fromUtf8(c.recusa));
    }
    // An entry invoice issued by the company registers "Venda/Entrada".
    EXPECT_EQ(controles(), (QStringList{"Venda/Entrada|13|1|9|1|5.949|" + CnpjRegistro + "|40|6|6",
                                        "Venda/Saida|12|1|9|1|5.949|" + CnpjRegistro + "|40|6|6"}));
    // The status is an accepted one here, so the refusal can come only from the nature, whose kind
    // is '1'.
    venda(14, "5.101", "Faturada");
    EXPECT_EQ(agir([&](auto& tr) { return RegistrarOperacaoNotaVenda(tr, e, 1, 14); }).recusa,
              "A Natureza de Operação 5.101 Não está Habilitada p/ fazer o Registro das Mercadorias...");
}

TEST_P(RegistroOperacaoMercadoria, ExcluirReleasesWhatEachNatureDid)
{
    const int e = EmpresaAtual;
    // One line of 4 units, so the purchase's balance starts at 4.
    entrada(1, "1.949", 1);
    agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 1); });
    // A sale under a writing-off nature wrote off 2 and then 3 of the purchase's row.
    venda(20, "5.902", "Faturada");
    // Names the purchase as the control table does: by kind, the supplier's invoice number 1001
    // with its series, and supplier 7, not by entry number 1.
    const NotaControleOperacao compra{e, operacao_mercadoria::CompraEntrada, 1001, "U", 7};
    {
        db::Transaction tr(banco);
        // Each entry in braces gives the purchase, the SEQ of its row and the quantity; the
        // arguments after it name the sales invoice that writes it off.
        GravarBaixasOperacao(tr, {{compra, 1, 2}}, 20, "1", QDate(2024, 3, 15));
        GravarBaixasOperacao(tr, {{compra, 1, 3}}, 20, "1", QDate(2024, 3, 15));
        // Invoice 21 exists only as a number on this write-off, which is enough to stand for
        // another invoice's share.
        GravarBaixasOperacao(tr, {{compra, 1, 1}}, 21, "1", QDate(2024, 3, 15));
        tr.commit();
    }
    // 4 - 2 - 3 - 1 = -2: GravarBaixasOperacao lets the balance go below zero, and the releases
    // below must still add up from there.
    EXPECT_EQ(controles().value(0).section('|', 9), "-2");
    db::Transaction leitura(banco);
    // Counts write-off rows and not invoices: two by invoice 20 and one by 21 make 3. The count is
    // added to the question after a carriage return.
    EXPECT_EQ(PerguntaExclusaoOperacao(QStringLiteral("Confirma?"), BaixasDeOutrasNotasCompra(leitura, e, 1)),
              "Confirma?\rSerão excluídas também 3 baixa(s) feitas por outras Notas Fiscais.");
    // Sale 20 registered no goods of its own, so there is nothing that other invoices could have
    // written off.
    EXPECT_EQ(BaixasDeOutrasNotasVenda(leitura, e, 1, 20), 0);
    // The reading ends before the releases change the same rows in transactions of their own.
    leitura.commit();

    // The sale released: 2 + 3 back to the one row, the other invoice's write-off stays.
    EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaVenda(tr, e, 1, 20); }).linhas, 2);
    // -2 + 2 + 3 = 3, which is the original 4 less the 1 that invoice 21 still holds.
    EXPECT_EQ(controles().value(0).section('|', 9), "3");
    // LIST joins the numbers of the remaining rows, so a plain "21" proves that both write-offs by
    // 20 are gone and the other one is kept.
    EXPECT_EQ(ler("SELECT LIST(NUMERO_NOTA_FISCAL) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E",
                  {{"E", e}}),
              "21");
    // The purchase released: its rows and the write-off left.
    EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaCompra(tr, e, 1); }).linhas, 1);
    EXPECT_TRUE(controles().isEmpty());
    // Releasing the purchase takes invoice 21's write-off along, since the row it pointed to no
    // longer exists. The result above still counts 1, the control row alone.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E", {{"E", e}}), "0");
    // Under a nature that controls nothing, nothing changes.
    venda(22, "5.101", "Faturada");
    // Zero lines here is a success with nothing to do, not a refusal.
    EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaVenda(tr, e, 1, 22); }).linhas, 0);
}

// What an invoice did is released from what it did, whatever its nature
// says now: the rows a purchase registered and the write-offs a sale made
// go, after the natures were changed to control nothing.
TEST_P(RegistroOperacaoMercadoria, ExcluirReleasesWhatWasDoneWhateverTheNatureIsNow)
{
    const int e = EmpresaAtual;
    entrada(1, "1.949", 1);
    agir([&](auto& tr) { return RegistrarOperacaoNotaCompra(tr, e, 1); });
    venda(20, "5.902", "Faturada");
    const NotaControleOperacao compra{e, operacao_mercadoria::CompraEntrada, 1001, "U", 7};
    {
        db::Transaction tr(banco);
        // Leaves the balance at 4 - 2 - 1 = 1 before the natures change.
        GravarBaixasOperacao(tr, {{compra, 1, 2}}, 20, "1", QDate(2024, 3, 15));
        GravarBaixasOperacao(tr, {{compra, 1, 1}}, 21, "1", QDate(2024, 3, 15));
        tr.commit();
    }
    // Changes every nature of the company at once, after the rows were written. From here a
    // release that looked at the nature's kind would find nothing to do.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '1' WHERE EMPRESA = :E", {{"E", e}});
    db::Transaction leitura(banco);
    // One write-off by invoice 20 and one by 21, still counted although 1.949 no longer registers.
    EXPECT_EQ(BaixasDeOutrasNotasCompra(leitura, e, 1), 2);
    leitura.commit();
    EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaVenda(tr, e, 1, 20); }).linhas, 1);
    // 1 + 2 = 3: the sale's share comes back although 5.902 no longer writes off.
    EXPECT_EQ(controles().value(0).section('|', 9), "3");
    EXPECT_EQ(agir([&](auto& tr) { return ExcluirOperacaoNotaCompra(tr, e, 1); }).linhas, 1);
    EXPECT_TRUE(controles().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E", {{"E", e}}), "0");
}

KELMARIS_ON_BOTH_ENGINES(RegistroOperacaoMercadoria);

} // namespace

// ---- the screens ----

#include "stock/umov_registro_operacao_mercadoria.h"

#include <QLineEdit>
#include "stock/umov_registro_operacao_mercadoria.h"
#include "services/mensagem_programas.h"
#include "tests/support/consulta_roteirizada.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Adds to the base fixture what the screens need, access under both screen names and a default
// series. Its tests are instantiated separately, at the end.
class TelaRegistroOperacao : public RegistroOperacaoMercadoria {
protected:
    void SetUp() override
    {
        RegistroOperacaoMercadoria::SetUp();
        concederAcesso({"frmmov_nota_fiscal_compra_registro_operacao_mercadoria",
                        "frmmov_nota_fiscal_venda_registro_operacao_mercadoria"});
        // The series the sales screen opens on; the venda helper stores its invoices in the same
        // series 1.
        executar("UPDATE PARSIS SET NOTA_SERIE = 1 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    }
};

TEST_P(TelaRegistroOperacao, SalesRegisterWorksOnTheShownInvoiceOnly)
{
    // The pending invoice has the higher number, so the screen opens on the one that must be
    // refused and has to step back to reach the billed one.
    venda(30, "5.949", "Faturada");
    venda(31, "5.949", "Pendente");
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria t;
    t.show();
    EXPECT_EQ(t.numeroMostrado(), 31); // the series' highest
    dialogos.answerOk();
    t.btnRegistrarClick();
    EXPECT_EQ(dialogos.lastText(), "Nota Fiscal Pendente. Impossível alterar a referida Nota Fiscal...");
    t.Anterior();
    EXPECT_EQ(t.numeroMostrado(), 30);
    dialogos.answer(ui::Button::Yes);
    t.btnRegistrarClick();
    EXPECT_EQ(controles().size(), 1);
    EXPECT_EQ(t.numeroMostrado(), 31); // "Limpar" after it

    // A number typed and not loaded is not the one deleted.
    t.Anterior();
    // setText changes the field without loading anything, so the screen still holds invoice 30
    // while 31 is typed. Deleting then asks for an invoice to be defined instead of taking either.
    t.edtnumero->setText(QStringLiteral("31"));
    dialogos.answerOk();
    t.btnExcluirClick();
    EXPECT_EQ(dialogos.lastText(), "Registro a excluir não definido. Pressione F4 para consultar");
    // Still the row registered for invoice 30, untouched by the refused deletion.
    EXPECT_EQ(controles().size(), 1);
    // Enter in the number: an invoice that is not there is told and the
    // focus stays; one that is loads and the focus moves on.
    QApplication::setActiveWindow(&t);
    t.edtnumero->setFocus();
    t.edtnumero->setText(QStringLiteral("77"));
    dialogos.answerOk();
    telasteste::teclaNoCampo(t.edtnumero, Qt::Key_Return);
    EXPECT_EQ(dialogos.lastText(), "Nº da Nota Fiscal Inexistente. Verifique...");
    EXPECT_TRUE(t.edtnumero->hasFocus());
    t.edtnumero->setText(QStringLiteral("30"));
    // The keypad's Enter is a different key code from the Return used above; both have to load the
    // typed number.
    telasteste::teclaNoCampo(t.edtnumero, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(t.numeroMostrado(), 30);
    EXPECT_FALSE(t.edtnumero->hasFocus());
    dialogos.answer(ui::Button::Yes);
    t.btnExcluirClick();
    EXPECT_EQ(dialogos.lastText(), "Confirma a exclusão dos Itens do Registro da Operação das Mercadorias ?");
    EXPECT_TRUE(controles().isEmpty());
}

// "Registrar" with another number typed in the field and not loaded, by F10
// or a click alike: the typed invoice is loaded first, as Enter loads it, and
// that one is registered; a number with no invoice is told and nothing is.
TEST_P(TelaRegistroOperacao, RegisterTakesTheNumberTypedOnEveryPath)
{
    for (int n : {30, 31, 32})
        venda(n, "5.949", "Faturada");
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria t;
    telasteste::mostrar(t);
    // LIST gives null when there are no rows, which COALESCE turns into an empty text; DISTINCT
    // names an invoice once however many lines it has.
    const auto registradas = [this] {
        return ler("SELECT COALESCE(LIST(DISTINCT NUMERO), '') FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E",
                   {{"E", EmpresaAtual}});
    };
    // The expected lists build up, because the second round keeps what the first registered: "30"
    // by key, then "30,31" by click.
    for (const auto& [como, numero, esperado] : {std::tuple{telasteste::Acionamento::Tecla, 30, "30"},
                                                 std::tuple{telasteste::Acionamento::Clique, 31, "30,31"}}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        // Both rounds must start from 32. After registering, the screen goes back to the highest
        // number, so the invoice shown is never the one about to be typed.
        ASSERT_EQ(t.numeroMostrado(), 32);
        t.edtnumero->setFocus();
        telasteste::digitar(t.edtnumero, QString::number(numero));
        dialogos.answer(ui::Button::Yes);
        // F10 reaches the button without the number field being left first, while a click may move
        // the focus; the typed number has to count in both cases.
        telasteste::acionar(t.btnRegistrar, como, Qt::Key_F10);
        EXPECT_EQ(registradas(), QString::fromLatin1(esperado));
    }
    t.edtnumero->setFocus();
    telasteste::digitar(t.edtnumero, QStringLiteral("77"));
    dialogos.answerOk();
    telasteste::acionar(t.btnRegistrar, telasteste::Acionamento::Tecla, Qt::Key_F10);
    EXPECT_EQ(dialogos.lastText(), "Nº da Nota Fiscal Inexistente. Verifique...");
    // Neither the missing 77 nor the 32 still on screen was registered in its place.
    EXPECT_EQ(registradas(), QStringLiteral("30,31"));
}

TEST_P(TelaRegistroOperacao, HeadersShowTheWholeInvoiceReadOnly)
{
    // The carrier and the account plan exist just so that the header can show their names beside
    // the codes stored in the entry.
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'TRANSPORTES TRES')", {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01.01.01.001', 'COMPRAS')",
             {{"E", EmpresaAtual}});
    entrada(40, "1.949", 1);
    executar("UPDATE ENTRADA SET TRANSPORTADORA = 3, PLANO_CONTAS = '01.01.01.01.001', VALOR_CONHEC_FRETE = 1234.5, "
             "CNPJ_CPF_TRANSPORTADORA = '22.333.444/0001-55', BASE_SUBSTITUICAO = 10, EMISSAO = '2024-03-02', "
             "TOTAL = 99.9 WHERE EMPRESA = :E AND NUMERO = 40",
             {{"E", EmpresaAtual}});
    {
        Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria t;
        t.show();
        ASSERT_EQ(t.numeroMostrado(), 40);
        // Covers stored values, names looked up in other tables and formatting: 1234.5 shows as
        // "1.234,50", the date as day/month/year, and NOTA as 40 + 1000.
        const std::vector<std::pair<QString, QString>> esperados = {
            {"NOME_FORNECEDOR_CADASTRO", "FORNECEDOR"}, {"NOTA", "1040"}, {"SERIE", "U"},
            {"EMISSAO", "02/03/2024"}, {"DESCRICAO_NATUREZA", "NATUREZA"}, {"NOME_TRANSPORTADORA", "TRANSPORTES TRES"},
            {"VALOR_CONHEC_FRETE", "1.234,50"}, {"CNPJ_CPF_TRANSPORTADORA", "22.333.444/0001-55"},
            {"DESCRICAO_PLANO_CONTAS", "COMPRAS"}, {"BASE_SUBSTITUICAO", "10,00"}, {"TOTAL", "99,90"}};
        for (const auto& [coluna, texto] : esperados) {
            // Asserted before the field is used, and with the column's name in the message, since
            // a missing field would be a null pointer on the next line.
            ASSERT_NE(t.painel->campo(coluna), nullptr) << coluna.toStdString();
            EXPECT_EQ(t.painel->campo(coluna)->text(), texto) << coluna.toStdString();
            EXPECT_TRUE(t.painel->campo(coluna)->isReadOnly());
        }
        EXPECT_EQ(t.DBGrid1->model()->rowCount(), 1);
    }

    // The "2" marks an entry invoice issued by the company, which the NOTA_ENTRADA box below must
    // show as checked.
    venda(30, "5.949", "Faturada", "2");
    executar("UPDATE NOTA SET NOME_CLIENTE = 'CLIENTE NOVE', ENDERECO_CLIENTE = 'RUA A, 10', BAIRRO_CLIENTE = "
             "'CENTRO', CEP_CLIENTE = '89000-000', CIDADE_CLIENTE = 'BLUMENAU', ESTADO_CLIENTE = 'SC', "
             "NSU_NOTA_FISCAL = 123, VENDA_A_CONSUMIDOR_FINAL = '1', VALOR_SEGURO = 7.5 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria t;
    t.show();
    ASSERT_EQ(t.numeroMostrado(), 30);
    EXPECT_EQ(t.painel->campo("NOME_CLIENTE")->text(), "CLIENTE NOVE");
    // One text made of five columns, street, district, postal code, city and state, joined by
    // spaces.
    EXPECT_EQ(t.painel->campo("ENDERECO_COMPLETO_CLIENTE")->text(), "RUA A, 10 CENTRO 89000-000 BLUMENAU SC");
    // The stored 123 is padded with zeros to ten digits.
    EXPECT_EQ(t.painel->campo("NSU_NOTA_FISCAL")->text(), "0000000123");
    EXPECT_EQ(t.painel->campo("VALOR_SEGURO")->text(), "7,50");
    EXPECT_TRUE(t.painel->marca("NOTA_ENTRADA")->isChecked());
    // In these columns '1' means no and '2' yes, so the '1' stored above leaves the box unchecked.
    EXPECT_FALSE(t.painel->marca("VENDA_A_CONSUMIDOR_FINAL")->isChecked());
}

TEST_P(TelaRegistroOperacao, F4ChoosesTheInvoiceAndTheSalesSeriesStaysTheChosenOne)
{
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_compra"));
    RegistrarFormulario<ConsultaNotaVendaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    entrada(40, "1.949", 1);
    entrada(41, "1.949", 1);
    {
        Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria t;
        t.show();
        ConsultaRoteirizada::escolher = 40;
        QTest::keyClick(t.edtnumero, Qt::Key_F4);
        EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXEMISSAO_ENTRADA");
        EXPECT_EQ(t.numeroMostrado(), 40);
        // Nothing chosen leaves the invoice; a code that is gone shows the latest.
        ConsultaRoteirizada::escolher = 0;
        t.btnpesquisa->click();
        EXPECT_EQ(t.numeroMostrado(), 40);
        ConsultaRoteirizada::escolher = 77;
        t.btnpesquisa->click();
        // Entry 77 does not exist, so the screen falls back to the highest number, 41, and does
        // not stay on 40.
        EXPECT_EQ(t.numeroMostrado(), 41);
    }

    venda(30, "5.949", "Faturada");
    venda(31, "5.949", "Faturada");
    // The venda helper writes series 1 only, so header and line are moved together to keep the
    // invoice whole. In the end series 1 holds 31, and series 2 holds 20 and 30.
    executar("UPDATE NOTA SET SERIE = 2 WHERE EMPRESA = :E AND NUMERO = 30", {{"E", EmpresaAtual}});
    executar("UPDATE IT_NOTA SET SERIE = 2 WHERE EMPRESA = :E AND NUMERO = 30", {{"E", EmpresaAtual}});
    venda(20, "5.949", "Faturada");
    executar("UPDATE NOTA SET SERIE = 2 WHERE EMPRESA = :E AND NUMERO = 20", {{"E", EmpresaAtual}});
    executar("UPDATE IT_NOTA SET SERIE = 2 WHERE EMPRESA = :E AND NUMERO = 20", {{"E", EmpresaAtual}});
    Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria t;
    t.show();
    EXPECT_EQ(t.numeroMostrado(), 31); // the company's series 1
    ConsultaRoteirizada::escolher = 20;
    // Numbers repeat between series, so the sales search hands back the series along with the
    // number 20.
    ConsultaNotaVendaRoteirizada::serie = QStringLiteral("2");
    QTest::keyClick(t.edtnumero, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXEMISSAO_NOTA_FISCAL");
    EXPECT_EQ(t.numeroMostrado(), 20);
    EXPECT_EQ(t.serie(), 2);
    EXPECT_EQ(t.painel->campo("SERIE")->text(), "2");
    // "Limpar", next and registering work in series 2 from now on.
    t.btnlimparClick();
    // 30 is the highest of series 2; a return to the company's series 1 would have shown 31.
    EXPECT_EQ(t.numeroMostrado(), 30);
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);
    t.btnRegistrarClick();
    // The third field is the series, 2, which shows that the registering also followed the chosen
    // series and not the default one.
    EXPECT_EQ(controles(), (QStringList{"Venda/Saida|30|2|9|1|5.949|11.222.333/0001-81|40|6|6"}));
}

KELMARIS_ON_BOTH_ENGINES(TelaRegistroOperacao);

} // namespace
