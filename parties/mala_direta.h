#pragma once
// Direct mailing: the recipient kinds, the address list of a customer entry
// and the filter that fills a mailing with the parties that accept mailings.
#include <QString>

inline const QString TipoMalaDiretaCliente = QStringLiteral("Cliente");
inline const QString TipoMalaDiretaFornecedor = QStringLiteral("Fornecedor");
inline const QString TipoMalaDiretaRepresentante = QStringLiteral("Representante");

// The register of a kind: "CLIENTE", "FORNECEDOR" or "REPRESENTANTE_VENDA"
// (customers for an unknown text).
QString TabelaTipoMalaDireta(const QString& tipo);

// Which of a customer's addresses a mailing uses (FILTRA_EMAIL_*).
struct EmailsMalaDireta {
    bool nfe = false;
    bool compras = false;
    bool financeiro = false;
};

// The customer's ticked, non-blank addresses in the order main, purchasing,
// finance, each followed by "; " ("a; b; "); empty when none.
QString MontarEmailsCliente(const EmailsMalaDireta& emails, const QString& principal, const QString& compras,
                            const QString& financeiro);

// An entry's list as the filter stores it: every ";" followed by a blank.
QString ListaDestinatarioMalaDireta(const QString& lista);

// The filter's statement on the kind's register: the company's active parties
// that accept mailings, of the line of business when one is given, and not
// yet in the mailing; by name. Parameters EMPRESA, NUMERO and, with a line of
// business, RAMO_ATIVIDADE.
QString SqlFiltroMalaDireta(const QString& tipo, bool porRamoAtividade);
