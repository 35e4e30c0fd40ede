// The printed boleto: the instruction lines, the page's data prepared from a
// copy of the title, the page laid out on the report engine and the saved
// PDF read back as text, as a picture and as a barcode a reader decodes.
#include "collection_engine/boleto/preparar_boleto.h"
#include "collection_engine/boleto/vqBoleto5.h"

#include "platform/report/preview.h"
#include "collection_engine/tests/fixtura_cobranca.h"
#include "tests/support/pdf_teste.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace boletoteste {


const QDate kHoje(2025, 3, 5);

// The shared fixture's title with a bank's carteira and a payer whose
// name and address carry accents.
TvqTitulo titulo(const char* banco)
{
    TvqTitulo t = fixtura::Titulo(banco, "2", 1234.56);
    t.Sacado.Nome = "José da Conceição";
    t.Sacado.Endereco.SetCEP("87013230");
    t.Carteira = "19";
    t.NumeroDocumento = "NF 1234/1";
    return t;
}

// Bank 001 with a seven-digit agreement: the number holds it.
TvqTitulo titulo001()
{
    TvqTitulo t = titulo("001");
    t.Carteira = "18";
    t.Convenio = "1234567";
    t.NossoNumero = "12345670000000123";
    return t;
}

TvqTitulo titulo748()
{
    TvqTitulo t = titulo("748");
    t.TipoLayout = "SICREDI";
    t.Cedente.ContaBancaria.CodigoAgencia = "0710";
    t.Cedente.ContaBancaria.DigitoAgencia.clear();
    t.Cedente.ContaBancaria.NumeroConta = "35416";
    t.Carteira = "12";
    t.NossoNumero = "345";
    return t;
}

// ---------------------------------------------------------------------------
// Instruction lines

struct CasoInstrucao {
    const char* nome;
    const char* banco;
    std::function<void(TvqTitulo&)> ajustar;
    QStringList esperado;
};

void protesto(TvqTitulo& t, int dias, const char* negativar = "")
{
    t.DataProtesto = t.DataVencimento.addDays(dias);
    t.NegativarProtesto = negativar;
}

