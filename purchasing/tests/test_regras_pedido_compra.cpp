#include "purchasing/regras_pedido_compra.h"

#include <gtest/gtest.h>

using namespace pedidocompra;

TEST(RegrasPedidoCompra, NaturezaPeloEstadoDoFornecedor)
{
    const Fornecedor dentro{QStringLiteral("AÇO SUL"), QStringLiteral("SP"), {}};
    const Fornecedor fora{QStringLiteral("MADEIRAS NORTE"), QStringLiteral("PA"), {}};
    struct Caso {
        std::optional<Fornecedor> fornecedor;
        bool temAliquota;
        const char* natureza;
        bool aceita;
    } casos[] = {
        {dentro, true, "1102", true},  {dentro, true, "5102", true},  {dentro, true, "2102", false},
        {dentro, true, "6102", false}, {fora, true, "2102", true},    {fora, true, "6101", true},
        {fora, true, "1102", false},   {fora, true, "5102", false},   {fora, false, "1102", true},
        {std::nullopt, true, "6102", true}, {dentro, true, "3102", false},
    };
    for (const Caso& c : casos) {
        const auto recusa = RecusaNaturezaEstado(c.fornecedor, c.temAliquota, QStringLiteral("sp"),
                                                 QString::fromLatin1(c.natureza));
        EXPECT_EQ(!recusa.has_value(), c.aceita) << c.natureza;
    }
    EXPECT_EQ(*RecusaNaturezaEstado(fora, true, QStringLiteral("SP"), QStringLiteral("1102")),
              QStringLiteral("O Fornecedor MADEIRAS NORTE está cadastrado fora do estado \r"
                             "Impossível utilizar a Natureza de Operação 1102"));
    EXPECT_EQ(*RecusaNaturezaEstado(dentro, true, QStringLiteral("SP"), QStringLiteral("6102")),
              QStringLiteral("O Fornecedor AÇO SUL está cadastrado dentro do estado \r"
                             "Impossível utilizar a Natureza de Operação 6102"));
}

TEST(RegrasPedidoCompra, AliquotasDoFornecedorEDaLinha)
{
    const AliquotaEstado pr{18, 12};
    const Fornecedor dentro{{}, QStringLiteral("PR"), QStringLiteral("Normal")};
    const Fornecedor fora{{}, QStringLiteral("SC"), QStringLiteral("Normal")};
    const Fornecedor simples{{}, QStringLiteral("SC"), QStringLiteral("Simples Federal")};
    // Header: no rate row keeps the rate as it was.
    EXPECT_EQ(AliquotaIcmsFornecedor(dentro, QStringLiteral("PR"), pr), 18.0);
    EXPECT_EQ(AliquotaIcmsFornecedor(fora, QStringLiteral("PR"), pr), 12.0);
    EXPECT_EQ(AliquotaIcmsFornecedor(simples, QStringLiteral("PR"), pr), 0.0);
    EXPECT_EQ(AliquotaIcmsFornecedor(simples, QStringLiteral("PR"), std::nullopt), 0.0);
    EXPECT_FALSE(AliquotaIcmsFornecedor(fora, QStringLiteral("PR"), std::nullopt).has_value());
    // Line: a nature without ICMS, a simple supplier or no rate row give 0.
    EXPECT_EQ(AliquotaIcmsItem(dentro, true, QStringLiteral("PR"), pr), 18.0);
    EXPECT_EQ(AliquotaIcmsItem(fora, true, QStringLiteral("PR"), pr), 12.0);
    EXPECT_EQ(AliquotaIcmsItem(fora, false, QStringLiteral("PR"), pr), 0.0);
    EXPECT_EQ(AliquotaIcmsItem(simples, true, QStringLiteral("PR"), pr), 0.0);
    EXPECT_EQ(AliquotaIcmsItem(fora, true, QStringLiteral("PR"), std::nullopt), 0.0);
    EXPECT_EQ(AliquotaStItem(true, QStringLiteral("7318.15.00"), 17.5), 17.5);
    EXPECT_EQ(AliquotaStItem(false, QStringLiteral("7318.15.00"), 17.5), 0.0);
    EXPECT_EQ(AliquotaStItem(true, QStringLiteral("  "), 17.5), 0.0);
    EXPECT_EQ(AliquotaStItem(true, QStringLiteral("7318.15.00"), std::nullopt), 0.0);
}

