// The item rules that need no screen: a new item's values, the save checks in
// their order, prices, CEST codes, the fields of a 12-character bar code, the
// packaging columns and volumes, the photo files.
#include "fiscal_tables/consultas_fiscais.h"
#include "products/embalagem.h"
#include "products/foto_produto.h"
#include "products/regras_produto.h"
#include "services/globais.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so an accented letter such as the "á" in "Primário" stays one
// character when it is compared with the text the rules return.
QString ur(const char* t)
{
    return QString::fromUtf8(t);
}

// Checks the full set of starting values: which columns are given, then what each one holds.
TEST(RegrasProduto, NewItemIsAnActiveStockControlledFinishedProduct)
{
    // A map sorts its keys, so the order in which ValoresNovoItem lists the columns does not
    // matter here.
    QMap<QString, QVariant> valores;
    for (const auto& [coluna, valor] : ValoresNovoItem())
        valores.insert(coluna, valor);
    const QMap<QString, QVariant> esperados{
        {"INATIVO", "1"}, {"CONTROLA_LOTE", "1"}, {"CONTROLA_ESTOQUE", "2"}, {"GERA_PROGRAMACAO_LOTE", "1"},
        {"NAO_IMPRIMIR_ETIQUETA", "1"}, {"CLASSIFICACAO_PRODUTO", "Acabado"}, {"TIPO_MATERIAL", ur("Primário")},
        {"TIPO_PRODUTO", "2"}, {"TIPO_MATERIA_PRIMA", "1"}, {"ACERTO_CADASTRO_SPED_FISCAL", "1"},
        {"USA_ALIQUOTA_DIFERENCIADA", "1"}, {"VEICULO", "1"}, {"TIPO_TRATAMENTO_ESPECIFICO", 0},
        {"IMPORTADO_SEM_SIMILAR_NACIONAL", "1"}, {"QUANTIDADE_VENDA", 0.0}, {"PRODUTO_PADRAO", "1"}};
    // The loop below visits only the expected columns, so this comparison is what catches a column
    // that was added to the starting values but not to this list.
    EXPECT_EQ(valores.keys(), esperados.keys());
    // Values are compared as text, which lets a number such as 0 match the same number held in
    // another type.
    for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
        EXPECT_EQ(valores.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

// ---- Save checks ----------------------------------------------------------------------------

ProdutoEmGravacao acabadoCompleto()
{
    // The baseline for the save cases: with an active NCM and all switches off it passes with no
    // step, so any step in a case comes from what that case changes. Keep it complete when a new
    // check is added, or unrelated cases start to fail.
    ProdutoEmGravacao p;
    p.descricao = "PARAFUSO";
    p.unidade = "PC";
    p.classificacao = "Acabado";
    // The cases read the CST from the last two digits: "060" is CST 60 and "110" is CST 10,
    // whatever the first digit is.
    p.tributo = "000";
    p.classificacaoFiscal = "73181500";
    p.grupo = 1;
    p.subgrupo = 2;
    // Type 0 counts as filled in; only a null QVariant means no type. The group works the other
    // way, since there 0 means none.
    p.tipoItem = 0;
    return p;
}

// One row of the save table. An empty muda leaves the baseline as it is, and an empty estrutura or
// ncm means that no such record is handed to the checks.
struct CasoGravacao {
    const char* nome;
    std::function<void(ProdutoEmGravacao&)> muda;
    ChavesGravacaoProduto chaves;
    std::optional<EstruturaLida> estrutura;
    std::optional<NcmLido> ncm;
    // The steps shown, each as "R:", "P:" or "A:" and its field.
    std::vector<QString> passos;
};

// Turns a step into short text such as "R:Grupo", so that a failed comparison prints something
// readable.
QString descreverPasso(const PassoGravacaoProduto& p)
{
    // Indexed by the numeric value of the step's field, so the names must stand in the order of
    // that enum. A new field needs its name at the same position, or the lookup gives the wrong
    // name or reads past the end.
    static const char* const campos[] = {"Descricao", "Unidade", "Estrutura", "Grupo", "Subgrupo",
                                         "Tributo", "Ncm", "Cest", "TipoItem"};
    const char* tipo = p.tipo == PassoGravacaoProduto::Tipo::Recusa ? "R:" : p.tipo == PassoGravacaoProduto::Tipo::Pergunta ? "P:" : "A:";
    return QString::fromLatin1(tipo) + QString::fromLatin1(campos[static_cast<int>(p.campo)]);
}

// A refusal ends the list, while a question lets the later checks run: a needless CEST together
// with a missing SPED item type gives both "P:Cest" and "R:TipoItem".
TEST(RegrasProduto, SaveChecksRunInOrderAndStopAtTheFirstRefusal)
{
    // A "2" in the first value makes the NCM inactive, which is refused. A "2" in the second
    // brings the 52/91 warning, unless the product has a reduction.
    const NcmLido ativo{"1", "1"}, inativo{"2", "1"}, convenio{"1", "2"};
    const EstruturaLida analitica{"01.01.01.001", "PECAS", ur("Analítico")};
    const EstruturaLida sintetica{"01.  .  .   ", "GERAL", ur("Sintético")};
    // Clears both fields, so the expected "R:Grupo" also proves that the group is checked before
    // the subgroup.
    const auto semGrupo = [](ProdutoEmGravacao& p) { p.grupo = QVariant(); p.subgrupo = QVariant(); };
    // In the braces for the switches, the first makes the structure required in place of group and
    // subgroup, and the third requires the SPED item type. With the first one on, a product
    // without a group passes if it has an analytic structure and is refused with "R:Estrutura" if
    // it has none.
    const std::vector<CasoGravacao> casos{
        {"complete", {}, {}, {}, ativo, {}},
        {"no description, no unit", [](ProdutoEmGravacao& p) { p.descricao = " "; p.unidade.clear(); }, {}, {}, ativo,
         {"R:Descricao"}},
        {"no unit", [](ProdutoEmGravacao& p) { p.unidade.clear(); }, {}, {}, ativo, {"R:Unidade"}},
        {"synthetic structure", {}, {}, sintetica, ativo, {"R:Estrutura"}},
        {"no group", semGrupo, {}, {}, ativo, {"R:Grupo"}},
        {"group 0 is none", [](ProdutoEmGravacao& p) { p.grupo = 0; }, {}, {}, ativo, {"R:Grupo"}},
        {"no subgroup", [](ProdutoEmGravacao& p) { p.subgrupo = QVariant(); }, {}, {}, ativo, {"R:Subgrupo"}},
        {"structures: no structure", semGrupo, {true, false, false}, {}, ativo, {"R:Estrutura"}},
        {"structures: group not required", semGrupo, {true, false, false}, analitica, ativo, {}},
        {"no ICMS code", [](ProdutoEmGravacao& p) { p.tributo.clear(); }, {}, {}, ativo, {"R:Tributo"}},
        {"no NCM", [](ProdutoEmGravacao& p) { p.classificacaoFiscal.clear(); }, {}, {}, {}, {"R:Ncm"}},
        {"CST 60 without CEST", [](ProdutoEmGravacao& p) { p.tributo = "060"; }, {}, {}, ativo, {"R:Cest"}},
        {"CST 10 with CEST", [](ProdutoEmGravacao& p) { p.tributo = "110"; p.cest = "01.001.00"; }, {}, {}, ativo, {}},
        {"CST 00 with CEST asks", [](ProdutoEmGravacao& p) { p.cest = "01.001.00"; }, {}, {}, ativo, {"P:Cest"}},
        {"CST 90 either way", [](ProdutoEmGravacao& p) { p.tributo = "090"; }, {}, {}, ativo, {}},
        {"CST 90 with CEST", [](ProdutoEmGravacao& p) { p.tributo = "090"; p.cest = "01.001.00"; }, {}, {}, ativo, {}},
        {"SPED without item type", [](ProdutoEmGravacao& p) { p.tipoItem = QVariant(); }, {false, false, true}, {},
         ativo, {"R:TipoItem"}},
        {"SPED item type 0 is a type", {}, {false, false, true}, {}, ativo, {}},
        {"question, then the SPED refusal", [](ProdutoEmGravacao& p) { p.cest = "1"; p.tipoItem = QVariant(); },
         {false, false, true}, {}, ativo, {"P:Cest", "R:TipoItem"}},
        {"inactive NCM", {}, {}, {}, inativo, {"R:Ncm"}},
        {"52/91 without reduction warns", {}, {}, {}, convenio, {"A:Ncm"}},
        {"52/91 with a reduction", [](ProdutoEmGravacao& p) { p.reducoes[3] = 10; }, {}, {}, convenio, {}},
        {"component without fiscal fields", [](ProdutoEmGravacao& p) {
             // Starts from an empty product to drop the baseline's tax code, NCM and group. No
             // step is expected even with all three switches on, because a component is spared
             // those checks; the next case shows that an inactive NCM is still refused for it.
             p = ProdutoEmGravacao{};
             p.descricao = "X";
             p.unidade = "UN";
             p.classificacao = "Componente";
         }, {true, true, true}, {}, {}, {}},
        {"component with an inactive NCM", [](ProdutoEmGravacao& p) { p.classificacao = "Componente"; }, {}, sintetica,
         inativo, {"R:Ncm"}},
    };
    for (const CasoGravacao& c : casos) {
        // Adds the case name to any failure inside this pass, since all cases share the same
        // assertion.
        SCOPED_TRACE(c.nome);
        // Each case changes its own copy, so no change leaks into the next one.
        ProdutoEmGravacao p = acabadoCompleto();
        if (c.muda)
            c.muda(p);
        std::vector<QString> passos;
        for (const PassoGravacaoProduto& passo : VerificarGravacaoProduto(p, c.chaves, c.estrutura, c.ncm))
            passos.push_back(descreverPasso(passo));
        // Compares the whole list, so an extra step or a different order fails as well as a
        // missing one.
        EXPECT_EQ(passos, c.passos);
    }
    // The messages name the field as the user knows it.
    ProdutoEmGravacao p = acabadoCompleto();
    p.subgrupo = QVariant();
    const auto passos = VerificarGravacaoProduto(p, {}, {}, ativo);
    // Stops the test here if the count differs, because the lines below read the first element
    // without a bounds check.
    ASSERT_EQ(passos.size(), 1u);
    EXPECT_EQ(passos[0].mensagem,
              ur("Subgrupo do Produto não informado. Preencha o campo para poder salvar o registro..."));
    // Each step also names the tab that holds its field: the subgroup is on the header tab, the
    // ICMS code on the taxation tab.
    EXPECT_EQ(passos[0].aba, AbaProduto::Cabecalho);
    p = acabadoCompleto();
    p.tributo.clear();
    EXPECT_EQ(VerificarGravacaoProduto(p, {}, {}, ativo).at(0).aba, AbaProduto::Tributacao);
    // The structure code is a fixed-width mask padded with blanks. Its trailing blanks are dropped
    // in the message, while those between the dots stay.
    EXPECT_EQ(VerificarGravacaoProduto(p, {}, sintetica, ativo).at(0).mensagem,
              ur("A Estrutura 01.  .  . GERAL do Material é do Tipo Sintético\r\n"
                "Somente é permitido lançar Estruturas do Tipo Analítico. Verifique..."));
}

// The required labels must agree with the save checks above: what is refused when empty is marked
// as required under the same classification and switches.
TEST(RegrasProduto, RequiredLabelsFollowClassificationAndSwitches)
{
    using C = CampoProduto;
    // All switches are on, yet a component still needs just its description and unit.
    EXPECT_EQ(CamposObrigatoriosProduto("Componente", {true, true, true}), (QSet<C>{C::Descricao, C::Unidade}));
    EXPECT_EQ(CamposObrigatoriosProduto("Acabado", {}),
              (QSet<C>{C::Descricao, C::Unidade, C::Tributo, C::Grupo, C::Subgrupo, C::ClassificacaoFiscal}));
    // With the switches on, the structure takes the place of group and subgroup, and the item type
    // joins the list.
    EXPECT_EQ(CamposObrigatoriosProduto("Acabado", {true, true, true}),
              (QSet<C>{C::Descricao, C::Unidade, C::Tributo, C::Estrutura, C::ClassificacaoFiscal, C::TipoItem}));
}

// ---- Prices, CEST, bar codes ------------------------------------------------------------------

TEST(RegrasProduto, PricesRoundAndNeverFailOnAZeroCost)
{
    // The last argument chooses the method: false multiplies the cost by the factor (10 * 1.5 =
    // 15), true adds the percentage (10 + 25% = 12.5). The value that is not in use may be 0.
    EXPECT_DOUBLE_EQ(PrecoVendaPeloCusto(10, 1.5, 0, false), 15.0);
    EXPECT_DOUBLE_EQ(PrecoVendaPeloCusto(10, 0, 25, true), 12.5);
    // 3.3333 * 1.1 is 3.66663, kept to three decimals as 3.667.
    EXPECT_DOUBLE_EQ(PrecoVendaPeloCusto(3.3333, 1.1, 0, false), 3.667);
    // A cost of 0 gives a margin of 0 in both modes instead of a division by zero.
    EXPECT_DOUBLE_EQ(MargemPelaVenda(10, 0, false), 0.0);
    EXPECT_DOUBLE_EQ(MargemPelaVenda(10, 0, true), 0.0);
    // The way back from the sale price: 12.5 over a cost of 10 is 25 percent, and 10 over 3 is the
    // factor 3.333.
    EXPECT_DOUBLE_EQ(MargemPelaVenda(12.5, 10, true), 25.0);
    EXPECT_DOUBLE_EQ(MargemPelaVenda(10, 3, false), 3.333);
    // The pair holds the price less and plus the percentage, so 100 with 10 percent gives 90 and
    // 110.
    const auto faixa = PrecosDoIntervalo(100.00, 10);
    ASSERT_TRUE(faixa);
    EXPECT_DOUBLE_EQ(faixa->first, 90.00);
    EXPECT_DOUBLE_EQ(faixa->second, 110.00);
    // Half away from zero on a value a double holds just below the half.
    EXPECT_DOUBLE_EQ(PrecosDoIntervalo(10.05, 50)->first, 5.03);
    // A percentage of zero or less gives no range at all, so callers must test the result before
    // reading it.
    EXPECT_FALSE(PrecosDoIntervalo(100, 0));
    EXPECT_FALSE(PrecosDoIntervalo(100, -5));
}

TEST(RegrasProduto, CestNormalisedAndNcmPrefixes)
{
    // Only the digits count. They are filled with zeros on the right up to seven, so "1" becomes
    // 10.000.00, and cut after eight, so "0100100123" becomes 01.001.001. Input without digits
    // gives empty text, not a code of zeros.
    const std::pair<const char*, const char*> casos[] = {
        {"0100100", "01.001.00"}, {"01.001.00", "01.001.00"}, {"01001", "01.001.00"}, {"1", "10.000.00"},
        {"0100100123", "01.001.001"}, {" 01 001 00 ", "01.001.00"}, {"..", ""}, {"", ""},
    };
    for (const auto& [digitado, esperado] : casos)
        EXPECT_EQ(NormalizarCest(digitado), QString::fromLatin1(esperado)) << digitado;
    // The prefixes run from the longest to the shortest, so the most specific match can be tried
    // first. The length of three digits is skipped: 7318 is followed by 73.
    EXPECT_EQ(PrefixosNcm("73181500"),
              (QStringList{"73181500", "7318150", "731815", "73181", "7318", "73"}));
}

TEST(RegrasProduto, TwelveCharacterBarCodeFields)
{
    struct Caso {
        const char* codigo;
        bool valido;
        const char* tamanho;
        const char* cor;
        const char* descricao;
    };
    // In 789010120034 the 12 and the later 3 form the colour 12/3, and the last digit 4 is the
    // size GG. When that later part is zero, the colour is just 12. The last digits 1 to 4 stand
    // for P, M, G and GG, while 0 and 7 both give X. Codes of 11 or 13 characters give no result.
    const Caso casos[] = {
        {"789010120034", true, "GG", "12/3", "CAMISA 12/3 GG"},
        {"789010120004", true, "GG", "12", "CAMISA 12 GG"},
        {"789010120001", true, "P", "12", "CAMISA 12 P"},
        {"789010120002", true, "M", "12", "CAMISA 12 M"},
        {"789010120003", true, "G", "12", "CAMISA 12 G"},
        {"789010120007", true, "X", "12", "CAMISA 12 X"},
        {"789010120000", true, "X", "12", "CAMISA 12 X"},
        {"7890101200341", false, "", "", ""},
        {"78901012003", false, "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto campos = LerCamposCodigoBarra(c.codigo, "camisa");
        // Ends the test on a mismatch, so the optional is not read when it is empty.
        ASSERT_EQ(campos.has_value(), c.valido);
        if (!campos)
            continue;
        EXPECT_EQ(campos->tamanho, c.tamanho);
        EXPECT_EQ(campos->corProduto, c.cor);
        EXPECT_EQ(campos->descricao, c.descricao);
    }
    // A description past its column's width gives way in the product's part:
    // every colour and size keeps a description of its own.
    const QString produto = QStringLiteral("camiseta gola polo manga curta algodao penteado masc");
    // The product text alone has 52 characters. At width 50 the ending " 15 G" takes 5 and leaves
    // 45 for the product, while " 12/3 GG" takes 8 and leaves 42. A width of 0 means no limit.
    for (const auto& [codigo, largura, descricao] :
         {std::tuple{"789010150003", 50, "CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEA 15 G"},
          std::tuple{"789010120034", 50, "CAMISETA GOLA POLO MANGA CURTA ALGODAO PEN 12/3 GG"},
          std::tuple{"789010120001", 120, "CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASC 12 P"},
          std::tuple{"789010120001", 0, "CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASC 12 P"}}) {
        SCOPED_TRACE(largura);
        const auto campos = LerCamposCodigoBarra(QString::fromLatin1(codigo), produto, largura);
        ASSERT_TRUE(campos.has_value());
        EXPECT_EQ(campos->descricao, QString::fromLatin1(descricao));
    }
}

// ---- Packaging -----------------------------------------------------------------------------------

TEST(RegrasProduto, PackagingColumnOrderTakesTheDefaultForMissingNames)
{
    using M = MedidaEmbalagem;
    // "Espessura" is the name that maps to Largura; "Largura" itself is not recognised. Case and
    // blanks are ignored. A slot with a missing, unknown or repeated name takes the first measure
    // still unused, in the order Altura, Largura, Comprimento: "Altura, Altura, Espessura" leaves
    // only Comprimento for the second slot.
    const std::pair<const char*, std::array<M, 3>> casos[] = {
        {"Altura, Espessura, Comprimento", {M::Altura, M::Largura, M::Comprimento}},
        {"Comprimento, Espessura, Altura", {M::Comprimento, M::Largura, M::Altura}},
        {" espessura ,altura,comprimento", {M::Largura, M::Altura, M::Comprimento}},
        {"", {M::Altura, M::Largura, M::Comprimento}},
        {"Comprimento", {M::Comprimento, M::Altura, M::Largura}},
        {"Largura, Comprimento", {M::Altura, M::Comprimento, M::Largura}},
        {"Altura, Altura, Espessura", {M::Altura, M::Comprimento, M::Largura}},
    };
    for (const auto& [ordem, esperado] : casos)
        EXPECT_EQ(OrdemColunasEmbalagem(ordem), esperado) << ordem;
}

TEST(RegrasProduto, PackageVolumeWithSillAndRounding)
{
    // The three sides multiply: 0.2 * 0.5 * 2 = 0.2. The fourth value counts only when the flag is
    // true, which here raises the result to 0.3.
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(0.2, 0.5, 2, 0, false, 3), 0.2);
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(0.2, 0.5, 2, 0.1, false, 3), 0.2);
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(0.2, 0.5, 2, 0.1, true, 3), 0.3);
    // The last argument is the number of decimals kept; with 0 decimals a whole number such as
    // 1005 must come back unchanged.
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(0.3333, 1, 1, 0, false, 2), 0.33);
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(0, 0.5, 2, 0, false, 3), 0.0);
    EXPECT_DOUBLE_EQ(VolumeEmbalagem(1005, 1, 1, 0, false, 0), 1005.0);
}

} // namespace

