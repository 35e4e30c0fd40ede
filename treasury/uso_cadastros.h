#pragma once
// Where the rows of the treasury's code tables are named: for each table the
// columns of other tables that hold its codes, and the tables whose rows
// still name a code. A row still named is not deleted.
#include "frames/cadastros.h"

#include <QList>
#include <QStringList>

namespace db {
class Transaction;
}

QList<ReferenciaUso> ReferenciasBanco();
QList<ReferenciaUso> ReferenciasSituacaoTitulo();
QList<ReferenciaUso> ReferenciasInstrucaoCobranca();
QList<ReferenciaUso> ReferenciasDescricaoReceitaDespesa();
QList<ReferenciaUso> ReferenciasFormaPagamento();
QList<ReferenciaUso> ReferenciasPlanoContas();
QList<ReferenciaUso> ReferenciasCentroCusto();

QStringList UsoBanco(db::Transaction& tr, int codigo);
QStringList UsoSituacaoTitulo(db::Transaction& tr, int codigo);
QStringList UsoInstrucaoCobranca(db::Transaction& tr, int codigo);
QStringList UsoDescricaoReceitaDespesa(db::Transaction& tr, int codigo);
QStringList UsoFormaPagamento(db::Transaction& tr, int codigo);
QStringList UsoPlanoContas(db::Transaction& tr, const QString& codigo);
QStringList UsoCentroCusto(db::Transaction& tr, int codigo);
// Movements, cheques, deposits, transfers, payments, schedules, boleto
// titles and other accounts settling on it.
QStringList UsoConta(db::Transaction& tr, int conta);
