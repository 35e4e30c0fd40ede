#include "reports/titles/regras_relatorios_pagar.h"

#include "platform/os/numbers.h"

FaixaOrcamento FaixaOrcamentoAno(int ano, const QDate& inicial, const QDate& final)
{
    FaixaOrcamento f;
    const bool primeiro = ano == inicial.year();
    const bool ultimo = ano == final.year();
    f.mesInicial = primeiro ? inicial.month() : 1;
    f.mesFinal = ultimo ? final.month() : 12;
    f.realizadoDe = QDate(ano, f.mesInicial, 1);
    const QDate fimMes(ano, f.mesFinal, 1);
    f.realizadoAte = QDate(ano, f.mesFinal, fimMes.daysInMonth());
    return f;
}

QDate VencimentoOrcamento(int dia, int mes, int ano)
{
    const QDate d(ano, mes, dia);
    if (d.isValid())
        return d;
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, primeiro.daysInMonth());
}

std::vector<LinhaOrcamento> LinhasOrcamento(int ano, int diaVencimento, const std::array<double, 12>& previsto,
                                            const FaixaOrcamento& faixa, const std::map<int, double>& realizado,
                                            bool listarOrcadas)
{
    std::vector<LinhaOrcamento> linhas;
    for (int mes = 1; mes <= 12; ++mes) {
        const double b = previsto[static_cast<size_t>(mes - 1)];
        if (b <= 0 || mes < faixa.mesInicial || mes > faixa.mesFinal)
            continue;
        double a = 0;
        const auto r = realizado.find(mes);
        if (r != realizado.end()) {
            if (r->second > 0 && !listarOrcadas)
                a = 0;
            else
                a = b - r->second > 0 ? b - r->second : 0;
        } else {
            a = listarOrcadas ? b : 0;
        }
        if (a > 0)
            linhas.push_back({VencimentoOrcamento(diaVencimento, mes, ano), os::roundHalfAway(a, 2)});
    }
    return linhas;
}

QString NivelPlanoContas(const QString& codigo, int nivel)
{
    static const int tamanhos[] = {2, 5, 8, 11, 15};
    static const char* const restos[] = {".  .  .  .", ".  .  .", ".  .", ".", ""};
    const int i = qBound(1, nivel, 5) - 1;
    return codigo.left(tamanhos[i]) + QString::fromLatin1(restos[i]);
}

int ProfundidadePlanoContas(const QString& codigo)
{
    if (NivelPlanoContas(codigo, 5).size() >= 13)
        return 5;
    if (NivelPlanoContas(codigo, 4).size() >= 10)
        return 4;
    if (NivelPlanoContas(codigo, 3).size() >= 7)
        return 3;
    return 2;
}