const CasoInstrucao kInstrucoes[] = {
    {"protesto 5 dias 341", "341", [](TvqTitulo& t) { protesto(t, 5); },
     {"Sujeito a protesto no 5º dia útil após o vencimento."}},
    {"protesto 10 dias 341", "341", [](TvqTitulo& t) { protesto(t, 10); },
     {"Sujeito a protesto no 10º dia corrido após o vencimento."}},
    {"protesto 5 dias 001", "001", [](TvqTitulo& t) { protesto(t, 5); },
     {"Protestar no 5º dia útil após o vencimento.", "Após o vencimento cobrar juros."}},
    {"protesto 10 dias 001", "001", [](TvqTitulo& t) { protesto(t, 10); },
     {"Protestar no 10º dia corrido após o vencimento.", "Após o vencimento cobrar juros."}},
    {"protesto 5 dias 085", "085", [](TvqTitulo& t) { protesto(t, 5); },
     {"Protestar no 5º dia corrido após o vencimento."}},
    {"negativar 5 dias 001", "001", [](TvqTitulo& t) { protesto(t, 5, "2"); },
     {"Negativar no 5º dia útil após o vencimento.", "Após o vencimento cobrar juros."}},
    {"negativar 6 dias 085", "085", [](TvqTitulo& t) { protesto(t, 6, "2"); },
     {"Negativar no 6º dia corrido após o vencimento."}},
    {"negativacao 3 dias 237", "237", [](TvqTitulo& t) { protesto(t, 3, "2"); },
     {"Sujeito a negativação no 3º dia útil após o vencimento."}},
    {"negativacao 30 dias 237", "237", [](TvqTitulo& t) { protesto(t, 30, "2"); },
     {"Sujeito a negativação no 30º dia corrido após o vencimento."}},
    {"protesto no vencimento nao escreve", "237", [](TvqTitulo& t) { protesto(t, 0); }, {}},
    {"protesto antes do vencimento nao escreve", "237", [](TvqTitulo& t) { protesto(t, -2); }, {}},
    {"abatimento e desconto", "237",
     [](TvqTitulo& t) {
         t.ValorAbatimento = 1500;
         t.ValorDesconto = 0.5;
         t.DataDesconto = QDate(2025, 3, 20);
     },
     {"Conceder abatimento de R$ 1.500,00 para pagamento até 31/03/2025",
      "Conceder desconto de R$ 0,50 por dia de antecipação para pagamento até 20/03/2025"}},
    {"abatimento com data e desconto sem", "237",
     [](TvqTitulo& t) {
         t.ValorAbatimento = 10;
         t.DataAbatimento = QDate(2025, 3, 25);
         t.ValorDesconto = 2;
     },
     {"Conceder abatimento de R$ 10,00 para pagamento até 25/03/2025",
      "Conceder desconto de R$ 2,00 por dia de antecipação"}},
    {"juros valor por dia", "237",
     [](TvqTitulo& t) {
         t.TipoMoraJuros = "Dia";
         t.ImprimeValorMoraJuros = true;
         t.ValorMoraJuros = 0.41;
     },
     {"Cobrar juros de R$ 0,41 por dia de atraso."}},
    {"juros percentual por mes com data", "341",
     [](TvqTitulo& t) {
         t.PercentualMoraJuros = 2;
         t.DataMoraJuros = QDate(2025, 4, 1);
     },
     {"Cobrar juros de 2,00% por mês de atraso para pagamento a partir de 01/04/2025"}},
    {"juros valor por dia com data", "341",
     [](TvqTitulo& t) {
         t.TipoMoraJuros = "Dia";
         t.ImprimeValorMoraJuros = true;
         t.ValorMoraJuros = 1234.5;
         t.DataMoraJuros = QDate(2025, 4, 1);
     },
     {"Cobrar juros de R$ 1.234,50 por dia de atraso para pagamento a partir de 01/04/2025"}},
    {"juros percentual por mes", "237", [](TvqTitulo& t) { t.PercentualMoraJuros = 1; },
     {"Cobrar juros de 1,00% por mês de atraso."}},
    {"juros 085 com data", "085",
     [](TvqTitulo& t) {
         t.TipoMoraJuros = "Dia";
         t.PercentualMoraJuros = 0.033;
         t.DataMoraJuros = QDate(2025, 4, 1);
     },
     {"Após o vencimento, cobrar juros de 0,03% por dia de atraso"}},
    {"juros zero fora do 001 nada", "237",
     [](TvqTitulo& t) {
         t.ImprimeValorMoraJuros = true;
         t.PercentualMoraJuros = 3; // not the figure asked for
     },
     {}},
    {"multa percentual", "237", [](TvqTitulo& t) { t.PercentualMulta = 2; }, {"Cobrar multa de 2,00% após o vencimento."}},
    {"multa valor", "237",
     [](TvqTitulo& t) {
         t.ImprimeValorMulta = true;
         t.ValorMulta = 25;
         t.PercentualMulta = 2;
     },
     {"Cobrar multa de R$ 25,00 após o vencimento."}},
    {"multa 085", "085", [](TvqTitulo& t) { t.PercentualMulta = 2; }, {"Após o vencimento, cobrar multa de 2,00%."}},
    {"multa valor 085", "085",
     [](TvqTitulo& t) {
         t.ImprimeValorMulta = true;
         t.ValorMulta = 7.5;
     },
     {"Após o vencimento, cobrar multa de R$ 7,50."}},
    {"ordem e instrucoes do titulo", "341",
     [](TvqTitulo& t) {
         protesto(t, 10);
         t.PercentualMulta = 2;
         t.PercentualMoraJuros = 1;
         t.ValorDesconto = 1;
         t.Instrucoes = {"Não receber após 30 dias.", "Referente à NF 1234"};
     },
     {"Sujeito a protesto no 10º dia corrido após o vencimento.", "Conceder desconto de R$ 1,00 por dia de antecipação",
      "Cobrar juros de 1,00% por mês de atraso.", "Cobrar multa de 2,00% após o vencimento.",
      "Não receber após 30 dias.", "Referente à NF 1234"}},
};

