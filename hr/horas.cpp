#include "hr/horas.h"

#include <QRegularExpression>

namespace {

QString zerarBrancos(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (!(c == QLatin1Char(':') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'))))
            c = QLatin1Char('0');
    return r;
}

std::optional<QString> normalizar(const QString& texto, int horaMaxima)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QString r = zerarBrancos(texto);
    const QRegularExpressionMatch m = forma.match(r);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.captured(1).toInt() > horaMaxima || m.captured(2).toInt() > 59)
        return std::nullopt;
    return r;
}

QString msg(const char* texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

std::optional<QString> NormalizarHora(const QString& texto)
{
    return normalizar(texto, 23);
}

std::optional<QString> NormalizarDuracao(const QString& texto)
{
    return normalizar(texto, 99);
}

int HoraParaMinutos(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(-?)(\\d+):(\\d\\d)\\s*$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return 0;
    const int minutos = m.captured(2).toInt() * 60 + m.captured(3).toInt();
    return m.captured(1).isEmpty() ? minutos : -minutos;
}

QString MinutosParaHora(int minutos)
{
    const int absoluto = minutos < 0 ? -minutos : minutos;
    return QStringLiteral("%1%2:%3")
        .arg(minutos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 60, 2, 10, QLatin1Char('0'))
        .arg(absoluto % 60, 2, 10, QLatin1Char('0'));
}

const QList<CampoHorarioTrabalho>& CamposHorarioTrabalho()
{
    static const QList<CampoHorarioTrabalho> campos = [] {
        const auto igual = [](const char* coluna, const char* texto) {
            return CampoHorarioTrabalho{QString::fromLatin1(coluna), msg(texto), msg(texto)};
        };
        QList<CampoHorarioTrabalho> c;
        c << igual("ENTRADA_01_SEGUNDA_A_SEXTA",
                   "Horário da Entrada 01 do Trabalho de Segunda à Sexta Inválido. Verifique...");
        c << CampoHorarioTrabalho{QStringLiteral("SAIDA_01_SEGUNDA_A_SEXTA"),
                                  msg("Horário de Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique..."),
                                  msg("Horário da Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...")};
        c << igual("ENTRADA_CAFE_01_SEGUNDA_A_SEXTA",
                   "Horário da Entrada 01 do Café de Segunda à Sexta Inválido. Verifique...");
        c << igual("SAIDA_CAFE_01_SEGUNDA_A_SEXTA", "Horário da Saída 01 do Café de Segunda à Sexta Inválido. Verifique...");
        c << igual("ENTRADA_02_SEGUNDA_A_SEXTA",
                   "Horário da Entrada 02 do Trabalho de Segunda à Sexta Inválido. Verifique...");
        c << igual("SAIDA_02_SEGUNDA_A_SEXTA", "Horário da Saída 02 do Trabalho de Segunda à Sexta Inválido. Verifique...");
        c << igual("ENTRADA_CAFE_02_SEGUNDA_A_SEXTA",
                   "Horário da Entrada 02 do Café de Segunda à Sexta Inválido. Verifique...");
        c << igual("SAIDA_CAFE_02_SEGUNDA_A_SEXTA", "Horário da Saída 02 do Café de Segunda à Sexta Inválido. Verifique...");
        c << igual("ENTRADA_SABADO", "Horário da Entrada de Trabalho no Sábado Inválido. Verifique...");
        c << igual("SAIDA_SABADO", "Horário da Saída de Trabalho no Sábado Inválido. Verifique...");
        c << igual("ENTRADA_CAFE_SABADO", "Horário da Entrada do Café no Sábado Inválido. Verifique...");
        c << igual("SAIDA_CAFE_SABADO", "Horário da Saída do Café no Sábado Inválido. Verifique...");
        c << igual("MINUTOS_TOLERADOS", "Minutos Tolerados Inválido. Verifique...");
        CampoHorarioTrabalho dsr = igual("DSR", "DSR Inválido. Verifique...");
        dsr.duracao = true;
        dsr.opcional = true;
        c << dsr;
        return c;
    }();
    return campos;
}

std::optional<FalhaHorarioTrabalho>
VerificarHorarioTrabalho(const std::function<QString(const QString& coluna)>& valor)
{
    const QList<CampoHorarioTrabalho>& campos = CamposHorarioTrabalho();
    for (const CampoHorarioTrabalho& c : campos) {
        const QString texto = valor(c.coluna);
        if (c.opcional && texto.trimmed().remove(QLatin1Char(':')).isEmpty())
            continue;
        const std::optional<QString> lido = c.duracao ? NormalizarDuracao(texto) : NormalizarHora(texto);
        // A stored text is checked as it stands: an empty one is no time.
        if (!lido || texto.trimmed().isEmpty() || *lido != texto)
            return FalhaHorarioTrabalho{c.coluna, c.mensagemGravacao};
    }
    // Each period and break, start and end: the end may not come before the start.
    static const char* const pares[][2] = {
        {"ENTRADA_01_SEGUNDA_A_SEXTA", "SAIDA_01_SEGUNDA_A_SEXTA"},
        {"ENTRADA_CAFE_01_SEGUNDA_A_SEXTA", "SAIDA_CAFE_01_SEGUNDA_A_SEXTA"},
        {"ENTRADA_02_SEGUNDA_A_SEXTA", "SAIDA_02_SEGUNDA_A_SEXTA"},
        {"ENTRADA_CAFE_02_SEGUNDA_A_SEXTA", "SAIDA_CAFE_02_SEGUNDA_A_SEXTA"},
        {"ENTRADA_SABADO", "SAIDA_SABADO"},
        {"ENTRADA_CAFE_SABADO", "SAIDA_CAFE_SABADO"},
    };
    for (const auto& par : pares) {
        const QString entrada = QString::fromLatin1(par[0]);
        const QString saida = QString::fromLatin1(par[1]);
        if (HoraParaMinutos(valor(saida)) < HoraParaMinutos(valor(entrada)))
            for (const CampoHorarioTrabalho& c : campos)
                if (c.coluna == saida)
                    return FalhaHorarioTrabalho{c.coluna, c.mensagemGravacao};
    }
    return std::nullopt;
}
