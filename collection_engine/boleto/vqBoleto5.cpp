#include "collection_engine/boleto/vqBoleto5.h"

#include "platform/report/layout.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace boletopagina {

using report::px;

// One text of the page, in the designer's pixels from the band's top-left
// corner, its font height in pixels. A caption prints as it stands; a
// component without one prints the prepared text of its name.
struct Componente {
    const char* nome;
    int esquerda, topo, largura, altura;
    int fonte;
    bool negrito;
    Qt::Alignment alinhamento;
    const char* legenda;
};

constexpr Qt::Alignment kEsq = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment kDir = Qt::AlignRight | Qt::AlignTop;

// The control copy's rows; the receipt and the compensation form repeat
// them lower, their names suffixed.
const Componente kLinhas[] = {
    {"txtNomeBanco", 0, 24, 146, 13, 11, true, kCentro, nullptr},
    {"txtCodigoBanco", 151, 16, 68, 23, 24, true, kCentro, nullptr},
    {"lblLocalPagamento", 0, 43, 510, 10, 8, false, kEsq, "Local de Pagamento"},
    {"txtLocalPagamento", 8, 55, 502, 9, 8, false, kEsq, nullptr},
    {"lblDataVencimento", 513, 43, 193, 10, 8, false, kEsq, "Vencimento"},
    {"txtDataVencimento", 521, 52, 185, 14, 12, true, kDir, nullptr},
    {"lblNomeCedente", 0, 67, 510, 10, 8, false, kEsq, "Beneficiario"},
    {"txtNomeCedente", 8, 77, 502, 13, 8, false, kEsq, nullptr},
    {"lblAgenciaCodigoCedente", 513, 67, 193, 10, 8, false, kEsq, "Agência/Código Beneficiario"},
    {"txtAgenciaCodigoCedente", 521, 77, 185, 13, 11, false, kDir, nullptr},
    {"lblDataDocumento", 0, 91, 124, 10, 8, false, kEsq, "Data do Documento"},
    {"txtDataDocumento", 8, 101, 116, 13, 11, false, kCentro, nullptr},
    {"lblNumeroDocumento", 127, 91, 101, 10, 8, false, kEsq, "Número do Documento"},
    {"txtNumeroDocumento", 127, 101, 102, 13, 11, false, kCentro, nullptr},
    {"lblEspecieDocumento", 231, 91, 77, 10, 8, false, kEsq, "Espécie Doc."},
    {"txtEspecieDocumento", 231, 101, 78, 13, 11, false, kCentro, nullptr},
    {"lblAceite", 311, 91, 69, 10, 8, false, kEsq, "Aceite"},
    {"txtAceite", 311, 101, 70, 13, 11, false, kCentro, nullptr},
    {"lblDataProcessamento", 383, 91, 127, 10, 8, false, kEsq, "Data do Processamento"},
    {"txtDataProcessamento", 383, 101, 128, 13, 11, false, kCentro, nullptr},
    {"lblNossoNumero", 513, 91, 193, 10, 8, false, kEsq, "Nosso Número"},
    {"txtNossoNumero", 521, 101, 185, 13, 11, false, kDir, nullptr},
    {"lblUsoBanco", 0, 115, 124, 10, 8, false, kEsq, "Uso do Banco"},
    {"txtUsoBanco", 8, 125, 116, 13, 11, false, kCentro, nullptr},
    {"lblCarteira", 127, 115, 52, 10, 8, false, kEsq, nullptr},
    {"txtCarteira", 127, 125, 52, 13, 11, false, kCentro, nullptr},
    {"lblEspecieMoeda", 182, 115, 46, 10, 8, false, kEsq, "Espécie"},
    {"txtEspecieMoeda", 182, 125, 46, 13, 11, false, kCentro, nullptr},
    {"lblQuantidadeMoeda", 231, 115, 149, 10, 8, false, kEsq, "Quantidade"},
    {"txtQuantidadeMoeda", 231, 125, 150, 13, 11, false, kCentro, nullptr},
    {"lblValorMoeda", 383, 115, 127, 10, 8, false, kEsq, "Valor"},
    {"txtValorMoeda", 383, 125, 128, 13, 11, false, kCentro, nullptr},
    {"lblValorDocumento", 513, 115, 193, 10, 8, false, kEsq, "(=) Valor do Documento"},
    {"txtValorDocumento", 521, 124, 185, 14, 12, true, kDir, nullptr},
    {"lblInstrucoes", 0, 139, 510, 10, 8, false, kEsq,
     "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"},
    {"lblValorDescontoAbatimento", 513, 139, 193, 10, 8, false, kEsq, "(-) Desconto/Abatimento"},
    {"txtValorDescontoAbatimento", 521, 149, 185, 13, 11, false, kDir, nullptr},
    {"lblValorDescontoAbatimentoB", 513, 163, 193, 10, 8, false, kEsq, "(-) Outras Deduções"},
    {"txtValorDescontoAbatimentoB", 521, 173, 185, 13, 11, false, kDir, nullptr},
    {"lblValorMoraMulta", 513, 187, 193, 10, 8, false, kEsq, "(+) Mora/Multa"},
    {"txtValorMoraMulta", 521, 197, 185, 13, 11, false, kDir, nullptr},
    {"lblValorMoraMultaB", 513, 211, 193, 10, 8, false, kEsq, "(+) Outros Acréscimos"},
    {"txtValorMoraMultaB", 521, 221, 185, 13, 11, false, kDir, nullptr},
    {"lblValorCobrado", 513, 235, 193, 10, 8, false, kEsq, "(=) Valor Cobrado"},
    {"txtValorCobrado", 521, 245, 185, 13, 11, false, kDir, nullptr},
    {"txtsite", 8, 245, 502, 11, 9, false, kEsq, nullptr},
    {"lblSacado", 0, 259, 510, 10, 8, false, kEsq, "Pagador"},
    {"txtSacadoNome", 8, 269, 502, 13, 11, false, kEsq, nullptr},
    {"lblSacadoCPFCGC", 513, 259, 193, 10, 8, false, kEsq, "CPF/CNPJ do Pagador"},
    {"txtSacadoCPFCGC", 521, 269, 185, 13, 11, false, kEsq, nullptr},
    {"txtSacadoRuaNumeroComplemento", 8, 282, 502, 13, 11, false, kEsq, nullptr},
    {"txtSacadoCEPBairroCidadeEstado", 8, 295, 502, 13, 11, false, kEsq, nullptr},
    {"lblCodigoBaixa", 513, 285, 193, 10, 8, false, kEsq, "Código de Baixa"},
    {"txtCodigoBaixa", 521, 295, 185, 13, 11, false, kDir, nullptr},
};

