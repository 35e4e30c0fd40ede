// Supplier XML files brought into purchase entries on a real database: the
// product search over the stored bar codes and supplier codes, the matching
// of the items with the questions scripted, and the entry written whole or
// not at all.
#include "frames/uprogresso.h"
#include "purchase_invoice/busca_produto.h"
#include "purchase_invoice/dialogos_importacao_xml.h"
#include "purchase_invoice/importacao_xml_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "purchase_invoice/tests/exemplo_documento_xml.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "purchase_invoice/documento_entrada.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

namespace {

constexpr int ProdutoParafusoXml = 301, ProdutoPorcaXml = 302, ProdutoArruelaXml = 303, ProdutoInativoXml = 304,
              Produto123Xml = 123, ProdutoOutroXml = 305;
const QString CnpjEmitenteXml = QStringLiteral("11.222.333/0001-81");
const QString CnpjEmpresaXml = QStringLiteral("99888777000161");
const QString GtinParafusoXml = QStringLiteral("7891234567895");

} // namespace


class ImportacaoXmlBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        PrimeiraEsperaRegistroMs = 10;
        PrazoEsperaRegistroMs = 300;
        ParsisEmpresaAtual().definir(parsis::Coluna::CNPJ, CnpjEmpresaXml);
        ParsisEmpresaAtual().definir(parsis::Coluna::INSTITUICAO, QStringLiteral("INDUSTRIA COMPRADORA"));
        ParsisEmpresaAtual().definir(parsis::Coluna::ESTADO, QStringLiteral("PR"));
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS) VALUES (:E, '1.102.01', 'COMPRA', 'Entrada', '2', '2', '2')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'UN', 0)",
                 {{"E", EmpresaAtual}});
        for (const auto& [p, descricao, referencia, inativo] :
             {std::tuple{ProdutoParafusoXml, "PARAFUSO M8", "PAR-8", "1"}, std::tuple{ProdutoPorcaXml, "PORCA M8", "P-2", "1"},
              std::tuple{ProdutoArruelaXml, "ARRUELA", " ARR'É ", "1"}, std::tuple{ProdutoInativoXml, "VELHO", "", "2"},
              std::tuple{Produto123Xml, "CENTO E VINTE E TRES", "", "1"}, std::tuple{ProdutoOutroXml, "OUTRO", "", "1"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, INATIVO, SALDO, "
                     "CONTROLA_ESTOQUE) VALUES (:E, :P, :D, :R, 'UN', :I, 0, '2')",
                     {{"E", EmpresaAtual}, {"P", p}, {"D", QString::fromUtf8(descricao)},
                      {"R", QString::fromUtf8(referencia)}, {"I", QString::fromLatin1(inativo)}});
        barra(ProdutoParafusoXml, 1, GtinParafusoXml);
        barra(ProdutoParafusoXml, 2, "17891234567892");
        barra(ProdutoPorcaXml, 1, "7890000000017");
        barra(ProdutoArruelaXml, 1, "123");
    }

    void barra(int produto, int seq, const QString& codigo)
    {
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, :P, :S, :C)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"C", codigo}});
    }
    void relacao(int produto, int seq, int fornecedor, const QString& codigo, const QString& descricao)
    {
        executar("INSERT INTO PRODUTO_GRADE_FORNECEDOR (EMPRESA, PRODUTO, SEQ, FORNECEDOR, CODIGO_BARRA, "
                 "DESCRICAO_FORNECEDOR) VALUES (:E, :P, :S, :F, :C, :D)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"F", fornecedor}, {"C", codigo}, {"D", descricao}});
    }
    int fornecedor(int codigo, const QString& cnpj)
    {
        executar("INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) SELECT 4209102, 'JOINVILLE', 'SC' FROM RDB$DATABASE "
                 "WHERE NOT EXISTS (SELECT 1 FROM CIDADE WHERE CADASTRO = 4209102)");
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, FANTASIA, CNPJ_CPF, INATIVO, CIDADE, ENDERECO, "
                 "NUMERO_ENDERECO, COMPLEMENTO, BAIRRO, CEP, IE_RG, FONE, REGIME_TRIBUTACAO) VALUES (:E, :C, "
                 "'FORNECEDORA DE PECAS LTDA', 'PECAS SUL', :CNPJ, '1', 4209102, 'RUA DAS INDUSTRIAS', '100', "
                 "'GALPAO 2', 'CENTRO', '89.201-000', '254.123.456', '4733334444', 'Lucro Real ou Presumido')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"CNPJ", cnpj}});
        return codigo;
    }
    static std::string juntar(const QStringList& l) { return l.join(QStringLiteral(" ; ")).toStdString(); }
    BuscaProduto busca(OpcoesBuscaProduto o = {}) { return BuscaProduto(banco, EmpresaAtual, o); }
    QString codigos(const BuscaProduto& b)
    {
        QStringList r;
        for (const LinhaBuscaProduto& l : b.linhas())
            r << QStringLiteral("%1:%2").arg(l.cadastro).arg(l.codigoBarra);
        return r.join(QLatin1Char(' '));
    }
};

