#pragma once
// Shipping labels, delivery receipts and packing labels of issued invoices:
// the graphic shipping labels (one per unit of every item), the values each
// text template receives, and the text-printer run that sends every
// document of one print to the output opened once.
#include "invoice_flow/expedicao_nota.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

struct EtiquetaEmbarque {
    QString nomeCliente;
    QString cidadeCliente;
    QString estadoCliente;
    int numero = 0;
    QDate data;
    QString tipo;
    QString nomeTransportadora;
    int numeroPedido = 0;
};

// One label per unit of every item of the invoices, in list order and item
// order: the trade name when the customer has one, "description - reference".
QList<EtiquetaEmbarque> LerEtiquetasEmbarque(db::Transaction& tr, int empresa, const QList<NotaExpedicao>& notas,
                                             const QDate& hoje);

// The issuing company as the label header prints it.
struct EmpresaEtiqueta {
    QString instituicao;
    QString cidade;
    QString fone;
};
EmpresaEtiqueta EmpresaEtiquetaAtual();

// A4 landscape, two labels side by side.
class RelatorioEtiquetasEmbarque {
public:
    RelatorioEtiquetasEmbarque(const QList<EtiquetaEmbarque>& etiquetas, const EmpresaEtiqueta& empresa);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};

// Values of "etiqueta_embarque.kvp" (delivery receipt), in template order.
QStringList ValoresReciboEmbarque(const NotaExpedicao& nota);
// Values of "etiqueta_embalagem.kvp", one label per volume.
QStringList ValoresEtiquetaEmbalagem(const NotaExpedicao& nota);
// Values of "etiqueta_embalagem.kvp" for volume n of a range.
QStringList ValoresEtiquetaVolume(const NotaExpedicao& nota, int volume, const QString& instituicao);

// The templates in the server folder.
QString CaminhoModeloReciboEmbarque(const QString& pastaServidor);
QString CaminhoModeloEtiquetaEmbalagem(const QString& pastaServidor);

// Fills the template once per document, all into the output opened once; a
// ".TXT" port's preview is then shown in the desktop's editor. An output error ends
// the run with a message saying how many documents were sent. Answers how
// many were sent.
int ImprimirDocumentosEtiqueta(const QStringList& linhasModelo, const QList<QStringList>& documentos,
                               const QString& porta);
