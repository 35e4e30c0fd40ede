#pragma once
// Material requisitions: the item checks, the grid's layout, and each item's
// stock exit and production-order write-off, stored on the movement frame in
// one step with the item row.
//
// An item writes off the material lines (IT_ORDEM_PRODUCAO) of the order it
// names and records, per line, what it wrote off (IT_REQUISICAO_MATERIAL_BAIXA):
// a rise writes off on the first lines with a remainder, a fall gives back
// from the last lines it wrote off what it holds beyond its new quantity, a
// material change gives back everything and writes off the new material's
// whole quantity, and deletion gives back exactly what is recorded. The
// order's status follows each change, never overwriting "Fechada".
#include "frames/movimento_base.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Transaction;
}

inline const QString HistoricoRequisicao = QStringLiteral("Requisição de Materiais");

// ---- The grid's layout -----------------------------------------------------------

struct OpcoesGradeRequisicao {
    bool referencia = false;   // UTILIZA_REFERENCIA
    bool preco = false;        // USA_PRECO_VENDA_REQUISICAO
    bool centroCusto = false;  // USA_CENTRO_CUSTO_REQUISICAO
    bool planoContas = false;  // USA_PLANO_CONTAS_REQUISICAO
    bool funcionario = false;  // USA_FUNCIONARIO_REQUISICAO
    bool equipamento = false;  // USA_EQUIPAMENTO_REQUISICAO
    bool ordemProducao = false; // USA_ORDEM_PRODUCAO_REQUISICAO
};

struct ColunaRequisicao {
    QString campo;
    QString titulo;
    int largura = 0;
};

inline constexpr int LarguraColunaOrdemProducao = 90;

// The columns shown, in order, with their widths.
QList<ColunaRequisicao> LayoutGradeRequisicao(const OpcoesGradeRequisicao& o);

// ---- The item checks ----------------------------------------------------------------

// What the checks of one item look at, read before anything is written.
struct ConferenciaItemRequisicao {
    double quantidade = 0;
    bool exigeCentroCusto = false, centroCustoExiste = false;
    bool exigePlanoContas = false, planoContasExiste = false;
    bool exigeFuncionario = false, funcionarioExiste = false;
    bool verificaSaldo = false;
    double saldo = 0;              // the material's balance, read locked
    double quantidadeAnterior = 0; // LAST_QUANTIDADE
    bool mesmoMaterial = false;    // a stored item keeping its material
    QString descricao;             // the item's description, for the balance message
};

// The first refusal of the checks, in their order (empty: the item passes).
QString ConferirItemRequisicao(const ConferenciaItemRequisicao& c);

// ---- The production order -------------------------------------------------------------

// The status of an order from its quantities (compared with four decimals):
// "Finalizada" when an order of some quantity has all of it produced, else
// "Baixada" when its lines are all written off, else "Pendente".
QString StatusOrdemProducaoRequisicao(double quantidade, double produzida, double totalLinhas,
                                      double baixadoLinhas);

// What a chosen material brings to its item besides its identity: the unit
// cost (average purchase cost, else the last purchase cost, else the cost
// price, the first above 0) and its expense account when that account exists.
struct DadosMaterialRequisicao {
    double ultimoCusto = 0;
    QString planoContas;
    QString descricaoPlanoContas;
};
DadosMaterialRequisicao LerDadosMaterialRequisicao(db::Transaction& tr, int empresa, int material);

// ---- Storing the items -----------------------------------------------------------------

struct ParametrosRequisicao {
    bool centroCusto = false;  // USA_CENTRO_CUSTO_REQUISICAO
    bool planoContas = false;  // USA_PLANO_CONTAS_REQUISICAO
    bool funcionario = false;  // USA_FUNCIONARIO_REQUISICAO
    bool verificaSaldo = false; // VERIFICA_SALDO_MATERIAL_REQUIS
    std::function<QDateTime()> agora;
};

// Notices of a stored item (the write-off found no line to write off or to
// give back from); the item is stored all the same.
using AvisosRequisicao = std::shared_ptr<QStringList>;

inline const QString MensagemSemSaldoOrdem =
    QStringLiteral("Não foi localizado nenhum produto com Saldo a Baixar na Ordem de Produção Informada.");
inline const QString MensagemSemBaixaOrdem =
    QStringLiteral("Não foi localizado nenhum produto Baixado na Ordem de Produção Informada.");

DeclaracaoMovimento DeclaracaoRequisicao();
RegrasItemMovimento RegrasRequisicao(const ParametrosRequisicao& p, AvisosRequisicao avisos = {});
ParametrosRequisicao ParametrosRequisicaoAtual();

// One item stored (checks, stock exit by difference, write-off) or removed
// (stock back, write-off given back) on the transaction; nothing committed.
ResultadoItemMovimento GravarItemRequisicao(db::Transaction& tr, ItemMovimento& item, const ParametrosRequisicao& p,
                                            AvisosRequisicao avisos = {});
ResultadoItemMovimento ExcluirItemRequisicao(db::Transaction& tr, const ItemMovimento& item,
                                             const ParametrosRequisicao& p, AvisosRequisicao avisos = {});