// The procedure's rows for each criterion, the first one given winning;
// supplier codes and descriptions with quotes and accents compared whole.
TEST_P(ImportacaoXmlBanco, SearchProcedurePicksTheFirstCriterionGiven)
{
    relacao(ProdutoPorcaXml, 1, 40, QStringLiteral("D'ÁGUA-1"), QStringLiteral("PORCA \"SEXTAVADA\" Ç"));
    relacao(ProdutoArruelaXml, 1, 41, QStringLiteral("D'ÁGUA-1"), QStringLiteral("OUTRA"));
    // The nut's bar code is supplier 40's.
    executar("UPDATE PRODUTO_CODIGO_BARRA SET FORNECEDOR = 40 WHERE EMPRESA = :E AND PRODUTO = :P",
             {{"E", EmpresaAtual}, {"P", ProdutoPorcaXml}});
    struct Caso {
        const char* nome;
        ParametrosBuscaProduto p;
        QString esperado; // cadastro:barra ...
        int diferentes;
    };
    const int e = EmpresaAtual;
    const std::vector<Caso> casos{
        {"nothing given", {e, 0, "", "", "", 40, "", "DESC"}, "", 0},
        {"code", {e, ProdutoPorcaXml, "PAR-8", GtinParafusoXml, "", 0, "", ""}, "302:", 1},
        {"code with a supplier lists its bar codes", {e, ProdutoPorcaXml, "", "", "", 40, "", ""}, "302:7890000000017", 1},
        {"code with a supplier that never sold it", {e, ProdutoParafusoXml, "", "", "", 40, "", ""}, "", 0},
        {"reference trimmed", {e, 0, "ARR'É", "", "", 0, "", ""}, "303:", 1},
        {"one bar code", {e, 0, "", GtinParafusoXml, "", 0, "", ""}, "301:7891234567895", 1},
        {"two bar codes of one product",
         {e, 0, "", GtinParafusoXml, "17891234567892", 0, "", ""},
         "301:7891234567895 301:17891234567892",
         1},
        {"bar codes of two products",
         {e, 0, "", GtinParafusoXml, "7890000000017", 0, "", ""},
         "301:7891234567895 302:7890000000017",
         2},
        {"supplier code", {e, 0, "", "", "", 40, "D'ÁGUA-1", ""}, "302:", 1},
        {"supplier code and its description", {e, 0, "", "", "", 40, "D'ÁGUA-1", "PORCA \"SEXTAVADA\" Ç"}, "302:", 1},
        {"supplier code, another description", {e, 0, "", "", "", 40, "D'ÁGUA-1", "PORCA"}, "", 0},
        {"supplier code of another supplier", {e, 0, "", "", "", 41, "D'ÁGUA-1", ""}, "303:", 1},
    };
    for (const Caso& c : casos) {
        QStringList r;
        int diferentes = 0;
        for (const LinhaBuscaProduto& l : ExecutarBuscaProduto(banco, c.p)) {
            r << QStringLiteral("%1:%2").arg(l.cadastro).arg(l.codigoBarra);
            diferentes = l.produtosDiferentes;
        }
        EXPECT_EQ(r.join(QLatin1Char(' ')), c.esperado) << c.nome;
        EXPECT_EQ(diferentes, c.diferentes) << c.nome;
    }
    // The entry CFOP is never given, and a search without bar codes gives none.
    EXPECT_EQ(ler("SELECT COALESCE(CFOP_ENTRADA, '<nulo>') || '|' || COALESCE(CODIGO_BARRA, '<nulo>') FROM "
                  "PRO_BUSCA_PRODUTO(:E, :P, '', '', '', 0, '', '')",
                  {{"E", e}, {"P", ProdutoPorcaXml}}),
              "<nulo>|<nulo>");
}

// The GTIN matching: "SEM GTIN" goes on to the supplier code, two codes of
// one product need no dialog, codes on two products or one code missing
// open the correction, and giving it up abandons the import.
TEST_P(ImportacaoXmlBanco, GtinMatchingOpensTheCorrectionOnlyWhenTheCodesDisagree)
{
    relacao(ProdutoPorcaXml, 1, 40, QStringLiteral("P-9"), QStringLiteral("PORCA"));
    struct Caso {
        const char* nome;
        QString gtin, gtinTrib;
        bool confirmaCorrecao;
        bool correcaoAberta;
        int produto; // 0: not found
        QString barra;
        bool abandonada;
    };
    const std::vector<Caso> casos{
        {"no GTIN: the supplier's code", "SEM GTIN", "SEM GTIN", true, false, ProdutoPorcaXml, "", false},
        {"both codes on one product", GtinParafusoXml, "17891234567892", true, false, ProdutoParafusoXml, GtinParafusoXml, false},
        {"codes on two products, confirmed", GtinParafusoXml, "7890000000017", true, true, ProdutoParafusoXml, GtinParafusoXml,
         false},
        {"codes on two products, given up", GtinParafusoXml, "7890000000017", false, true, 0, "", true},
        {"taxable code not registered", GtinParafusoXml, "7899999999999", true, true, ProdutoParafusoXml, GtinParafusoXml, false},
    };
    for (const Caso& c : casos) {
        OpcoesBuscaProduto o;
        o.verificaCodigoBarrasTributavel = true;
        BuscaProduto b = busca(o);
        bool aberta = false;
        b.corrigirDuplicados = [&](BuscaProduto&) {
            aberta = true;
            return c.confirmaCorrecao;
        };
        b.relacionar = [](BuscaProduto&) { return false; };
        ItemDocumentoXml item;
        item.produto = QStringLiteral("P-9");
        item.descricao = QStringLiteral("PORCA");
        item.codigoBarra = c.gtin;
        item.codigoBarraTributavel = c.gtinTrib;
        b.itemAtual = {item, 40, {}};
        const bool achou = b.relacionarItemXml();
        EXPECT_EQ(aberta, c.correcaoAberta) << c.nome;
        EXPECT_EQ(achou, c.produto != 0) << c.nome;
        EXPECT_EQ(b.importacaoAbandonada, c.abandonada) << c.nome;
        if (c.produto != 0) {
            ASSERT_NE(b.linhaAtual(), nullptr) << c.nome;
            EXPECT_EQ(b.linhaAtual()->cadastro, c.produto) << c.nome;
            EXPECT_EQ(b.linhaAtual()->codigoBarra, c.barra) << c.nome;
        }
    }
}

// The correction of duplicated bar codes asks the same question whatever
// way the user leaves it: "Cancelar", Esc or the close box; "Não" keeps it
// open, "Sim" gives the import up.
TEST_P(ImportacaoXmlBanco, DuplicateCorrectionAsksOnEveryWayOut)
{
    const QString pergunta = QStringLiteral("Para continuar com a importação do arquivo XML, é necessário corrigir os "
                                            "cadastros duplicados. Deseja realmente cancelar?");
    const std::vector<std::function<void(QDialog&)>> saidas{
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
        [](QDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancelar"))
                    b->click();
        },
    };
    for (size_t i = 0; i < saidas.size(); ++i) {
        SCOPED_TRACE(i);
        BuscaProduto b = busca({});
        b.itemAtual.item.codigoBarra = GtinParafusoXml;
        b.itemAtual.item.codigoBarraTributavel = QStringLiteral("7890000000017");
        testsupport::ScriptedDialogs dialogos;
        bool aindaAberta = false;
        dialogos.onDialog([&](QDialog& d) {
            d.show();
            dialogos.answer(ui::Button::No);
            saidas[i](d);
            aindaAberta = d.isVisible();
            dialogos.answer(ui::Button::Yes);
            saidas[i](d);
            return d.result();
        });
        EXPECT_FALSE(CorrigirProdutosDuplicados(b));
        EXPECT_TRUE(aindaAberta);
        EXPECT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.lastText(), pergunta);
    }
}