// What each part prints only once, at its place on the band.
const Componente kProprios[] = {
    {"lblReciboSacado", 224, 21, 481, 18, 16, false, kDir, "Controle da Empresa"},
    {"RLLabel1", 0, 320, 718, 15, 11, false, kEsq, nullptr},
    {"lblFichaCaixa", 224, 344, 481, 18, 16, false, kDir, "Recibo do Pagador"},
    {"lblSacadorAvalista2", 0, 633, 510, 10, 8, false, kEsq, "Sacador / Avalista"},
    {"lblRecebidoComCheque", 0, 660, 510, 8, 8, false, kEsq,
     "Recebimento através do cheque núm.                             do banco"},
    {"lblRecebidoComChequeB", 0, 668, 510, 8, 8, false, kEsq,
     "Esta quitação só terá validade após o pagamento do cheque pelo"},
    {"lblRecebidoComChequeC", 0, 676, 510, 8, 8, false, kEsq, "banco sacado."},
    {"lblAutenticacaoMecanica2", 516, 660, 190, 10, 8, false, kEsq, "Autenticação mecânica"},
    {"RLLabel2", 0, 691, 718, 15, 11, false, kEsq, nullptr},
    {"txtLinhaDigitavel3", 224, 717, 482, 18, 16, false, kDir, nullptr},
    {"lblSacadorAvalista3", 0, 1005, 510, 10, 8, false, kEsq, "Sacador / Avalista"},
    {"lblAutenticacaoMecanica3", 516, 1031, 202, 10, 8, false, kEsq, "Autenticação mecânica - Ficha de Compensação"},
};

struct Parte {
    int deslocamento;
    const char* sufixo;
};
const Parte kPartes[] = {{0, ""}, {323, "2"}, {694, "3"}};