// ---- Photo files ---------------------------------------------------------------------------------

namespace {

// The steps build on one another: each expects the photo left by the one before, so their order
// matters.
TEST(FotoProduto, OnePhotoPerItemAsJpgOrBmpInLowerCase)
{
    QTemporaryDir servidor, origem;
    // The photo functions build their paths from this global, so it must be set before the first
    // of them is called.
    PastaServidor = servidor.path();
    // The upper-case extension is deliberate: the stored copy must still end in ".jpg".
    const QString jpg = origem.filePath("FOTO.JPG"), bmp = origem.filePath("foto.bmp"), png = origem.filePath("foto.png");
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(jpg, "JPG"));
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    ASSERT_TRUE(imagem.save(png, "PNG"));
    // Company and product are padded to at least two digits, so 3 becomes 03.
    const QString base = QDir(servidor.path()).filePath("Foto/Produto/Produto_03_15");
    EXPECT_EQ(BaseFotoProduto(3, 15), base);
    EXPECT_EQ(ArquivoFotoProduto(3, 15), "");

    // Empty text means success; on failure the function returns the message to show. The server
    // folder starts out empty, so this also proves that Foto/Produto need not exist beforehand.
    EXPECT_EQ(GuardarFotoProduto(jpg, 3, 15), "");
    EXPECT_EQ(ArquivoFotoProduto(3, 15), base + ".jpg");
    QString erro;
    EXPECT_FALSE(CarregarFotoProduto(ArquivoFotoProduto(3, 15), &erro).isNull());
    // Another kind of picture is refused and the photo kept.
    EXPECT_FALSE(GuardarFotoProduto(png, 3, 15).isEmpty());
    EXPECT_EQ(ArquivoFotoProduto(3, 15), base + ".jpg");
    // A BMP replaces the JPG: never two photos, the shown one the last chosen.
    EXPECT_EQ(GuardarFotoProduto(bmp, 3, 15), "");
    EXPECT_EQ(ArquivoFotoProduto(3, 15), base + ".bmp");
    EXPECT_FALSE(QFile::exists(base + ".jpg"));
    // A chosen photo that cannot be copied (a folder named like a picture)
    // leaves the item's photo where it was.
    ASSERT_TRUE(QDir(origem.path()).mkdir("pasta.bmp"));
    // The folder's name passes the check of the extension, so the failure comes only at the copy.
    // That is the moment when removing the old photo too early would lose it.
    EXPECT_EQ(GuardarFotoProduto(origem.filePath("pasta.bmp"), 3, 15), "Erro ao copiar a foto do produto. Verifique...");
    EXPECT_EQ(ArquivoFotoProduto(3, 15), base + ".bmp");
    EXPECT_FALSE(CarregarFotoProduto(base + ".bmp", &erro).isNull());
    RemoverFotosProduto(3, 15);
    EXPECT_EQ(ArquivoFotoProduto(3, 15), "");
    // A file that is no picture reports why it cannot be shown.
    QFile lixo(base + ".jpg");
    // Writes plain text under a valid photo name, so the file is found but cannot be decoded.
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("nada");
    lixo.close();
    EXPECT_TRUE(CarregarFotoProduto(base + ".jpg", &erro).isNull());
    EXPECT_FALSE(erro.isEmpty());
    // Clears the global, so later tests do not use a temporary folder that is deleted when this
    // one ends.
    PastaServidor.clear();
}

} // namespace
