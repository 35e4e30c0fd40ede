#pragma once
// Revenues (RECEITA) and their "RT" titles: the save that keeps the titles
// in line with the revenue, and the deletion that takes the titles with
// their payments. Each runs in the caller's transaction and commits nothing
// (see receivables/baixa_receber.h).
#include "receivables/baixa_receber.h"
#include "receivables/regras_receita.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString DocumentoReceita = QStringLiteral("RT");

int ProximoNumeroReceita(db::Transaction& tr);

// A revenue's row as stored: what a save writes over, compared under the
// row's lock with the copy the screen loaded.
struct ReceitaGravada {
    QDate emissao;
    double valor = 0;
    int codigoDescricao = 0;
    QString descricao;
    int cliente = 0;
    int representante = 0;
    double comissao = 0;
    int instrucaoCobranca = 0;
    int situacaoTitulo = 0;
    int centroCusto = 0;
    QString planoContas;
    QString observacao;
    bool operator==(const ReceitaGravada&) const = default;
};
std::optional<ReceitaGravada> LerReceitaGravada(db::Transaction& tr, int numero);
// The refusal of a save whose stored row another station changed since.
QString MensagemReceitaAlterada(int numero);

struct PedidoReceita {
    int numero = 0;
    bool novo = true;
    bool numeroAutomatico = true; // a new one takes the next free number when stored
    std::optional<ReceitaGravada> armazenada; // the row as the screen loaded it
    int lastCliente = 0;          // the customer as last loaded or saved (0: none)
    double lastValor = 0;
    QDate dataLancamento;
    QDate emissao;
    double valor = 0;
    int codigoDescricao = 0;
    QString descricao;
    int cliente = 0;
    int representante = 0;
    double comissao = 0;
    QString tipoComissao; // the representative's
    int instrucaoCobranca = 0;
    int situacaoTitulo = 0;
    int centroCusto = 0;
    QString planoContas;
    QString observacao;
};

// The payments on the revenue's titles (sum of IT_RECEBER.VALOR) under a customer,
// read with the titles locked.
double PagamentosReceita(db::Transaction& tr, int cliente, int numero);
// The refusal of the commission checks on a stored revenue (empty: none).
QString RecusaComissaoReceita(db::Transaction& tr, int cliente, int numero);

// Stores the row, moves the titles (with their occurrences, cheque links and
// cheques) to a new customer and stamps the revenue on every title, in one
// go; a change of customer or value with payments, or a commission already
// committed, refuses the whole save. r.item: the number stored.
ResultadoReceber GravarReceita(db::Transaction& tr, const PedidoReceita& p);

// The refusal of a deletion while a cheque of the titles was passed on (empty: none).
QString RecusaExclusaoReceita(db::Transaction& tr, int cliente, int numero);
// Payment lines on the revenue's titles.
int QuantidadePagamentosReceita(db::Transaction& tr, int cliente, int numero);
// Removes the titles with their payments (postings reversed), cheque links,
// the cheques registered for the revenue, and the revenue row.
// pagamentosLidos: the payments the deletion's question was decided on
// (ConferirPagamentosDocumentoReceber).
ResultadoReceber ExcluirReceita(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos = std::nullopt);
