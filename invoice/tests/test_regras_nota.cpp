// Header rules of the invoice that need no database: the save mode moves,
// the nature against the customer's states, the adaptation to the invoice
// kind, the spread of header amounts, texts and conversions.
#include "invoice/regras_nota.h"
#include "invoice/registro_nota.h"
#include "platform/os/numbers.h"

#include <gtest/gtest.h>

namespace {

using modo_inclusao::SaidaNumero;

TEST(ModoInclusaoNota, NumberFieldMoves)
{
    EXPECT_EQ(modo_inclusao::AoEntrarNumero(1, 8, 8), 2);
    EXPECT_EQ(modo_inclusao::AoEntrarNumero(1, 5, 8), 1);
    EXPECT_EQ(modo_inclusao::AoDigitarNumero(2), 0);

    struct Caso {
        int modo, digitado, proximo;
        bool existe;
        int resposta; // -1: no question expected
        SaidaNumero::Acao acao;
        int numero, modoFinal;
    };
    using A = SaidaNumero::Acao;
    const Caso casos[] = {
        {2, 8, 8, false, -1, A::NovaNumeroSistema, 8, 1},   // passed through without typing
        {0, 3, 8, true, -1, A::AbrirGravada, 3, 0},         // a stored invoice
        {0, 5, 8, false, -1, A::NovaNumeroDigitado, 5, 2},  // a gap filled by hand
        {0, 8, 8, false, -1, A::NovaNumeroDigitado, 8, 2},
        {0, 20, 8, false, 1, A::NovaNumeroDigitado, 20, 2}, // beyond the sequence, "&Sim"
        {0, 20, 8, false, 0, A::NovaNumeroSistema, 8, 1},   // beyond the sequence, "&Não"
    };
    for (const Caso& c : casos) {
        bool perguntou = false;
        const auto r = modo_inclusao::AoSairNumero(c.modo, c.digitado, c.proximo, c.existe, [&] {
            perguntou = true;
            return c.resposta == 1;
        });
        SCOPED_TRACE(c.digitado);
        EXPECT_EQ(r.acao, c.acao);
        EXPECT_EQ(r.numero, c.numero);
        EXPECT_EQ(r.modo, c.modoFinal);
        EXPECT_EQ(perguntou, c.resposta >= 0);
    }
}

TEST(NaturezaNota, DirectionAndStates)
{
    struct Caso {
        const char* codigo;
        bool entrada;
        const char* estado;
        const char* entrega;
        const char* inicio; // "" accepted
    };
    const Caso casos[] = {
        {"5102", false, "SC", "", ""},
        {"6102", false, "PR", "", ""},
        {"1102", false, "SC", "", "A Natureza de Operação  1102  Somente é Utilizada na Nota Fiscal de Entrada."},
        {"5102", true, "SC", "", "A Natureza de Operação  5102  Somente é Utilizada na Nota Fiscal de Saída."},
        {"7101", false, "EX", "", ""},
        {"5102", false, "EX", "", "A Natureza de Operação  5102  Somente é Utilizada na Nota Fiscal de Mercado Interno.\r"},
        {"5102", false, "PR", "", "O Cliente ACME está cadastrado no estado de PR.\rA Natureza de Operação 5102 somente "
                                 "é utilizada para Clientes que Residem no Estado de SC"},
        {"6102", false, "SC", "", "O Cliente ACME está cadastrado no estado de SC.\rA Natureza de Operação 6102 somente "
                                 "é utilizada para Clientes que Residem Fora do Estado de SC"},
        {"7101", false, "PR", "", "A Natureza de Operação  7101  Somente é Utilizada na Nota Fiscal de Exportação."},
        {"5102", false, "SC", "PR", ""}, // one state in, one out: no check
        {"6102", false, "PR", "RS", ""},
        {"5102", false, "PR", "RS", "O Cliente ACME"},
    };
    for (const Caso& c : casos) {
        DadosValidacaoNatureza d;
        d.codigo = QString::fromLatin1(c.codigo);
        d.naturezaExiste = true;
        d.notaEntrada = c.entrada;
        d.clienteExiste = true;
        d.nomeCliente = QStringLiteral("ACME");
        d.estadoCliente = QString::fromLatin1(c.estado);
        d.estadoEntrega = QString::fromLatin1(c.entrega);
        d.estadoEmpresa = QStringLiteral("SC");
        const QString m = ValidaNaturezaOperacao(d);
        SCOPED_TRACE(std::string(c.codigo) + " " + c.estado + "/" + c.entrega);
        if (!*c.inicio)
            EXPECT_TRUE(m.isEmpty()) << m.toStdString();
        else
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.inicio))) << m.toStdString();
    }
    DadosValidacaoNatureza inexistente;
    inexistente.codigo = QStringLiteral("1999");
    EXPECT_TRUE(ValidaNaturezaOperacao(inexistente).isEmpty());

    // A company without its state: the message says that is what is missing,
    // and where to register it, instead of ending on a blank state.
    DadosValidacaoNatureza semEstado;
    semEstado.codigo = QStringLiteral("5102");
    semEstado.naturezaExiste = true;
    semEstado.clienteExiste = true;
    semEstado.nomeCliente = QStringLiteral("ACME");
    semEstado.estadoCliente = QStringLiteral("SP");
    EXPECT_EQ(ValidaNaturezaOperacao(semEstado),
              "O Cliente ACME está cadastrado no estado de SP.\rA Natureza de Operação 5102 somente é utilizada para "
              "Clientes que Residem no Estado de \rO Estado da Empresa não está informado. Informe-o em \"1.1 - "
              "Empresa...\".");
}

