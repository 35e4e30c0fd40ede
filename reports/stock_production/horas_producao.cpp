#include "reports/stock_production/horas_producao.h"

#include "hr/horas.h"
#include "platform/os/numbers.h"

#include <QRegularExpression>

#include <cmath>

std::optional<int> LerHorasProducao(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression forma(QStringLiteral("^(\\d+):(\\d\\d)$"));
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 horas = m.captured(1).toLongLong(&ok);
    // More hours than a whole number of minutes holds is no duration of a record.
    if (!ok || horas > 35000000)
        return std::nullopt;
    return int(horas * 60 + m.captured(2).toInt());
}

QString EscreverHorasProducao(int minutos)
{
    return MinutosParaHora(minutos);
}

QString EscreverHorasOciosas(int minutos)
{
    const int horas = minutos / 60; // toward zero
    const int resto = minutos < 0 ? -(minutos % 60) : minutos % 60;
    QString h = QString::number(horas);
    if (minutos < 0 && horas == 0)
        h = QStringLiteral("-00");
    while (h.size() < 2)
        h.prepend(QLatin1Char('0'));
    return h + QLatin1Char(':') + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
}

QString MensagemHorarioInvalidoControle(const QString& texto, int numero)
{
    return QStringLiteral("Horário inválido \"%1\" no controle de produção diária Nº %2. Verifique...")
        .arg(texto)
        .arg(numero);
}

QString MensagemHorarioInvalidoMaquina(const QString& texto, int maquina)
{
    return QStringLiteral("Horário inválido \"%1\" na máquina %2. Verifique...").arg(texto).arg(maquina);
}

PeriodoMes PeriodoDoMes(int ano, int mes)
{
    const QDate inicio(ano, mes, 1);
    if (ano < 1 || !inicio.isValid())
        return {};
    return {inicio, inicio.addMonths(1)};
}

QStringList TitulosDiasMes(int ano, int mes)
{
    static const char* const dias[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    QStringList titulos(31, QString());
    const PeriodoMes p = PeriodoDoMes(ano, mes);
    if (!p.inicio.isValid())
        return titulos;
    for (QDate d = p.inicio; d < p.fim; d = d.addDays(1))
        titulos[d.day() - 1] = QStringLiteral("%1 %2")
                                   .arg(QLatin1String(dias[d.dayOfWeek() - 1]))
                                   .arg(d.day(), 2, 10, QLatin1Char('0'));
    return titulos;
}

int MinutosProgramadosMes(int ano, int mes, const std::array<int, 7>& segundaADomingo)
{
    const PeriodoMes p = PeriodoDoMes(ano, mes);
    int total = 0;
    if (p.inicio.isValid())
        for (QDate d = p.inicio; d < p.fim; d = d.addDays(1))
            total += segundaADomingo[size_t(d.dayOfWeek() - 1)];
    return total;
}

double PercentualOciosidade(int programado, int trabalhado)
{
    if (programado == 0)
        return 0;
    return os::roundHalfAway(100.0 / programado * (programado - trabalhado), 3);
}

void MaoObraMaquina::adicionar(int minutosTexto, double valorHora)
{
    minutos += minutosTexto;
    valorHoras += 60.0 * (minutosTexto / 60) * valorHora;
    valorMinutos += (minutosTexto % 60) * valorHora;
}

double MaoObraMaquina::valor() const
{
    // Rounded once, to the cent: the parts rounded to whole units first
    // would price an hour at 12,34 as 12,33.
    return os::roundHalfAway((valorHoras + valorMinutos) / 60.0, 2);
}

QString HoraUnitariaLote(int minutos, int quantidade)
{
    if (quantidade <= 0)
        return {};
    const int u = minutos / quantidade;
    return u > 0 ? EscreverHorasProducao(u) : QString();
}

double CustoUnitarioLote(double total, int quantidade)
{
    return quantidade > 0 ? os::roundHalfAway(total / quantidade, 2) : 0.0;
}
