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

double secao(report::Band& b, double y, const QString& titulo, double largura)
{
    b.addLabel({0, y, largura, 11}, titulo).setBold();
    return y + 12;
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