// A typed text: bar code first, then code or reference confirmed in the
// choice (a cancel there still takes the code), never a code of 12 digits;
// the description switch; the mirror mode counts several products as none.
TEST_P(ImportacaoXmlBanco, TypedTextsAndSwitchesOfTheSearch)
{
    {
        BuscaProduto b = busca();
        int escolhas = 0;
        b.escolher = [&](BuscaProduto&) -> std::optional<int> {
            ++escolhas;
            return std::nullopt;
        };
        ASSERT_TRUE(b.texto(QStringLiteral("123")));
        EXPECT_EQ(b.produtoSelecionado.codigo, QString::number(ProdutoArruelaXml)) << "the bar code comes first";
        executar("DELETE FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = :P",
                 {{"E", EmpresaAtual}, {"P", ProdutoArruelaXml}});
        ASSERT_TRUE(b.texto(QStringLiteral("123")));
        EXPECT_EQ(escolhas, 1) << "the code is confirmed even when alone";
        EXPECT_EQ(b.produtoSelecionado.codigo, QString::number(Produto123Xml)) << "a cancel there still takes it";
        EXPECT_FALSE(b.porCodigo(QStringLiteral("000000000123"))) << "twelve digits are no code";
        EXPECT_FALSE(b.texto(QStringLiteral("99999999999")));
        EXPECT_TRUE(b.produtoSelecionado.codigo.isEmpty());
    }
    relacao(ProdutoPorcaXml, 1, 40, QStringLiteral("X-1"), QStringLiteral("PORCA DE OUTRA NOTA"));
    for (const bool comDescricao : {false, true}) {
        OpcoesBuscaProduto o;
        o.pesquisaGradeDescricao = comDescricao;
        BuscaProduto b = busca(o);
        EXPECT_EQ(b.porFornecedor(40, QStringLiteral("X-1"), QStringLiteral("PORCA M8")), !comDescricao) << comDescricao;
    }
    // Two products share a reference: the choice, or none in the mirror mode.
    executar("UPDATE PRODUTO SET REFERENCIA = 'DUPLA' WHERE EMPRESA = :E AND CADASTRO IN (301, 302)",
             {{"E", EmpresaAtual}});
    for (const bool espelho : {false, true}) {
        OpcoesBuscaProduto o;
        o.gravaEspelhoXml = espelho;
        BuscaProduto b = busca(o);
        b.escolher = [](BuscaProduto& x) -> std::optional<int> {
            EXPECT_EQ(x.linhas().size(), 2u);
            return 1;
        };
        EXPECT_EQ(b.porReferencia(QStringLiteral("DUPLA")), !espelho);
        EXPECT_EQ(b.produtoSelecionado.codigo, espelho ? QString() : QString::number(ProdutoPorcaXml));
    }
}

// A relation confirmed once is found by the next import by itself, and it
// stays when the import that made it is abandoned.
TEST_P(ImportacaoXmlBanco, RelationStoredOnceMatchesTheNextTime)
{
    BuscaProduto b = busca();
    ItemDocumentoXml item;
    item.produto = QStringLiteral("COD'FORN/Ç-1");
    item.descricao = QStringLiteral("ARRUELA LISA");
    b.itemAtual = {item, 40, {}};
    int dialogos = 0;
    b.relacionar = [&](BuscaProduto& x) {
        ++dialogos;
        x.gravarRelacao(ProdutoArruelaXml, 40, x.itemAtual.item.produto, x.itemAtual.item.descricao);
        return true;
    };
    ASSERT_TRUE(b.relacionarItemXml());
    EXPECT_EQ(b.linhaAtual()->cadastro, ProdutoArruelaXml);
    ASSERT_TRUE(b.relacionarItemXml());
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(ler("SELECT SEQ || '|' || CODIGO_BARRA || '|' || DESCRICAO_FORNECEDOR FROM PRODUTO_GRADE_FORNECEDOR "
                  "WHERE EMPRESA = :E AND PRODUTO = :P",
                  {{"E", EmpresaAtual}, {"P", ProdutoArruelaXml}}),
              QStringLiteral("1|COD'FORN/Ç-1|ARRUELA LISA"));
    // Another supplier's item of the same code is not this one.
    b.itemAtual.fornecedor = 41;
    b.relacionar = [](BuscaProduto&) { return false; };
    EXPECT_FALSE(b.relacionarItemXml());
}

KELMARIS_ON_BOTH_ENGINES(ImportacaoXmlBanco);

// ---- the import ----------------------------------------------------------------

namespace {

const QVariantMap CabecalhoNovoXml{{"TIPO_NOTA_FISCAL", QStringLiteral("Compra")},
                                {"MODELO_DOCUMENTO_FISCAL", QStringLiteral("55")},
                                {"RECEBIMENTO", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}};

} // namespace

class ImportacaoXmlCompraBanco : public ImportacaoXmlBanco {
protected:
    // Phases 1 and 2 with the scripted answers; the plan, none when ended.
    std::optional<ImportacaoXmlCompra> resolver(const QByteArray& bytes, BuscaProduto& b, const QString& modelo = "55")
    {
        const EmpresaImportacaoXml e = EmpresaImportacaoXml::daEmpresaAtual();
        const LeituraImportacaoXml l = LerImportacaoXml(bytes, modelo, e);
        if (!l.documento) {
            ADD_FAILURE() << l.mensagem.toStdString();
            return std::nullopt;
        }
        bool limpar = false;
        return ResolverImportacaoXml(banco, e, *l.documento, bytes, b, respostas, limpar);
    }
    RespostasImportacaoXml respostas;
    int registrados = 0;
    void SetUp() override
    {
        ImportacaoXmlBanco::SetUp();
        // The supplier register stands in: it stores what it was handed.
        respostas.cadastrarFornecedor = [this](CadastroAutomatico modo, int, const DadosFornecedorAutomatico& d) {
            EXPECT_EQ(modo, CadastroAutomatico::Novo);
            ++registrados;
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO, CIDADE) "
                     "VALUES (:E, 77, :N, :C, '1', :CID)",
                     {{"E", EmpresaAtual}, {"N", d.nome}, {"C", d.cnpjCpf}, {"CID", d.cidade}});
            return 77;
        };
    }
    int entradas() { return ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt(); }
};

