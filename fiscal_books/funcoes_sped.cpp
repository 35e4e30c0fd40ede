#include "fiscal_books/funcoes_sped.h"

#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "services/inscricao_estadual.h"

#include <QRegularExpression>

#include <cmath>

#include <stdexcept>

namespace {

// The signs Windows-1252 adds over Latin-1 (0x80-0x9F), as plain ASCII.
QString dobrarSinaisCp1252(QChar c)
{
    switch (c.unicode()) {
    case 0x20AC: return QStringLiteral("E");   // euro
    case 0x201A: case 0x2018: case 0x2019: case 0x2039: case 0x203A: return QStringLiteral("'");
    case 0x0192: return QStringLiteral("f");
    case 0x201E: case 0x201C: case 0x201D: return QStringLiteral("\"");
    case 0x2026: return QStringLiteral("...");
    case 0x2020: case 0x2021: return QStringLiteral("+");
    case 0x02C6: return QStringLiteral("^");
    case 0x2030: return QStringLiteral("%");
    case 0x0160: return QStringLiteral("S");
    case 0x0161: return QStringLiteral("s");
    case 0x0152: return QStringLiteral("OE");
    case 0x0153: return QStringLiteral("oe");
    case 0x017D: return QStringLiteral("Z");
    case 0x017E: return QStringLiteral("z");
    case 0x2022: return QStringLiteral("*");
    case 0x2013: case 0x2014: return QStringLiteral("-");
    case 0x02DC: return QStringLiteral("~");
    case 0x2122: return QStringLiteral("TM");
    case 0x0178: return QStringLiteral("Y");
    default: return QString(c);
    }
}

QString recortar(const QString& texto, int inicio, int tamanho)
{
    if (inicio < 1 || tamanho <= 0 || inicio > texto.size())
        return {};
    return texto.mid(inicio - 1, tamanho);
}

} // namespace

namespace {

// TextoSped's cleaning; `dobrarAcentos` false keeps the Latin-1 letters
// (upper-cased), which the file's character set holds.
QString limparSped(const QString& texto, bool dobrarAcentos)
{
    const QString linha = TrocarQuebraLinhaPorEspaco(texto.trimmed());
    const QString base = dobrarAcentos ? RemoverAcentos(linha) : linha;
    QString limpo;
    limpo.reserve(base.size());
    for (QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F) ||
            c == QLatin1Char('|'))
            limpo += QLatin1Char(' ');
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            limpo += QChar(c.unicode() - 32);
        else if (c.unicode() < 0x80)
            limpo += c;
        else if (!dobrarAcentos && c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
            limpo += c.unicode() >= 0xE0 && c.unicode() != 0xF7 && c.unicode() != 0xFF ? c.toUpper() : c;
        else
            for (QChar d : dobrarSinaisCp1252(c))
                limpo += d >= QLatin1Char('a') && d <= QLatin1Char('z') && d != c ? QChar(d.unicode() - 32) : d;
    }
    return limpo.trimmed();
}

} // namespace

QString TextoSped(const QString& texto, int inicio, int tamanho)
{
    return recortar(limparSped(texto, true), inicio, tamanho).trimmed();
}

QString LetrasSped(const QString& texto, int inicio, int tamanho)
{
    return recortar(limparSped(texto, false), inicio, tamanho).trimmed();
}

std::map<QString, QString> CodigosUnidadeSped(const QStringList& unidades)
{
    std::map<QString, QStringList> porCodigo;
    for (const QString& u : unidades)
        porCodigo[TextoSped(u, 1, 6)] << u.trimmed();
    std::map<QString, QString> r;
    for (const auto& [codigo, grupo] : porCodigo)
        for (const QString& u : grupo)
            r[u] = grupo.size() == 1 ? codigo : LetrasSped(u, 1, 6);
    return r;
}

QString DigitosSped(const QString& texto, int inicio, int tamanho)
{
    return recortar(ExtrairDigitos(texto), inicio, tamanho);
}

QString SomenteDigitosSped(const QString& texto)
{
    return ExtrairDigitos(texto);
}

QString CnpjSped(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    return d.size() == 14 ? d : QString();
}

QString DataSped(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(\\s+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch m = formato.match(t);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid())
        throw std::runtime_error(("'" + t + "' não é uma data válida").toStdString());
    return d.toString(QStringLiteral("ddMMyyyy"));
}

QString DataSped(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QString DataSped(const QDateTime& momento)
{
    return momento.isValid() ? DataSped(momento.date()) : QString();
}

QString InscricaoEstadualSped(const QString& cnpj, const QString& inscricao, int inicio, int tamanho)
{
    return CnpjSped(cnpj).isEmpty() ? QString() : DigitosSped(inscricao, inicio, tamanho);
}

QString NumeroSped(double valor, int decimais)
{
    // Amounts are stored rounded: a value that is whole in the field's unit
    // is written from its integer, the same text the decimal rounding gives.
    static const qint64 escalas[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimais >= 0 && decimais <= 6 && std::isfinite(valor)) {
        const double escalado = valor * static_cast<double>(escalas[decimais]);
        const double inteiro = std::nearbyint(escalado);
        if (std::fabs(escalado) < 1e9 && std::fabs(escalado - inteiro) < 1e-6) {
            const qint64 n = static_cast<qint64>(inteiro);
            const qint64 absoluto = n < 0 ? -n : n;
            QString t;
            if (n < 0)
                t += QLatin1Char('-');
            t += QString::number(absoluto / escalas[decimais]);
            if (decimais > 0)
                t += QLatin1Char(',') + QString::number(absoluto % escalas[decimais]).rightJustified(decimais, QLatin1Char('0'));
            return t;
        }
    }
    return os::formatNumber(valor, decimais, false);
}

QString ListaProblemasArquivoFiscal(const QStringList& problemas)
{
    constexpr int kMaximo = 25;
    QString t = problemas.mid(0, kMaximo).join(QLatin1Char('\r'));
    if (problemas.size() > kMaximo)
        t += QStringLiteral("\r... e mais %1 ocorrência(s).").arg(problemas.size() - kMaximo);
    return t;
}

bool InscricaoEstadualInvalidaSped(const QString& cnpjCpf, const QString& inscricao, const QString& estado)
{
    return SomenteDigitosSped(cnpjCpf).size() == 14 && !SomenteDigitosSped(inscricao).isEmpty() &&
           !estado.trimmed().isEmpty() && !ValidarInscricaoEstadual(estado.trimmed(), ExtrairAlfanumericos(inscricao));
}
