#pragma once
// Shipping papers of issued invoices: the invoices a range lists, the label
// counts, the volume numbering and the words lines of the freight receipt.
// No widget here.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Transaction;
}

// Statuses of an issued invoice that is not cancelled.
inline const QStringList StatusNotaExpedicao{QStringLiteral("Faturada"), QStringLiteral("NFE Autorizada")};

struct NotaExpedicao {
    int serie = 0;
    int numero = 0;
    int numeroPedido = 0;
    int cliente = 0;
    QString nomeCliente;
    QString cepCliente;
    QString cidadeCliente;
    QString estadoCliente;
    QString nomeTransportadora;
    double volume = 0;
    // ENDERECO_CLIENTE + ", " + NUMERO_ENDERECO_CLIENTE + " - " + BAIRRO_CLIENTE
    QString enderecoCliente;
    // The volumes a packing-label run prints: all of them unless the user
    // narrows the range on the list.
    double volumeInicial = 1;
    double volumeFinal = 0;
};

// The working series as the queries read it: "0" put in front of the text.
int SerieTrabalhoExpedicao(const QString& serieDocumento);

// The issued invoices of the company and series numbered from inicial to
// final (both included), by number; an inverted range gives none.
QList<NotaExpedicao> LerNotasExpedicao(db::Transaction& tr, int empresa, int serie, int inicial, int final);
// The customer name of one issued invoice; nothing when there is none.
std::optional<QString> NomeClienteNotaExpedicao(db::Transaction& tr, int empresa, int serie, int numero);

// Labels a quantity gives: the nearest whole number, a half going to the even
// one (2.5 gives 2, 3.5 gives 4); nothing below one.
int QuantidadeEtiquetas(double quantidade);
// The volume numbers of a range typed on the grid, each end rounded as above;
// none when the final one is below the initial one.
QList<int> NumerosVolumesEtiqueta(double volumeInicial, double volumeFinal);
// "3/10": a volume number and the invoice's volumes.
QString NumeracaoVolume(int volume, double totalVolumes);

// The amount in words on the freight receipt: characters 1 to 72 and 73 to
// 189, short lines filled with " *" pairs.
struct LinhasExtenso {
    QString linha1;
    QString linha2;
};
LinhasExtenso LinhasExtensoRecibo(const QString& extenso);

// Column (0, 1 or 2) of the n-th (0-based) reference of the shipping notice's
// summary: nine in each of the first two, the rest in the third.
int ColunaResumoReferencia(int indice);