// An NF-e of an unknown supplier: the supplier registered from the file, one
// item matched by its GTIN, the other related once; the entry keeps the
// file's bytes, its due dates and items. The next file of that supplier
// matches both items by itself.
TEST_P(ImportacaoXmlCompraBanco, UnknownSupplierRegisteredAndItemsRelatedOnce)
{
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes); // register the supplier
    BuscaProduto b = busca();
    int relacionados = 0;
    b.relacionar = [&](BuscaProduto& x) {
        ++relacionados;
        // The supplier's code is the porca's reference: offered.
        EXPECT_EQ(x.produtoSelecionado.codigo, QString::number(ProdutoPorcaXml));
        x.gravarRelacao(ProdutoPorcaXml, x.itemAtual.fornecedor, x.itemAtual.item.produto, x.itemAtual.item.descricao);
        return true;
    };
    const QByteArray bytes = exemplo_xml::nfe();
    std::optional<ImportacaoXmlCompra> plano = resolver(bytes, b);
    ASSERT_TRUE(plano);
    EXPECT_EQ(registrados, 1);
    EXPECT_EQ(relacionados, 1);
    EXPECT_EQ(entradas(), 0) << "nothing is written before the last phase";
    const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
    EXPECT_EQ(juntar(linhas("SELECT FORNECEDOR, NOTA, SERIE, STATUS, TIPO_NOTA_FISCAL, CHAVE_ACESSO, TOTAL FROM ENTRADA "
                            "WHERE EMPRESA = :E AND NUMERO = :N",
                            {{"E", EmpresaAtual}, {"N", numero}})),
              juntar({QStringLiteral("77|1234|1|Pendente|Compra|%1|271.8").arg(exemplo_xml::chaveNfe("11222333000181"))}));
    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT ARQUIVO_XML FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    EXPECT_EQ(q.field(0).asString().toUtf8(), bytes) << "the file's own text";
    q.close();
    tr.commit();
    EXPECT_EQ(juntar(linhas("SELECT SEQ, DIAS, VALOR FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"N", numero}})),
              juntar(QStringList{"1|5|90.6", "2|10|90.6", "3|15|90.6"}));
    EXPECT_EQ(juntar(linhas("SELECT MATERIA_PRIMA, NATUREZA_OPERACAO, TRIBUTO_ICMS, TRIBUTO_IPI, QUANTIDADE, XPED, NITEMPED "
                     "FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"N", numero}})),
              juntar(QStringList{"301|1.102.01|000|00|10|4512|1", "302|1.102.01|040|00|10|4512|2"}));
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P",
                  {{"E", EmpresaAtual}, {"P", ProdutoPorcaXml}}),
              "10")
        << "the item posts its stock";

    // The next file of that supplier: both items by themselves; the supplier
    // is found (its register, made by the stand-in, differs: kept).
    dialogos.answer(ui::Button::No);
    BuscaProduto b2 = busca();
    b2.relacionar = [](BuscaProduto&) {
        ADD_FAILURE() << "related again";
        return false;
    };
    std::optional<ImportacaoXmlCompra> segundo = resolver(bytes, b2);
    ASSERT_TRUE(segundo);
    ASSERT_EQ(segundo->itens.size(), 2u);
    EXPECT_EQ(segundo->itens[1].produto, ProdutoPorcaXml);
    EXPECT_EQ(registrados, 1);
}

// A stored supplier whose register differs: one line per difference, none
// for a phone the file does not have; "no" keeps the register as it is.
TEST_P(ImportacaoXmlCompraBanco, SupplierDifferencesListed)
{
    fornecedor(50, CnpjEmitenteXml);
    executar("UPDATE FORNECEDOR SET NOME = 'OUTRO NOME', FONE = '1100000000', BAIRRO = 'CENTRO' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    exemplo_xml::OpcoesNfe o;
    o.fone.clear();
    BuscaProduto b = busca();
    b.relacionar = [](BuscaProduto&) { return true; };
    respostas.cadastrarFornecedor = [](CadastroAutomatico, int, const DadosFornecedorAutomatico&) {
        ADD_FAILURE() << "the register was opened";
        return 0;
    };
    resolver(exemplo_xml::nfe(o), b);
    ASSERT_FALSE(dialogos.shown().empty());
    const QString pergunta = dialogos.shown().front().text;
    EXPECT_TRUE(pergunta.contains(QStringLiteral("- Nome do Fornecedor;\r\n"))) << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(QStringLiteral("Fone"))) << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(QStringLiteral("Bairro"))) << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(QStringLiteral("Cidade"))) << pergunta.toStdString();
}

// An issuer whose trade name and district pass the register's columns: the
// register gets their start and the user is told the whole texts first; the
// next file of that supplier finds nothing to change.
TEST_P(ImportacaoXmlCompraBanco, IssuerTextsPastTheRegistersColumnsAreShortenedAndToldOnce)
{
    exemplo_xml::OpcoesNfe o;
    o.fantasiaEmitente = QStringLiteral("Distribuidora de Parafusos Sao Joao");
    o.bairroEmitente = QStringLiteral("Distrito Industrial Prefeito Luiz Roberto Silva");
    respostas.cadastrarFornecedor = [this](CadastroAutomatico modo, int, const DadosFornecedorAutomatico& d) {
        ++registrados;
        if (modo == CadastroAutomatico::Novo)
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG, FANTASIA, ENDERECO, "
                     "NUMERO_ENDERECO, COMPLEMENTO, BAIRRO, CEP, FONE, INATIVO, CIDADE, REGIME_TRIBUTACAO) "
                     "VALUES (:E, 77, :N, :C, :I, :F, :EN, :NU, :CO, :B, :CE, :FO, '1', :CID, 'Lucro Real ou Presumido')",
                     {{"E", EmpresaAtual}, {"N", d.nome}, {"C", d.cnpjCpf}, {"I", d.ieRg}, {"F", d.fantasia},
                      {"EN", d.endereco}, {"NU", d.numeroEndereco}, {"CO", d.complemento}, {"B", d.bairro},
                      {"CE", d.cep}, {"FO", d.fone}, {"CID", d.cidade}});
        return 77;
    };
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes); // register the supplier
    dialogos.answerOk();               // what was shortened
    BuscaProduto b = busca();
    b.relacionar = [](BuscaProduto&) { return true; };
    ASSERT_TRUE(resolver(exemplo_xml::nfe(o), b));
    EXPECT_EQ(registrados, 1);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown().back().text,
              QStringLiteral("Os Dados Abaixo do Arquivo XML são Maiores que os Campos do Cadastro do Fornecedor e Foram "
                             "Reduzidos. Confira-os Antes de Gravar:\r\n\n"
                             "- Fantasia do Fornecedor: DISTRIBUIDORA DE PARAFUSOS SAO JOAO\r\n"
                             "- Bairro do Fornecedor: DISTRITO INDUSTRIAL PREFEITO LUIZ ROBERTO SILVA"));
    EXPECT_EQ(linhas("SELECT FANTASIA, BAIRRO FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = 77", {{"E", EmpresaAtual}}),
              QStringList{"DISTRIBUIDORA DE PAR|DISTRITO INDUSTRIAL PREFEITO LUIZ ROBERT"});

    // The same file again: the register holds what it can of it, no question.
    BuscaProduto b2 = busca();
    b2.relacionar = [](BuscaProduto&) { return true; };
    ASSERT_TRUE(resolver(exemplo_xml::nfe(o), b2));
    EXPECT_EQ(dialogos.shown().size(), 2u) << dialogos.lastText().toStdString();
    EXPECT_EQ(registrados, 1);
}

