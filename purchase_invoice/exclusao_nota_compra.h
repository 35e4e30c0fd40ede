#pragma once
// Deleting a purchase entry with everything that hangs on it, in the
// caller's transaction (one unit: nothing is committed here): its order
// billing given back (a "Lançada" entry is set "Pendente" first), its items
// with their stock reversed from what they stored, its other detail rows,
// its goods-operation records, and its payable titles with their payments,
// the company cheque that paid them and the account reversals
// (ExcluirTitulosPagar). The history rows and the removal of the stored XML
// file are the caller's, after the commit.
#include "payables/exclusao_titulos_pagar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

// The header of an entry as stored.
struct NotaCompraArmazenada {
    int empresa = 0;
    int numero = 0;
    int fornecedor = 0;
    int nota = 0;
    QString serie;
    QString status;
    QString natureza;
    QString cnpjCpfFornecedor;
    QString nomeFornecedor;
    QString identificacaoXml;
    QDate recebimento;
};
std::optional<NotaCompraArmazenada> LerNotaCompra(db::Transaction& tr, int empresa, int numero);

// The company switches that name the titles of an entry.
struct OrigemTitulosNotaCompra {
    bool tipoDocumento = false;  // UTILIZA_TIPO_DOC_DESPESAS: ORIGEM_DOCUMENTO "NC"
    bool numeroDocumento = false; // UTILIZA_NUMERO_DOC_DESPESAS: ORIGEM_NUMERO = the invoice number
    static OrigemTitulosNotaCompra daEmpresaAtual();
};

// The payable titles of an entry ("NF", supplier, invoice number and series,
// with the origin conditions in force), in key order.
QList<ChaveTituloPagar> TitulosNotaCompra(db::Transaction& tr, const NotaCompraArmazenada& nota,
                                          const OrigemTitulosNotaCompra& origem);

// What the deletion would find: its refusal (more than one company cheque,
// a cheque that also paid other titles) and the payments of its titles.
struct SituacaoExclusaoNotaCompra {
    QString recusa;
    int pagamentos = 0;
};
SituacaoExclusaoNotaCompra ConferirExclusaoNotaCompra(db::Transaction& tr, const NotaCompraArmazenada& nota,
                                                      const OrigemTitulosNotaCompra& origem);

// An item as the deletion walks them (its reversal: itens_entrada.h).
struct ItemEntradaArmazenado {
    int seq = 0;
    int materiaPrima = 0;
    double quantidade = 0;
    bool movimentaEstoque = false;
};

struct ResultadoExclusaoNotaCompra {
    QList<RegistroLogPagar> logs; // the titles' rows, then the entry's own
};

// The whole deletion (refused with ErroPagar when the entry changed since it
// was read, when its titles, locked, no longer hold the payments its question
// was decided on (pagamentosLidos), or when they cannot go). passo runs
// before each stage (a test hook; a failure there undoes everything).
ResultadoExclusaoNotaCompra ExcluirNotaFiscalCompra(db::Transaction& tr, const NotaCompraArmazenada& lida,
                                                    const OrigemTitulosNotaCompra& origem,
                                                    const std::function<void(const QString&)>& passo = {},
                                                    std::optional<int> pagamentosLidos = std::nullopt);

// The stored XML file of an entry: the company's folder below the server
// folder and the key's masked text with ".xml"; empty when the stored key is
// not a valid key (nothing outside that folder is ever named).
QString ArquivoXmlNotaCompra(const QString& pastaServidor, int empresa, const QString& identificacaoXml);
