#pragma once
// The states of Brazil (and "EX", abroad) with their IBGE codes and names:
// the list the city's state box offers, the route's state column accepts and
// the address screens show.
#include <QString>

#include <optional>
#include <span>

struct EstadoIbge {
    const char* sigla;  // "SP"
    int codigoIbge;     // 35
    const char* nome;   // "SAO PAULO", as stored beside a route's state
};

// The 28 states in the order of the state boxes (by abbreviation).
std::span<const EstadoIbge> EstadosIbge();
// The state of an abbreviation (upper or lower case, blanks around ignored).
std::optional<EstadoIbge> EstadoPorSigla(const QString& sigla);
// The abbreviations alone, in that order.
QStringList SiglasEstados();
