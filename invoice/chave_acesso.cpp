#include "invoice/chave_acesso.h"

#include "invoice/chave_acesso_nfe.h"

#include <QDate>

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
    if (chave43.size() != 43)
        return -1;
    if (somenteDigitosChave(chave43))
        return DigitoChaveAcessoNfe(chave43);
    // The alphanumeric CNPJ: letters only in its positions (7-20), each
    // weighing its character code minus 48, as a digit does.
    int soma = 0;
    int peso = 2;
    for (int i = 42; i >= 0; --i) {
        const QChar c = chave43.at(i);
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letra = c >= QLatin1Char('A') && c <= QLatin1Char('Z') && i >= 6 && i <= 19;
        if (!digito && !letra)
            return -1;
        soma += (c.unicode() - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ChaveAcessoValida(const QString& chave) { return ChaveAcessoNfeValida(chave); }

QString MontarChaveAcesso(int estado, const QString& anoMes, const QString& cnpj, const QString& modelo, int serie,
                          int numero, int formaEmissao, int codigoNumerico)
{
    DadosChaveAcessoNfe d;
    d.codigoUf = estado;
    d.emissao = QDate(2000 + anoMes.left(2).toInt(), anoMes.mid(2, 2).toInt(), 1);
    d.cnpj = cnpj;
    d.modelo = modelo;
    d.serie = serie;
    d.numero = numero;
    d.tipoEmissao = formaEmissao;
    d.codigoNumerico = codigoNumerico;
    return ChaveAcessoNfe(d);
}
