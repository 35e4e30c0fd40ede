#pragma once
// The lookups of what a cost centre records per month (payroll, hours,
// depreciation): the table's rows of the company with the centre's
// description, in number order first.
#include "frames/consulta_base.h"

DeclaracaoConsulta DeclaracaoConsultaCentroCusto(const QString& tabela, const QString& titulo,
                                                 QList<ColunaConsulta> colunasDepois,
                                                 QList<OrdemConsulta> ordensDepois, const QString& juncoesExtras = {},
                                                 QList<QPair<QString, QString>> colunasJuncaoExtras = {});
