#pragma once
// The supplier XML files of purchase entries: the company's folder below the
// server folder ("Arquivo_XML_Compra/Empresa_" and the company in three
// digits) and the entry's file written there from the stored XML when the
// entry closes.
#include <QByteArray>
#include <QString>

struct PastaXmlCompra {
    QString pasta;  // empty: it could not be made
    QString falha;  // the folder that could not be made
};
// Makes the folder (and the one above it) when missing.
PastaXmlCompra PrepararPastaXmlCompra(const QString& pastaServidor, int empresa);

struct CopiaXmlCompra {
    QString destino;             // the entry's file in the company's folder
    bool copiado = false;
    bool originalApagado = false;
    QString mensagem;            // a failure to tell (empty: none)
};
// Writes the XML kept with the entry (`arquivoXml`, its bytes as stored) to
// the entry's file (its key and ".xml"), overwriting, so that whichever
// station closes the entry writes it; then, with `apagarOriginal`, deletes
// the file this station read (`arquivoImportado`, empty when another station
// imported it) only when it holds the very bytes written. Nothing is done
// for an entry without XML or a key that cannot name a file.
CopiaXmlCompra CopiarArquivoXmlCompra(const QString& pastaServidor, int empresa, const QString& identificacaoXml,
                                      const QByteArray& arquivoXml, const QString& arquivoImportado,
                                      bool apagarOriginal);
