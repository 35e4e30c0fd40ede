#pragma once
// Service orders: pieces of products, per colour and size, sent to a supplier
// for one production process at a price per piece, and their settlement per
// size (first and second quality apart) with the supplier's payables.
//
// The functions that write run inside the caller's transaction and commit
// nothing. The item row is locked before a settlement or reversal adds to it,
// so two stations both count; the order's totals are the sums of its items.
#include "frames/movimento_base.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}
struct DocumentoTitulosPagar;
class QWidget;

inline constexpr int TamanhosOrdemServico = 15;
using QuantidadesOrdemServico = std::array<double, TamanhosOrdemServico>;

inline const QString StatusOrdemServicoPendente = QStringLiteral("Pendente");
inline const QString StatusOrdemServicoBaixada = QStringLiteral("Baixada");
// Payable titles of a service order: this kind, the order's supplier and
// number, this series.
inline const QString DocumentoPagarOrdemServico = QStringLiteral("OS");
inline const QString SeriePagarOrdemServico = QStringLiteral("1");

inline const QString MensagemOrdemServicoInexistente =
    QStringLiteral("Ordem de Serviço não Informada ou Inexistente. Verifique...");
inline const QString MensagemOrdemServicoNaoSelecionada =
    QStringLiteral("Ordem de Serviço não selecionada. Verifique...");
inline const QString MensagemTitulosOrdemServicoEstorno =
    QStringLiteral("Existem titulos a Pagar Gerados para esta Ordem de Serviço.\nExclua os mesmos para poder estornar "
                   "a Ordem de Serviço.");
inline const QString MensagemTitulosOrdemServicoExclusao =
    QStringLiteral("Existem titulos a Pagar Gerados para esta Ordem de Serviço.\nExclua os mesmos para poder excluir "
                   "a Ordem de Serviço.");

// ---- the order and its items ----

// The item grid of the order screen on the movement frame; the code column
// is the reference when the company works by reference.
DeclaracaoMovimento DeclaracaoItensOrdemServico(bool porReferencia);
// The item checks in their order (colour, size grid, product replaced without
// its sizes, quantity, price), the new row's settled columns at 0 and the
// order's quantity and total summed again with every write and removal. A
// row without a registered product is not kept. gradeConfirmada: the sizes on
// the row were entered for the product now on it.
RegrasItemMovimento RegrasItemOrdemServico(std::function<bool(const ItemMovimento&)> gradeConfirmada);

// What the item checks look at, read from the row and the product.
struct ConferenciaItemOrdemServico {
    int produto = 0;
    int produtoAnterior = 0; // the product the row was stored with (0: new)
    bool gradeConfirmada = false; // sizes entered for the product now on the row
    int cor = 0;
    bool gradeExiste = false;
    QString referencia, descricao;
    double quantidade = 0;
    double valor = 0;
};
// The refusal of the first check that fails; empty when the row passes.
QString ConferirItemOrdemServico(const ConferenciaItemOrdemServico& c);

// The item's quantity (the sum of its sizes) and total, three decimals.
double QuantidadeItemOrdemServico(const QuantidadesOrdemServico& tamanhos);
double TotalItemOrdemServico(double valor, double quantidade);

// The price per piece proposed for a product: its outsourced-service row
// whose material stands for the order's process (0 when none).
double PrecoServicoProduto(db::Transaction& tr, int empresa, int processo, int produto);

// The order's QUANTIDADE and TOTAL as the sums of its items (the row `semSeq`
// left out, for one about to go).
void SomarTotaisOrdemServico(db::Transaction& tr, int empresa, int numero, int semSeq = 0);

// The "OS" payable titles of the order (any item, paid or not).
int TitulosOrdemServico(db::Transaction& tr, int empresa, int numero);

// "Baixar" / "Reabrir": the stored status moved from `de` to `para` (a status
// other than "Pendente" counts as closed). False when the order is gone or
// another station changed it first.
bool AlterarStatusOrdemServico(db::Transaction& tr, int empresa, int numero, const QString& de, const QString& para);

// ---- settlement by supplier ----

enum class FiltroBaixaOrdemServico { Pendentes, Baixados, Todos };

struct PeriodoEmissaoOrdemServico {
    QDate inicial, final;
};

