#pragma once
// A new pending return invoice of the current company made in one step from
// an authorised invoice of a company of the installation: the header from
// the customer, the nature and the source's totals, a reference to the
// source's access key and the source's items, all in one transaction.
#include "invoice/numeracao_nota.h"
#include "platform/db/database.h"
#include "services/importacao_documentos.h"

#include <QDate>
#include <QString>

struct ParametrosDevolucaoNota {
    int empresa = 0;              // the current company
    bool sequencialUnico = false; // SEQUENCIAL_UNICO_NOTA_FISCAL
    bool nsuUnica = false;        // UTILIZA_NSU_UNICA_NOTA_FISCAL
    bool utilizaNfe = false;
    int serieNfe = 0;             // NOTA_SERIE
    QDate hoje;
    static ParametrosDevolucaoNota daEmpresaAtual();
};

struct ResultadoDevolucaoNota {
    int numero = 0;  // the new invoice; 0 when nothing was written
    QString recusa;  // why, when something stopped it
};

// ALIQUOTA_ICMS and the other values are copied as they stand; no stock,
// financial or product data is touched. An item whose product the current
// company does not have refuses the whole import.
ResultadoDevolucaoNota ImportaNotaDevolucao(const db::Database& banco, const importacao::DevolucaoEscolhida& d,
                                           const ParametrosDevolucaoNota& p);