// Referenced sales invoices keep the key's position (the second not found:
// 1 and 3); an unmatched item answered "yes" is tried again, "no" ends the
// import with nothing written.
TEST_P(ImportacaoXmlCompraBanco, ReferencesKeepTheirPositionAndUnmatchedItemsAskToGoOn)
{
    fornecedor(50, CnpjEmitenteXml);
    const QStringList chaves{exemplo_xml::chaveNfe("99888777000161", "55", 10),
                             exemplo_xml::chaveNfe("99888777000161", "55", 11),
                             exemplo_xml::chaveNfe("99888777000161", "55", 12)};
    for (const int n : {0, 2})
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, IDENTIFICACAO_XML) VALUES (:E, 1, :N, :K)",
                 {{"E", EmpresaAtual}, {"N", 10 + n}, {"K", ChaveAcesso::Mascarada(chaves[n])}});
    exemplo_xml::OpcoesNfe o;
    o.referenciadas = chaves;
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    BuscaProduto b = busca();
    int tentativas = 0;
    b.relacionar = [&](BuscaProduto&) {
        ++tentativas;
        return false;
    };
    EXPECT_FALSE(resolver(exemplo_xml::nfe(o), b));
    EXPECT_EQ(tentativas, 2) << "the same item related again after yes";
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não foi possível relacionar o produto referente ao item 2. Deseja "
                                                  "continuar com a importação do arquivo XML mesmo assim?"));
    EXPECT_EQ(entradas(), 0);

    b.relacionar = [](BuscaProduto& x) {
        x.gravarRelacao(ProdutoPorcaXml, x.itemAtual.fornecedor, x.itemAtual.item.produto, x.itemAtual.item.descricao);
        return true;
    };
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(o), b);
    ASSERT_TRUE(plano);
    const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
    EXPECT_EQ(juntar(linhas("SELECT SEQ, NUMERO_NOTA_FISCAL FROM IT_ENTRADA_NOTA_REFERENCIADA WHERE EMPRESA = :E AND "
                     "NUMERO = :N ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"N", numero}})),
              juntar(QStringList{"1|10", "3|12"}));
}

// A failure while the 60th item is written leaves no entry, no item, no due
// date and no stock behind.
TEST_P(ImportacaoXmlCompraBanco, FailureAtTheSixtiethItemStoresNothing)
{
    fornecedor(50, CnpjEmitenteXml);
    for (int n = 1; n <= 70; ++n)
        relacao(ProdutoPorcaXml, n, 50, QStringLiteral("P-%1").arg(n), QString());
    exemplo_xml::OpcoesNfe o;
    o.itens = 70;
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(o), b);
    ASSERT_TRUE(plano);
    ASSERT_EQ(plano->itens.size(), 70u);
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_ENTRADA"), EmpresaAtual, 60);
        EXPECT_ANY_THROW(GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0));
    }
    EXPECT_EQ(entradas(), 0);
    for (const char* tabela : {"IT_ENTRADA", "IT_ENTRADA_VENCIMENTO"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QLatin1String(tabela)),
                      {{"E", EmpresaAtual}}),
                  "0")
            << tabela;
    EXPECT_EQ(ler("SELECT SUM(SALDO) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

// Whether the IPI enters the ICMS base follows the first item's own base
// against its net value plus its expenses, whatever the document's total base.
TEST_P(ImportacaoXmlCompraBanco, IpiInTheIcmsBaseDecidedOnTheFirstItem)
{
    fornecedor(50, CnpjEmitenteXml);
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> lido = resolver(exemplo_xml::nfe(), b);
    ASSERT_TRUE(lido);
    ASSERT_EQ(lido->itens.size(), 2u);
    // Net 25.00 - 2.00 + 0.75 expenses = 23.75; the document's base is 100.00.
    // Each case as a document of its own: one document is entered once.
    int nota = lido->documento.numero;
    for (const auto& [baseItem, esperado] : {std::pair{23.75, "1"}, std::pair{25.00, "2"}, std::pair{23.74, "2"}}) {
        ImportacaoXmlCompra plano = *lido;
        plano.documento.numero = nota++;
        plano.itens[0].xml.baseIcms = baseItem;
        plano.itens[1].xml.baseIcms = 99.0;
        const int numero = GravarImportacaoXml(banco, EmpresaAtual, plano, CabecalhoNovoXml, 0);
        EXPECT_EQ(ler("SELECT USA_IPI_BASE_ICMS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  esperado)
            << baseItem;
    }
}

// The supplier's file names the buyer's order of its items, an order of a
// company that orders in the consumption unit: screws and nuts bought in
// boxes of 12 at 2,50 a box, kept in stock in units, the order holding 10
// boxes as 120 units at 0,2083. The import keeps the file's boxes, the
// supplier's registered purchase unit: 120 units at 2,50 a box, the order's
// quantity and price, and the tab tells nothing.
TEST_P(ImportacaoXmlCompraBanco, TheFilesItemsAreComparedWithTheirOrderInTheStockUnit)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_UNIDADE_CONSUMO_PED_COMPRA, QStringLiteral("2"));
    fornecedor(50, CnpjEmitenteXml);
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'CX', 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 4512, 50, 'Liberado')",
             {{"E", EmpresaAtual}});
    for (const auto& [seq, produto] : {std::pair{1, ProdutoParafusoXml}, std::pair{2, ProdutoPorcaXml}}) {
        executar("UPDATE PRODUTO SET UNIDADE_COMPRA = 'CX', UNIDADE_CONVERSAO = 12 WHERE EMPRESA = :E AND CADASTRO = :P",
                 {{"E", EmpresaAtual}, {"P", produto}});
        executar("INSERT INTO PRODUTO_UNIDADE_COMPRA (EMPRESA, PRODUTO, SEQ, FORNECEDOR, UNIDADE, UNIDADE_CONVERSAO) "
                 "VALUES (:E, :P, 1, 50, 'CX', 12)",
                 {{"E", EmpresaAtual}, {"P", produto}});
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, "
                 "UNIDADE_CONSUMO, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, TOTAL, "
                 "STATUS) VALUES (:E, 4512, :S, :P, 'ITEM', 'CX', 'UN', 10, 120, 0, 0.2083, 0, 25, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"P", produto}});
    }
    // The file names the order by a text of the buyer's: the items are
    // compared with it, not billed from it. The file's boxes enter as the
    // supplier's purchase unit, 12 pieces each, at the price of a piece.
    exemplo_xml::OpcoesNfe o;
    o.uCom = QStringLiteral("CX");
    o.xPed = QStringLiteral("PC-4512");
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(o), b);
    ASSERT_TRUE(plano);
    const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
    const auto mensagens = [&] {
        db::Transaction tr(banco, db::readCommittedNoWait());
        QStringList r;
        for (const auto& l : pedidos_entrada::ConferirPedidosXml(tr, EmpresaAtual, numero))
            r << QStringLiteral("%1:%2").arg(l.nitemped).arg(l.mensagem);
        tr.commit();
        return r;
    };
    EXPECT_EQ(juntar(linhas("SELECT UNIDADE, QUANTIDADE_COMPRA, QUANTIDADE, VALOR FROM IT_ENTRADA WHERE EMPRESA = :E "
                            "AND NUMERO = :N ORDER BY SEQ",
                            {{"E", EmpresaAtual}, {"N", numero}})),
              juntar({"CX|10|120|2.5", "CX|10|120|2.5"}));
    EXPECT_EQ(juntar(mensagens()), juntar({"1:", "2:"}));
}

