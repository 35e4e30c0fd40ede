/*
 * Drives the sales representative form and the printed price list against a company's tables, then
 * checks the dialogs shown, the rows stored and the items placed on the page. The fixture
 * registers the screens, grants access to them and supplies a filled-in form. A test queues the
 * dialog answers first, calls the form, and only then reads the messages and queries the tables.
 * Parameter rows, the print hook and the mail sender are shared beyond a single object, so
 * parameters are reloaded after an update and the hooks are cleared after use.
 */
#include "commercial/lista_tabela_preco.h"
#include "commercial/telas_commercial.h"
#include "commercial/ucad_representante_venda.h"
#include "parties/tests/fornecedores_teste.h"
#include "printing/uimprimir_dos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/mensagem_programas.h"
#include "tests/support/logomarca_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "platform/report/document.h"

#include <QDir>
#include <QTemporaryDir>

using namespace fornecedoresteste;
using testsupport::ScriptedDialogs;

namespace {

// Tail of the missing-field message. It starts with a space because the field's caption is put
// directly in front of it.
const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

class TelasCommercial : public Fornecedores {
protected:
    void SetUp() override
    {
        Fornecedores::SetUp();
        RegistrarTelasCommercial();
        concederAcesso({QStringLiteral("frmcad_representante_venda"), QStringLiteral("frmmov_lista_tabela_preco")});
    }
    void TearDown() override
    {
        // The sender a test installs holds a reference to that test's local list, so it must be
        // gone before another test could reach it.
        DefinirEnvioEmailRelatorio(nullptr);
        Fornecedores::TearDown();
    }
    // Writes straight into the fields of query1 and saves nothing. It overwrites the values it
    // lists, so a test that wants another EMAIL or COMISSAO must set it after this call. Passing
    // QVariant() leaves the tax number null; the default is the number the supplier records here
    // are stored with.
    static void preencher(Tfrmcad_representante_venda& t, const QVariant& cnpj = CnpjValido)
    {
        const QVariantMap v{{"NOME", "ALFA REPRESENTACOES"}, {"FANTASIA", "FANTASIA"}, {"CNPJ_CPF", cnpj},
                            {"CIDADE", "BLUMENAU"},           {"ESTADO", "SC"},        {"FONE", "(047)11111-1111"},
                            {"EMAIL", "x@y.com"},             {"COMISSAO", 5.0}};
        for (auto it = v.begin(); it != v.end(); ++it)
            t.query1->field(it.key()).setValue(it.value());
    }
    // Gives one string per representative with the columns joined by "|", such as "1\|ALFA
    // REPRESENTACOES\|40\|100". Ordering by CADASTRO lets a test address a row by its index.
    QStringList representantes()
    {
        return linhas("SELECT CADASTRO, NOME, FORNECEDOR, COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E "
                      "ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    }
};

TEST_P(TelasCommercial, SupplierLinkOfTheRepresentative)
{
    ScriptedDialogs d;
    Tfrmcad_representante_venda t;
    t.show();
    EXPECT_EQ(t.edtCadastro->text(), "1"); // the first of the company

    // No supplier and "&Não": the save stops at the missing supplier.
    preencher(t, QVariant());
    // The answers are used in the order the dialogs appear: OK for the invalid tax number, No to
    // the question about the supplier, OK for the missing supplier.
    d.answerOk().answer(ui::Button::No).answerOk();
    t.gravar(ui::Trigger::Button);
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.shown()[0].text, "CNPJ/CPF do Fornecedor Inválido.");
    EXPECT_TRUE(d.shown()[1].text.startsWith("O Sistema Detectou que o Representante ALFA REPRESENTACOES não se"));
    EXPECT_EQ(d.lastText(), "Fornecedor do Representante" + falta);
    EXPECT_TRUE(representantes().isEmpty());

    // A supplier with the same data: linked without a question.
    const int igual = gravarFornecedor(40, "ALFA REPRESENTACOES", CnpjValido);
    d.clear();
    // There is no limpar() before this: the refused record is still on the form, and it is the one
    // stored as number 1.
    preencher(t);
    t.gravar(ui::Trigger::Program);
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(representantes(), QStringList{QStringLiteral("1|ALFA REPRESENTACOES|%1|5").arg(igual)});

    // A supplier that differs, "&Não": linked, the representative takes the supplier's data.
    executar("DELETE FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The first supplier had to go because both carry the same tax number. Now the only match has
    // a different name, which is what raises the question.
    const int outro = gravarFornecedor(41, "OUTRO NOME", CnpjValido);
    // Starts a new record; without it the save would work on representative 1 instead of creating
    // number 2.
    t.limpar();
    preencher(t);
    d.clear();
    d.answer(ui::Button::No);
    t.gravar(ui::Trigger::Program);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().contains("- Nome do Fornecedor;\r\n")) << d.lastText().toStdString();
    // Index 1 is the second representative. The form was filled with ALFA REPRESENTACOES, so OUTRO
    // NOME can only have come from the supplier. value() gives an empty string if the row is
    // missing, which fails the comparison without crashing.
    EXPECT_EQ(representantes().value(1), QStringLiteral("2|OUTRO NOME|%1|5").arg(outro));
}

// A representative with a list of addresses and no supplier: the supplier
// registered from it keeps the whole list. A supplier whose name is as long
// as its register holds gives the representative that whole name.
TEST_P(TelasCommercial, TheSupplierLinkKeepsWholeNamesAndAddressLists)
{
    ScriptedDialogs d;
    Tfrmcad_representante_venda t;
    t.show();
    // Two addresses in one field, 71 characters with the semicolon, so a copy cut short anywhere
    // on the way shows up in the comparisons.
    const QString emails = QStringLiteral("representante.comercial@exemplo.com.br;vendas.regiao.sul@exemplo.com.br");
    preencher(t);
    const QVariantMap endereco{{"EMAIL", emails}, {"IE_RG", IeSc}, {"ENDERECO", "RUA DO PORTO"}, {"NUMERO_ENDERECO", "7"},
                               {"BAIRRO", "CENTRO"}, {"CEP", CepBlumenau}};
    // Must follow preencher(), which has just put the short address into EMAIL.
    for (auto it = endereco.begin(); it != endereco.end(); ++it)
        t.query1->field(it.key()).setValue(it.value());
    d.answer(ui::Button::Yes); // the supplier registered from the representative
    QString visto;
    // Installed before gravar() because the supplier form opens modally inside that call. The
    // callback plays the user: it completes the supplier, saves it and closes the window so that
    // gravar() can go on. The cast to a reference throws if some other window opens.
    telasteste::aoAbrirModal([&visto](QWidget* janela) {
        auto& f = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        // Read before the supplier is saved, so it shows what the form was handed, apart from what
        // the table later holds.
        visto = f.query1->field("EMAIL").asString();
        f.query1->field("TIPO_FORNECEDOR").setInt(1);
        f.gravar(ui::Trigger::Button);
        f.close();
    });
    t.gravar(ui::Trigger::Program);
    EXPECT_EQ(visto, emails);
    EXPECT_EQ(ler("SELECT EMAIL FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), emails)
        << d.lastText().toStdString();
    EXPECT_EQ(ler("SELECT EMAIL FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), emails);

    // 70 characters, written directly to the supplier's row so that the representative's copy is
    // compared with a name of full length.
    const QString nome = QStringLiteral("ALFA REPRESENTACOES COMERCIAIS DE MATERIAIS ELETRICOS E HIDRAULICOS LT");
    executar("UPDATE FORNECEDOR SET NOME = :N WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"N", nome}});
    t.limpar();
    preencher(t);
    d.clear();
    d.answer(ui::Button::No); // the supplier stays as it is
    t.gravar(ui::Trigger::Program);
    EXPECT_EQ(ler("SELECT NOME FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}), nome);
}

TEST_P(TelasCommercial, CommissionBoundsGoalsAndDeletion)
{
    gravarFornecedor(40, "ALFA REPRESENTACOES", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_representante_venda t;
    t.show();
    struct Caso {
        // Both values lie one hundredth outside the accepted range of 0 to 100.
        double comissao;
        const char* mensagem;
    } casos[] = {{100.01, "A comissão não pode ser maior que 100%. Verifique..."},
                 {-0.01, "A comissão não pode ser negativa. Verifique..."}};
    for (const Caso& c : casos) {
        preencher(t);
        // Set after preencher(), which puts the commission back to 5 on each pass.
        t.query1->field("COMISSAO").setDouble(c.comissao);
        d.clear();
        d.answerOk();
        t.gravar(ui::Trigger::Program);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(representantes().isEmpty());
    }
    // Exactly 100 is still accepted. The other fields keep their values from the last refused
    // pass, and the matching supplier 40 is linked without a question, so no answer is queued.
    t.query1->field("COMISSAO").setDouble(100);
    d.clear();
    t.gravar(ui::Trigger::Program);
    EXPECT_EQ(representantes(), QStringList{"1|ALFA REPRESENTACOES|40|100"});

    // A goal is checked before it is stored: a faulty one is told and never stored.
    auto& metas = t.RxDBGrid1->dados;
    // Each row has a single fault and is otherwise valid, so the message proves which check
    // refused it. Month 13 and month 0 cover both sides of the range.
    const struct {
        int ano, mes;
        double valor;
        const char* mensagem;
    } metasRuins[] = {{0, 5, 10, "Ano não informado. Verifique..."},
                      {2026, 13, 10, "Mês não informado ou inválido. Verifique..."},
                      {2026, 0, 10, "Mês não informado ou inválido. Verifique..."},
                      {2026, 5, 0, "Valor da Meta não informado. Verifique..."}};
    for (const auto& m : metasRuins) {
        d.clear();
        d.answerOk();
        metas.append();
        metas.field("ANO").setInt(m.ano);
        metas.field("MES").setInt(m.mes);
        metas.field("VALOR_META").setDouble(m.valor);
        // The refusal shows its message and also throws, so post() does not return normally.
        EXPECT_ANY_THROW(metas.post());
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.mensagem));
        // Drops the refused row; otherwise it would still be pending when the next append()
        // begins.
        metas.cancel();
    }
    // December is the highest month accepted, next to the refused 13.
    metas.append();
    metas.field("ANO").setInt(2026);
    metas.field("MES").setInt(12);
    metas.field("VALOR_META").setDouble(1500);
    metas.post();
    // Commits the goal before the table is queried, while the form keeps working in its
    // transaction.
    t.trquery1->commitRetaining();
    EXPECT_EQ(linhas("SELECT ANO, MES, VALOR_META FROM IT_REPRESENTANTE_VENDA_METAS WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"2026|12|1500"});

    // Named by a customer: not deleted, goals kept.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, VENDEDOR) VALUES (:E, 5, 'CLIENTE', 1)", {{"E", EmpresaAtual}});
    d.clear();
    d.answerOk();
    // The customer inserted above has VENDEDOR 1, the number of this representative. The only
    // dialog expected is the refusal.
    t.excluir();
    EXPECT_EQ(d.lastText(), "Exclusão não permitida. O registro está sendo utilizado em: Cadastro dos Clientes. Verifique...");
    EXPECT_EQ(representantes().size(), 1);
    // Once no customer names it: deleted with its goals.
    executar("DELETE FROM CLIENTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Loads the representative again so that the second attempt starts from the stored record.
    t.carregar(1);
    d.clear();
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_TRUE(representantes().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_REPRESENTANTE_VENDA_METAS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(TelasCommercial, PrintGoesToTheRepresentativeSheet)
{
    gravarFornecedor(40, "ALFA REPRESENTACOES", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_representante_venda t;
    t.show();
    preencher(t);
    t.gravar(ui::Trigger::Program);
    t.carregar(1);
    QStringList chamados;
    // Stands in for the printing of the document and records the button name with the
    // NumeroDocumento current at that moment, giving "btnficha_representante:1" for representative
    // 1.
    AoImprimirDocumentoCliente = [&chamados](const QString& botao) {
        chamados << botao + QLatin1Char(':') + QString::number(NumeroDocumento);
        return true;
    };
    d.answer(ui::Button::Yes);
    t.imprimir();
    // The hook is global and refers to the local list, so it is cleared before the list goes out
    // of scope.
    AoImprimirDocumentoCliente = nullptr;
    EXPECT_EQ(chamados, QStringList{"btnficha_representante:1"});
}

// The printed list of each parameter pair: the texts of the first page
// with their left edges.
QMap<QString, double> textosPagina(const report::Document& doc)
{
    QMap<QString, double> textos;
    // The first occurrence of a text wins, so a text repeated in several rows keeps the left edge
    // of the first. Because repeats are lost here, rows have to be counted on the page items
    // themselves.
    for (const report::Item& i : doc.pages.at(0).items)
        if (!i.text.isEmpty() && !textos.contains(i.text))
            textos.insert(i.text, i.x);
    return textos;
}

TEST_P(TelasCommercial, PrintedListPlacesItsColumnsByTheTwoParameters)
{
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE) VALUES (:E, 10, 'CADEIRA', 'PC')", {{"E", EmpresaAtual}});
    // codigo[12] is the last of the 13 digits: the code ending in 5 becomes SEQ 1 and the one
    // ending in 8 becomes SEQ 2.
    for (const char* codigo : {"7891234567895", "7891234567888"})
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 10, :S, :C)",
                 {{"E", EmpresaAtual}, {"S", codigo[12] == '5' ? 1 : 2}, {"C", codigo}});
    // Only the first and the fourteenth remark are filled, so the page must print both in spite of
    // the empty ones between them.
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, DATA_INICIO_VIGENCIA, "
             "OBSERVACAO_01, OBSERVACAO_14) VALUES (:E, 7, 'L7', 'LISTA SETE', '2026-12-01', 'PAGAMENTO 30 DIAS', 'FIM')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, OBSERVACAO_01) "
             "VALUES (:E, 8, 'L8', 'LISTA VAZIA', 'SEM ITENS')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, PRECO_VENDA, VALOR_SUBSTITUICAO_TRIBUTARIA) "
             "VALUES (:E, 7, 1, 10, 100, 13.2)",
             {{"E", EmpresaAtual}});
    using report::px;
    // The two parameters act independently: the bar-code column moves the description from 4 to
    // 85, and the tax column moves the unit from 354 to 257. The four cases cover every
    // combination.
    struct Caso {
        bool barra, st;
        double descricao, un;
    } casos[] = {{false, false, 4, 354}, {false, true, 4, 257}, {true, false, 85, 354}, {true, true, 85, 257}};
    for (const Caso& c : casos) {
        executar("UPDATE PARSIS SET USA_CODIGO_BARRA_PRODUTO = :B, CALCULA_ST_LISTA_TABELA_PRECO = :S WHERE EMPRESA = :E",
                 {{"B", c.barra ? "2" : "1"}, {"S", c.st ? "2" : "1"}, {"E", EmpresaAtual}});
        // Rereads the parameters just updated, before the report is built from them.
        dm->AbrirParametrosEmpresa();
        RelatorioListaTabelaPreco lista(EmpresaAtual, 7, QStringLiteral("Cadastro"), false);
        ASSERT_FALSE(lista.vazio());
        const auto doc = lista.relatorio().generate();
        ASSERT_EQ(doc->pageCount(), 1);
        const QMap<QString, double> t = textosPagina(*doc);
        // Item positions include the page's left margin, while the expected columns are measured
        // from it.
        const double margem = doc->margins.left();
        EXPECT_NEAR(t.value("CADEIRA") - margem, px(c.descricao), 0.5) << c.barra << c.st;
        EXPECT_NEAR(t.value("PC") - margem, px(c.un), 0.5);
        // With the bar-code column a row per bar code; without it, one row.
        EXPECT_EQ(t.contains("7891234567895"), c.barra);
        EXPECT_EQ(t.contains("7891234567888"), c.barra);
        // Counted over the items because textosPagina() keeps each text once. Two bar codes give
        // two rows with CADEIRA.
        int linhas = 0;
        for (const report::Item& i : doc->pages.at(0).items)
            linhas += i.text == QStringLiteral("CADEIRA");
        EXPECT_EQ(linhas, c.barra ? 2 : 1) << c.barra << c.st;
        EXPECT_EQ(t.contains("S.T."), c.st);
        // The stored 13.2 is printed with a decimal comma and two places.
        EXPECT_EQ(t.contains("13,20"), c.st);
        EXPECT_TRUE(t.contains("PAGAMENTO 30 DIAS"));
        EXPECT_TRUE(t.contains("FIM"));
    }
    // A list without items prints its header and conditions.
    RelatorioListaTabelaPreco vazia(EmpresaAtual, 8, QStringLiteral("Descrição"), false);
    ASSERT_FALSE(vazia.vazio());
    const QMap<QString, double> t = textosPagina(*vazia.relatorio().generate());
    EXPECT_TRUE(t.contains("LISTA VAZIA"));
    EXPECT_TRUE(t.contains("SEM ITENS"));
    EXPECT_TRUE(t.contains("Condições Gerais de Venda"));
    // A list never saved has no rows.
    EXPECT_TRUE(RelatorioListaTabelaPreco(EmpresaAtual, 99, QString(), false).vazio());
    // The company's logo heads the list once stored.
    const auto imagens = [this] {
        // Builds a new report on each call, so the second count reflects the logo stored in
        // between.
        const auto d = RelatorioListaTabelaPreco(EmpresaAtual, 7, QStringLiteral("Descrição"), false).relatorio().generate();
        int n = 0;
        for (const report::Item& i : d->pages.at(0).items)
            n += i.type == report::Item::Image;
        return n;
    };
    EXPECT_EQ(imagens(), 0);
    logomarcateste::gravarLogomarca(banco, EmpresaAtual, Qt::blue);
    dm->AbrirParametrosEmpresa();
    EXPECT_EQ(imagens(), 1);

    // The mail: the PDF in the company's own folder of the temporary folder
    // beside the data folder, handed with its subject; another company's list
    // of the same number, being mailed from another station, stays as it is.
    QTemporaryDir raiz;
    ASSERT_TRUE(QDir(raiz.path()).mkpath("dados") && QDir(raiz.path()).mkpath("temp"));
    // The company number is padded to three digits, so company 1 would use Empresa_001 and its
    // neighbour Empresa_002.
    const QString outra = raiz.path() + QStringLiteral("/temp/Empresa_%1").arg(EmpresaAtual + 1, 3, 10, QChar('0'));
    ASSERT_TRUE(QDir().mkpath(outra));
    QFile daOutra(outra + "/Lista_Tabela_Preco_7.pdf");
    ASSERT_TRUE(daOutra.open(QIODevice::WriteOnly) && daOutra.write("OUTRA") == 5);
    // Closed so that the content is written out and the same object can be reopened for reading
    // after the mail is sent.
    daOutra.close();
    QStringList entregue;
    DefinirEnvioEmailRelatorio([&entregue](const QString& assunto, const QString& corpo, const QStringList& para,
                                           const QStringList& anexos) {
        // Appends four entries per mail: subject, body, recipients and attachments. The last two
        // are joined into one string each.
        entregue << assunto << corpo << para.join(";") << anexos.join(";");
    });
    RelatorioListaTabelaPreco mail(EmpresaAtual, 7, QStringLiteral("Descrição"), true);
    ASSERT_TRUE(EnviarListaTabelaPrecoPorEmail(mail, 7, raiz.path() + "/dados/"));
    const QString pdf = QDir::toNativeSeparators(
        raiz.path() + QStringLiteral("/temp/Empresa_%1/Lista_Tabela_Preco_7.pdf").arg(EmpresaAtual, 3, 10, QChar('0')));
    // The subject has two spaces before the number. Body and recipients are expected to be empty.
    EXPECT_EQ(entregue, (QStringList{QStringLiteral("Lista da Tabela de Preço Nº  7"), QString(), QString(), pdf}));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    ASSERT_TRUE(daOutra.open(QIODevice::ReadOnly));
    EXPECT_EQ(daOutra.readAll(), QByteArray("OUTRA"));
    // No temporary folder: told, nothing handed over.
    ScriptedDialogs d;
    d.answerOk();
    // The list still holds the four entries of the first mail, which would spoil the check that
    // nothing was handed over.
    entregue.clear();
    // The path differs from the successful call only in letter case, and the expected result is
    // the message and false.
    EXPECT_FALSE(EnviarListaTabelaPrecoPorEmail(mail, 7, raiz.path() + "/DADOS/"));
    EXPECT_TRUE(d.lastText().startsWith("O Sistema não Conseguiu Localizar o Diretório Temporário no Servidor."));
    EXPECT_TRUE(entregue.isEmpty());
}

} // namespace

// The TEST_P bodies above run only for the parameters a suite is instantiated with, so this line
// must stay for them to run.
KELMARIS_ON_BOTH_ENGINES(TelasCommercial);