TEST(RegrasPedidoCompra, AceiteDoMaterialPorCaminho)
{
    Material base;
    base.descricao = QStringLiteral("CHAPA MDF");
    base.estrutura = QStringLiteral("01.01.01.001");
    base.tipoMateriaPrima = QStringLiteral("2");
    base.inativo = QStringLiteral("1");
    Material produto = base;
    produto.tipoMateriaPrima = QStringLiteral("1");
    Material inativo = base;
    inativo.inativo = QStringLiteral("2");
    Material semEstrutura = inativo;
    semEstrutura.estrutura.clear();
    const QString somenteProduto = QStringLiteral("O Item  CHAPA MDF\restá configurado somente como Produto. Para "
                                                  "utilizá-lo, configure-o para Matéria-Prima.");
    const QString estaInativo = QStringLiteral("O Item  CHAPA MDF  está inativo.");
    const QString semEstruturaMsg = QStringLiteral("O Item  CHAPA MDF  não possui Estrutura cadastrada.");
    struct Caso {
        std::optional<Material> material;
        EntradaMaterial entrada;
        bool aceito;
        QString mensagem;
    } casos[] = {
        {base, EntradaMaterial::Codigo, true, {}},
        {base, EntradaMaterial::Referencia, true, {}},
        {base, EntradaMaterial::Pesquisa, true, {}},
        {produto, EntradaMaterial::Codigo, false, somenteProduto},
        {produto, EntradaMaterial::Referencia, false, somenteProduto},
        {produto, EntradaMaterial::Pesquisa, true, {}}, // the lookup lists materials only
        {inativo, EntradaMaterial::Codigo, false, estaInativo},
        {inativo, EntradaMaterial::Pesquisa, false, estaInativo},
        {semEstrutura, EntradaMaterial::Codigo, false, semEstruturaMsg},
        {semEstrutura, EntradaMaterial::Pesquisa, false, semEstruturaMsg},
        {semEstrutura, EntradaMaterial::Referencia, false, estaInativo},
        {std::nullopt, EntradaMaterial::Codigo, false, {}},
    };
    int i = 0;
    for (const Caso& c : casos) {
        const AceiteMaterial a = AceitarMaterial(c.material, c.entrada);
        EXPECT_EQ(a.aceito, c.aceito) << "case " << i;
        EXPECT_EQ(a.mensagem, c.mensagem) << "case " << i;
        ++i;
    }
}

