#pragma once
// The rules of settling payable titles, without database or screen: the
// checks of an item, what storing or changing it asks and moves on the
// account, the excess above the balance, the cash dialog's checks and the
// walk of one cash amount over several titles.
#include "treasury/regras_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// ---- One item of one title ----

// An item with what describes it in the questions: the payment form's
// TIPO_BAIXA and the descriptions of its account and form.
struct LadoItemPagar {
    ItemPagar item;
    QString tipoBaixa;
    QString descricaoConta;
    QString descricaoForma;
};

// What storing an item asks first (empty: nothing), whether the stored
// posting is reversed, and whether the new version is posted.
struct DecisaoItemPagar {
    QString pergunta;
    bool estorna = false;
    bool lanca = false;
};
// `gravado`: the stored version of the item, none for a new one.
DecisaoItemPagar DecidirItemPagar(const std::optional<LadoItemPagar>& gravado, const LadoItemPagar& novo);

// The checks of an item before it is stored, in order. `dataLida`: the date
// the screen read for a stored item (null for a new one). `adiantamento`:
// the amount goes whole to the supplier's advance typed for it, so the item
// itself may carry none.
struct ConferenciaItemPagar {
    QString erro;     // refused with this message
    QString pergunta; // asked first (No refuses)
};
ConferenciaItemPagar ConferirItemPagar(const ItemPagar& item, const QDate& dataLida, const QDate& emissao,
                                       const QDate& hoje, bool verificaDataEmissao, bool contaExiste,
                                       bool formaExiste, bool adiantamento = false);
// The refusals of an item without its account or its payment form.
extern const QString MensagemContaItemPagar;
extern const QString MensagemFormaItemPagar;
// The refusal of an item paid with a cheque (empty when it may change).
// `alterar`: a change, otherwise a reversal; `dadosCheque` the line
// describing the issued cheque.
QString RecusaChequeItemPagar(const ChaveTituloPagar& chave, const ItemPagar& item, bool alterar,
                              const QString& dadosCheque);

// ---- The amount above the balance ----

enum class OpcaoValorMaior { Nenhuma = 0, Juros = 1, Troco = 2, Adiantamento = 3, ValorNoTitulo = 4 };

// The balance an item is measured against: the title's before the item,
// so a stored item being changed does not count against itself.
double BaseExcedentePagar(const TituloPagar& t, const ItemPagar* gravado);

struct ValorMaiorPagar {
    double valor = 0;
    double juro = 0;
    QString motivo;          // MOTIVO_VALOR_MAIOR, at most 50 characters
    double adiantamento = 0; // the supplier's advance to execute with the item
    QString recusa;          // the answer leaves nothing to pay: said, nothing stored
};
// The item's amounts for `digitado` over `base` by the user's answer. The
// advance keeps the item at the balance: the excess leaves the account once,
// as the advance (on a title already paid, the whole amount). As change on a
// title already paid, all of it would go back: refused.
ValorMaiorPagar AplicarValorMaiorPagar(double digitado, double base, OpcaoValorMaior opcao, const QString& motivo);

// ---- Cash over several titles ----

// What the cash dialog hands back.
struct ValoresBaixaPagar {
    int conta = 0;
    int formaPagamento = 0;
    QDate data;
    double valor = 0;
    double desconto = 0;
    double excedente = 0; // paid above the balance, booked as interest
};

struct ConferenciaDinheiroPagar {
    QString erro;
    QString campo;    // where the focus goes
    QString pergunta; // asked (No: nothing handed back)
    double troco = 0; // paid + discount - balance
    double excedente = 0;
};
// `data` null when the typed date is no valid date.
ConferenciaDinheiroPagar ConferirBaixaDinheiroPagar(double saldo, double pago, double desconto, bool contaExiste,
                                                    bool formaExiste, const QDate& data, const QDate& hoje);

struct ParteBaixaPagar {
    int indice = 0; // position in the list of balances given
    double valor = 0;
    double juro = 0;
    double desconto = 0;
};
// Walks the balances in order while money is left, one item per title with
// a balance: the discount is spent on the first titles, the excess becomes
// interest of the first title the amount covers whole.
QList<ParteBaixaPagar> DistribuirBaixaPagar(const QList<double>& saldos, double valor, double desconto,
                                            double excedente);

// ---- Alteration of a title ----

struct AlteracaoTituloPagar {
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    int centroCusto = 0; // 0: none
    QString planoContas;
    QDate dataRecebimentoFatura; // null: none
    QString referencia;
    int formaPagamentoNegociada = 0; // 0: none
    QString observacao;
};
struct ConferenciaAlteracaoPagar {
    QString erro;
    QString campo;
};
// `textoRecebimentoFatura`: what was typed in the invoice-receipt date
// (blank: none; otherwise it must be a date like the other two).
ConferenciaAlteracaoPagar ConferirAlteracaoTituloPagar(const AlteracaoTituloPagar& a,
                                                       const QString& textoRecebimentoFatura,
                                                       bool exigeCentroCusto);
// The title as altered. Its value and balances follow the new value only
// while no payment was recorded on it (`itens` 0): a title settled in part,
// or closed by a discount, keeps its value and balances.
TituloPagar AplicarAlteracaoTituloPagar(const TituloPagar& t, const AlteracaoTituloPagar& a, int itens);
