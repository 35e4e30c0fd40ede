#include "production/horas_disponiveis.h"

const DiaHoraDisponivel (&DiasHoraDisponivel())[7]
{
    static const DiaHoraDisponivel dias[7] = {
        {"HORA_DISPONIVEL_SEGUNDA", "Segunda", "Horas Disponíveis na Segunda Inválido. Verifique..."},
        {"HORA_DISPONIVEL_TERCA", "Terça", "Horas Disponíveis na Terça Inválido. Verifique..."},
        {"HORA_DISPONIVEL_QUARTA", "Quarta", "Horas Disponíveis na Quarta Inválido. Verifique..."},
        {"HORA_DISPONIVEL_QUINTA", "Quinta", "Horas Disponíveis na Quinta Inválido. Verifique..."},
        {"HORA_DISPONIVEL_SEXTA", "Sexta", "Horas Disponíveis na Sexta Inválido. Verifique..."},
        {"HORA_DISPONIVEL_SABADO", "Sábado", "Horas Disponíveis no Sábado Inválido. Verifique..."},
        {"HORA_DISPONIVEL_DOMINGO", "Domingo", "Horas Disponíveis no Domingo Inválido. Verifique..."},
    };
    return dias;
}
