#pragma once
// The list of a supplier's payable titles: its order clauses, days late and
// totals (pure), and what the list reads besides the titles: the supplier's
// advance account, today's payments for the receipt, the expense behind a
// title and its deletion with the title.
#include "treasury/baixa_pagar.h"
#include "payables/exclusao_titulos_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString TipoContaAdiantamentoFornecedor = QStringLiteral("Adiantamento Fornecedor");

// The first order of the list under TIPO_ORDENACAO_DATA_PAGAR.
QString OrdemInicialPagar(const QString& tipoOrdenacao);
// The order of a clicked column title; none when the column orders nothing
// ("Atraso", "Fatura").
std::optional<QString> OrdemColunaPagar(const QString& coluna, const QString& tipoOrdenacao);

// Days late: to today while a balance is left, to the payment date once
// closed; 0 (shown blank) below one day.
int DiasAtrasoPagar(const TituloPagar& t, const QDate& hoje);

struct TotaisListaPagar {
    double juro = 0;
    double desconto = 0;
    double valorPago = 0;
    double valor = 0;
    double saldo = 0;
};
TotaisListaPagar SomarListaPagar(const QList<TituloPagar>& titulos);

// The supplier's advance account ("Adiantamento Fornecedor" whose PESSOA is
// the supplier): its code (0: none) and balance.
struct ContaAdiantamentoFornecedor {
    int conta = 0;
    double saldo = 0;
};
ContaAdiantamentoFornecedor LerContaAdiantamentoFornecedor(db::Transaction& tr, int fornecedor);

// What the supplier was paid on `data` (all titles), and the distinct
// references of those titles joined with "-" in the order read.
struct PagamentosDiaFornecedor {
    double valor = 0;
    QString referencia;
};
PagamentosDiaFornecedor LerPagamentosDiaFornecedor(db::Transaction& tr, int fornecedor, const QDate& data);

// The supplier as the title screens show it: name, address with district,
// postal code with city and state.
struct EnderecoFornecedorPagar {
    QString nome;
    QString endereco;
    QString cidade;
};
EnderecoFornecedorPagar LerEnderecoFornecedorPagar(db::Transaction& tr, int fornecedor);

// Whether the title is the only instalment of its document.
bool TituloUnicoDocumentoPagar(db::Transaction& tr, const ChaveTituloPagar& chave);

// Deletes one title of the list with its payments (ExcluirTitulosPagar) and,
// with `excluirDespesa`, the expense behind a "DS" title with its split:
// found by ORIGEM_NUMERO and the supplier when the company numbers expense
// titles by the document (`usaNumeroDocumento`), else by the title's NUMERO.
// pagamentosLidos: the payments the deletion's question was decided on.
// Answers the history rows to write after the commit.
QList<RegistroLogPagar> ExcluirTituloListaPagar(db::Transaction& tr, const ChaveTituloPagar& chave, bool excluirDespesa,
                                                bool usaNumeroDocumento,
                                                std::optional<int> pagamentosLidos = std::nullopt);