TEST(RegrasPedidoCompra, PrecoQuantidadeImpostosEPesosDaLinha)
{
    Material m;
    m.compraPreco = 1.23456;
    m.compraUltimoCusto = 2.5;
    m.compraData = QDate(2026, 11, 3);
    m.precoCusto = 3;
    EXPECT_EQ(PrecoMaterial(QStringLiteral("Preço de Compra"), m).valor, 1.2346);
    EXPECT_FALSE(PrecoMaterial(QStringLiteral("Preço de Compra"), m).ultimaCompra.isValid());
    EXPECT_EQ(PrecoMaterial(QStringLiteral("Último Custo"), m).valor, 2.5);
    EXPECT_EQ(PrecoMaterial(QStringLiteral("Último Custo"), m).ultimaCompra, QDate(2026, 11, 3));
    EXPECT_EQ(PrecoMaterial(QString(), m).valor, 3.0);

    EXPECT_EQ(QuantidadeConsumo(true, 12, 2), 24.0);
    EXPECT_EQ(QuantidadeConsumo(false, 12, 2), 2.0);
    EXPECT_EQ(QuantidadeConsumo(true, 0, 2.0005), 2.001);

    // Factor 12: 2 boxes of 12 at 1.50 less 1.00 of discount.
    m.unidadeConversao = 12;
    m.pesoBruto = 1.123456;
    m.pesoLiquido = 1;
    LinhaPedido l;
    l.quantidadeCompra = 2;
    l.valor = 1.5;
    l.desconto = 1;
    l.aliquotaIcms = 12;
    l.aliquotaIpi = 5;
    l.aliquotaSt = 10;
    CalcularLinha(l, m, NaturezaLinha{true, true, true}, true);
    EXPECT_EQ(l.quantidadeConsumo, 24.0);
    EXPECT_EQ(l.total, 35.0);
    EXPECT_EQ(l.baseIcms, 35.0);
    EXPECT_EQ(l.valorIcms, 4.2);
    EXPECT_EQ(l.baseIpi, 35.0);
    EXPECT_EQ(l.valorIpi, 1.75);
    EXPECT_EQ(l.baseSt, 35.0);
    EXPECT_EQ(l.valorSt, 3.5);
    EXPECT_EQ(l.pesoBruto, 2.24691);
    EXPECT_EQ(l.pesoLiquido, 2.0);
    // A nature without ICMS or ST: only IPI, from its rate alone.
    CalcularLinha(l, m, NaturezaLinha{true, false, false}, true);
    EXPECT_EQ(l.baseIcms, 0.0);
    EXPECT_EQ(l.valorIcms, 0.0);
    EXPECT_EQ(l.valorSt, 0.0);
    EXPECT_EQ(l.valorIpi, 1.75);
    // A discount equal to price times quantity leaves nothing to order.
    l.desconto = 36;
    CalcularLinha(l, m, NaturezaLinha{true, true, true}, true);
    EXPECT_EQ(RecusaLinha(l), QStringLiteral("Total do Produto não informado. Verifique..."));
    l.valor = 0;
    EXPECT_EQ(RecusaLinha(l), QStringLiteral("Valor do Produto não informado. Verifique..."));
    l.quantidadeConsumo = 0;
    EXPECT_EQ(RecusaLinha(l), QStringLiteral("Quantidade do Produto não informado. Verifique..."));
}

TEST(RegrasPedidoCompra, TotaisDoCabecalho)
{
    LinhaPedido a, b;
    a.total = 100.10;
    a.valorIpi = 10.01;
    a.baseIpi = 100.10;
    a.valorSt = 7;
    a.quantidadeCompra = 1.5;
    a.pesoBruto = 0.000015;
    b.total = 0.2;
    b.valorIpi = 0.02;
    b.quantidadeCompra = 2.25;
    b.pesoBruto = 0.000001;
    const TotaisPedido t = SomarTotais({a, b}, Encargos{5, 1, 2, 3, 0.3});
    EXPECT_EQ(t.totalMateriaPrima, 100.0);
    // Items 100.30 + IPI 10.03 + freight, insurance, expenses - both discounts; ST stays out.
    EXPECT_EQ(t.total, 115.03);
    EXPECT_EQ(t.valorIpi, 10.03);
    EXPECT_EQ(t.valorSt, 7.0);
    EXPECT_EQ(t.quantidade, 3.75);
    EXPECT_EQ(t.pesoBruto, 0.00002);
}

