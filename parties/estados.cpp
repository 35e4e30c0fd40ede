#include "parties/estados.h"

#include <QStringList>

#include <array>

std::span<const EstadoIbge> EstadosIbge()
{
    static constexpr std::array<EstadoIbge, 28> estados{{
        {"AC", 12, "ACRE"},
        {"AL", 27, "ALAGOAS"},
        {"AM", 13, "AMAZONAS"},
        {"AP", 16, "AMAPA"},
        {"BA", 29, "BAHIA"},
        {"CE", 23, "CEARA"},
        {"DF", 53, "DISTRITO FEDERAL"},
        {"ES", 32, "ESPIRITO SANTO"},
        {"EX", 99, "EXTERIOR"},
        {"GO", 52, "GOIAS"},
        {"MA", 21, "MARANHAO"},
        {"MG", 31, "MINAS GERAIS"},
        {"MS", 50, "MATO GROSSO DO SUL"},
        {"MT", 51, "MATO GROSSO"},
        {"PA", 15, "PARA"},
        {"PB", 25, "PARAIBA"},
        {"PE", 26, "PERNAMBUCO"},
        {"PI", 22, "PIAUI"},
        {"PR", 41, "PARANA"},
        {"RJ", 33, "RIO DE JANEIRO"},
        {"RN", 24, "RIO GRANDE DO NORTE"},
        {"RO", 11, "RONDONIA"},
        {"RR", 14, "RORAIMA"},
        {"RS", 43, "RIO GRANDE DO SUL"},
        {"SC", 42, "SANTA CATARINA"},
        {"SE", 28, "SERGIPE"},
        {"SP", 35, "SAO PAULO"},
        {"TO", 17, "TOCANTINS"},
    }};
    return estados;
}

std::optional<EstadoIbge> EstadoPorSigla(const QString& sigla)
{
    const QString s = sigla.trimmed().toUpper();
    for (const EstadoIbge& e : EstadosIbge())
        if (s == QLatin1String(e.sigla))
            return e;
    return std::nullopt;
}

QStringList SiglasEstados()
{
    QStringList siglas;
    for (const EstadoIbge& e : EstadosIbge())
        siglas << QString::fromLatin1(e.sigla);
    return siglas;
}