TEST(TipoNota, ImportExportAndHandTaxes)
{
    TipoNota importacao;
    importacao.importacao = true;
    const AjusteTela i = AjustaTelaTipoNota(importacao);
    EXPECT_TRUE(i.abaImportacao && i.colunasImportacao && i.colunasImpostoManual && i.camposImpostoImportacao);
    EXPECT_FALSE(i.colunasSubstituicao || i.camposSubstituicao || i.totaisSomenteLeitura || i.ativaProdutos);
    EXPECT_EQ(i.rotuloBase, QStringLiteral("B.C. I. I."));

    TipoNota exportacao;
    exportacao.exportacao = true;
    exportacao.usaTaxaDolar = true;
    const AjusteTela e = AjustaTelaTipoNota(exportacao);
    EXPECT_TRUE(e.colunasExportacao && e.taxaDolarVisivel && e.totaisSomenteLeitura && e.ativaProdutos);
    EXPECT_EQ(e.rotuloValor, QStringLiteral("Valor SUBST."));

    TipoNota complementar;
    complementar.complementar = true;
    EXPECT_FALSE(AjustaTelaTipoNota(complementar).totaisSomenteLeitura);
    EXPECT_FALSE(AjustaTelaTipoNota(complementar).taxaDolarVisivel);
}

TEST(RateioNota, SharesAddUpToTheHeaderAmount)
{
    const auto r = RatearValoresCabecalho({10, 10, 10}, 30, {10.00, 0, 0, 0}, 0);
    ASSERT_EQ(r.size(), 3);
    EXPECT_DOUBLE_EQ(r[0].parcelas[0], 3.33);
    EXPECT_DOUBLE_EQ(r[1].parcelas[0], 3.33);
    EXPECT_DOUBLE_EQ(r[2].parcelas[0], 3.34);

    const auto semProduto = RatearValoresCabecalho({5, 7}, 0, {0, 50.00, 0, 0}, 12);
    EXPECT_DOUBLE_EQ(semProduto[0].parcelas[1], 0);
    EXPECT_DOUBLE_EQ(semProduto[1].parcelas[1], 50.00);
    EXPECT_DOUBLE_EQ(semProduto[1].produtor, 0);

    // A running sum past the amount is cut back on the item that passed it.
    const auto corte = RatearValoresCabecalho({1, 1}, 1.5, {1.00, 0, 0, 0}, 3);
    EXPECT_DOUBLE_EQ(corte[0].parcelas[0] + corte[1].parcelas[0], 1.00);
    EXPECT_DOUBLE_EQ(corte[0].produtor, 2.0);
    EXPECT_TRUE(RatearValoresCabecalho({}, 0, {5, 5, 5, 5}, 0).isEmpty());
}

