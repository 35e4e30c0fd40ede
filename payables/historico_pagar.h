#pragma once
// The payable and supplier histories apart from their windows: one window
// of the company's titles by search key and balance filter, the companies
// whose documents belong to a supplier, and the supplier's titles, invoices,
// orders and purchases. Nothing here writes.
#include "frames/historico_titulos.h"
#include "treasury/regras_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
class Transaction;
}

struct TituloHistoricoPagar {
    TituloPagar titulo;
    QString nomeFornecedor;
};

// The payable history's columns (the supplier's name as the title keeps it).
const ColunasHistorico& ColunasHistoricoPagar();

// One window of the current company's titles: pending (SALDO > 0), paid
// (SALDO <= 0) or all, on the side of `texto` the direction asks, ordered by
// the key ("Decrescente" reads the window before the value, answered in
// ascending order).
// The statement of that window for the condition `c` of its key.
QString SqlHistoricoPagar(const db::Database& banco, SituacaoHistorico situacao, ModoHistorico modo,
                          const CondicaoHistorico& c, bool crescente, int limite = 200);
QList<TituloHistoricoPagar> ListarHistoricoPagar(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                                 const QString& texto, bool crescente, int limite = 200);

// The row's key for the next window.
LinhaHistorico LinhaHistoricoPagar(const TituloHistoricoPagar& t);

// The companies whose documents the supplier history lists: the current one
// and, with the multi-company option, every other company where a supplier
// has the same CNPJ/CPF (never an empty one) and the logged person may open
// `nomeFormulario`. Each with the supplier's code there.
struct FornecedorEmpresa {
    int empresa = 0;
    int fornecedor = 0;
};
QList<FornecedorEmpresa> EmpresasHistoricoFornecedor(db::Transaction& tr, int empresa, int fornecedor,
                                                     bool multiEmpresa, const QString& nomeFormulario);

// The supplier's titles in those companies, by company, latest due date first.
QList<TituloPagar> TitulosHistoricoFornecedor(db::Transaction& tr, const QList<FornecedorEmpresa>& empresas);

struct NotaHistoricoFornecedor {
    int empresa = 0;
    int numero = 0;   // ENTRADA.NUMERO (returns: NOTA.NUMERO)
    QString serie;
    int nota = 0;
    QDate emissao;
    QDate recebimento;
    QString cfop;
    QString finalidade; // "Compra" for purchase invoices
    double produtos = 0;
    double total = 0;
    double frete = 0;
    double icms = 0;
    int fornecedor = 0;
};
// Purchase invoices of the supplier and the return invoices issued to a
// customer of the supplier's CNPJ/CPF, newest first.
QList<NotaHistoricoFornecedor> NotasHistoricoFornecedor(db::Transaction& tr, const QList<FornecedorEmpresa>& empresas,
                                                        const QString& cnpjCpf);

struct PedidoHistoricoFornecedor {
    int empresa = 0;
    int numero = 0;
    int fornecedor = 0;
    QDate emissao;
    double total = 0;
    QString contato;
};
QList<PedidoHistoricoFornecedor> PedidosHistoricoFornecedor(db::Transaction& tr,
                                                            const QList<FornecedorEmpresa>& empresas);

// "1º Compra", "Maior Fatura" and "Última Compra" of the purchase invoices
// (returns do not count); invalid dates when there is none.
struct ComprasFornecedor {
    QDate primeira;
    QDate maior;
    double valorMaior = 0;
    QDate ultima;
    double valorUltima = 0;
};
ComprasFornecedor ResumirComprasFornecedor(const QList<NotaHistoricoFornecedor>& notas);