// The ruled lines of one part, one pixel thick: {left, top, width, height}.
const int kRegua[][4] = {
    // beside the bank code
    {148, 14, 1, 28},
    {221, 14, 1, 28},
    // the rows of boxes
    {0, 42, 706, 1},
    {0, 66, 706, 1},
    {0, 90, 706, 1},
    {0, 114, 706, 1},
    {0, 138, 706, 1},
    {0, 258, 706, 1},
    {0, 309, 706, 1},
    // the right-hand column
    {511, 42, 1, 267},
    {511, 162, 195, 1},
    {511, 186, 195, 1},
    {511, 210, 195, 1},
    {511, 234, 195, 1},
    {511, 283, 195, 1},
    // between the boxes of the two small rows
    {125, 90, 1, 48},
    {229, 90, 1, 48},
    {309, 90, 1, 24},
    {381, 90, 1, 48},
    {180, 114, 1, 24},
};

// Lines of the receipt and the compensation form under their payer blocks.
const int kReguaPropria[][4] = {
    {0, 657, 706, 1},
    {0, 1029, 706, 1},
};

const Componente kLogo = {"logo", 0, 7, 145, 35, 0, false, kCentro, nullptr};
const Componente kInstrucoes = {"txtInstrucoes", 8, 149, 502, 109, 9, false, kEsq, nullptr};
const int kBarrasEsquerda = 1;
const int kBarrasTopo = 1053;
const int kBarrasAltura = 50;

QRectF retangulo(int esquerda, int topo, int largura, int altura)
{
    return QRectF(px(esquerda), px(topo), px(largura), px(altura));
}

QFont fonte(const Componente& c)
{
    // Liberation Sans stands for Arial with the same metrics.
    QFont f = report::defaultFont(px(c.fonte));
    f.setBold(c.negrito);
    return f;
}

void texto(report::Band& banda, const Componente& c, int deslocamento, const QString& valor)
{
    banda.addLabel(retangulo(c.esquerda, c.topo + deslocamento, c.largura, c.altura), valor, c.alinhamento)
        .setFont(fonte(c));
}

// The cut line: a row of "- " across the band.
QString linhaCorte()
{
    return QStringLiteral("- ").repeated(104);
}

QImage logo(const QString& arquivo)
{
    return arquivo.isEmpty() ? QImage() : QImage(arquivo);
}

// The picture scaled into its place without losing its proportions, centred.
QRectF areaLogo(const QImage& imagem, int deslocamento)
{
    const QRectF area = retangulo(kLogo.esquerda, kLogo.topo + deslocamento, kLogo.largura, kLogo.altura);
    QSizeF tamanho = QSizeF(imagem.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(tamanho.width() / 2, tamanho.height() / 2), tamanho);
}

void montarPagina(report::Layout& l, const DadosBoleto& d)
{
    const QSizeF pagina = l.page.pageSize();
    l.page.margins = QMarginsF(px(38), 0, pagina.width() - px(38) - px(718), 0);
    l.printIfEmpty = true;
    l.font = report::defaultFont(px(13));
    report::Band& banda = l.title;
    banda.height = px(1122);

    const QImage imagemLogo = logo(d.Logo);
    const bool comAviso = !d.Texto(QStringLiteral("txtsite1")).isEmpty();
    for (const Parte& p : kPartes) {
        const QString sufixo = QLatin1String(p.sufixo);
        for (const auto& r : kRegua)
            banda.addFilledRect(retangulo(r[0], r[1] + p.deslocamento, r[2], r[3]));
        for (const Componente& c : kLinhas) {
            const QString nome = QLatin1String(c.nome);
            if (nome == QLatin1String("txtNomeBanco") && !imagemLogo.isNull()) {
                banda.addImage(areaLogo(imagemLogo, p.deslocamento), imagemLogo);
                continue;
            }
            const QString componente = nome == QLatin1String("txtsite")
                ? nome + (p.sufixo[0] ? sufixo : QStringLiteral("1"))
                : nome + sufixo;
            texto(banda, c, p.deslocamento, c.legenda ? QString::fromUtf8(c.legenda) : d.Texto(componente));
        }
        // The instructions keep their box: lines past it (or past the
        // cooperative's notice under them) are left out.
        const int altura = comAviso ? 245 - kInstrucoes.topo : kInstrucoes.altura;
        banda.addLabel(retangulo(kInstrucoes.esquerda, kInstrucoes.topo + p.deslocamento, kInstrucoes.largura, altura),
                       d.Texto(QStringLiteral("txtInstrucoes") + sufixo))
            .setFont(fonte(kInstrucoes))
            .setWordWrap()
            .setStretch(false);
    }
    for (const Componente& c : kProprios) {
        const QString nome = QLatin1String(c.nome);
        const QString valor = c.legenda ? QString::fromUtf8(c.legenda)
            : nome.startsWith(QLatin1String("RLLabel")) ? linhaCorte()
                                                        : d.Texto(nome);
        texto(banda, c, 0, valor);
    }
    for (const auto& r : kReguaPropria)
        banda.addFilledRect(retangulo(r[0], r[1], r[2], r[3]));

    // The bars at their true widths, never stretched to the picture's area.
    if (d.PadraoBarras == QLatin1String("Erro")) {
        texto(banda, {"imgCodigoBarras3", kBarrasEsquerda, kBarrasTopo, 100, 13, 11, false, kEsq, nullptr}, 0,
              QStringLiteral("Erro"));
        return;
    }
    for (const BarraCodigo& b : BarrasCodigo(d.PadraoBarras))
        banda.addFilledRect(retangulo(kBarrasEsquerda + b.x, kBarrasTopo, b.largura, kBarrasAltura));
}

} // namespace boletopagina