TEST(TotalNota, HeaderAmountsAndNatureAdditionsCountOnce)
{
    DadosTotalNota d;
    d.total = 100;
    d.frete = 10;
    d.somaIcms = true;
    d.valorIcms = 18;
    TotalNota t = CalcularTotalNota(d);
    EXPECT_DOUBLE_EQ(t.total, 128);
    // Stored again with nothing changed: the total stays.
    d.total = t.total;
    d.lastFrete = 10;
    d.acrescimoAnterior = t.acrescimo;
    for (int i = 0; i < 3; ++i) {
        t = CalcularTotalNota(d);
        EXPECT_DOUBLE_EQ(t.total, 128);
        d.total = t.total;
    }
    DadosTotalNota imp;
    imp.importacao = true;
    imp.totalProduto = 100;
    imp.impostoImportacao = 20;
    imp.valorIpi = 5;
    imp.desconto = 3;
    imp.somaPisCofins = true;
    imp.valorPis = 1;
    imp.valorCofins = 2;
    EXPECT_DOUBLE_EQ(CalcularTotalNota(imp).total, 125);
}

TEST(TextosNota, SimplesNacionalAndAdvanceIcms)
{
    DadosSimples d;
    d.simplesNacional = true;
    d.enquadramentoCliente = QStringLiteral("Lucro Real");
    d.aliquotaSimples = 1.25;
    d.aliquotaSimplesForaEstado = 2.5;
    d.naturezaCreditaIcms = true;
    d.clienteForaEstado = true;
    d.valorDebitoIcms = 12.34;
    const QString t = TextoSimplesNacional(d);
    EXPECT_TRUE(t.contains(QStringLiteral("credito de ICMS no valor de R$ 12,34\r\ncorresp.a aliquota 2,50% ")));
    d.enquadramentoCliente = QStringLiteral("Simples Federal");
    EXPECT_EQ(TextoSimplesNacional(d),
              QStringLiteral("Empresa optante SIMPLES NACIONAL \r\nNão gera direito a credito fiscal de ISS e IPI. "));
    d.simplesNacional = false;
    EXPECT_TRUE(TextoSimplesNacional(d).isEmpty());

    EXPECT_FALSE(TextosIcmsAntecipado(100, 0));
    const auto a = TextosIcmsAntecipado(1234.5, 98.76);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first, QStringLiteral("BASE DE CALCULO DO ICMS ANTECIPADO: R$ 1.234,50"));
    EXPECT_EQ(a->second, QStringLiteral("VALOR DO ICMS ANTECIPADO: R$ 98,76"));
}

