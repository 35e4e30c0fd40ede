#include "printing/blocos_documento_comercial.h"

#include "printing/layouts_financeiros.h"
#include "platform/report/paginator.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <cmath>

namespace blocoscomerciais {

namespace {

QString parsisTexto(parsis::Coluna c)
{
    return ParsisEmpresaAtual().texto(c);
}

QString campoUsuario(const char* coluna)
{
    if (!dm || !dm->qrusuario || !dm->qrusuario->isOpen() || dm->qrusuario->isEmpty())
        return QString();
    return dm->qrusuario->field(QString::fromLatin1(coluna)).asString();
}

void rotuloCaixa(report::Band& b, double x, double y, double w, const QString& rotulo)
{
    b.addBox({x, y, w, alturaCaixa}, 0.5);
    b.addLabel({x + 2, y + 1, w - 4, 8}, rotulo).setPointSize(5.5);
}

} // namespace

void caixa(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& campo,
           const QString& mascara)
{
    rotuloCaixa(b, x, y, w, rotulo);
    b.addField({x + 2, y + 9, w - 4, 11}, campo, mascara);
}

void caixaCalculada(report::Band& b, double x, double y, double w, const QString& rotulo, report::ValueFunction valor,
                    const QString& mascara)
{
    rotuloCaixa(b, x, y, w, rotulo);
    b.addComputed({x + 2, y + 9, w - 4, 11}, std::move(valor), mascara);
}

void caixaTexto(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& texto)
{
    rotuloCaixa(b, x, y, w, rotulo);
    b.addLabel({x + 2, y + 9, w - 4, 11}, texto);
}

void caixaCodigoNome(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& campoCodigo,
                     const QString& campoNome)
{
    caixaCalculada(b, x, y, w, rotulo, [campoCodigo, campoNome](const report::Context& c) {
        return QVariant(c.text(campoCodigo) + QStringLiteral(" - ") + c.text(campoNome));
    });
}

double caixasTotais(report::Band& b, double y, double largura, int porLinha, std::initializer_list<CaixaTotal> caixas)
{
    int i = 0;
    for (const CaixaTotal& c : caixas) {
        caixa(b, (i % porLinha) * largura / porLinha, y + (i / porLinha) * alturaCaixa, largura / porLinha,
              QString::fromUtf8(c.rotulo), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
        ++i;
    }
    return y + ((i + porLinha - 1) / porLinha) * alturaCaixa + 4;
}

double secao(report::Band& b, double y, const QString& titulo, double largura)
{
    b.addLabel({0, y, largura, 11}, titulo).setBold();
    return y + 12;
}

double secaoMemo(report::Band& b, double y, const QString& titulo, const QString& campo, double largura)
{
    y = secao(b, y, titulo, largura);
    b.addMemo({0, y, largura, 10}, campo).setPrintWhen([campo](const report::Context& c) {
        return !c.text(campo).trimmed().isEmpty();
    });
    return y + 12;
}

double destinatarioFornecedor(report::Band& t, double y, double w, const ColunasFornecedor& colunas)
{
    y = secao(t, y, QStringLiteral("DESTINATÁRIO"), w);
    caixaCodigoNome(t, 0, y, w * 0.6, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("FORNECEDOR"),
                    QStringLiteral("NOME_FORNECEDOR"));
    caixa(t, w * 0.6, y, w * 0.2, QStringLiteral("CNPJ/CPF"), colunas.cnpj);
    caixa(t, w * 0.8, y, w * 0.2, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_FORNECEDOR"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.4, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_FORNECEDOR"));
    caixa(t, w * 0.4, y, w * 0.1, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_ENDERECO_FORNECEDOR"));
    caixa(t, w * 0.5, y, w * 0.2, QStringLiteral("COMPLEMENTO"), QStringLiteral("COMPLEMENTO_FORNECEDOR"));
    caixa(t, w * 0.7, y, w * 0.3, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_FORNECEDOR"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.15, QStringLiteral("CEP"), QStringLiteral("CEP_FORNECEDOR"));
    caixa(t, w * 0.15, y, w * 0.35, QStringLiteral("CIDADE"), colunas.cidade);
    caixa(t, w * 0.5, y, w * 0.06, QStringLiteral("UF"), QStringLiteral("ESTADO_FORNECEDOR"));
    caixa(t, w * 0.56, y, w * 0.22, QStringLiteral("FONE"), QStringLiteral("FONE_FORNECEDOR"));
    caixa(t, w * 0.78, y, w * 0.22, QStringLiteral("FAX"), QStringLiteral("FAX_FORNECEDOR"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.5, colunas.rotuloEmail, QStringLiteral("EMAIL_FORNECEDOR"));
    caixa(t, w * 0.5, y, w * 0.5, QStringLiteral("NOME DO CONTATO"), colunas.contato);
    return y + alturaCaixa + 4;
}

double transportadoraCompra(report::Band& s, double y, double w)
{
    y = secao(s, y, QStringLiteral("TRANSPORTADORA"), w);
    caixaCodigoNome(s, 0, y, w * 0.4, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("TRANSPORTADORA"),
                    QStringLiteral("NOME_TRANSPORTADORA"));
    caixa(s, w * 0.4, y, w * 0.2, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_TRANSPORTADORA"));
    caixa(s, w * 0.6, y, w * 0.2, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_TRANSPORTADORA"));
    caixa(s, w * 0.8, y, w * 0.2, QStringLiteral("TIPO DO FRETE"), QStringLiteral("DESCRICAO_TIPO_FRETE"));
    return y + alturaCaixa + 4;
}

double cabecalhoDocumento(report::Band& b, double largura, const QString& titulo, const QString& campoNumero,
                          const std::vector<std::pair<QString, std::pair<QString, QString>>>& caixasDireita,
                          const QString& mascaraNumero)
{
    double x = 0;
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    if (!logo.isNull()) {
        b.addImage({0, 0, 90, 50}, logo);
        x = 96;
    }
    // The number follows the title wherever the title ends.
    QFont fonte = report::defaultFont(14);
    fonte.setBold(true);
    const double larguraTitulo = std::ceil(report::makeMeasurer(false)->width(fonte, titulo)) + 4;
    b.addLabel({x, 14, larguraTitulo, 18}, titulo).setBold().setPointSize(14);
    if (!campoNumero.isEmpty())
        b.addField({x + larguraTitulo + 4, 14, 120, 18}, campoNumero, mascaraNumero).setBold().setPointSize(14);
    double y = 0;
    for (const auto& c : caixasDireita) {
        caixa(b, largura - 130, y, 130, c.first, c.second.first, c.second.second);
        y += alturaCaixa;
    }
    return std::max(y, 52.0) + 4;
}

double emitente(report::Band& b, double y, double largura, const QString& email, const QString& contato)
{
    y = emitenteEmpresa(b, y, largura) - 4;
    caixaTexto(b, 0, y, largura * 0.55, QStringLiteral("E-MAIL"), email);
    caixaTexto(b, largura * 0.55, y, largura * 0.45, QStringLiteral("NOME DO CONTATO"), contato);
    return y + alturaCaixa + 4;
}

double emitenteEmpresa(report::Band& b, double y, double largura)
{
    using C = parsis::Coluna;
    y = secao(b, y, QStringLiteral("EMITENTE"), largura);
    const double w = largura;
    caixaTexto(b, 0, y, w * 0.55, QStringLiteral("RAZÃO SOCIAL"), parsisTexto(C::INSTITUICAO));
    caixaTexto(b, w * 0.55, y, w * 0.22, QStringLiteral("CNPJ"), parsisTexto(C::CNPJ));
    caixaTexto(b, w * 0.77, y, w * 0.23, QStringLiteral("INSCRIÇÃO ESTADUAL"), parsisTexto(C::IE));
    y += alturaCaixa;
    caixaTexto(b, 0, y, w * 0.45, QStringLiteral("ENDEREÇO"), parsisTexto(C::ENDERECO));
    caixaTexto(b, w * 0.45, y, w * 0.1, QStringLiteral("NÚMERO"), parsisTexto(C::NUMERO));
    caixaTexto(b, w * 0.55, y, w * 0.3, QStringLiteral("BAIRRO"), parsisTexto(C::BAIRRO));
    caixaTexto(b, w * 0.85, y, w * 0.15, QStringLiteral("CEP"), parsisTexto(C::CEP));
    y += alturaCaixa;
    caixaTexto(b, 0, y, w * 0.45, QStringLiteral("CIDADE"), parsisTexto(C::CIDADE));
    caixaTexto(b, w * 0.45, y, w * 0.1, QStringLiteral("UF"), parsisTexto(C::ESTADO));
    caixaTexto(b, w * 0.55, y, w * 0.225, QStringLiteral("FONE"), parsisTexto(C::FONE));
    caixaTexto(b, w * 0.775, y, w * 0.225, QStringLiteral("FAX"), parsisTexto(C::FAX));
    return y + alturaCaixa + 4;
}

QString emailEmissor()
{
    const QString usuario = campoUsuario("EMAIL").trimmed();
    return usuario.isEmpty() ? parsisTexto(parsis::Coluna::EMAIL) : usuario;
}

QString nomeUsuario()
{
    return campoUsuario("NOME_COMPLETO");
}

} // namespace blocoscomerciais