// Another station enters the file's invoice after it was read: the import
// finds it where it stores the entry and stores nothing.
TEST_P(ImportacaoXmlCompraBanco, AnInvoiceEnteredMeanwhileIsNotImportedAgain)
{
    fornecedor(50, CnpjEmitenteXml);
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(), b);
    ASSERT_TRUE(plano);
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS) VALUES (:E, 90, 1234, :S, 50, "
             "'Pendente')",
             {{"E", EmpresaAtual}, {"S", plano->documento.serie}});
    try {
        GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
        ADD_FAILURE() << "imported";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  MensagemNotaJaLancada(QStringLiteral("1234"), plano->documento.serie, plano->nomeFornecedor));
    }
    EXPECT_EQ(entradas(), 1);
}

// A file unit the material has no purchase unit for is never taken silently
// as the material's own: asked, and the import stops on "Não".
TEST_P(ImportacaoXmlCompraBanco, AFileUnitWithoutAPurchaseUnitIsAskedNeverTakenSilently)
{
    fornecedor(50, CnpjEmitenteXml);
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    exemplo_xml::OpcoesNfe o;
    o.uCom = QStringLiteral("FD");
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No).answerOk();
    BuscaProduto b = busca();
    EXPECT_FALSE(resolver(exemplo_xml::nfe(o), b));
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith(
        QStringLiteral("O Item 1 do Arquivo XML está na Unidade FD, que não é Unidade de Compra do Material")))
        << dialogos.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("A Importação será Abortada.")));
    EXPECT_EQ(entradas(), 0);

    // Confirmed item by item: in the material's unit, as the user said.
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes);
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(o), b);
    ASSERT_TRUE(plano);
    const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND (UNIDADE <> 'UN' OR "
                  "QUANTIDADE <> QUANTIDADE_COMPRA)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "0");
}

// With the recipient check off, a file addressed to another company of the
// database is refused naming it; one addressed outside the database still
// goes, as the switch asks; with the check on, both are refused.
TEST_P(ImportacaoXmlCompraBanco, AFileOfAnotherCompanyOfTheDatabaseIsRefused)
{
    const int outra = testsupport::novaEmpresa();
    const QString cnpjOutra = QStringLiteral("77%1000188").arg(outra, 6, 10, QLatin1Char('0'));
    executar("INSERT INTO PARSIS (EMPRESA, CNPJ, INSTITUICAO) VALUES (:E, :C, 'FILIAL NORTE')",
             {{"E", outra},
              {"C", cnpjOutra.left(2) + '.' + cnpjOutra.mid(2, 3) + '.' + cnpjOutra.mid(5, 3) + '/' +
                        cnpjOutra.mid(8, 4) + '-' + cnpjOutra.mid(12, 2)}});
    const QString recusa = QStringLiteral("O Arquivo XML que está Sendo Importado Não foi Emitido para a Empresa "
                                          "INDUSTRIA COMPRADORA\r\rO Destinatário do Arquivo XML Pertence à ");
    struct Caso {
        const char* nome;
        bool valida;
        QString destino;
        QString mensagem; // empty: read
    };
    const Caso casos[] = {
        {"another company, check off", false, cnpjOutra,
         recusa + QStringLiteral("FILIAL NORTE ( Empresa %1 )\r\r\rA Importação será Abortada.").arg(outra)},
        {"outside the database, check off", false, QStringLiteral("12345678000195"), QString()},
        {"the company itself, check off", false, CnpjEmpresaXml, QString()},
        {"outside the database, check on", true, QStringLiteral("12345678000195"),
         recusa + QStringLiteral("Industria Compradora SA\r\r\rA Importação será Abortada.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EmpresaImportacaoXml e = EmpresaImportacaoXml::daEmpresaAtual();
        e.validaDestinatario = c.valida;
        exemplo_xml::OpcoesNfe o;
        o.cnpjDestinatario = c.destino;
        const LeituraImportacaoXml l = LerImportacaoXml(exemplo_xml::nfe(o), "55", e);
        EXPECT_EQ(l.mensagem, c.mensagem);
        EXPECT_EQ(l.documento.has_value(), c.mensagem.isEmpty());
        EXPECT_EQ(l.limpar, !c.mensagem.isEmpty());
    }
}

// The file's order number is the supplier's reference: an item takes the
// company's order of that number only when the order is the file's
// supplier's and the line the file names has the item's material; else it
// keeps the reference alone and launching the entry bills no line.
TEST_P(ImportacaoXmlCompraBanco, TheFilesOrderIsTheCompanysOnlyForItsSupplierAndMaterial)
{
    fornecedor(50, CnpjEmitenteXml);
    fornecedor(51, QStringLiteral("44.555.666/0001-81"));
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    struct Caso {
        const char* nome;
        int fornecedorPedido;
        int materialLinha1, materialLinha2;
        const char* esperado; // NUMERO_PEDIDO of items 1 and 2
    };
    const Caso casos[] = {
        {"the supplier's order, same materials", 50, ProdutoParafusoXml, ProdutoPorcaXml, "4512|4512"},
        {"another supplier's order", 51, ProdutoParafusoXml, ProdutoPorcaXml, "-|-"},
        {"the lines named hold other materials", 50, ProdutoPorcaXml, ProdutoParafusoXml, "-|-"},
        {"only the second line's material matches", 50, ProdutoOutroXml, ProdutoPorcaXml, "-|4512"},
    };
    int nota = 1234;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM PEDIDO_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 4512, :F, 'Liberado')",
                 {{"E", EmpresaAtual}, {"F", c.fornecedorPedido}});
        for (const auto& [seq, produto] : {std::pair{1, c.materialLinha1}, std::pair{2, c.materialLinha2}})
            executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA, "
                     "QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, STATUS) VALUES (:E, 4512, :S, :P, 100, 100, 0, "
                     "'Pendente')",
                     {{"E", EmpresaAtual}, {"S", seq}, {"P", produto}});
        exemplo_xml::OpcoesNfe o;
        o.numero = ++nota;
        BuscaProduto b = busca();
        std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(o), b);
        ASSERT_TRUE(plano);
        const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
        EXPECT_EQ(juntar(linhas("SELECT COALESCE(NUMERO_PEDIDO, '-'), XPED, NITEMPED FROM IT_ENTRADA "
                                "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                                {{"E", EmpresaAtual}, {"N", numero}})),
                  juntar({QString::fromLatin1(c.esperado).section(QLatin1Char('|'), 0, 0) + "|4512|1",
                          QString::fromLatin1(c.esperado).section(QLatin1Char('|'), 1, 1) + "|4512|2"}));
        // Launched, the entry bills only the lines it was linked to.
        executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        const bool liga1 = QString::fromLatin1(c.esperado).startsWith(QStringLiteral("4512"));
        const bool liga2 = QString::fromLatin1(c.esperado).endsWith(QStringLiteral("4512"));
        EXPECT_EQ(juntar(linhas("SELECT SEQ, CASE WHEN QUANTIDADE_FATURADA > 0 THEN 'S' ELSE 'N' END FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E "
                                "ORDER BY SEQ",
                                {{"E", EmpresaAtual}})),
                  juntar({QStringLiteral("1|%1").arg(liga1 ? "S" : "N"),
                          QStringLiteral("2|%1").arg(liga2 ? "S" : "N")}));
    }
}

