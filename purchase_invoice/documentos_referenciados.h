#pragma once
// The documents an entry names: the sales or purchase invoices of its
// referenced-documents grid, the sales or purchase invoice a freight bill
// carried, and the checks made of them (status, a second reference, a second
// freight bill for one sales invoice). Reads only; the screen writes.
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <optional>

namespace documentos_referenciados {

inline const QString Venda = QStringLiteral("Venda");
inline const QString Compra = QStringLiteral("Compra");

// A sales invoice as a reference or a freight bill shows it.
struct NotaVenda {
    bool achada = false;
    int serie = 0;
    int numero = 0;
    QString status;
    int cliente = 0;
    QString nomeCliente;
    QString cidadeCliente;
    QString estadoCliente;
    QDate emissao;
    double total = 0;
    std::optional<int> modalidadeFrete;
    QString descricaoModalidadeFrete;
    int transportadora = 0;
    QString nomeTransportadora;
    int redespacho = 0;
    QString nomeRedespacho;
    QString tipoRedespacho;
};
NotaVenda LerNotaVenda(db::Transaction& tr, int empresa, int serie, int numero);

// A purchase entry (by its internal number) with its supplier.
struct NotaCompra {
    bool achada = false;
    int numero = 0;
    int nota = 0;
    QString serie;
    QString status;
    int fornecedor = 0;
    QString cnpjCpfFornecedor;
    QString nomeFornecedor;
    QString enderecoFornecedor;
    QString bairroFornecedor;
    QString cidadeFornecedor;
    QDate emissao;
    double total = 0;
};
NotaCompra LerNotaCompra(db::Transaction& tr, int empresa, int numero);

// A sales invoice may be referenced or carried when billed or authorised; a
// purchase entry when closed.
bool NotaVendaValida(const QString& status);
bool NotaCompraValida(const QString& status);
QString MensagemStatusNotaVenda(const NotaVenda& n);
QString MensagemStatusNotaCompra(const NotaCompra& n);
inline const QString NotaInexistente = QStringLiteral("Nota Fiscal Inexistente. Verifique...");

// The entry of the company with that supplier document: -1 when the series or
// the CNPJ/CPF is blank or the number not above 0, 0 when there is none.
int NumeroEntradaPorDocumento(db::Transaction& tr, int empresa, const QString& serie, int nota,
                              const QString& cnpjCpf);

// The first reference of the company's entries to the same document, as a
// row of entry `numero` at `seq` is saved.
struct Duplicidade {
    enum Tipo { Livre, MesmaNota, OutraNota } tipo = Livre;
    int nota = 0;        // OutraNota: the supplier's number of that entry
    QDate emissao;       //            and its emission
};
Duplicidade ReferenciaDuplicada(db::Transaction& tr, int empresa, int numero, int seq, const QString& tipoReferencia,
                                int serie, int numeroNota, int numeroCompra);
// Another row of entry `numero` than `seq` (-1: any row) naming the same
// document. Asked again where a row is written, with the entry locked: two
// stations typing one document into the entry at once store it once, even
// when the first reference ReferenciaDuplicada finds is another entry's.
bool ReferenciaRepetidaNaEntrada(db::Transaction& tr, int empresa, int numero, int seq, const QString& tipoReferencia,
                                 int serie, int numeroNota, int numeroCompra);
inline const QString MensagemReferenciaNaMesmaNota =
    QStringLiteral("A Nota Fiscal Referênciada já se Encontra Lançada. Verifique...");
QString PerguntaReferenciaEmOutraNota(const Duplicidade& d);

// Another freight bill of the company (not entry `numero`) carrying that
// sales invoice; its internal number.
std::optional<int> ConhecimentoDaNotaVenda(db::Transaction& tr, int empresa, int serie, int numeroNota, int numero);
QString PerguntaConhecimentoExistente(int numeroNota);

// The freight-modality refusal of a carried sales invoice chosen in the lookup.
QString MensagemModalidadeFrete(const QString& descricao);

// ICMS of a freight, electricity or telephone bill: base / 100 × rate, two
// decimals half away from zero.
double ValorIcmsDocumento(double base, double aliquota);

} // namespace documentos_referenciados
