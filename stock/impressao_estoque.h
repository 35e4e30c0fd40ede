#pragma once
// The printed stock documents: the material entry, the customer material
// requisition (also mailed to the customer as a PDF) and the inventory.
#include "printing/ficha_cadastro.h"

class ImpressaoEntradaMaterial : public FichaCadastro {
public:
    ImpressaoEntradaMaterial(int empresa, int numero);
};

class ImpressaoRequisicaoCliente : public FichaCadastro {
public:
    // comEquipamento: the customer block shows the equipment line.
    ImpressaoRequisicaoCliente(int empresa, int numero, bool comEquipamento);
};

class ImpressaoInventario : public FichaCadastro {
public:
    ImpressaoInventario(int empresa, int numero, bool agruparPorTipo);
};

inline const QString MensagemSemDadosDocumento =
    QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique...");

namespace db {
class Transaction;
}
// The customer's e-mail address (empty when none).
QString LerEmailCliente(db::Transaction& tr, int empresa, int cliente);

// Asks the destination and outputs the document; the e-mail destination
// (when offered) writes the PDF and hands it to the mail program for the
// recipients, telling what failed. False when there was nothing to print.
bool ImprimirDocumentoEstoque(FichaCadastro& ficha, bool email, const QString& prefixoArquivo,
                              const QString& assunto, const QStringList& destinatarios, QWidget* dono);