// An instalment of the file that a due date typed on the screen could not be
// (no value) stops the import whole, with the due date's own message.
TEST_P(ImportacaoXmlCompraBanco, AnInstalmentWithoutValueStopsTheImport)
{
    fornecedor(50, CnpjEmitenteXml);
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::nfe(), b);
    ASSERT_TRUE(plano);
    ASSERT_EQ(plano->documento.vencimentos.size(), 3u);
    plano->documento.vencimentos[1].valor = 0;
    try {
        GravarImportacaoXml(banco, EmpresaAtual, *plano, CabecalhoNovoXml, 0);
        ADD_FAILURE() << "imported";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Valor do Título não Informado. Verifique..."));
    }
    EXPECT_EQ(entradas(), 0);
}

// A CT-e: the destination check compares the party that pays the freight;
// the one due date is 30 days after the issue, for the whole total.
TEST_P(ImportacaoXmlCompraBanco, FreightBillCheckedAgainstItsPayerAndDueInThirtyDays)
{
    EmpresaImportacaoXml e = EmpresaImportacaoXml::daEmpresaAtual();
    e.validaDestinatario = true;
    // The company is the recipient (toma 3) of the fixture.
    for (int toma = 0; toma <= 4; ++toma) {
        const LeituraImportacaoXml l = LerImportacaoXml(exemplo_xml::cte(QStringLiteral("4.00"), toma), "57", e);
        EXPECT_EQ(l.documento.has_value(), toma == 3) << toma;
        if (toma != 3) {
            EXPECT_TRUE(l.mensagem.startsWith(QStringLiteral("O Arquivo XML que está Sendo Importado Não foi Emitido "
                                                             "para a Empresa INDUSTRIA COMPRADORA")))
                << toma;
            EXPECT_TRUE(l.limpar);
        }
    }
    executar("INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) SELECT 4209102, 'JOINVILLE', 'SC' FROM RDB$DATABASE "
             "WHERE NOT EXISTS (SELECT 1 FROM CIDADE WHERE CADASTRO = 4209102)");
    fornecedor(60, QStringLiteral("44.555.666/0001-81"));
    testsupport::ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No); // the carrier's register differs from the file: kept
    BuscaProduto b = busca();
    std::optional<ImportacaoXmlCompra> plano = resolver(exemplo_xml::cte(QStringLiteral("3.00"), 3), b, "57");
    ASSERT_TRUE(plano);
    EXPECT_FALSE(plano->comItens);
    QVariantMap cab = CabecalhoNovoXml;
    cab.insert("TIPO_NOTA_FISCAL", QStringLiteral("Conhecimento Frete"));
    cab.insert("MODELO_DOCUMENTO_FISCAL", QStringLiteral("57"));
    const int numero = GravarImportacaoXml(banco, EmpresaAtual, *plano, cab, 0);
    EXPECT_EQ(juntar(linhas("SELECT DIAS, CAST(VENCIMENTO AS DATE), VALOR FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND "
                     "NUMERO = :N",
                     {{"E", EmpresaAtual}, {"N", numero}})),
              juntar(QStringList{"30|30/12/2026|350"}));
    EXPECT_EQ(juntar(linhas("SELECT FORNECEDOR, ALIQUOTA_ICMS, CIDADE_INICIO_CTE, CIDADE_FIM_CTE FROM ENTRADA "
                            "WHERE EMPRESA = :E AND NUMERO = :N",
                            {{"E", EmpresaAtual}, {"N", numero}})),
              "60|12|4209102|4106902");
}

KELMARIS_ON_BOTH_ENGINES(ImportacaoXmlCompraBanco);

// ---- through the screen ------------------------------------------------------------

class TelaImportacaoXml : public ImportacaoXmlBanco {
protected:
    void SetUp() override
    {
        ImportacaoXmlBanco::SetUp();
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra"});
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
                 "ELETRONICA') MATCHING (CADASTRO)");
        // The supplier as its file describes it: no question about it.
        fornecedor(50, CnpjEmitenteXml);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ImportacaoXmlBanco::TearDown();
    }
    // The station's today.
    static void hoje(const QDate& dia)
    {
        DefinirRelogioEstacao([dia] { return QDateTime(dia, QTime(9, 0)); });
    }
    // The sample NF-e in a file of the test's own folder.
    QString arquivoNfe()
    {
        const QString arquivo = pasta_.filePath(QStringLiteral("nota.xml"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(exemplo_xml::nfe()) < 0)
            ADD_FAILURE() << "cannot write " << arquivo.toStdString();
        return arquivo;
    }

private:
    QTemporaryDir pasta_;
};

