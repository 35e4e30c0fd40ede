#include "collection_engine/registro_cnab.h"

#include "collection_engine/vqBancoClasse.h"

#include <algorithm>

namespace cnab {

namespace {

EvqCobranca erroLayout(int de, int ate, const QString& detalhe)
{
    return EvqCobranca(QStringLiteral("Registro de remessa mal formado nas posições %1 a %2: %3").arg(de).arg(ate).arg(detalhe));
}

QString identificacaoTitulo(const TvqTitulo& t)
{
    const QString documento = t.NumeroDocumento.trimmed().isEmpty() ? t.SeuNumero.trimmed() : t.NumeroDocumento.trimmed();
    return documento.isEmpty() ? QStringLiteral("Nosso número %1").arg(t.NossoNumero.trimmed())
                               : QStringLiteral("Nosso número %1, documento %2").arg(t.NossoNumero.trimmed(), documento);
}

} // namespace

QString Valor::Formatar(int largura) const
{
    switch (forma) {
    case Forma::Literal:
        return texto;
    case Forma::Numero:
        return FormatarCampo(texto, largura, false, u'0');
    case Forma::Alfa:
        return FormatarCampo(texto, largura, true, u' ');
    case Forma::DireitaBranco:
        return FormatarCampo(texto, largura, false, u' ');
    case Forma::EsquerdaZero:
        return FormatarCampo(texto, largura, true, u'0');
    case Forma::Brancos:
        return QString(largura, u' ');
    case Forma::Zeros:
        return QString(largura, u'0');
    case Forma::Centavos: {
        const QString digitos = QString::number(ValorEmCentavos(valor));
        // An amount is never cut: the bank would register another value.
        if (digitos.size() > largura)
            throw EvqCobranca(QStringLiteral("O valor %1 não cabe nas %2 posições do arquivo remessa")
                                  .arg(QString::number(valor, 'f', 2))
                                  .arg(largura));
        return digitos.rightJustified(largura, u'0');
    }
    case Forma::DataDDMMAAAA:
        return FormatarData(data, QStringLiteral("ddMMyyyy"));
    case Forma::DataDDMMAA:
        return FormatarData(data, QStringLiteral("ddMMyy"));
    case Forma::HoraHHMMSS:
        return hora.isValid() ? hora.toString(QStringLiteral("HHmmss")) : QStringLiteral("000000");
    }
    return {};
}

QString Registro(int tamanho, const Campos& campos)
{
    QString registro;
    registro.reserve(tamanho);
    int proxima = 1;
    for (const Campo& c : campos) {
        if (c.de != proxima || c.ate < c.de)
            throw erroLayout(c.de, c.ate, QStringLiteral("o campo devia começar na posição %1").arg(proxima));
        const int largura = c.ate - c.de + 1;
        const QString texto = c.valor.Formatar(largura);
        if (texto.size() != largura)
            throw erroLayout(c.de, c.ate, QStringLiteral("\"%1\" tem %2 caracteres e o campo, %3").arg(texto).arg(texto.size()).arg(largura));
        registro += texto;
        proxima = c.ate + 1;
    }
    VerificarTamanhoRegistro(registro, tamanho);
    return registro;
}

Campos Sobrepor(Campos base, std::initializer_list<Campo> diferencas)
{
    const auto coberta = [&diferencas](int posicao) {
        return std::any_of(diferencas.begin(), diferencas.end(),
                           [posicao](const Campo& d) { return posicao >= d.de && posicao <= d.ate; });
    };
    Campos resultado;
    for (const Campo& c : base) {
        int cobertas = 0;
        for (int p = c.de; p <= c.ate; ++p)
            cobertas += coberta(p) ? 1 : 0;
        if (cobertas == 0)
            resultado.push_back(c);
        else if (cobertas != c.ate - c.de + 1)
            throw erroLayout(c.de, c.ate, QStringLiteral("a variação do layout cobre só parte do campo"));
    }
    resultado.insert(resultado.end(), diferencas.begin(), diferencas.end());
    std::sort(resultado.begin(), resultado.end(), [](const Campo& a, const Campo& b) { return a.de < b.de; });
    return resultado;
}

QString Trailer400(int sequencia)
{
    return Registro(400, {{1, 1, lit(QStringLiteral("9"))}, {2, 394, brancos()}, {395, 400, num(sequencia)}});
}

QString Aceite(TAceiteDocumento aceite)
{
    return aceite == adSim ? QStringLiteral("A") : QStringLiteral("N");
}

QString EnderecoCompleto(const TvqEndereco& e)
{
    return e.Rua + u' ' + e.Numero + u' ' + e.Complemento;
}

QString NossoNumeroNumerico(const TvqTitulo& titulo, const QString& numero, int largura)
{
    if (DigitosSignificativos(numero).size() > largura)
        throw EvqCobranca(QStringLiteral("O nosso número do título (%1) tem mais dígitos do que as %2 posições do "
                                         "arquivo remessa; corrija o número do boleto antes de gerar a remessa")
                              .arg(identificacaoTitulo(titulo))
                              .arg(largura),
                          {TvqDado::NossoNumero});
    return FormatarCampo(numero, largura, false, u'0');
}

QString NossoNumeroAlfa(const TvqTitulo& titulo, const QString& numero, int largura)
{
    if (numero.trimmed().size() > largura)
        throw EvqCobranca(QStringLiteral("O nosso número do título (%1) tem mais caracteres do que as %2 posições do "
                                         "arquivo remessa; corrija o número do boleto antes de gerar a remessa")
                              .arg(identificacaoTitulo(titulo))
                              .arg(largura),
                          {TvqDado::NossoNumero});
    return FormatarCampo(numero, largura, true, u' ');
}

} // namespace cnab
