#pragma once
// Changing the commercial data of an authorised sales invoice: which status
// may be changed, the lock on the representative and his commission once
// commissions were committed, the commission percentage and the commission
// its titles take, and the writes on the invoice's receivable titles.
#include "invoice_flow/parcelas_nota.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString StatusNotaAutorizada = QStringLiteral("NFE Autorizada");

// "Nota Fiscal " + status + ". Impossível alterar a referida Nota Fiscal..."
QString MensagemNotaNaoAlteravel(const QString& status);

// The invoice's titles whose commission is already committed: (a) "Fatura"
// titles with a status other than "Creditado", (b) settlements of titles
// paid by settlement that carry a commission.
struct ComissoesEmpenhadas {
    int titulosFatura = 0;
    int pagamentosLiquidacao = 0;
    int total() const { return titulosFatura + pagamentosLiquidacao; }
};
ComissoesEmpenhadas ContarComissoesEmpenhadas(db::Transaction& tr, const ChaveParcelas& chave);

// The representative and his commission as loaded and as they are now.
struct AlteracaoRepresentante {
    int representanteAnterior = 0;
    int representante = 0;
    double comissaoAnterior = 0;
    double comissao = 0;
    QString nomeRepresentante;
};
// The refusal of the change (empty when it may be saved).
QString RecusaAlteracaoRepresentante(const AlteracaoRepresentante& a, const ComissoesEmpenhadas& empenhadas);

struct ItemComissaoAlteracaoNota {
    double total = 0;
    double percentualComissao = 0;
};
// The invoice's commission percentage handed to the titles' form: the
// invoice's own, or with commission by product the items' average over the
// products (3 decimals; 0 without products).
double PercentualComissaoAlteracao(bool comissaoPorProduto, double comissaoNota, double totalProduto,
                                   const QList<ItemComissaoAlteracaoNota>& itens);
// The invoice's items as PercentualComissaoAlteracao reads them (SEQ order).
QList<ItemComissaoAlteracaoNota> LerItensComissaoAlteracao(db::Transaction& tr, int empresa, int serie, int numero);
// The percentage the titles carry (COMISSAO_REAL): the commission on the
// products less the discount, spread over the invoice's total (3 decimals;
// 0 without a total).
double ComissaoRealAlteracao(double totalProduto, double desconto, double percentual, double total);

// What decides the titles' commission after a change.
struct NotaComissaoAlteracao {
    QString tipoComissao;           // the invoice's commission kind
    bool naturezaExiste = false;
    bool naturezaGeraComissao = false;
    int representante = 0;
    double comissaoReal = 0;        // ComissaoRealAlteracao
    double total = 0;               // the invoice's total, the titles' commission base
    int titulosIniciais = 0;        // down-payment and tax titles, which carry no commission
    double valorTitulosIniciais = 0;
};
// How many of the stored invoice's first titles are its down payment and its tax title.
int TitulosIniciaisNotaGravada(db::Transaction& tr, int empresa, int serie, int numero);
// What the titles are refreshed from (AtualizarComissoesTitulos): the
// commission spread over the titles on the invoice's total, the first
// instalment (SEQ 1) taking it all for "Liquidação 1ª Parcela". Nothing when
// the titles stay as they are (no nature, or a kind of no commission rule).
std::optional<DadosComissaoTitulos> DadosComissaoAlteracao(const NotaComissaoAlteracao& nota, int quantidadeTitulos);

// The invoice's titles (RECEBER of its customer) take the cost centre or the account.
void AlterarCentroCustoTitulos(db::Transaction& tr, const ChaveParcelas& chave, const QVariant& centroCusto);
void AlterarPlanoContasTitulos(db::Transaction& tr, const ChaveParcelas& chave, const QVariant& planoContas);
// Refreshes the commission of the invoice's titles (of its customer) and of
// their settlements inside tr; false when the titles were left as they were.
bool AtualizarComissoesAlteracao(db::Transaction& tr, const ChaveParcelas& chave, const NotaComissaoAlteracao& nota,
                                 const PassoTituloNota& passo = {});
