#pragma once

// From one title to the texts of its printed boleto. A pure step: it works on
// its own copy of the title, reads the date of processing from its caller
// and touches nothing but the logo folder it is given.

#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// What the installation decides about its printed boletos.
struct ConfiguracaoBoleto {
    // The web site each cooperative's notice points to, by layout key
    // ("VIACREDI", "CRED CREA", "CRESOL"). A key without an address prints no notice.
    QHash<QString, QString> SitesCooperativas;
    // Folder of bank logos, one picture per bank named by its three-digit code
    // ("237.png"). No picture: the bank's name prints in its place.
    QString PastaLogos;
};

// Everything the page prints, by component name. The control copy's names
// carry no suffix; the payer's receipt and the compensation form repeat them
// with "2" and "3".
struct DadosBoleto {
    QString Titulo;        // "Cobrança - <bank> - Sacado: <payer>"
    QHash<QString, QString> Textos;
    QString CodigoBarras;  // the 44 digits
    QString PadraoBarras;  // Interleaved 2 of 5 elements ("0" narrow, "1" wide) or "Erro"
    QString Logo;          // picture of the bank's logo, empty when the name prints instead

    QString Texto(const QString& componente) const { return Textos.value(componente); }
};

// A text through an edit mask ("!000\.000\.000\-00;0; "), as a grid shows it.
QString FormatarMascara(const QString& mascara, const QString& texto);

// The boleto's instruction lines: protest or credit-bureau notice, rebate,
// discount, interest and fine, then the title's own lines.
QStringList InstrucoesBoleto(const TvqTitulo& titulo);

// The page's data. Raises the engine's messages (a bank without a class, a
// barcode the bank refuses) before anything is printed.
DadosBoleto PrepararBoleto(TvqTitulo titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento);