TEST(ValoresNota, DollarCommissionDaysAndIndicator)
{
    EXPECT_DOUBLE_EQ(ConverterValorDolar(10.00, 1, 5.25), 52.500);
    EXPECT_DOUBLE_EQ(ConverterValorDolar(3.333, 1, 5.25), 17.49825);
    // USD 0.12345 imported at 5.00 (0.61725), corrected to 5.10: 0.62960, so 1,000 units are 629.60 (630.00 at three).
    EXPECT_DOUBLE_EQ(ConverterValorDolar(0.61725, 5.00, 5.10), 0.6296);
    EXPECT_DOUBLE_EQ(os::roundMoney(1000 * ConverterValorDolar(0.61725, 5.00, 5.10)), 629.60);
    // Corrected back, the price is the one imported.
    EXPECT_DOUBLE_EQ(ConverterValorDolar(ConverterValorDolar(0.61725, 5.00, 5.10), 5.10, 5.00), 0.61725);

    const Comissao c = ComissaoRepresentante(2.3456, QStringLiteral("Fatura"), true, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(c.percentual, 2.35);
    EXPECT_EQ(c.tipo, QStringLiteral("Fatura"));
    EXPECT_DOUBLE_EQ(ComissaoRepresentante(2.3456, QStringLiteral("Fatura"), true, QStringLiteral("1")).percentual, 0);
    EXPECT_DOUBLE_EQ(ComissaoRepresentante(2.3456, QStringLiteral("Fatura"), false, QString()).percentual, 2.35);
    EXPECT_TRUE(ComissaoRepresentante(0, QStringLiteral("Fatura"), true, QStringLiteral("2")).tipo.isEmpty());

    struct Caso {
        const char* texto;
        const char* geraDuplicata;
        bool aceita;
        int dias;
    };
    const Caso dias[] = {{"30", "2", true, 30}, {"", "1", true, 0}, {"0", "1", true, 0},
                         {"30", "1", false, 0}, {"-5", "2", false, 0}, {"x", "2", false, 0}};
    for (const Caso& d : dias) {
        const RegraDias r = RegraDiasPagamento(QString::fromLatin1(d.texto), QString::fromLatin1(d.geraDuplicata),
                                               QStringLiteral("5949"), QStringLiteral("REMESSA"));
        SCOPED_TRACE(d.texto);
        EXPECT_EQ(r.aceita, d.aceita);
        EXPECT_EQ(r.dias, d.dias);
        EXPECT_EQ(r.mensagem.isEmpty(), d.aceita);
    }
    EXPECT_TRUE(RegraDiasPagamento(QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("5949"), QString())
                    .mensagem.endsWith(QStringLiteral("Impossível Lançar os Vencimentos na Nota Fiscal")));
    EXPECT_TRUE(RegraIndicadorPagamento(2, QStringLiteral("1"), QStringLiteral("5949"), QString()).isEmpty());
    EXPECT_TRUE(RegraIndicadorPagamento(0, QStringLiteral("1"), QStringLiteral("5949"), QString())
                    .endsWith(QStringLiteral("Utilize o Indicador de Pagamento \"2 - SEM PAGAMENTO\"")));
    EXPECT_TRUE(RegraIndicadorPagamento(0, QStringLiteral("2"), QStringLiteral("5102"), QString()).isEmpty());
}

TEST(RegistroNota, StatementsLeaveOutWhatOthersWrite)
{
    EXPECT_EQ(registro_nota::colunasInclusao().size(), 205);
    const QStringList alteracao = registro_nota::colunasAlteracao();
    for (const char* fora : {"EMPRESA", "CODIGO_NUMERICO", "OBSERVACAO_EXTRA_04", "OBSERVACAO_EXTRA_06",
                             "MOTIVO_CANCELAMENTO", "UF_EMBARQUE", "NAVIO_EXPORTACAO", "DOCUMENTO_MOTORISTA"})
        EXPECT_FALSE(alteracao.contains(QString::fromLatin1(fora))) << fora;
    EXPECT_TRUE(alteracao.contains(QStringLiteral("MARKS_NUMBERS_EXPORTACAO")));
    EXPECT_TRUE(alteracao.contains(QStringLiteral("OBSERVACAO_EXTRA_03")));

    for (const char* s : {"Cancelada", "NFE Autorizada", "NFE Inutilizada", "NFE Cancelada", "NFE Denegada"})
        EXPECT_TRUE(status_nota::Bloqueia(QString::fromLatin1(s))) << s;
    for (const char* s : {"Pendente", "Faturada", "NFE Pendente", "NFE Gerada"}) {
        EXPECT_FALSE(status_nota::Bloqueia(QString::fromLatin1(s))) << s;
        EXPECT_FALSE(status_nota::RecusaGravacao(QString::fromLatin1(s))) << s;
    }
    EXPECT_FALSE(status_nota::RecusaGravacao(QStringLiteral("NFE Autorizada")));
    EXPECT_TRUE(status_nota::RecusaGravacao(QStringLiteral("NFE Denegada")));
}

} // namespace
