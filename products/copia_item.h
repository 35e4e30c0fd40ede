#pragma once
// Copies of an item: a duplicate under a new code of the same company, and
// the copies kept in the company's sister companies (the other active ones)
// when the company duplicates its items. A sister company's code is written
// only when it is free; a code that holds another item there is never
// touched, and only the item's own copy (the row carrying the item's
// identity, IDENTIDADE_ITEM, whatever its name) is ever removed, while nothing
// of that company uses it.
#include "frames/formularios.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

struct EmpresaIrma {
    int empresa = 0;
    int regimeTributario = 0; // PARSIS.REGIME_TRIBUTARIO; 1: Simples Nacional
};

// The companies other than `empresa` whose PARSIS row is not inactive, ascending.
QList<EmpresaIrma> EmpresasIrmas(db::Transaction& tr, int empresa);
// The columns a Simples Nacional company does not take from the copy.
const QStringList& ColunasIpiCopiaItem();
bool CopiaSemIpi(int regimeTributario);
// What each company's own movements compute on its item (the stock balance,
// the stock in use, the last purchase with its supplier, costs and average
// cost): a copy never carries it to another company.
bool ColunaPropriaDaEmpresa(const QString& coluna);

// The kind of item a copy is identified by.
enum class TipoItemCopia { Produto, Material };

// Whether the logged user holds, in that company, the right to the
// register screen of the kind: a copy is written or removed only there, and
// only as his own user there, proven by his password (Gravacao, asked right
// before the write, so that nothing is asked where nothing is written).
bool DireitoItemNaEmpresa(db::Transaction& tr, int empresa, TipoItemCopia tipo,
                          UsoEmpresa uso = UsoEmpresa::Leitura);
// "... nas empresas 2, 3 ...": the companies left out for lack of the right.
QString MensagemEmpresasSemDireito(int codigo, const QList<int>& empresas);

// A new row of the company's item `codigo` under `novoCodigo`, the columns
// in `vazias` empty and those in `valores` set; true when inserted.
bool DuplicarItem(db::Transaction& tr, int codigo, int novoCodigo, const QStringList& vazias,
                  const QList<QPair<QString, QVariant>>& valores);

struct ResultadoCopiaIrmas {
    QList<int> inseridas; // a free code: the copy was inserted
    QList<int> mantidas;  // the code already holds this item's copy: left as it is
    QList<int> puladas;   // the code holds another item: untouched
    QList<int> semDireito; // the user lacks the register's right there: untouched
};
ResultadoCopiaIrmas CopiarItemParaIrmas(db::Transaction& tr, int codigo, TipoItemCopia tipo);

struct ResultadoRemocaoIrmas {
    QList<int> removidas;
    QList<int> usadas; // the copy is moved or composed there: kept
    QList<int> semDireito; // the user lacks the register's right there: kept
};
// Removes the item's copies from every other company (inactive ones too);
// the item is still stored in the current company.
ResultadoRemocaoIrmas RemoverCopiasItem(db::Transaction& tr, int codigo, TipoItemCopia tipo);

// The code in another company holds this item's copy (the same identity).
enum class CopiaNaEmpresa { Livre, Copia, OutroItem };
CopiaNaEmpresa CopiaItemNaEmpresa(db::Transaction& tr, int empresa, int codigo, const QVariant& identidade);

// "... nas empresas 2, 3 ...": the companies a copy skipped, for the user.
QString MensagemEmpresasPuladas(int codigo, const QList<int>& empresas);
