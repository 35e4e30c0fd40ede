#pragma once
// Daily production control: what a sector finished on one day and shift,
// per production order. Every stored item enters its whole quantity into
// the product's stock; a changed item corrects that entry, a deleted one
// reverses it. The item rules run on the movement frame, inside the item's
// step, so the row and its entry commit together.
#include "frames/movimento_base.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// The history of the entries, as the ledger has always had it, and that of
// a deleted item's reversal.
inline const QString HistoricoControleProducaoDiaria = QStringLiteral("Controle de Produçãio Diária");
inline const QString HistoricoExclusaoControleProducaoDiaria = QStringLiteral("Controle de Produção Diária");

DeclaracaoMovimento DeclaracaoControleProducaoDiaria();
RegrasItemMovimento RegrasControleProducaoDiaria(std::function<QDateTime()> agora);

// The sector of a control is kept as a number: a code of digits ("1", "01")
// names it; any other code cannot be used here.
std::optional<int> SetorNumerico(const QString& codigo);
inline const QString MensagemSetorNaoNumerico =
    QStringLiteral("Setor não numérico não pode ser usado neste controle. Verifique...");

struct SetorControle {
    bool encontrado = false;
    int codigo = 0;
    QString descricao;
};
// The company's sector whose code is that number ("1" or "01").
SetorControle LerSetorControle(db::Transaction& tr, int empresa, int setor);

// The production order typed: its number, when the company has it.
std::optional<int> LerOrdemProducaoControle(db::Transaction& tr, int empresa, int numero);

// The product typed in the item grid: accepted only an active product; the
// refusal's text otherwise (empty when no product has that code).
struct ProdutoControle {
    bool encontrado = false;
    bool aceito = false;
    QString mensagem;
    int produto = 0;
    QString descricao; // the complement instead, with USA_COMPLEMENTO_PRODUTO
    QString unidade;
};
// porTipo: the typed path also refuses an item that is only a material.
ProdutoControle LerProdutoControle(db::Transaction& tr, int empresa, int produto, bool complemento, bool porTipo);
