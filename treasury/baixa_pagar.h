#pragma once
// The one writer of payable titles and their payments. Every operation runs
// in the caller's transaction and commits nothing: the title is locked
// first and, when the caller hands what its screen read, compared with it
// (SALDO, DATA_PAGAMENTO); a title that moved refuses the whole action.
// Each change updates only its own columns, guarded by what was read, and
// the row count is checked. Postings go through LancarContaCorrente on the
// same transaction. History rows are the caller's, after its commit.
#include "treasury/regras_baixa_pagar.h"
#include "treasury/regras_pagar.h"
#include "treasury/titulos_pagar.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

// An action refused: nothing of it was kept.
class ErroPagar : public std::runtime_error {
public:
    explicit ErroPagar(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The history and reference of a payment's posting.
struct TextosLancamentoPagar {
    QString historico;
    QString referencia;
};

std::optional<TituloPagar> LerTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave);
// A supplier's titles of the current company: open (SALDO > 0), paid or
// all, in `ordem`, an ORDER BY clause of the program's own (never typed).
enum class SituacaoListaPagar { Pendentes, Pagos, Todos };
QList<TituloPagar> ListarTitulosFornecedorPagar(db::Transaction& tr, int fornecedor, SituacaoListaPagar situacao,
                                                const QString& ordem);
// The titles of every supplier of the current company meeting `filtro`
// (conditions on P, bound as parameters), in `ordem` (the program's own).
struct FiltroPesquisaEstruturado;
QList<TituloPagar> ListarTitulosFiltroPagar(db::Transaction& tr, const FiltroPesquisaEstruturado& filtro,
                                            SituacaoListaPagar situacao, const QString& ordem);
// The title's payments in ITEM order, each with its passed-on cheque.
QList<ItemPagar> LerItensPagar(db::Transaction& tr, const ChaveTituloPagar& chave);
// The supplier's NOME (empty when there is none).
QString NomeFornecedorPagar(db::Transaction& tr, int fornecedor);
// FORMA_PAGAMENTO.TIPO_BAIXA of a payment form of the current company.
QString TipoBaixaFormaPagar(db::Transaction& tr, int forma);

// Adds a payment to the title: ITEM the next free one (cash and cheque
// lines together), the title's sums by the rules of regras_pagar.h, the
// passed-on cheque's link, the posting the rule asks for. `lido`: the
// title as the screen read it (null: not compared). Without `lancar` the
// caller posts the money itself (a passed-on cheque leaves its account once,
// whatever titles it pays). Answers the item as stored.
ItemPagar AdicionarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, ItemPagar item,
                             const TextosLancamentoPagar& textos, const TituloPagar* lido = nullptr,
                             bool lancar = true);

// The title locked until the transaction ends and compared with what the
// screen read (null: not compared); refused when it moved or is gone.
TituloPagar TravarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const TituloPagar* lido);
// Clears the mark of a title the payment closed.
void DesmarcarTituloPagoPagar(db::Transaction& tr, const ChaveTituloPagar& chave);

// Removes a payment with its cheque link and gives the title back what it
// took. With `estorno` the reversal of its posting is written (as the
// stored item decides); without, nothing is posted (the caller undoes the
// money itself). None when the title or the payment does not exist.
// `datarPeloUltimo`: the title takes the date of its last remaining payment.
std::optional<ItemPagar> RemoverItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, int item,
                                          const TextosLancamentoPagar* estorno = nullptr,
                                          const TituloPagar* lido = nullptr, bool datarPeloUltimo = false);

// Stores an item of the title settlement screen: a new one (item.item 0)
// as AdicionarItemPagar, a stored one changed in place. A changed item
// moves the title by the differences; its stored posting is reversed and
// the new one posted as DecidirItemPagar says. `itemLido`: the item as the
// screen read it (null: not compared). Items paid with cheques and changed
// dates are refused. Answers the item as stored.
ItemPagar GravarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const ItemPagar& item,
                          const TextosLancamentoPagar& pagamento, const TextosLancamentoPagar& estorno,
                          const TituloPagar* lido = nullptr, const ItemPagar* itemLido = nullptr);

// Reverses an item of the title settlement screen: refused for items paid
// with cheques; otherwise removed with the reversal of its posting.
ItemPagar EstornarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, int item,
                            const TextosLancamentoPagar& estorno, const TituloPagar* lido = nullptr);

// The posting texts of a title's payment ("Pagamento ...") or of its
// reversal ("Estorno ..."): the reference and instalment, the supplier.
TextosLancamentoPagar TextosItemPagar(db::Transaction& tr, const TituloPagar& titulo, bool estorno);

// One cash amount over the titles as the screen listed them (those to pay,
// in order): each title locked and compared with what was read, one item
// per title as DistribuirBaixaPagar spreads it, with the chosen account,
// form and date; a title the amount closes loses its mark. Answers the
// items stored, in title order. Any title that moved refuses the whole run.
struct ItemBaixaDinheiroPagar {
    ChaveTituloPagar chave;
    ItemPagar item;
};
QList<ItemBaixaDinheiroPagar> BaixarDinheiroPagar(db::Transaction& tr, const QList<TituloPagar>& lidos,
                                                  const ValoresBaixaPagar& valores);

// The mark ("2") of a title to pay, set or cleared by itself only while
// the title is open with the balance the screen read; otherwise refused
// ("Titulo Alterado por outro Usuário. Verifique...").
void MarcarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, double saldoLido, bool marcar);
// Clears the marks of these titles only (a screen's own keys).
void LimparMarcasPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves);

// Alters a title's own columns (dates, value, accounts, reference, remark,
// invoice-receipt date, negotiated form) as AplicarAlteracaoTituloPagar
// says, over the locked row compared with what the screen read. Payments
// are not touched. Answers the title as stored.
TituloPagar AlterarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const AlteracaoTituloPagar& a,
                               const TituloPagar* lido = nullptr);

// The title's remark (OBSERVACAO) alone, upper case, at most 240
// characters. False when the title is gone.
bool GravarObservacaoPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const QString& observacao);

// A title written whole: inserted open (InserirTituloPagar) and, when
// `pagamento` is given, paid at once by it.
struct NovoTituloPagar {
    TituloPagarNovo titulo;
    std::optional<ItemPagar> pagamento;
    TextosLancamentoPagar textos;
};
void GravarNovoTituloPagar(db::Transaction& tr, const NovoTituloPagar& novo);
