#include "hr/ucons_horario_trabalho.h"

#include "hr/listas_rh.h"

Tfrmcons_horario_trabalho::Tfrmcons_horario_trabalho(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_horario_trabalho"),
                         DeclaracaoConsultaListaRH(QStringLiteral("HORARIO_TRABALHO"),
                                                   QStringLiteral("Consulta dos Horários de Trabalho..."),
                                                   QStringLiteral("Descrição do Horário de Trabalho")),
                         parent)
{
}
