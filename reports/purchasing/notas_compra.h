#pragma once
// What the purchase-invoice maps compute apart from any screen: the kinds of
// invoice that carry no goods, the payment days of the invoices listed (read
// at once, not per printed line) and the range of the nine-character
// structure filter.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

// Freight bills, services, electricity and telephone: one line with the
// invoice's total whatever item rows they carry.
QStringList TiposNotaCompraSemMercadoria();
// The line description of an invoice without goods (a service names its
// own); empty for an invoice with goods.
QString DescricaoNotaCompraSemMercadoria(const QString& tipoNota, const QString& descricaoServico);

// Days of the instalments in their order, joined with "/" ("30/60/90");
// none: empty.
QString JuntarDiasPagamento(const QList<int>& dias);
// The payment days of every invoice of `numeros`, read at once (one
// statement over invoices numbered close together, lists of numbers for
// invoices far apart), never per printed line; an invoice without
// instalments is left out.
QMap<int, QString> DiasPagamentoNotasCompra(db::Transaction& tr, int empresa, const QList<int>& numeros);

// The nine characters of the mask "##.##.###" as typed (blanks where nothing
// was typed) to the upper bound of its branch: the second group blank, the
// first three characters and "99.999"; else the third group's first two
// blank, the first six and "999"; else the text itself.
QPair<QString, QString> FaixaEstruturaNoveCaracteres(const QString& texto);
inline const QString MascaraEstruturaNoveCaracteres = QStringLiteral("##.##.###;1;_");

struct CadastroCodigo;
// The materials (rows of PRODUTO) as a registry of a code field: the
// material lookup and its registration screen.
CadastroCodigo CadastroMaterialCompras();
