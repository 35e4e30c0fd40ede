#pragma once
// The forty-two steps that bring a database of the earlier system to this
// program's layout, in their order: the tables and columns of the legacy
// catalogue with the values existing rows receive, the conversions of older
// columns and the reference rows. Each runs once, recorded by the upgrade
// engine; the objects they used to install come from the layout completion.
#include "maintenance/atualizacao_esquema.h"

#include <vector>

// Ids "legado-01" ... "legado-42".
std::vector<PassoAtualizacao> PassosLegado();

// Values the earlier system kept writing (correction-letter status, the
// order items' amount to bill, invoices without a state-registration type)
// and the ICMS relief reasons when a user emptied them, corrected on every
// run of the upgrade; a repeat changes nothing.
void CorrecoesCadaExecucao(db::Transaction& tr);

// Sector times in their numbered form (a SEQ per product): the rows are
// copied aside and counted before the old table goes, and a run that stopped
// resumes from the copy. Used by the upgrade and by the support tool.
void ConverterTempoSetor(OperacoesEsquema& a);