std::vector<BarraCodigo> BarrasCodigo(const QString& padraoI25)
{
    std::vector<BarraCodigo> barras;
    if (padraoI25 == QLatin1String("Erro"))
        return barras;
    int x = 0;
    for (qsizetype k = 0; k < padraoI25.size(); ++k) {
        const int largura = padraoI25.at(k) == u'1' ? 3 : 1;
        if (k % 2 == 0)
            barras.push_back({x, largura});
        x += largura;
    }
    return barras;
}

int LarguraCodigo(const QString& padraoI25)
{
    int largura = 0;
    for (QChar c : padraoI25)
        largura += c == u'1' ? 3 : 1;
    return largura;
}

QImage ImagemCodigoBarras(const TvqCobCodBar& codigo)
{
    const QString padrao = codigo.CodigoBarrasI25();
    const bool erro = padrao == QLatin1String("Erro");
    QImage imagem(erro ? 40 : LarguraCodigo(padrao), boletopagina::kBarrasAltura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    if (erro) {
        pintor.setPen(Qt::black);
        pintor.setFont(report::defaultFont(8));
        pintor.drawText(QRect(0, 0, imagem.width(), 14), Qt::AlignLeft | Qt::AlignTop, padrao);
        return imagem;
    }
    for (const BarraCodigo& b : BarrasCodigo(padrao))
        pintor.fillRect(QRect(b.x, 0, b.largura, imagem.height()), Qt::black);
    return imagem;
}

TBoleto::TBoleto(const DadosBoleto& dados)
{
    boletopagina::montarPagina(Impressao.layout(), dados);
    Impressao.setTitle(dados.Titulo);
}

void VisualizarBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                      QWidget* pai)
{
    const TBoleto boleto(PrepararBoleto(titulo, configuracao, dataProcessamento));
    boleto.Impressao.preview(pai, true);
}

bool ImprimirBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                    bool comDialogo, QWidget* pai)
{
    const TBoleto boleto(PrepararBoleto(titulo, configuracao, dataProcessamento));
    QString erro;
    const bool impresso = comDialogo ? boleto.Impressao.printWithSetup(pai, &erro) : boleto.Impressao.print(1, &erro);
    // Without an error text a false answer is the user cancelling the dialog.
    if (!impresso && !erro.isEmpty())
        throw EvqCobranca(erro);
    return impresso;
}

void SalvarBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                  const QString& pasta, const QString& arquivo)
{
    const QString caminho = QDir(pasta).filePath(arquivo);
    const QString extensao = QFileInfo(arquivo).suffix();
    if (extensao.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        throw EvqCobranca(QStringLiteral("O boleto é salvo somente em PDF e o arquivo %1 %2. Informe um nome "
                                         "terminado em .pdf")
                              .arg(arquivo, extensao.isEmpty() ? QStringLiteral("não tem extensão")
                                                               : QStringLiteral("tem a extensão .%1").arg(extensao)));
    const TBoleto boleto(PrepararBoleto(titulo, configuracao, dataProcessamento));
    QString erro;
    if (!boleto.Impressao.savePdf(caminho, &erro))
        throw EvqCobranca(erro);
}
