#pragma once
// The supplier XML files of purchase entries: the company's folder below the
// server folder ("Arquivo_XML_Compra/Empresa_" and the company in three
// digits) and the copy of the file an import read, made when the entry closes.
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
// Copies `arquivoImportado`, overwriting, to the entry's file (its key and
// ".xml") when the entry keeps the XML's text and that file exists; then,
// with `apagarOriginal`, deletes the file read once its copy is there.
// Nothing is done for a key that cannot name a file.
CopiaXmlCompra CopiarArquivoXmlCompra(const QString& pastaServidor, int empresa, const QString& identificacaoXml,
                                      bool guardaTextoXml, const QString& arquivoImportado, bool apagarOriginal);
