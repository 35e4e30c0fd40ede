#pragma once
// The export paperwork of a sales order: the document (numbered over every
// company), its lines generated from the order's items, and the English
// papers printed from it (commercial invoice, packing list, packaging
// declaration).
#include "transport/cabecalho_empresa.h"

#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

inline const QString PaymentPadraoExportacao =
    QStringLiteral("Telegrafic transfer against fax of original shipping documents");
inline const QString ProductDescriptionPadraoExportacao = QStringLiteral("ELLIOTTIS PINE PLYWOOD C+/C+ O&ES WBP");

// ---- Rules ----
// An order item and its product, as the lines are computed from them.
struct ItemPedidoExportacao {
    int seq = 0;
    int produto = 0;
    double quantidade = 0;  // IT_PEDIDO_VENDA.QUANTIDADE
    double valor = 0;       // IT_PEDIDO_VENDA.VALOR
    double cubagem = 0;     // IT_PEDIDO_VENDA.CUBAGEM
    QString descricaoExportacao;
    double volumeProduto = 0;     // PRODUTO.VOLUME
    double cubagemProduto = 0;    // PRODUTO.CUBAGEM
    double pesoMetroCubico = 0;   // PRODUTO.PESO_METRO_CUBICO
    double numeroPallets = 0;     // PRODUTO.NUMERO_PALLETS
};
struct LinhaExportacao {
    int seq = 0;
    int produto = 0;
    double quantidade = 0; // pieces, whole
    double peso = 0;
    QString descricao;
    double cubagem = 0;
    double bundles = 0; // 0 when the product has no pallet count
    double valor = 0;
    double total = 0;
};
LinhaExportacao CalcularLinhaExportacao(const ItemPedidoExportacao& item);

struct TotaisExportacao {
    double cubagem = 0;
    double quantidade = 0;
    double pallets = 0;
    double totalFob = 0;
};
TotaisExportacao SomarLinhasExportacao(const QList<LinhaExportacao>& linhas);
// The lines' total plus containers x fumigation when both are above 0.
double TotalFobExportacao(double totalLinhas, double containers, double fumigation);
// "March, 01st 2024."
QString DataPorExtensoExportacao(const QDate& data);
// A ";"-separated list as its trimmed entries (empty ones left out).
QStringList ListaConteineresExportacao(const QString& texto);

// ---- Database ----
// The highest number of every company plus one.
int ProximoNumeroDocumentoExportacao(db::Transaction& tr);
// The company's document of an order (0: none).
int DocumentoDoPedidoExportacao(db::Transaction& tr, int pedido);
QList<ItemPedidoExportacao> ItensPedidoExportacao(db::Transaction& tr, int pedido);
// Replaces the document's lines with those of the order and sets the
// header's sums and the order's weights, in the caller's transaction.
// Answers the lines written.
QList<LinhaExportacao> GerarItensDocumentoExportacao(db::Transaction& tr, int numero, int pedido);
// Deletes the lines and the header.
void ExcluirDocumentoExportacao(db::Transaction& tr, int numero);

// ---- Papers ----
enum class PapelExportacao { CommercialInvoice, PackingList, DeclaracaoPackaging };
// The print rows of a document of the current company: one per line (one
// with empty line columns when it has none); none when it does not exist.
int LerLinhasImpressaoExportacao(db::Transaction& tr, int numero, report::MemoryDataSource& linhas);
using EmpresaExportacao = EmpresaCabecalho;
void MontarPapelExportacao(report::Report& relatorio, PapelExportacao papel, const EmpresaExportacao& empresa,
                           bool copia);