class Instrucoes : public ::testing::TestWithParam<CasoInstrucao> {};

TEST_P(Instrucoes, Linhas)
{
    const CasoInstrucao& c = GetParam();
    TvqTitulo t = titulo(c.banco);
    c.ajustar(t);
    EXPECT_EQ(InstrucoesBoleto(t), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Boleto, Instrucoes, ::testing::ValuesIn(kInstrucoes), [](const auto& info) {
    std::string n = info.param.nome;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// ---------------------------------------------------------------------------
// Masks and the page's data

TEST(FormatarMascara, CpfCnpjECep)
{
    const QString cpf = QStringLiteral("!000\\.000\\.000\\-00;0; ");
    const QString cnpj = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");
    const QString cep = QStringLiteral("00000-000;0; ");
    EXPECT_EQ(FormatarMascara(cpf, "12345678909"), "123.456.789-09");
    EXPECT_EQ(FormatarMascara(cnpj, "12345678000199"), "12.345.678/0001-99");
    EXPECT_EQ(FormatarMascara(cep, "87013230"), "87013-230");
    // A short number keeps the literals with blanks where digits are missing.
    EXPECT_EQ(FormatarMascara(cep, "87013"), "87013-   ");
    EXPECT_EQ(FormatarMascara(cpf, ""), "");
}

TEST(PrepararBoleto, TituloDoChamadorFicaComoEstava)
{
    for (const char* banco : {"001", "399"}) {
        TvqTitulo t = titulo(banco);
        t.Convenio = "123";
        t.Carteira = "18";
        t.NossoNumero = "12345";
        t.Instrucoes = {"linha própria"};
        const TvqTitulo antes = t;
        const DadosBoleto d = PrepararBoleto(t, ConfiguracaoBoleto(), kHoje);
        EXPECT_EQ(t.Convenio, "123") << banco;
        EXPECT_EQ(t.Instrucoes, antes.Instrucoes);
        EXPECT_EQ(t.NossoNumero, antes.NossoNumero);
        EXPECT_FALSE(d.Texto("txtNossoNumero").isEmpty());
    }
}

TEST(PrepararBoleto, TextosDaParteUmRepetidosNasOutras)
{
    TvqTitulo t = titulo("237");
    t.AceiteDocumento = adSim;
    t.ValorOutrasDespesas = 3.2;
    t.PercentualMulta = 2;
    const DadosBoleto d = PrepararBoleto(t, ConfiguracaoBoleto(), kHoje);

    const std::pair<const char*, const char*> esperados[] = {
        {"txtNomeBanco", "BRADESCO"},
        {"txtCodigoBanco", "237-2"},
        {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
        {"txtDataVencimento", "31/03/2025"},
        {"txtNomeCedente", "CONFECÇÕES LÍDER LTDA"},
        {"txtAgenciaCodigoCedente", "1234-5 / 0067890-1"},
        {"txtDataDocumento", "01/03/2025"},
        {"txtNumeroDocumento", "NF 1234/1"},
        {"txtEspecieDocumento", "DM"},
        {"txtAceite", "S"},
        {"txtDataProcessamento", "05/03/2025"},
        {"txtNossoNumero", "19/00000000002-8"},
        {"txtUsoBanco", ""},
        {"lblCarteira", "Carteira"},
        {"txtCarteira", "019"},
        {"txtEspecieMoeda", "R$"},
        {"txtValorDocumento", "1.234,56"},
        {"txtInstrucoes", "Cobrar multa de 2,00% após o vencimento."},
        {"txtValorMoraMulta", ""},
        {"txtValorMoraMultaB", "3,20"},
        {"txtValorCobrado", ""},
        {"txtSacadoNome", "JOSÉ DA CONCEIÇÃO"},
        {"txtSacadoCPFCGC", "CPF: 123.456.789-09"},
        {"txtSacadoRuaNumeroComplemento", "RUA SÃO JOÃO, 100   APTO 2"},
        {"txtSacadoCEPBairroCidadeEstado", "87013-230    CENTRO    MARINGÁ    PR"},
        {"txtCodigoBaixa", "19/00000000002-8"},
    };
    for (const auto& [nome, texto] : esperados) {
        const QString n = QString::fromLatin1(nome);
        EXPECT_EQ(d.Texto(n), QString::fromUtf8(texto)) << nome;
        EXPECT_TRUE(d.Textos.contains(n + "2") && d.Textos.contains(n + "3")) << nome;
        EXPECT_EQ(d.Texto(n + "2"), d.Texto(n)) << nome;
        EXPECT_EQ(d.Texto(n + "3"), d.Texto(n)) << nome;
    }
    EXPECT_EQ(d.Titulo, "Cobrança - BRADESCO - Sacado: José da Conceição");
    EXPECT_EQ(d.CodigoBarras, t.CodigoBarrasTitulo().CodigoBarras);
    EXPECT_EQ(d.Texto("txtLinhaDigitavel3"), t.CodigoBarrasTitulo().LinhaDigitavel());
    EXPECT_EQ(d.Texto("txtsite1"), "");
}

TEST(PrepararBoleto, InscricoesDoPagador)
{
    TvqTitulo t = titulo("237");
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "12345678000199";
    EXPECT_EQ(PrepararBoleto(t, {}, kHoje).Texto("txtSacadoCPFCGC"), "CNPJ: 12.345.678/0001-99");
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.NumeroCPFCGC = "EX-99";
    EXPECT_EQ(PrepararBoleto(t, {}, kHoje).Texto("txtSacadoCPFCGC3"), "EX-99");
}

TEST(PrepararBoleto, Sicredi748SemCarteiraComCodigoPublicado)
{
    const DadosBoleto d = PrepararBoleto(titulo748(), {}, kHoje);
    for (const char* sufixo : {"", "2", "3"}) {
        EXPECT_EQ(d.Texto(QStringLiteral("lblCarteira") + sufixo), "") << sufixo;
        EXPECT_EQ(d.Texto(QStringLiteral("txtCarteira") + sufixo), "") << sufixo;
        EXPECT_EQ(d.Texto(QStringLiteral("txtCodigoBanco") + sufixo), "748-X") << sufixo;
    }
    EXPECT_EQ(d.Texto("txtNomeBanco"), "SICREDI");
    EXPECT_EQ(d.Texto("txtAgenciaCodigoCedente"), "0710.12.35416");
    EXPECT_TRUE(d.Texto("txtNossoNumero").startsWith("25/200345-")) << d.Texto("txtNossoNumero").toStdString();
    EXPECT_EQ(d.Texto("txtEspecieDocumento"), "DM");
}

TEST(PrepararBoleto, CodigosDasCooperativas)
{
    TvqTitulo t = titulo("085");
    t.Carteira = "01";
    t.NossoNumero = "123";
    t.Convenio = "123456";
    t.TipoLayout = "CECRED";
    DadosBoleto d = PrepararBoleto(t, {}, kHoje);
    EXPECT_EQ(d.Texto("txtNomeBanco"), "CECRED");
    EXPECT_EQ(d.Texto("txtCodigoBanco2"), "085-1");
    t.TipoLayout = "CRED CREA";
    d = PrepararBoleto(t, {}, kHoje);
    EXPECT_EQ(d.Texto("txtNomeBanco3"), "CRED CREA");
    EXPECT_EQ(d.Texto("txtCodigoBanco"), "085-0");
}

TEST(PrepararBoleto, AvisoDaCooperativaSoComSiteConfigurado)
{
    TvqTitulo t = titulo001();
    t.TipoLayout = "VIACREDI";
    ConfiguracaoBoleto configuracao;
    EXPECT_EQ(PrepararBoleto(t, configuracao, kHoje).Texto("txtsite1"), "");
    configuracao.SitesCooperativas.insert("VIACREDI", "www.cooperativa.example");
    configuracao.SitesCooperativas.insert("CRESOL", "cresol.example");
    const DadosBoleto d = PrepararBoleto(t, configuracao, kHoje);
    const QString aviso = "Após o vencimento acessar o site: www.cooperativa.example para atualizar seu boleto.";
    EXPECT_EQ(d.Texto("txtsite1"), aviso);
    EXPECT_EQ(d.Texto("txtsite2"), aviso);
    EXPECT_EQ(d.Texto("txtsite3"), aviso);
    t.TipoLayout = "CECRED"; // a layout without a notice
    EXPECT_EQ(PrepararBoleto(t, configuracao, kHoje).Texto("txtsite1"), "");
}

TEST(PrepararBoleto, LogoSoComFiguraDoBancoNaPasta)
{
    QTemporaryDir pasta;
    ConfiguracaoBoleto configuracao;
    configuracao.PastaLogos = pasta.path();
    const TvqTitulo t237 = titulo("237");
    EXPECT_EQ(PrepararBoleto(t237, configuracao, kHoje).Logo, "");

    QImage figura(120, 30, QImage::Format_RGB32);
    figura.fill(Qt::red);
    ASSERT_TRUE(figura.save(pasta.filePath("237.png")));
    ASSERT_TRUE(figura.save(pasta.filePath("001.png")));
    EXPECT_EQ(PrepararBoleto(t237, configuracao, kHoje).Logo, pasta.filePath("237.png"));
    // Banks without a logo place on the page print their name, picture or not.
    EXPECT_EQ(PrepararBoleto(titulo001(), configuracao, kHoje).Logo, "");

    // On the page the picture takes the name's place in all three parts.
    const auto doc = TBoleto(PrepararBoleto(t237, configuracao, kHoje)).Impressao.generate();
    ASSERT_EQ(doc->pageCount(), 1);
    int imagens = 0;
    for (const report::Item& it : doc->pages[0].items) {
        imagens += it.type == report::Item::Image;
        EXPECT_NE(it.text, "BRADESCO");
    }
    EXPECT_EQ(imagens, 3);
}

TEST(PrepararBoleto, Banco151RecusadoAntesDaPagina)
{
    TvqTitulo t = titulo("151");
    try {
        PrepararBoleto(t, {}, kHoje);
        FAIL() << "boleto do 151 preparado";
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "Geração de boleto bancário não está disponível para o banco 151 - Nossa Caixa");
    }
    QTemporaryDir pasta;
    EXPECT_THROW(SalvarBoleto(t, {}, kHoje, pasta.path(), "Boleto_01.pdf"), EvqCobranca);
    EXPECT_FALSE(QFile::exists(pasta.filePath("Boleto_01.pdf")));
}

// ---------------------------------------------------------------------------
// The page

std::vector<const report::Item*> barras(const report::Document& doc)
{
    std::vector<const report::Item*> out;
    for (const report::Item& it : doc.pages[0].items)
        if (it.type == report::Item::FilledRect && std::abs(it.y - report::px(1053)) < 0.01)
            out.push_back(&it);
    return out;
}

TEST(PaginaBoleto, BarrasDe405ModulosE50DeAltura)
{
    const DadosBoleto d = PrepararBoleto(titulo("237"), {}, kHoje);
    const auto doc = TBoleto(d).Impressao.generate();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->pageSize, QSizeF(595, 842)); // A4
    const auto b = barras(*doc);
    // Start 2 bars, 22 digit pairs of 5 bars, stop 2 bars.
    ASSERT_EQ(b.size(), 114u);
    const double esquerda = report::px(38 + 1);
    EXPECT_NEAR(b.front()->x, esquerda, 0.01);
    EXPECT_NEAR(b.back()->x + b.back()->w - esquerda, report::px(405), 0.01);
    for (const report::Item* barra : b) {
        EXPECT_NEAR(barra->h, report::px(50), 0.01);
        EXPECT_TRUE(std::abs(barra->w - report::px(1)) < 0.01 || std::abs(barra->w - report::px(3)) < 0.01);
    }
    // The same bars as a picture for other callers.
    TvqCobCodBar cb;
    cb.CodigoBarras = d.CodigoBarras;
    const QImage imagem = ImagemCodigoBarras(cb);
    EXPECT_EQ(imagem.size(), QSize(405, 50));
    for (const report::Item* barra : b) {
        const int x = int(std::lround((barra->x - esquerda) / report::px(1)));
        EXPECT_EQ(qGray(imagem.pixel(x, 25)), 0);
        EXPECT_EQ(qGray(imagem.pixel(x - 1 < 0 ? 0 : x - 1, 25)), x == 0 ? 0 : 255);
    }
    cb.CodigoBarras = "12A4";
    EXPECT_EQ(BarrasCodigo(cb.CodigoBarrasI25()).size(), 0u);
    EXPECT_FALSE(ImagemCodigoBarras(cb).isNull());
}

TEST(PaginaBoleto, PosicoesDasPartes)
{
    const DadosBoleto d = PrepararBoleto(titulo("237"), {}, kHoje);
    const auto doc = TBoleto(d).Impressao.generate();
    const auto posicao = [&doc](const QString& texto) {
        std::vector<QPointF> out;
        for (const report::Item& it : doc->pages[0].items)
            if (it.type == report::Item::Text && it.text == texto)
                out.push_back(QPointF(it.x / report::px(1) - 38, it.y / report::px(1)));
        return out;
    };
    const auto vencimento = posicao("31/03/2025");
    ASSERT_EQ(vencimento.size(), 3u);
    EXPECT_EQ(vencimento[0], QPointF(521, 52));
    EXPECT_EQ(vencimento[1], QPointF(521, 52 + 323));
    EXPECT_EQ(vencimento[2], QPointF(521, 52 + 694));
    EXPECT_EQ(posicao("Controle da Empresa"), std::vector<QPointF>{QPointF(224, 21)});
    EXPECT_EQ(posicao("Recibo do Pagador"), std::vector<QPointF>{QPointF(224, 344)});
    EXPECT_EQ(posicao(d.Texto("txtLinhaDigitavel3")), std::vector<QPointF>{QPointF(224, 717)});
    EXPECT_EQ(posicao("Autenticação mecânica - Ficha de Compensação"), std::vector<QPointF>{QPointF(516, 1031)});
    EXPECT_EQ(posicao("BRADESCO").size(), 3u);
    // Nothing leaves the band.
    for (const report::Item& it : doc->pages[0].items) {
        EXPECT_GE(it.x, report::px(38) - 0.01);
        EXPECT_LE(it.y + it.h, report::px(1122) + 0.01) << it.text.toStdString();
    }
}

TEST(PaginaBoleto, InstrucoesNaoPassamDaCaixa)
{
    TvqTitulo t = titulo("237");
    for (int i = 1; i <= 14; ++i)
        t.Instrucoes.append(QStringLiteral("Instrução número %1").arg(i));
    const auto doc = TBoleto(PrepararBoleto(t, {}, kHoje)).Impressao.generate();
    ASSERT_EQ(doc->pageCount(), 1);
    int linhas = 0;
    for (const report::Item& it : doc->pages[0].items)
        if (it.text.startsWith(QStringLiteral("Instrução número"))) {
            ++linhas;
            const double topoParte = it.y < report::px(323) ? 0 : it.y < report::px(694) ? 323 : 694;
            EXPECT_LE(it.y + it.h, report::px(topoParte + 258) + 0.01) << it.text.toStdString();
        }
    // Nine or ten lines of the 9-pixel face fit the 109-pixel box, in each part.
    EXPECT_GE(linhas, 27);
    EXPECT_LE(linhas, 30);
}

// ---------------------------------------------------------------------------
// The saved PDF

QString decodificarBarras(const QString& png)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
    p.waitForFinished(60000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

void conferirPdf(const TvqTitulo& t, const QStringList& textosTresVezes)
{
    QTemporaryDir pasta;
    SalvarBoleto(t, {}, kHoje, pasta.path(), "Boleto_01.pdf");
    const QString pdf = pasta.filePath("Boleto_01.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = pdfteste::textoPdf(pdf);

    const TvqCobCodBar codigo = t.CodigoBarrasTitulo();
    EXPECT_EQ(texto.count(codigo.LinhaDigitavel()), 1) << texto.toStdString();
    for (const QString& esperado : textosTresVezes)
        EXPECT_GE(texto.count(esperado), 3) << esperado.toStdString() << "\n" << texto.toStdString();
    for (const char* legenda : {"Controle da Empresa", "Recibo do Pagador", "Autenticação mecânica - Ficha de Compensação"})
        EXPECT_EQ(texto.count(QString::fromUtf8(legenda)), 1) << legenda;

    const QString png = pdfteste::paginaPng(pdf, pasta.filePath("pagina"), 300);
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(decodificarBarras(png), codigo.CodigoBarras);
}

TEST(BoletoPdf, Banco237)
{
    const TvqTitulo t = titulo("237");
    conferirPdf(t, {"1.234,56", "31/03/2025", "JOSÉ DA CONCEIÇÃO", "CONFECÇÕES LÍDER LTDA", "19/00000000002-8",
                    "BRADESCO", "237-2"});
}

TEST(BoletoPdf, Banco748)
{
    const TvqTitulo t = titulo748();
    const QString nosso = PrepararBoleto(t, {}, kHoje).Texto("txtNossoNumero");
    conferirPdf(t, {"1.234,56", "31/03/2025", "JOSÉ DA CONCEIÇÃO", "CONFECÇÕES LÍDER LTDA", nosso, "SICREDI", "748-X"});
}

TEST(BoletoPdf, SoPdfESalvo)
{
    QTemporaryDir pasta;
    for (const auto& [nome, motivo] : {std::pair{"Boleto_01.html", "extensão .html"},
                                       std::pair{"Boleto_01", "não tem extensão"}}) {
        try {
            SalvarBoleto(titulo("237"), {}, kHoje, pasta.path(), nome);
            FAIL() << nome;
        } catch (const EvqCobranca& e) {
            EXPECT_TRUE(e.Mensagem().contains(nome)) << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(motivo))) << e.what();
            EXPECT_TRUE(e.Mensagem().contains("PDF")) << e.what();
        }
        EXPECT_FALSE(QFile::exists(pasta.filePath(nome)));
    }
    // An upper-case extension is still a PDF.
    SalvarBoleto(titulo("237"), {}, kHoje, pasta.path(), "Boleto_02.PDF");
    EXPECT_TRUE(pdfteste::textoPdf(pasta.filePath("Boleto_02.PDF")).contains("Recibo do Pagador"));
}

TEST(BoletoPreview, JanelaModalComAPagina)
{
    int paginas = -1;
    QString titulo;
    QTimer::singleShot(0, [&] {
        const QList<report::PreviewDialog*> abertas = report::openPreviews();
        if (!abertas.isEmpty()) {
            paginas = abertas.last()->document().pageCount();
            titulo = abertas.last()->document().title;
        }
        report::closeAllPreviews();
    });
    VisualizarBoleto(boletoteste::titulo("237"), {}, kHoje);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(titulo, "Cobrança - BRADESCO - Sacado: José da Conceição");
}

} // namespace boletoteste
