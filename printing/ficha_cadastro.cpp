#include "printing/ficha_cadastro.h"

#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/report/preview.h"

FichaCadastro::FichaCadastro(const QString& sql, int empresa, int codigo, const QString& titulo)
    : FichaCadastro(sql, QVariantMap{{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), codigo}}, titulo)
{
}

FichaCadastro::FichaCadastro(const QString& sql, const QVariantMap& parametros, const QString& titulo)
{
    tr_ = std::make_unique<db::Transaction>(dm->Interbase);
    tr_->start();
    dados_ = std::make_unique<db::Query>(*tr_, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        dados_->setValue(it.key(), it.value());
    dados_->open();
    fonte_.definir(dados_.get());
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(titulo);
}

FichaCadastro::~FichaCadastro()
{
    relatorio_.setDataSource(nullptr);
    dados_.reset();
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

bool FichaCadastro::encontrado() const
{
    return !dados_->isEmpty() && !dados_->field(QStringLiteral("CADASTRO")).isNull();
}

QVariant FichaCadastro::valor(const QString& coluna) const
{
    return dados_->isEmpty() ? QVariant() : dados_->field(coluna).value();
}

bool SaidaDocumentoImpressao(FichaCadastro& ficha, const QString& prefixoArquivo, const QString& assunto,
                             const QStringList& destinatarios, QWidget* dono, const QString& corpo)
{
    report::Report& r = ficha.relatorio();
    r.setPaperCode(TipoPapel);
    bool enviado = true;
    if (DestinoImpressao == 4)
        enviado = EnviarPdfDocumento(r, prefixoArquivo + QString::number(NumeroDocumento) + QStringLiteral(".pdf"), assunto,
                                     corpo, {destinatarios});
    else
        SaidaRelatorio(r, DestinoImpressao, dono);
    report::closeAllPreviews();
    return enviado;
}

namespace fichacadastro {

QString juntar(const char* a, const char* b)
{
    return QStringLiteral("TRIM(COALESCE(TRIM(%1), '') || ' ' || COALESCE(TRIM(%2), ''))")
        .arg(QLatin1String(a), QLatin1String(b));
}

void par(report::Band& banda, double x, double y, double larguraRotulo, const QString& rotulo, const QString& campo,
         double larguraCampo, const QString& mascara)
{
    banda.addLabel({x, y, larguraRotulo, alturaTexto}, rotulo);
    banda.addField({x + larguraRotulo + 2, y, larguraCampo, alturaTexto}, campo, mascara);
}

void titulo(report::Band& banda, double y, const QString& texto, double largura)
{
    banda.addLabel({0, y, largura, 13}, texto).setBold().setPointSize(10);
    banda.addLine(y + 14);
}

double identificacao(report::Band& d, double y, double largura, const QString& colunaCidade)
{
    const double meio = largura / 2 + 20;
    const double r = 72; // labels
    par(d, 0, y, r, QStringLiteral("Razão Social.:"), QStringLiteral("NOME"), largura - r - 2);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Fantasia........:"), QStringLiteral("FANTASIA"), largura - r - 2);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Endereço......:"), QStringLiteral("ENDERECO"), largura - r - 2);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Bairro...........:"), QStringLiteral("BAIRRO"), largura - r - 2);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("CEP.............:"), QStringLiteral("CEP"), 70);
    par(d, 150, y, 40, QStringLiteral("Cidade..:"), colunaCidade, 200);
    par(d, 400, y, 40, QStringLiteral("Estado..:"), QStringLiteral("ESTADO"), 30);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("CNPJ / CPF.:"), QStringLiteral("CNPJ_CPF"), 110);
    par(d, meio, y, 40, QStringLiteral("IE / RG.:"), QStringLiteral("IE_RG"), 120);
    return y + alturaLinha;
}

void cabecalho(report::Layout& l, const QString& nome)
{
    const double largura = l.width();
    l.title.height = 36;
    l.title.addLabel({0, 0, largura, 18}, nome, Qt::AlignHCenter).setBold().setPointSize(14);
    l.title.addComputed({largura - 120, 20, 120, alturaTexto},
                        [](const report::Context& c) {
                            const QString codigo = c.text(QStringLiteral("CADASTRO"));
                            return QVariant(QStringLiteral("Nº ") + codigo);
                        },
                        QString(), Qt::AlignRight)
        .setBold();
    l.title.addLine(34);
}

double topoDocumentoFinanceiro(report::Band& d, double largura)
{
    const double meio = largura / 2 + 20;
    const double r = 90;
    double y = 4;
    d.addField({0, y, largura, 14}, QStringLiteral("INSTITUICAO")).setBold();
    y += alturaLinha + 4;
    par(d, 0, y, r, QStringLiteral("Emissão..............:"), QStringLiteral("EMISSAO"), 90, QStringLiteral("dd/mm/yyyy"));
    par(d, meio, y, 70, QStringLiteral("Lançamento....:"), QStringLiteral("DATA_LANCAMENTO"), 90,
        QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Descrição............:"), QStringLiteral("DESCRICAO"), meio - r - 4);
    par(d, meio, y, 70, QStringLiteral("Valor R$.........:"), QStringLiteral("VALOR"), 100, QStringLiteral(",0.00"));
    return y + alturaLinha;
}

} // namespace fichacadastro