TEST(RegrasPedidoCompra, StatusDoPedidoEBotoes)
{
    // The billed quantity is compared at four decimals.
    EXPECT_EQ(StatusAposLinha(0, 0, 9.99995, 10), Faturado);
    EXPECT_EQ(StatusAposLinha(0, 0, 9.9999, 10), Pendente);
    EXPECT_EQ(StatusAposLinha(2, 2, 11, 10), Faturado);
    EXPECT_EQ(StatusAposLinha(2, 1, 10, 10), Pendente);
    EXPECT_EQ(StatusAposLinha(0, 0, 0, 0), Pendente);
    for (const auto& [t, s] : {std::pair{"p", Pendente}, {"FATURADO", Faturado}, {"f", Faturado}, {"Cancelado", Cancelado},
                               {"c", Cancelado}, {"x", Pendente}})
        EXPECT_EQ(StatusDigitado(QString::fromLatin1(t)), s) << t;

    struct Botao {
        QString status;
        bool usa, responsavel, habilitados, liberar;
    } botoes[] = {
        {Pendente, true, true, true, true},     {Liberado, true, true, true, false},
        {Faturado, true, true, true, true},     {Cancelado, true, true, false, true},
        {Pendente, false, true, false, true},   {Pendente, true, false, false, true},
        {Liberado, true, false, false, false},
    };
    for (const Botao& b : botoes) {
        const BotoesLiberacao r = BotoesLiberacaoPedido(b.status, b.usa, b.responsavel);
        EXPECT_EQ(r.habilitados, b.habilitados) << qPrintable(b.status);
        EXPECT_EQ(r.liberarVisivel, b.liberar) << qPrintable(b.status);
    }
    using A = AcaoPedido;
    struct Transicao {
        A acao;
        bool pendente, liberado, faturado, cancelado;
    } transicoes[] = {
        {A::Gravar, true, false, false, false},      {A::Excluir, true, false, false, false},
        {A::Liberar, true, false, false, false},     {A::Estornar, false, true, false, false},
        {A::Cancelar, true, true, true, false},      {A::NovaLinha, true, false, false, false},
        {A::AlterarLinha, true, true, false, false}, {A::Faturar, true, true, false, false},
    };
    for (const Transicao& t : transicoes) {
        EXPECT_EQ(AcaoPermitida(Pendente, t.acao), t.pendente);
        EXPECT_EQ(AcaoPermitida(Liberado, t.acao), t.liberado);
        EXPECT_EQ(AcaoPermitida(Faturado, t.acao), t.faturado);
        EXPECT_EQ(AcaoPermitida(Cancelado, t.acao), t.cancelado);
    }
}

TEST(RegrasPedidoCompra, PastaECaminhosDosAnexos)
{
    EXPECT_TRUE(PastaAnexosPedidoCompra(QStringLiteral("/srv/k"), 1, 123)
                    .endsWith(QStringLiteral("/srv/k/Pedido de Compra/Anexos/Empresa_001/000000123")));
    EXPECT_TRUE(PastaAnexosPedidoCompra(QStringLiteral("/srv/k"), 12, 4567)
                    .endsWith(QStringLiteral("Empresa_012/000004567")));
    EXPECT_EQ(NomeLivreAnexo({}, QStringLiteral("cotacao.pdf")), QStringLiteral("cotacao.pdf"));
    EXPECT_EQ(NomeLivreAnexo({QStringLiteral("cotacao.pdf"), QStringLiteral("cotacao (2).pdf")},
                             QStringLiteral("cotacao.pdf")),
              QStringLiteral("cotacao (3).pdf"));
    EXPECT_EQ(NomeLivreAnexo({QStringLiteral("LEIAME")}, QStringLiteral("LEIAME")), QStringLiteral("LEIAME (2)"));
    const QString pasta = QStringLiteral("/srv/k/Pedido de Compra/Anexos/Empresa_001/000000123");
    EXPECT_EQ(CaminhoAnexo(pasta, QStringLiteral("desenho.dwg")), pasta + QStringLiteral("/desenho.dwg"));
    for (const char* ruim : {"../x.pdf", "..", "a/b.pdf", "..\\x.pdf", "", "/etc/passwd"})
        EXPECT_FALSE(CaminhoAnexo(pasta, QString::fromLatin1(ruim)).has_value()) << ruim;
    EXPECT_TRUE(AnexoExecutavel(QStringLiteral("/tmp/atalho.desktop")));
    EXPECT_TRUE(AnexoExecutavel(QStringLiteral("/tmp/instala.sh")));
    EXPECT_FALSE(AnexoExecutavel(QStringLiteral("/tmp/nao_existe.pdf")));
}