// A new entry of model 55 imports the chosen file: the first item by its
// GTIN, the second related in the dialog; the entry shown is the stored
// one, and "XML" writes the stored text back for the viewer.
TEST_P(TelaImportacaoXml, FileImportedIntoANewEntryAndShownAgain)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("nota.xml"));
    const QByteArray bytes = exemplo_xml::nfe();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    testsupport::ScriptedDialogs dialogos;
    int relacionados = 0;
    QString progressoNoDialogo;
    dialogos.onDialog([&](QDialog& d) {
        ++relacionados;
        EXPECT_EQ(d.windowTitle(), "Importando item: 2/2");
        if (frmbarra_progresso)
            progressoNoDialogo = frmbarra_progresso->lbtexto->text();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Confirmar"))
                b->click();
        return d.result();
    });
    Tfrmmov_nota_fiscal_compra tela;
    telasteste::mostrar(tela);
    tela.escolherArquivoXml = [arquivo] { return arquivo; };
    // Enter on model 55 offers the import; yes reads the file.
    dialogos.answer(ui::Button::Yes);
    telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), "Desejas Importar o Arquivo XML do Fornecedor ?");
    EXPECT_EQ(relacionados, 1);
    // The items were matched under the progress window, closed at the end.
    EXPECT_EQ(progressoNoDialogo, "Importando item: 2/2");
    EXPECT_FALSE(frmbarra_progresso);
    EXPECT_EQ(tela.ArquivoXmlImportado, arquivo);
    const QString numero = tela.edtnumero->text().trimmed();
    EXPECT_EQ(juntar(linhas("SELECT NUMERO, FORNECEDOR, NOTA FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}})),
              (numero + QStringLiteral("|50|1234")).toStdString());
    EXPECT_EQ(juntar(linhas("SELECT MATERIA_PRIMA FROM IT_ENTRADA WHERE EMPRESA = :E ORDER BY SEQ", {{"E", EmpresaAtual}})),
              "301 ; 302");
    // The stored entry has its key: Enter on the model offers nothing.
    const size_t vistos = dialogos.shown().size();
    telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    QApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), vistos) << qPrintable(dialogos.lastText());
    // A second import into the stored entry is refused.
    dialogos.answerOk();
    tela.ImportarArquivoXml();
    EXPECT_EQ(dialogos.lastText(), "A Nota Fiscal já Possui o Arquivo XML do Fornecedor. A Importação será Abortada.");

    const QString temporario = tela.GerarArquivoXmlTemporario();
    QFile f(temporario);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes + "\r\n");
    EXPECT_TRUE(temporario.endsWith(exemplo_xml::chaveNfe("11222333000181") + QStringLiteral("-nfe.xml")));
    // The supplier's invoice, readable by the user who asked for it alone.
    EXPECT_EQ(QFileInfo(temporario).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

// Due dates counted from the receipt date: the import dates each
// instalment from the receipt, so the header's save, which dates them again
// from it, keeps the file's due dates.
TEST_P(TelaImportacaoXml, InstalmentsCountedFromTheReceiptKeepTheFileDatesThroughTheSave)
{
    hoje(QDate(2026, 12, 3));
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_RECEBIMENTO_TITULO_PAGAR, QStringLiteral("2"));
    // The supplier is from another state: the entry takes the external nature.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '2.102', 'COMPRA', "
             "'Entrada')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::CFOP_COMPRA_EXTERNA, QStringLiteral("2.102"));
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
             "'MATERIAIS', 'Analítico')",
             {{"E", EmpresaAtual}});
    executar("UPDATE FORNECEDOR SET PLANO_CONTAS = '30.10.20.00.001' WHERE EMPRESA = :E AND CADASTRO = 50",
             {{"E", EmpresaAtual}});
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    const QString arquivo = arquivoNfe();
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_compra tela;
    telasteste::mostrar(tela);
    tela.escolherArquivoXml = [arquivo] { return arquivo; };
    dialogos.answer(ui::Button::Yes);
    telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    QApplication::processEvents();
    const QString numero = tela.edtnumero->text().trimmed();
    ASSERT_FALSE(numero.isEmpty());
    const auto vencimentos = [&] {
        return juntar(linhas("SELECT CAST(EMISSAO AS DATE), DIAS, CAST(VENCIMENTO AS DATE) FROM IT_ENTRADA_VENCIMENTO "
                             "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                             {{"E", EmpresaAtual}, {"N", numero}}));
    };
    const std::string esperados = "03/12/2026|2|05/12/2026 ; 03/12/2026|7|10/12/2026 ; 03/12/2026|12|15/12/2026";
    EXPECT_EQ(vencimentos(), esperados);
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes); // the file's orders are none of the supplier's
    tela.btnGravar->click();
    QApplication::processEvents();
    EXPECT_EQ(vencimentos(), esperados);
}

// A due date of the file on the receipt date, where the company forbids it,
// needs the supervisor's password as a typed one does: refused, nothing is
// imported; given, the entry is written with it.
TEST_P(TelaImportacaoXml, AnInstalmentDueOnTheReceiptDateAsksTheSupervisor)
{
    hoje(QDate(2026, 12, 5));
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_USAR_EMISSAO_IGUAL_VENC, QStringLiteral("1"));
    relacao(ProdutoPorcaXml, 1, 50, QStringLiteral("P-2"), QString());
    const QString arquivo = arquivoNfe();
    for (const bool aceita : {false, true}) {
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_nota_fiscal_compra tela;
        telasteste::mostrar(tela);
        tela.escolherArquivoXml = [arquivo] { return arquivo; };
        int senhas = 0;
        tela.solicitarSenha = [&] {
            ++senhas;
            return aceita;
        };
        dialogos.answer(ui::Button::Yes).answerOk();
        telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
        QApplication::processEvents();
        EXPECT_EQ(dialogos.lastText(), "A Data de Vencimento da Nota não pode ser Igual a Data de Entrada da Nota.\r\r"
                                       "Por favor, Informe a Senha de Administrador do Sistema.");
        EXPECT_EQ(senhas, 1);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND VENCIMENTO = '2026-12-05'",
                      {{"E", EmpresaAtual}}),
                  aceita ? "1" : "0");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), aceita ? "1" : "0");
    }
}

KELMARIS_ON_BOTH_ENGINES(TelaImportacaoXml);
