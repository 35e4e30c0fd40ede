#pragma once
// The commission of internal control sales: a representative's documents
// with their commission, what titles already cover and the balance; the
// payment of an amount spread over the ticked documents, in one
// transaction; and the statements of pending documents and payments.
#include "commercial/regras_comissao.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Database;
class Transaction;
}

// The representative and the supplier he is paid through (none: the
// representative or his supplier does not exist).
struct RepresentantePagamentoComissao {
    int codigo = 0;
    QString nome;
    int fornecedor = 0;      // 0: none registered
    QString nomeFornecedor;  // empty when the supplier does not exist
    bool fornecedorExiste = false;
};
std::optional<RepresentantePagamentoComissao> LerRepresentanteComissao(db::Transaction& tr, int empresa, int codigo);

struct ControleComissao {
    int empresa = 0;
    int numero = 0;
    int numeroPedido = 0;
    QDate emissao;
    int cliente = 0;
    QString nomeCliente;
    QString ordemCompra;
    double quantidade = 0;
    double total = 0;
    double comissao = 0; // two decimals
    double pago = 0;     // two decimals
    double saldo() const;
};

// What the month's commitment took of a document's commission: the
// committed commissions of its "CI" instalments and their settlements, as
// the commitment counted them (2 decimals).
double ComissaoEmpenhadaControle(db::Transaction& tr, int empresa, int numero);
// What covers a document's commission on the payment screen: the supplier's
// "CR" titles written for it, settled or still open, and what the month's
// commitment took of it (2 decimals).
double ValorPagoControleComissao(db::Transaction& tr, int empresa, int fornecedor, int numero);
// An SQL condition true when the internal control document a "CI" title
// (alias `titulo`) belongs to had its commission paid on this screen to the
// supplier `fornecedor` (an SQL expression): the month's commitment leaves
// such a title's commissions, paid once here.
QString ComissaoPagaNoControle(const QString& titulo, const QString& fornecedor);

// The representative's documents whose "CI" receivables hold commissions
// not yet committed, with a commission above 0, by number.
QList<ControleComissao> ListarControlesComissao(db::Transaction& tr, int empresa, int representante, int fornecedor);

struct PedidoPagamentoComissao {
    int empresa = 0;
    int representante = 0;
    int fornecedor = 0;
    QString nomeFornecedor;
    QString planoContas;
    double valor = 0;
    QString observacao;
    QDate hoje;
    QString hora;
    struct Documento {
        int numero = 0;
        int numeroPedido = 0;
        bool marcado = true;
    };
    QList<Documento> documentos; // in list order
};

struct TituloPagamentoComissao {
    int numero = 0, seq = 0;
    double valor = 0;
};
struct ResultadoPagamentoComissao {
    QList<TituloPagamentoComissao> titulos;
    QList<int> creditados; // documents whose commission is now covered
    double sobra = 0;
    QList<HistoricoComissao> historicos; // written after the commit
};

// The distribution the payment would make from the listed values (for the
// screen to tell what part of the amount would be left unused).
DistribuicaoComissao SimularPagamentoComissao(const QList<ControleComissao>& lista,
                                              const QList<PedidoPagamentoComissao::Documento>& documentos, double valor);

// Pays in one transaction: each ticked document is locked and its
// commission and covered value read again (so a payment another station
// made meanwhile counts), the amount is spread in list order, one "CR"
// title of series "1" is written per document paid (its next sequence),
// and a covered document becomes "Creditado". antesDocumento (tests) runs
// before each document and may throw: then nothing is stored.
ResultadoPagamentoComissao PagarComissaoControles(db::Database& banco, const PedidoPagamentoComissao& pedido,
                                                  const std::function<void(int numero)>& antesDocumento = {});

// ---- Statements of internal control commissions ----------------------------------

struct LinhaExtratoComissao {
    int empresa = 0; // the representative's company
    int representante = 0;
    QString nomeRepresentante, endereco, cidade, fone;
    QString tipo; // "Extrato" or "Pagamento"
    QString documento;
    int numero = 0, parcela = 0, numeroPedido = 0;
    QDate data;
    int cliente = 0;
    QString nomeCliente, ordemCompra, observacao;
    double quantidade = 0, total = 0, comissao = 0, valorPago = 0, saldo = 0;
};

// The detailed statement: the pending documents of the representatives in
// the range (company 0: every company), then every settlement of a title of
// each one's supplier in the period (the sale's order and customer for the
// commission titles); by representative name, code, kind, date and number.
QList<LinhaExtratoComissao> ExtratoComissaoDetalhado(db::Transaction& tr, int empresa, int representanteInicial,
                                                     int representanteFinal, const QDate& inicial, const QDate& final);

struct LinhaResumoComissao {
    int representante = 0;
    QString nome;
    double total = 0, comissao = 0, pago = 0, saldo = 0;
};
// The summary: one line per representative with his pending documents' totals.
QList<LinhaResumoComissao> ExtratoComissaoResumido(db::Transaction& tr, int empresa);