// One item of the supplier's orders as the settlement lists it.
struct LinhaBaixaOrdemServico {
    int numero = 0, seq = 0;
    QDate emissao;
    int fornecedor = 0;
    QString nomeFornecedor, planoContas;
    int produto = 0;
    QString referencia, descricaoProduto;
    int cor = 0;
    QString descricaoCor;
    int gradeProduto = 0;
    double valor = 0, quantidade = 0, quantidadeBaixada = 0;
    bool pendente() const { return quantidadeBaixada < quantidade; }
};
// The items of the supplier's orders, by order and item; an order without
// supplier is never listed.
std::vector<LinhaBaixaOrdemServico> ListarItensOrdemServicoFornecedor(
    db::Transaction& tr, int empresa, int fornecedor, FiltroBaixaOrdemServico filtro,
    const std::optional<PeriodoEmissaoOrdemServico>& periodo = std::nullopt);

// The filter dialog's dates: empty when both are valid and in order.
QString ConferirPeriodoOrdemServico(const QDate& inicial, const QDate& final);

// The amount of a settlement: first-quality pieces at the price, second
// quality at half of it when the company pays them so.
double ValorBaixaOrdemServico(double valor, const QuantidadesOrdemServico& primeira,
                              const QuantidadesOrdemServico& segunda, bool meioPrecoSegunda);

// A size's settled pieces after reversing r of them: up to its first-quality
// pieces from those; beyond them, the second-quality pieces first and the
// rest from the first quality.
struct SaldoTamanhoOrdemServico {
    double primeira = 0;
    double segunda = 0;
};
SaldoTamanhoOrdemServico EstornarTamanhoOrdemServico(double r, const SaldoTamanhoOrdemServico& baixado);

enum class SituacaoBaixaOrdemServico { Gravada, Inexistente, JaBaixada, NaoBaixada, ComTitulos, Excede, Vazia };

struct ResultadoBaixaOrdemServico {
    SituacaoBaixaOrdemServico situacao = SituacaoBaixaOrdemServico::Gravada;
    QString mensagem; // to tell (empty when there is nothing to tell)
    double valor = 0; // the item's price per piece as stored
    bool gravada() const { return situacao == SituacaoBaixaOrdemServico::Gravada; }
};

// Adds the pieces settled now to the locked item, size by size. A size
// settled beyond its ordered pieces has them raised to its settled total, and
// the item's quantity and total and the order's totals follow.
ResultadoBaixaOrdemServico BaixarItemOrdemServico(db::Transaction& tr, int empresa, int numero, int seq,
                                                  const QuantidadesOrdemServico& primeira,
                                                  const QuantidadesOrdemServico& segunda);
// Takes r pieces of each size back from the locked item (never beyond both
// settled columns of the size); refused while the order has payable titles
// when the company makes payables from its settlements.
ResultadoBaixaOrdemServico EstornarItemOrdemServico(db::Transaction& tr, int empresa, int numero, int seq,
                                                    const QuantidadesOrdemServico& r, bool verificarTitulos);

// The payables' hand-over of a settlement worth `valor`: the order's "OS"
// titles (its supplier, number and series "1") with the supplier's account.
// When the order has titles already, the amount due is theirs plus this one,
// so the due dates of the titles are checked against the whole.
DocumentoTitulosPagar DocumentoTitulosOrdemServico(db::Transaction& tr, int empresa, int numero, double valor,
                                                   const QDate& hoje);

// ---- size dialogs ----

// What a size dialog is opened on: one item of a service order.
struct PedidoGradeOrdemServico {
    int numero = 0, seq = 0, produto = 0, gradeProduto = 0;
    QString referencia, descricaoProduto, descricaoCor;
};
// Its answer: the quantities of each size (second quality apart, settlement
// only) and their total; nothing when the dialog was left without them.
struct RespostaGradeOrdemServico {
    QuantidadesOrdemServico quantidades{};
    QuantidadesOrdemServico segunda{};
    double total = 0;
};
using DialogoGradeOrdemServico =
    std::function<std::optional<RespostaGradeOrdemServico>(QWidget* pai, const PedidoGradeOrdemServico&)>;
// The size dialogs the service-order screens open: the sizes of an item, the
// settlement and the reversal. The program sets them at start-up.
inline DialogoGradeOrdemServico AbrirGradeOrdemServico;
inline DialogoGradeOrdemServico AbrirBaixaGradeOrdemServico;
inline DialogoGradeOrdemServico AbrirEstornoGradeOrdemServico;
