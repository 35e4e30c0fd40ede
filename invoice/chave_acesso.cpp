#include "invoice/chave_acesso.h"

namespace {

QString digitosChave(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

bool somenteDigitosChave(const QString& texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

PartesChaveAcesso DividirChaveAcesso(const QString& chave)
{
    PartesChaveAcesso p;
    const QString d = digitosChave(chave);
    if (d.size() != 44)
        return p;
    p.estado = d.mid(0, 2);
    p.ano = d.mid(2, 2);
    p.mes = d.mid(4, 2);
    p.cnpj = d.mid(6, 14);
    p.modelo = d.mid(20, 2);
    p.serie = d.mid(22, 3).toInt();
    p.numero = d.mid(25, 9).toInt();
    return p;
}

int DigitoChaveAcesso(const QString& chave43)
{
    if (chave43.size() != 43 || !somenteDigitosChave(chave43))
        return -1;
    int soma = 0;
    int peso = 2;
    for (int i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ChaveAcessoValida(const QString& chave)
{
    if (chave.size() != 44 || !somenteDigitosChave(chave))
        return false;
    return DigitoChaveAcesso(chave.left(43)) == chave[43].digitValue();
}

QString MontarChaveAcesso(int estado, const QString& anoMes, const QString& cnpj, const QString& modelo, int serie,
                          int numero, int formaEmissao, int codigoNumerico)
{
    const QString base = QStringLiteral("%1").arg(estado, 2, 10, QLatin1Char('0')) + anoMes.left(4) +
                         digitosChave(cnpj).rightJustified(14, QLatin1Char('0')) + modelo.left(2) +
                         QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) +
                         QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QString::number(formaEmissao % 10) +
                         QStringLiteral("%1").arg(codigoNumerico, 8, 10, QLatin1Char('0'));
    const int dv = DigitoChaveAcesso(base);
    return dv < 0 ? QString() : base + QString::number(dv);
}
