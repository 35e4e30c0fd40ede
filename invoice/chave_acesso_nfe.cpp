#include "invoice/chave_acesso_nfe.h"

namespace {

// Left-padded with zeros to the width; empty when it does not fit.
QString campoChaveNfe(qint64 valor, int largura)
{
    if (valor < 0)
        return QString();
    const QString t = QString::number(valor).rightJustified(largura, QLatin1Char('0'));
    return t.size() == largura ? t : QString();
}

} // namespace

namespace {

const std::pair<const char*, int> kCodigosUfIbge[] = {
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
    {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
    {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};

} // namespace

int CodigoUfIbge(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    for (const auto& [sigla, codigo] : kCodigosUfIbge)
        if (u == QLatin1String(sigla))
            return codigo;
    return 0;
}

QString UfCodigoIbge(int codigo)
{
    for (const auto& [sigla, c] : kCodigosUfIbge)
        if (c == codigo)
            return QString::fromLatin1(sigla);
    return {};
}

int TipoEmissaoNfe(const QString& forma)
{
    const QString f = forma.trimmed().toUpper();
    if (f == QLatin1String("SCAN"))
        return 3;
    if (f == QLatin1String("FSDA"))
        return 5;
    return 1;
}

int DigitoChaveAcessoNfe(const QString& digitos43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = digitos43.size() - 1; i >= 0; --i) {
        soma += digitos43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

QString ChaveAcessoNfe(const DadosChaveAcessoNfe& d)
{
    QString cnpj;
    for (const QChar c : d.cnpj)
        if (c.isDigit())
            cnpj += c;
    if (!d.emissao.isValid() || cnpj.size() > 14)
        return QString();
    const QString modelo = d.modelo.trimmed().isEmpty() ? QStringLiteral("55") : d.modelo.trimmed();
    bool modeloNumerico = false;
    const int m = modelo.toInt(&modeloNumerico);
    const QStringList partes = {campoChaveNfe(d.codigoUf, 2),
                                campoChaveNfe(d.emissao.year() % 100, 2) + campoChaveNfe(d.emissao.month(), 2),
                                cnpj.rightJustified(14, QLatin1Char('0')),
                                modeloNumerico ? campoChaveNfe(m, 2) : QString(),
                                campoChaveNfe(d.serie, 3),
                                campoChaveNfe(d.numero, 9),
                                campoChaveNfe(d.tipoEmissao, 1),
                                campoChaveNfe(d.codigoNumerico, 8)};
    QString chave;
    for (const QString& p : partes) {
        if (p.isEmpty())
            return QString();
        chave += p;
    }
    if (d.codigoUf <= 0 || chave.size() != 43)
        return QString();
    return chave + QString::number(DigitoChaveAcessoNfe(chave));
}

bool ChaveAcessoNfeValida(const QString& chave)
{
    if (chave.size() != 44)
        return false;
    for (const QChar c : chave)
        if (!c.isDigit())
            return false;
    return DigitoChaveAcessoNfe(chave.left(43)) == chave.at(43).digitValue();
}
